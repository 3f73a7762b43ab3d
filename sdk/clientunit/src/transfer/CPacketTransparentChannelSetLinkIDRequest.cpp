/*
 * Pairs a link id with a media session, for which CTransparentChannel passes its media flag.
 */
#include "CPacketTransparentChannelSetLinkIDRequest.h"

#include "CSerializeXML.h"

namespace NWTransparentChannel {

int CPacketTransparentChannelSetLinkIDRequest::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("MediaSession", m_dwMediaSession);
  xml.Attribute("LinkID", m_dwLinkID);
  return 0;
}

}  // namespace NWTransparentChannel
