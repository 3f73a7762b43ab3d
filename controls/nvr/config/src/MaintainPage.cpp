/*
 * Reads and edits the automatic maintenance settings and works out the text for the next run. The
 * selector position combines two stored fields, Enable and Mode, which MaintainPosition and
 * ApplyMaintainPosition translate in opposite directions. NextMaintainText takes the position and
 * the current time from its caller, so it can show the outcome of a choice not yet applied to the
 * block. Its date arithmetic goes through a day count, which carries over month and year ends.
 */
#include "MaintainPage.h"

#include <cstdio>
#include <tuple>

namespace NvrConfig {

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t nYear, int64_t nMonth, int64_t nDay) {
  // The year is counted from March, so a leap day falls at its end and January and February belong
  // to the year before. Day 0 checks out: year 1969 gives era 4, year of era 369 and day of year
  // 306, hence 584388 + 135080 - 719468 = 0.
  nYear -= nMonth <= 2;
  const int64_t nEra = (nYear >= 0 ? nYear : nYear - 399) / 400;
  const int64_t nYearOfEra = nYear - nEra * 400;
  const int64_t nDayOfYear = (153 * (nMonth + (nMonth > 2 ? -3 : 9)) + 2) / 5 + nDay - 1;
  const int64_t nDayOfEra = nYearOfEra * 365 + nYearOfEra / 4 - nYearOfEra / 100 + nDayOfYear;
  return nEra * 146097 + nDayOfEra - 719468;
}

tagLocalTime CivilFromDays(int64_t nDays) {
  nDays += 719468;
  // Division truncates toward zero, so a negative count is shifted first to round down to the
  // right era.
  const int64_t nEra = (nDays >= 0 ? nDays : nDays - 146096) / 146097;
  const int64_t nDayOfEra = nDays - nEra * 146097;
  const int64_t nYearOfEra = (nDayOfEra - nDayOfEra / 1460 + nDayOfEra / 36524 - nDayOfEra / 146096) / 365;
  const int64_t nDayOfYear = nDayOfEra - (365 * nYearOfEra + nYearOfEra / 4 - nYearOfEra / 100);
  const int64_t nMonthPart = (5 * nDayOfYear + 2) / 153;
  tagLocalTime stDate;
  stDate.nDay = static_cast<int32_t>(nDayOfYear - (153 * nMonthPart + 2) / 5 + 1);
  stDate.nMonth = static_cast<int32_t>(nMonthPart < 10 ? nMonthPart + 3 : nMonthPart - 9);
  stDate.nYear = static_cast<int32_t>(nYearOfEra + nEra * 400 + (stDate.nMonth <= 2));
  return stDate;
}

std::string Shown(const tagLocalTime& stDate, int32_t nHour, int32_t nMinute) {
  char szText[64];
  std::snprintf(szText, sizeof szText, "%04d-%02d-%02d   %02d:%02d", stDate.nYear, stDate.nMonth, stDate.nDay, nHour,
                nMinute);
  return szText;
}

// The date nDays after now's date, at the block's hour and minute.
std::string ShownAfter(const tagLocalTime& stNow, int64_t nDays, const TimeStruct& stTime) {
  return Shown(CivilFromDays(DaysFromCivil(stNow.nYear, stNow.nMonth, stNow.nDay) + nDays), stTime.Hour, stTime.Minute);
}

}  // namespace

int32_t WeekdayOf(int32_t nYear, int32_t nMonth, int32_t nDay) {
  const int64_t nDays = DaysFromCivil(nYear, nMonth, nDay);  // 1970-01-01 was a Thursday
  // Sunday is 0: day 0 gives 4, Thursday. The added 7 keeps the remainder of earlier days
  // positive, so day -1 gives 3.
  return static_cast<int32_t>(((nDays % 7) + 7 + 4) % 7);
}

int32_t MaintainPosition(const MaintenanceStruct& stBlock) {
  const MaintenanceCommonStruct& stCommon = stBlock.MaintenanceCommon;
  if (stCommon.Enable == 0) return kMaintainOff;
  // Modes 0 to 2 become positions 1 to 3; an unknown mode gives -1, which ApplyMaintainPosition
  // ignores.
  return stCommon.Mode >= 0 && stCommon.Mode <= 2 ? stCommon.Mode + 1 : -1;
}

void ApplyMaintainPosition(MaintenanceStruct& stBlock, int32_t nPosition) {
  MaintenanceCommonStruct& stCommon = stBlock.MaintenanceCommon;
  if (nPosition == kMaintainOff) {
    // Mode is left as it was; only Enable decides that maintenance is off.
    stCommon.Enable = 0;
  } else if (nPosition >= kMaintainDaily && nPosition <= kMaintainOnce) {
    stCommon.Enable = 1;
    stCommon.Mode = nPosition - 1;
  }
}

std::string NextMaintainText(const MaintenanceStruct& stBlock, int32_t nPosition, const tagLocalTime& stNow) {
  const MaintenanceCommonStruct& stCommon = stBlock.MaintenanceCommon;
  const TimeStruct& stTime = stCommon.Time;
  const int32_t t = stTime.Hour * 3600 + stTime.Minute * 60;
  const int32_t n = stNow.nHour * 3600 + stNow.nMinute * 60;
  switch (nPosition) {
    case kMaintainDaily:
      // A run due in the current minute counts as passed: with 03:00 set, 02:59 shows today and
      // 03:00 shows tomorrow.
      return ShownAfter(stNow, n >= t ? 1 : 0, stTime);
    case kMaintainWeekly: {
      const int32_t w = WeekdayOf(stNow.nYear, stNow.nMonth, stNow.nDay);
      if (DayFlag(stBlock, w) && n < t) return ShownAfter(stNow, 0, stTime);
      int32_t nFound = -1;
      // Looks through the rest of this week, then from Sunday up to and including today. On Friday
      // (5) with only Monday (1) set, the second loop finds 1, and 1 - 5 + 7 gives 3 days.
      for (int32_t d = w + 1; d <= 6 && nFound < 0; ++d)
        if (DayFlag(stBlock, d)) nFound = d;
      for (int32_t d = 0; d <= w && nFound < 0; ++d)
        if (DayFlag(stBlock, d)) nFound = d;
      if (nFound < 0) return {};
      int32_t nDays = nFound >= w ? nFound - w : nFound - w + 7;
      // Only today is set and its time has passed: the same weekday of next week.
      if (nDays == 0) nDays = 7;
      return ShownAfter(stNow, nDays, stTime);
    }
    case kMaintainOnce: {
      const auto block = std::make_tuple(stTime.Year, stTime.Month, stTime.Day, stTime.Hour, stTime.Minute, 0);
      const auto now = std::make_tuple(stNow.nYear, stNow.nMonth, stNow.nDay, stNow.nHour, stNow.nMinute, stNow.nSecond);
      // Tuples compare from the year down. The block's second counts as 0, so a run in the current
      // minute is no longer ahead and the text is empty.
      if (!(block > now)) return {};
      tagLocalTime stDate;
      stDate.nYear = stTime.Year;
      stDate.nMonth = stTime.Month;
      stDate.nDay = stTime.Day;
      return Shown(stDate, stTime.Hour, stTime.Minute);
    }
    default:
      return {};
  }
}

bool DayFlag(const MaintenanceStruct& stBlock, int32_t nDay) {
  // Bit 0 is Sunday, matching WeekdayOf. The range test comes first so that the shift count stays
  // valid.
  return nDay >= 0 && nDay < 7 && (static_cast<uint32_t>(stBlock.MaintenanceCommon.WeekDayMask) >> nDay & 1u) != 0;
}

void SetDayFlags(MaintenanceStruct& stBlock, const bool abChecked[7]) {
  // Only the seven day bits are rebuilt; higher bits keep their stored value. Sunday and Monday
  // alone set the low bits to 3.
  uint32_t dwMask = static_cast<uint32_t>(stBlock.MaintenanceCommon.WeekDayMask) & ~0x7Fu;
  for (int32_t d = 0; d < 7; ++d)
    if (abChecked[d]) dwMask |= 1u << d;
  stBlock.MaintenanceCommon.WeekDayMask = static_cast<int32_t>(dwMask);
}

void SetMaintainTime(MaintenanceStruct& stBlock, const tagLocalTime& stPicker) {
  TimeStruct& stTime = stBlock.MaintenanceCommon.Time;
  stTime.Year = stPicker.nYear;
  stTime.Month = stPicker.nMonth;
  stTime.Day = stPicker.nDay;
  stTime.Hour = stPicker.nHour;
  stTime.Minute = stPicker.nMinute;
  stTime.Second = stPicker.nSecond;
}

}  // namespace NvrConfig
