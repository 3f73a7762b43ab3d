/*
 * Gives the library one shared tick clock whose waits sleep on the caller's condition variable.
 */
#include "CVexoCClock.h"

#include <chrono>

#include "VexoThread.h"

namespace VexoC {

namespace {

class CSteadyClock : public IClock {
 public:
  uint64_t NowMs() override { return VexoTickMs(); }
  void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, uint64_t qwDeadlineMs,
                 const std::function<bool()>& fnDone) override {
    // A wake may be spurious or come early, so the condition and the deadline are both read again
    // before sleeping on.
    while (!fnDone()) {
      const uint64_t qwNowMs = VexoTickMs();
      if (qwNowMs >= qwDeadlineMs) return;
      cv.wait_for(lock, std::chrono::milliseconds(qwDeadlineMs - qwNowMs));
    }
  }
};

}  // namespace

std::shared_ptr<IClock> SteadyClock() {
  static const std::shared_ptr<IClock> s_pClock = std::make_shared<CSteadyClock>();
  return s_pClock;
}

}  // namespace VexoC
