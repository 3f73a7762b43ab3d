#pragma once

// Text, folder and time helpers of the viewer's base library.

#include <cstdint>
#include <string>
#include <vector>

namespace Technic {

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

}  // namespace Technic
