#include "CPacketFileDownloadRelease.h"

#include "CSerializeXML.h"

namespace NWFileDownload {

int CPacketFileDownloadRelease::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("MediaFlag", m_dwMediaFlag);
  return 0;
}

}  // namespace NWFileDownload
