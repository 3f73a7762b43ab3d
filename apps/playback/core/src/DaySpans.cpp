#include "DaySpans.h"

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

DaySpans LoadDaySpans(const CRecordIndexReader& reader, const CalendarDate& stDay) {
  DaySpans stSpans;
  const std::string strKey = DayKey(stDay.m_nYear, stDay.m_nMonth, stDay.m_nDay);
  if (!reader.HasDay(strKey)) return stSpans;
  stSpans.m_bDayFound = true;
  for (const std::string& strChannel : reader.Channels(strKey)) {
    for (const IndexRow& stRow : reader.ChannelRows(strKey, strChannel)) {
      if (stRow.m_nRecordType < 1 || stRow.m_nRecordType > 4) continue;
      const std::tm stStart = LocalOf(stRow.m_qwStart);
      const std::tm stEnd = LocalOf(stRow.m_qwEnd);
      RecordSpan stSpan{stStart.tm_hour, stStart.tm_min, stStart.tm_sec,
                        std::atoi(stRow.m_strChannel.c_str()), stEnd.tm_hour, stEnd.tm_min,
                        stEnd.tm_sec};
      if (stStart.tm_mday != stEnd.tm_mday) {
        if (DayKey(stEnd.tm_year + 1900, stEnd.tm_mon + 1, stEnd.tm_mday) != strKey) {
          stSpan.m_nEndHour = 23;
          stSpan.m_nEndMinute = 59;
          stSpan.m_nEndSecond = 59;
        } else {
          stSpan.m_nStartHour = 0;
          stSpan.m_nStartMinute = 0;
          stSpan.m_nStartSecond = 0;
        }
      }
      stSpans.m_arrByType[stRow.m_nRecordType - 1].push_back(stSpan);
    }
  }
  return stSpans;
}

}  // namespace Ostrel
