/*
 * Carries the result code for a voice stream's destruction and nothing else.
 */
#include "CPacketVoiceStreamDestroyReply.h"

#include "CSerializeXML.h"

namespace StreamPacket {

int CPacketVoiceStreamDestroyReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  return 0;
}

}  // namespace StreamPacket
