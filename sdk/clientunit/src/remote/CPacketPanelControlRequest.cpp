/*
 * Names the control and key code attributes of a panel request, then appends the reserve member.
 */
#include "CPacketPanelControlRequest.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketPanelControlRequest::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Control", m_dwControl);
  xml.Attribute("KeyBoardCode", m_dwKeyBoardCode);
  xml & m_arrReserve;
  return 0;
}

}  // namespace NWRemoteCommand
