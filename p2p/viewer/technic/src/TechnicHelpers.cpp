#include "TechnicHelpers.h"

#include <sys/stat.h>

#include <cerrno>

namespace Technic {

std::vector<std::string> splitText(const std::string& strText, char cSeparator) {
  std::vector<std::string> vecParts;
  std::string strPart;
  for (char c : strText) {
    if (c != cSeparator) {
      strPart += c;
      continue;
    }
    if (!strPart.empty()) vecParts.push_back(strPart);
    strPart.clear();
  }
  if (!strPart.empty()) vecParts.push_back(strPart);
  return vecParts;
}

bool fileExists(const std::string& strPath) {
  struct stat info {};
  return !strPath.empty() && ::stat(strPath.c_str(), &info) == 0;
}

bool createDirectories(const std::string& strPath) {
  if (strPath.empty()) return false;
  if (fileExists(strPath)) return true;
  auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
  std::string strPrefix;
  std::size_t i = 0;
  // A network path keeps its two leading separators; a rooted path its one.
  while (i < strPath.size() && i < 2 && isSeparator(strPath[i])) strPrefix += strPath[i++];
  std::string strPart;
  for (; i <= strPath.size(); ++i) {
    if (i < strPath.size() && !isSeparator(strPath[i])) {
      strPart += strPath[i];
      continue;
    }
    if (strPart.empty()) continue;
    strPrefix += strPart;
    if (!fileExists(strPrefix) && ::mkdir(strPrefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
    strPrefix += '/';
    strPart.clear();
  }
  // The path as made, with its separators as this system writes them.
  return fileExists(strPrefix);
}

int64_t toUnixSeconds(int32_t iYear, int32_t iMonth, int32_t iDay, int32_t iHour, int32_t iMinute, int32_t iSecond) {
  // March-based year: January and February count as months 11 and 12 of the year before.
  int64_t y = iYear;
  int64_t m = iMonth;
  if (m <= 2) {
    y -= 1;
    m += 10;
  } else {
    m -= 2;
  }
  const int64_t llDays = iDay + 365 * y + (m * 367) / 12 + y / 400 + y / 4 - y / 100 - 719'499;
  return ((llDays * 24 + iHour) * 60 + iMinute) * 60 + iSecond;
}

TickTime tickTime(uint64_t qwTickMs) {
  return {static_cast<int64_t>(qwTickMs / 1000), static_cast<int64_t>((qwTickMs * 1000) % 1'000'000)};
}

int64_t sleepMilliseconds(int64_t llSeconds, int64_t llMicroseconds) { return llSeconds * 1000 + llMicroseconds / 1000; }

}  // namespace Technic
