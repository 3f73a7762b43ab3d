/*
 * Names the two attributes that select what to clear, a channel and an alarm type.
 */
#include "CPacketRemoteAlarmClear.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketRemoteAlarmClear::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Channel", m_dwChannel);
  xml.Attribute("AlarmType", m_dwAlarmType);
  return 0;
}

}  // namespace NWRemoteCommand
