/*
 * Carries the media session of the stream to stop as one attribute.
 */
#include "CPacketRealStreamStopRequest.h"

#include "CSerializeXML.h"

namespace NWRealStream {

int CPacketRealStreamStopRequest::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("MediaSession", m_dwMediaSession);
  return 0;
}

}  // namespace NWRealStream
