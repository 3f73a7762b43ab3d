#include "CMediaPacketVoiceStreamClassicDepict.h"

namespace NWRealStream {

int CMediaPacketVoiceStreamClassicDepict::Serialize(SerializeObject::CSerializeBinary& binary) {
  const uint32_t dwFailedBefore = binary.Failed();
  binary & m_wType & m_wFlags & m_dwReserved & m_dwLength;
  return FieldsResult(binary, dwFailedBefore);
}

int CMediaPacketVoiceStreamClassicDepict::SetAudioLength(uint32_t dwAudioBytes) {
  if (static_cast<uint64_t>(dwAudioBytes) + kWireSize > UINT32_MAX) return 1;
  m_wType = 0;
  m_wFlags = kFlags;
  m_dwReserved = 0;
  m_dwLength = kWireSize + dwAudioBytes;
  return 0;
}

int CMediaPacketVoiceStreamClassicDepict::GetAudioLength(uint32_t dwBytesFollowing,
                                                         uint32_t& dwAudioBytes) const {
  if (m_dwLength < kWireSize ||
      static_cast<uint64_t>(m_dwLength) - kWireSize > dwBytesFollowing) {
    return 1;
  }
  dwAudioBytes = m_dwLength - kWireSize;
  return 0;
}

}  // namespace NWRealStream
