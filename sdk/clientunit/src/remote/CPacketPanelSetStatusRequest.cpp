/*
 * Names the status attribute to set on the panel, then appends the reserve member.
 */
#include "CPacketPanelSetStatusRequest.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketPanelSetStatusRequest::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Status", m_dwStatus);
  xml & m_arrReserve;
  return 0;
}

}  // namespace NWRemoteCommand
