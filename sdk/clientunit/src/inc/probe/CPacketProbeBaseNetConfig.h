#pragma once

// The base network record (sub command 1), 248 bytes on the wire and in memory:
//   0 four bytes | 4 three entries of 64 (byte, byte, hardware address (6), three address texts
//   (16), u32, u32) | 196 address text (16) | 212 four u16 | 220 four u32 | 236 three u32

#include <cstdint>

#include "CPartnerProbeDatagram.h"
#include "ClientApiTypes.h"
#include "ISerializeBinaryObject.h"

namespace NWPartnerProbe {

class CPacketProbeBaseNetConfig : public SerializeObject::ISerializeBinaryObject {
 public:
  CPacketProbeBaseNetConfig() : m_stRecord{} {}

  // A body shorter than the record decodes nothing and gives 1.
  int Serialize(SerializeObject::CSerializeBinary& binary) override;
  int GetSize(uint32_t& dwSize) const {
    dwSize = CPartnerProbeDatagram::kBaseNetSize;
    return 0;
  }

  ProbeBaseNetRecord m_stRecord;
};

}  // namespace NWPartnerProbe
