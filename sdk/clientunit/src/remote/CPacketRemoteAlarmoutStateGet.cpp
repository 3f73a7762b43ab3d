/*
 * Names the alarm output state request's single attribute, a reserved number.
 */
#include "CPacketRemoteAlarmoutStateGet.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketRemoteAlarmoutStateGet::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Reserved", m_dwReserved);
  return 0;
}

}  // namespace NWRemoteCommand
