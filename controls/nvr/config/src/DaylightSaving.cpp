/*
 * Converts daylight saving records between the device's layout and the text and numbers of a
 * dialog. A record holds its two points either as dates or as month, week and weekday, and the
 * start point's Year field tells which. Showing can convert either kind to the form asked for;
 * storing checks all input first and then writes the record in the chosen form.
 */
#include "DaylightSaving.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "ConfigSave.h"

namespace NvrConfig {

namespace {

// A device's record may hold any words; a day made from them is held inside 32 bits.
int32_t DayOfWeekPoint(int32_t nWeek, int32_t nWeekday) {
  // Week 2, weekday 3 becomes 2 * 7 + 3 = 17; the sum is made in 64 bits so that a huge week
  // cannot overflow.
  const int64_t nDay = static_cast<int64_t>(nWeek) * 7 + nWeekday;
  return static_cast<int32_t>(std::clamp<int64_t>(nDay, INT32_MIN, INT32_MAX));
}

tagDstPoint ShowPoint(const TimeStruct& stPoint, bool bWeekRecord, int32_t nForm) {
  tagDstPoint stShown;
  stShown.nHour = stPoint.Hour;
  stShown.nMinute = stPoint.Minute;
  // A week point is (month, week, weekday); a date point is (0, month, day).
  const int32_t nMonth = bWeekRecord ? stPoint.Year : stPoint.Month;
  stShown.nMonth = nMonth;
  if (nForm == kDstDateForm) {
    stShown.nNumber = bWeekRecord ? DayOfWeekPoint(stPoint.Month, stPoint.Day) : stPoint.Day;
  } else if (bWeekRecord) {
    stShown.nNumber = stPoint.Month;
    stShown.nWeekday = stPoint.Day;
  } else {
    // The reverse of DayOfWeekPoint: day 17 gives week 2, weekday 3. It is plain arithmetic on the
    // number and looks at no calendar.
    stShown.nNumber = stPoint.Day / 7;
    stShown.nWeekday = stPoint.Day % 7;
  }
  return stShown;
}

bool InRange(const std::string& strText, int32_t nLow, int32_t nHigh, int32_t& nOut) {
  nOut = DecimalOf(strText);
  return nOut >= nLow && nOut <= nHigh;
}

}  // namespace

// A week record keeps its month, 1 to 12, in Year, so zero there can only mean a date record. The
// end point is read in the same form without a test of its own.
int32_t DstFormOf(const DSTStruct& stRecord) { return stRecord.StartTime.Year != 0 ? kDstWeekForm : kDstDateForm; }

tagDstView ShowDstRecord(const DSTStruct& stRecord, int32_t nForm) {
  const bool bWeekRecord = DstFormOf(stRecord) == kDstWeekForm;
  return {ShowPoint(stRecord.StartTime, bWeekRecord, nForm), ShowPoint(stRecord.EndTime, bWeekRecord, nForm)};
}

int32_t DstDirectionOf(const DSTStruct& stRecord) { return stRecord.DSTBias < 0 ? 1 : 0; }

int32_t DstMinutesOf(const DSTStruct& stRecord) {
  // The division truncates toward zero; the sign is the direction's.
  return std::abs(stRecord.DSTBias / 60);
}

const char* StoreDstRecord(const tagDstInput& stInput, DSTStruct& stRecord) {
  constexpr const char* kInvalid = "IDS_INVALIDINPUT";
  const bool bDate = stInput.nForm == kDstDateForm;
  // The record's own ranges: the unmended dialog let month 0, day 0 and hours up to 59 through.
  const int32_t nNumberLow = bDate ? 1 : 0;
  const int32_t nNumberHigh = bDate ? 31 : 4;
  int32_t nStartMonth = 0, nStartNumber = 0, nStartHour = 0, nStartMinute = 0;
  int32_t nEndMonth = 0, nEndNumber = 0, nEndHour = 0, nEndMinute = 0, nMinutes = 0;
  // The record is untouched until every field has passed, so a refused input leaves the old
  // settings whole.
  if (!InRange(stInput.strStartMonth, 1, 12, nStartMonth) ||
      !InRange(stInput.strStartNumber, nNumberLow, nNumberHigh, nStartNumber) ||
      !InRange(stInput.strStartHour, 0, 23, nStartHour) || !InRange(stInput.strStartMinute, 0, 59, nStartMinute) ||
      (!bDate && (stInput.nStartWeekday < 0 || stInput.nStartWeekday > 6)) ||
      !InRange(stInput.strEndMonth, 1, 12, nEndMonth) ||
      !InRange(stInput.strEndNumber, nNumberLow, nNumberHigh, nEndNumber) ||
      !InRange(stInput.strEndHour, 0, 23, nEndHour) || !InRange(stInput.strEndMinute, 0, 59, nEndMinute) ||
      (!bDate && (stInput.nEndWeekday < 0 || stInput.nEndWeekday > 6)) ||
      !InRange(stInput.strMinutes, 0, 60, nMinutes)) {
    return kInvalid;
  }
  if (bDate) {
    stRecord.StartTime = {0, nStartMonth, nStartNumber, nStartHour, nStartMinute, 0};
    stRecord.EndTime = {0, nEndMonth, nEndNumber, nEndHour, nEndMinute, 0};
  } else {
    stRecord.StartTime = {nStartMonth, nStartNumber, stInput.nStartWeekday, nStartHour, nStartMinute, 0};
    stRecord.EndTime = {nEndMonth, nEndNumber, stInput.nEndWeekday, nEndHour, nEndMinute, 0};
  }
  // The bias is kept in seconds: 60 minutes with direction 1 is stored as -3600. Zero minutes
  // loses the direction and reads back as 0.
  stRecord.DSTBias = stInput.nDirection == 1 ? -(nMinutes * 60) : nMinutes * 60;
  return nullptr;
}

}  // namespace NvrConfig
