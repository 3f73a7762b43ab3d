/*
 * Switches one window between a login form and the main view. A login records the user's rights,
 * stores the auto-open choice, hides the form and builds a new view; a logout shows the form again
 * and deletes the view. That deletion must not happen beneath a nested event loop, so the loop
 * level is noted when the view is made and a logout retries by timer until the level is back. The
 * free functions at the end carry the shared steps and keep no state of their own.
 */
#include "CNetClientCtlWindow.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QThread>
#include <QTimer>

#include "CKeyStore.h"
#include "CLoginForm.h"
#include "CLoginSlots.h"
#include "CMainViewWidget.h"
#include "ControlUtilities.h"
#include "DVSADevice.h"
#include "DebugLogMessage.h"
#include "DeviceManager.h"
#include "UserRights.h"

namespace NvrShell {

namespace {
constexpr const char* kCorvixKey = "SOFTWARE/Corvix";
constexpr const char* kAutoOpenValue = "AutoOpenAllChannel";
}  // namespace

// The caller sets the default first, as a failed read leaves it alone. Only the exact text TRUE
// turns the choice on; other stored text turns it off.
void ReadAutoOpenAllChannel(bool& bOn) {
  std::string strText;
  if (Settings::CKeyStore::User().GetText(kCorvixKey, kAutoOpenValue, strText) != Settings::eStoreResult::eOk) {
    return;
  }
  bOn = strText == "TRUE";
}

void WriteAutoOpenAllChannel(bool bOn) {
  Settings::CKeyStore::User().SetText(kCorvixKey, kAutoOpenValue, bOn ? "TRUE" : "FALSE");
}

CNetClientCtlWindow::CNetClientCtlWindow(QWidget* pParent) : QWidget(pParent) {
  setObjectName("NetClientCtl");
  // The slots call this to make a form, so whichever form is current has the stored choice and its
  // login connected here.
  m_pLoginSlots = new CLoginSlots(this, [this] {
    auto* pForm = new CLoginForm(this);
    bool bAutoOpen = false;
    ReadAutoOpenAllChannel(bAutoOpen);
    pForm->SetAutoOpenAllChannels(bAutoOpen);
    connect(pForm, &CLoginForm::LoggedIn, this, &CNetClientCtlWindow::OnLoggedIn);
    return pForm;
  });
}

CLoginForm* CNetClientCtlWindow::LoginForm() const { return m_pLoginSlots->Current(); }

CNetClientCtlWindow::~CNetClientCtlWindow() {
  // Deleted here rather than by the QWidget base, so the view goes while this window is still
  // whole.
  delete m_pMainView;
  m_pMainView = nullptr;
}

void CNetClientCtlWindow::SetDeviceAddress(const QString& strAddress) {
  m_pLoginSlots->SetDeviceAddress(strAddress);
}

void CNetClientCtlWindow::SetConfigAddress(const QString& strAddress) {
  m_pLoginSlots->SetConfigAddress(strAddress);
}

void CNetClientCtlWindow::OnLoggedIn(int nDeviceId) {
  NvrCommon::SetDeviceOnline(true);
  NVR_DEBUG_LOG << "OnLoggedInDevice start";
  NCL::DVSADevice* pDevice = DeviceManager::Instance().GetDevice(nDeviceId);
  // The rights are set before the view is built, so that its checks meet the new user.
  if (pDevice != nullptr) NvrCommon::UserRights::Instance().SetUser(pDevice, pDevice->GetUserName());
  const bool bAutoOpen = LoginForm()->Controller().GetAutoOpenAllChannels();
  WriteAutoOpenAllChannel(bAutoOpen);
  LoginForm()->hide();
  delete m_pMainView;
  m_pMainView = new CMainViewWidget(nDeviceId, bAutoOpen, this);
  // Queued, because the logout deletes the very view that emits the signal; the emitting handler
  // must return first.
  connect(m_pMainView, &CMainViewWidget::LogoutRequested, this, &CNetClientCtlWindow::LogoutAndShowLogin,
          Qt::QueuedConnection);
  // The level to which a later logout must come back before it may delete this view.
  m_nViewLoopLevel = CurrentLoopLevel();
  ShowMainView(*this, *m_pMainView);
  NVR_DEBUG_LOG << "OnLoggedInDevice end";
}

void CNetClientCtlWindow::LogoutAndShowLogin() {
  // Repeated requests and leftover retries end here once the view is gone.
  if (m_pMainView == nullptr) return;
  if (!MayDeleteMainViewNow(*this, m_nViewLoopLevel)) {
    // The timer also fires inside the nested loop, so each retry closes what is still open.
    QTimer::singleShot(kLogoutRetryMs, this, &CNetClientCtlWindow::LogoutAndShowLogin);
    return;
  }
  ReturnToLogin(*this, *LoginForm(), m_pMainView);
  m_pMainView = nullptr;
}

void CNetClientCtlWindow::resizeEvent(QResizeEvent* pEvent) {
  QWidget::resizeEvent(pEvent);
  FitControlWindow(*this, *LoginForm(), m_pMainView);
}

void ShowMainView(QWidget& window, QWidget& mainView) {
  mainView.setGeometry(window.rect());
  mainView.show();
  NvrCommon::SetMainViewWindow(&mainView);
}

int CurrentLoopLevel() { return QThread::currentThread()->loopLevel(); }

namespace {
// Whether the widget is the window or one of its children, also across the windows in between.
bool IsWithin(const QWidget& window, const QWidget* pWidget) {
  // parentWidget crosses from a dialog to its owner window, where isAncestorOf would stop at the
  // window border.
  for (; pWidget != nullptr; pWidget = pWidget->parentWidget())
    if (pWidget == &window) return true;
  return false;
}
}  // namespace

bool MayDeleteMainViewNow(QWidget& window, int nViewLoopLevel) {
  // With the view made at level 1, an open question runs at level 2 and the logout waits; back at
  // level 1 it goes ahead.
  if (CurrentLoopLevel() <= nViewLoopLevel) return true;
  // The innermost first: the menus, then the modal windows one above the other. A window of
  // someone else's stays; the logout then waits until it has closed.
  for (int nWindows = 0; nWindows < 64; ++nWindows) {
    // The count is bounded because a window may refuse to close and would then be found again
    // forever.
    QWidget* pTop = QApplication::activePopupWidget();
    if (pTop == nullptr) pTop = QApplication::activeModalWidget();
    if (pTop == nullptr || !IsWithin(window, pTop)) break;
    if (auto* pDialog = qobject_cast<QDialog*>(pTop)) {
      pDialog->reject();
    } else {
      pTop->close();
    }
  }
  // False even when everything was closed: the nested loops are still on the call stack and end
  // only after this returns.
  return false;
}

void ReturnToLogin(QWidget& window, CLoginForm& login, QWidget* pMainView) {
  // The form is shown before the view is deleted, so the window is never left empty and a resize
  // meanwhile goes to the form.
  login.setGeometry(window.rect());
  login.ResetFields();
  login.show();
  if (pMainView != nullptr) {
    // Cleared before the delete, so the process's main view never points to a widget being
    // destroyed.
    NvrCommon::SetMainViewWindow(nullptr);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    delete pMainView;  // stops the streams and logs the device out
    QGuiApplication::restoreOverrideCursor();
  }
}

void FitControlWindow(QWidget& window, CLoginForm& login, QWidget* pMainView) {
  // Only the shown one is resized; the other gets the window's current size when ShowMainView or
  // ReturnToLogin brings it up.
  if (login.isVisible() || pMainView == nullptr) {
    login.setGeometry(window.rect());
  } else {
    pMainView->setGeometry(window.rect());
  }
}

}  // namespace NvrShell
