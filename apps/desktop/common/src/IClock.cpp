#include "IClock.h"

#include <chrono>
#include <cstdio>

namespace Orvane {

CSystemClock& CSystemClock::Instance() {
  static CSystemClock s_clock;
  return s_clock;
}

int64_t CSystemClock::NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::tm LocalTime(int64_t qwTime) {
  const std::time_t t = static_cast<std::time_t>(qwTime);
  std::tm stLocal{};
  localtime_r(&t, &stLocal);
  return stLocal;
}

std::string DayKey(int64_t qwTime) {
  const std::tm stLocal = LocalTime(qwTime);
  char acDay[16];
  std::snprintf(acDay, sizeof acDay, "%d%02d%02d", stLocal.tm_year + 1900, stLocal.tm_mon + 1,
                stLocal.tm_mday);
  return acDay;
}

}  // namespace Orvane
