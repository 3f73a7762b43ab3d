/*
 * Maps the decoder status answer to XML: the reply code, then the nested channel status.
 */
#include "CPacketGetDecoderStatusReply.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketGetDecoderStatusReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  xml& m_cDecoderChannelStatus;
  return 0;
}

}  // namespace NWRemoteCommand
