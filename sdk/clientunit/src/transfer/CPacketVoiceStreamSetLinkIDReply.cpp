/*
 * Carries the single result word for setting a voice stream's link id.
 */
#include "CPacketVoiceStreamSetLinkIDReply.h"

#include "CSerializeXML.h"

namespace StreamPacket {

int CPacketVoiceStreamSetLinkIDReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Result", m_dwResult);
  return 0;
}

}  // namespace StreamPacket
