/*
 * Carries the media session of the live stream to start as one attribute.
 */
#include "CPacketRealStreamStartRequest.h"

#include "CSerializeXML.h"

namespace NWRealStream {

int CPacketRealStreamStartRequest::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("MediaSession", m_dwMediaSession);
  return 0;
}

}  // namespace NWRealStream
