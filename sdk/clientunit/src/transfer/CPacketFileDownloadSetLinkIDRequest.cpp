#include "CPacketFileDownloadSetLinkIDRequest.h"

#include "CSerializeXML.h"

namespace NWFileDownload {

int CPacketFileDownloadSetLinkIDRequest::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("MediaSession", m_dwMediaSession);
  xml.Attribute("LinkID", m_dwLinkID);
  return 0;
}

}  // namespace NWFileDownload
