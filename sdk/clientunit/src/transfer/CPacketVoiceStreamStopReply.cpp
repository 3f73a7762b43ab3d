/*
 * Carries the single result word that answers a voice stream's stop request.
 */
#include "CPacketVoiceStreamStopReply.h"

#include "CSerializeXML.h"

namespace StreamPacket {

int CPacketVoiceStreamStopReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Result", m_dwResult);
  return 0;
}

}  // namespace StreamPacket
