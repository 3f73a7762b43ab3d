/*
 * Maps a configuration change's reply message and version to XML attributes.
 */
#include "CPacketSetCfgReply.h"

#include "CSerializeXML.h"

namespace CmdPacket {

int CPacketSetCfgReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("ReplyMsg", m_dwReplyMsg);
  xml.Attribute("Version", m_dwVersion);
  return 0;
}

}  // namespace CmdPacket
