#include "CCameraCtlWindow.h"

#include <string.h>

#include <QGuiApplication>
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
  m_pMainView->setGeometry(rect());
  connect(m_pMainView, &CCameraMainView::LogoutRequested, this, &CCameraCtlWindow::LogoutAndShowLogin,
          Qt::QueuedConnection);
  m_pMainView->show();
  NvrCommon::SetMainViewWindow(m_pMainView);
  // Only when the box is ticked: the camera's clock from the PC's local time.
  if (m_pLogin->IsTimeAdjustChosen()) CameraCore::SyncDeviceClock();
}

void CCameraCtlWindow::LogoutAndShowLogin() {
  m_pLogin->setGeometry(rect());
  m_pLogin->ResetFields();
  m_pLogin->show();
  if (m_pMainView != nullptr) {
    NvrCommon::SetMainViewWindow(nullptr);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    delete m_pMainView;  // stops the streams and logs the device out
    m_pMainView = nullptr;
    QGuiApplication::restoreOverrideCursor();
  }
}

void CCameraCtlWindow::resizeEvent(QResizeEvent* pEvent) {
  QWidget::resizeEvent(pEvent);
  if (m_pLogin->isVisible() || m_pMainView == nullptr) {
    m_pLogin->setGeometry(rect());
  } else {
    m_pMainView->setGeometry(rect());
  }
}

}  // namespace CameraShell
