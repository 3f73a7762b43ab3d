#pragma once

// The 8-byte header of every probe datagram:
//   0 mode (u32: 1 sent by the multicast probe, 0 by the broadcast probe) | 4 body length (u16) |
//   6 main command | 7 sub command

#include <cstdint>

#include "CSerializeBinary.h"
#include "ISerializeBinaryObject.h"

namespace NWPartnerProbe {

class CPacketPartnerProbeHeader : public SerializeObject::ISerializeBinaryObject {
 public:
  static constexpr uint32_t kSize = 8;
  static constexpr uint32_t kModeBroadcast = 0;
  static constexpr uint32_t kModeMulticast = 1;

  int Serialize(SerializeObject::CSerializeBinary& binary) override {
    binary & m_dwMode & m_wBodyLength & m_byMainCommand & m_bySubCommand;
    return 0;
  }

  uint16_t GetCommand() const {
    return static_cast<uint16_t>((m_byMainCommand << 8) | m_bySubCommand);
  }
  void SetCommand(uint32_t dwCommand) {
    m_byMainCommand = static_cast<uint8_t>(dwCommand >> 8);
    m_bySubCommand = static_cast<uint8_t>(dwCommand);
  }

  uint32_t m_dwMode = 0;
  uint16_t m_wBodyLength = 0;
  uint8_t m_byMainCommand = 0;
  uint8_t m_bySubCommand = 0;
};

}  // namespace NWPartnerProbe
