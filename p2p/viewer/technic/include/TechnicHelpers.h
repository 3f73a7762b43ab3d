#pragma once

// Text, folder and time helpers of the viewer's base library.

#include <cstdint>
#include <string>
#include <vector>

namespace Technic {

// The process-wide text-encoding flag: 0 (at load) while texts from the host are code page 936,
// 1 once they are UTF-8 (the pane grid sets it).
int32_t textEncoding();
void setTextEncoding(int32_t iValue);

// Conversions; an invalid input gives an empty text.
std::wstring gbkToWide(const std::string& strGbk);
std::wstring utf8ToWide(const std::string& strUtf8);
std::string wideToUtf8(const std::wstring& strWide);

// The non-empty parts of a text between separators: leading, doubled and trailing separators add
// no part.
std::vector<std::string> splitText(const std::string& strText, char cSeparator);

bool fileExists(const std::string& strPath);

// Creates every missing folder of the path in turn; true when the whole path exists at the end.
// Both separators are taken; a leading double separator (a network path) stays in front.
bool createDirectories(const std::string& strPath);

// Seconds since 1970 of a calendar time taken as UTC (month 1..12).
int64_t toUnixSeconds(int32_t iYear, int32_t iMonth, int32_t iDay, int32_t iHour, int32_t iMinute, int32_t iSecond);

struct TickTime {
  int64_t llSeconds;
  int64_t llMicroseconds;
};
// A tick count in milliseconds as seconds and microseconds.
TickTime tickTime(uint64_t qwTickMs);
// Milliseconds of seconds and microseconds.
int64_t sleepMilliseconds(int64_t llSeconds, int64_t llMicroseconds);
// Microseconds since 1970 of the local standard time (the zone's offset from UTC without
// daylight saving).
int64_t localMicroseconds();
// Microseconds of a monotonic high-resolution clock.
int64_t highResMicroseconds();

// Calendar fields (month 1..12).
struct LocalDateTime {
  int32_t iYear, iMonth, iDay, iHour, iMinute, iSecond;
};
// The fields of a localMicroseconds value (it already holds the zone's offset).
LocalDateTime localDateTime(int64_t llLocalMicros);
// The system's local time now, daylight saving included (what the logger's lines show).
LocalDateTime currentLocalDateTime();

enum eTimeTextStyle : int32_t {
  kTimeTextCompact = 1,   // "YYYYMMDDhhmmss", as in file names
  kTimeTextDateTime = 2,  // "YYYY-MM-DD hh:mm:ss", the logger's
  kTimeTextDate = 3,      // "YYYY-MM-DD"
  kTimeTextTime = 4,      // "hh:mm:ss"
};
// The fields in one of the styles; an unknown style gives an empty text.
std::string timeText(int32_t iStyle, const LocalDateTime& stTime);

// The decimal text of an integer, with a leading '-' when negative.
std::string decimalText(int64_t llValue);

}  // namespace Technic
