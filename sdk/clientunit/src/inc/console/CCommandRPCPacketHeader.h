#pragma once

// The debug console's datagram, both directions, 1040 bytes big-endian: the magic, the version,
// the text field's length (the count before the array, always 1024), the text ended by a NUL
// and a reserved word (0 when sent, not looked at when received). The record has no body: the
// receive state machine takes the datagram for a header whose body length is 0.

#include <cstdint>

#include "IMediaPacketBase.h"

namespace NWCommunicationEngine {

class CCommandRPCPacketHeader : public IMediaPacketBase {
 public:
  static constexpr uint32_t kMagic = 0x05011154;
  static constexpr uint32_t kVersion = 0x00001001;
  static constexpr uint32_t kTextSize = 1024;
  static constexpr uint32_t kSize = 1040;

  CCommandRPCPacketHeader() = default;

  int Serialize(SerializeObject::CSerializeBinary& binary) override;
  int GetSize(uint32_t& dwSize) const override {
    dwSize = kSize;
    return 0;
  }
  // A slot of the packet interface that answers 1 whatever it is asked.
  virtual int Reserved() const { return 1; }
  // 0 for the console's magic; else the line with the expected and the received value, 1.
  int CheckMagic() const;
  int CheckVersion() const;
  // Always 0: the datagram is the header alone.
  int GetBodyLength(uint32_t& dwLength) const {
    dwLength = 0;
    return 0;
  }
  char* GetText() { return m_acText; }
  const char* GetText() const { return m_acText; }

  uint32_t m_dwMagic = kMagic;
  uint32_t m_dwVersion = kVersion;
  char m_acText[kTextSize] = {};
  uint32_t m_dwReserved = 0;
};

}  // namespace NWCommunicationEngine
