#include "CMediaPacketHistoryStreamClassicSetPosDepict.h"

namespace ApplicationLayer {

int CMediaPacketHistoryStreamClassicSetPosDepict::Serialize(
    SerializeObject::CSerializeBinary& binary) {
  const uint32_t dwFailedBefore = binary.Failed();
  binary & m_dwMagic & m_dwCommand & m_dwReserved & m_dwParameterLength & m_dwYear & m_dwMonth &
      m_dwDay & m_dwHour & m_dwMinute & m_dwSecond;
  return FieldsResult(binary, dwFailedBefore);
}

}  // namespace ApplicationLayer
