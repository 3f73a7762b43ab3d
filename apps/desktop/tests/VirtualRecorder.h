#pragma once

// The four-channel virtual recorder the desktop tests run the program against. Header only: the
// test programs that include it link the virtual device; the others do not need to.

#include <functional>
#include <memory>
#include <string>

#include "CVirtualDevice.h"

namespace DesktopTest {

// A recorder of four channels whose user admin has the given password, started on a port of its
// own with its clock block set; fnBeforeStart sets up its services first (a stream source, kept
// frames). Null when it did not start.
inline std::unique_ptr<DeviceSim::CVirtualDevice> StartFourChannelRecorder(
    const std::string& strPassword, const std::function<void(DeviceSim::CVirtualDevice&)>& fnBeforeStart = {}) {
  DeviceSim::tagDeviceSettings stSettings;
  stSettings.eType = DeviceSim::eDeviceType::eNvr;
  stSettings.dwChannels = 4;
  stSettings.vecUsers = {{"admin", strPassword}};
  auto pDevice = std::make_unique<DeviceSim::CVirtualDevice>(stSettings);
  if (fnBeforeStart) fnBeforeStart(*pDevice);
  if (pDevice->Start() != 0) return nullptr;
  pDevice->State().ConfigStore().SetBlock(111, "<SySTime />");
  return pDevice;
}

}  // namespace DesktopTest
