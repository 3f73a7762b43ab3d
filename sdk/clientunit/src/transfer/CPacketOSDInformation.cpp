#include "CPacketOSDInformation.h"

#include "CSerializeXML.h"

namespace StreamPacket {

int CPacketOSDInformation::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Enable", m_nEnable);
  xml.Attribute("OSDText", m_acOSDText);
  return 0;
}

}  // namespace StreamPacket
