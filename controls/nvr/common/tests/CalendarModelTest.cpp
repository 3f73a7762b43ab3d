#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CCalendarModel.h"
#include "KestoTestEnvironment.h"

namespace {

using NvrCommon::CCalendarModel;
using NvrCommon::SCalendarDate;

// The output of a short Python program, or empty when it cannot run.
std::string RunPython(const std::string& strProgram) {
  const std::string strCommand = "python3 -c '" + strProgram + "' 2>/dev/null";
  FILE* pPipe = popen(strCommand.c_str(), "r");
  if (pPipe == nullptr) return {};
  std::string strOutput;
  char acBuffer[4096];
  size_t nRead = 0;
  while ((nRead = fread(acBuffer, 1, sizeof(acBuffer), pPipe)) > 0) strOutput.append(acBuffer, nRead);
  return pclose(pPipe) == 0 ? strOutput : std::string();
}

TEST(CalendarDates, WeekdayAndLengthOfEveryMonthAgreeWithPython) {
  const std::string strOutput = RunPython(
      "import calendar\n"
      "for y in range(1900, 2100):\n"
      "  for m in range(1, 13):\n"
      "    w, n = calendar.monthrange(y, m)\n"
      "    print(y, m, (w + 1) % 7, n)\n");
  KESTO_NEEDS(!strOutput.empty(), "python3");
  std::istringstream lines(strOutput);
  int32_t iYear = 0, iMonth = 0, iWeekday = 0, iDays = 0, iCount = 0;
  while (lines >> iYear >> iMonth >> iWeekday >> iDays) {
    ASSERT_EQ(iWeekday, NvrCommon::CalendarWeekday(1, iMonth, iYear)) << iYear << "-" << iMonth;
    ASSERT_EQ(iDays, NvrCommon::CalendarDaysInMonth(iMonth, iYear)) << iYear << "-" << iMonth;
    // The last day too: the formula must hold for every day, not only the first.
    ASSERT_EQ((iWeekday + iDays - 1) % 7, NvrCommon::CalendarWeekday(iDays, iMonth, iYear));
    ++iCount;
  }
  EXPECT_EQ(200 * 12, iCount);
}

TEST(CalendarDates, EasterOfEveryYearAgreesWithDateutil) {
  const std::string strOutput = RunPython(
      "from dateutil.easter import easter, EASTER_WESTERN, EASTER_ORTHODOX\n"
      "for y in range(1900, 2100):\n"
      "  w = easter(y, EASTER_WESTERN); o = easter(y, EASTER_ORTHODOX)\n"
      "  print(y, w.month, w.day, o.month, o.day)\n");
  KESTO_NEEDS(!strOutput.empty(), "python3-dateutil");
  std::istringstream lines(strOutput);
  int32_t iYear = 0, iWestMonth = 0, iWestDay = 0, iEastMonth = 0, iEastDay = 0, iCount = 0;
  while (lines >> iYear >> iWestMonth >> iWestDay >> iEastMonth >> iEastDay) {
    const auto west = NvrCommon::CalendarEaster(iYear, 1);
    const auto east = NvrCommon::CalendarEaster(iYear, 0);
    ASSERT_EQ(iWestMonth * 100 + iWestDay, west.iMonth * 100 + west.iDay) << iYear;
    ASSERT_EQ(iEastMonth * 100 + iEastDay, east.iMonth * 100 + east.iDay) << iYear;
    ++iCount;
  }
  EXPECT_EQ(200, iCount);
}

TEST(CalendarDates, EasterOfTheWorkedYears) {
  struct SCase {
    int32_t iYear, iSystem, iMonth, iDay;
  };
  const SCase aCases[] = {{2019, 1, 4, 21}, {2019, 0, 4, 28}, {2024, 1, 3, 31},
                          {2024, 0, 5, 5},  {2025, 1, 4, 20}, {2025, 0, 4, 20},
                          {2024, 7, 5, 5}};
  for (const SCase& c : aCases) {
    const auto easter = NvrCommon::CalendarEaster(c.iYear, c.iSystem);
    EXPECT_EQ(c.iMonth, easter.iMonth) << c.iYear << " system " << c.iSystem;
    EXPECT_EQ(c.iDay, easter.iDay) << c.iYear << " system " << c.iSystem;
  }
}

// What a dialog's receiver is told.
struct SReceived {
  bool bClick = false;
  int32_t iType = 0;
  SCalendarDate date;
  bool operator==(const SReceived&) const = default;
};

class CRecordingReceiver : public NvrCommon::IFCalendarEvent {
 public:
  int32_t OnCalendarEvent(void*, int32_t iType, int32_t iYear, int32_t iMonth,
                          int32_t iDay) override {
    m_received.push_back({false, iType, {iYear, iMonth, iDay}});
    return 0;
  }
  int32_t OnCalendarClick(void*, int32_t iYear, int32_t iMonth, int32_t iDay) override {
    m_received.push_back({true, 0, {iYear, iMonth, iDay}});
    return 0;
  }
  std::vector<SReceived> m_received;
};

constexpr int32_t kWidth = 200;
constexpr int32_t kHeight = CCalendarModel::kOpenedHeight;

// An opened calendar whose today is 15 January 2025, with a receiver and the owner's codes.
class CCalendarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pCalendar = std::make_unique<CCalendarModel>([this] { return m_today; });
    ASSERT_TRUE(m_pCalendar->IsActive());
    m_pCalendar->SetEnable(true);
    m_pCalendar->SetNotify([this](int32_t iCode) { m_codes.push_back(iCode); });
    m_pCalendar->SetEventSink(&m_receiver);
  }
  int32_t CellOfDay(int32_t iDay) const {
    for (int32_t k = 0; k < 42; ++k) {
      const auto& cell = m_pCalendar->Cells()[k];
      if (cell.iState != CCalendarModel::eOutside && cell.iDay == iDay) return k;
    }
    return -1;
  }
  void ClickCell(int32_t iCell) {
    const auto rect = CCalendarModel::CellHitRect(iCell);
    m_pCalendar->Click((rect.iLeft + rect.iRight) / 2, (rect.iTop + rect.iBottom) / 2, kWidth,
                       kHeight);
  }
  void ClickZone(const CCalendarModel::SRect& rect) {
    m_pCalendar->Click(rect.iLeft, rect.iTop, kWidth, kHeight);
  }
  int32_t SelectedCells() const {
    int32_t iCount = 0;
    for (const auto& cell : m_pCalendar->Cells()) iCount += cell.iState == CCalendarModel::eSelected;
    return iCount;
  }
  int32_t MarkedCells() const {
    int32_t iCount = 0;
    for (const auto& cell : m_pCalendar->Cells()) iCount += cell.bMarked;
    return iCount;
  }
  void MarkAllDays() {
    uint8_t abFlags[31];
    uint32_t adwColors[31];
    for (int32_t i = 0; i < 31; ++i) {
      abFlags[i] = 1;
      adwColors[i] = NvrCommon::kCalendarMarkGreen;
    }
    m_pCalendar->SetDayMarks(abFlags, adwColors);
  }

  SCalendarDate m_today{2025, 1, 15};
  std::unique_ptr<CCalendarModel> m_pCalendar;
  CRecordingReceiver m_receiver;
  std::vector<int32_t> m_codes;
};

TEST_F(CCalendarTest, NavigationWrapsAndTellsTheReceiver) {
  struct SCase {
    const char* pszStep;
    void (CCalendarModel::*pStep)();
    SCalendarDate from, to;
    int32_t iType;
  };
  const SCase aCases[] = {
      {"month back from January", &CCalendarModel::MonthBack, {2025, 1, 10}, {2025, 12, 10}, 1},
      {"month forward from December", &CCalendarModel::MonthForward, {2025, 12, 10}, {2025, 1, 10}, 1},
      {"month forward", &CCalendarModel::MonthForward, {2025, 5, 10}, {2025, 6, 10}, 1},
      {"year forward from 2099", &CCalendarModel::YearForward, {2099, 3, 10}, {1900, 3, 10}, 0},
      {"year back from 1900", &CCalendarModel::YearBack, {1900, 3, 10}, {2099, 3, 10}, 0},
      {"year back", &CCalendarModel::YearBack, {2025, 3, 10}, {2024, 3, 10}, 0},
  };
  for (const SCase& c : aCases) {
    // Reach the start date through the today zone, then step.
    m_today = c.from;
    ClickZone(CCalendarModel::TodayZone(kWidth, kHeight));
    ASSERT_EQ(c.from, m_pCalendar->GetDate()) << c.pszStep;
    m_receiver.m_received.clear();
    (m_pCalendar.get()->*c.pStep)();
    EXPECT_EQ(c.to, m_pCalendar->GetDate()) << c.pszStep;
    ASSERT_EQ(1u, m_receiver.m_received.size()) << c.pszStep;
    EXPECT_EQ((SReceived{false, c.iType, c.to}), m_receiver.m_received[0]) << c.pszStep;
  }
}

TEST_F(CCalendarTest, DayPastTheMonthsEndIsKeptButGivenOutAsTheLastDay) {
  ClickCell(CellOfDay(31));
  m_pCalendar->MonthForward();
  EXPECT_EQ(0, SelectedCells());
  EXPECT_EQ(31, m_pCalendar->GetSelectedDayNumber());
  // The search and the receiver see a real date, never 31 February.
  EXPECT_EQ((SCalendarDate{2025, 2, 28}), m_pCalendar->GetDate());
  EXPECT_EQ((SReceived{false, 1, {2025, 2, 28}}), m_receiver.m_received.back());
  EXPECT_EQ("          28 / 02 / 2025", m_pCalendar->DateLineText());
  m_pCalendar->MonthBack();
  EXPECT_EQ(1, SelectedCells());
  EXPECT_EQ(CCalendarModel::eSelected, m_pCalendar->Cells()[CellOfDay(31)].iState);
  EXPECT_EQ("          31 / 01 / 2025", m_pCalendar->DateLineText());
}

TEST_F(CCalendarTest, MonthBeginningOnSaturdayUsesSixRows) {
  m_today = {2025, 3, 9};  // March 2025 begins on a Saturday and has 31 days
  ClickZone(CCalendarModel::TodayZone(kWidth, kHeight));
  const auto& cells = m_pCalendar->Cells();
  for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(CCalendarModel::eOutside, cells[k].iState) << k;
  EXPECT_EQ(1, cells[6].iDay);
  EXPECT_EQ(31, cells[36].iDay);
  EXPECT_EQ(CCalendarModel::eOutside, cells[37].iState);
  EXPECT_TRUE(cells[CellOfDay(9)].bToday);
  EXPECT_EQ(1, std::count_if(cells.begin(), cells.end(), [](const auto& c) { return c.bToday; }));
  EXPECT_EQ("          09 / 03 / 2025", m_pCalendar->DateLineText());
}

TEST_F(CCalendarTest, ClicksOnDaysAndOutside) {
  ClickCell(CellOfDay(20));
  EXPECT_EQ(std::vector<int32_t>{NvrCommon::kCalendarDayPicked}, m_codes);
  ASSERT_EQ(2u, m_receiver.m_received.size());
  EXPECT_EQ((SReceived{true, 0, {2025, 1, 20}}), m_receiver.m_received[0]);
  EXPECT_EQ((SReceived{false, 2, {2025, 1, 20}}), m_receiver.m_received[1]);

  // January 2025 begins on a Wednesday: cell 0 lies outside the month.
  m_codes.clear();
  m_receiver.m_received.clear();
  ClickCell(0);
  m_pCalendar->Click(150, 30, kWidth, kHeight);  // the title bar
  EXPECT_TRUE(m_codes.empty());
  EXPECT_EQ((SCalendarDate{2025, 1, 20}), m_pCalendar->GetDate());
  EXPECT_EQ(CCalendarModel::eSelected, m_pCalendar->Cells()[CellOfDay(20)].iState);
  // Each click is told; no date change is.
  ASSERT_EQ(2u, m_receiver.m_received.size());
  EXPECT_TRUE(m_receiver.m_received[0].bClick && m_receiver.m_received[1].bClick);

  // A closed calendar takes no clicks.
  m_pCalendar->SetEnable(false);
  m_codes.clear();
  ClickCell(CellOfDay(5));
  EXPECT_TRUE(m_codes.empty());
  EXPECT_EQ(20, m_pCalendar->GetDate().iDay);
}

TEST_F(CCalendarTest, TodayZoneFromAnotherMonth) {
  struct SCase {
    const char* pszWhat;
    int32_t iDayBefore;
    int32_t iType;
  };
  const SCase aCases[] = {{"another day", 3, 2}, {"the same day", 15, 1}};
  for (const SCase& c : aCases) {
    ClickCell(CellOfDay(c.iDayBefore));
    m_pCalendar->MonthForward();
    MarkAllDays();
    ASSERT_GT(MarkedCells(), 0);
    m_receiver.m_received.clear();
    m_codes.clear();
    ClickZone(CCalendarModel::TodayZone(kWidth, kHeight));
    EXPECT_EQ((SCalendarDate{2025, 1, 15}), m_pCalendar->GetDate()) << c.pszWhat;
    EXPECT_EQ(0, MarkedCells()) << c.pszWhat;
    EXPECT_EQ(std::vector<int32_t>{NvrCommon::kCalendarDayPicked}, m_codes) << c.pszWhat;
    ASSERT_EQ(2u, m_receiver.m_received.size()) << c.pszWhat;
    EXPECT_EQ(c.iType, m_receiver.m_received[1].iType) << c.pszWhat;
  }
  // Today zone on today's own month and day: no date event, marks kept.
  MarkAllDays();
  m_receiver.m_received.clear();
  ClickZone(CCalendarModel::TodayZone(kWidth, kHeight));
  EXPECT_EQ(31, MarkedCells());
  ASSERT_EQ(1u, m_receiver.m_received.size());
  EXPECT_TRUE(m_receiver.m_received[0].bClick);
}

TEST_F(CCalendarTest, EasterZoneByCalendarSystem) {
  struct SCase {
    int32_t iSystem;
    SCalendarDate easter;
  };
  const SCase aCases[] = {{0, {2024, 5, 5}}, {1, {2024, 3, 31}}};
  for (const SCase& c : aCases) {
    m_today = {2024, 1, 10};
    ClickZone(CCalendarModel::TodayZone(kWidth, kHeight));
    m_pCalendar->SetCalendarSystem(c.iSystem);
    ClickZone(CCalendarModel::EasterZone(kWidth, kHeight));
    EXPECT_EQ(c.easter, m_pCalendar->GetDate()) << "system " << c.iSystem;
    EXPECT_EQ(CCalendarModel::eSelected, m_pCalendar->Cells()[CellOfDay(c.easter.iDay)].iState);
  }
}

TEST_F(CCalendarTest, DayMarksFillTheirOwnCellsAndAnyCommandClearsThem) {
  uint8_t abFlags[31] = {};
  uint32_t adwColors[31] = {};
  abFlags[2] = 1;
  adwColors[2] = NvrCommon::kCalendarMarkGreen;
  abFlags[4] = 2;  // only flag 1 marks
  adwColors[4] = NvrCommon::kCalendarMarkGreen;
  m_pCalendar->SetDayMarks(abFlags, adwColors);
  EXPECT_EQ(1, MarkedCells());
  EXPECT_TRUE(m_pCalendar->Cells()[CellOfDay(3)].bMarked);
  EXPECT_EQ(NvrCommon::kCalendarMarkGreen, m_pCalendar->Cells()[CellOfDay(3)].dwMarkColor);
  // Picking another day of the shown month keeps the marks.
  ClickCell(CellOfDay(7));
  EXPECT_TRUE(m_pCalendar->Cells()[CellOfDay(3)].bMarked);
  m_pCalendar->Toggle();
  EXPECT_EQ(0, MarkedCells());
  EXPECT_EQ(NvrCommon::kCalendarClosed, m_codes.back());
}

TEST(CalendarInstances, TenAtMostAndAPlaceIsFreedWithItsCalendar) {
  const int32_t iBefore = CCalendarModel::InstanceCount();
  std::vector<std::unique_ptr<CCalendarModel>> calendars;
  for (int32_t i = iBefore; i < CCalendarModel::kMaxInstances; ++i) {
    calendars.push_back(std::make_unique<CCalendarModel>());
    ASSERT_TRUE(calendars.back()->IsActive());
  }
  CCalendarModel eleventh;
  EXPECT_FALSE(eleventh.IsActive());
  CRecordingReceiver receiver;
  eleventh.SetEventSink(&receiver);
  eleventh.SetEnable(true);
  eleventh.MonthForward();
  EXPECT_FALSE(eleventh.IsOpened());
  EXPECT_TRUE(receiver.m_received.empty());

  calendars.pop_back();
  CCalendarModel again;
  EXPECT_TRUE(again.IsActive());
}

TEST(CalendarInstances, EachCalendarTellsOnlyItsOwnReceiver) {
  CRecordingReceiver first, second;
  CCalendarModel one, two;
  one.SetEventSink(&first);
  two.SetEventSink(&second);
  one.MonthForward();
  EXPECT_EQ(1u, first.m_received.size());
  EXPECT_TRUE(second.m_received.empty());
  two.SetEventSink(nullptr);
  two.MonthForward();
  EXPECT_TRUE(second.m_received.empty());
}

}  // namespace
