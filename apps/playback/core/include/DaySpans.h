#pragma once

// The recordings of a day as spans on the time bar, one list per record type (1 plan, 2 manual,
// 3 alarm, 4), from the record index. A file that runs past midnight ends at 23:59:59 on its
// first day and starts at 00:00:00 on the next (the index lists it under both days).

#include <array>
#include <vector>

#include "CMonthCalendar.h"
#include "RecordIndexReader.h"

namespace Ostrel {

struct RecordSpan {
  int m_nStartHour = 0;
  int m_nStartMinute = 0;
  int m_nStartSecond = 0;
  int m_nChannel = 0;
  int m_nEndHour = 0;
  int m_nEndMinute = 0;
  int m_nEndSecond = 0;
  bool operator==(const RecordSpan&) const = default;
};

struct DaySpans {
  bool m_bDayFound = false;  // the day is in RecordFileInfo.xml
  std::array<std::vector<RecordSpan>, 4> m_arrByType;
};

DaySpans LoadDaySpans(const CRecordIndexReader& reader, const CalendarDate& stDay);

}  // namespace Ostrel
