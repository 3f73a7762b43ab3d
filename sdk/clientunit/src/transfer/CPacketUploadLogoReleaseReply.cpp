/*
 * Carries the result code of a logo upload's release and nothing else.
 */
#include "CPacketUploadLogoReleaseReply.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketUploadLogoReleaseReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  return 0;
}

}  // namespace NWRemoteCommand
