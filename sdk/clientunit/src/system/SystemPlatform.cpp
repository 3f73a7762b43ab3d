#include "SystemPlatform.h"

#include <cerrno>
#include <ctime>
#include <unistd.h>

namespace System {

uint32_t GetTickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  uint64_t milliseconds = static_cast<uint64_t>(now.tv_sec) * 1000u +
                          static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(milliseconds);
}

timespec MonotonicDeadline(uint32_t dwMilliseconds) {
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += static_cast<time_t>(dwMilliseconds / 1000u);
  deadline.tv_nsec += static_cast<long>(dwMilliseconds % 1000u) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  return deadline;
}

void Sleep(uint32_t dwMilliseconds) {
  // An absolute deadline, so that restarting after a signal does not lengthen the sleep.
  timespec deadline = MonotonicDeadline(dwMilliseconds);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

uint32_t GetCurrentThreadId() { return static_cast<uint32_t>(gettid()); }

}  // namespace System
