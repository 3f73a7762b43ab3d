#include "FolderHelpers.h"

#include <sys/stat.h>

#include <cerrno>
#include <ctime>

namespace Orvane {

bool FolderExist(const std::string& strPath) {
  struct stat st {};
  return !strPath.empty() && stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolder(const std::string& strPath) {
  return !strPath.empty() && mkdir(strPath.c_str(), 0755) == 0;
}

bool CreateFolders(const std::string& strPath) {
  if (strPath.empty() || strPath.front() != '/') return false;
  for (std::size_t pos = 1; pos <= strPath.size(); ++pos) {
    if (pos != strPath.size() && strPath[pos] != '/') continue;
    const std::string strLevel = strPath.substr(0, pos);
    if (!FolderExist(strLevel)) CreateFolder(strLevel);
  }
  return FolderExist(strPath);
}

int64_t SystemTimeToTime64(int nYear, int nMonth, int /*nDayOfWeek*/, int nDay, int nHour,
                           int nMinute, int nSecond) {
  std::tm stLocal{};
  stLocal.tm_year = nYear - 1900;
  stLocal.tm_mon = nMonth - 1;
  stLocal.tm_mday = nDay;
  stLocal.tm_hour = nHour;
  stLocal.tm_min = nMinute;
  stLocal.tm_sec = nSecond;
  // The zone's rules decide daylight saving for the date: a flag of 0 would take every summer
  // time as standard time and put the result an hour off the UTC times it is compared with.
  stLocal.tm_isdst = -1;
  errno = 0;
  const std::time_t tResult = std::mktime(&stLocal);
  // mktime answers -1 both for a failure and for 1969-12-31 23:59:59 UTC; either is refused.
  if (tResult == static_cast<std::time_t>(-1) || tResult < 0) return -1;
  return static_cast<int64_t>(tResult);
}

}  // namespace Orvane
