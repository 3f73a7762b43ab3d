/*
 * Carries the result of starting a live stream as one attribute.
 */
#include "CPacketRealStreamStartReply.h"

#include "CSerializeXML.h"

namespace NWRealStream {

int CPacketRealStreamStartReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Result", m_dwResult);
  return 0;
}

}  // namespace NWRealStream
