#pragma once

// The system common page's logic: its lists (position <-> stored value), the device number and
// screen-lock checks, the device clock with its text per date and time format, and the device
// name with its font and rendered bitmap. Everything works on copy A of the device settings
// block (125/126) and of the time block (111/112).

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "ClientConfigTypes.h"
#include "FontChooser.h"
#include "ICiu.h"

namespace NvrConfig {

struct tagListEntry {
  const char* pszKey;      // language text of the position
  const char* pszDefault;  // shown when the language file has none
  int32_t nValue;          // stored value
};
using ListTable = std::span<const tagListEntry>;

ListTable VideoStandardList();
ListTable MenuLanguageList();
ListTable DateFormatList();
ListTable TimeFormatList();
ListTable TimeZoneList();
ListTable DaylightSavingList();
// A value not in the list shows position 0.
int32_t PositionOfValue(ListTable table, int32_t nValue);
// The stored value of a position; nullopt for no position (-1) or one outside the list.
std::optional<int32_t> ValueOfPosition(ListTable table, int32_t nPosition);

// The device number 0..99; nullopt when out of range.
std::optional<int32_t> DeviceNumberOf(const std::string& strText);
// Screen-lock minutes 0..60 as seconds; nullopt when out of range.
std::optional<int32_t> ScreenLockSecondsOf(const std::string& strMinutes);
constexpr int32_t ScreenLockMinutesOf(int32_t nSeconds) { return nSeconds / 60; }

// The AM/PM text of the 12-hour format: "AM" for hours 0-11, "PM" for 12-23; empty in the
// 24-hour format (TimeFormat 1).
const char* AmPmText(int32_t nTimeFormat, int32_t nHour);
// The control's string id of a weekday text (0 Sunday .. 6 Saturday).
uint32_t WeekdayStringId(int32_t nWeekday);

struct tagClockArguments {
  int32_t nYear = 0, nMonth = 0, nDay = 0, nHour = 0, nMinute = 0, nSecond = 0;
  std::string strWeekday, strAmPm;
};
// The clock text for a position of the date-format list, printed with the format string from
// the language file when its conversions fit that position's arguments (numbers for the
// numbers, %s for the texts, in order and count); otherwise with the control's own format
// (string 4388 with a weekday, 4589 without), year first. Empty for no position.
std::string ClockText(int32_t nPosition, const std::string& strFormat, const tagClockArguments& stArguments);
// Whether a printf format's conversions are exactly these kinds, in order ('d' a number, 's' a
// text); "%%" is no conversion. Flags, width and precision are digits only.
bool FormatFits(const std::string& strFormat, std::string_view strKinds);

// The page's clock: PC time minus device time, measured by reading the device clock (111) again
// after every load of the page; between reads it follows the PC clock.
class CDeviceClock {
 public:
  CDeviceClock();
  ~CDeviceClock();
  void Reload() { m_bReload = true; }
  bool ReloadPending() const { return m_bReload; }
  int64_t Offset() const { return m_nOffset; }
  // One tick at PC time tNow: the calendar time to show, or nullopt when the read failed (the
  // display keeps its text; the next tick reads again).
  std::optional<std::tm> Tick(NCL::ICiu& ciu, int32_t hUser, std::time_t tNow);
  // Sets the device clock to the PC's local time (112). true on success, then the display
  // follows the PC clock.
  bool SyncToPc(NCL::ICiu& ciu, int32_t hUser, std::time_t tNow);

 private:
  bool m_bReload = true;
  int64_t m_nOffset = 0;
  std::unique_ptr<CfgInfoBuffer> m_pBuffer;  // the page's own buffer, not the store's
};
tagClockArguments ClockArgumentsOf(const std::tm& stTime, int32_t nTimeFormat);

// The device name record in use: the 16-bit one when the login said so, else the 8-bit one.
std::string DeviceNameText();
void StoreDeviceName(const std::string& strText);
// The record's font as the chooser takes it: character set 1, height, weight and face.
tagFontRecord DeviceNameFont();
// Renders the text in the font into the record in use (lattice, size, font fields, character
// set). The result of the rendering; on a failure those fields keep their values.
int32_t RenderDeviceName(NCL::ICiu& ciu, const std::string& strText, const tagFontRecord& stFont);

// A rendered lattice as a PBM (P4) picture: rows of ceil(width / 8) bytes, first bit leftmost.
// Empty when the size does not fit the lattice.
std::string LatticeAsPbm(const uint8_t* pbyLattice, std::size_t nSize, int32_t nWidth, int32_t nHeight);

}  // namespace NvrConfig
