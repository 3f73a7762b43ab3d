#pragma once

// The announcement as the library reads it: "DeviceIP" up to 15 characters, "DeviceMAC" up to
// 17, "DeviceVersion" up to 19; longer texts from the device are cut to these.

#include "TPacketDeviceRegister.h"

namespace NWDeviceRegister {

using CPacketDeviceRegister = TPacketDeviceRegister<16, 18, 20>;

}  // namespace NWDeviceRegister
