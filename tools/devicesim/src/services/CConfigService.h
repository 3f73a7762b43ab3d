#pragma once

// The device's configuration: get and set requests answered from the configuration store's
// element trees, which the service seeds at start with the blocks the device has (network,
// network services, time) where none are held yet.

#include "IDeviceService.h"

namespace DeviceSim {

class CConfigService : public IDeviceService {
 public:
  const char* Name() const override { return "configuration"; }
  void RegisterPackets(CDevicePacketTable& table) override;
  int Start(CVirtualDevice& cDevice) override;
};

}  // namespace DeviceSim
