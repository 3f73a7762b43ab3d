#pragma once

// The fixed tables and the value rules of the configuration reads and writes: the two resolution
// tables, the subnet mask and its prefix length, the time-zone table, durations, the user levels
// and the bounded copy of texts into record fields. Plain logic without the SOAP bindings.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "ClientConfigTypes.h"

namespace CommandInfo {

inline constexpr int kResolutionRows = 22;

struct tagResolution {
  int nWidth;
  int nHeight;
};

// The row number is the Resolution value of a CompressInfo record.
extern const tagResolution kResolutionIndexTable[kResolutionRows];
// The row number is the bit number in the StreamFormatCap capability mask.
extern const tagResolution kResolutionCapabilityTable[kResolutionRows];

// The first row whose width and height both match, or -1.
int FindResolution(const tagResolution (&astTable)[kResolutionRows], int nWidth, int nHeight);

// The prefix length of a dotted subnet mask: its leading one bits. Empty when the text is no
// dotted IPv4 address or the ones are not contiguous (255.0.255.0): such a mask names no network.
std::optional<int> MaskPrefix(const char* pszMask, std::size_t capacity);
// The dotted mask of a prefix length 1 to 32 (24 gives 255.255.255.0).
std::string MaskText(int nPrefix);

// A picture value (brightness 0..255, contrast and saturation 0..127 in the record) and the
// device's own range of it. Without a range (fMax - fMin not above 0) the value is taken as it
// stands. A device value reads as its step truncated toward zero (outside the range: as its
// nearest end); a record value is written as the lowest device value that reads as that step, so
// that a value written and read back is the one written.
struct tagPictureScale {
  bool bRange = false;
  float fMin = 0;
  float fMax = 0;
  int nScale = 255;
};
int32_t PictureToRecord(float fValue, const tagPictureScale& stScale);
float PictureFromRecord(int32_t nValue, const tagPictureScale& stScale);

inline constexpr int kTimeZoneRows = 34;
// The POSIX time-zone strings by time-zone number (DeviceCfgStruct's TimeZone).
extern const char* const kTimeZoneTable[kTimeZoneRows];

// The offset a time-zone string gives, as what is added to the local time to get UTC: a string
// holding "-" gives minus the hours after the "-" and minus the minutes after the ":"; any other
// the hours from its first digit and the minutes after the ":" ("CST-8" {-8, 0}, "IST-5:30"
// {-5, -30}, "NST3:30" {3, 30}, "GMT0" {0, 0}).
struct tagZoneOffset {
  int nHours;
  int nMinutes;
};
tagZoneOffset ZoneOffsetOf(const char* pszZone);
// The same offset as the local time's distance ahead of UTC, in minutes ("CST-8" gives +480).
int MinutesAheadOfUtc(const tagZoneOffset& stOffset);

// A calendar time (years, months 1-12, days, hours, minutes, seconds).
struct tagCalendarTime {
  int nYear = 0;
  int nMonth = 0;
  int nDay = 0;
  int nHour = 0;
  int nMinute = 0;
  int nSecond = 0;
  bool operator==(const tagCalendarTime&) const = default;
};

// The seconds since 1970 of a calendar time taken as UTC; empty when it is no real date and time
// (month 13, February 30, hour 24, ...).
std::optional<int64_t> UtcSeconds(const tagCalendarTime& stTime);
tagCalendarTime UtcCalendar(int64_t nSeconds);

// xsd:duration text and milliseconds: "PT1H30M", "P1DT2.5S" (a month counts 30 days, a year 12
// months). Empty for a text that is no duration.
std::optional<int64_t> DurationMilliseconds(const std::string& strDuration);
std::string DurationText(int64_t nMilliseconds);

// The ONVIF user levels as the bindings number them.
enum eUserLevel {
  USER_LEVEL_ADMINISTRATOR = 0,
  USER_LEVEL_OPERATOR = 1,
  USER_LEVEL_USER = 2,
  USER_LEVEL_ANONYMOUS = 3,
  USER_LEVEL_EXTENDED = 4,
};
// The rights a level reads as: every flag set, then the level's flags cleared.
void RightsOfLevel(int nLevel, UserRightStruct& stRights);
// The level the remote rights 0 to 5 give, the reverse of RightsOfLevel.
eUserLevel LevelOfRights(const UserRightStruct& stRights);

// Copies a text into a fixed field with its terminator: at most capacity - 1 bytes, cut before a
// UTF-8 sequence that would not fit whole.
void CopyText(char* pcField, std::size_t capacity, const std::string& strText);
template <std::size_t N>
void CopyText(char (&acField)[N], const std::string& strText) {
  CopyText(acField, N, strText);
}
// A text field of a caller's record, read up to its first NUL or its end.
std::string FieldText(const char* pcField, std::size_t capacity);
template <std::size_t N>
std::string FieldText(const char (&acField)[N]) {
  return FieldText(acField, N);
}

}  // namespace CommandInfo
