#include "CNetClientCtlWindow.h"

#include <QGuiApplication>
#include <QResizeEvent>

#include "CKeyStore.h"
#include "CLoginForm.h"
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
  m_pLogin = new CLoginForm(this);
  bool bAutoOpen = false;
  ReadAutoOpenAllChannel(bAutoOpen);
  m_pLogin->SetAutoOpenAllChannels(bAutoOpen);
  connect(m_pLogin, &CLoginForm::LoggedIn, this, &CNetClientCtlWindow::OnLoggedIn);
}

CNetClientCtlWindow::~CNetClientCtlWindow() {
  delete m_pMainView;
  m_pMainView = nullptr;
}

void CNetClientCtlWindow::SetDeviceAddress(const QString& strAddress) {
  m_pLogin->SetDeviceAddress(strAddress);
}

void CNetClientCtlWindow::SetConfigAddress(const QString& strAddress) {
  m_pLogin->QueryDevicePort(strAddress);
}

void CNetClientCtlWindow::OnLoggedIn(int nDeviceId) {
  NvrCommon::SetDeviceOnline(true);
  NVR_DEBUG_LOG << "OnLoggedInDevice start";
  NCL::DVSADevice* pDevice = DeviceManager::Instance().GetDevice(nDeviceId);
  if (pDevice != nullptr) NvrCommon::UserRights::Instance().SetUser(pDevice, pDevice->GetUserName());
  const bool bAutoOpen = m_pLogin->Controller().GetAutoOpenAllChannels();
  WriteAutoOpenAllChannel(bAutoOpen);
  m_pLogin->hide();
  delete m_pMainView;
  m_pMainView = new CMainViewWidget(nDeviceId, bAutoOpen, this);
  m_pMainView->setGeometry(rect());
  connect(m_pMainView, &CMainViewWidget::LogoutRequested, this, &CNetClientCtlWindow::LogoutAndShowLogin,
          Qt::QueuedConnection);
  m_pMainView->show();
  NvrCommon::SetMainViewWindow(m_pMainView);
  NVR_DEBUG_LOG << "OnLoggedInDevice end";
}

void CNetClientCtlWindow::LogoutAndShowLogin() {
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

void CNetClientCtlWindow::resizeEvent(QResizeEvent* pEvent) {
  QWidget::resizeEvent(pEvent);
  if (m_pLogin->isVisible() || m_pMainView == nullptr) {
    m_pLogin->setGeometry(rect());
  } else {
    m_pMainView->setGeometry(rect());
  }
}

}  // namespace NvrShell
