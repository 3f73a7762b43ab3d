#include "CG711LawDetector.h"

#include <cstdlib>

namespace MP4Play {

int16_t CG711LawDetector::ALawToLinear(uint8_t value) {
  value ^= 0x55;
  int magnitude = (value & 0x0F) << 4;
  const int segment = (value & 0x70) >> 4;
  if (segment == 0) {
    magnitude += 8;
  } else {
    magnitude += 0x108;
    if (segment > 1) magnitude <<= segment - 1;
  }
  return static_cast<int16_t>((value & 0x80) ? magnitude : -magnitude);
}

int16_t CG711LawDetector::MuLawToLinear(uint8_t value) {
  value = static_cast<uint8_t>(~value);
  int magnitude = ((value & 0x0F) << 3) + 0x84;
  magnitude <<= (value & 0x70) >> 4;
  return static_cast<int16_t>((value & 0x80) ? (0x84 - magnitude) : (magnitude - 0x84));
}

bool CG711LawDetector::Observe(const uint8_t* pData, std::size_t size) {
  if (IsDecided() || size < 2) return m_bIsMuLaw;
  for (std::size_t i = 1; i < size; ++i) {
    m_u64ALawRoughness +=
        static_cast<uint64_t>(std::abs(ALawToLinear(pData[i]) - ALawToLinear(pData[i - 1])));
    m_u64MuLawRoughness +=
        static_cast<uint64_t>(std::abs(MuLawToLinear(pData[i]) - MuLawToLinear(pData[i - 1])));
  }
  ++m_iFramesSeen;
  m_bIsMuLaw = m_u64MuLawRoughness < m_u64ALawRoughness;
  return m_bIsMuLaw;
}

void CG711LawDetector::Reset() { *this = CG711LawDetector(); }

}  // namespace MP4Play
