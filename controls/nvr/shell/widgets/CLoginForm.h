#pragma once

// The login form: user, password, command port (shown only when the device's web server did not
// tell it), the auto-open check box, login and reset. Qt's focus chain gives Tab; Enter in any
// field starts one login. The logic is CLoginController's.

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>

#include "CLoginController.h"
#include "LanguageDoc.h"
#include "ShellRules.h"

class QCheckBox;
class QComboBox;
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

  // The background picture's file, looked for in the folder of the control module.
  static constexpr const char* kBackgroundFile = "loginbkg.jpg";

  explicit CLoginForm(QWidget* pParent = nullptr);
  // Decodes the JPEG file as the form's background, drawn stretched over the whole form; false
  // (plain background colour) when it cannot be read.
  bool LoadBackground(const QString& strPath);
  bool HasBackground() const { return m_bBackgroundLoaded; }
  CLoginController& Controller() { return m_controller; }
  void SetMessageSink(MessageSink fnSink) { m_fnMessage = std::move(fnSink); }
  void SetDeviceAddress(const QString& strAddress);
  void QueryDevicePort(const QString& strConfigAddress);
  void SetAutoOpenAllChannels(bool bOn);
  void ResetFields();

  // The camera edition's options: the user name and password a reset presets (else empty);
  // a second check box that sets the device's clock after login (its remembered choice follows
  // the last successful login, as the auto-open box's); and a web server that must answer the
  // port query (at start its silence is reported, at login it ends the login).
  void SetFieldDefaults(const QString& strUser, const QString& strPassword);
  void AddTimeAdjustBox(const QString& strText);
  void SetTimeAdjust(bool bOn);
  bool IsTimeAdjustChosen() const { return m_bTimeAdjust; }
  void SetPortAnswerRequired(bool bRequired);

  // The language box: filled with the two languages and then hidden, as the form has always
  // shown it; a choice in it is signalled as LanguageChosen. SelectLanguage sets the shown entry
  // without a signal.
  void SelectLanguage(int iLanguage);
  // The field texts a language switch carries from the old form to the new one.
  tagSavedLoginFields SaveFields() const;
  // Puts the saved texts into the fields and wipes the saved password.
  void RestoreFields(tagSavedLoginFields& stFields);

 public slots:
  void Login();

 signals:
  void LoggedIn(int nDeviceId);
  void LanguageChosen(int iLanguage);

 protected:
  void resizeEvent(QResizeEvent* pEvent) override;
  void showEvent(QShowEvent* pEvent) override;
  void paintEvent(QPaintEvent* pEvent) override;

 private:
  void ShowMessage(const QString& strText);
  void ShowPortBox(bool bShown);

  CLoginController m_controller;
  NvrCommon::LanguageDoc m_language;
  QImage m_background;
  QPixmap m_scaledBackground;
  bool m_bBackgroundLoaded = false;
  MessageSink m_fnMessage;
  QGroupBox* m_pBox = nullptr;
  QLineEdit* m_pUser = nullptr;
  QLineEdit* m_pPassword = nullptr;
  QLabel* m_pPortLabel = nullptr;
  QLineEdit* m_pPort = nullptr;
  QCheckBox* m_pAutoOpen = nullptr;
  QComboBox* m_pLanguage = nullptr;
  QCheckBox* m_pTimeAdjust = nullptr;
  bool m_bTimeAdjust = false;
  bool m_bCommittedTimeAdjust = false;
  bool m_bPortAnswerRequired = false;
  QString m_strDefaultUser;
  QString m_strDefaultPassword;
  QPushButton* m_pLoginButton = nullptr;
  QPushButton* m_pResetButton = nullptr;
  bool m_bLoggingIn = false;
};

}  // namespace NvrShell
