#pragma once

// The time the client's thread goes by: when it looks at the channels, when a quiet link is sent
// a keep-alive and when one counts as lost, when the status is checked again. Channels read it
// when a packet comes. The library's own clock is the steady tick counter; a clock of a test's
// own moves only when the test moves it, and wakes the waits it overtakes.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace VexoC {

class IClock {
 public:
  virtual ~IClock() = default;
  // Milliseconds from a fixed point; never goes back.
  virtual uint64_t NowMs() = 0;
  // Waits on the condition, its lock held by the caller, until fnDone holds or the clock reads
  // qwDeadlineMs or later. Whoever changes what fnDone reads notifies the condition.
  virtual void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                         uint64_t qwDeadlineMs, const std::function<bool()>& fnDone) = 0;
};

// The steady clock (VexoTickMs), one for the whole library.
std::shared_ptr<IClock> SteadyClock();

}  // namespace VexoC
