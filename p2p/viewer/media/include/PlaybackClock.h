#pragma once

// The adaptive clock that paces one player's pictures by their time stamps. Times are microseconds:
// stream time stamps on one side, the local clock on the other. The local clock is injected so that
// tests can drive it; players use the monotonic clock.
//
// Presentation time of a time stamp t: (t + M - B) * R / 1000 + L0 + T, with B and L0 the stream and
// local times of the first frame, R the rate (1000 = real time, 1000 / speed otherwise), M the
// averaged offset between the stream's and the local clock, and T the latency the player allows.

#include <cstdint>
#include <functional>

namespace LumiraView {

class PlaybackClock {
 public:
  using NowFunction = std::function<int64_t()>;

  static constexpr int64_t kSampleSpacingUs = 200'000;
  static constexpr int64_t kWindowUs = 60'000'000;
  static constexpr int64_t kDecreaseStepUs = 10'000;

  // Microseconds of the monotonic clock.
  static int64_t monotonicMicroseconds();

  explicit PlaybackClock(NowFunction now = &monotonicMicroseconds);

  int64_t now() const { return m_now(); }
  bool isRunning() const { return m_bRunning; }
  int64_t baseTimestamp() const { return m_llBaseTimestamp; }
  int64_t lastInputTimestamp() const { return m_llLastInputTimestamp; }
  int64_t latency() const { return m_llLatencyUs; }
  int64_t offsetMean() const { return m_llOffsetMean; }
  int32_t rate() const { return m_iRate; }
  int32_t averagingWindow() const { return m_iWindowN; }

  // Gives the clock one admitted frame: the first one while stopped starts it. In real-time mode
  // the offset is sampled and the latency may shrink. True when the frame is already late.
  bool input(int64_t llTimestamp, bool bRealTime);
  // Local time at which the frame with this time stamp is due.
  int64_t presentationTime(int64_t llTimestamp) const;
  // Records the frame that was just taken for decoding.
  void setPresented(int64_t llTimestamp, int64_t llLocal);
  // Median of the last three lateness values (0 while fewer are known).
  int64_t medianLateness() const;
  // Raises the latency to llLatencyUs; the known lateness values shrink by the raise.
  void increaseLatency(int64_t llLatencyUs);
  // Lowers the latency to at most llLatencyUs at once.
  void limitLatency(int64_t llLatencyUs);
  // A new averaging window N (at least 10); M * N is kept.
  void setAveragingWindow(int32_t iWindowN);
  // Rates outside 32..32,000 are ignored; the last presented frame keeps its local time.
  void setRate(int32_t iRate);
  void pause();
  void resume();
  // Moves the local base so that the frame with this time stamp is due now.
  void rebase(int64_t llTimestamp);
  // Stops the clock; latency, offset mean and the lateness values stay.
  void reset();

 private:
  int64_t unshiftedTime(int64_t llTimestamp) const;
  void sampleOffset(int64_t llTimestamp, int64_t llNow);
  void followLatency(int64_t llTimestamp, int64_t llNow);

  NowFunction m_now;
  bool m_bRunning = false;
  int64_t m_llBaseTimestamp = 0;
  int64_t m_llBaseLocal = 0;
  int32_t m_iRate = 1000;
  int32_t m_iWindowN = 10;
  int64_t m_llOffsetMean = 0;
  int64_t m_llOffsetRemainder = 0;
  int32_t m_iOffsetSamples = 0;
  int64_t m_llLastSampleLocal = 0;
  bool m_bHasSample = false;
  bool m_bSamplingStopped = false;
  int64_t m_llLatencyUs = 0;
  int64_t m_allLateness[3] = {0, 0, 0};
  int32_t m_iLatenessIndex = 0;
  int64_t m_llLastInputTimestamp = 0;
  int64_t m_llLastInputLocal = 0;
  bool m_bHasPresented = false;
  int64_t m_llLastPresentedTimestamp = 0;
  int64_t m_llLastPresentedLocal = 0;
  bool m_bPaused = false;
  int64_t m_llPauseStart = 0;
  // Real-time latency follow-up: 60-second windows of frames that were all early.
  bool m_bWindowOpen = false;
  int64_t m_llWindowEnd = 0;
  bool m_bWindowSawNotEarly = false;
  int64_t m_llSmallestEarlyUs = 0;
  bool m_bHasEarly = false;
  bool m_bDecreasing = false;
  int64_t m_llDecreaseTarget = 0;
};

}  // namespace LumiraView
