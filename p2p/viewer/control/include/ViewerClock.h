#pragma once

// The two clocks the live players read: a tick count in milliseconds (frame watchdog) and the
// local wall-clock time in microseconds (time stamps, record file names and their 300-second
// split). Tests hand in their own.

#include <cstdint>
#include <functional>
#include <string>

#include "TechnicHelpers.h"

namespace LumiraView {

struct ViewerClock {
  std::function<int64_t()> tickMs;
  std::function<int64_t()> localMicros;

  // The steady clock's milliseconds and Technic::localMicroseconds.
  static ViewerClock system();
};

// The local calendar fields of a local wall-clock time in microseconds.
using Technic::LocalDateTime;
using Technic::localDateTime;

// The folder, device id and device name with '\' and '/' replaced by '_' in the two names, then
// "_Cam%02d_%04d%02d%02d%02d%02d%02d" and the extension (".avi", ".ts", ".jpg").
std::string mediaFileName(const std::string& strFolder, const std::string& strDeviceId,
                          const std::string& strDeviceName, int32_t iChannel, const LocalDateTime& stTime,
                          const char* pszExtension);

}  // namespace LumiraView
