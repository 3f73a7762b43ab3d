/*
 * Encodes, copies and measures the header in front of each item of a batch, by whose lengths the
 * receiver steps to the next item.
 */
#include "CMediaPacketSegmentHeader.h"

namespace NWCommunicationEngine {

int CMediaPacketSegmentHeader::Serialize(SerializeObject::CSerializeBinary& binary) {
  binary & m_dwItemTypeID & m_dwDepictLength & m_dwDataLength & m_adwReserved;
  return 0;
}

int CMediaPacketSegmentHeader::CopyTo(IMediaPacketBase* pOther) const {
  auto* pTarget = dynamic_cast<CMediaPacketSegmentHeader*>(pOther);
  if (pTarget == nullptr) return IMediaPacketBase::CopyTo(pOther);
  if (pTarget != this) *pTarget = *this;
  return 0;
}

int CMediaPacketSegmentHeader::GetSegmentLength(uint32_t& dwLength) const {
  const uint64_t qwLength = static_cast<uint64_t>(m_dwDepictLength) + m_dwDataLength;
  // An overflow fails and leaves dwLength untouched: 0xFFFFFFFF plus 0 passes, 0xFFFFFFFF plus 1
  // does not.
  if (qwLength > UINT32_MAX) return 1;
  dwLength = static_cast<uint32_t>(qwLength);
  return 0;
}

}  // namespace NWCommunicationEngine
