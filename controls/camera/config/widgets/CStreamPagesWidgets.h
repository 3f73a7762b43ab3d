#pragma once

// The HD network stream page (6030) and the sub-stream page (415): thin windows over
// StreamPagesModel.h. Only the user's choices (activated, clicked) reach the models.

#include <QWidget>

#include <functional>

#include "CRecordPagesWidgets.h"
#include "StreamPagesModel.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace CameraConfig {

class CHdNetPageWidget : public QWidget {
  Q_OBJECT

 public:
  explicit CHdNetPageWidget(CCameraTabModel& tabs, QWidget* pParent = nullptr);
  void Refresh();
  void SetDialogRunner(CRecordPageWidget::FnRunDialog fn) { m_fnRun = std::move(fn); }
  void SetMessageHandler(CRecordUserValueDlg::FnMessage fn) { m_fnMessage = std::move(fn); }

  QComboBox* m_pBitrate = nullptr;     // 7253
  QPushButton* m_pInput = nullptr;     // 7256
  QComboBox* m_pFrameRate = nullptr;   // 7255
  QComboBox* m_pResolution = nullptr;  // 7249

 private:
  void Show();
  CCameraTabModel& m_tabs;
  CHdNetPageModel m_model;
  bool m_bFilling = false;
  bool m_bUserBitrate = false;  // the user-defined entry chosen: kept until the page reloads
  CRecordPageWidget::FnRunDialog m_fnRun;
  CRecordUserValueDlg::FnMessage m_fnMessage;
};

class CSubStreamPageWidget : public QWidget {
  Q_OBJECT

 public:
  explicit CSubStreamPageWidget(CCameraTabModel& tabs, QWidget* pParent = nullptr);
  void Refresh();

  QComboBox* m_pSwitch = nullptr;     // 646: off hides the rate rows
  QComboBox* m_pBitrate = nullptr;    // 647
  QLabel* m_pBitrateLabel = nullptr;  // 1306
  QComboBox* m_pFrameRate = nullptr;  // 648
  QLabel* m_pFrameRateLabel = nullptr;  // 1307
  QComboBox* m_pCopy = nullptr;       // 649 (hidden: one channel)
  QPushButton* m_pCopyButton = nullptr;  // 650

 private:
  CCameraTabModel& m_tabs;
  CSubStreamPageModel m_model;
  int32_t m_nChannel = 0;
  bool m_bFilling = false;
};

// The HD network stream page elsewhere in the suite.
using CRecordHDNetPage = CHdNetPageWidget;

}  // namespace CameraConfig
