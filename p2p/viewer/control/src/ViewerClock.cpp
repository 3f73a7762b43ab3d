/*
 * Supplies the viewer's time sources and builds the names of its media files from the folder,
 * device, channel and time.
 */
#include "ViewerClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "TechnicHelpers.h"

namespace LumiraView {

ViewerClock ViewerClock::system() {
  ViewerClock clock;
  // steady_clock does not jump when the system time is changed, so these ticks suit measuring
  // intervals but give no time of day.
  clock.tickMs = [] {
    return int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                       .count());
  };
  clock.localMicros = [] { return Technic::localMicroseconds(); };
  return clock;
}

namespace {
std::string withoutSeparators(std::string strText) {
  for (char& c : strText)
    if (c == '\\' || c == '/') c = '_';
  return strText;
}
}  // namespace

// Slashes in the id and name become underscores so that they cannot add folders to the path;
// strFolder is kept as given. Channel 3 gives "folder/id_name_Cam03_" followed by the time and the
// extension.
std::string mediaFileName(const std::string& strFolder, const std::string& strDeviceId,
                          const std::string& strDeviceName, int32_t iChannel, const LocalDateTime& t,
                          const char* pszExtension) {
  char szTail[64];
  std::snprintf(szTail, sizeof(szTail), "_Cam%02d_%s%s", iChannel, Technic::timeText(Technic::kTimeTextCompact, t).c_str(),
                pszExtension);
  return strFolder + "/" + withoutSeparators(strDeviceId) + "_" + withoutSeparators(strDeviceName) + szTail;
}

}  // namespace LumiraView
