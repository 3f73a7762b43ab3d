/*
 * Names the three attributes of the alarm output state answer: the verdict, a channel number and
 * the state bits.
 */
#include "CPacketRemoteAlarmoutStateGetReply.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketRemoteAlarmoutStateGetReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  xml.Attribute("ChanNum", m_dwChanNum);
  xml.Attribute("StateBits", m_dwStateBits);
  return 0;
}

}  // namespace NWRemoteCommand
