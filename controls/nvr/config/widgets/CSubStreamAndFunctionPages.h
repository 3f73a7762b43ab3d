#pragma once

// The sub-stream page and the custom function page over their models.

#include <vector>

#include "CConfigPage.h"
#include "CustomFunctions.h"
#include "SubStream.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace NvrConfig {

class CSubStreamPage : public CConfigPage {
  Q_OBJECT

 public:
  explicit CSubStreamPage(QWidget* pParent = nullptr);
  void LoadPage() override;

  QComboBox* m_pChannel = nullptr;
  QLabel* m_pBitrateLabel = nullptr;
  QComboBox* m_pBitrate = nullptr;
  QLabel* m_pFrameRateLabel = nullptr;
  QComboBox* m_pFrameRate = nullptr;
  QWidget* m_pCopyRow = nullptr;
  QComboBox* m_pCopyTarget = nullptr;
  QPushButton* m_pCopy = nullptr;

 private:
  void Render();

  CSubStreamModel m_model;
  QPoint m_copyRowPlace;
};

class CCustomFunctionPage : public CConfigPage {
  Q_OBJECT

 public:
  explicit CCustomFunctionPage(QWidget* pParent = nullptr);
  void LoadPage() override;
  QCheckBox* Box(int32_t nControl) const;
  // Button 7089: the resource distribution dialog, shown when the device has the setting.
  void OpenResourceDistribution();
  QPushButton* m_pResourceButton = nullptr;

 private:
  CCustomFunctionModel m_model;
  std::vector<std::pair<int32_t, QCheckBox*>> m_vecBoxes;
};

// The sub-stream record page elsewhere in the suite.
using CRecordSubsteamPage = CSubStreamPage;

// The custom function page elsewhere in the suite.
using CDeviceCustomFunctionPage = CCustomFunctionPage;

}  // namespace NvrConfig
