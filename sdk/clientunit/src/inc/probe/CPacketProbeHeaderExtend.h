#pragma once

// The 32-byte first part of every configuration datagram:
//   0 hardware address of the target (requests) or of the answering device (replies) |
//   6 word (u16) | 8 u32 | 12 request serial (chosen by the library, echoed by the device) |
//   16 result (replies: 0 success, else the device's error code) | 20 three u32
// Requests carry zero in every field but the address and the serial.

#include <cstdint>

#include "CPartnerProbeDatagram.h"
#include "ISerializeBinaryObject.h"

namespace NWPartnerProbe {

class CPacketProbeHeaderExtend : public SerializeObject::ISerializeBinaryObject {
 public:
  // A body shorter than the header decodes nothing and gives 1.
  int Serialize(SerializeObject::CSerializeBinary& binary) override {
    if (!CPartnerProbeDatagram::Fits(binary, CPartnerProbeDatagram::kHeaderExtendSize)) return 1;
    binary & m_abyMac & m_wWord & m_dwValue & m_dwSerial & m_dwResult & m_adwReserved;
    return 0;
  }

  uint8_t m_abyMac[CPartnerProbeDatagram::kMacSize] = {};
  uint16_t m_wWord = 0;
  uint32_t m_dwValue = 0;
  uint32_t m_dwSerial = 0;
  uint32_t m_dwResult = 0;
  uint32_t m_adwReserved[3] = {};
};

}  // namespace NWPartnerProbe
