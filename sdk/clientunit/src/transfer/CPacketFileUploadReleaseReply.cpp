#include "CPacketFileUploadReleaseReply.h"

#include "CSerializeXML.h"

namespace NWFileUpload {

int CPacketFileUploadReleaseReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  return 0;
}

}  // namespace NWFileUpload
