#include "ViewerClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "TechnicHelpers.h"

namespace LumiraView {

ViewerClock ViewerClock::system() {
  ViewerClock clock;
  clock.tickMs = [] {
    return int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                       .count());
  };
  clock.localMicros = [] { return Technic::localMicroseconds(); };
  return clock;
}

LocalDateTime localDateTime(int64_t llLocalMicros) {
  // The value already holds the zone's offset, so its UTC reading gives the local fields.
  time_t seconds = time_t(llLocalMicros / 1'000'000);
  struct tm fields {};
  gmtime_r(&seconds, &fields);
  return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec};
}

namespace {
std::string withoutSeparators(std::string strText) {
  for (char& c : strText)
    if (c == '\\' || c == '/') c = '_';
  return strText;
}
}  // namespace

std::string mediaFileName(const std::string& strFolder, const std::string& strDeviceId,
                          const std::string& strDeviceName, int32_t iChannel, const LocalDateTime& t,
                          const char* pszExtension) {
  char szTail[64];
  std::snprintf(szTail, sizeof(szTail), "_Cam%02d_%04d%02d%02d%02d%02d%02d%s", iChannel, t.iYear, t.iMonth, t.iDay,
                t.iHour, t.iMinute, t.iSecond, pszExtension);
  return strFolder + "/" + withoutSeparators(strDeviceId) + "_" + withoutSeparators(strDeviceName) + szTail;
}

}  // namespace LumiraView
