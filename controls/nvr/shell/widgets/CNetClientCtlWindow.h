#pragma once

// The control's window: the login form until a login, then the main view; a logout shows the
// login form again with its fields reset. The language box switches between the login forms
// of the languages (CLoginSlots). The auto-open choice is read from and written to the
// key store.

#include <QWidget>

namespace NvrShell {

class CLoginForm;
class CLoginSlots;
class CMainViewWidget;

class CNetClientCtlWindow : public QWidget {
  Q_OBJECT
 public:
  explicit CNetClientCtlWindow(QWidget* pParent = nullptr);
  ~CNetClientCtlWindow() override;

  void SetDeviceAddress(const QString& strAddress);
  void SetConfigAddress(const QString& strAddress);
  void LogoutAndShowLogin();
  CLoginForm* LoginForm() const;
  CLoginSlots* LoginSlots() const { return m_pLoginSlots; }
  CMainViewWidget* MainView() const { return m_pMainView; }

 protected:
  void resizeEvent(QResizeEvent* pEvent) override;

 private:
  void OnLoggedIn(int nDeviceId);

  CLoginSlots* m_pLoginSlots = nullptr;
  CMainViewWidget* m_pMainView = nullptr;
};

// "TRUE" / "FALSE" under Software/Corvix in the key store: whether all channels open after login.
// A missing key or value leaves bOn as it is; the key is not created by a write.
void ReadAutoOpenAllChannel(bool& bOn);
void WriteAutoOpenAllChannel(bool bOn);

}  // namespace NvrShell
