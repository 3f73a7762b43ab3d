/*
 * Carries the media type of a link query as one attribute.
 */
#include "CPacketQueryLinkIDRequest.h"

#include "CSerializeXML.h"

namespace CmdPacket {

int CPacketQueryLinkIDRequest::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("MediaType", m_dwMediaType);
  return 0;
}

}  // namespace CmdPacket
