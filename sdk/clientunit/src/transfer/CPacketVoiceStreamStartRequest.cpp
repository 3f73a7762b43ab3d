/*
 * Names the voice stream to be started by its media session alone.
 */
#include "CPacketVoiceStreamStartRequest.h"

#include "CSerializeXML.h"

namespace StreamPacket {

int CPacketVoiceStreamStartRequest::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("MediaSession", m_dwMediaSession);
  return 0;
}

}  // namespace StreamPacket
