#include "CPacketStreamTransferDisconnectReply.h"

#include "CSerializeXML.h"

namespace StreamPacket {

int CPacketStreamTransferDisconnectReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  return 0;
}

}  // namespace StreamPacket
