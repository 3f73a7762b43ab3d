#pragma once

// The P2P client's status listener: the link status of every window whose device identifier (its
// ip text) is exactly the reported one becomes 1 for a status above 0, else 0. An identifier no
// window uses changes nothing.

#include "CChannelEngine.h"
#include "CWindowSlotTable.h"
#include "DeviceStatusChangedListener.h"

namespace Orvane {

class DeviceStatus : public DeviceStatusChangedListener {
 public:
  DeviceStatus(CWindowSlotTable& slots, CChannelEngine& engine) : m_slots(slots), m_engine(engine) {}
  void OnStatusChanged(const char* pszDeviceId, int32_t nStatus) override;

 private:
  CWindowSlotTable& m_slots;
  CChannelEngine& m_engine;
};

}  // namespace Orvane
