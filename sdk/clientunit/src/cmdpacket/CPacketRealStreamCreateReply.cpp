/*
 * Maps the result and media session of a stream creation to XML attributes.
 */
#include "CPacketRealStreamCreateReply.h"

#include "CSerializeXML.h"

namespace NWRealStream {

int CPacketRealStreamCreateReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Result", m_dwResult);
  xml.Attribute("MediaSession", m_dwMediaSession);
  return 0;
}

}  // namespace NWRealStream
