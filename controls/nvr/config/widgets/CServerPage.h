#pragma once

// The server page: centre, alarm, NTP and e-mail servers written into copy A at every edit, the
// test e-mail, and the advanced e-mail dialog.

#include <QDialog>

#include "CConfigPage.h"
#include "ServerPage.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace NvrConfig {

class CEmailAdvanceDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CEmailAdvanceDialog(QWidget* pParent = nullptr);
  // OK: the copy goes over copy A's e-mail part; Cancel leaves it.
  void accept() override;

  QLineEdit* m_pPort = nullptr;
  QComboBox* m_pAuth = nullptr;
  QComboBox* m_pTls = nullptr;

 private:
  CEmailAdvanced m_copy;
};

class CServerPage : public CConfigPage {
  Q_OBJECT

 public:
  explicit CServerPage(QWidget* pParent = nullptr);
  void LoadPage() override;
  void OnSendTestEmail();
  void OnEmailAdvanced();
  // Runs the advanced dialog (tests replace it to drive the dialog themselves).
  std::function<void(CEmailAdvanceDialog& dialog)> m_fnRunAdvanced;

  QLineEdit* m_pCentre = nullptr;
  QLineEdit* m_pCentrePort = nullptr;
  QComboBox* m_pRegInterval = nullptr;
  QLineEdit* m_pAlarm = nullptr;
  QLineEdit* m_pAlarmPort = nullptr;
  QLineEdit* m_pSmtp = nullptr;
  QLineEdit* m_pAccount = nullptr;
  QLineEdit* m_pPassword = nullptr;
  QPushButton* m_pTest = nullptr;
  QPushButton* m_pAdvanced = nullptr;
  QGroupBox* m_pNtpGroup = nullptr;
  QLineEdit* m_pNtp = nullptr;
  QComboBox* m_pNtpInterval = nullptr;

 private:
  void EnableGroups();
};

// The server settings page elsewhere in the suite.
using CDeviceServerPage = CServerPage;

}  // namespace NvrConfig
