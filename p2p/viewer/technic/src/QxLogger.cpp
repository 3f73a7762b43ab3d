/*
 * Appends time-stamped, tagged lines to a text file and renames the file aside once it has reached
 * its maximum size. configure() has to come before write(), which otherwise prints the line to
 * standard output and stores nothing. The free functions build a logger for one message at a time,
 * taking the target from two process-wide paths guarded by g_pathMutex.
 */
#include "QxLogger.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "CProgramFolder.h"
#include "FileWrappers.h"
#include "TechnicHelpers.h"

namespace Technic {
namespace {

std::mutex g_pathMutex;
std::string g_strErrorLogPath;
std::string g_strRebootLogPath;

}  // namespace

void QxLogger::configure(const std::string& strPath, uint64_t qwMaxBytes, uint32_t dwFileCount) {
  m_strPath = strPath;
  m_qwMaxBytes = qwMaxBytes;
  // At least 1, because write() takes the rotation number modulo this count.
  m_dwFileCount = dwFileCount == 0 ? 1 : dwFileCount;
  m_dwMarker = kInitialisedMarker;
}

std::string QxLogger::timeText() { return Technic::timeText(kTimeTextDateTime, currentLocalDateTime()); }

void QxLogger::write(const std::string& strTag, const std::string& strText) {
  std::string strLine = timeText() + ",[" + strTag + "] " + strText + "\n";
  if (m_dwMarker != kInitialisedMarker) {
    std::printf("Logger is not inition,%s", strLine.c_str());
    return;
  }
  QxLockGuard guard(m_mutex, __FILE__, __LINE__);
  std::error_code error;
  // The size is checked before the line goes in, so a file passes its maximum by one line at most.
  auto size = std::filesystem::file_size(m_strPath, error);
  // A missing file gives an error here, so there is nothing to rotate. With a count of 2, one
  // logger's successive rotations go to ".1", ".2" and ".1" again, each replacing the older file
  // of that name.
  if (!error && size >= m_qwMaxBytes) {
    std::string strRotated = m_strPath + "." + std::to_string(m_dwRotation + 1);
    std::filesystem::remove(strRotated, error);
    std::filesystem::rename(m_strPath, strRotated, error);
    m_dwRotation = (m_dwRotation + 1) % m_dwFileCount;
  }
  LogFile file;
  if (!file.open(m_strPath, LogFile::kWrite)) return;  // the line is lost
  file.write(strLine.data(), strLine.size());
  file.flush();
  file.close();
}

void setErrorLogPath(const std::string& strPath) {
  std::lock_guard<std::mutex> lock(g_pathMutex);
  g_strErrorLogPath = strPath;
}

void setRebootLogPath(const std::string& strPath) {
  std::lock_guard<std::mutex> lock(g_pathMutex);
  g_strRebootLogPath = strPath;
}

std::string rebootLogPath() {
  std::lock_guard<std::mutex> lock(g_pathMutex);
  if (!g_strRebootLogPath.empty()) return g_strRebootLogPath;
  // The device's log folder has no meaning on a PC: the log goes to the viewer's data folder.
  return KestoPlatform::CProgramFolder::Join(KestoPlatform::CProgramFolder::Join(
                                                 KestoPlatform::CProgramFolder::DataRoot(), "log"),
                                             "Reboot.log");
}

void writeErrorLog(const std::string& strTag, const std::string& strMessage) {
  std::string strPath;
  {
    // Copied under the lock, so the lock isn't held during the file access below.
    std::lock_guard<std::mutex> lock(g_pathMutex);
    strPath = g_strErrorLogPath;
  }
  // Without a configured path the message is dropped; the reboot log has a default path instead.
  if (strPath.empty()) return;
  QxLogger logger;
  logger.configure(strPath, 200, 1);
  logger.write(strTag, "[ERROR ] :" + strMessage);
}

void writeRebootLog(const std::string& strMessage) {
  std::string strPath = rebootLogPath();
  std::error_code error;
  // A failure is ignored here; write() then can't open the file and gives up quietly.
  std::filesystem::create_directories(std::filesystem::path(strPath).parent_path(), error);
  QxLogger logger;
  logger.configure(strPath, 10'240, 2);
  logger.write("Reboot", strMessage);
}

}  // namespace Technic
