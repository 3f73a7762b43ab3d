/*
 * Asks for a voice stream on one channel, with the transfer mode and voice mode as plain numbers.
 */
#include "CPacketVoiceStreamCreateRequest.h"

#include "CSerializeXML.h"

namespace StreamPacket {

int CPacketVoiceStreamCreateRequest::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Channel", m_dwChannel);
  xml.Attribute("TransferMode", m_dwTransferMode);
  xml.Attribute("VoiceMode", m_dwVoiceMode);
  return 0;
}

}  // namespace StreamPacket
