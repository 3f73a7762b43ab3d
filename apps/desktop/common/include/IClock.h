#pragma once

// Wall-clock time for the desktop program's records: seconds since 1970 (UTC), read through an
// interface so that recording, plans and rotation can run on a fake clock in tests. Local dates
// and times come from the system's time zone (localtime_r).

#include <cstdint>
#include <ctime>
#include <string>

namespace Orvane {

class IClock {
 public:
  virtual ~IClock() = default;
  virtual int64_t Now() = 0;
  // Milliseconds since 1970 (UTC); a clock without them gives the whole seconds.
  virtual int64_t NowMs() { return Now() * 1000; }
};

// The system's clock.
class CSystemClock : public IClock {
 public:
  int64_t Now() override { return static_cast<int64_t>(std::time(nullptr)); }
  int64_t NowMs() override;
  static CSystemClock& Instance();
};

// The local broken-down time of a time.
std::tm LocalTime(int64_t qwTime);
// The local date of a time as "YYYYMMDD" ("%d%02d%02d").
std::string DayKey(int64_t qwTime);

}  // namespace Orvane
