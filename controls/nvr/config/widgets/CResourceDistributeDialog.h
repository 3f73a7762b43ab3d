#pragma once

// The codec resource distribution dialog (opened from the custom function page).

#include <QDialog>

#include "ResourceDistribution.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace NvrConfig {

class CResourceDistributeDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CResourceDistributeDialog(QWidget* pParent = nullptr);
  void accept() override;
  void OnModeChanged();

  QComboBox* m_pMode = nullptr;
  QCheckBox* m_apChannels[16] = {};
  QLabel* m_pDescription = nullptr;

 private:
  CResourceDistribution m_model;
};

}  // namespace NvrConfig
