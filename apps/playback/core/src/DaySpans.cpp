#include "DaySpans.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace Ostrel {

namespace {

std::tm LocalOf(int64_t qwTime) {
  const std::time_t tTime = static_cast<std::time_t>(qwTime);
  std::tm stLocal{};
  localtime_r(&tTime, &stLocal);
  return stLocal;
}

}  // namespace

// The time of the day's first second, local time.
static std::time_t DayBegin(const CalendarDate& stDay, int nDaysLater) {
  std::tm stMidnight{};
  stMidnight.tm_year = stDay.m_nYear - 1900;
  stMidnight.tm_mon = stDay.m_nMonth - 1;
  stMidnight.tm_mday = stDay.m_nDay + nDaysLater;
  stMidnight.tm_isdst = -1;
  return std::mktime(&stMidnight);
}

DaySpans LoadDaySpans(const CRecordIndexReader& reader, const CalendarDate& stDay) {
  DaySpans stSpans;
  const std::string strKey = DayKey(stDay.m_nYear, stDay.m_nMonth, stDay.m_nDay);
  if (!reader.HasDay(strKey)) return stSpans;
  stSpans.m_bDayFound = true;
  // Each row is cut to the day it is shown on: a recording that began the day before starts at
  // 00:00:00, one that goes on into the next day ends at 23:59:59, and a row whose times lie
  // wholly outside the day (or end before they begin) shows nothing.
  const int64_t qwDayBegin = DayBegin(stDay, 0);
  const int64_t qwDayLast = DayBegin(stDay, 1) - 1;
  for (const std::string& strChannel : reader.Channels(strKey)) {
    for (const IndexRow& stRow : reader.ChannelRows(strKey, strChannel)) {
      if (stRow.m_nRecordType < 1 || stRow.m_nRecordType > 4) continue;
      const int64_t qwStart = std::max(stRow.m_qwStart, qwDayBegin);
      const int64_t qwEnd = std::min(stRow.m_qwEnd, qwDayLast);
      if (qwStart > qwEnd) continue;
      const std::tm stStart = LocalOf(qwStart);
      const std::tm stEnd = LocalOf(qwEnd);
      RecordSpan stSpan{stStart.tm_hour, stStart.tm_min, std::min(stStart.tm_sec, 59),
                        std::atoi(stRow.m_strChannel.c_str()), stEnd.tm_hour, stEnd.tm_min,
                        std::min(stEnd.tm_sec, 59)};
      stSpans.m_arrByType[stRow.m_nRecordType - 1].push_back(stSpan);
    }
  }
  return stSpans;
}

}  // namespace Ostrel
