#include "CPacketFileUploadRelease.h"

#include "CSerializeXML.h"

namespace NWFileUpload {

int CPacketFileUploadRelease::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("MediaFlag", m_dwMediaFlag);
  return 0;
}

}  // namespace NWFileUpload
