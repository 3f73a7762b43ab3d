/*
 * Names the single attribute answering a disk group request, the verdict in CmdReply.
 */
#include "CPacketRemoteDiskGroupManageReply.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketRemoteDiskGroupManageReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  return 0;
}

}  // namespace NWRemoteCommand
