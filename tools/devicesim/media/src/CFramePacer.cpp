#include "CFramePacer.h"

#include <algorithm>
#include <thread>

namespace DeviceSimMedia {

namespace {
// A stop flag is looked at this often while waiting.
constexpr auto kStopPollStep = std::chrono::milliseconds(20);
}  // namespace

CFramePacer::CFramePacer(ePacing pacing, double dSpeed) : m_pacing(pacing), m_dSpeed(1.0) {
  SetSpeed(dSpeed);
}

void CFramePacer::SetSpeed(double dSpeed) {
  if (!(dSpeed > 0.0)) return;  // also refuses NaN
  m_dSpeed = dSpeed;
  m_bAnchored = false;  // the new speed counts from the next frame on
}

CFramePacer::Clock::time_point CFramePacer::DueTime(uint64_t qwFrameTimeMs) {
  const Clock::time_point now = m_fnNow();
  if (m_pacing == ePacing::AsFastAsPossible) return now;
  const bool bBackwards = qwFrameTimeMs < m_qwAnchorFrameMs;
  const bool bGap = qwFrameTimeMs > m_qwLastFrameMs + kGapMs;
  if (!m_bAnchored || bBackwards || bGap) {
    m_bAnchored = true;
    m_qwAnchorFrameMs = qwFrameTimeMs;
    m_anchorTime = now;
  }
  m_qwLastFrameMs = qwFrameTimeMs;
  const double dOffsetMs = static_cast<double>(qwFrameTimeMs - m_qwAnchorFrameMs) / m_dSpeed;
  Clock::time_point due = m_anchorTime + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double, std::milli>(dOffsetMs));
  if (now - due > std::chrono::milliseconds(kLagMs)) {
    // Fallen far behind (a slow consumer): go on from here rather than send a burst.
    m_qwAnchorFrameMs = qwFrameTimeMs;
    m_anchorTime = now;
    due = now;
  }
  return due;
}

bool CFramePacer::WaitUntilDue(uint64_t qwFrameTimeMs, const std::atomic<bool>* pbStop) {
  const Clock::time_point due = DueTime(qwFrameTimeMs);
  if (pbStop == nullptr) {
    std::this_thread::sleep_until(due);
    return true;
  }
  for (;;) {
    if (pbStop->load(std::memory_order_acquire)) return false;
    const Clock::time_point now = Clock::now();
    if (now >= due) return true;
    std::this_thread::sleep_until(std::min(due, now + kStopPollStep));
  }
}

}  // namespace DeviceSimMedia
