#include "CMediaPacketFileDownloadClassicDepict.h"

namespace NWFileDownload {

int CMediaPacketFileDownloadClassicDepict::Serialize(SerializeObject::CSerializeBinary& binary) {
  const uint32_t dwFailedBefore = binary.Failed();
  binary & m_dwSequenceNumber & m_dwWord1 & m_dwWord2 & m_dwWord3;
  return FieldsResult(binary, dwFailedBefore);
}

}  // namespace NWFileDownload
