#include "CMediaPacketFileUploadClassicDepict.h"

#include <cstring>

namespace NWFileUpload {

int CMediaPacketFileUploadClassicDepict::Serialize(SerializeObject::CSerializeBinary& binary) {
  const uint32_t dwFailedBefore = binary.Failed();
  binary & m_dwMagic & m_wUploadID & m_wBlockNumber & m_dwLastBlock & m_dwRecordLength &
      m_acBlock;
  return FieldsResult(binary, dwFailedBefore);
}

int CMediaPacketFileUploadClassicDepict::SetBlock(uint16_t wUploadID, uint16_t wAcknowledgements,
                                                  bool bLastBlock, const void* pData,
                                                  uint32_t dwLength) {
  if (dwLength > kBlockSize || (pData == nullptr && dwLength > 0)) return 1;
  m_dwMagic = kMagic;
  m_wUploadID = wUploadID;
  m_wBlockNumber = static_cast<uint16_t>((wAcknowledgements & kAcknowledgementMask) |
                                         (bLastBlock ? kLastBlockBit : 0));
  m_dwLastBlock = bLastBlock ? 1 : 0;
  m_dwRecordLength = kHeadSize + dwLength;
  std::memset(m_acBlock, 0, sizeof(m_acBlock));
  if (dwLength > 0) std::memcpy(m_acBlock, pData, dwLength);
  return 0;
}

int CMediaPacketFileUploadClassicDepict::GetBlockLength(uint32_t& dwLength) const {
  if (m_dwRecordLength < kHeadSize ||
      static_cast<uint64_t>(m_dwRecordLength) - kHeadSize > kBlockSize) {
    return 1;
  }
  dwLength = m_dwRecordLength - kHeadSize;
  return 0;
}

void CMediaPacketFileUploadClassicDepict::CopyFields(
    CMediaPacketFileUploadClassicDepict& target) const {
  target.m_dwMagic = m_dwMagic;
  target.m_wUploadID = m_wUploadID;
  target.m_wBlockNumber = m_wBlockNumber;
  target.m_dwLastBlock = m_dwLastBlock;
  target.m_dwRecordLength = m_dwRecordLength;
}

}  // namespace NWFileUpload
