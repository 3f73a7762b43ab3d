#include "CPacketFileUploadSetLinkIDRequest.h"

#include "CSerializeXML.h"

namespace NWFileUpload {

int CPacketFileUploadSetLinkIDRequest::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("MediaSession", m_dwMediaSession);
  xml.Attribute("LinkID", m_dwLinkID);
  return 0;
}

}  // namespace NWFileUpload
