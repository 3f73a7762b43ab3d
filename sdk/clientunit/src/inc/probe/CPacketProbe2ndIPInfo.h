#pragma once

// The second IPv4 configuration of a device as the caller's DeviceProbe2ndIPInfo holds it, 62
// bytes on the wire: 0 hardware address (6) | 6, 22, 38 address, mask and gateway texts (16) |
// 54, 58 two u32. The record's two bytes at 54 are not sent.

#include "ClientApiTypes.h"
#include "ISerializeBinaryObject.h"

namespace NWPartnerProbe {

class CPacketProbe2ndIPInfo : public SerializeObject::ISerializeBinaryObject {
 public:
  CPacketProbe2ndIPInfo() : m_stInfo{} {}

  // Decoding reads what the body holds; fields beyond its end stay as they were (zero).
  int Serialize(SerializeObject::CSerializeBinary& binary) override;

  DeviceProbe2ndIPInfo m_stInfo;
};

}  // namespace NWPartnerProbe
