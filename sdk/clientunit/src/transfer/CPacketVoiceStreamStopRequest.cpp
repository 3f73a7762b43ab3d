/*
 * Names the voice stream to be stopped by its media session alone.
 */
#include "CPacketVoiceStreamStopRequest.h"

#include "CSerializeXML.h"

namespace StreamPacket {

int CPacketVoiceStreamStopRequest::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("MediaSession", m_dwMediaSession);
  return 0;
}

}  // namespace StreamPacket
