/*
 * Names the four attributes of a disk group request: an operation code and three parameters,
 * passed on without interpretation.
 */
#include "CPacketRemoteDiskGroupManage.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketRemoteDiskGroupManage::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("OperationCode", m_dwOperationCode);
  xml.Attribute("Param1", m_dwParam1);
  xml.Attribute("Param2", m_dwParam2);
  xml.Attribute("Param3", m_dwParam3);
  return 0;
}

}  // namespace NWRemoteCommand
