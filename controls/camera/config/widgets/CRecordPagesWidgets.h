#pragma once

// The record stream pages of the camera dialog (base 412, manual 413, event 414): one thin window
// over CRecordPageModel, the rows each page has, and the user-defined bit-rate and delay dialogs
// (419, 420). Only the user's choices (activated, textEdited, clicked) reach the model.

#include <QDialog>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RecordPagesModel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace CameraConfig {

// Texts of the record pages' keys where the language file is not installed; other keys go to
// ConfigText.
QString RecordText(const std::string& strKey);
// The bit-rate dialog's line of the range it takes: "Range: 128~10240 kbit/s" in the session's
// language.
QString UserBitrateRangeText(int32_t nMaximumKbits);

// Dialogs 419 and 420: one number typed; OK stores it through fnStore, which answers a message
// key when the value is refused (the dialog then stays open with the text as typed).
class CRecordUserValueDlg : public QDialog {
  Q_OBJECT

 public:
  using FnStore = std::function<const char*(const std::string& strText)>;
  using FnMessage = std::function<void(const std::string& strText, const std::string& strCaption)>;
  CRecordUserValueDlg(const std::string& strTitleKey, const QString& strLabel, const QString& strHint, int32_t nValue,
                      FnStore fnStore, FnMessage fnMessage, QWidget* pParent = nullptr);
  QLineEdit* m_pValue = nullptr;
  QPushButton* m_pOk = nullptr;

 private:
  FnStore m_fnStore;
  FnMessage m_fnMessage;
};

class CRecordPageWidget : public QWidget {
  Q_OBJECT

 public:
  CRecordPageWidget(eRecordPage ePage, CCameraTabModel& tabs, QWidget* pParent = nullptr);
  void Refresh();
  CRecordPageModel& Model() { return m_model; }

  // How the dialogs run (exec by default; tests answer them) and where messages go.
  using FnRunDialog = std::function<int(QDialog& dialog)>;
  void SetDialogRunner(FnRunDialog fn) { m_fnRun = std::move(fn); }
  void SetMessageHandler(CRecordUserValueDlg::FnMessage fn) { m_fnMessage = std::move(fn); }
  // The ROI area dialog of the channel: the 200-byte areas after its OK, nothing on Cancel.
  using FnRoiDialog = std::function<std::optional<std::vector<uint8_t>>(int32_t nChannel, const std::vector<uint8_t>&)>;
  void SetRoiDialog(FnRoiDialog fn);

  QComboBox* m_pStreamType = nullptr;   // 620
  QComboBox* m_pPreset = nullptr;       // 621
  QComboBox* m_pResolution = nullptr;   // 622
  QLineEdit* m_pResolutionShown = nullptr;  // 627
  QComboBox* m_pBitrateType = nullptr;  // 623
  QLineEdit* m_pBitrateTypeShown = nullptr;  // 814
  QLabel* m_pLimitLabel = nullptr;      // 818
  QComboBox* m_pLimit = nullptr;        // 624
  QLineEdit* m_pLimitShown = nullptr;   // 815
  QPushButton* m_pBitrateInput = nullptr;  // 1301
  QComboBox* m_pFrameRate = nullptr;    // 625
  QLineEdit* m_pFrameRateShown = nullptr;  // 816
  QLineEdit* m_pGov = nullptr;          // 7442
  QComboBox* m_pRoi = nullptr;          // 7447
  QPushButton* m_pRoiSet = nullptr;     // 7448
  QComboBox* m_pPreRecord = nullptr;    // 3113
  QComboBox* m_pDelay = nullptr;        // 626
  QPushButton* m_pDelayInput = nullptr;  // 7002
  QComboBox* m_pCopyType = nullptr;     // 233
  QPushButton* m_pCopyTypeButton = nullptr;  // 317
  QComboBox* m_pRecordStream = nullptr;  // 7260
  QComboBox* m_pCopyChannel = nullptr;  // 227 (hidden: one channel)
  QPushButton* m_pCopyChannelButton = nullptr;  // 628

 private:
  void Act(const std::function<void()>& fnAction);
  void Show();
  int RunDialog(QDialog& dialog);
  void Message(const std::string& strText, const std::string& strCaption);
  void OnBitrateInput();
  void OnDelayInput();

  eRecordPage m_ePage;
  CCameraTabModel& m_tabs;
  CRecordPageModel m_model;
  int32_t m_nChannel = 0;
  bool m_bFilling = false;
  // The user-defined entries chosen while the stored value has an entry of its own: the list keeps
  // them (with their input button) until the page is reloaded.
  bool m_bUserLimit = false, m_bUserDelay = false;
  std::vector<QWidget*> m_vecPreDelayRow, m_vecCopyTypeRow, m_vecStorageRow, m_vecRoiRow;
  FnRunDialog m_fnRun;
  CRecordUserValueDlg::FnMessage m_fnMessage;
  FnRoiDialog m_fnRoi;
};

}  // namespace CameraConfig
