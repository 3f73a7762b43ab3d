/*
 * Encodes, measures and copies a descriptor that holds a frame time among its words. A new field
 * has to be added to all three methods.
 */
#include "CMediaPacketTimedDepict.h"

namespace NWRealStream {

int CMediaPacketTimedDepict::Serialize(SerializeObject::CSerializeBinary& binary) {
  binary & m_dwDescriptorA & m_dwDescriptorB & m_cFrameTime & m_dwDescriptorC & m_adwReserved;
  return 0;
}

int CMediaPacketTimedDepict::GetSize(uint32_t& dwSize) const {
  uint32_t dwTimeSize = 0;
  if (m_cFrameTime.GetSize(dwTimeSize) != 0 || dwTimeSize == 0) dwTimeSize = 24;
  // With a frame time of 24 bytes this is 8 + 24 + 4 + 4 + 12 = 52; the second 4 is the count
  // prefix of the reserved words.
  dwSize = 2 * 4 + dwTimeSize + 4 + 4 + 3 * 4;
  return 0;
}

int CMediaPacketTimedDepict::CopyTo(IMediaPacketBase* pOther) const {
  auto* pTarget = dynamic_cast<CMediaPacketTimedDepict*>(pOther);
  if (pTarget == nullptr) return IMediaPacketBase::CopyTo(pOther);
  if (pTarget == this) return 0;
  pTarget->m_dwDescriptorA = m_dwDescriptorA;
  pTarget->m_dwDescriptorB = m_dwDescriptorB;
  pTarget->m_cFrameTime = m_cFrameTime;
  pTarget->m_dwDescriptorC = m_dwDescriptorC;
  for (int i = 0; i < 3; ++i) pTarget->m_adwReserved[i] = m_adwReserved[i];
  return 0;
}

}  // namespace NWRealStream
