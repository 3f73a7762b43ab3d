#pragma once

// The calendar arithmetic of the classic stack. The classic device counts time in seconds as if
// its wall clock were UTC; the PC's time zone and daylight saving play no part anywhere here.
//
// TimeTo turns a query's 14-character time text ("%Y%m%d%H%M%S") into the 32-bit value a classic
// query sends: the fields are range-checked (month 1-12, day 1-31, hour 0-24, minute and second
// 0-60; a value at the top of its range rolls over into the next unit), counted as seconds since
// 1970-01-01 00:00, and 57600 is subtracted. A text that does not read so is refused (1), and the
// query is never sent with a made-up value.

#include <cstdint>

#include "ClientApiTypes.h"
#include "THistoryStreamCreatRequest.h"

namespace ApplicationLayer {

namespace ClassicTime {

constexpr uint32_t kQueryOffsetSeconds = 57600;

// Seconds since 1970-01-01 00:00 of the fields as UTC, rolling over out-of-range hours, minutes
// and seconds; negative before 1970.
int64_t CalendarSeconds(int64_t iYear, int64_t iMonth, int64_t iDay, int64_t iHour, int64_t iMinute,
                        int64_t iSecond);
int64_t CalendarSeconds(const NWCommunicationEngine::tagClassicTimeBlock& stTime);
// 0 with the value; 1 (logged "Failed") for a text that is not 14 digits or a field out of range.
int TimeTo(const char* pszText, uint32_t& dwValue);
// The UTC fields of a count of seconds since 1970.
void UtcFields(int64_t iSeconds, NWCommunicationEngine::tagClassicTimeBlock& stTime);
// The API's six 16-bit time fields as a classic time block.
NWCommunicationEngine::tagClassicTimeBlock FromApiTime(const HistoryStreamTime& stTime);
// "%Y%m%d%H%M%S" of a count of seconds as UTC: 14 characters and the terminator.
void FormatCompact(int64_t iSeconds, char (&acText)[15]);

}  // namespace ClassicTime

}  // namespace ApplicationLayer
