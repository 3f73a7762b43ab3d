#include "CPlayClock.h"

#include <algorithm>

namespace MP4Play {

namespace {
constexpr int64_t kMaxForwardJumpMs = 5000;
constexpr auto kMaxLateness = std::chrono::milliseconds(500);
}  // namespace

void CPlayClock::SetSpeed(int speedStep) {
  speedStep = std::clamp(speedStep, -4, 4);
  if (speedStep != m_iSpeedStep) {
    m_iSpeedStep = speedStep;
    m_bIsAnchored = false;
  }
}

CPlayClock::Clock::time_point CPlayClock::Due(int64_t mediaMs, Clock::time_point now) {
  if (!m_bIsAnchored || mediaMs < m_i64LastMediaMs ||
      mediaMs - m_i64LastMediaMs > kMaxForwardJumpMs) {
    m_bIsAnchored = true;
    m_anchorWall = now;
    m_i64AnchorMediaMs = mediaMs;
  }
  m_i64LastMediaMs = mediaMs;
  // Media microseconds from the anchor, scaled by 2^speed.
  int64_t wallUs = (mediaMs - m_i64AnchorMediaMs) * 1000;
  wallUs = m_iSpeedStep >= 0 ? (wallUs >> m_iSpeedStep) : (wallUs << -m_iSpeedStep);
  Clock::time_point due = m_anchorWall + std::chrono::microseconds(wallUs);
  if (due + kMaxLateness < now) {
    m_anchorWall = now;
    m_i64AnchorMediaMs = mediaMs;
    due = now;
  }
  return due;
}

}  // namespace MP4Play
