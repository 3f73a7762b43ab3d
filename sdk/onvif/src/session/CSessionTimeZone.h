#pragma once

// Application::CSessionTimeZone: the time zone of one session, which the device clock write (set
// id 112) converts the caller's local time with and sends to the device. A session starts in the
// PC's own zone; the system block write (set id 126) moves it to a row of the time-zone table.
// Each session has its own, so that one device's zone never reaches another's clock. Read and
// written under the zone's own lock: a clock write uses either the old or the new zone, never a
// mixture.

#include <mutex>
#include <optional>
#include <string>

#include "ConfigTables.h"

namespace Application {

struct tagZoneSetting {
  std::string strZone;  // the POSIX time-zone text sent to the device
  // How far the zone's local time is ahead of UTC; empty for the PC's own zone, whose rules
  // (daylight saving included) the C library knows.
  std::optional<int> minutesAhead;
  bool bDaylightSaving = false;  // what a table zone sends as DaylightSavings
};

class CSessionTimeZone {
 public:
  CSessionTimeZone() { ResetToPcZone(); }

  // The PC's own zone: its standard offset's row of the table, or a "UTC" text of that offset.
  void ResetToPcZone();
  // The table row (0 to 33); false (nothing changed) for any other number. The daylight-saving
  // switch changes only when given.
  bool SetTableRow(int nRow, std::optional<bool> daylightSaving);
  tagZoneSetting Setting() const;

 private:
  mutable std::mutex m_lock;
  tagZoneSetting m_stSetting;
};

// A local time of the zone as UTC; bDaylightSaving gets what the device is told (for the PC's own
// zone whether daylight saving is in force at that time). Empty when the local time is no real
// time.
std::optional<CommandInfo::tagCalendarTime> ZoneLocalToUtc(const tagZoneSetting& stZone,
                                                           const CommandInfo::tagCalendarTime& stLocal,
                                                           bool& bDaylightSaving);
// A UTC time as the zone's local time; empty when the UTC time is no real time.
std::optional<CommandInfo::tagCalendarTime> ZoneUtcToLocal(const tagZoneSetting& stZone,
                                                           const CommandInfo::tagCalendarTime& stUtc);

}  // namespace Application
