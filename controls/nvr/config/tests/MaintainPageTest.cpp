/*
 * Checks the calculations behind a maintenance schedule: the weekday of a date, the next time
 * maintenance will run, and how the mode, weekday boxes and time are read from and written to the
 * device's block. The current time is passed in as a value, so the results don't depend on the
 * clock of the machine running the tests. The position chosen on the page is separate from the
 * stored mode, since "off" lives in the enable word.
 */
#include <gtest/gtest.h>

#include "MaintainPage.h"

namespace {

using NvrConfig::kMaintainDaily;
using NvrConfig::kMaintainOff;
using NvrConfig::kMaintainOnce;
using NvrConfig::kMaintainWeekly;
using NvrConfig::tagLocalTime;

// Builds an enabled block with mode 0. Its date, 2026-12-20, is a Sunday that the daily and weekly
// cases must ignore; they use just the hour and minute.
MaintenanceStruct Block(int32_t nHour, int32_t nMinute, int32_t nMask = 0) {
  MaintenanceStruct stBlock{};
  stBlock.MaintenanceCommon.Enable = 1;
  stBlock.MaintenanceCommon.WeekDayMask = nMask;
  stBlock.MaintenanceCommon.Time = {2026, 12, 20, nHour, nMinute, 0};
  return stBlock;
}

TEST(MaintainPageTest, Weekdays) {
  // Weekdays count from Sunday as 0, so this Thursday is 4.
  EXPECT_EQ(NvrConfig::WeekdayOf(1970, 1, 1), 4);
  EXPECT_EQ(NvrConfig::WeekdayOf(2026, 12, 16), 3);  // a Wednesday
  EXPECT_EQ(NvrConfig::WeekdayOf(2024, 2, 29), 4);
  // The day after 29 February 2000 checks the 400-year rule: a wrong leap year would move the
  // result by one day.
  EXPECT_EQ(NvrConfig::WeekdayOf(2000, 3, 1), 3);
}

TEST(MaintainPageTest, NextMaintenanceTime) {
  // Now: Wednesday 2026-12-16 10:30:45.
  const tagLocalTime stNow{2026, 12, 16, 10, 30, 45};
  // Bit n of the mask stands for weekday n in the same numbering, Sunday being bit 0.
  constexpr int32_t kWednesday = 1 << 3, kMonday = 1 << 1, kSaturday = 1 << 6;
  struct tagCase {
    const char* pszWhat;
    MaintenanceStruct stBlock;
    int32_t nPosition;
    tagLocalTime stNow;
    const char* pszNext;
  };
  // The one-time cases do use the stored date. 10:30:00 is already past at 10:30:45 although the
  // minute is the same; the copy below moves it to 10:31, which is ahead.
  MaintenanceStruct stPast = Block(9, 0);
  stPast.MaintenanceCommon.Time = {2026, 12, 16, 10, 30, 0};
  MaintenanceStruct stAhead = stPast;
  stAhead.MaintenanceCommon.Time.Minute = 31;
  // An empty text means that no run is due. With Saturday and Monday checked on a Wednesday, the
  // nearer day wins: Saturday is 3 days on, the 19th, and Monday 5 days on, the 21st. If today is
  // the only checked day and its time has passed, the search must go a full 7 days, from the 16th
  // to the 23rd.
  const tagCase kCases[] = {
      {"daily, still ahead", Block(11, 0), kMaintainDaily, stNow, "2026-12-16   11:00"},
      {"daily at this minute: tomorrow", Block(10, 30), kMaintainDaily, stNow, "2026-12-17   10:30"},
      {"daily over the year's end", Block(1, 0), kMaintainDaily, {2026, 12, 31, 23, 0, 0}, "2027-01-01   01:00"},
      {"weekly, nothing checked", Block(11, 0), kMaintainWeekly, stNow, ""},
      {"weekly, today ahead", Block(11, 0, kWednesday), kMaintainWeekly, stNow, "2026-12-16   11:00"},
      {"weekly, only today and passed: next week", Block(9, 0, kWednesday), kMaintainWeekly, stNow,
       "2026-12-23   09:00"},
      {"weekly, Saturday", Block(9, 0, kSaturday | kMonday), kMaintainWeekly, stNow, "2026-12-19   09:00"},
      {"weekly, Monday wraps the week", Block(9, 0, kMonday), kMaintainWeekly, stNow, "2026-12-21   09:00"},
      {"weekly, bits above 6 ignored", Block(9, 0, 0x80), kMaintainWeekly, stNow, ""},
      // A week across the spring change of daylight-saving time (Europe, 2026-03-29): the
      // calendar date moves, the hour and minute stay the block's.
      {"weekly across a DST change", Block(2, 30, kMonday), kMaintainWeekly, {2026, 3, 26, 12, 0, 0},
       "2026-03-30   02:30"},
      {"once in the past", stPast, kMaintainOnce, stNow, ""},
      {"once a minute ahead", stAhead, kMaintainOnce, stNow, "2026-12-16   10:31"},
      {"off", Block(11, 0), kMaintainOff, stNow, ""},
  };
  for (const tagCase& stCase : kCases)
    EXPECT_EQ(NvrConfig::NextMaintainText(stCase.stBlock, stCase.nPosition, stCase.stNow), stCase.pszNext)
        << stCase.pszWhat;
}

// Works on one block throughout, so each step starts from what the previous one left behind.
TEST(MaintainPageTest, ModesDaysAndTime) {
  MaintenanceStruct stBlock = Block(3, 15, 0x100 | 0x01);
  stBlock.MaintenanceCommon.Mode = 1;
  EXPECT_EQ(NvrConfig::MaintainPosition(stBlock), kMaintainWeekly);
  // Off stores Enable 0 and keeps the mode and the other words.
  NvrConfig::ApplyMaintainPosition(stBlock, kMaintainOff);
  EXPECT_EQ(stBlock.MaintenanceCommon.Enable, 0);
  // Keeping the mode while disabled means that the stored choice isn't lost when maintenance is
  // switched off.
  EXPECT_EQ(stBlock.MaintenanceCommon.Mode, 1);
  EXPECT_EQ(NvrConfig::MaintainPosition(stBlock), kMaintainOff);
  NvrConfig::ApplyMaintainPosition(stBlock, kMaintainOnce);
  EXPECT_EQ(stBlock.MaintenanceCommon.Enable, 1);
  EXPECT_EQ(stBlock.MaintenanceCommon.Mode, 2);
  // A mode the page does not know selects nothing and writes nothing.
  stBlock.MaintenanceCommon.Mode = 9;
  // Here -1 is the position for "nothing selected"; handing it back to the setter must leave the
  // unknown mode as it was.
  EXPECT_EQ(NvrConfig::MaintainPosition(stBlock), -1);
  NvrConfig::ApplyMaintainPosition(stBlock, -1);
  EXPECT_EQ(stBlock.MaintenanceCommon.Mode, 9);

  // The boxes keep the mask's bits 7 and up.
  const bool abChecked[7] = {false, true, false, false, false, true, false};
  NvrConfig::SetDayFlags(stBlock, abChecked);
  // Monday and Friday set 0x02 and 0x20, the earlier Sunday bit 0x01 is cleared, and 0x100
  // survives because no box stands for it.
  EXPECT_EQ(stBlock.MaintenanceCommon.WeekDayMask, 0x100 | 0x02 | 0x20);
  EXPECT_TRUE(NvrConfig::DayFlag(stBlock, 5));
  EXPECT_FALSE(NvrConfig::DayFlag(stBlock, 0));
  // Bit 8 is set in the mask, yet it is no weekday, so the answer has to be false.
  EXPECT_FALSE(NvrConfig::DayFlag(stBlock, 8));

  // The picker stores all six fields, its date too, in every mode.
  NvrConfig::SetMaintainTime(stBlock, {2027, 1, 2, 4, 5, 6});
  // The block still holds the unknown mode 9 at this point, so storing the time doesn't depend on
  // a valid mode.
  const TimeStruct& stTime = stBlock.MaintenanceCommon.Time;
  EXPECT_EQ((std::array<int32_t, 6>{stTime.Year, stTime.Month, stTime.Day, stTime.Hour, stTime.Minute, stTime.Second}),
            (std::array<int32_t, 6>{2027, 1, 2, 4, 5, 6}));
}

}  // namespace
