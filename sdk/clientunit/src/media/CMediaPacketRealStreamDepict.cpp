/*
 * Encodes, measures and copies the descriptor of a live stream frame. GetSize must match what
 * Serialize writes, as the session refuses to send a head of another length.
 */
#include "CMediaPacketRealStreamDepict.h"

namespace NWRealStream {

int CMediaPacketRealStreamDepict::Serialize(SerializeObject::CSerializeBinary& binary) {
  binary & m_dwDescriptorA & m_dwPacketSerial & m_dwDescriptorB & m_cFrameTime & m_dwFrameType &
      m_adwReserved;
  return 0;
}

int CMediaPacketRealStreamDepict::GetSize(uint32_t& dwSize) const {
  uint32_t dwTimeSize = 0;
  // Four words, the frame time, the frame type and the prefixed three words.
  if (m_cFrameTime.GetSize(dwTimeSize) != 0 || dwTimeSize == 0) dwTimeSize = 24;
  // With a frame time of 24 bytes this is 12 + 24 + 4 + 4 + 12 = 56.
  dwSize = 3 * 4 + dwTimeSize + 4 + 4 + 3 * 4;
  return 0;
}

int CMediaPacketRealStreamDepict::CopyTo(IMediaPacketBase* pOther) const {
  auto* pTarget = dynamic_cast<CMediaPacketRealStreamDepict*>(pOther);
  if (pTarget == nullptr) return IMediaPacketBase::CopyTo(pOther);
  if (pTarget != this) *pTarget = *this;
  return 0;
}

}  // namespace NWRealStream
