#include "CPacketFileUploadCreateReply.h"

#include "CSerializeXML.h"

namespace NWFileUpload {

int CPacketFileUploadCreateReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  xml.Attribute("MediaFlag", m_dwMediaFlag);
  return 0;
}

}  // namespace NWFileUpload
