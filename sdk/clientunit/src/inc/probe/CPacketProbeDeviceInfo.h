#pragma once

// The 96-byte device information of a discovery reply and of a set-network-settings request, as
// the caller's DeviceProbeInfo holds it (numbers in host order):
//   0 type | 1..3 three bytes | 4 hardware address (6) | 10, 26, 42, 58 four address texts (16) |
//   74 four u16 | 82 two reserved bytes (sent as zero, not read) | 84 three u32

#include <cstdint>

#include "ClientApiTypes.h"
#include "ISerializeBinaryObject.h"

namespace NWPartnerProbe {

class CPacketProbeDeviceInfo : public SerializeObject::ISerializeBinaryObject {
 public:
  CPacketProbeDeviceInfo() : m_stInfo{} {}

  // A body shorter than the record decodes nothing (the record stays as it was) and gives 1,
  // logged.
  int Serialize(SerializeObject::CSerializeBinary& binary) override;

  DeviceProbeInfo m_stInfo;
};

}  // namespace NWPartnerProbe
