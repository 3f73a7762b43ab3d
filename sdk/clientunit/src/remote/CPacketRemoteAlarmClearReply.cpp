/*
 * Names the alarm clear answer's single attribute, the command verdict in CmdReply.
 */
#include "CPacketRemoteAlarmClearReply.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketRemoteAlarmClearReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  return 0;
}

}  // namespace NWRemoteCommand
