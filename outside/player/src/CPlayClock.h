#pragma once

#include <chrono>
#include <cstdint>

namespace MP4Play {

// Paces pictures by their media time at the port's speed: a picture of media time t is due at
// anchor wall time + (t - anchor media time) / rate. The clock re-anchors on the next picture
// after a reset (start, resume, seek, speed change), when the media time jumps (backwards or more
// than 5 seconds forward) and when a picture is more than half a second late (a slow machine
// plays slower instead of rushing to catch up). Port's thread only.
class CPlayClock {
 public:
  using Clock = std::chrono::steady_clock;

  void Reset() { m_bIsAnchored = false; }
  // Speed step -4 .. 4: rate 2 to that power.
  void SetSpeed(int speedStep);
  // When the picture of media time `mediaMs` is due.
  Clock::time_point Due(int64_t mediaMs, Clock::time_point now);

 private:
  bool m_bIsAnchored = false;
  Clock::time_point m_anchorWall;
  int64_t m_i64AnchorMediaMs = 0;
  int64_t m_i64LastMediaMs = 0;
  int m_iSpeedStep = 0;
};

}  // namespace MP4Play
