/*
 * Maps an edition check's reply code and version to XML attributes.
 */
#include "CPacketEditionCheckReply.h"

#include "CSerializeXML.h"

namespace CmdPacket {

int CPacketEditionCheckReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  xml.Attribute("Version", m_dwVersion);
  return 0;
}

}  // namespace CmdPacket
