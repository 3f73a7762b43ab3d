/*
 * Names the two attributes of a file lock request, the file name and operation code.
 */
#include "CPacketRemoteFileLock.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketRemoteFileLock::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("FileName", m_acFileName);
  xml.Attribute("OperationCode", m_dwOperationCode);
  return 0;
}

}  // namespace NWRemoteCommand
