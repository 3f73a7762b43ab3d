#pragma once

// The camera control's window: the login form (with the camera's preset account, its web server
// port query and the clock box) until a login, then the camera main view; a logout shows the
// login form again with the choices of the last successful login. The language box switches
// between the login forms of the languages, as in the NVR control.

#include <QWidget>

namespace NvrShell {
class CLoginForm;
class CLoginSlots;
}

namespace CameraShell {

class CCameraMainView;

class CCameraCtlWindow : public QWidget {
  Q_OBJECT
 public:
  explicit CCameraCtlWindow(QWidget* pParent = nullptr);
  ~CCameraCtlWindow() override;

  void SetDeviceAddress(const QString& strAddress);
  void SetConfigAddress(const QString& strAddress);
  void LogoutAndShowLogin();
  NvrShell::CLoginForm* LoginForm() const;
  NvrShell::CLoginSlots* LoginSlots() const { return m_pLoginSlots; }
  CCameraMainView* MainView() const { return m_pMainView; }

 protected:
  void resizeEvent(QResizeEvent* pEvent) override;

 private:
  void OnLoggedIn(int nDeviceId);

  NvrShell::CLoginSlots* m_pLoginSlots = nullptr;
  CCameraMainView* m_pMainView = nullptr;
  // The thread's event loop level when the main view was shown (NvrShell::MayDeleteMainViewNow).
  int m_nViewLoopLevel = 0;
};

}  // namespace CameraShell
