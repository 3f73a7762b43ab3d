/*
 * Measures from the last line let through, so refused calls never prolong the wait.
 */
#include "CLogLimiter.h"

bool CLogLimiter::Allow(uint32_t& suppressed) {
  auto now = std::chrono::steady_clock::now();
  // The flag admits the first call, whatever the clock reads.
  if (m_bHasWritten && now - m_lastLine < std::chrono::seconds(1)) {
    ++m_dwSuppressed;
    return false;
  }
  m_bHasWritten = true;
  m_lastLine = now;
  suppressed = m_dwSuppressed;
  m_dwSuppressed = 0;
  return true;
}
