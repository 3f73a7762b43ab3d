#include "CPacketFileDownloadCreate.h"

#include "CSerializeXML.h"

namespace NWFileDownload {

int CPacketFileDownloadCreate::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("FileName", m_acFileName);
  xml.Attribute("FileType", m_dwFileType);
  return 0;
}

}  // namespace NWFileDownload
