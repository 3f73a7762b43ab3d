/*
 * Serializes the fixed packet header, copies it and checks its two identifying fields. The checks
 * return 0 on a match and 1 after logging.
 */
#include "CPacketHeader.h"

#include "SdkLog.h"

namespace NWCommunicationEngine {

int CPacketHeader::Serialize(SerializeObject::CSerializeBinary& binary) {
  // This order is the byte layout, so fields cannot be rearranged freely.
  binary & m_dwMagic & m_dwVersion & m_dwSerial & m_dwFlag & m_dwLength & m_adwReserved;
  return 0;
}

int CPacketHeader::CopyTo(IMediaPacketBase* pOther) const {
  // A null pointer or another packet type gives null here and goes to the base class.
  auto* pTarget = dynamic_cast<CPacketHeader*>(pOther);
  if (pTarget == nullptr) return IMediaPacketBase::CopyTo(pOther);
  if (pTarget != this) *pTarget = *this;
  return 0;
}

int CPacketHeader::CheckMagic() const {
  if (m_dwMagic == kMagic) return 0;
  // Values print as signed, so 0xFFFFFFFF shows as -1.
  SdkLog("[%s]:%d Magic = %d  m_dwMagic = %d\n", "NWCommunicationEngine::CPacketHeader::CheckMagic",
         __LINE__, static_cast<int>(kMagic), static_cast<int>(m_dwMagic));
  return 1;
}

int CPacketHeader::CheckVersion() const {
  if (m_dwVersion == kVersion) return 0;
  SdkLog("[%s]:%d Version = %d  m_dwVersion = %d\n",
         "NWCommunicationEngine::CPacketHeader::CheckVersion", __LINE__,
         static_cast<int>(kVersion), static_cast<int>(m_dwVersion));
  return 1;
}

}  // namespace NWCommunicationEngine
