#pragma once

// Lets one log line a second through, for failures that can repeat with every frame.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace Adapter_System {

class CLineLimiter {
 public:
  constexpr CLineLimiter() = default;

  // True for the first call and then at most once a second; any thread.
  bool Allow() {
    const int64_t i64NowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    int64_t i64Last = m_i64LastMs.load(std::memory_order_relaxed);
    if (i64Last != kNever && i64NowMs - i64Last < kIntervalMs) return false;
    return m_i64LastMs.compare_exchange_strong(i64Last, i64NowMs, std::memory_order_relaxed);
  }

 private:
  static constexpr int64_t kNever = INT64_MIN;
  static constexpr int64_t kIntervalMs = 1000;
  std::atomic<int64_t> m_i64LastMs{kNever};
};

}  // namespace Adapter_System
