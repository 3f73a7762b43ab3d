#pragma once

// The login form: user, password, command port (shown only when the device's web server did not
// tell it), the auto-open check box, login and reset. Qt's focus chain gives Tab; Enter in any
// field starts one login. The logic is CLoginController's.

#include <QWidget>

#include <functional>

#include "CLoginController.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace NvrShell {

class CLoginForm : public QWidget {
  Q_OBJECT
 public:
  // Shows a warning (caption, text); a message box unless a test replaces it.
  using MessageSink = std::function<void(const QString& strCaption, const QString& strText)>;

  explicit CLoginForm(QWidget* pParent = nullptr);
  CLoginController& Controller() { return m_controller; }
  void SetMessageSink(MessageSink fnSink) { m_fnMessage = std::move(fnSink); }
  void SetDeviceAddress(const QString& strAddress);
  void QueryDevicePort(const QString& strConfigAddress);
  void SetAutoOpenAllChannels(bool bOn);
  void ResetFields();

 public slots:
  void Login();

 signals:
  void LoggedIn(int nDeviceId);

 protected:
  void resizeEvent(QResizeEvent* pEvent) override;
  void showEvent(QShowEvent* pEvent) override;

 private:
  void ShowMessage(const QString& strText);
  void ShowPortBox(bool bShown);

  CLoginController m_controller;
  MessageSink m_fnMessage;
  QGroupBox* m_pBox = nullptr;
  QLineEdit* m_pUser = nullptr;
  QLineEdit* m_pPassword = nullptr;
  QLabel* m_pPortLabel = nullptr;
  QLineEdit* m_pPort = nullptr;
  QCheckBox* m_pAutoOpen = nullptr;
  QPushButton* m_pLoginButton = nullptr;
  QPushButton* m_pResetButton = nullptr;
  bool m_bLoggingIn = false;
};

}  // namespace NvrShell
