#pragma once

// What an extended discovery reply carries after the 96-byte device information (body offsets 96
// to 209): a 16-bit value, most significant byte first, and five texts of 32, 32, 16, 16 and 16
// bytes. Decoding reads what the body holds; fields beyond its end stay zero.

#include <cstdint>

#include "ISerializeBinaryObject.h"

namespace NWPartnerProbe {

class CPacketProbeExtension : public SerializeObject::ISerializeBinaryObject {
 public:
  int Serialize(SerializeObject::CSerializeBinary& binary) override;

  uint16_t m_wValue = 0;
  char m_acText1[32] = {};
  char m_acText2[32] = {};
  char m_acText3[16] = {};
  char m_acText4[16] = {};
  char m_acText5[16] = {};
};

}  // namespace NWPartnerProbe
