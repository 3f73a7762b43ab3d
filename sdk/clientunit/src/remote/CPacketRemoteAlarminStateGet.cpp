/*
 * Names the alarm input state request's single attribute, a reserved number.
 */
#include "CPacketRemoteAlarminStateGet.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketRemoteAlarminStateGet::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Reserved", m_dwReserved);
  return 0;
}

}  // namespace NWRemoteCommand
