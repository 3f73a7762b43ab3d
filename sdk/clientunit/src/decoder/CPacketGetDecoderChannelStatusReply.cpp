/*
 * Maps the channel status answer to XML as two attributes, the reply code and the channel's
 * status.
 */
#include "CPacketGetDecoderChannelStatusReply.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketGetDecoderChannelStatusReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  xml.Attribute("DecoderChannelStatus", m_dwDecoderChannelStatus);
  return 0;
}

}  // namespace NWRemoteCommand
