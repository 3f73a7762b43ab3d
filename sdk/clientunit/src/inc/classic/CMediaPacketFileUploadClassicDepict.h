#pragma once

// One block of a classic file upload, 4112 bytes little-endian: a 16-byte head and 4096 bytes.
//   0 magic 305419896 (78 56 34 12) | 4 upload identifier (16 bits) | 6 block number (16 bits) |
//   8 last-block flag | 12 record length (16 + file bytes) | 16 block (file bytes, then zeros)
// Block number: bits 0 to 14 count the device's acknowledgements so far, bit 15 marks the last
// block. GetSize answers the head alone (16), not the bytes Serialize writes.

#include <cstdint>

#include "TMediaPacketClassicDepict.h"

namespace NWFileUpload {

class CMediaPacketFileUploadClassicDepict
    : public NWCommunicationEngine::TMediaPacketClassicDepict<
          CMediaPacketFileUploadClassicDepict> {
 public:
  static constexpr uint32_t kHeadSize = 16;
  static constexpr uint32_t kBlockSize = 4096;
  static constexpr uint32_t kWireSize = kHeadSize + kBlockSize;
  static constexpr uint32_t kSizeAnswer = kHeadSize;
  static constexpr uint32_t kMagic = 305419896;
  static constexpr uint16_t kAcknowledgementMask = 0x7FFF;
  static constexpr uint16_t kLastBlockBit = 0x8000;

  int Serialize(SerializeObject::CSerializeBinary& binary) override;

  // Every field of one block: the block is zero-filled, then takes dwLength bytes of pData. 1 and
  // nothing changed when the bytes do not fit the block (more than 4096) or pData is null with
  // bytes to copy. The acknowledgement count keeps its low 15 bits, since bit 15 is the
  // last-block mark.
  int SetBlock(uint16_t wUploadID, uint16_t wAcknowledgements, bool bLastBlock, const void* pData,
               uint32_t dwLength);
  // The file bytes a received block announces (record length minus the head); 1 (dwLength
  // untouched) when the record length is below the head or announces more than the block holds.
  int GetBlockLength(uint32_t& dwLength) const;

  uint32_t m_dwMagic = 0;
  uint16_t m_wUploadID = 0;
  uint16_t m_wBlockNumber = 0;
  uint32_t m_dwLastBlock = 0;
  uint32_t m_dwRecordLength = 0;
  char m_acBlock[kBlockSize] = {};

 private:
  friend class NWCommunicationEngine::TMediaPacketClassicDepict<
      CMediaPacketFileUploadClassicDepict>;
  // The five head fields; the target's block stays as it is.
  void CopyFields(CMediaPacketFileUploadClassicDepict& target) const;
};

}  // namespace NWFileUpload
