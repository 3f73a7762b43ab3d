/*
 * Carries the media session id that tells the device which stream transfer to end.
 */
#include "CPacketStreamTransferDisconnectRequest.h"

#include "CSerializeXML.h"

namespace StreamPacket {

int CPacketStreamTransferDisconnectRequest::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("MediaSessionID", m_dwMediaSessionID);
  return 0;
}

}  // namespace StreamPacket
