#pragma once

// The server page (dialog 382) and its modal dialogs: the advanced e-mail settings (6000), the
// GB28181 platform (6623) and the Vedo platform (6025). Thin windows over ServerPageModel.h.

#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

#include "ICiu.h"
#include "ServerPageModel.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace CameraConfig {

class CEmailAdvanceDlg : public QDialog {
  Q_OBJECT

 public:
  CEmailAdvanceDlg(std::vector<uint8_t> vecRecord, QWidget* pParent);
  void OnOk();
  const CEmailAdvanceModel& Model() const { return m_model; }

  QLineEdit* m_pPort = nullptr;      // 7054
  QComboBox* m_pAuth = nullptr;      // 7055
  QComboBox* m_pSecure = nullptr;    // 274

 private:
  CEmailAdvanceModel m_model;
};

// The name of the e-mail server's advanced dialog elsewhere in the suite.
using CDeviceServerEmailAdvance = CEmailAdvanceDlg;

class CGb28181Dlg : public QDialog {
  Q_OBJECT

 public:
  CGb28181Dlg(const CCameraMirror& mirror, QWidget* pParent);
  void OnOk();
  const CGb28181DialogModel& Model() const { return m_model; }

  QLineEdit* m_apEdits[6] = {};  // 7295 password, 7124 .. 7128 IDs

 private:
  CGb28181DialogModel m_model;
};

class CVedoDlg : public QDialog {
  Q_OBJECT

 public:
  CVedoDlg(const CCameraMirror& mirror, QWidget* pParent, IConfigView& view);
  void OnOk();
  const CVedoDialogModel& Model() const { return m_model; }

  QLineEdit* m_pDeviceId = nullptr;  // 7123
  QComboBox* m_pNat = nullptr;       // 7124
  QLineEdit* m_pAddress = nullptr;   // 7125
  QLineEdit* m_pPort = nullptr;      // 7126

 private:
  CVedoDialogModel m_model;
  IConfigView& m_view;
};

class CServerPageWidget : public QWidget {
  Q_OBJECT

 public:
  CServerPageWidget(CCameraTabModel& tabs, NCL::ICiu& ciu, QWidget* pParent = nullptr);
  // The tab control's reload after a function switch changed.
  void Refresh();
  void OnTestEmail();
  void OnEmailAdvanced();
  void OnPlatformSettings();
  // Runs a modal dialog: its result (exec by default; tests drive the dialog themselves).
  std::function<int(QDialog& dialog)> m_fnRunDialog;

  QLineEdit* m_pCentre = nullptr;       // 539
  QLineEdit* m_pCentrePort = nullptr;   // 540
  QComboBox* m_pRegInterval = nullptr;  // 541
  QComboBox* m_pProtocol = nullptr;     // 7121
  QPushButton* m_pPlatform = nullptr;   // 7122
  QLineEdit* m_pAlarm = nullptr;        // 542 (hidden)
  QLineEdit* m_pAlarmPort = nullptr;    // 543 (hidden)
  QLineEdit* m_pNtp = nullptr;          // 544 (hidden)
  QComboBox* m_pNtpInterval = nullptr;  // 545 (hidden)
  QLineEdit* m_pSmtp = nullptr;         // 546
  QLineEdit* m_pAccount = nullptr;      // 547
  QLineEdit* m_pPassword = nullptr;     // 548
  QPushButton* m_pTest = nullptr;       // 549
  QPushButton* m_pAdvanced = nullptr;   // 550

 private:
  void ShowFields();
  void ApplyEnables();
  void ConnectText(QLineEdit* pEdit, eServerText eField);
  void ConnectPort(QLineEdit* pEdit, bool bAlarm);

  CCameraTabModel& m_tabs;
  NCL::ICiu& m_ciu;
  CServerPageModel m_model;
  bool m_bFilling = false;
};

}  // namespace CameraConfig
