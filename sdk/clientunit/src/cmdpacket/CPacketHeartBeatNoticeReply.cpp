/*
 * Maps the heartbeat reply's code and its current and history data flow counts to XML attributes.
 */
#include "CPacketHeartBeatNoticeReply.h"

#include "CSerializeXML.h"

namespace NWHeartBeat {

int CPacketHeartBeatNoticeReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  xml.Attribute("NetDataFlow", m_dwNetDataFlow);
  xml.Attribute("NetHistoryDataFlow", m_dwNetHistoryDataFlow);
  return 0;
}

}  // namespace NWHeartBeat
