#pragma once

// The Wi-Fi access point list (sub command 3). On the wire: the entry count n, n entries of 164
// bytes (text (128), text (18), two reserved bytes, four u32), then three u32. In memory
// (ProbeWlanAPListRecord, 1776 bytes) there is room for 10 entries of 176 bytes (the 164 sent
// and 12 that are not), and the three u32 follow the tenth entry. The size the list reports is
// 16 + 176 x n.

#include <cstdint>

#include "CPartnerProbeDatagram.h"
#include "ClientApiTypes.h"
#include "ISerializeBinaryObject.h"

namespace NWPartnerProbe {

class CPacketProbeWlanAPListConfig : public SerializeObject::ISerializeBinaryObject {
 public:
  CPacketProbeWlanAPListConfig() : m_stRecord{} {}

  // Only the first n entries travel. A count above 10 is refused both ways (1, logged): on
  // encode nothing is written, on decode the list stays empty, since the record has no room for
  // more. A body too short for its count decodes nothing and gives 1.
  int Serialize(SerializeObject::CSerializeBinary& binary) override;
  // 16 + 176 x n, n at most 10.
  int GetSize(uint32_t& dwSize) const;

  ProbeWlanAPListRecord m_stRecord;
};

}  // namespace NWPartnerProbe
