#include "CPacketFileDownloadSetLinkIDReply.h"

#include "CSerializeXML.h"

namespace NWFileDownload {

int CPacketFileDownloadSetLinkIDReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Result", m_dwResult);
  return 0;
}

}  // namespace NWFileDownload
