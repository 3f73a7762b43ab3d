/*
 * Maps the on-screen text and its enable value to XML, without checking the text.
 */
#include "CPacketOSDInformation.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketOSDInformation::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Enable", m_dwEnable);
  xml.Attribute("OSDText", m_szOSDText);
  return 0;
}

}  // namespace NWRemoteCommand
