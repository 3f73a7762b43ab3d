#pragma once

// The control object both editions of the browser control hand to the component layer: the page's
// device address and URL kept for the control window, the window made at the first request
// (which starts the module), Logout, and the version. The edition names its window type and its
// module start, stop and version.
//
// The addresses reach the login form when the window is made (as with a page, which sets them
// before the control starts); later ones wait for the next login form.

#include <QPointer>
#include <QString>

#include <string>

#include "ComponentTable.h"

namespace NvrShell {

template <typename TWindow>
class TNetClientCtl : public Component::IComponentObject {
 public:
  ~TNetClientCtl() override = default;

  QWidget* CreateControlWindow(QWidget* pParent) override {
    if (m_pWindow) return m_pWindow;
    if (!m_bStarted) {
      ModuleStart();
      m_bStarted = true;
    }
    m_pWindow = new TWindow(pParent);
    m_pWindow->SetDeviceAddress(QString::fromStdString(m_strDevice));
    // Only the caller's addresses reach the login; without a URL there is nothing to ask.
    if (!m_strUrl.empty()) m_pWindow->SetConfigAddress(QString::fromStdString(m_strUrl));
    return m_pWindow;
  }

  void SetDevice(const std::string& strAddress) {
    m_strDevice = strAddress;
    if (m_pWindow && m_pWindow->MainView() == nullptr) m_pWindow->SetDeviceAddress(QString::fromStdString(strAddress));
  }
  void Logout() {
    if (m_pWindow && m_pWindow->MainView() != nullptr) m_pWindow->LogoutAndShowLogin();
  }
  void SetURL(const std::string& strUrl) {
    m_strUrl = strUrl;
    if (m_pWindow && m_pWindow->MainView() == nullptr) m_pWindow->SetConfigAddress(QString::fromStdString(strUrl));
  }
  std::string GetVersion() const { return VersionText(); }

 protected:
  // The edition's module start and stop (first and last instance) and its version text.
  virtual void ModuleStart() = 0;
  virtual void ModuleStop() = 0;
  virtual std::string VersionText() const = 0;
  // The derived class's destructor calls this: the window goes before the module stops.
  void Shutdown() {
    if (!m_bStarted) return;
    delete m_pWindow.data();
    m_bStarted = false;
    ModuleStop();
  }

 private:
  std::string m_strDevice;
  std::string m_strUrl;
  bool m_bStarted = false;
  QPointer<TWindow> m_pWindow;
};

}  // namespace NvrShell
