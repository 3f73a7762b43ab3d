#pragma once

// The device's event subscriptions: each connection's mask of event bits, which the device's
// notices (CVirtualDevice::SendEvent) follow.

#include "IDeviceService.h"

namespace DeviceSim {

class CEventService : public IDeviceService {
 public:
  const char* Name() const override { return "events"; }
  void RegisterPackets(CDevicePacketTable& table) override;
};

}  // namespace DeviceSim
