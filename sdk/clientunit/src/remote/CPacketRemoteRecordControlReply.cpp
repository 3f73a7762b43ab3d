/*
 * Hands the reply code to the serializer as attribute CmdReply, then returns 0.
 */
#include "CPacketRemoteRecordControlReply.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketRemoteRecordControlReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  return 0;
}

}  // namespace NWRemoteCommand
