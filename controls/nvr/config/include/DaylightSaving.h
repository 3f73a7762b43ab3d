#pragma once

// The daylight-saving rule of the device settings block: when summer time starts and ends,
// either as a date (month, day) or as the n-th weekday of a month, and by how many minutes the
// clock moves. The dialog shows a copy of the 60-byte record and writes it back on OK only.

#include <cstdint>
#include <string>

#include "ClientConfigTypes.h"

namespace NvrConfig {

// The positions of the form list.
constexpr int32_t kDstWeekForm = 0;
constexpr int32_t kDstDateForm = 1;

// A record whose start point has a month in its first word is in the week form.
int32_t DstFormOf(const DSTStruct& stRecord);

// One point as the dialog shows it: month, week or day, weekday position, hour, minute.
struct tagDstPoint {
  int32_t nMonth = 0;
  int32_t nNumber = 0;   // week of the month (week form) or day of the month (date form)
  int32_t nWeekday = 0;  // 0 Sunday .. 6 Saturday; week form only
  int32_t nHour = 0;
  int32_t nMinute = 0;
};
struct tagDstView {
  tagDstPoint stStart, stEnd;
};
// The record (not what is being typed) shown in the form: a date shown in the week form gives
// week = day / 7 and weekday = day mod 7; a week point shown as a date gives day = week x 7 +
// weekday.
tagDstView ShowDstRecord(const DSTStruct& stRecord, int32_t nForm);

// The direction position (1 for a negative adjustment) and the minutes shown.
int32_t DstDirectionOf(const DSTStruct& stRecord);
int32_t DstMinutesOf(const DSTStruct& stRecord);

// OK: the edits' texts, the weekday, form and direction positions.
struct tagDstInput {
  int32_t nForm = kDstWeekForm;
  int32_t nDirection = 0;
  std::string strStartMonth, strStartNumber, strStartHour, strStartMinute;
  int32_t nStartWeekday = 0;
  std::string strEndMonth, strEndNumber, strEndHour, strEndMinute;
  int32_t nEndWeekday = 0;
  std::string strMinutes;
};
// Checks every field in the dialog's order and writes both points and the adjustment into the
// record; the flag word and the on/off word keep their values. Null, or "IDS_INVALIDINPUT" for
// the first value out of range (the record is then unchanged). Months run 1-12, days 1-31,
// weeks 0-4, hours 0-23, minutes 0-59, the adjustment 0-60 minutes.
const char* StoreDstRecord(const tagDstInput& stInput, DSTStruct& stRecord);

}  // namespace NvrConfig
