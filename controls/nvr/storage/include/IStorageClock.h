#pragma once

// The clocks of the local recording store, behind an interface so that tests can set the time:
// the wall-clock time (file names, index times, snapshot names) and a millisecond tick that only
// moves forward (file lengths, rotation).

#include <cstdint>

namespace NvrStorage {

class IStorageClock {
 public:
  virtual ~IStorageClock() = default;
  // Seconds since 1970 (UTC); shown in the local time zone.
  virtual int64_t NowSeconds() = 0;
  // Milliseconds of a clock that never goes back.
  virtual uint64_t TickMs() = 0;
};

// The system's clocks: time() and CLOCK_MONOTONIC.
class CSystemStorageClock : public IStorageClock {
 public:
  int64_t NowSeconds() override;
  uint64_t TickMs() override;
};

}  // namespace NvrStorage
