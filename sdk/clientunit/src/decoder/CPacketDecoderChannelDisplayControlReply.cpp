/*
 * Serializes a display control reply, which consists of the single attribute CmdReply.
 */
#include "CPacketDecoderChannelDisplayControlReply.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketDecoderChannelDisplayControlReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  return 0;
}

}  // namespace NWRemoteCommand
