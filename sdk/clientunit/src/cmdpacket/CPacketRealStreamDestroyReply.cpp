/*
 * Carries the result of destroying a live stream as one attribute.
 */
#include "CPacketRealStreamDestroyReply.h"

#include "CSerializeXML.h"

namespace NWRealStream {

int CPacketRealStreamDestroyReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Result", m_dwResult);
  return 0;
}

}  // namespace NWRealStream
