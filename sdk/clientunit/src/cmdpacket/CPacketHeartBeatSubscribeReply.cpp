/*
 * Carries the reply code of a heartbeat subscription as one attribute.
 */
#include "CPacketHeartBeatSubscribeReply.h"

#include "CSerializeXML.h"

namespace NWHeartBeat {

int CPacketHeartBeatSubscribeReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  return 0;
}

}  // namespace NWHeartBeat
