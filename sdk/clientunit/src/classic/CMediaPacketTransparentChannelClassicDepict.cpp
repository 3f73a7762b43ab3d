#include "CMediaPacketTransparentChannelClassicDepict.h"

#include <cstring>

namespace NWTransparentChannel {

int CMediaPacketTransparentChannelClassicDepict::Serialize(
    SerializeObject::CSerializeBinary& binary) {
  const uint32_t dwFailedBefore = binary.Failed();
  binary & m_dwMagic & m_dwSequenceNumber & m_dwReserved & m_dwByteCount & m_acBlock;
  return FieldsResult(binary, dwFailedBefore);
}

int CMediaPacketTransparentChannelClassicDepict::SetBlock(uint32_t dwSequenceNumber,
                                                          const void* pData, uint32_t dwLength) {
  if (dwLength > kBlockSize || (pData == nullptr && dwLength > 0)) return 1;
  m_dwMagic = kMagic;
  m_dwSequenceNumber = dwSequenceNumber;
  m_dwReserved = 0;
  m_dwByteCount = dwLength;
  std::memset(m_acBlock, 0, sizeof(m_acBlock));
  if (dwLength > 0) std::memcpy(m_acBlock, pData, dwLength);
  return 0;
}

int CMediaPacketTransparentChannelClassicDepict::GetData(const char*& pData,
                                                         uint32_t& dwLength) const {
  if (m_dwByteCount > kBlockSize) return 1;
  pData = m_acBlock;
  dwLength = m_dwByteCount;
  return 0;
}

void CMediaPacketTransparentChannelClassicDepict::CopyFields(
    CMediaPacketTransparentChannelClassicDepict& target) const {
  target.m_dwMagic = m_dwMagic;
  target.m_dwSequenceNumber = m_dwSequenceNumber;
  target.m_dwReserved = m_dwReserved;
  target.m_dwByteCount = m_dwByteCount;
  const uint32_t dwCopied = m_dwByteCount < kBlockSize ? m_dwByteCount : kBlockSize;
  std::memcpy(target.m_acBlock, m_acBlock, dwCopied);
}

}  // namespace NWTransparentChannel
