/*
 * Gives wall-clock seconds since 1970, and monotonic milliseconds that do not jump when the system
 * time is set.
 */
#include "IStorageClock.h"

#include <time.h>

namespace NvrStorage {

int64_t CSystemStorageClock::NowSeconds() { return static_cast<int64_t>(time(nullptr)); }

uint64_t CSystemStorageClock::TickMs() {
  timespec stNow{};
  clock_gettime(CLOCK_MONOTONIC, &stNow);
  return static_cast<uint64_t>(stNow.tv_sec) * 1000u + static_cast<uint64_t>(stNow.tv_nsec) / 1000000u;
}

}  // namespace NvrStorage
