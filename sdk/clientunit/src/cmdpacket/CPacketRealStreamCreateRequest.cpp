/*
 * Maps the channel, mode and type of a requested live stream to XML attributes.
 */
#include "CPacketRealStreamCreateRequest.h"

#include "CSerializeXML.h"

namespace NWRealStream {

int CPacketRealStreamCreateRequest::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Channel", m_dwChannel);
  xml.Attribute("Mode", m_dwMode);
  xml.Attribute("Type", m_dwType);
  return 0;
}

}  // namespace NWRealStream
