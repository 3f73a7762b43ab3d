#pragma once

// The Wi-Fi connection record (sub command 2), 312 bytes on the wire and in memory:
//   0 three u32 | 12 text (128) | 140 text (128) | 268 text (18) | 286 two reserved bytes (sent
//   as zero, not read) | 288 six u32

#include <cstdint>

#include "CPartnerProbeDatagram.h"
#include "ClientApiTypes.h"
#include "ISerializeBinaryObject.h"

namespace NWPartnerProbe {

class CPacketProbeWlanConnectionConfig : public SerializeObject::ISerializeBinaryObject {
 public:
  CPacketProbeWlanConnectionConfig() : m_stRecord{} {}

  // A body shorter than the record decodes nothing and gives 1.
  int Serialize(SerializeObject::CSerializeBinary& binary) override;
  int GetSize(uint32_t& dwSize) const {
    dwSize = CPartnerProbeDatagram::kWlanConnectionSize;
    return 0;
  }

  ProbeWlanConnectionRecord m_stRecord;
};

}  // namespace NWPartnerProbe
