#pragma once

// The listener of the P2P client's status table: operation 0, a device identifier's status (above
// 0 online), on the library's thread; then the destructor.

#include <cstdint>

namespace Orvane {

class DeviceStatusChangedListener {
 public:
  virtual void OnStatusChanged(const char* /*pszDeviceId*/, int32_t /*nStatus*/) {}
  virtual ~DeviceStatusChangedListener() = default;
};

}  // namespace Orvane
