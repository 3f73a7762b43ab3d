// The record player's logic without Qt: the month calendar, the record index reader and the
// day's spans, the play clock, the time bar's scale and the split grid.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "CMonthCalendar.h"
#include "CSplitModel.h"
#include "CTimeBarModel.h"
#include "DaySpans.h"
#include "OstrelTestSupport.h"
#include "PlayClock.h"
#include "RecordIndexReader.h"

using namespace Ostrel;
using OstrelTest::At;

// The years cover each branch of the leap rule: 2100 divides by 100 but not by 400 and has 28
// days, 2000 divides by 400 and has 29. Month 13 does not exist and gives 0 days.
TEST(CalendarTest, DaysInMonthFollowTheGregorianRule) {
  struct Case {
    int nYear, nMonth, nDays;
  } const kCases[] = {{2100, 2, 28}, {2000, 2, 29}, {2024, 2, 29}, {2023, 2, 28},
                      {2024, 4, 30}, {2024, 12, 31}, {2024, 13, 0}};
  for (const Case& stCase : kCases) {
    EXPECT_EQ(stCase.nDays, DaysInMonth(stCase.nYear, stCase.nMonth))
        << stCase.nYear << "-" << stCase.nMonth;
  }
}

// Row 0 of the 7 by 7 grid holds the paging buttons, row 1 the weekday names, and days begin in
// row 2. With the 1st in column 6, the 2nd starts row 3 and the 23rd row 6, so the 30th would need
// a row 7. It goes to row 2 instead, into the cells left empty before the 1st.
TEST(CalendarTest, AMonthStartingOnSaturdayWrapsItsLastDaysIntoTheFirstRow) {
  // March 2025 starts on a Saturday and has 31 days.
  CMonthCalendar calendar(CalendarDate{2025, 3, 5});
  ASSERT_EQ(6, calendar.FirstWeekday());
  EXPECT_EQ(0, calendar.CellOfDay(30).m_nColumn);
  EXPECT_EQ(2, calendar.CellOfDay(30).m_nRow);
  EXPECT_EQ(1, calendar.CellOfDay(31).m_nColumn);
  EXPECT_EQ(2, calendar.CellOfDay(31).m_nRow);
  EXPECT_EQ(6, calendar.CellOfDay(1).m_nColumn);
  EXPECT_EQ(2, calendar.CellOfDay(1).m_nRow);
  EXPECT_EQ(0, calendar.CellOfDay(2).m_nColumn);
  EXPECT_EQ(3, calendar.CellOfDay(2).m_nRow);
  // Clicks on a 700 x 700 area: cells are 100 px.
  CalendarDate stToday{2025, 3, 5};
  // x = 50 and y = 250 fall into column 0, row 2, the wrapped cell of the 30th.
  CMonthCalendar::ClickResult stClick = calendar.Click(50, 250, 700, 700, stToday);
  ASSERT_TRUE(stClick.m_bDayPicked);
  EXPECT_EQ((CalendarDate{2025, 3, 30}), stClick.m_stPicked);
  stClick = calendar.Click(150, 250, 700, 700, stToday);
  EXPECT_EQ(31, stClick.m_stPicked.m_nDay);
  stClick = calendar.Click(250, 250, 700, 700, stToday);  // empty cell before the 1st
  EXPECT_FALSE(stClick.m_bDayPicked);
  // A click on an empty cell does more than pick nothing: it also clears the selection made by the
  // clicks before.
  EXPECT_EQ(0, calendar.SelectedDay());
  // Column 6 of row 6 is the fifth Saturday: 1, 8, 15, 22, 29.
  stClick = calendar.Click(650, 650, 700, 700, stToday);  // last week row, Saturday
  EXPECT_EQ(29, stClick.m_stPicked.m_nDay);
  stClick = calendar.Click(350, 150, 700, 700, stToday);  // weekday names
  EXPECT_FALSE(stClick.m_bDayPicked);
}

// Column 0 pages back, column 6 forward, column 3 jumps to today and column 2 does nothing. The
// length of the step varies so that the neighbouring month is reached: 31 January plus 31 days
// would skip February, so 20 are added, while 31 March minus 20 would stay in March, so 31 are
// taken off.
TEST(CalendarTest, PagingMovesByTwentyOrThirtyOneDays) {
  struct Case {
    CalendarDate stFrom;
    int nColumn;
    CalendarDate stTo;
  } const kCases[] = {
      {{2024, 3, 31}, 0, {2024, 2, 29}}, {{2023, 3, 31}, 0, {2023, 2, 28}},
      {{2024, 1, 31}, 6, {2024, 2, 20}}, {{2024, 1, 15}, 6, {2024, 2, 15}},
      {{2024, 3, 15}, 0, {2024, 2, 24}}, {{2024, 12, 20}, 6, {2025, 1, 9}},
      {{2024, 6, 10}, 3, {2026, 12, 15}}, {{2024, 6, 10}, 2, {2024, 6, 10}},
  };
  const CalendarDate stToday{2026, 12, 15};
  for (const Case& stCase : kCases) {
    CMonthCalendar calendar(stCase.stFrom);
    const CMonthCalendar::ClickResult stClick =
        calendar.Click(stCase.nColumn * 100 + 50, 50, 700, 700, stToday);
    EXPECT_FALSE(stClick.m_bDayPicked);
    EXPECT_EQ(stCase.stTo, calendar.Shown()) << stCase.stFrom.m_nMonth << "/" << stCase.stFrom.m_nDay;
    // Paging leaves no day selected, even though the calendar was built from a full date.
    EXPECT_EQ(0, calendar.SelectedDay());
  }
}

// RecordDays picks one month's days out of the whole index. 10 July less 40 days is 31 May, which
// puts a second month into the index with an empty June between them.
TEST(CalendarTest, RecordDaysOfAnyMonthOfTheIndex) {
  OstrelTest::CTestDay day;
  day.AddFile(0, At(10, 0, 0, 10), At(10, 10, 0, 10));
  day.AddFile(1, OstrelTest::At(9, 0, 0, 10) - 40 * 86400, OstrelTest::At(9, 5, 0, 10) - 40 * 86400);
  // A recording over midnight is entered under both days, so the 11th appears without a file of
  // its own. The 10th has two files of channel 0 and still shows once.
  day.AddFile(0, At(23, 50, 0, 10), At(0, 10, 0, 11));
  CRecordIndexReader reader(day.IndexFolder());
  const std::vector<std::string> vecDays = reader.Days();
  CMonthCalendar july(CalendarDate{2024, 7, 1});
  EXPECT_EQ((std::vector<int>{10, 11}), july.RecordDays(vecDays));
  CMonthCalendar may(CalendarDate{2024, 5, 31});
  EXPECT_EQ((std::vector<int>{31}), may.RecordDays(vecDays));
  CMonthCalendar june(CalendarDate{2024, 6, 1});
  EXPECT_TRUE(june.RecordDays(vecDays).empty());
  // A missing index folder must behave like an empty index, not like an error.
  EXPECT_TRUE(june.RecordDays(CRecordIndexReader("/nonexistent").Days()).empty());
}

TEST(DaySpansTest, SpansByTypeSplitAtMidnightAndRowsSortedByStart) {
  OstrelTest::CTestDay day;
  // Written out of order: the index lists files in the order they finished.
  day.AddFile(3, At(12, 0, 0), At(12, 30, 0), 1000, 3);
  day.AddFile(3, At(8, 15, 30), At(8, 20, 0), 1000, 2);
  day.AddFile(0, At(23, 50, 0), At(0, 10, 0, 11), 1000, 1);
  // Type 7 lies outside the range of 1 to 4, so LoadDaySpans has to leave this row out.
  day.AddFile(5, At(1, 0, 0), At(1, 1, 0), 1000, 7);
  CRecordIndexReader reader(day.IndexFolder());
  const std::vector<IndexRow> vecRows = reader.ChannelRows("20240710", "3");
  ASSERT_EQ(2u, vecRows.size());
  EXPECT_EQ(At(8, 15, 30), vecRows[0].m_qwStart);
  EXPECT_EQ(At(12, 0, 0), vecRows[1].m_qwStart);
  // A channel text with path characters is refused before any file is opened.
  EXPECT_TRUE(reader.ChannelRows("20240710", "../3").empty());

  const DaySpans stFirst = LoadDaySpans(reader, CalendarDate{2024, 7, 10});
  ASSERT_TRUE(stFirst.m_bDayFound);
  // The spans read as start time, channel, end time, and m_arrByType is indexed by type less one.
  // On the 10th the night recording ends at 23:59:59.
  EXPECT_EQ((std::vector<RecordSpan>{{23, 50, 0, 0, 23, 59, 59}}), stFirst.m_arrByType[0]);
  EXPECT_EQ((std::vector<RecordSpan>{{8, 15, 30, 3, 8, 20, 0}}), stFirst.m_arrByType[1]);
  EXPECT_EQ((std::vector<RecordSpan>{{12, 0, 0, 3, 12, 30, 0}}), stFirst.m_arrByType[2]);
  EXPECT_TRUE(stFirst.m_arrByType[3].empty());  // type 7 dropped
  const DaySpans stNext = LoadDaySpans(reader, CalendarDate{2024, 7, 11});
  // The same recording seen from the next day: cut to begin at 00:00:00, with its true end at
  // 00:10:00.
  EXPECT_EQ((std::vector<RecordSpan>{{0, 0, 0, 0, 0, 10, 0}}), stNext.m_arrByType[0]);
  EXPECT_FALSE(LoadDaySpans(reader, CalendarDate{2024, 7, 12}).m_bDayFound);
}

// The desktop program writes a day's entries in place; a day file read while an entry is being
// written, or left so by a power cut, shows the rows before that entry and is left as it is.
TEST(DaySpansTest, ADayFileEndingInsideAnEntryShowsTheRowsBeforeIt) {
  // Two entries are written and the second is damaged in both files that name it, the channel's
  // own and the day's master, because the reader goes through one for the channels and the other
  // for the rows.
  OstrelTest::CTestDay day;
  day.AddFile(3, At(8, 0, 0), At(8, 10, 0), 1000, 2);
  day.AddFile(3, At(9, 0, 0), At(9, 10, 0), 1000, 2);
  CRecordIndexReader reader(day.IndexFolder());
  for (const char* pszFile : {"/20240710/3.xml", "/20240710/master.xml"}) {
    const std::string strPath = day.IndexFolder() + pszFile;
    const std::string strWhole = PlatformTest::ReadFile(strPath);
    // Keeps 40 characters from the start of the last entry, so the text breaks off inside it, with
    // no closing root tag after it.
    const std::string strCut = strWhole.substr(0, strWhole.rfind("<RowData") + 40);
    ASSERT_TRUE(PlatformTest::WriteFile(strPath, strCut));
    EXPECT_EQ(strCut, PlatformTest::ReadFile(strPath));
  }
  // The first master entry also names channel 3, so the channel stays listed after the second is
  // lost.
  EXPECT_EQ(std::vector<std::string>{"3"}, reader.Channels("20240710"));
  const std::vector<IndexRow> vecRows = reader.ChannelRows("20240710", "3");
  // The row from 9:00 is gone as a whole; no half-read row with missing values may show up in its
  // place.
  ASSERT_EQ(1u, vecRows.size());
  EXPECT_EQ(At(8, 0, 0), vecRows[0].m_qwStart);
  EXPECT_EQ(At(8, 10, 0), vecRows[0].m_qwEnd);
  const DaySpans stSpans = LoadDaySpans(reader, CalendarDate{2024, 7, 10});
  EXPECT_EQ((std::vector<RecordSpan>{{8, 0, 0, 3, 8, 10, 0}}), stSpans.m_arrByType[1]);
}

// Speeds from index 4 up add 1, 2, 4, 8 or 16 seconds per tick, so 225 ticks at 16 make exactly
// one hour. Slow speeds hold the clock for a number of ticks first: at index 0 sixteen ticks leave
// it alone and the seventeenth moves it. The last case starts at second 59, where even a slow
// clock moves on its first tick.
TEST(PlayClockTest, SpeedsMoveTheClockByTheirRule) {
  struct Case {
    int nSpeed;
    BarTime stFrom;
    int nTicks;
    BarTime stTo;
  } const kCases[] = {
      {4, {10, 0, 59}, 1, {10, 1, 0}},     {5, {10, 0, 58}, 1, {10, 1, 0}},
      {6, {10, 0, 10}, 3, {10, 0, 22}},    {7, {10, 59, 55}, 1, {11, 0, 3}},
      {8, {9, 59, 50}, 1, {10, 0, 6}},     {8, {0, 0, 0}, 225, {1, 0, 0}},
      {3, {10, 0, 0}, 3, {10, 0, 1}},      {3, {10, 0, 0}, 2, {10, 0, 0}},
      {3, {10, 0, 0}, 6, {10, 0, 2}},      {2, {10, 0, 0}, 5, {10, 0, 1}},
      {1, {10, 0, 0}, 9, {10, 0, 1}},      {0, {10, 0, 0}, 17, {10, 0, 1}},
      {0, {10, 0, 0}, 16, {10, 0, 0}},     {3, {10, 0, 59}, 1, {10, 1, 0}},
  };
  for (const Case& stCase : kCases) {
    BarTime stClock = stCase.stFrom;
    // The count lives outside AdvanceClock and has to survive from tick to tick; a fresh zero for
    // each case keeps the cases independent.
    int nSlow = 0;
    for (int i = 0; i < stCase.nTicks; ++i) ASSERT_TRUE(AdvanceClock(stClock, stCase.nSpeed, nSlow));
    EXPECT_EQ(stCase.stTo, stClock) << SpeedText(stCase.nSpeed) << " x" << stCase.nTicks;
  }
  EXPECT_STREQ("1/16X", SpeedText(0));
  EXPECT_STREQ("16X", SpeedText(8));
}

// 23:59:59 plus 1 gives 86400 seconds and 23:59:50 plus 16 gives 86406. Both lie past 86399, so
// the clock is held at the last second and the call reports the end.
TEST(PlayClockTest, TheDayEndsAtMidnightInsteadOfWrapping) {
  for (int nSpeed : {4, 8}) {
    BarTime stClock{23, 59, nSpeed == 4 ? 59 : 50, 0};
    int nSlow = 0;
    EXPECT_FALSE(AdvanceClock(stClock, nSpeed, nSlow));
    EXPECT_EQ((BarTime{23, 59, 59, 0}), stClock);
  }
}

// In the large case 600 s divide 8000000007 bytes into 13333333 per second with 207 left over.
// After 300 s that makes 3999999900 + 103 = 4000000003. The other cases lie on or outside the
// borders: before the start gives 0, after the end the full size, and an empty span returns before
// anything is divided by it.
TEST(PlayClockTest, ReadPositionInIntegersWithAnEmptySpanGuarded) {
  struct Case {
    int64_t qwSize, qwTime, qwStart, qwEnd, qwPosition;
  } const kCases[] = {
      {600000, 1120, 1000, 1600, 120000},
      // 8 GB file: a 32-bit float loses the low bits; integers keep them.
      {8000000007LL, 1300, 1000, 1600, 4000000003LL},
      {600000, 1000, 1000, 1000, 0},  // start == end
      {600000, 900, 1000, 1600, 0},
      {600000, 1700, 1000, 1600, 600000},
      {0, 1300, 1000, 1600, 0},
  };
  for (const Case& stCase : kCases) {
    EXPECT_EQ(stCase.qwPosition,
              ReadPosition(stCase.qwSize, stCase.qwTime, stCase.qwStart, stCase.qwEnd));
  }
}

TEST(PlayClockTest, ClockTimeTakesSummerTimeFromTheZone) {
  // The expected numbers hold in one time zone only, so it is fixed before the first conversion.
  OstrelTest::PinTimeZone();
  // 2024-07-10 10:00 CEST is 08:00 UTC; 2024-01-10 10:00 CET is 09:00 UTC.
  EXPECT_EQ(1720598400, ClockTime(2024, 7, 10, BarTime{10, 0, 0, 0}));
  EXPECT_EQ(1704877200, ClockTime(2024, 1, 10, BarTime{10, 0, 0, 0}));
  EXPECT_EQ((BarTime{10, 0, 0, 0}), LocalClock(1720598400));
}

// 960 px over 24 hours make 40 px an hour, so 10:15 stands at 10.25 * 40 = 410. XOf leaves the
// scroll offset out while TimeAt expects a position on the bar, which is why the offset is added
// by hand once the bar is zoomed.
TEST(TimeBarTest, TimeToXAndBackUnderZoom) {
  CTimeBarModel bar;
  bar.SetGeometry(0, 0, 960, 120);
  EXPECT_EQ(20, bar.ScaleTop());
  EXPECT_EQ(15, bar.LabelMargin());
  EXPECT_EQ(13, bar.MinorTickLength());
  EXPECT_DOUBLE_EQ(40.0, bar.PixelsPerHour());
  EXPECT_EQ(400, bar.XOf(BarTime{10, 0, 0, 0}));
  EXPECT_EQ(410, bar.XOf(BarTime{10, 15, 0, 0}));
  EXPECT_EQ((BarTime{10, 15, 0, 0}), bar.TimeAt(410));
  // A position left of the bar is held at midnight.
  EXPECT_EQ((BarTime{0, 0, 0, 0}), bar.TimeAt(-5));
  ASSERT_EQ(24u, bar.HourPositions().size());
  // The list starts with 1:00, not midnight, so hour n is found at index n - 1.
  EXPECT_EQ(40, bar.HourPositions()[0]);
  // Two ticks an hour make 48 steps and 47 ticks between the two ends of the day.
  ASSERT_EQ(47u, bar.MinorPositions().size());
  EXPECT_EQ(20, bar.MinorPositions()[0]);
  // Zoom in around the label time 12:00: it stays where it stands unzoomed.
  bar.MouseMove(480);
  ASSERT_EQ((BarTime{12, 0, 0, 0}), bar.Label());
  // Each wheel step multiplies the scale by 1.1, and 1.1 to the fourth is 1.4641.
  for (int i = 0; i < 4; ++i) bar.Wheel(120);
  EXPECT_NEAR(1.4641 * 40, bar.PixelsPerHour(), 1e-9);
  EXPECT_EQ(2, bar.MinorTicksPerHour());
  // Noon now lies near 703 px on the zoomed scale, so an offset of about -223 brings it back to
  // 480; whole pixels explain the tolerance.
  EXPECT_NEAR(480, bar.XOf(bar.Label()) + bar.Offset(), 1.0);
  const BarTime stBack = bar.TimeAt(bar.XOf(BarTime{14, 30, 0, 0}) + static_cast<int>(bar.Offset()));
  EXPECT_EQ(14, stBack.m_nHour);
  EXPECT_NEAR(30, stBack.m_nMinute, 1);
  // The fifth step raises the scale to about 1.61, enough for a third minor tick an hour.
  bar.Wheel(120);
  EXPECT_EQ(3, bar.MinorTicksPerHour());
  EXPECT_EQ(24u * 3 - 1, bar.MinorPositions().size());
}

// A hundred steps go far past either limit. Fully zoomed in, one hour fills the 960 px of the bar;
// zoomed out again, the whole day fits and the offset has to return to exactly 0.
TEST(TimeBarTest, ZoomStopsAtItsLimitsAndMinorTicksFollow) {
  CTimeBarModel bar;
  bar.SetGeometry(0, 0, 960, 120);
  for (int i = 0; i < 100; ++i) bar.Wheel(120);
  EXPECT_DOUBLE_EQ(24 * 40.0, bar.PixelsPerHour());
  EXPECT_EQ(48, bar.MinorTicksPerHour());
  for (int i = 0; i < 100; ++i) bar.Wheel(-120);
  EXPECT_DOUBLE_EQ(40.0, bar.PixelsPerHour());
  EXPECT_EQ(2, bar.MinorTicksPerHour());
  EXPECT_DOUBLE_EQ(0.0, bar.Offset());
}

// Each label stands at its tick and reads its time: the hours at their hour ticks (not half an
// hour before), and zoomed in, minor ticks with their own times; unzoomed there are no minute
// labels.
TEST(TimeBarTest, LabelsStandAtTheirTicksAndZoomingInShowsMinutes) {
  CTimeBarModel bar;
  bar.SetGeometry(0, 0, 960, 120);
  const struct {
    int nWheelSteps;
    bool bMinutes;
  } aCases[] = {{0, false}, {5, false}, {30, true}, {60, true}};
  int nDone = 0;
  for (const auto& stCase : aCases) {
    // nDone runs on across the cases, so nWheelSteps is the total so far: the third case adds 25
    // steps to the 5 already made.
    for (; nDone < stCase.nWheelSteps; ++nDone) bar.Wheel(120);
    SCOPED_TRACE(stCase.nWheelSteps);
    int nHours = 0;
    int nMinutes = 0;
    for (const CTimeBarModel::TickLabel& stLabel : bar.Labels()) {
      // Labels scrolled off the bar must not be returned at all.
      EXPECT_GE(stLabel.nX, 0);
      EXPECT_LE(stLabel.nX, 960);
      if (stLabel.bHour) {
        const int nHour = std::stoi(stLabel.strText);
        // The hour's own tick: the one that ends the hour before.
        if (nHour > 0) EXPECT_EQ(bar.HourPositions()[static_cast<std::size_t>(nHour - 1)], stLabel.nX) << nHour;
        EXPECT_EQ(bar.XOf({nHour, 0, 0, 0}) + static_cast<int>(bar.Offset()), stLabel.nX) << nHour;
        ++nHours;
        continue;
      }
      ++nMinutes;
      int nHour = 0;
      int nMinute = 0;
      int nSecond = 0;
      // The seconds may be left out of a label, so two numbers are enough.
      ASSERT_GE(std::sscanf(stLabel.strText.c_str(), "%d:%d:%d", &nHour, &nMinute, &nSecond), 2) << stLabel.strText;
      // A minute label on the full hour would stand on top of the hour's own label.
      EXPECT_GT(nMinute * 60 + nSecond, 0);
      EXPECT_LT(nMinute, 60);
      const std::vector<int>& vecMinor = bar.MinorPositions();
      const auto it = std::find(vecMinor.begin(), vecMinor.end(), stLabel.nX);
      ASSERT_NE(vecMinor.end(), it) << stLabel.strText;
      // The label reads its tick's own time, to the second.
      EXPECT_NEAR(nHour * 3600 + nMinute * 60 + nSecond,
                  (static_cast<double>(it - vecMinor.begin()) + 1) * 3600.0 / bar.MinorTicksPerHour(), 0.5)
          << stLabel.strText;
    }
    // Only the unzoomed bar shows the whole day; later cases can be sure of at least one hour in
    // view.
    if (stCase.nWheelSteps == 0) EXPECT_EQ(24, nHours);
    EXPECT_GT(nHours, 0);
    EXPECT_EQ(stCase.bMinutes, nMinutes > 0) << bar.PixelsPerHour() << " px an hour, " << bar.MinorTicksPerHour();
  }
}

TEST(TimeBarTest, DragStaysInsideItsLimitsAndDoubleClickSeeks) {
  CTimeBarModel bar;
  bar.SetGeometry(0, 0, 960, 120);
  // At zoom 1 a drag keeps the offset at 0 and moves only the label time.
  bar.ButtonDown(500);
  bar.MouseMove(400);
  EXPECT_DOUBLE_EQ(0.0, bar.Offset());
  EXPECT_EQ((BarTime{10, 0, 0, 0}), bar.Label());
  bar.MouseMove(600);
  EXPECT_DOUBLE_EQ(0.0, bar.Offset());
  EXPECT_EQ(15, bar.Label().m_nHour);
  bar.ButtonUp();
  for (int i = 0; i < 8; ++i) bar.Wheel(120);
  // The most negative offset allowed, where 24:00 meets the right edge. After eight steps the day
  // is about 2058 px wide, which puts the limit near -1098.
  const double dLimit = 960 - 24 * bar.PixelsPerHour();
  const BarTime stLabel = bar.Label();
  const double dOffset = bar.Offset();
  bar.ButtonDown(500);
  bar.MouseMove(490);  // inside: the offset moves, the label stays
  EXPECT_DOUBLE_EQ(dOffset - 10, bar.Offset());
  EXPECT_EQ(stLabel, bar.Label());
  // Far past the edge on purpose: the drag has to stop at the limit, and the next one at 0, rather
  // than run on.
  bar.MouseMove(-5000);
  EXPECT_DOUBLE_EQ(dLimit, bar.Offset());
  bar.MouseMove(5000);
  EXPECT_DOUBLE_EQ(0.0, bar.Offset());
  bar.ButtonUp();
  bar.SetMouseInside(true);
  // The cursor takes the time under the mouse, read with the offset that the drag left behind.
  EXPECT_TRUE(bar.DoubleClick(240));
  EXPECT_TRUE(bar.CursorShown());
  EXPECT_EQ(bar.TimeAt(240), bar.Cursor());
  // The engine's clock moves the cursor; the label only while the mouse is away.
  const BarTime stHover = bar.Label();
  // With the mouse still marked as inside, this moves the cursor only. The label follows at the
  // next clock call, after the mouse has left.
  bar.SetClock(BarTime{7, 0, 0, 0});
  EXPECT_EQ(stHover, bar.Label());
  bar.SetMouseInside(false);
  bar.SetClock(BarTime{7, 0, 1, 0});
  EXPECT_EQ((BarTime{7, 0, 1, 0}), bar.Label());
}

// Values outside 0 to 104 are brought to the nearer end, not ignored.
TEST(TimeBarTest, FirstRowStaysInItsRange) {
  CTimeBarModel bar;
  bar.SetFirstRow(10);
  EXPECT_EQ(10, bar.FirstRow());
  bar.SetFirstRow(200);
  EXPECT_EQ(104, bar.FirstRow());
  bar.SetFirstRow(-1);
  EXPECT_EQ(0, bar.FirstRow());
}

// Panes stand 2 px apart with no margin outside. For 2 columns in 1202 px each is 600 wide, and
// the last begins at 602 and ends at 1202. Twelve is the one count here whose grid is not square,
// which shows up any mix-up of rows and columns.
TEST(SplitTest, GridsOfEveryCount) {
  struct Case {
    int nCount, nRows, nColumns;
  } const kCases[] = {{4, 2, 2}, {9, 3, 3}, {12, 3, 4}, {16, 4, 4}, {25, 5, 5}, {36, 6, 6}};
  for (const Case& stCase : kCases) {
    const std::vector<PaneRect> vecRects = CSplitModel::GridRects(stCase.nCount, 1202, 902);
    ASSERT_EQ(static_cast<size_t>(stCase.nCount), vecRects.size());
    const int w = (1202 - 2 * stCase.nColumns + 2) / stCase.nColumns;
    const int h = (902 - 2 * stCase.nRows + 2) / stCase.nRows;
    const PaneRect& stLast = vecRects.back();
    EXPECT_EQ((stCase.nColumns - 1) * (w + 2), stLast.m_nX) << stCase.nCount;
    EXPECT_EQ((stCase.nRows - 1) * (h + 2), stLast.m_nY) << stCase.nCount;
    EXPECT_EQ(w, stLast.m_nWidth);
  }
  CSplitModel split;
  // A count without a grid is refused, and the model keeps the 4 it began with.
  EXPECT_FALSE(split.SetWindowCount(7));
  EXPECT_EQ(4, split.WindowCount());
}

// The picture grows in steps of 16 by 9 px: a counts the whole steps in the width, b those in the
// height, and the smaller one decides. At 800 by 300 that is 33, so the width is 528 and the spare
// 272 px are shared as 136 on each side. With a equal to b the window is left alone, even if a few
// pixels are over.
TEST(SplitTest, PictureRectKeepsSixteenToNineInWholeSteps) {
  const struct {
    PaneRect stWindow;
    bool bKeep;
    PaneRect stPicture;
  } kCases[] = {
      {{10, 20, 477, 268}, false, {10, 20, 477, 268}},   // fit: the whole window
      {{10, 20, 800, 300}, true, {10 + 136, 20, 528, 300}},  // wide: a = 50, b = 33 -> width 528
      {{0, 0, 320, 400}, true, {0, 110, 320, 180}},     // tall: a = 20, b = 44 -> height 180
      {{5, 5, 160, 90}, true, {5, 5, 160, 90}},         // exactly 16:9
      {{0, 0, 170, 95}, true, {0, 0, 170, 95}},         // a = b = 10: left as it is
      {{0, 0, 10, 5}, true, {0, 0, 10, 5}},             // no whole step either way: as it is
      {{0, 0, 20, 5}, true, {10, 0, 0, 5}},             // b = 0 < a = 1: no width left
  };
  for (const auto& stCase : kCases) {
    SCOPED_TRACE(stCase.stWindow.m_nWidth);
    EXPECT_EQ(stCase.stPicture, CSplitModel::PictureRect(stCase.stWindow, stCase.bKeep));
  }
  CSplitModel model;
  EXPECT_FALSE(model.KeepRatio(3));
  model.SetKeepRatio(3, true);
  EXPECT_TRUE(model.KeepRatio(3));
  EXPECT_FALSE(model.KeepRatio(4));
  model.SetKeepRatioAll(true);
  EXPECT_TRUE(model.KeepRatio(107));
  model.SetKeepRatio(108, false);  // outside: ignored
  // Index 107 is the last one held. Beyond it the answer is false although all windows were just
  // switched on.
  EXPECT_FALSE(model.KeepRatio(108));
  model.SetKeepRatioAll(false);
  EXPECT_FALSE(model.KeepRatio(3));
}

TEST(SplitTest, EnlargeAndASwapKeptByTheNextSplit) {
  CSplitModel split;
  split.Select(0);
  // Select marks the slot where the drag starts; the button-up on another slot swaps the two items
  // and returns true.
  EXPECT_TRUE(split.ButtonUp(3));  // drag from 0 onto 3
  EXPECT_EQ(3, split.ItemInSlot(0));
  EXPECT_EQ(0, split.ItemInSlot(3));
  ASSERT_TRUE(split.SetWindowCount(9));
  const std::vector<CSplitModel::Placement> vecPlaced = split.Layout(902, 902);
  ASSERT_EQ(9u, vecPlaced.size());
  // The new grid is filled from the swapped order, so a change of the window count must not reset
  // it.
  EXPECT_EQ(3, vecPlaced[0].m_nItem);
  EXPECT_EQ(0, vecPlaced[3].m_nItem);
  // Double click: one window over the whole area, also after the 9-window button.
  split.Select(5);
  split.DoubleClick(5);
  // The count may change while a window is enlarged: it is accepted, but the single window stays
  // until the next double click, which then shows the nine.
  ASSERT_TRUE(split.SetWindowCount(9));
  std::vector<CSplitModel::Placement> vecOne = split.Layout(902, 902);
  ASSERT_EQ(1u, vecOne.size());
  EXPECT_EQ(5, vecOne[0].m_nItem);
  EXPECT_EQ((PaneRect{0, 0, 902, 902}), vecOne[0].m_stRect);
  split.DoubleClick(5);
  EXPECT_EQ(9u, split.Layout(902, 902).size());
  // The button-up after the double click only re-arms swapping.
  EXPECT_FALSE(split.ButtonUp(6));
  // The swap was refused, so slot 6 still holds its own item.
  EXPECT_EQ(6, split.ItemInSlot(6));
}
