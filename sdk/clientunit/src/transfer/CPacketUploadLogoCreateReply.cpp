/*
 * Answers a logo upload's creation with a result code and the upload's media flag.
 */
#include "CPacketUploadLogoCreateReply.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketUploadLogoCreateReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  xml.Attribute("MediaFlag", m_dwMediaFlag);
  return 0;
}

}  // namespace NWRemoteCommand
