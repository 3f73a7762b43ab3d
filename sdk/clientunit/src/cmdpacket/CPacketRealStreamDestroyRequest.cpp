/*
 * Carries the media session of the live stream to destroy as one attribute.
 */
#include "CPacketRealStreamDestroyRequest.h"

#include "CSerializeXML.h"

namespace NWRealStream {

int CPacketRealStreamDestroyRequest::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("MediaSession", m_dwMediaSession);
  return 0;
}

}  // namespace NWRealStream
