#pragma once

// The live stream's descriptor (type id 2), 48 bytes on the wire in this order:
//   descriptor word A | packet serial | descriptor word B | frame time (16) | frame type |
//   count (3) | three reserved words
// The library reads the packet serial and the frame type; word A, the time and the reserved
// words are handed to the caller unchanged, word B is not handed on.

#include <cstdint>

#include "CMediaPacketStreamTime.h"
#include "CSerializeBinary.h"
#include "IMediaPacketBase.h"
#include "MediaWireWords.h"

namespace NWRealStream {

class CMediaPacketRealStreamDepict : public NWCommunicationEngine::IMediaPacketBase {
 public:
  static constexpr uint32_t kTypeID = 2;
  static constexpr uint32_t kSize = 48;

  CMediaPacketRealStreamDepict() : IMediaPacketBase(kTypeID) {}
  ~CMediaPacketRealStreamDepict() override = default;
  CMediaPacketRealStreamDepict(const CMediaPacketRealStreamDepict&) = default;
  CMediaPacketRealStreamDepict& operator=(const CMediaPacketRealStreamDepict&) = default;

  int Serialize(SerializeObject::CSerializeBinary& binary) override;
  // 48; the frame time counts 24 should it fail to report its size.
  int GetSize(uint32_t& dwSize) const override;
  int CopyTo(IMediaPacketBase* pOther) const override;
  // Reads the 48 wire bytes at pby into the fields, as Serialize does when decoding (the count
  // word is passed over); the caller has checked that 48 bytes are there.
  void Decode(const uint8_t* pby) {
    using NWCommunicationEngine::LoadMediaWord;
    m_dwDescriptorA = LoadMediaWord(pby);
    m_dwPacketSerial = LoadMediaWord(pby + 4);
    m_dwDescriptorB = LoadMediaWord(pby + 8);
    m_cFrameTime.Decode(pby + 12);
    m_dwFrameType = LoadMediaWord(pby + 28);
    m_adwReserved[0] = LoadMediaWord(pby + 36);
    m_adwReserved[1] = LoadMediaWord(pby + 40);
    m_adwReserved[2] = LoadMediaWord(pby + 44);
  }

  uint32_t m_dwDescriptorA = 0;
  uint32_t m_dwPacketSerial = 0;
  uint32_t m_dwDescriptorB = 0;
  CMediaPacketStreamTime m_cFrameTime;
  uint32_t m_dwFrameType = 0;
  uint32_t m_adwReserved[3] = {0, 0, 0};
};

}  // namespace NWRealStream
