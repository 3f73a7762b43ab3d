#include "CPacketFileUploadSetLinkIDReply.h"

#include "CSerializeXML.h"

namespace NWFileUpload {

int CPacketFileUploadSetLinkIDReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Result", m_dwResult);
  return 0;
}

}  // namespace NWFileUpload
