/*
 * Names the two attributes of an alarm output command, the channel and its switch value.
 */
#include "CPacketRemoteAlarmoutControl.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketRemoteAlarmoutControl::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Channel", m_dwChannel);
  xml.Attribute("Switch", m_dwSwitch);
  return 0;
}

}  // namespace NWRemoteCommand
