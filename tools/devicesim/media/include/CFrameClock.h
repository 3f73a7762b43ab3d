#pragma once

// Turns a stream's 90 kHz time stamps into wall-clock milliseconds from an anchor frame whose time
// is known. Steps are taken modulo 2^32, so the stamps may wrap; a step backwards or of more than a
// minute (a damaged or restarted stamp) counts as no step, so times never run backwards.

#include <cstdint>

namespace DeviceSimMedia {

class CFrameClock {
 public:
  static constexpr uint32_t kMaxStepTicks = 60u * 90000u;

  void Anchor(uint64_t qwTimeMs, uint32_t dwTimeStamp90kHz) {
    m_qwAnchorMs = qwTimeMs;
    m_qwTicks = 0;
    m_dwLastStamp = dwTimeStamp90kHz;
  }
  // The time of the next frame.
  uint64_t Advance(uint32_t dwTimeStamp90kHz) {
    const uint32_t dwStep = dwTimeStamp90kHz - m_dwLastStamp;
    if (dwStep <= kMaxStepTicks) m_qwTicks += dwStep;
    m_dwLastStamp = dwTimeStamp90kHz;
    return m_qwAnchorMs + m_qwTicks / 90;
  }

 private:
  uint64_t m_qwAnchorMs = 0;
  uint64_t m_qwTicks = 0;
  uint32_t m_dwLastStamp = 0;
};

}  // namespace DeviceSimMedia
