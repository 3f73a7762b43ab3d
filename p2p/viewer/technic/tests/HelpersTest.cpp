/*
 * Checks the text, path and time helpers, mostly with tables of inputs and expected results. Date
 * arithmetic is compared with the C library, and clock readings are bracketed by readings taken
 * before and after the call, so no fixed time is needed. The two tests that change TZ put the old
 * value back at the end, because the variable is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TechnicHelpers.h"

using namespace Technic;

TEST(TextHelpers, SplitIgnoresEmptyParts) {
  // Separators at the start, at the end or in a row add no empty parts, so a text made of
  // separators alone gives an empty list.
  const struct {
    const char* pszText;
    std::vector<std::string> vecParts;
  } kCases[] = {
      {"a,b,c", {"a", "b", "c"}}, {",a,,b,", {"a", "b"}}, {"", {}}, {",,,", {}}, {"one", {"one"}},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.vecParts, splitText(c.pszText, ',')) << c.pszText;
}

TEST(TextHelpers, CreateDirectoriesMakesEachMissingFolder) {
  // Writable, since mkdtemp fills in the name in place.
  char acTemplate[] = "/tmp/kesto-technic-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(acTemplate));
  const std::string strRoot = acTemplate;
  EXPECT_TRUE(createDirectories(strRoot));  // exists already
  // The doubled and the closing separator must not count as folders of their own.
  EXPECT_TRUE(createDirectories(strRoot + "/a/b//c/"));
  EXPECT_TRUE(std::filesystem::is_directory(strRoot + "/a/b/c"));
  // Backslashes separate folders too: this makes d and then e inside it, not one folder with
  // backslashes in its name.
  EXPECT_TRUE(createDirectories(strRoot + "\\d\\e"));
  EXPECT_TRUE(std::filesystem::is_directory(strRoot + "/d/e"));
  // A file in the way: the path cannot exist.
  std::ofstream(strRoot + "/file") << "x";
  // "file" exists and is passed over, but mkdir can't make "f" below a regular file.
  EXPECT_FALSE(createDirectories(strRoot + "/file/f"));
  EXPECT_FALSE(createDirectories(""));
  EXPECT_FALSE(fileExists(strRoot + "/missing"));
  EXPECT_TRUE(fileExists(strRoot + "/file"));
  std::error_code error;
  std::filesystem::remove_all(strRoot, error);
}

TEST(TimeHelpers, UnixSecondsAgreeWithTheCLibrary) {
  // Chosen around the calendar's edges: 2000 is a leap year through the 400-year rule while 2100
  // isn't one, January and February take the formula's other branch, and 2038-01-19 03:14:08 is
  // the first second beyond a signed 32-bit count.
  const struct {
    int y, mo, d, h, mi, s;
  } kCases[] = {
      {1970, 1, 1, 0, 0, 0},  {1999, 12, 31, 23, 59, 59}, {2000, 2, 29, 12, 0, 0},
      {2000, 3, 1, 0, 0, 0},  {2026, 12, 15, 22, 35, 0},  {2100, 2, 28, 1, 2, 3},
      {2024, 1, 31, 8, 0, 0}, {2038, 1, 19, 3, 14, 8},
  };
  for (const auto& c : kCases) {
    std::tm tm{};
    tm.tm_year = c.y - 1900;
    tm.tm_mon = c.mo - 1;
    tm.tm_mday = c.d;
    tm.tm_hour = c.h;
    tm.tm_min = c.mi;
    tm.tm_sec = c.s;
    // timegm reads the fields as UTC, as toUnixSeconds() does, so the machine's zone has no
    // influence.
    EXPECT_EQ(static_cast<int64_t>(timegm(&tm)), toUnixSeconds(c.y, c.mo, c.d, c.h, c.mi, c.s))
        << c.y << "-" << c.mo << "-" << c.d;
  }
}

TEST(TimeHelpers, TickTimeAndSleepMilliseconds) {
  const struct {
    uint64_t qwTickMs;
    int64_t llSeconds, llMicroseconds;
  } kCases[] = {{0, 0, 0}, {999, 0, 999'000}, {1000, 1, 0}, {123'456, 123, 456'000}};
  for (const auto& c : kCases) {
    const TickTime t = tickTime(c.qwTickMs);
    EXPECT_EQ(c.llSeconds, t.llSeconds) << c.qwTickMs;
    EXPECT_EQ(c.llMicroseconds, t.llMicroseconds) << c.qwTickMs;
    // Ticks are whole milliseconds, so splitting and joining them loses nothing.
    EXPECT_EQ(static_cast<int64_t>(c.qwTickMs), sleepMilliseconds(t.llSeconds, t.llMicroseconds));
  }
  // The last 999 microseconds are dropped, not rounded up.
  EXPECT_EQ(2'500, sleepMilliseconds(2, 500'999));
}

TEST(TextHelpers, ConversionsAndTheEncodingFlag) {
  EXPECT_EQ(0, textEncoding());  // at load
  setTextEncoding(1);
  EXPECT_EQ(1, textEncoding());
  // Put back to the load value, since the flag outlives this test.
  setTextEncoding(0);
  // The three forms of a row are the same text. In the Chinese row each character takes two bytes
  // in GBK and three in UTF-8.
  const struct {
    const char* pszCase;
    std::string strGbk;
    std::string strUtf8;
    std::wstring strWide;
  } kCases[] = {
      {"ASCII", "Camera 01", "Camera 01", L"Camera 01"},
      {"Chinese", "\xC9\xE3\xCF\xF1\xBB\xFA", "\xE6\x91\x84\xE5\x83\x8F\xE6\x9C\xBA", L"\u6444\u50CF\u673A"},
      {"empty", "", "", L""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.strWide, gbkToWide(c.strGbk)) << c.pszCase;
    EXPECT_EQ(c.strWide, utf8ToWide(c.strUtf8)) << c.pszCase;
    EXPECT_EQ(c.strUtf8, wideToUtf8(c.strWide)) << c.pszCase;
  }
  // Invalid input gives an empty text.
  EXPECT_EQ(L"", utf8ToWide("ab\xC3"));     // cut sequence
  EXPECT_EQ(L"", utf8ToWide("\xFF\xFE"));   // no UTF-8
  EXPECT_EQ(L"", gbkToWide("A\x81"));       // a lead byte without its trail
  EXPECT_EQ("", wideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))));  // a lone surrogate
}

TEST(TimeHelpers, LocalStandardTimeIsUtcPlusTheZoneOffset) {
  const char* pszOld = std::getenv("TZ");
  // Copied because the pointer from getenv may no longer hold the old value after setenv.
  const std::string strOld = pszOld ? pszOld : "";
  const struct {
    const char* pszZone;
    int64_t llOffsetSeconds;  // east positive, standard time
  } kCases[] = {{"UTC0", 0}, {"CST-8", 8 * 3600}, {"EST5EDT", -5 * 3600}};
  // POSIX zone strings count west as positive, so "CST-8" lies 8 hours east of UTC. "EST5EDT" has
  // daylight saving, yet -5 hours is expected all year, because the helper applies the standard
  // offset.
  for (const auto& c : kCases) {
    setenv("TZ", c.pszZone, 1);
    // The same clock as the helper's: time() may read a coarser one that lags by a tick.
    auto utcMicroseconds = [] {
      return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
    // The offsets are whole seconds, so cutting all three readings to seconds keeps their order,
    // and the local time must lie between the two shifted UTC readings.
    const int64_t llBefore = utcMicroseconds() / 1'000'000;
    const int64_t llLocal = localMicroseconds() / 1'000'000;
    const int64_t llAfter = utcMicroseconds() / 1'000'000;
    EXPECT_GE(llLocal, llBefore + c.llOffsetSeconds) << c.pszZone;
    EXPECT_LE(llLocal, llAfter + c.llOffsetSeconds) << c.pszZone;
  }
  if (pszOld) {
    setenv("TZ", strOld.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  // Makes the C library take up the restored zone for the tests that follow.
  tzset();
  const int64_t llFirst = highResMicroseconds();
  // Equal readings are allowed, as both calls may fall in the same microsecond.
  EXPECT_LE(llFirst, highResMicroseconds());
}

TEST(TimeHelpers, LocalDateTimeFieldsAndTimeTextStyles) {
  // The 999999 microseconds after the leap day's last second must not round up into March, and -1
  // must fall back to 1969 rather than be cut to 0.
  const struct {
    const char* pszCase;
    int64_t llLocalMicros;
    LocalDateTime fields;
  } kTimes[] = {
      {"the epoch", 0, {1970, 1, 1, 0, 0, 0}},
      {"a leap day, late", (toUnixSeconds(2024, 2, 29, 23, 59, 59) * 1'000'000) + 999'999, {2024, 2, 29, 23, 59, 59}},
      {"one microsecond before the epoch", -1, {1969, 12, 31, 23, 59, 59}},
      {"the year 2038 and beyond", toUnixSeconds(2040, 7, 4, 5, 6, 7) * 1'000'000, {2040, 7, 4, 5, 6, 7}},
  };
  for (const auto& c : kTimes) {
    const LocalDateTime t = localDateTime(c.llLocalMicros);
    const int32_t aiGot[] = {t.iYear, t.iMonth, t.iDay, t.iHour, t.iMinute, t.iSecond};
    const int32_t aiWant[] = {c.fields.iYear, c.fields.iMonth, c.fields.iDay,
                              c.fields.iHour, c.fields.iMinute, c.fields.iSecond};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(aiWant[i], aiGot[i]) << c.pszCase << " field " << i;
  }
  // The one-digit month, day, hour, minute and second show the padding with zeros.
  const LocalDateTime t{2026, 3, 7, 9, 5, 1};
  const struct {
    int32_t iStyle;
    const char* pszText;
  } kStyles[] = {
      {kTimeTextCompact, "20260307090501"}, {kTimeTextDateTime, "2026-03-07 09:05:01"},
      {kTimeTextDate, "2026-03-07"},        {kTimeTextTime, "09:05:01"},
      {0, ""},                              {5, ""},
  };
  // Styles 0 and 5 aren't known, so they give an empty text.
  for (const auto& s : kStyles) EXPECT_EQ(s.pszText, timeText(s.iStyle, t)) << "style " << s.iStyle;
}

TEST(TimeHelpers, CurrentLocalDateTimeFollowsTheZoneWithDaylightSaving) {
  const char* pszOld = std::getenv("TZ");
  const std::string strOld = pszOld ? pszOld : "";
  const struct {
    const char* pszZone;
  } kZones[] = {{"UTC0"}, {"CST-8"}, {"EST5EDT"}};
  for (const auto& z : kZones) {
    setenv("TZ", z.pszZone, 1);
    // localtime_r isn't required to reread TZ, so the change is announced here.
    tzset();
    // Read the C library's local time around the call: the fields equal one of them.
    auto fields = [] {
      time_t now = time(nullptr);
      struct tm local {};
      localtime_r(&now, &local);
      return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                           local.tm_sec};
    };
    const std::string strBefore = timeText(kTimeTextDateTime, fields());
    const std::string strNow = timeText(kTimeTextDateTime, currentLocalDateTime());
    const std::string strAfter = timeText(kTimeTextDateTime, fields());
    // The clock may pass into the next second between the readings, so the result may match either
    // side.
    EXPECT_TRUE(strNow == strBefore || strNow == strAfter) << z.pszZone << ": " << strNow;
  }
  if (pszOld) {
    setenv("TZ", strOld.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(TextHelpers, DecimalText) {
  // INT64_MIN is included because its positive counterpart doesn't fit in 64 bits, which breaks a
  // conversion that negates first.
  const struct {
    int64_t llValue;
    const char* pszText;
  } kCases[] = {
      {0, "0"}, {7, "7"}, {-42, "-42"}, {2147483647, "2147483647"}, {INT64_MIN, "-9223372036854775808"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.pszText, decimalText(c.llValue));
}
