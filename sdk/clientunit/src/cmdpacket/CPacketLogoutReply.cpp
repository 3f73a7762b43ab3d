/*
 * Carries the reply code of a logout as one attribute.
 */
#include "CPacketLogoutReply.h"

#include "CSerializeXML.h"

namespace CmdPacket {

int CPacketLogoutReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_byCmdReply);
  return 0;
}

}  // namespace CmdPacket
