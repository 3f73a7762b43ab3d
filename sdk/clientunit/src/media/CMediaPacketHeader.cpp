/*
 * Encodes, copies and checks the header in front of a media message, which announces the lengths
 * of the descriptor and the data behind it. The checks return 0 to accept.
 */
#include "CMediaPacketHeader.h"

#include "SdkLog.h"

namespace NWCommunicationEngine {

int CMediaPacketHeader::Serialize(SerializeObject::CSerializeBinary& binary) {
  binary & m_dwMagic & m_dwVersion & m_dwDepictLength & m_dwDataLength & m_adwReserved;
  return 0;
}

int CMediaPacketHeader::CopyTo(IMediaPacketBase* pOther) const {
  // The cast gives null for a null pointer as well as for another packet type, so the base class
  // answers both.
  auto* pTarget = dynamic_cast<CMediaPacketHeader*>(pOther);
  if (pTarget == nullptr) return IMediaPacketBase::CopyTo(pOther);
  if (pTarget != this) *pTarget = *this;
  return 0;
}

void CMediaPacketHeader::Reset() {
  m_dwMagic = kMagic;
  m_dwVersion = kVersionItem;
  m_dwDepictLength = 0;
  m_dwDataLength = 0;
  m_adwReserved[0] = m_adwReserved[1] = m_adwReserved[2] = 0;
}

int CMediaPacketHeader::CheckMagic() const {
  if (m_dwMagic == kMagic) return 0;
  SdkLog("[%s]:%d Magic = %d Remote Magic = %d\n",
         "NWCommunicationEngine::CMediaPacketHeader::CheckMagic", __LINE__,
         static_cast<int>(kMagic), static_cast<int>(m_dwMagic));
  return 1;
}

int CMediaPacketHeader::CheckVersion() const {
  // Both layouts pass here; CMediaSession::Receive later picks the single item or the batch path
  // by this field.
  if (m_dwVersion == kVersionItem || m_dwVersion == kVersionBatch) return 0;
  SdkLog("[%s]:%d Version = %d Version2 = %d Remote Version = %d\n",
         "NWCommunicationEngine::CMediaPacketHeader::CheckVersion", __LINE__,
         static_cast<int>(kVersionItem), static_cast<int>(kVersionBatch),
         static_cast<int>(m_dwVersion));
  return 1;
}

int CMediaPacketHeader::GetBodyLength(uint32_t& dwLength) const {
  // A sum beyond 32 bits saturates, so that the receiver sees a body no buffer holds and drops
  // the connection, instead of a small wrapped length.
  const uint64_t qwLength = static_cast<uint64_t>(m_dwDepictLength) + m_dwDataLength;
  // For example, lengths of 0xFFFFFFFF and 2 add up to 0x100000001, which would wrap to 1; the
  // result is UINT32_MAX instead.
  dwLength = qwLength > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(qwLength);
  return 0;
}

}  // namespace NWCommunicationEngine
