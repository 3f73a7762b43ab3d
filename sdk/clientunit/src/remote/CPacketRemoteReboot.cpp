/*
 * Hands one member to the serializer as attribute OperationCode and returns 0.
 */
#include "CPacketRemoteReboot.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketRemoteReboot::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("OperationCode", m_dwOperationCode);
  return 0;
}

}  // namespace NWRemoteCommand
