/*
 * Maps the video standard answer to XML: the reply code, then the nested video standard
 * configuration.
 */
#include "CPacketGetDecoderVideoStandardReply.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketGetDecoderVideoStandardReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  xml& m_cDecoderVideoStandardConfig;
  return 0;
}

}  // namespace NWRemoteCommand
