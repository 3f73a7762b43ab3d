#include "CPacketFileDownloadReleaseReply.h"

#include "CSerializeXML.h"

namespace NWFileDownload {

int CPacketFileDownloadReleaseReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  return 0;
}

}  // namespace NWFileDownload
