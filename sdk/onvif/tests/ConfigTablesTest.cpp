// The value rules of the configuration reads and writes, without a device: the resolution tables,
// subnet masks, the time-zone table and the conversion of a local time with it (against the C
// library), durations, user levels and rights, and the bounded copy of texts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "CSessionTimeZone.h"
#include "ConfigTables.h"

namespace {

using namespace CommandInfo;

// Both tables go through the same FindResolution, and -1 means the size is not in the table asked.
// The tables differ in content: 704x288 has capability bit 2 but no index row, so a result from
// one must not be used with the other.
TEST(OnvifConfigTablesTest, ResolutionsAreLookedUpByTheFirstMatchingRow) {
  struct Case {
    int nWidth, nHeight, nIndexRow, nCapabilityBit;
  } astCases[] = {
      {352, 288, 0, 1},     {704, 576, 1, 3},   {176, 144, 5, 0},    {1920, 1080, 14, 14},
      {1280, 800, 17, 19},  {2304, 1296, 18, 17}, {2048, 1536, 19, 18}, {2560, 1440, 21, 21},
      {704, 288, -1, 2},    {1234, 567, -1, -1},
  };
  for (const Case& stCase : astCases) {
    EXPECT_EQ(stCase.nIndexRow, FindResolution(kResolutionIndexTable, stCase.nWidth, stCase.nHeight))
        << stCase.nWidth << "x" << stCase.nHeight;
    EXPECT_EQ(stCase.nCapabilityBit,
              FindResolution(kResolutionCapabilityTable, stCase.nWidth, stCase.nHeight))
        << stCase.nWidth << "x" << stCase.nHeight;
  }
}

TEST(OnvifConfigTablesTest, AMaskGivesItsLeadingOnesAndANonContiguousOneNone) {
  struct Case {
    const char* pszMask;
    int nPrefix;  // -1: refused
  } astCases[] = {
      {"255.255.255.0", 24},   {"255.255.255.128", 25}, {"255.255.254.0", 23},
      {"255.0.0.0", 8},        {"255.255.255.255", 32}, {"0.0.0.0", 0},
      {"255.0.255.0", -1},     {"255.255.255.1", -1},   {"0.255.255.255", -1},
      {"255.255.255", -1},     {"", -1},                {"255.255.255.0 ", -1},
  };
  for (const Case& stCase : astCases) {
    char acField[16] = {};
    std::strncpy(acField, stCase.pszMask, sizeof acField - 1);
    const std::optional<int> prefix = MaskPrefix(acField, sizeof acField);
    if (stCase.nPrefix < 0) {
      EXPECT_FALSE(prefix.has_value()) << stCase.pszMask;
    } else {
      ASSERT_TRUE(prefix.has_value()) << stCase.pszMask;
      EXPECT_EQ(stCase.nPrefix, *prefix) << stCase.pszMask;
      // Prefix 0 is checked in the reading direction only; the other accepted masks must also come
      // back from MaskText as the same text.
      if (stCase.nPrefix > 0) {
        EXPECT_EQ(stCase.pszMask, MaskText(stCase.nPrefix));
      }
    }
  }
  // A field filled to its end without a terminator is read within the field only.
  char acFull[16];
  std::memset(acFull, '5', sizeof acFull);
  EXPECT_FALSE(MaskPrefix(acFull, sizeof acFull).has_value());
}

// The sign is that of a TZ string, negative east of Greenwich, and the minutes carry it too.
// IST-5:30 gives -5 and -30, so adding both to 05:30 local time yields 00:00 UTC.
TEST(OnvifConfigTablesTest, TheZoneOffsetsAreWhatIsAddedToLocalTime) {
  struct Case {
    const char* pszZone;
    int nHours, nMinutes;
  } astCases[] = {
      {"CST-8", -8, 0}, {"IST-5:30", -5, -30}, {"NST3:30", 3, 30}, {"GMT0", 0, 0},
      {"TOT-13", -13, 0}, {"GMT12", 12, 0},    {"NPT-5:45", -5, -45},
  };
  for (const Case& stCase : astCases) {
    const tagZoneOffset stOffset = ZoneOffsetOf(stCase.pszZone);
    EXPECT_EQ(stCase.nHours, stOffset.nHours) << stCase.pszZone;
    EXPECT_EQ(stCase.nMinutes, stOffset.nMinutes) << stCase.pszZone;
  }
  // Rows are addressed by number, so a zone inserted or moved would change what a stored number
  // means. These three pin positions, the last one being the end of the table.
  EXPECT_STREQ("IST-5:30", kTimeZoneTable[8]);
  EXPECT_STREQ("CST-8", kTimeZoneTable[13]);
  EXPECT_STREQ("CVT1", kTimeZoneTable[33]);
}

// Sets TZ for the scope and restores what was there.
class CZoneScope {
 public:
  explicit CZoneScope(const char* pszZone) {
    // The old value is copied into a string before setenv, because the pointer from getenv may no
    // longer be valid once the variable changes.
    if (const char* pszOld = std::getenv("TZ")) m_old = pszOld;
    setenv("TZ", pszZone, 1);
    // localtime_r is not required to look at TZ again by itself, so the C library is told of each
    // change here and in the destructor.
    tzset();
  }
  ~CZoneScope() {
    if (m_old.has_value()) {
      setenv("TZ", m_old->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Empty optional means TZ was not set at all. That differs from a TZ set to empty text, so the
  // destructor unsets the variable in the first case and writes the text back in the second.
  std::optional<std::string> m_old;
};

// UTC of a local time under TZ, as the C library works it out: the offset of the zone at that
// time from localtime_r, and timegm.
tagCalendarTime LibraryUtc(const tagCalendarTime& stLocal) {
  std::tm stTm{};
  // std::tm counts years from 1900 and months from 0.
  stTm.tm_year = stLocal.nYear - 1900;
  stTm.tm_mon = stLocal.nMonth - 1;
  stTm.tm_mday = stLocal.nDay;
  stTm.tm_hour = stLocal.nHour;
  stTm.tm_min = stLocal.nMinute;
  stTm.tm_sec = stLocal.nSecond;
  // timegm ignores TZ and reads the fields as UTC, so this value is off from the true instant by
  // exactly the zone's offset.
  const time_t tAsUtc = timegm(&stTm);
  std::tm stProbe{};
  // The offset is looked up at that shifted instant, which is right as long as the zone has the
  // same offset at both. The hour check below fails if it does not.
  localtime_r(&tAsUtc, &stProbe);
  // tm_gmtoff is seconds east of UTC, hence the subtraction. For CST-8 it is 28800, which takes
  // 2024-03-01 05:00 to 2024-02-29 21:00.
  const time_t tUtc = tAsUtc - stProbe.tm_gmtoff;
  std::tm stBack{};
  localtime_r(&tUtc, &stBack);
  EXPECT_EQ(stLocal.nHour, stBack.tm_hour);
  return UtcCalendar(tUtc);
}

TEST(OnvifConfigTablesTest, EveryTableZoneConvertsLikeTheCLibrary) {
  // The times lie near month and year ends so that offsets carry into the date in both directions:
  // under CVT1 the last second of 2024 becomes 2025-01-01 00:59:59.
  const tagCalendarTime astLocals[] = {
      {2024, 3, 1, 5, 0, 0}, {2023, 1, 1, 3, 0, 0}, {2024, 12, 31, 23, 59, 59}, {2023, 2, 28, 22, 30, 15}};
  for (int nRow = 0; nRow < kTimeZoneRows; ++nRow) {
    Application::CSessionTimeZone zone;
    ASSERT_TRUE(zone.SetTableRow(nRow, false));
    const Application::tagZoneSetting stZone = zone.Setting();
    EXPECT_EQ(kTimeZoneTable[nRow], stZone.strZone);
    CZoneScope scope(kTimeZoneTable[nRow]);
    for (const tagCalendarTime& stLocal : astLocals) {
      // Starts as true so that the check for false below proves the conversion wrote it.
      bool bDaylightSaving = true;
      const std::optional<tagCalendarTime> utc =
          Application::ZoneLocalToUtc(stZone, stLocal, bDaylightSaving);
      ASSERT_TRUE(utc.has_value());
      EXPECT_EQ(LibraryUtc(stLocal), *utc) << kTimeZoneTable[nRow];
      EXPECT_FALSE(bDaylightSaving);
      EXPECT_EQ(stLocal, *Application::ZoneUtcToLocal(stZone, *utc)) << kTimeZoneTable[nRow];
    }
  }
}

TEST(OnvifConfigTablesTest, ThePartsExamplesAndAZoneOutsideTheTable) {
  Application::CSessionTimeZone zone;
  ASSERT_TRUE(zone.SetTableRow(13, std::nullopt));
  bool bDaylightSaving = false;
  // 05:00 less 8 hours falls on the previous day, which is 29 February because 2024 is a leap
  // year.
  EXPECT_EQ((tagCalendarTime{2024, 2, 29, 21, 0, 0}),
            *Application::ZoneLocalToUtc(zone.Setting(), {2024, 3, 1, 5, 0, 0}, bDaylightSaving));
  EXPECT_EQ((tagCalendarTime{2022, 12, 31, 19, 0, 0}),
            *Application::ZoneLocalToUtc(zone.Setting(), {2023, 1, 1, 3, 0, 0}, bDaylightSaving));
  // Tonga is 13 hours ahead: converted like every other zone.
  ASSERT_TRUE(zone.SetTableRow(19, true));
  // The daylight flag given with a table row is handed back but moves no hour: 05:00 less 13 hours
  // is 16:00, the same as without it.
  EXPECT_EQ((tagCalendarTime{2024, 2, 29, 16, 0, 0}),
            *Application::ZoneLocalToUtc(zone.Setting(), {2024, 3, 1, 5, 0, 0}, bDaylightSaving));
  EXPECT_TRUE(bDaylightSaving);
  for (int nRow : {-1, 34, 100}) EXPECT_FALSE(zone.SetTableRow(nRow, false)) << nRow;
  // A refused row leaves the earlier setting in place.
  EXPECT_EQ("TOT-13", zone.Setting().strZone);
  // No real time: refused, not moved into the next month.
  for (const tagCalendarTime& stBad : {tagCalendarTime{2023, 2, 29, 0, 0, 0},
                                       tagCalendarTime{2024, 13, 1, 0, 0, 0},
                                       tagCalendarTime{2024, 1, 1, 24, 0, 0},
                                       tagCalendarTime{2024, 1, 0, 0, 0, 0}}) {
    EXPECT_FALSE(Application::ZoneLocalToUtc(zone.Setting(), stBad, bDaylightSaving).has_value());
  }
}

TEST(OnvifConfigTablesTest, ThePcZoneKeepsTheCLibrarysRulesDaylightSavingIncluded) {
  CZoneScope scope("EST5EDT,M3.2.0,M11.1.0");
  // With no table row set, the session takes its zone from the process, so TZ must be in force
  // before this object is built.
  Application::CSessionTimeZone zone;
  const Application::tagZoneSetting stZone = zone.Setting();
  // The text holds the standard offset alone, yet the conversions below still follow the daylight
  // rule: noon in July is 4 hours behind UTC, noon in January 5.
  EXPECT_EQ("EST5", stZone.strZone);
  bool bDaylightSaving = false;
  EXPECT_EQ((tagCalendarTime{2024, 7, 1, 16, 0, 0}),
            *Application::ZoneLocalToUtc(stZone, {2024, 7, 1, 12, 0, 0}, bDaylightSaving));
  EXPECT_TRUE(bDaylightSaving);
  EXPECT_EQ((tagCalendarTime{2024, 1, 15, 17, 0, 0}),
            *Application::ZoneLocalToUtc(stZone, {2024, 1, 15, 12, 0, 0}, bDaylightSaving));
  EXPECT_FALSE(bDaylightSaving);
  // Scopes end in reverse order, so this one puts the EST5EDT rule back before the first restores
  // the original TZ.
  CZoneScope odd("XYZ-3:15");
  EXPECT_EQ("UTC-3:15", Application::CSessionTimeZone().Setting().strZone);
}

// M means months before the T and minutes after it: P1M counts as 30 days, PT30M as 1800 seconds.
TEST(OnvifConfigTablesTest, DurationsInMilliseconds) {
  struct Case {
    const char* pszText;
    int64_t nMilliseconds;  // -1: no duration
  } astCases[] = {
      {"PT1H", 3600000},     {"PT30M", 1800000},   {"PT1.5S", 1500},   {"P1D", 86400000},
      {"P1DT2H3M4S", 93784000}, {"PT0S", 0},       {"P1M", 2592000000}, {"", -1},
      {"1H", -1},            {"PTH", -1},          {"PT1X", -1},       {"P", -1},
  };
  for (const Case& stCase : astCases) {
    const std::optional<int64_t> ms = DurationMilliseconds(stCase.pszText);
    if (stCase.nMilliseconds < 0) {
      EXPECT_FALSE(ms.has_value()) << stCase.pszText;
    } else {
      ASSERT_TRUE(ms.has_value()) << stCase.pszText;
      EXPECT_EQ(stCase.nMilliseconds, *ms) << stCase.pszText;
    }
  }
  EXPECT_EQ("PT3600S", DurationText(3600000));
  EXPECT_EQ("PT1.500S", DurationText(1500));
  // Here -1 is a real value that survives the trip through text, unlike the -1 in the table above,
  // which stands for an empty result.
  EXPECT_EQ(-1, *DurationMilliseconds(DurationText(-1)));
}

TEST(OnvifConfigTablesTest, UserLevelsAndRightsAreOneMapping) {
  struct Case {
    int nLevel;
    // Indices of RemoteRight that must be 0; all others must be 1.
    std::vector<int> vecRemoteCleared;
    int nChannelsCleared;
    // Extended gets the same full rights as administrator, so reading the rights back cannot tell
    // them apart and gives administrator.
    eUserLevel eBack;
  } astCases[] = {
      {USER_LEVEL_ADMINISTRATOR, {}, 0, USER_LEVEL_ADMINISTRATOR},
      {USER_LEVEL_OPERATOR, {1, 2, 3}, 8, USER_LEVEL_OPERATOR},
      {USER_LEVEL_USER, {0, 4, 5}, 0, USER_LEVEL_USER},
      {USER_LEVEL_ANONYMOUS, {0, 1, 2, 3, 4, 5}, 0, USER_LEVEL_ANONYMOUS},
      {USER_LEVEL_EXTENDED, {}, 0, USER_LEVEL_ADMINISTRATOR},
  };
  for (const Case& stCase : astCases) {
    // Starts zeroed, so every 1 found below was written by RightsOfLevel.
    UserRightStruct stRights{};
    RightsOfLevel(stCase.nLevel, stRights);
    EXPECT_EQ(1u, stRights.Valid);
    for (int i = 0; i < 32; ++i) {
      const bool bCleared = std::find(stCase.vecRemoteCleared.begin(), stCase.vecRemoteCleared.end(),
                                      i) != stCase.vecRemoteCleared.end();
      EXPECT_EQ(bCleared ? 0 : 1, stRights.RemoteRight[i]) << stCase.nLevel << " remote " << i;
      EXPECT_EQ(i < stCase.nChannelsCleared ? 0 : 1, stRights.ChannelRight[i]) << stCase.nLevel;
      EXPECT_EQ(1, stRights.LocalRight[i]);
    }
    EXPECT_EQ(stCase.eBack, LevelOfRights(stRights)) << stCase.nLevel;
  }
}

TEST(OnvifConfigTablesTest, TextsAreCutToTheirFieldWithATerminatorOnACharacterBoundary) {
  // Left uninitialised and reused for three copies, so the terminator has to come from CopyText
  // each time, also when a shorter text follows a longer one.
  char acField[8];
  CopyText(acField, std::string("abcdefghij"));
  EXPECT_STREQ("abcdefg", acField);
  // "é" is two bytes: six letters and it would take the last byte of the terminator's place.
  CopyText(acField, std::string("abcdef\xC3\xA9"));
  EXPECT_STREQ("abcdef", acField);
  CopyText(acField, std::string("abc"));
  EXPECT_STREQ("abc", acField);
  char acDomain[256];
  CopyText(acDomain, std::string(300, 'd'));
  EXPECT_EQ(255u, std::strlen(acDomain));
}

}  // namespace
