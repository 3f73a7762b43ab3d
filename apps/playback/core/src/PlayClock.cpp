/*
 * Holds the arithmetic of playback time: speed steps move a clock within one day, and other
 * functions turn clock times into epoch seconds and back, or into a byte position in a recording.
 */
#include "PlayClock.h"

#include <ctime>

#include "FolderHelpers.h"

namespace Ostrel {

const char* SpeedText(int nSpeedIndex) {
  static const char* const kTexts[kSpeedCount] = {"1/16X", "1/8X", "1/4X", "1/2X", "1X",
                                                  "2X",    "4X",   "8X",   "16X"};
  if (nSpeedIndex < 0 || nSpeedIndex >= kSpeedCount) return "";
  return kTexts[nSpeedIndex];
}

bool AdvanceClock(BarTime& stClock, int nSpeedIndex, int& nSlowTicks) {
  int nStep = 0;
  if (nSpeedIndex >= kNormalSpeed) {
    // Each step above normal doubles the seconds per tick: index 8 gives 1 << 4 = 16.
    nStep = 1 << (nSpeedIndex - kNormalSpeed);
  } else {
    static const int kLimit[kNormalSpeed] = {15, 7, 3, 1};
    const int nLimit = kLimit[nSpeedIndex < 0 ? 0 : nSpeedIndex];
    if (stClock.m_nSecond == 59) {
      // Second 59 is left on the next tick at any slow speed, without waiting for the count.
      nStep = 1;
    } else if (nSlowTicks <= nLimit) {
      ++nSlowTicks;
      return true;
    } else {
      nStep = 1;
      nSlowTicks = 0;
    }
  }
  const int nSeconds = stClock.m_nHour * 3600 + stClock.m_nMinute * 60 + stClock.m_nSecond + nStep;
  // 86399 is 23:59:59. The clock stops there, and false tells the caller that the day is over.
  if (nSeconds > 86399) {
    stClock.m_nHour = 23;
    stClock.m_nMinute = 59;
    stClock.m_nSecond = 59;
    return false;
  }
  stClock.m_nHour = nSeconds / 3600;
  stClock.m_nMinute = nSeconds / 60 % 60;
  stClock.m_nSecond = nSeconds % 60;
  return true;
}

int64_t ClockTime(int nYear, int nMonth, int nDay, const BarTime& stClock) {
  return Orvane::SystemTimeToTime64(nYear, nMonth, 0, nDay, stClock.m_nHour, stClock.m_nMinute,
                                    stClock.m_nSecond);
}

BarTime LocalClock(int64_t qwTime) {
  const std::time_t tTime = static_cast<std::time_t>(qwTime);
  std::tm stLocal{};
  localtime_r(&tTime, &stLocal);
  return BarTime{stLocal.tm_hour, stLocal.tm_min, stLocal.tm_sec, 0};
}

int64_t ReadPosition(int64_t qwFileSize, int64_t qwTime, int64_t qwStart, int64_t qwEnd) {
  if (qwEnd <= qwStart || qwTime <= qwStart || qwFileSize <= 0) return 0;
  if (qwTime >= qwEnd) return qwFileSize;
  // Both factors are bounded (a file of at most 2^40 bytes, a span of a day), so the product
  // stays far inside 64 bits; split to be safe for any value.
  const int64_t qwSpan = qwEnd - qwStart;
  const int64_t qwPart = qwTime - qwStart;
  // For 600000 bytes and 120 of 600 seconds: 1000 * 120 + 0 = 120000. The remainder's share is
  // added so that rounding loses less than one byte.
  const int64_t qwWhole = qwFileSize / qwSpan;
  const int64_t qwRest = qwFileSize % qwSpan;
  return qwWhole * qwPart + qwRest * qwPart / qwSpan;
}

}  // namespace Ostrel
