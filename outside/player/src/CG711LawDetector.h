#pragma once

#include <cstddef>
#include <cstdint>

namespace MP4Play {

// G.711 arrives without a word on whether it is A-law or mu-law. The law that decodes the first
// frames into the smoother signal is taken: read with the wrong law, quiet sound (A-law rests on
// 0xD5/0x55, mu-law on 0xFF/0x7F) turns into large jumps between neighbouring samples. The
// first kDecisionFrames frames vote; A-law is assumed until then.
class CG711LawDetector {
 public:
  static constexpr int kDecisionFrames = 10;

  // Adds a frame's vote and returns the law to decode it with.
  bool Observe(const uint8_t* pData, std::size_t size);
  bool IsMuLaw() const { return m_bIsMuLaw; }
  bool IsDecided() const { return m_iFramesSeen >= kDecisionFrames; }
  void Reset();

  static int16_t ALawToLinear(uint8_t value);
  static int16_t MuLawToLinear(uint8_t value);

 private:
  int m_iFramesSeen = 0;
  uint64_t m_u64ALawRoughness = 0;
  uint64_t m_u64MuLawRoughness = 0;
  bool m_bIsMuLaw = false;
};

}  // namespace MP4Play
