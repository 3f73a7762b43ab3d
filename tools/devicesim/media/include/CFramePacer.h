#pragma once

// Paces a stream's frames: real time (each frame waits until its time has come, relative to the
// first frame, optionally faster or slower by a speed factor) or as fast as possible, for tests and
// benchmarks. One pacer per stream, used by one thread.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace DeviceSimMedia {

enum class ePacing { RealTime, AsFastAsPossible };

class CFramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  // Where the pacer reads the time; tests give a clock of their own to DueTime.
  using Now = std::function<Clock::time_point()>;

  explicit CFramePacer(ePacing pacing = ePacing::RealTime, double dSpeed = 1.0);

  // DueTime reads this clock from then on; WaitUntilDue still sleeps in real time.
  void SetClock(Now fnNow) { m_fnNow = std::move(fnNow); }

  // The next frame becomes the new reference (after a seek or a pause).
  void Reset() { m_bAnchored = false; }
  // Speeds above 0; 2.0 plays twice as fast. Takes effect from the next frame on.
  void SetSpeed(double dSpeed);
  ePacing Pacing() const { return m_pacing; }

  // When the frame of that time is due. A frame time before the reference, a jump of more than
  // kGapMs past the last frame (a gap between recordings) or a stream that has fallen more than
  // kLagMs behind re-anchors, so that playback goes on at once instead of waiting or bursting.
  Clock::time_point DueTime(uint64_t qwFrameTimeMs);
  // Sleeps until the frame is due (at once when pacing as fast as possible). With pbStop it sleeps
  // in short steps and returns false as soon as the flag is set.
  bool WaitUntilDue(uint64_t qwFrameTimeMs, const std::atomic<bool>* pbStop = nullptr);

  static constexpr uint64_t kGapMs = 2000;
  static constexpr uint64_t kLagMs = 1000;

 private:
  ePacing m_pacing;
  double m_dSpeed;
  bool m_bAnchored = false;
  uint64_t m_qwAnchorFrameMs = 0;
  uint64_t m_qwLastFrameMs = 0;
  Clock::time_point m_anchorTime{};
  Now m_fnNow = [] { return Clock::now(); };
};

}  // namespace DeviceSimMedia
