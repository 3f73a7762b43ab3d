/*
 * Answers a voice stream's creation with a result code and the stream's media flag.
 */
#include "CPacketVoiceStreamCreateReply.h"

#include "CSerializeXML.h"

namespace StreamPacket {

int CPacketVoiceStreamCreateReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  xml.Attribute("MediaFlag", m_dwMediaFlag);
  return 0;
}

}  // namespace StreamPacket
