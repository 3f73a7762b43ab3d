#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace MP4Play {

// Lets one log line a second through; the lines held back in between are counted so that the
// next line can say how many were left out. Safe on any thread.
class CLogLimiter {
 public:
  // True when a line may be written now; `suppressed` receives the lines held back since the
  // last one written.
  bool Allow(uint32_t& suppressed) {
    const int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    int64_t lastMs = m_i64LastMs.load(std::memory_order_relaxed);
    if (nowMs - lastMs >= 1000 &&
        m_i64LastMs.compare_exchange_strong(lastMs, nowMs, std::memory_order_relaxed)) {
      suppressed = m_u32Suppressed.exchange(0, std::memory_order_relaxed);
      return true;
    }
    m_u32Suppressed.fetch_add(1, std::memory_order_relaxed);
    return false;
  }

 private:
  std::atomic<int64_t> m_i64LastMs{INT64_MIN / 2};
  std::atomic<uint32_t> m_u32Suppressed{0};
};

}  // namespace MP4Play

// A PLAYER_LOG line through a limiter; the count of lines left out is appended.
#define PLAYER_LOG_LIMITED(limiter, format, ...)                                   \
  do {                                                                             \
    uint32_t kestoSuppressed_ = 0;                                                 \
    if ((limiter).Allow(kestoSuppressed_))                                         \
      PLAYER_LOG(format " (%u similar lines left out)" __VA_OPT__(, ) __VA_ARGS__, \
                 kestoSuppressed_);                                                \
  } while (0)
