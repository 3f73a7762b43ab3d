#pragma once

// A small file logger: each line is "time,[tag] text"; a file that reached its maximum size is
// renamed to path.1 (path.2, ... up to the file count) before the line is written to a new file.

#include <cstdint>
#include <string>

#include "QxMutex.h"

namespace Technic {

class QxLogger {
 public:
  static constexpr uint32_t kInitialisedMarker = 0x99887766;

  void configure(const std::string& strPath, uint64_t qwMaxBytes, uint32_t dwFileCount);
  void write(const std::string& strTag, const std::string& strText);
  // "YYYY-MM-DD HH:MM:SS" of the local time.
  static std::string timeText();

 private:
  std::string m_strPath;
  uint64_t m_qwMaxBytes = 0;
  uint32_t m_dwFileCount = 1;
  uint32_t m_dwRotation = 0;
  uint32_t m_dwMarker = 0;
  QxMutex m_mutex;
};

// The two fixed logs. The error log has no path unless one is set, so it writes nothing; the
// reboot log lies in the viewer's data folder (log/Reboot.log).
void writeErrorLog(const std::string& strTag, const std::string& strMessage);
void writeRebootLog(const std::string& strMessage);
void setErrorLogPath(const std::string& strPath);
// An empty path gives the reboot log its place in the data folder again.
void setRebootLogPath(const std::string& strPath);
std::string rebootLogPath();

}  // namespace Technic
