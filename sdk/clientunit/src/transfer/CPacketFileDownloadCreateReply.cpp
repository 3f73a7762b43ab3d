#include "CPacketFileDownloadCreateReply.h"

#include "CSerializeXML.h"

namespace NWFileDownload {

int CPacketFileDownloadCreateReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  xml.Attribute("MediaFlag", m_dwMediaFlag);
  return 0;
}

}  // namespace NWFileDownload
