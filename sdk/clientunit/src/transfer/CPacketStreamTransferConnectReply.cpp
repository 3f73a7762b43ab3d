#include "CPacketStreamTransferConnectReply.h"

#include "CSerializeXML.h"

namespace StreamPacket {

int CPacketStreamTransferConnectReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  xml.Attribute("MediaSessionID", m_dwMediaSessionID);
  return 0;
}

}  // namespace StreamPacket
