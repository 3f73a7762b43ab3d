/*
 * Serializes the reply code followed by the nested configuration of the decoder channel.
 */
#include "CPacketGetDecoderChannelConfigReply.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketGetDecoderChannelConfigReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  xml& m_cDecoderChannelConfig;
  return 0;
}

}  // namespace NWRemoteCommand
