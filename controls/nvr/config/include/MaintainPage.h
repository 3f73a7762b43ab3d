#pragma once

// The automatic maintenance page: off, daily at a time, weekly on chosen weekdays at a time, or
// once at a date and time, edited in copy A of the maintenance block (the save sends 132), and
// the next maintenance time from the PC's clock.

#include <cstdint>
#include <string>

#include "ClientConfigTypes.h"

namespace NvrConfig {

// Mode box positions: 0 off, 1 daily, 2 weekly, 3 once; -1 for a mode the device reports that
// the page does not know (nothing selected, nothing written).
constexpr int32_t kMaintainOff = 0, kMaintainDaily = 1, kMaintainWeekly = 2, kMaintainOnce = 3;
int32_t MaintainPosition(const MaintenanceStruct& stBlock);
// Enable and Mode of the position into the block (off keeps Mode and the other words).
void ApplyMaintainPosition(MaintenanceStruct& stBlock, int32_t nPosition);

// A local date and time of the PC; the weekday is computed from the date.
struct tagLocalTime {
  int32_t nYear = 1970, nMonth = 1, nDay = 1, nHour = 0, nMinute = 0, nSecond = 0;
};
int32_t WeekdayOf(int32_t nYear, int32_t nMonth, int32_t nDay);  // 0 Sunday .. 6 Saturday

// The next maintenance time of the position, shown as "%04d-%02d-%02d   %02d:%02d", or empty when
// there is none (the page then shows IDS_DEVICE_MAINTAIN_PAGE_01). Days are added on the calendar,
// so a week across a daylight-saving change still shows the block's hour and minute.
std::string NextMaintainText(const MaintenanceStruct& stBlock, int32_t nPosition, const tagLocalTime& stNow);

// The weekday boxes: bits 0..6 of the mask, Sunday first; the bits above are kept.
bool DayFlag(const MaintenanceStruct& stBlock, int32_t nDay);
void SetDayFlags(MaintenanceStruct& stBlock, const bool abChecked[7]);
// The picker changed: all six time fields from it, in every mode.
void SetMaintainTime(MaintenanceStruct& stBlock, const tagLocalTime& stPicker);

}  // namespace NvrConfig
