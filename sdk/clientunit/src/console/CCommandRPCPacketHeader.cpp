#include "CCommandRPCPacketHeader.h"

#include "CSerializeBinary.h"
#include "SdkLog.h"

namespace NWCommunicationEngine {

int CCommandRPCPacketHeader::Serialize(SerializeObject::CSerializeBinary& binary) {
  // The text array carries its count (1024) in front of it: that count is the length field.
  binary& m_dwMagic& m_dwVersion& m_acText& m_dwReserved;
  return 0;
}

int CCommandRPCPacketHeader::CheckMagic() const {
  if (m_dwMagic == kMagic) return 0;
  SdkLog("[%s]:%d Magic = %d  m_dwMagic = %d\n",
         "NWCommunicationEngine::CCommandRPCPacketHeader::CheckMagic", __LINE__,
         static_cast<int>(kMagic), static_cast<int>(m_dwMagic));
  return 1;
}

int CCommandRPCPacketHeader::CheckVersion() const {
  if (m_dwVersion == kVersion) return 0;
  SdkLog("[%s]:%d Version = %d  m_dwVersion = %d\n",
         "NWCommunicationEngine::CCommandRPCPacketHeader::CheckVersion", __LINE__,
         static_cast<int>(kVersion), static_cast<int>(m_dwVersion));
  return 1;
}

}  // namespace NWCommunicationEngine
