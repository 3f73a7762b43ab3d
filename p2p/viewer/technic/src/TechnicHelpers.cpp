/*
 * Gathers stateless helpers for text encodings, paths and time, plus one process-wide text
 * encoding flag. The encoding functions go through convert(), which treats wide text as raw bytes,
 * and toWide() turns such bytes back into characters. The time functions work on plain numbers and
 * LocalDateTime fields. Two ways to local time exist: localMicroseconds() applies the standard
 * offset, while currentLocalDateTime() also follows daylight saving.
 */
#include "TechnicHelpers.h"

#include <iconv.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace Technic {

namespace {

// Just stored for callers; the conversions below don't consult it.
std::atomic<int32_t> g_iTextEncoding{0};

// iconv from one encoding into another; empty on any invalid or incomplete input.
std::string convert(const char* pszTo, const char* pszFrom, const char* pIn, std::size_t inBytes) {
  iconv_t cd = iconv_open(pszTo, pszFrom);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  // Sized for the widest growth here: one ASCII byte becomes a wchar_t of 4 bytes. The unused tail
  // is cut off after the conversion.
  std::string strOut(inBytes * 4 + 16, '\0');
  char* pInput = const_cast<char*>(pIn);
  char* pOutput = strOut.data();
  std::size_t outLeft = strOut.size();
  const std::size_t result = iconv(cd, &pInput, &inBytes, &pOutput, &outLeft);
  iconv_close(cd);
  // iconv counts inBytes down as it reads, so anything left over means the text wasn't fully
  // converted.
  if (result == static_cast<std::size_t>(-1) || inBytes != 0) return {};
  strOut.resize(strOut.size() - outLeft);
  return strOut;
}

std::wstring toWide(const std::string& strBytes) {
  std::wstring strWide(strBytes.size() / sizeof(wchar_t), L'\0');
  // Copied rather than cast, since a char buffer carries no promise of wchar_t alignment.
  std::memcpy(strWide.data(), strBytes.data(), strWide.size() * sizeof(wchar_t));
  return strWide;
}

}  // namespace

int32_t textEncoding() { return g_iTextEncoding.load(); }
void setTextEncoding(int32_t iValue) { g_iTextEncoding = iValue; }

std::wstring gbkToWide(const std::string& strGbk) {
  return toWide(convert("WCHAR_T", "GBK", strGbk.data(), strGbk.size()));
}

std::wstring utf8ToWide(const std::string& strUtf8) {
  return toWide(convert("WCHAR_T", "UTF-8", strUtf8.data(), strUtf8.size()));
}

std::string wideToUtf8(const std::wstring& strWide) {
  return convert("UTF-8", "WCHAR_T", reinterpret_cast<const char*>(strWide.data()), strWide.size() * sizeof(wchar_t));
}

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
  // True for folders as well as files, which createDirectories() relies on.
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
  // Runs one step past the end, so that the last part is handled without a closing separator. For
  // "/a//b" it makes "/a", skips the empty part and then makes "/a/b".
  for (; i <= strPath.size(); ++i) {
    if (i < strPath.size() && !isSeparator(strPath[i])) {
      strPart += strPath[i];
      continue;
    }
    if (strPart.empty()) continue;
    strPrefix += strPart;
    // EEXIST is accepted because someone else may create the folder between the check and the
    // call.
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
  // Example: 1970-01-01 becomes y = 1969, m = 11, giving 1 + 718685 + 336 + 4 + 492 - 19 - 719499
  // = 0 days. The fields are taken as UTC and aren't range-checked.
  const int64_t llDays = iDay + 365 * y + (m * 367) / 12 + y / 400 + y / 4 - y / 100 - 719'499;
  return ((llDays * 24 + iHour) * 60 + iMinute) * 60 + iSecond;
}

TickTime tickTime(uint64_t qwTickMs) {
  // 123456 ms gives 123 s and 456000 us.
  return {static_cast<int64_t>(qwTickMs / 1000), static_cast<int64_t>((qwTickMs * 1000) % 1'000'000)};
}

// Drops a part below one millisecond: 2 s and 500999 us give 2500.
int64_t sleepMilliseconds(int64_t llSeconds, int64_t llMicroseconds) { return llSeconds * 1000 + llMicroseconds / 1000; }

int64_t localMicroseconds() {
  const int64_t llUtc = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
  // Rereads TZ, so a zone changed at run time takes effect.
  tzset();
  // `timezone` is seconds west of UTC for standard time; daylight saving is not applied.
  return llUtc - static_cast<int64_t>(timezone) * 1'000'000;
}

LocalDateTime localDateTime(int64_t llLocalMicros) {
  // Floor division, so that a microsecond before 1970 falls in 1969's last second.
  int64_t llSeconds = llLocalMicros / 1'000'000;
  if (llLocalMicros % 1'000'000 < 0) --llSeconds;
  time_t seconds = static_cast<time_t>(llSeconds);
  struct tm fields {};
  // The zone offset is already in the value, so gmtime_r splits it as it stands; localtime_r would
  // add the offset twice.
  gmtime_r(&seconds, &fields);
  return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec};
}

LocalDateTime currentLocalDateTime() {
  time_t now = time(nullptr);
  struct tm fields {};
  localtime_r(&now, &fields);
  return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec};
}

std::string timeText(int32_t iStyle, const LocalDateTime& t) {
  char acText[48];
  switch (iStyle) {
    case kTimeTextCompact:
      std::snprintf(acText, sizeof acText, "%04d%02d%02d%02d%02d%02d", t.iYear, t.iMonth, t.iDay, t.iHour, t.iMinute,
                    t.iSecond);
      break;
    case kTimeTextDateTime:
      std::snprintf(acText, sizeof acText, "%04d-%02d-%02d %02d:%02d:%02d", t.iYear, t.iMonth, t.iDay, t.iHour,
                    t.iMinute, t.iSecond);
      break;
    case kTimeTextDate: std::snprintf(acText, sizeof acText, "%04d-%02d-%02d", t.iYear, t.iMonth, t.iDay); break;
    case kTimeTextTime: std::snprintf(acText, sizeof acText, "%02d:%02d:%02d", t.iHour, t.iMinute, t.iSecond); break;
    // An unknown style gives an empty text.
    default: return {};
  }
  return acText;
}

std::string decimalText(int64_t llValue) { return std::to_string(llValue); }

int64_t highResMicroseconds() {
  // The steady clock never runs backwards, but its start is arbitrary: use it for intervals, not
  // for dates.
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace Technic
