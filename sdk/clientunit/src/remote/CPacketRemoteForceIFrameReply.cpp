/*
 * Names the I-frame answer's single attribute, the command verdict in CmdReply.
 */
#include "CPacketRemoteForceIFrameReply.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketRemoteForceIFrameReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  return 0;
}

}  // namespace NWRemoteCommand
