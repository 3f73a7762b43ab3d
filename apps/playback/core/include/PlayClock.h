#pragma once

// The play clock: a time of day on the time bar that moves once a second by the chosen speed,
// the nine speeds, the clock time of the chosen day, and the read position of a record file at
// a clock time.

#include <cstdint>

namespace Ostrel {

struct BarTime {
  int m_nHour = 0;
  int m_nMinute = 0;
  int m_nSecond = 0;
  int m_nSpare = 0;
  bool operator==(const BarTime&) const = default;
};

constexpr int kSpeedCount = 9;
constexpr int kNormalSpeed = 4;
// "1/16X" .. "16X" by speed index 0..8.
const char* SpeedText(int nSpeedIndex);

// One tick of the clock at a speed. The slow tick counter counts the ticks waited at the slow
// speeds (one second per 3, 5, 9 and 17 ticks at 1/2X .. 1/16X). Returns false when the step
// would run past 23:59:59: the clock then stays at 23:59:59 and the day is over (the clock never
// wraps to 00:00:00 of the same day, which would replay the day from its start).
bool AdvanceClock(BarTime& stClock, int nSpeedIndex, int& nSlowTicks);

// Seconds since 1970 of the local time of a day; daylight saving is found by the system (the
// index is UTC), -1 when the time cannot be represented.
int64_t ClockTime(int nYear, int nMonth, int nDay, const BarTime& stClock);
// The local time of day of a time.
BarTime LocalClock(int64_t qwTime);

// The file offset of a clock time t in a file of that size covering [start, end): the size
// share of t - start, in 64-bit integers; 0 for an empty span or a time before the start, at
// most the file size.
int64_t ReadPosition(int64_t qwFileSize, int64_t qwTime, int64_t qwStart, int64_t qwEnd);

}  // namespace Ostrel
