#pragma once

// The device's own form of the "DeviceRegister" message: the same element and attributes as the
// library reads, but with texts of up to 255 bytes each, as long as the device's settings make
// them, so that the centre's limits meet what a device may really send.

#include "TPacketDeviceRegister.h"

namespace DeviceSim {

using CRegisterAnnouncement = NWDeviceRegister::TPacketDeviceRegister<256, 256, 256>;

}  // namespace DeviceSim
