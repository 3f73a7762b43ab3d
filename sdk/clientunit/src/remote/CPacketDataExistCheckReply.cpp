/*
 * Names the two attributes of the data check's answer, the command verdict and the result.
 */
#include "CPacketDataExistCheckReply.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketDataExistCheckReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  xml.Attribute("Result", m_dwResult);
  return 0;
}

}  // namespace NWRemoteCommand
