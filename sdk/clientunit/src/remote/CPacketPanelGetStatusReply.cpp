/*
 * Names the result and status attributes of the panel's answer, then appends the reserve member.
 */
#include "CPacketPanelGetStatusReply.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketPanelGetStatusReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Result", m_dwResult);
  xml.Attribute("Status", m_dwStatus);
  xml & m_arrReserve;
  return 0;
}

}  // namespace NWRemoteCommand
