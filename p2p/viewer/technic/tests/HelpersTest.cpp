#include <gtest/gtest.h>

#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TechnicHelpers.h"

using namespace Technic;

TEST(TextHelpers, SplitIgnoresEmptyParts) {
  const struct {
    const char* pszText;
    std::vector<std::string> vecParts;
  } kCases[] = {
      {"a,b,c", {"a", "b", "c"}}, {",a,,b,", {"a", "b"}}, {"", {}}, {",,,", {}}, {"one", {"one"}},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.vecParts, splitText(c.pszText, ',')) << c.pszText;
}

TEST(TextHelpers, CreateDirectoriesMakesEachMissingFolder) {
  char acTemplate[] = "/tmp/kesto-technic-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(acTemplate));
  const std::string strRoot = acTemplate;
  EXPECT_TRUE(createDirectories(strRoot));  // exists already
  EXPECT_TRUE(createDirectories(strRoot + "/a/b//c/"));
  EXPECT_TRUE(std::filesystem::is_directory(strRoot + "/a/b/c"));
  EXPECT_TRUE(createDirectories(strRoot + "\\d\\e"));
  EXPECT_TRUE(std::filesystem::is_directory(strRoot + "/d/e"));
  // A file in the way: the path cannot exist.
  std::ofstream(strRoot + "/file") << "x";
  EXPECT_FALSE(createDirectories(strRoot + "/file/f"));
  EXPECT_FALSE(createDirectories(""));
  EXPECT_FALSE(fileExists(strRoot + "/missing"));
  EXPECT_TRUE(fileExists(strRoot + "/file"));
  std::error_code error;
  std::filesystem::remove_all(strRoot, error);
}

TEST(TimeHelpers, UnixSecondsAgreeWithTheCLibrary) {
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
    EXPECT_EQ(static_cast<int64_t>(c.qwTickMs), sleepMilliseconds(t.llSeconds, t.llMicroseconds));
  }
  EXPECT_EQ(2'500, sleepMilliseconds(2, 500'999));
}
