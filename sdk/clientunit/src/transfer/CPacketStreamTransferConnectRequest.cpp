#include "CPacketStreamTransferConnectRequest.h"

#include "CSerializeXML.h"

namespace StreamPacket {

int CPacketStreamTransferConnectRequest::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Channel", m_nChannel);
  xml& m_cStreamTransferPara;
  return 0;
}

}  // namespace StreamPacket
