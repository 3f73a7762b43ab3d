#pragma once

// The 28-byte header in front of each item of a batch, big-endian:
//   0 item type id (the descriptor class's id) | 4 descriptor length | 8 data length |
//   12 count (3) | 16 three reserved words (0)

#include <cstdint>

#include "CSerializeBinary.h"
#include "IMediaPacketBase.h"
#include "MediaWireWords.h"

namespace NWCommunicationEngine {

class CMediaPacketSegmentHeader : public IMediaPacketBase {
 public:
  static constexpr uint32_t kSize = 28;

  CMediaPacketSegmentHeader() : IMediaPacketBase(0) {}
  ~CMediaPacketSegmentHeader() override = default;
  CMediaPacketSegmentHeader(const CMediaPacketSegmentHeader&) = default;
  CMediaPacketSegmentHeader& operator=(const CMediaPacketSegmentHeader&) = default;

  int Serialize(SerializeObject::CSerializeBinary& binary) override;
  int GetSize(uint32_t& dwSize) const override {
    dwSize = kSize;
    return 0;
  }
  int CopyTo(IMediaPacketBase* pOther) const override;
  // Reads the 28 bytes at pby into the fields, as Serialize does when decoding (the count word
  // is passed over); the caller has checked that 28 bytes are there.
  void Decode(const uint8_t* pby) {
    m_dwItemTypeID = LoadMediaWord(pby);
    m_dwDepictLength = LoadMediaWord(pby + 4);
    m_dwDataLength = LoadMediaWord(pby + 8);
    m_adwReserved[0] = LoadMediaWord(pby + 16);
    m_adwReserved[1] = LoadMediaWord(pby + 20);
    m_adwReserved[2] = LoadMediaWord(pby + 24);
  }

  int GetItemTypeID(uint32_t& dwTypeID) const {
    dwTypeID = m_dwItemTypeID;
    return 0;
  }
  int SetItemTypeID(uint32_t dwTypeID) {
    m_dwItemTypeID = dwTypeID;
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
  // Descriptor length plus data length; 1 when the sum does not fit 32 bits.
  int GetSegmentLength(uint32_t& dwLength) const;

  uint32_t m_dwItemTypeID = 0;
  uint32_t m_dwDepictLength = 0;
  uint32_t m_dwDataLength = 0;
  uint32_t m_adwReserved[3] = {0, 0, 0};
};

}  // namespace NWCommunicationEngine
