#pragma once

// The 32-byte header that opens every message of a media connection, big-endian, with the count
// prefix of its three trailing words:
//   0 magic 0x05011150 | 4 version | 8 descriptor length | 12 data length | 16 count (3) |
//   20 reserved word 0 | 24 reserved word 1 | 28 reserved word 2
// Version 0x1001: one item (descriptor, then data) follows; reserved word 0 is 0.
// Version 0x1002: a batch follows; descriptor length 0, data length = the bytes of all segments,
// reserved word 0 = the number of segments (CMediaPacketSegmentHeader).
// The count word is read and not looked at.

#include <cstdint>

#include "CSerializeBinary.h"
#include "IMediaPacketBase.h"
#include "MediaWireWords.h"

namespace NWCommunicationEngine {

class CMediaPacketHeader : public IMediaPacketBase {
 public:
  static constexpr uint32_t kMagic = 0x05011150;
  static constexpr uint32_t kVersionItem = 0x1001;
  static constexpr uint32_t kVersionBatch = 0x1002;
  static constexpr uint32_t kSize = 32;

  CMediaPacketHeader() : IMediaPacketBase(0) {}
  ~CMediaPacketHeader() override = default;
  CMediaPacketHeader(const CMediaPacketHeader&) = default;
  CMediaPacketHeader& operator=(const CMediaPacketHeader&) = default;

  int Serialize(SerializeObject::CSerializeBinary& binary) override;
  int GetSize(uint32_t& dwSize) const override {
    dwSize = kSize;
    return 0;
  }
  int CopyTo(IMediaPacketBase* pOther) const override;

  // Magic 0x05011150, version 0x1001, every other field 0.
  void Reset();
  // Reads the 32 bytes at pby into the fields, as Serialize does when decoding (the count word
  // is passed over); the caller has checked that 32 bytes are there.
  void Decode(const uint8_t* pby) {
    m_dwMagic = LoadMediaWord(pby);
    m_dwVersion = LoadMediaWord(pby + 4);
    m_dwDepictLength = LoadMediaWord(pby + 8);
    m_dwDataLength = LoadMediaWord(pby + 12);
    m_adwReserved[0] = LoadMediaWord(pby + 20);
    m_adwReserved[1] = LoadMediaWord(pby + 24);
    m_adwReserved[2] = LoadMediaWord(pby + 28);
  }
  // 0 for the protocol's magic; else 1 with "[%s]:%d Magic = %d Remote Magic = %d\n".
  int CheckMagic() const;
  // 0 for 0x1001 or 0x1002; else 1 with "[%s]:%d Version = %d Version2 = %d Remote Version = %d\n".
  int CheckVersion() const;

  int SetVersion(uint32_t dwVersion) {
    m_dwVersion = dwVersion;
    return 0;
  }
  int GetVersion(uint32_t& dwVersion) const {
    dwVersion = m_dwVersion;
    return 0;
  }
  int GetDepictLength(uint32_t& dwLength) const {
    dwLength = m_dwDepictLength;
    return 0;
  }
  int SetDepictLength(uint32_t dwLength) {
    m_dwDepictLength = dwLength;
    return 0;
  }
  int GetDataLength(uint32_t& dwLength) const {
    dwLength = m_dwDataLength;
    return 0;
  }
  int SetDataLength(uint32_t dwLength) {
    m_dwDataLength = dwLength;
    return 0;
  }
  // Descriptor length plus data length: the bytes after the header; a sum beyond 32 bits gives
  // 0xFFFFFFFF, a length no receive buffer holds.
  int GetBodyLength(uint32_t& dwLength) const;
  int SetSegmentCount(uint32_t dwCount) {
    m_adwReserved[0] = dwCount;
    return 0;
  }
  int GetSegmentCount(uint32_t& dwCount) const {
    dwCount = m_adwReserved[0];
    return 0;
  }

  uint32_t m_dwMagic = kMagic;
  uint32_t m_dwVersion = kVersionItem;
  uint32_t m_dwDepictLength = 0;
  uint32_t m_dwDataLength = 0;
  uint32_t m_adwReserved[3] = {0, 0, 0};
};

}  // namespace NWCommunicationEngine
