#pragma once

// The 36-byte header of every command message, big-endian:
//   0 magic 05 01 11 54 | 4 version 00 00 10 01 | 8 serial | 12 flag | 16 body length |
//   20 reserved count (always written as 3) | 24 three reserved words
// Flag 1 with body length 0 is the header-only answer to a body that could not be decoded. A
// receiver ignores the count word and always reads three reserved words.

#include <cstdint>

#include "CSerializeBinary.h"
#include "IMediaPacketBase.h"

namespace NWCommunicationEngine {

class CPacketHeader : public IMediaPacketBase {
 public:
  static constexpr uint32_t kMagic = 0x05011154;
  static constexpr uint32_t kVersion = 0x1001;
  static constexpr uint32_t kSize = 36;
  static constexpr uint32_t kFlagBody = 0;
  static constexpr uint32_t kFlagHeaderOnly = 1;

  CPacketHeader() : IMediaPacketBase(0) {}
  ~CPacketHeader() override = default;
  CPacketHeader(const CPacketHeader&) = default;
  CPacketHeader& operator=(const CPacketHeader&) = default;

  int Serialize(SerializeObject::CSerializeBinary& binary) override;
  int GetSize(uint32_t& dwSize) const override {
    dwSize = kSize;
    return 0;
  }
  // Copies every field into another header (the base form would copy the type id alone).
  int CopyTo(IMediaPacketBase* pOther) const override;

  // 0 when the magic or version is the protocol's; else 1, logged with both values.
  int CheckMagic() const;
  int CheckVersion() const;

  int GetSerial(uint32_t& dwSerial) const {
    dwSerial = m_dwSerial;
    return 0;
  }
  int SetSerial(uint32_t dwSerial) {
    m_dwSerial = dwSerial;
    return 0;
  }
  int GetLength(uint32_t& dwLength) const {
    dwLength = m_dwLength;
    return 0;
  }
  int SetLength(uint32_t dwLength) {
    m_dwLength = dwLength;
    return 0;
  }
  int GetFlag(uint32_t& dwFlag) const {
    dwFlag = m_dwFlag;
    return 0;
  }
  int SetFlag(uint32_t dwFlag) {
    m_dwFlag = dwFlag;
    return 0;
  }

  uint32_t m_dwMagic = kMagic;
  uint32_t m_dwVersion = kVersion;
  uint32_t m_dwSerial = 0;
  uint32_t m_dwFlag = 0;
  uint32_t m_dwLength = 0;
  uint32_t m_adwReserved[3] = {0, 0, 0};
};

}  // namespace NWCommunicationEngine
