#include "CMediaPacketLogQueryClassicDepict.h"

namespace NWLogQuery {

int CMediaPacketLogQueryClassicDepict::Serialize(SerializeObject::CSerializeBinary& binary) {
  const uint32_t dwFailedBefore = binary.Failed();
  binary & m_dwSequenceNumber & m_dwRequestCode & m_dwReserved;
  return FieldsResult(binary, dwFailedBefore);
}

}  // namespace NWLogQuery
