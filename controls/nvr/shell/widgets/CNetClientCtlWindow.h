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
  // The thread's event loop level when the main view was shown (MayDeleteMainViewNow).
  int m_nViewLoopLevel = 0;
};

// The steps both editions' control windows share between their login form and main view.
// Puts the new main view over the whole window, shows it and makes it the process's main view.
void ShowMainView(QWidget& window, QWidget& mainView);
// Shows the login form again with its fields reset, then deletes the main view (null: none), which
// stops its streams and logs the device out. The caller forgets its pointer.
void ReturnToLogin(QWidget& window, CLoginForm& login, QWidget* pMainView);
// Whether a logout may delete the main view now. It may not while an event loop runs that began
// after the view was shown (nViewLoopLevel: the thread's loop level then): a question of the status
// bar, a dialog or a menu of the view runs it inside a handler of the view, and deleting the view
// there would delete the window under its loop and the handler under its own code. The modal
// windows and menus of the control window are closed then (a question answers its escape button)
// and the caller tries again once their loops have returned.
bool MayDeleteMainViewNow(QWidget& window, int nViewLoopLevel);
// The thread's event loop level, for MayDeleteMainViewNow.
int CurrentLoopLevel();
// How soon a logout that waits for a modal loop to return looks again.
inline constexpr int kLogoutRetryMs = 20;
// The login form, or the main view while it is shown, covers the window.
void FitControlWindow(QWidget& window, CLoginForm& login, QWidget* pMainView);

// "TRUE" / "FALSE" under Software/Corvix in the key store: whether all channels open after login.
// A missing key or value leaves bOn as it is; the key is not created by a write.
void ReadAutoOpenAllChannel(bool& bOn);
void WriteAutoOpenAllChannel(bool bOn);

}  // namespace NvrShell
