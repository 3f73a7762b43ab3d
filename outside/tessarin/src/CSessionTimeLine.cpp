#include "CSessionTimeLine.h"

#include <algorithm>

void CSessionTimeLine::BeginSession(int64_t i64GapTicks) {
  // With B-frames the last picture delivered may lie before the latest one.
  const int64_t i64Latest = std::max(m_i64HighestVideo, m_i64LastAudio);
  m_i64OffsetTicks = i64Latest == kNone ? 0 : i64Latest + i64GapTicks;
  m_i64BaseTicks = kNone;
}

void CSessionTimeLine::See(int64_t i64Ticks) {
  if (m_i64BaseTicks == kNone) m_i64BaseTicks = i64Ticks;
}

int64_t CSessionTimeLine::Stamp(bool bVideo, int64_t i64Ticks, int64_t i64NominalStepTicks) {
  See(i64Ticks);
  const int64_t i64Step = bVideo ? std::max<int64_t>(1, i64NominalStepTicks) : 1;
  int64_t& i64Last = bVideo ? m_i64LastVideo : m_i64LastAudio;
  int64_t i64Stamp = i64Ticks - m_i64BaseTicks + m_i64OffsetTicks;
  if (i64Last != kNone && i64Stamp <= i64Last) {
    const int64_t i64Back = i64Last - i64Stamp;
    if (i64Back > std::max(kJumpTicks, kMaxReorderSteps * i64Step)) {
      // The source's clock jumped back: the time line goes on one step after the last stamp.
      m_i64OffsetTicks += i64Back + i64Step;
      i64Stamp = i64Last + i64Step;
    } else if (!bVideo || i64Back < std::max<int64_t>(1, i64Step / 2)) {
      // A picture reordered by the encoder (a B-frame after the P-frame sent ahead of it) steps
      // back whole frame steps and keeps its time: pushed past the P-frame, a player that goes by
      // the stamps would show the pictures at once and then pause. Anything smaller (the RTCP
      // synchronisation's correction, every step back of audio) is taken out, so that a kind's
      // stamps do not go back otherwise.
      i64Stamp = i64Last + 1;
    }
  }
  if (i64Stamp < 0) {
    // A unit from before the session's first one (a track that lags behind the other).
    m_i64OffsetTicks -= i64Stamp;
    i64Stamp = 0;
  }
  i64Last = i64Stamp;
  if (bVideo) m_i64HighestVideo = std::max(m_i64HighestVideo, i64Stamp);
  return i64Stamp;
}
