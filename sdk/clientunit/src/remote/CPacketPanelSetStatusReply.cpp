/*
 * Names the single attribute of the answer to setting panel status, Result.
 */
#include "CPacketPanelSetStatusReply.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketPanelSetStatusReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Result", m_dwResult);
  return 0;
}

}  // namespace NWRemoteCommand
