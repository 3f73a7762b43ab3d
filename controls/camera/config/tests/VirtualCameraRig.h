#pragma once

// The virtual camera of the real-unit cases: one channel, the account admin/secret, served in this
// process, with the client interface unit started; the unit is cleaned up and the camera stopped
// when the rig goes.

#include <cstdint>
#include <memory>

#include "CVirtualDevice.h"
#include "ICiu.h"

namespace CameraConfigTest {

class CVirtualCameraRig {
 public:
  CVirtualCameraRig() {
    DeviceSim::tagDeviceSettings stSettings;
    stSettings.eType = DeviceSim::eDeviceType::eIpc;
    stSettings.dwChannels = 1;
    stSettings.vecUsers = {{"admin", "secret"}};
    m_pDevice = std::make_unique<DeviceSim::CVirtualDevice>(stSettings);
    if (m_pDevice->Start() != 0) return;
    m_bDeviceStarted = true;
    m_nStartUp = NCL::Ciu().StartUp();
  }
  ~CVirtualCameraRig() {
    if (Ready()) NCL::Ciu().CleanUp();
    if (m_bDeviceStarted) m_pDevice->Stop();
  }
  // The camera serves and the unit started (or was started already: 13).
  bool Ready() const { return m_bDeviceStarted && (m_nStartUp == 0 || m_nStartUp == 13); }
  int32_t StartUpResult() const { return m_nStartUp; }
  DeviceSim::CVirtualDevice& Device() { return *m_pDevice; }
  int32_t Port() const { return m_pDevice->GetPort(); }

 private:
  std::unique_ptr<DeviceSim::CVirtualDevice> m_pDevice;
  bool m_bDeviceStarted = false;
  int32_t m_nStartUp = -1;
};

}  // namespace CameraConfigTest
