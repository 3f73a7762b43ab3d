/*
 * Models one month page as a grid of seven columns by seven rows and turns clicks on it into
 * picked dates or a change of month. Row 0 is for navigation and rows 2 to 6 hold the days;
 * CellOfDay and DayAt are inverse mappings and must change together. Dates go through a day count,
 * so month and year ends need no special handling.
 */
#include "CMonthCalendar.h"

#include <cstdlib>

namespace Ostrel {

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian), and back.
long DaysFromCivil(int nYear, int nMonth, int nDay) {
  // The year is counted from March, which puts the leap day at its end. For 1970-01-01 this gives
  // y 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
  const int y = nYear - (nMonth <= 2 ? 1 : 0);
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (nMonth + (nMonth > 2 ? -3 : 9)) + 2) / 5 + nDay - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

CalendarDate CivilFromDays(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  CalendarDate stDate;
  stDate.m_nDay = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  stDate.m_nMonth = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  stDate.m_nYear = static_cast<int>(yoe + era * 400 + (stDate.m_nMonth <= 2 ? 1 : 0));
  return stDate;
}

}  // namespace

int DaysInMonth(int nYear, int nMonth) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (nMonth < 1 || nMonth > 12) return 0;
  if (nMonth == 2 && ((nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0)) return 29;
  return kDays[nMonth - 1];
}

// Returns 0 for Sunday to 6 for Saturday: day 0 gives 11 % 7 = 4. The remainder may be as low as
// -6 before 1970, and adding 11 keeps the sum positive.
int Weekday(const CalendarDate& stDate) {
  const long nDays = DaysFromCivil(stDate.m_nYear, stDate.m_nMonth, stDate.m_nDay);
  // 1970-01-01 was a Thursday.
  return static_cast<int>(((nDays % 7) + 11) % 7);
}

CalendarDate AddDays(const CalendarDate& stDate, int nDays) {
  return CivilFromDays(DaysFromCivil(stDate.m_nYear, stDate.m_nMonth, stDate.m_nDay) + nDays);
}

CMonthCalendar::CMonthCalendar(const CalendarDate& stToday)
    : m_stShown(stToday), m_stToday(stToday), m_nSelectedDay(stToday.m_nDay) {}

int CMonthCalendar::FirstWeekday() const {
  return Weekday(CalendarDate{m_stShown.m_nYear, m_stShown.m_nMonth, 1});
}

CMonthCalendar::Cell CMonthCalendar::CellOfDay(int nDay) const {
  const int nFirst = FirstWeekday();
  const int nIndex = nFirst + nDay - 1;
  int nWeek = nIndex / 7 + 1;
  // There are only five day rows, so a sixth week wraps into the unused cells of the first. With
  // day 1 in column 6, day 30 has index 35 and lands in column 0, row 2; DayAt undoes this by
  // adding 35 to -5.
  if (nWeek > 5) nWeek = 1;
  return Cell{nIndex % 7, nWeek + 1};
}

int CMonthCalendar::DayAt(int nColumn, int nRow) const {
  if (nRow < 2 || nRow > 6 || nColumn < 0 || nColumn > 6) return 0;
  int nDay = nColumn + (nRow - 2) * 7 - FirstWeekday() + 1;
  if (nDay <= 0) nDay += 35;
  if (nDay <= 0 || nDay > DaysInMonth(m_stShown.m_nYear, m_stShown.m_nMonth)) return 0;
  return nDay;
}

std::vector<int> CMonthCalendar::RecordDays(const std::vector<std::string>& vecDates) const {
  std::vector<int> vecDays;
  for (const std::string& strDate : vecDates) {
    if (strDate.size() < 8) continue;
    const int nYear = std::atoi(strDate.substr(0, 4).c_str());
    const int nMonth = std::atoi(strDate.substr(4, 2).c_str());
    const int nDay = std::atoi(strDate.substr(6, 2).c_str());
    if (nYear == m_stShown.m_nYear && nMonth == m_stShown.m_nMonth) vecDays.push_back(nDay);
  }
  return vecDays;
}

bool CMonthCalendar::IsToday(int nDay) const {
  return m_stShown.m_nYear == m_stToday.m_nYear && m_stShown.m_nMonth == m_stToday.m_nMonth &&
         nDay == m_stToday.m_nDay;
}

CMonthCalendar::ClickResult CMonthCalendar::Click(int nX, int nY, int nWidth, int nHeight,
                                                  const CalendarDate& stToday) {
  ClickResult stResult;
  m_stToday = stToday;
  if (nWidth <= 0 || nHeight <= 0) return stResult;
  const int nColumn = nX * 7 / nWidth;
  const int nRow = nY * 7 / nHeight;
  const int nDay = DayAt(nColumn, nRow);
  // A click that hits no day, the navigation row included, clears the selection to 0.
  m_nSelectedDay = nDay;
  if (nDay > 0) {
    stResult.m_bDayPicked = true;
    stResult.m_stPicked = CalendarDate{m_stShown.m_nYear, m_stShown.m_nMonth, nDay};
    stResult.m_bRepaint = true;
  }
  if (nRow == 0) {
    if (nColumn == 0) {
      // The step depends on the day so that it lands in the neighbouring month whatever the month
      // lengths: day 1 less 20 and day 31 less 31 both fall in the month before.
      m_stShown = AddDays(m_stShown, m_stShown.m_nDay <= 15 ? -20 : -31);
    } else if (nColumn == 6) {
      m_stShown = AddDays(m_stShown, m_stShown.m_nDay <= 15 ? 31 : 20);
    } else if (nColumn == 3) {
      m_stShown = stToday;
    }
    stResult.m_bRepaint = true;
  }
  return stResult;
}

}  // namespace Ostrel
