#pragma once

// The 90 kHz time stamps a stream gives its frames. Each kind (video, audio) keeps its own order;
// both share one time line, which begins at 0 with the first unit of the first session and goes
// on across reconnections after the latest stamp given so far.
//
// The source's clock is not trusted to be steady: the RTSP demuxer moves a track to the sender's
// wall clock once its first RTCP sender report arrives, and a track whose encoder lags behind the
// other's starts before the session's first unit. Such a jump, and a start before the first unit,
// move the whole time line on, so that stamps never go below 0 and a run of units never lands on
// one time. What stays as the source gives it: a B-frame's step back of whole frame steps.
//
// Used by one thread (the stream's reader).

#include <cstdint>

class CSessionTimeLine {
 public:
  // A step back of more than this (half a second), or of more than kMaxReorderSteps frame steps,
  // is a jump of the source's clock rather than reordering or jitter.
  static constexpr int64_t kJumpTicks = 45000;
  static constexpr int64_t kMaxReorderSteps = 16;

  // A new session: its time line starts i64GapTicks after the latest stamp given so far.
  void BeginSession(int64_t i64GapTicks);
  // Every unit of the session passes here, delivered or not; the first one anchors the session.
  void See(int64_t i64Ticks);
  bool HasBase() const { return m_i64BaseTicks != kNone; }
  int64_t Base() const { return m_i64BaseTicks; }

  // The stamp of a unit that is delivered (it anchors the session too when none did before).
  // i64NominalStepTicks: one frame step of video; audio has no reordering and passes 1.
  int64_t Stamp(bool bVideo, int64_t i64Ticks, int64_t i64NominalStepTicks);

 private:
  static constexpr int64_t kNone = INT64_MIN;

  int64_t m_i64BaseTicks = kNone;
  int64_t m_i64OffsetTicks = 0;
  int64_t m_i64LastVideo = kNone;
  int64_t m_i64HighestVideo = kNone;
  int64_t m_i64LastAudio = kNone;
};
