/*
 * Maps the play status answer to XML: the reply code as an attribute, then the nested status
 * parameters.
 */
#include "CPacketGetDecoderChannelPlayStatusReply.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketGetDecoderChannelPlayStatusReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  xml& m_cDecoderGetPlayStatusParameter;
  return 0;
}

}  // namespace NWRemoteCommand
