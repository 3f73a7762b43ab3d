#include "CPacketFileUploadCreate.h"

#include "CSerializeXML.h"

namespace NWFileUpload {

int CPacketFileUploadCreate::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("FileName", m_acFileName);
  xml.Attribute("FileSize", m_dwFileSize);
  xml.Attribute("FileUse", m_dwFileUse);
  xml.Attribute("Version", m_acVersion);
  return 0;
}

}  // namespace NWFileUpload
