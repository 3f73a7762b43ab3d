#pragma once

// The month calendar of the month dialog without drawing: the 7 x 7 cell grid (header, weekday
// names, five week rows; the week starts on Sunday; the last days of a month that spans six weeks
// share the first week row), the record days of the month on show, what a click at a point
// does, and paging by 20 or 31 days.

#include <string>
#include <vector>

namespace Ostrel {

struct CalendarDate {
  int m_nYear = 1970;
  int m_nMonth = 1;
  int m_nDay = 1;
  bool operator==(const CalendarDate&) const = default;
};

// Gregorian rule.
int DaysInMonth(int nYear, int nMonth);
// 0 = Sunday .. 6 = Saturday.
int Weekday(const CalendarDate& stDate);
// The date nDays after (negative: before) a date.
CalendarDate AddDays(const CalendarDate& stDate, int nDays);

class CMonthCalendar {
 public:
  struct Cell {
    int m_nColumn = 0;
    int m_nRow = 0;  // grid row 2..6
  };
  struct ClickResult {
    bool m_bDayPicked = false;
    CalendarDate m_stPicked;
    bool m_bRepaint = false;
  };

  // The shown date and the selected day start at "today".
  explicit CMonthCalendar(const CalendarDate& stToday);

  const CalendarDate& Shown() const { return m_stShown; }
  int SelectedDay() const { return m_nSelectedDay; }
  int FirstWeekday() const;
  // The grid cell of day k of the month on show.
  Cell CellOfDay(int nDay) const;
  // The day under the grid cell, 0 for none.
  int DayAt(int nColumn, int nRow) const;
  // The record days of the month on show among index dates ("YYYYMMDD").
  std::vector<int> RecordDays(const std::vector<std::string>& vecDates) const;
  bool IsToday(int nDay) const;

  // A click at (x, y) in a client area of that size; stToday serves the header's middle cell.
  ClickResult Click(int nX, int nY, int nWidth, int nHeight, const CalendarDate& stToday);

 private:
  CalendarDate m_stShown;
  CalendarDate m_stToday;
  int m_nSelectedDay = 0;
};

// The month calendar control elsewhere in the suite: its days and marks (CMonthDateDlg draws it).
using CCalendarCtrl = CMonthCalendar;

}  // namespace Ostrel
