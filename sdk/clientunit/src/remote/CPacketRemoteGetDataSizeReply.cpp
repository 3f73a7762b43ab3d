/*
 * Names the two attributes of the data size answer, the size before the verdict.
 */
#include "CPacketRemoteGetDataSizeReply.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketRemoteGetDataSizeReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("DataSize", m_dwDataSize);
  xml.Attribute("CmdReply", m_dwCmdReply);
  return 0;
}

}  // namespace NWRemoteCommand
