/*
 * Carries a link query's result and number as attributes, followed by the link IDs.
 */
#include "CPacketQueryLinkIDReply.h"

#include "CSerializeXML.h"

namespace CmdPacket {

int CPacketQueryLinkIDReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Result", m_dwResult);
  xml.Attribute("Number", m_dwNumber);
  xml & m_arrLinkID;
  return 0;
}

}  // namespace CmdPacket
