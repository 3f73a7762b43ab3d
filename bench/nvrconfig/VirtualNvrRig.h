#pragma once

// One virtual NVR (4 channels, user admin/secret) in the benchmark's process, reached through the
// real client interface unit, with one login. fnSeed fills the device before the login.

#include <functional>
#include <memory>

#include "CKestoCiuLibrary.h"
#include "CVirtualDevice.h"
#include "DVSADevice.h"

class CVirtualNvrRig {
 public:
  // eType: another kind of device (the camera's benchmarks use the same rig).
  explicit CVirtualNvrRig(const std::function<bool(DeviceSim::CVirtualDevice&)>& fnSeed = {},
                          DeviceSim::eDeviceType eType = DeviceSim::eDeviceType::eNvr) {
    m_pLibrary = std::make_unique<NCL::CKestoCiuLibrary>(NCL::CKestoCiuLibrary::DefaultPath());
    if (!m_pLibrary->IsLoaded()) return;
    NCL::SetCiu(m_pLibrary.get());
    DeviceSim::tagDeviceSettings stSettings;
    stSettings.eType = eType;
    stSettings.dwChannels = eType == DeviceSim::eDeviceType::eNvr ? 4 : 1;
    stSettings.vecUsers = {{"admin", "secret"}};
    m_pDevice = std::make_unique<DeviceSim::CVirtualDevice>(stSettings);
    if (m_pDevice->Start() != 0) return;
    if (fnSeed && !fnSeed(*m_pDevice)) return;
    NCL::Ciu().StartUp();
    m_pLogin = std::make_unique<NCL::DVSADevice>("127.0.0.1");
    m_bReady = m_pLogin->Login("admin", "secret", m_pDevice->GetPort()) == 0;
  }
  ~CVirtualNvrRig() {
    if (m_pLogin) m_pLogin->Logout();
    m_pLogin.reset();
    if (m_pLibrary && m_pLibrary->IsLoaded()) NCL::Ciu().CleanUp();
    if (m_pDevice) m_pDevice->Stop();
    NCL::SetCiu(nullptr);
  }
  CVirtualNvrRig(const CVirtualNvrRig&) = delete;
  CVirtualNvrRig& operator=(const CVirtualNvrRig&) = delete;

  bool Ready() const { return m_bReady; }
  NCL::DVSADevice& Login() const { return *m_pLogin; }
  DeviceSim::CVirtualDevice& Device() const { return *m_pDevice; }

 private:
  std::unique_ptr<NCL::CKestoCiuLibrary> m_pLibrary;
  std::unique_ptr<DeviceSim::CVirtualDevice> m_pDevice;
  std::unique_ptr<NCL::DVSADevice> m_pLogin;
  bool m_bReady = false;
};
