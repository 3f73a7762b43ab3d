/*
 * Serializes the reply code followed by the nested state and source information of the decoder
 * channel.
 */
#include "CPacketGetDecoderChannelInformationReply.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketGetDecoderChannelInformationReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  xml& m_cDecoderChannelInformation;
  return 0;
}

}  // namespace NWRemoteCommand
