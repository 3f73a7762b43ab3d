/*
 * Maps a media session and the link ID to set for it to XML attributes.
 */
#include "CPacketRealStreamSetLinkIDRequest.h"

#include "CSerializeXML.h"

namespace NWRealStream {

int CPacketRealStreamSetLinkIDRequest::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("MediaSession", m_dwMediaSession);
  xml.Attribute("LinkID", m_iLinkID);
  return 0;
}

}  // namespace NWRealStream
