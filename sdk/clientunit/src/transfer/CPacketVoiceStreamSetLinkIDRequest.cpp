/*
 * Ties a link id to a voice stream, which is named by its media session.
 */
#include "CPacketVoiceStreamSetLinkIDRequest.h"

#include "CSerializeXML.h"

namespace StreamPacket {

int CPacketVoiceStreamSetLinkIDRequest::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("MediaSession", m_dwMediaSession);
  xml.Attribute("LinkID", m_dwLinkID);
  return 0;
}

}  // namespace StreamPacket
