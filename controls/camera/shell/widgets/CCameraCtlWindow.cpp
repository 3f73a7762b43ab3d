#include "CCameraCtlWindow.h"

#include <string.h>

#include <QResizeEvent>

#include "CCameraDevice.h"
#include "CCameraMainView.h"
#include "CLoginForm.h"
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
  NvrShell::DeviceManager::Instance().SetDeviceFactory(CameraCore::MakeCameraDevice);
  m_pLogin = new NvrShell::CLoginForm(this);
  m_pLogin->SetPortAnswerRequired(true);
  m_pLogin->AddTimeAdjustBox(NvrShell::ShellText("IDS_LOGIN_AUTOTIME", "Set the camera's clock"));
  tagLoginDefaults stDefaults = ReadLoginDefaults();
  m_pLogin->SetFieldDefaults(QString::fromStdString(stDefaults.strUser), QString::fromStdString(stDefaults.strPassword));
  explicit_bzero(stDefaults.strPassword.data(), stDefaults.strPassword.size());
  bool bAutoOpen = false;
  NvrShell::ReadAutoOpenAllChannel(bAutoOpen);
  m_pLogin->SetAutoOpenAllChannels(bAutoOpen);
  bool bAutoTime = false;
  ReadAutoAdjustTimeState(bAutoTime);
  m_pLogin->SetTimeAdjust(bAutoTime);
  m_pLogin->ResetFields();
  connect(m_pLogin, &NvrShell::CLoginForm::LoggedIn, this, &CCameraCtlWindow::OnLoggedIn);
}

CCameraCtlWindow::~CCameraCtlWindow() {
  delete m_pMainView;
  m_pMainView = nullptr;
}

void CCameraCtlWindow::SetDeviceAddress(const QString& strAddress) { m_pLogin->SetDeviceAddress(strAddress); }

void CCameraCtlWindow::SetConfigAddress(const QString& strAddress) { m_pLogin->QueryDevicePort(strAddress); }

void CCameraCtlWindow::OnLoggedIn(int nDeviceId) {
  NvrCommon::SetDeviceOnline(true);
  NCL::DVSADevice* pDevice = NvrShell::DeviceManager::Instance().GetDevice(nDeviceId);
  if (pDevice != nullptr) {
    NvrCommon::UserRights::Instance().SetUser(pDevice, pDevice->GetUserName());
    if (auto* pCamera = dynamic_cast<CameraCore::CCameraDevice*>(pDevice)) pCamera->LoadUserRights();
  }
  const bool bAutoOpen = m_pLogin->Controller().GetAutoOpenAllChannels();
  NvrShell::WriteAutoOpenAllChannel(bAutoOpen);
  WriteAutoAdjustTimeState(m_pLogin->IsTimeAdjustChosen());
  m_pLogin->hide();
  delete m_pMainView;
  m_pMainView = new CCameraMainView(nDeviceId, bAutoOpen, this);
  connect(m_pMainView, &CCameraMainView::LogoutRequested, this, &CCameraCtlWindow::LogoutAndShowLogin,
          Qt::QueuedConnection);
  NvrShell::ShowMainView(*this, *m_pMainView);
  // Only when the box is ticked: the camera's clock from the PC's local time.
  if (m_pLogin->IsTimeAdjustChosen()) CameraCore::SyncDeviceClock();
}

void CCameraCtlWindow::LogoutAndShowLogin() {
  NvrShell::ReturnToLogin(*this, *m_pLogin, m_pMainView);
  m_pMainView = nullptr;
}

void CCameraCtlWindow::resizeEvent(QResizeEvent* pEvent) {
  QWidget::resizeEvent(pEvent);
  NvrShell::FitControlWindow(*this, *m_pLogin, m_pMainView);
}

}  // namespace CameraShell
