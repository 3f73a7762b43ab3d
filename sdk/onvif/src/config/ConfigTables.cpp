/*
 * Translates between the values an ONVIF device speaks and those of the fixed-layout records:
 * picture levels, resolutions, time zones, network masks, durations, user levels and text fields.
 * Most conversions come in pairs that are meant to undo each other, so a change to one side has to
 * be matched on the other. Nothing here sends a request or keeps state between calls; the tables
 * are constant and results depend on the arguments alone. Text that cannot be converted comes back
 * as an empty optional and an unlisted resolution as -1, which the caller must test before using
 * the result.
 */
#include "ConfigTables.h"

#include <arpa/inet.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace CommandInfo {

// Clamps the value into the device's range, then scales it and drops the fraction: with a range of
// 0 to 100 and a scale of 255, 50 gives 127.5 and is stored as 127. Without a usable range the
// value is only truncated. The negated comparison also turns away a NaN span, which a plain test
// for zero or less would let through.
int32_t PictureToRecord(float fValue, const tagPictureScale& stScale) {
  const float fSpan = stScale.fMax - stScale.fMin;
  if (!stScale.bRange || !(fSpan > 0.0f)) return static_cast<int32_t>(fValue);
  const float fWithin = std::fmin(std::fmax(fValue, stScale.fMin), stScale.fMax);
  return static_cast<int32_t>((fWithin - stScale.fMin) / fSpan * static_cast<float>(stScale.nScale));
}

// Yields the lower edge of the step, since PictureToRecord truncates: on a range of 0 to 100 with
// a scale of 255, step 127 becomes about 49.804. The two ends return the device's exact limits
// with no arithmetic, and values outside the scale are held to them.
float PictureFromRecord(int32_t nValue, const tagPictureScale& stScale) {
  const float fSpan = stScale.fMax - stScale.fMin;
  if (!stScale.bRange || !(fSpan > 0.0f)) return static_cast<float>(nValue);
  if (nValue <= 0) return stScale.fMin;
  if (nValue >= stScale.nScale) return stScale.fMax;
  float fValue = static_cast<float>(
      static_cast<double>(stScale.fMin) +
      static_cast<double>(nValue) / static_cast<double>(stScale.nScale) * static_cast<double>(fSpan));
  // The step's lower edge may fall a rounding below it; moved up until it reads as the step.
  for (int nTries = 0; nTries < 64 && PictureToRecord(fValue, stScale) < nValue; ++nTries) {
    fValue = std::nextafter(fValue, stScale.fMax);
  }
  return std::fmin(fValue, stScale.fMax);
}

// The row number itself is the record's resolution value, so rows must not be moved or removed.
// 352x288 stands in several rows; a search reports the first, row 0.
const tagResolution kResolutionIndexTable[kResolutionRows] = {
    {352, 288},   {704, 576},   {352, 288},   {352, 288},   {352, 288},   {176, 144},
    {320, 240},   {640, 480},   {800, 600},   {1024, 768},  {1280, 720},  {1280, 960},
    {1280, 1024}, {1600, 1200}, {1920, 1080}, {960, 576},   {2560, 1920}, {1280, 800},
    {2304, 1296}, {2048, 1536}, {640, 360},   {2560, 1440}};

// Here the row number is a bit position in the capability mask that ReadCompress builds. The order
// differs from the index table: 1280x800 is row 19 here but row 17 there, so the two are not
// interchangeable.
const tagResolution kResolutionCapabilityTable[kResolutionRows] = {
    {176, 144},   {352, 288},   {704, 288},   {704, 576},   {704, 576},   {704, 288},
    {320, 240},   {640, 480},   {800, 600},   {1024, 768},  {1280, 720},  {1280, 960},
    {1280, 1024}, {1600, 1200}, {1920, 1080}, {960, 576},   {2560, 1920}, {2304, 1296},
    {2048, 1536}, {1280, 800},  {640, 360},   {2560, 1440}};

// Signs follow the POSIX TZ convention, the reverse of everyday notation: CST-8 is eight hours
// ahead of UTC, PST8 eight hours behind.
const char* const kTimeZoneTable[kTimeZoneRows] = {
    "GMT0",    "CET-1",  "EET-2",  "AST-3",    "IRT-3:30", "GMT-4", "AFT-4:30", "PKT-5",  "IST-5:30",
    "NPT-5:45", "BDT-6", "MMT-6:30", "ICT-7",  "CST-8",    "JST-9", "CST-9:30", "EST-10", "SBT-11",
    "NZST-12", "TOT-13", "GMT12",  "SST11",    "HAST10",   "AKST9", "PST8",     "MST7",   "CST6",
    "EST5",    "VET4:30", "AST4",  "NST3:30",  "BRT3",     "GST2",  "CVT1"};

namespace {

// Leading decimal digits as a number; none give 0.
int LeadingNumber(const char* pszText) {
  int nValue = 0;
  for (; *pszText >= '0' && *pszText <= '9'; ++pszText) nValue = nValue * 10 + (*pszText - '0');
  return nValue;
}

constexpr int64_t kSecondsPerDay = 86400;

}  // namespace

int FindResolution(const tagResolution (&astTable)[kResolutionRows], int nWidth, int nHeight) {
  for (int nRow = 0; nRow < kResolutionRows; ++nRow) {
    if (astTable[nRow].nWidth == nWidth && astTable[nRow].nHeight == nHeight) return nRow;
  }
  return -1;
}

std::optional<int> MaskPrefix(const char* pszMask, std::size_t capacity) {
  const std::string strMask = FieldText(pszMask, capacity);
  in_addr stMask{};
  if (inet_pton(AF_INET, strMask.c_str(), &stMask) != 1) return std::nullopt;
  const uint32_t dwMask = ntohl(stMask.s_addr);
  int nPrefix = 0;
  while (nPrefix < 32 && (dwMask & (0x80000000u >> nPrefix)) != 0) ++nPrefix;
  // Every bit after the leading ones must be clear.
  const uint32_t dwExpected = nPrefix == 0 ? 0 : 0xFFFFFFFFu << (32 - nPrefix);
  if (dwMask != dwExpected) return std::nullopt;
  return nPrefix;
}

std::string MaskText(int nPrefix) {
  // Prefixes 0 and 32 are handled apart because shifting a 32-bit value by 32 is undefined. A
  // prefix of 20 gives 0xFFFFF000, written as 255.255.240.0.
  const uint32_t dwMask = nPrefix <= 0 ? 0 : nPrefix >= 32 ? 0xFFFFFFFFu : 0xFFFFFFFFu << (32 - nPrefix);
  char acText[16];
  std::snprintf(acText, sizeof acText, "%u.%u.%u.%u", dwMask >> 24, (dwMask >> 16) & 0xFF,
                (dwMask >> 8) & 0xFF, dwMask & 0xFF);
  return acText;
}

// Keeps the sign of the zone text and gives it to the minutes as well: IST-5:30 becomes -5 and
// -30, NST3:30 becomes 3 and 30. The text must be terminated and not null.
tagZoneOffset ZoneOffsetOf(const char* pszZone) {
  tagZoneOffset stOffset{0, 0};
  const char* pszColon = std::strchr(pszZone, ':');
  if (const char* pszMinus = std::strchr(pszZone, '-')) {
    stOffset.nHours = -LeadingNumber(pszMinus + 1);
    stOffset.nMinutes = pszColon != nullptr ? -LeadingNumber(pszColon + 1) : 0;
    return stOffset;
  }
  const char* pszDigit = pszZone;
  while (*pszDigit != '\0' && (*pszDigit < '0' || *pszDigit > '9')) ++pszDigit;
  stOffset.nHours = LeadingNumber(pszDigit);
  stOffset.nMinutes = pszColon != nullptr ? LeadingNumber(pszColon + 1) : 0;
  return stOffset;
}

// Flips the POSIX sign: -5 and -30 give 330 minutes ahead, 3 and 30 give -210.
int MinutesAheadOfUtc(const tagZoneOffset& stOffset) {
  return -(stOffset.nHours * 60 + stOffset.nMinutes);
}

// Validity is decided by converting back, not by testing for -1, which is also the genuine result
// for 1969-12-31 23:59:59. February 30 comes back as a day in March and is refused.
std::optional<int64_t> UtcSeconds(const tagCalendarTime& stTime) {
  std::tm stTm{};
  stTm.tm_year = stTime.nYear - 1900;
  stTm.tm_mon = stTime.nMonth - 1;
  stTm.tm_mday = stTime.nDay;
  stTm.tm_hour = stTime.nHour;
  stTm.tm_min = stTime.nMinute;
  stTm.tm_sec = stTime.nSecond;
  const time_t tSeconds = timegm(&stTm);
  // timegm moves fields that are out of range into the next ones: such a time is no real one.
  if (UtcCalendar(tSeconds) != stTime) return std::nullopt;
  return static_cast<int64_t>(tSeconds);
}

tagCalendarTime UtcCalendar(int64_t nSeconds) {
  const time_t tSeconds = static_cast<time_t>(nSeconds);
  std::tm stTm{};
  gmtime_r(&tSeconds, &stTm);
  return {stTm.tm_year + 1900, stTm.tm_mon + 1, stTm.tm_mday,
          stTm.tm_hour,        stTm.tm_min,     stTm.tm_sec};
}

std::optional<int64_t> DurationMilliseconds(const std::string& strDuration) {
  const char* pc = strDuration.c_str();
  bool bNegative = false;
  if (*pc == '-') {
    bNegative = true;
    ++pc;
  }
  if (*pc++ != 'P') return std::nullopt;
  int64_t nYears = 0, nMonths = 0, nDays = 0, nHours = 0, nMinutes = 0, nMilliseconds = 0;
  bool bTime = false, bAny = false;
  while (*pc != '\0') {
    if (*pc == 'T') {
      if (bTime) return std::nullopt;
      bTime = true;
      ++pc;
      continue;
    }
    if (!std::isdigit(static_cast<unsigned char>(*pc))) return std::nullopt;
    int64_t nValue = 0;
    int nDigits = 0;
    while (std::isdigit(static_cast<unsigned char>(*pc))) {
      // Past 15 digits a duration means nothing to a camera.
      if (++nDigits > 15) return std::nullopt;
      nValue = nValue * 10 + (*pc++ - '0');
    }
    int64_t nFraction = 0;
    if (*pc == '.') {
      ++pc;
      // Weights for the first three decimals are 100, 10 and 1, then 0, so further digits are
      // consumed without effect: .2345 adds 234.
      int nScale = 100;
      while (std::isdigit(static_cast<unsigned char>(*pc))) {
        nFraction += (*pc++ - '0') * nScale;
        nScale /= 10;
      }
      if (*pc != 'S') return std::nullopt;
    }
    // A number with no unit takes the terminator here; it matches no unit, so the function returns
    // before reading past the end.
    const char cUnit = *pc++;
    bAny = true;
    if (!bTime && cUnit == 'Y') nYears = nValue;
    else if (!bTime && cUnit == 'M') nMonths = nValue;
    else if (!bTime && cUnit == 'D') nDays = nValue;
    else if (bTime && cUnit == 'H') nHours = nValue;
    else if (bTime && cUnit == 'M') nMinutes = nValue;
    else if (bTime && cUnit == 'S') nMilliseconds = nValue * 1000 + nFraction;
    else return std::nullopt;
  }
  if (!bAny) return std::nullopt;
  const int64_t nTotal =
      ((((nYears * 12 + nMonths) * 30 + nDays) * 24 + nHours) * 60 + nMinutes) * 60000 +
      nMilliseconds;
  return bNegative ? -nTotal : nTotal;
}

// Writes seconds only, with three decimals when needed: 90000 gives PT90S and -1500 gives
// -PT1.500S. The magnitude is negated as unsigned because the smallest int64_t has no positive
// counterpart.
std::string DurationText(int64_t nMilliseconds) {
  const bool bNegative = nMilliseconds < 0;
  const uint64_t nMagnitude =
      bNegative ? 0 - static_cast<uint64_t>(nMilliseconds) : static_cast<uint64_t>(nMilliseconds);
  char acText[48];
  if (nMagnitude % 1000 == 0) {
    std::snprintf(acText, sizeof acText, "%sPT%lluS", bNegative ? "-" : "",
                  static_cast<unsigned long long>(nMagnitude / 1000));
  } else {
    std::snprintf(acText, sizeof acText, "%sPT%llu.%03lluS", bNegative ? "-" : "",
                  static_cast<unsigned long long>(nMagnitude / 1000),
                  static_cast<unsigned long long>(nMagnitude % 1000));
  }
  return acText;
}

// Starts with every flag set and clears those the level lacks. Remote flags 0 to 5 must stay in
// step with LevelOfRights, which recovers the level from them.
void RightsOfLevel(int nLevel, UserRightStruct& stRights) {
  stRights.Valid = 1;
  for (int i = 0; i < 32; ++i) {
    stRights.LocalRight[i] = 1;
    stRights.RemoteRight[i] = 1;
    stRights.ChannelRight[i] = 1;
  }
  switch (nLevel) {
    case USER_LEVEL_OPERATOR:
      for (int i = 0; i < 8; ++i) stRights.ChannelRight[i] = 0;
      for (int i : {1, 2, 3}) stRights.RemoteRight[i] = 0;
      break;
    case USER_LEVEL_USER:
      for (int i : {0, 4, 5}) stRights.RemoteRight[i] = 0;
      break;
    case USER_LEVEL_ANONYMOUS:
      for (int i = 0; i < 6; ++i) stRights.RemoteRight[i] = 0;
      break;
    default:
      break;
  }
}

// Looks at remote flags 0 to 5 only. The fullest set is tested first because it contains the other
// two; flags 0, 1, 4 and 5 together give operator.
eUserLevel LevelOfRights(const UserRightStruct& stRights) {
  auto set = [&](std::initializer_list<int> flags) {
    for (int i : flags) {
      if (stRights.RemoteRight[i] == 0) return false;
    }
    return true;
  };
  if (set({0, 1, 2, 3, 4, 5})) return USER_LEVEL_ADMINISTRATOR;
  if (set({0, 4, 5})) return USER_LEVEL_OPERATOR;
  if (set({1, 2, 3})) return USER_LEVEL_USER;
  return USER_LEVEL_ANONYMOUS;
}

// Stops at an embedded null and never splits a UTF-8 character: with a capacity of 4, "ab"
// followed by a two-byte character is stored as "ab". Bytes after the terminator keep their old
// content.
void CopyText(char* pcField, std::size_t capacity, const std::string& strText) {
  if (capacity == 0) return;
  std::size_t length = strnlen(strText.c_str(), strText.size());
  if (length > capacity - 1) {
    length = capacity - 1;
    // Back to the first byte of a sequence that would be cut.
    while (length > 0 && (static_cast<unsigned char>(strText[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(pcField, strText.data(), length);
  pcField[length] = '\0';
}

// A field filled to its last byte may have no terminator, so the length is bounded by the
// capacity.
std::string FieldText(const char* pcField, std::size_t capacity) {
  return std::string(pcField, strnlen(pcField, capacity));
}

}  // namespace CommandInfo
