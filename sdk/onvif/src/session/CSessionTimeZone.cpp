/*
 * Keeps one session's time zone and converts calendar times between that zone and UTC. A setting
 * with minutesAhead is converted by plain arithmetic on seconds; one without it goes through the C
 * library and so follows the PC's own rules. The setters replace the setting under the lock and
 * Setting hands out a copy, so the two conversion functions work on a snapshot and need no lock.
 */
#include "CSessionTimeZone.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace Application {

using CommandInfo::tagCalendarTime;

namespace {

// The PC's standard offset ahead of UTC in minutes (the C library's zone after tzset).
int PcStandardMinutesAhead() {
  tzset();
  // The C library's timezone counts seconds west of UTC, hence the minus: a zone eight hours ahead
  // holds -28800 and gives 480.
  return static_cast<int>(-timezone / 60);
}

// When several rows share an offset, the first one in the table wins.
std::string PcZoneText(int nMinutesAhead) {
  for (const char* pszRow : CommandInfo::kTimeZoneTable) {
    if (CommandInfo::MinutesAheadOfUtc(CommandInfo::ZoneOffsetOf(pszRow)) == nMinutesAhead) {
      return pszRow;
    }
  }
  // POSIX counts the other way: "UTC-8" is eight hours ahead.
  const int nMagnitude = nMinutesAhead < 0 ? -nMinutesAhead : nMinutesAhead;
  char acText[16];
  if (nMagnitude % 60 == 0) {
    std::snprintf(acText, sizeof acText, "UTC%c%d", nMinutesAhead > 0 ? '-' : '+',
                  nMagnitude / 60);
  } else {
    // 330 minutes ahead becomes "UTC-5:30".
    std::snprintf(acText, sizeof acText, "UTC%c%d:%02d", nMinutesAhead > 0 ? '-' : '+',
                  nMagnitude / 60, nMagnitude % 60);
  }
  return acText;
}

}  // namespace

void CSessionTimeZone::ResetToPcZone() {
  // A fresh setting has minutesAhead empty, which selects the C library path, and drops an earlier
  // daylight-saving switch.
  tagZoneSetting stPc;
  stPc.strZone = PcZoneText(PcStandardMinutesAhead());
  std::lock_guard<std::mutex> guard(m_lock);
  m_stSetting = stPc;
}

bool CSessionTimeZone::SetTableRow(int nRow, std::optional<bool> daylightSaving) {
  if (nRow < 0 || nRow >= CommandInfo::kTimeZoneRows) return false;
  const char* pszZone = CommandInfo::kTimeZoneTable[nRow];
  std::lock_guard<std::mutex> guard(m_lock);
  m_stSetting.strZone = pszZone;
  m_stSetting.minutesAhead = CommandInfo::MinutesAheadOfUtc(CommandInfo::ZoneOffsetOf(pszZone));
  // Without a value, the switch set for an earlier row carries over to this one.
  if (daylightSaving.has_value()) m_stSetting.bDaylightSaving = *daylightSaving;
  return true;
}

tagZoneSetting CSessionTimeZone::Setting() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_stSetting;
}

std::optional<tagCalendarTime> ZoneLocalToUtc(const tagZoneSetting& stZone,
                                              const tagCalendarTime& stLocal,
                                              bool& bDaylightSaving) {
  // Checked as a calendar time first: the C library would move a 13th month into the next year.
  const std::optional<int64_t> local = CommandInfo::UtcSeconds(stLocal);
  if (!local.has_value()) return std::nullopt;
  if (stZone.minutesAhead.has_value()) {
    // The switch is only reported; it does not shift the result. With 480 minutes ahead, 08:00
    // local is 00:00 UTC either way.
    bDaylightSaving = stZone.bDaylightSaving;
    return CommandInfo::UtcCalendar(*local - int64_t{*stZone.minutesAhead} * 60);
  }
  std::tm stTm{};
  stTm.tm_year = stLocal.nYear - 1900;
  stTm.tm_mon = stLocal.nMonth - 1;
  stTm.tm_mday = stLocal.nDay;
  stTm.tm_hour = stLocal.nHour;
  stTm.tm_min = stLocal.nMinute;
  stTm.tm_sec = stLocal.nSecond;
  // A negative value makes mktime decide whether daylight saving applies and write the answer
  // back, so the flag is read only after the call.
  stTm.tm_isdst = -1;
  const time_t tUtc = mktime(&stTm);
  bDaylightSaving = stTm.tm_isdst > 0;
  return CommandInfo::UtcCalendar(static_cast<int64_t>(tUtc));
}

std::optional<tagCalendarTime> ZoneUtcToLocal(const tagZoneSetting& stZone,
                                              const tagCalendarTime& stUtc) {
  const std::optional<int64_t> utc = CommandInfo::UtcSeconds(stUtc);
  if (!utc.has_value()) return std::nullopt;
  if (stZone.minutesAhead.has_value()) {
    return CommandInfo::UtcCalendar(*utc + int64_t{*stZone.minutesAhead} * 60);
  }
  const time_t tUtc = static_cast<time_t>(*utc);
  std::tm stTm{};
  localtime_r(&tUtc, &stTm);
  return tagCalendarTime{stTm.tm_year + 1900, stTm.tm_mon + 1, stTm.tm_mday,
                         stTm.tm_hour,        stTm.tm_min,     stTm.tm_sec};
}

}  // namespace Application
