/*
 * Switches one control window between the login form and the camera main view. A successful login
 * reaches OnLoggedIn, which sets up the user's rights, saves the form's choices and builds the
 * view for the device id. The view's logout signal leads to LogoutAndShowLogin, which waits until
 * the view may be deleted and then returns to the form. A null m_pMainView means that nobody is
 * logged in, and the code tests or passes on that pointer accordingly.
 */
#include "CCameraCtlWindow.h"

#include <string.h>

#include <QResizeEvent>
#include <QTimer>

#include "CCameraDevice.h"
#include "CCameraMainView.h"
#include "CLoginForm.h"
#include "CLoginSlots.h"
#include "CNetClientCtlWindow.h"
#include "ControlUtilities.h"
#include "DebugLogMessage.h"
#include "DeviceManager.h"
#include "LoginDefaults.h"
#include "ShellTexts.h"
#include "UserRights.h"

namespace CameraShell {

CCameraCtlWindow::CCameraCtlWindow(QWidget* pParent) : QWidget(pParent) {
  setObjectName("NetClientCtl");
  // Set before a login form exists, so that logins find the camera's factory in place. The casts
  // to CCameraDevice here and in the main view give null for a device of another type.
  NvrShell::DeviceManager::Instance().SetDeviceFactory(CameraCore::MakeCameraDevice);
  // Runs for each form made, so every form reads the stored settings itself and gets its own
  // LoggedIn connection.
  m_pLoginSlots = new NvrShell::CLoginSlots(this, [this] {
    auto* pForm = new NvrShell::CLoginForm(this);
    pForm->SetPortAnswerRequired(true);
    pForm->AddTimeAdjustBox(NvrShell::ShellText("IDS_LOGIN_AUTOTIME", "Set the camera's clock"));
    tagLoginDefaults stDefaults = ReadLoginDefaults();
    pForm->SetFieldDefaults(QString::fromStdString(stDefaults.strUser), QString::fromStdString(stDefaults.strPassword));
    // Overwrites this copy of the password before its memory is released; a plain memset could be
    // optimized away, as the string is not read again.
    explicit_bzero(stDefaults.strPassword.data(), stDefaults.strPassword.size());
    bool bAutoOpen = false;
    NvrShell::ReadAutoOpenAllChannel(bAutoOpen);
    pForm->SetAutoOpenAllChannels(bAutoOpen);
    bool bAutoTime = false;
    ReadAutoAdjustTimeState(bAutoTime);
    pForm->SetTimeAdjust(bAutoTime);
    pForm->ResetFields();
    connect(pForm, &NvrShell::CLoginForm::LoggedIn, this, &CCameraCtlWindow::OnLoggedIn);
    return pForm;
  });
}

CCameraCtlWindow::~CCameraCtlWindow() {
  // Deleted here and not left to QWidget's child cleanup, so that the view stops the store and
  // logs the device out while this window's members still exist.
  delete m_pMainView;
  m_pMainView = nullptr;
}

NvrShell::CLoginForm* CCameraCtlWindow::LoginForm() const { return m_pLoginSlots->Current(); }

void CCameraCtlWindow::SetDeviceAddress(const QString& strAddress) { m_pLoginSlots->SetDeviceAddress(strAddress); }

void CCameraCtlWindow::SetConfigAddress(const QString& strAddress) { m_pLoginSlots->SetConfigAddress(strAddress); }

void CCameraCtlWindow::OnLoggedIn(int nDeviceId) {
  NvrCommon::SetDeviceOnline(true);
  NCL::DVSADevice* pDevice = NvrShell::DeviceManager::Instance().GetDevice(nDeviceId);
  if (pDevice != nullptr) {
    // The rights come before the view, whose channel opening, talk and PTZ handling ask
    // UserRights.
    NvrCommon::UserRights::Instance().SetUser(pDevice, pDevice->GetUserName());
    if (auto* pCamera = dynamic_cast<CameraCore::CCameraDevice*>(pDevice)) pCamera->LoadUserRights();
  }
  const bool bAutoOpen = LoginForm()->Controller().GetAutoOpenAllChannels();
  NvrShell::WriteAutoOpenAllChannel(bAutoOpen);
  WriteAutoAdjustTimeState(LoginForm()->IsTimeAdjustChosen());
  LoginForm()->hide();
  delete m_pMainView;
  m_pMainView = new CCameraMainView(nDeviceId, bAutoOpen, this);
  // Queued, because the slot may delete the view, which must not happen while the view is still
  // emitting the signal.
  connect(m_pMainView, &CCameraMainView::LogoutRequested, this, &CCameraCtlWindow::LogoutAndShowLogin,
          Qt::QueuedConnection);
  m_nViewLoopLevel = NvrShell::CurrentLoopLevel();
  NvrShell::ShowMainView(*this, *m_pMainView);
  // Only when the box is ticked: the camera's clock from the PC's local time.
  if (LoginForm()->IsTimeAdjustChosen()) CameraCore::SyncDeviceClock();
}

void CCameraCtlWindow::LogoutAndShowLogin() {
  // Several calls can be waiting, for instance from two logout requests; those after the first
  // completed one find null and stop here.
  if (m_pMainView == nullptr) return;
  // Not inside a loop that a window of the view runs (see MayDeleteMainViewNow).
  if (!NvrShell::MayDeleteMainViewNow(*this, m_nViewLoopLevel)) {
    QTimer::singleShot(NvrShell::kLogoutRetryMs, this, &CCameraCtlWindow::LogoutAndShowLogin);
    return;
  }
  NvrShell::ReturnToLogin(*this, *LoginForm(), m_pMainView);
  m_pMainView = nullptr;
}

void CCameraCtlWindow::resizeEvent(QResizeEvent* pEvent) {
  QWidget::resizeEvent(pEvent);
  NvrShell::FitControlWindow(*this, *LoginForm(), m_pMainView);
}

}  // namespace CameraShell
