#pragma once

// One record of a classic transparent channel, 1040 bytes little-endian, in both directions:
//   0 magic 0x56784321 | 4 sequence number | 8 reserved | 12 byte count (0 to 1024) |
//   16 block (the bytes, then zeros)
// GetSize answers 1044, what the serialiser would write with its count prefix on (a 32-bit count
// before the block); the classic connection carries the 1040 bytes Serialize writes with the
// prefix off.

#include <cstdint>

#include "TMediaPacketClassicDepict.h"

namespace NWTransparentChannel {

class CMediaPacketTransparentChannelClassicDepict
    : public NWCommunicationEngine::TMediaPacketClassicDepict<
          CMediaPacketTransparentChannelClassicDepict> {
 public:
  static constexpr uint32_t kHeadSize = 16;
  static constexpr uint32_t kBlockSize = 1024;
  static constexpr uint32_t kWireSize = kHeadSize + kBlockSize;
  static constexpr uint32_t kSizeAnswer = kWireSize + 4;
  static constexpr uint32_t kMagic = 0x56784321;

  int Serialize(SerializeObject::CSerializeBinary& binary) override;

  // Every field of one record: the block is zero-filled, then takes dwLength bytes of pData. Data
  // longer than the block is refused (1, nothing changed), never cut; the sender splits it over
  // several records. 1 as well for a null pData with bytes to copy.
  int SetBlock(uint32_t dwSequenceNumber, const void* pData, uint32_t dwLength);
  // The bytes of a received record; 1 (outputs untouched) when its byte count is larger than the
  // block.
  int GetData(const char*& pData, uint32_t& dwLength) const;

  uint32_t m_dwMagic = 0;
  uint32_t m_dwSequenceNumber = 0;
  uint32_t m_dwReserved = 0;
  uint32_t m_dwByteCount = 0;
  char m_acBlock[kBlockSize] = {};

 private:
  friend class NWCommunicationEngine::TMediaPacketClassicDepict<
      CMediaPacketTransparentChannelClassicDepict>;
  // The four words and the first byte-count bytes of the block, at most the block's size: a
  // byte count a peer sent is never trusted to size the copy.
  void CopyFields(CMediaPacketTransparentChannelClassicDepict& target) const;
};

}  // namespace NWTransparentChannel
