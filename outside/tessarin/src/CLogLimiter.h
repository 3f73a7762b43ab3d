#pragma once

// Lets one line a second through for a condition that can repeat with every frame (a dropped frame,
// a missing parameter set), and counts what it held back. Used by one thread.

#include <chrono>
#include <cstdint>

class CLogLimiter {
 public:
  // True when a line may be written now; `suppressed` then holds how many were held back since the
  // last line that was let through.
  bool Allow(uint32_t& suppressed);

 private:
  std::chrono::steady_clock::time_point m_lastLine{};
  bool m_bHasWritten = false;
  uint32_t m_dwSuppressed = 0;
};
