/*
 * Names the single attribute answering an alarm output command, the verdict in CmdReply.
 */
#include "CPacketRemoteAlarmoutControlReply.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketRemoteAlarmoutControlReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  return 0;
}

}  // namespace NWRemoteCommand
