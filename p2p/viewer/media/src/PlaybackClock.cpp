/*
 * Maps stream time stamps to local presentation times in microseconds. The first input() after a
 * reset ties a time stamp to the local clock; later ones report whether a frame came too late and,
 * in real time, correct the drift between the two clocks and shrink a latency that proves too
 * generous. Lateness is kept in a ring of three, whose median ignores a single outlier. Rate
 * changes, pauses and rebasing all work by moving m_llBaseLocal.
 */
#include "PlaybackClock.h"

#include <algorithm>
#include <chrono>

namespace LumiraView {

int64_t PlaybackClock::monotonicMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

PlaybackClock::PlaybackClock(NowFunction now) : m_now(std::move(now)) {}

int64_t PlaybackClock::unshiftedTime(int64_t llTimestamp) const {
  // The rate is in thousandths of stream duration: at 2000, a frame one second after the base
  // falls two seconds after m_llBaseLocal, which is half speed.
  return (llTimestamp + m_llOffsetMean - m_llBaseTimestamp) * m_iRate / 1000 + m_llBaseLocal;
}

int64_t PlaybackClock::presentationTime(int64_t llTimestamp) const {
  return unshiftedTime(llTimestamp) + m_llLatencyUs;
}

bool PlaybackClock::input(int64_t llTimestamp, bool bRealTime) {
  int64_t llNow = m_now();
  if (!m_bRunning) {
    m_bRunning = true;
    m_llBaseTimestamp = llTimestamp;
    m_llBaseLocal = llNow;
    m_bHasPresented = false;
  }
  m_llLastInputTimestamp = llTimestamp;
  m_llLastInputLocal = llNow;
  // The offset is updated before the lateness is worked out, so that the frame is judged with it;
  // the latency follows afterwards and affects later frames.
  if (bRealTime) sampleOffset(llTimestamp, llNow);
  int64_t llLateness = llNow - m_llLatencyUs - unshiftedTime(llTimestamp);
  bool bLate = llLateness > 0;
  if (bLate) {
    m_allLateness[m_iLatenessIndex] = llLateness;
    m_iLatenessIndex = (m_iLatenessIndex + 1) % 3;
  }
  if (bRealTime) followLatency(llTimestamp, llNow);
  return bLate;
}

void PlaybackClock::sampleOffset(int64_t llTimestamp, int64_t llNow) {
  if (m_bSamplingStopped) return;
  if (m_bHasSample && llNow - m_llLastSampleLocal < kSampleSpacingUs) return;
  m_bHasSample = true;
  m_llLastSampleLocal = llNow;
  // The inverse of unshiftedTime() without the offset: the time stamp that would be due right now.
  int64_t llExpected = (llNow - m_llBaseLocal) * 1000 / m_iRate + m_llBaseTimestamp;
  int64_t llSample = llExpected - llTimestamp;
  int64_t llPrevious = m_llOffsetMean;
  int64_t k = std::min<int64_t>(m_iOffsetSamples, m_iWindowN - 1);
  // The weight of a new sample falls as samples gather. With a window of 10 the first one counts
  // fully; once k reaches 9, a mean of 100 and a sample of 200 give (200 + 900) / 10 = 110. The
  // remainder is carried over so that integer division does not add up to a drift.
  int64_t llSum = (m_iWindowN - k) * llSample + k * m_llOffsetMean + m_llOffsetRemainder;
  m_llOffsetMean = llSum / m_iWindowN;
  m_llOffsetRemainder = llSum % m_iWindowN;
  m_iOffsetSamples = static_cast<int32_t>(std::min<int64_t>(m_iOffsetSamples + 1, m_iWindowN - 1));
  if (llPrevious == 0 && m_llOffsetMean < -1'000'000) {
    // A first offset this far behind means the stream's time stamps are not a clock.
    m_bSamplingStopped = true;
    m_llOffsetMean = 0;
    m_llOffsetRemainder = 0;
  }
}

void PlaybackClock::followLatency(int64_t llTimestamp, int64_t llNow) {
  if (!m_bWindowOpen || llNow >= m_llWindowEnd) {
    if (m_bWindowOpen && !m_bWindowSawNotEarly && !m_bDecreasing) {
      m_llDecreaseTarget = m_llLatencyUs / 2;
      // Halving must leave every frame of the window early: at a latency of 400 ms and a smallest
      // lead of 250 ms, the target of 200 ms still leaves 50 ms.
      if (m_bHasEarly && m_llSmallestEarlyUs > m_llDecreaseTarget &&
          m_llSmallestEarlyUs < 4 * m_llLatencyUs) {
        m_bDecreasing = true;
      }
    }
    m_bWindowOpen = true;
    m_llWindowEnd = llNow + kWindowUs;
    m_bWindowSawNotEarly = false;
    m_bHasEarly = false;
    m_llSmallestEarlyUs = 0;
  }
  if (m_bDecreasing) {
    // The latency goes down one step per input and lands exactly on the target, so playback is not
    // shifted in one jump.
    if (m_llLatencyUs - kDecreaseStepUs > m_llDecreaseTarget) {
      m_llLatencyUs -= kDecreaseStepUs;
    } else {
      m_llLatencyUs = m_llDecreaseTarget;
      m_bDecreasing = false;
    }
  }
  int64_t llEarlyUs = presentationTime(llTimestamp) - llNow;
  // A frame that is just on time or late ends the decrease at once and rules out a new one at the
  // end of this window.
  if (llEarlyUs <= 0) {
    m_bWindowSawNotEarly = true;
    m_bDecreasing = false;
  } else if (!m_bWindowSawNotEarly) {
    if (!m_bHasEarly || llEarlyUs < m_llSmallestEarlyUs) m_llSmallestEarlyUs = llEarlyUs;
    m_bHasEarly = true;
  }
}

void PlaybackClock::setPresented(int64_t llTimestamp, int64_t llLocal) {
  m_bHasPresented = true;
  m_llLastPresentedTimestamp = llTimestamp;
  m_llLastPresentedLocal = llLocal;
}

int64_t PlaybackClock::medianLateness() const {
  int64_t a = m_allLateness[0], b = m_allLateness[1], c = m_allLateness[2];
  return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

void PlaybackClock::increaseLatency(int64_t llLatencyUs) {
  int64_t llRaise = llLatencyUs - m_llLatencyUs;
  if (llRaise > 0) {
    for (int64_t& llValue : m_allLateness) {
      // The larger latency already absorbs part of the recorded lateness: a raise of 40 turns 100
      // into 60 and 30 into 0.
      llValue -= llRaise;
      if (llValue <= 0) llValue = 0;
    }
  }
  m_llLatencyUs = std::max(m_llLatencyUs, llLatencyUs);
}

void PlaybackClock::limitLatency(int64_t llLatencyUs) {
  if (m_llLatencyUs > llLatencyUs) m_llLatencyUs = llLatencyUs;
}

void PlaybackClock::setAveragingWindow(int32_t iWindowN) {
  if (iWindowN < 10 || iWindowN == m_iWindowN) return;
  int64_t llProduct = m_llOffsetMean * m_iWindowN + m_llOffsetRemainder;
  m_iWindowN = iWindowN;
  m_llOffsetMean = llProduct / iWindowN;
  m_llOffsetRemainder = llProduct % iWindowN;
  m_iOffsetSamples = std::min(m_iOffsetSamples, iWindowN - 1);
}

void PlaybackClock::setRate(int32_t iRate) {
  if (iRate < 32 || iRate > 32'000) return;
  if (m_bRunning) {
    int64_t llTimestamp = m_bHasPresented ? m_llLastPresentedTimestamp : m_llLastInputTimestamp;
    int64_t llStream = llTimestamp + m_llOffsetMean - m_llBaseTimestamp;
    // Moves the base so that the reference frame keeps its local time. Two seconds into the
    // stream, going from 1000 to 2000 moves the base back by two seconds, which cancels the extra
    // two the new rate adds.
    m_llBaseLocal += llStream * m_iRate / 1000 - llStream * iRate / 1000;
  }
  m_iRate = iRate;
}

void PlaybackClock::pause() {
  if (m_bPaused) return;
  m_bPaused = true;
  m_llPauseStart = m_now();
}

void PlaybackClock::resume() {
  if (!m_bPaused) return;
  m_bPaused = false;
  // Without a base there is nothing to shift; the next input() sets one.
  if (!m_bRunning) return;
  int64_t llPaused = m_now() - m_llPauseStart;
  m_llBaseLocal += llPaused;
  m_llLastInputLocal += llPaused;
  m_llLastPresentedLocal += llPaused;
}

void PlaybackClock::rebase(int64_t llTimestamp) {
  // Shifts the timeline so that this time stamp is due now, latency included.
  m_llBaseLocal += m_now() - presentationTime(llTimestamp);
}

void PlaybackClock::reset() {
  // The next input() takes a new base. Latency and rate are kept.
  m_bRunning = false;
  m_bSamplingStopped = false;
  m_bHasSample = false;
  m_bWindowOpen = false;
  m_llWindowEnd = 0;
  m_bWindowSawNotEarly = false;
  m_bHasEarly = false;
  m_llSmallestEarlyUs = 0;
  m_bDecreasing = false;
  m_llDecreaseTarget = 0;
  m_bHasPresented = false;
}

}  // namespace LumiraView
