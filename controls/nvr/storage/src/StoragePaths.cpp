/*
 * Builds the folder and file names of records and pictures from a root, a device key, a channel
 * number and a start time, and reads the begin time and the channel number back from such paths.
 * Texts and seconds meet in LocalTimeOf and SecondsOfLocalTime, so names are in local time and
 * depend on the time zone in force. ReadFileFacts asks the file system first and falls back on the
 * file name for the begin time. Nothing here keeps state between calls.
 */
#include "StoragePaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <cctype>
#include <cstdio>

#include "CSafePath.h"

namespace NvrStorage {

namespace {

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Takes plain digits only, so a sign or a space fails. On failure iValue may already hold the
// digits read so far. From "20240315", position 4 and count 2 give 0, then 0 * 10 + 3 = 3.
bool ReadDigits(const std::string& strText, std::size_t nAt, std::size_t nCount, int& iValue) {
  if (nAt + nCount > strText.size()) return false;
  iValue = 0;
  for (std::size_t i = nAt; i < nAt + nCount; ++i) {
    if (strText[i] < '0' || strText[i] > '9') return false;
    iValue = iValue * 10 + (strText[i] - '0');
  }
  return true;
}

}  // namespace

std::string DeviceKeyOf(const std::string& strMacAddress) {
  // The MAC text comes from the device: only what a MAC is made of may become a folder name.
  std::string strKey;
  strKey.reserve(strMacAddress.size());
  for (const char c : strMacAddress) strKey.push_back(c == ':' ? '-' : IsHexDigit(c) ? c : '_');
  // An empty key would drop a level from the path, and the channel folders would lie directly in
  // the day folder.
  return strKey.empty() ? "_" : strKey;
}

NCL::QueryTime LocalTimeOf(int64_t llSeconds) {
  const time_t tTime = static_cast<time_t>(llSeconds);
  tm stLocal{};
  localtime_r(&tTime, &stLocal);
  return NCL::QueryTime{stLocal.tm_year + 1900, stLocal.tm_mon + 1, stLocal.tm_mday,
                        stLocal.tm_hour,        stLocal.tm_min,     stLocal.tm_sec};
}

int64_t SecondsOfLocalTime(const NCL::QueryTime& stTime) {
  tm stLocal{};
  stLocal.tm_year = stTime.nYear - 1900;
  stLocal.tm_mon = stTime.nMonth - 1;
  stLocal.tm_mday = stTime.nDay;
  stLocal.tm_hour = stTime.nHour;
  stLocal.tm_min = stTime.nMinute;
  stLocal.tm_sec = stTime.nSecond;
  // A negative value lets mktime find out whether summer time applies on that date; a fixed 0
  // would shift summer times.
  stLocal.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&stLocal));
}

std::string DateText(int64_t llSeconds) {
  const NCL::QueryTime stTime = LocalTimeOf(llSeconds);
  char acText[32];
  // Month and day are padded so that, with four-digit years, the order of the texts is the order
  // of the days; RebuildIndex compares day folders that way.
  std::snprintf(acText, sizeof acText, "%d%02d%02d", stTime.nYear, stTime.nMonth, stTime.nDay);
  return acText;
}

std::string DateTimeText(int64_t llSeconds) {
  const NCL::QueryTime stTime = LocalTimeOf(llSeconds);
  char acText[48];
  std::snprintf(acText, sizeof acText, "%d%02d%02d-%02d%02d%02d", stTime.nYear, stTime.nMonth,
                stTime.nDay, stTime.nHour, stTime.nMinute, stTime.nSecond);
  return acText;
}

bool TimeOfFileName(const std::string& strFileName, int64_t& llSeconds) {
  NCL::QueryTime stTime;
  // Eight digits of date, a dash and six of time make 15; what follows, such as the ending, is not
  // looked at.
  if (strFileName.size() < 15 || strFileName[8] != '-') return false;
  if (!ReadDigits(strFileName, 0, 4, stTime.nYear) || !ReadDigits(strFileName, 4, 2, stTime.nMonth) ||
      !ReadDigits(strFileName, 6, 2, stTime.nDay) || !ReadDigits(strFileName, 9, 2, stTime.nHour) ||
      !ReadDigits(strFileName, 11, 2, stTime.nMinute) || !ReadDigits(strFileName, 13, 2, stTime.nSecond))
    return false;
  // ReadDigits yields no negative numbers, so hours, minutes and seconds need only an upper bound.
  // Second 60 admits a leap second, which mktime carries into the next minute.
  if (stTime.nMonth < 1 || stTime.nMonth > 12 || stTime.nDay < 1 || stTime.nDay > 31 ||
      stTime.nHour > 23 || stTime.nMinute > 59 || stTime.nSecond > 60)
    return false;
  llSeconds = SecondsOfLocalTime(stTime);
  return true;
}

std::string JoinPath(const std::string& strRoot, const std::string& strRelative) {
  if (strRoot.empty()) return strRelative;
  return strRoot.back() == '/' ? strRoot + strRelative : strRoot + "/" + strRelative;
}

std::string VideosFolderOf(const std::string& strRoot) {
  return JoinPath(strRoot, "dozerezaz2/videos");
}

std::string ImagesFolderOf(const std::string& strRoot, const std::string& strDeviceKey) {
  return JoinPath(strRoot, "dozerezaz2/images/" + strDeviceKey);
}

std::string RecordFilePath(const std::string& strRoot, int64_t llStartSeconds,
                           const std::string& strDeviceKey, int32_t nChannelNumber) {
  char acChannel[32];
  // Two digits are the least width, not the limit: 5 gives "channel05" and 120 gives "channel120".
  std::snprintf(acChannel, sizeof acChannel, "channel%02d", nChannelNumber);
  // A file that runs past midnight stays in the folder of the day it began.
  return VideosFolderOf(strRoot) + "/" + DateText(llStartSeconds) + "/" + strDeviceKey + "/" +
         acChannel + "/" + DateTimeText(llStartSeconds) + ".mp4";
}

bool IsUnderRoot(const std::string& strPath, const std::vector<std::string>& vecRoots) {
  std::string strRoot;
  std::string strRelative;
  return KestoPlatform::CSafePath::SplitUnderRoot(vecRoots, strPath, strRoot, strRelative);
}

int32_t ChannelNumberOfPath(const std::string& strPath) {
  // The file's own folder: a record root may itself hold the word anywhere in its path.
  const std::size_t nSlash = strPath.rfind('/');
  // A slash at position 0 leaves no folder name before it, and nSlash - 1 below would wrap round.
  if (nSlash == std::string::npos || nSlash == 0) return -1;
  const std::size_t nFolderStart = strPath.rfind('/', nSlash - 1);
  const std::string strFolder =
      strPath.substr(nFolderStart == std::string::npos ? 0 : nFolderStart + 1,
                     nSlash - (nFolderStart == std::string::npos ? 0 : nFolderStart + 1));
  constexpr std::string_view kWord = "channel";
  if (strFolder.compare(0, kWord.size(), kWord) != 0) return -1;
  std::size_t i = kWord.size();
  if (i >= strFolder.size() || !std::isdigit(static_cast<unsigned char>(strFolder[i]))) return -1;
  int64_t llNumber = 0;
  for (; i < strFolder.size() && std::isdigit(static_cast<unsigned char>(strFolder[i])); ++i) {
    llNumber = llNumber * 10 + (strFolder[i] - '0');
    // Checked after each digit, so the number stays at or below 100000 * 10 + 9 and a long run of
    // digits cannot overflow it.
    if (llNumber > 100000) return -1;
  }
  return static_cast<int32_t>(llNumber);
}

std::string FileNameOf(const std::string& strPath) {
  const std::size_t nSlash = strPath.rfind('/');
  return nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
}

bool BeginTimeOf(bool bHasBirthTime, int64_t llBirthSeconds, const std::string& strPath,
                 int64_t& llBeginSeconds) {
  if (bHasBirthTime) {
    llBeginSeconds = llBirthSeconds;
    return true;
  }
  // File systems without birth times: the writer names every file after its start.
  return TimeOfFileName(FileNameOf(strPath), llBeginSeconds);
}

// Fails also when neither a birth time nor the name gives a begin time; stFacts is then already
// partly filled, so callers must heed the result.
bool ReadFileFacts(const std::string& strPath, tagFileFacts& stFacts) {
  struct statx stInfo {};
  if (statx(AT_FDCWD, strPath.c_str(), AT_SYMLINK_NOFOLLOW,
            STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_BTIME, &stInfo) != 0)
    return false;
  // The mask tells which fields the file system really filled in.
  if ((stInfo.stx_mask & (STATX_TYPE | STATX_SIZE)) != (STATX_TYPE | STATX_SIZE)) return false;
  stFacts.bRegular = S_ISREG(stInfo.stx_mode);
  stFacts.qwSize = stInfo.stx_size;
  stFacts.llModifiedSeconds = stInfo.stx_mtime.tv_sec;
  // A birth time of zero seconds counts as none, and the name decides.
  const bool bBirth = (stInfo.stx_mask & STATX_BTIME) != 0 && stInfo.stx_btime.tv_sec != 0;
  return BeginTimeOf(bBirth, stInfo.stx_btime.tv_sec, strPath, stFacts.llBeginSeconds);
}

}  // namespace NvrStorage
