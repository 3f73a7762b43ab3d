#include "CMediaPacketHistoryStreamClassicDepict.h"

namespace ApplicationLayer {

int CMediaPacketHistoryStreamClassicDepict::Serialize(SerializeObject::CSerializeBinary& binary) {
  const uint32_t dwFailedBefore = binary.Failed();
  binary & m_dwMagic & m_dwCommand & m_dwReserved & m_dwParameterLength;
  return FieldsResult(binary, dwFailedBefore);
}

int CMediaPacketHistoryStreamClassicDepict::GetPayloadLength(uint32_t dwBytesFollowing,
                                                             uint32_t& dwLength) const {
  if (static_cast<uint64_t>(m_dwParameterLength) > dwBytesFollowing) return 1;
  dwLength = m_dwParameterLength;
  return 0;
}

}  // namespace ApplicationLayer
