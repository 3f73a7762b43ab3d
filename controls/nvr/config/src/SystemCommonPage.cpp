/*
 * Serves the common system page: the lists with their device values, number checks, the running
 * device clock, and the device name with its rendered bitmap. List positions are turned into
 * values and back by PositionOfValue and ValueOfPosition. CDeviceClock yields a calendar time,
 * ClockArgumentsOf turns it into numbers and texts, and ClockText prints these with a format that
 * FormatFits has checked. The name and its lattice are kept in the working copy of the device
 * settings, in the wide or the narrow record as CConfigStore::WideNames decides.
 */
#include "SystemCommonPage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ConfigSave.h"
#include "ConfigStore.h"
#include "ControlText.h"
#include "ControlUtilities.h"
#include "NameText.h"

namespace NvrConfig {

namespace {

// The order is the list order and the last member is the value the device stores, so the two
// differ: PAL is at position 0 with value 2.
constexpr tagListEntry kVideoStandards[] = {
    {"IDS_SYSCOMMON_VIDEOIN_ZS_01", "PAL", 2},
    {"IDS_SYSCOMMON_VIDEOIN_ZS_02", "NTSC", 1},
    {"IDS_SYSCOMMON_VIDEOIN_ZS_03", "SECAM", 4},
};
constexpr tagListEntry kMenuLanguages[] = {
    {"IDS_SYSCOMMON_LANUAGE_02", "简体中文", 0},
    {"IDS_SYSCOMMON_LANUAGE_03", "繁体中文", 1},
    {"IDS_SYSCOMMON_LANUAGE_01", "英文", 2},
};
constexpr tagListEntry kDateFormats[] = {
    {"IDS_SYSCOMMON_RQ_GS_01", "YYYY-MM-DD W hh:mm:ss", 0},
    {"IDS_SYSCOMMON_RQ_GS_02", "YYYY-MM-DD hh:mm:ss", 1},
    {"IDS_SYSCOMMON_RQ_GS_03", "MM-DD-YYYY W hh:mm:ss", 2},
    {"IDS_SYSCOMMON_RQ_GS_04", "MM-DD-YYYY hh:mm:ss", 3},
};
constexpr tagListEntry kTimeFormats[] = {
    {"IDS_SYSCOMMON_SJ_GS_02", "12小时制", 0},
    {"IDS_SYSCOMMON_SJ_GS_01", "24小时制", 1},
};
// West of GMT comes first, so GMT itself is at position 12 and value 8 at position 20. A stored
// value that is not listed shows as position 0, GMT - 01:00.
constexpr tagListEntry kTimeZones[] = {
    {"IDS_SYSCOMMON_SQ_02", "GMT - 01:00", -1},  {"IDS_SYSCOMMON_SQ_03", "GMT - 02:00", -2},
    {"IDS_SYSCOMMON_SQ_04", "GMT - 03:00", -3},  {"IDS_SYSCOMMON_SQ_05", "GMT - 04:00", -4},
    {"IDS_SYSCOMMON_SQ_06", "GMT - 05:00", -5},  {"IDS_SYSCOMMON_SQ_26", "GMT - 06:00", -6},
    {"IDS_SYSCOMMON_SQ_07", "GMT - 07:00", -7},  {"IDS_SYSCOMMON_SQ_08", "GMT - 08:00", -8},
    {"IDS_SYSCOMMON_SQ_09", "GMT - 09:00", -9},  {"IDS_SYSCOMMON_SQ_10", "GMT - 10:00", -10},
    {"IDS_SYSCOMMON_SQ_11", "GMT - 11:00", -11}, {"IDS_SYSCOMMON_SQ_12", "GMT - 12:00", -12},
    {"IDS_SYSCOMMON_SQ_01", "GMT", 0},           {"IDS_SYSCOMMON_SQ_13", "GMT + 01:00", 1},
    {"IDS_SYSCOMMON_SQ_14", "GMT + 02:00", 2},   {"IDS_SYSCOMMON_SQ_15", "GMT + 03:00", 3},
    {"IDS_SYSCOMMON_SQ_16", "GMT + 04:00", 4},   {"IDS_SYSCOMMON_SQ_17", "GMT + 05:00", 5},
    {"IDS_SYSCOMMON_SQ_18", "GMT + 06:00", 6},   {"IDS_SYSCOMMON_SQ_19", "GMT + 07:00", 7},
    {"IDS_SYSCOMMON_SQ_20", "GMT + 08:00", 8},   {"IDS_SYSCOMMON_SQ_21", "GMT + 09:00", 9},
    {"IDS_SYSCOMMON_SQ_22", "GMT + 10:00", 10},  {"IDS_SYSCOMMON_SQ_23", "GMT + 11:00", 11},
    {"IDS_SYSCOMMON_SQ_24", "GMT + 12:00", 12},  {"IDS_SYSCOMMON_SQ_25", "GMT + 13:00", 13},
};
constexpr tagListEntry kDaylightSaving[] = {
    {"IDS_SYSCOMMON_XSZ_02", "禁用", 0},
    {"IDS_SYSCOMMON_XSZ_01", "启用", 1},
};

// The arguments of each date-format position, in the order the format string takes them.
struct tagClockFormat {
  // One letter per conversion: d takes the next number, s the next text.
  const char* pszKinds;
  bool bMonthFirst;
  bool bWeekday;
};
// Indexed by date-format position, so the order must match kDateFormats. With a weekday the format
// takes two texts, weekday and then AM/PM; without it only AM/PM.
constexpr tagClockFormat kClockFormats[] = {
    {"dddssddd", false, true},
    {"dddsddd", false, false},
    {"dddssddd", true, true},
    {"dddsddd", true, false},
};
constexpr uint32_t kClockWithWeekday = 4388;
constexpr uint32_t kClockWithoutWeekday = 4589;

// Prints a format whose conversions FormatFits checked: each conversion takes its own argument.
std::string PrintChecked(const std::string& strFormat, const int32_t* pnNumbers, const std::string* pstrTexts,
                         std::string_view strKinds) {
  std::string strOut;
  // Numbers and texts are counted apart, as they come from separate arrays; nKind runs over both
  // and picks the array.
  std::size_t nNumber = 0, nText = 0, nKind = 0;
  for (std::size_t i = 0; i < strFormat.size(); ++i) {
    if (strFormat[i] != '%') {
      strOut.push_back(strFormat[i]);
      continue;
    }
    if (i + 1 < strFormat.size() && strFormat[i + 1] == '%') {
      strOut.push_back('%');
      ++i;
      continue;
    }
    std::size_t nEnd = i + 1;
    while (nEnd < strFormat.size() && std::strchr("-+ #0123456789.", strFormat[nEnd]) != nullptr) ++nEnd;
    // From the percent sign through the conversion letter: for "%02d" nEnd stands on the d and the
    // piece is four characters long.
    const std::string strSpec = strFormat.substr(i, nEnd - i + 1);
    // A single piece is cut at 511 bytes; the output as a whole has no such limit.
    char acPiece[512];
    // No bounds check is needed on the three indexes, because FormatFits has matched the
    // conversions to strKinds one by one.
    if (strKinds[nKind++] == 'd') {
      std::snprintf(acPiece, sizeof acPiece, strSpec.c_str(), pnNumbers[nNumber++]);
    } else {
      std::snprintf(acPiece, sizeof acPiece, strSpec.c_str(), pstrTexts[nText++].c_str());
    }
    strOut += acPiece;
    i = nEnd;
  }
  return strOut;
}

// Only the record in use is written; the other alias keeps its former name.
void WriteDeviceName(DeviceCfgStruct& stDevice, const std::string& strText) {
  // At most 20 characters: the record's field holds 20 and its terminating zero.
  if (CConfigStore::WideNames()) {
    StoreUtf16Field(stDevice.DvrAlias_1.Name, std::size(stDevice.DvrAlias_1.Name), strText);
  } else {
    StoreUtf8Field(stDevice.DvrAlias.Name, sizeof stDevice.DvrAlias.Name, strText);
  }
}

// Has the device library draw the text into a local buffer as large as the record's lattice. The
// record changes only after success, so a refused rendering leaves bitmap, size and font as they
// were. The text itself is not stored here.
template <typename TName>
int32_t Render(NCL::ICiu& ciu, const std::string& strText, const tagFontRecord& stFont, TName& stName) {
  const LatticeFont stLattice = LatticeFontOf(stFont);
  uint8_t abyLattice[sizeof stName.Lattice] = {};
  uint32_t dwSize = sizeof abyLattice;
  uint32_t dwWidth = 0;
  uint32_t dwHeight = 0;
  const int32_t nResult = ciu.StringToLattice(strText.c_str(), &stLattice, abyLattice, &dwSize, &dwWidth, &dwHeight);
  if (nResult != 0) return nResult;
  // Copies the full array, not just the drawn part, so that dots of a larger former title do not
  // remain behind the new one.
  std::memcpy(stName.Lattice, abyLattice, sizeof abyLattice);
  stName.Width = static_cast<int32_t>(dwWidth);
  stName.Height = static_cast<int32_t>(dwHeight);
  stName.FontInfo.FontSize = stFont.nHeight;
  stName.FontInfo.FontStyle = stFont.nWeight;
  StoreUtf8Field(stName.FontInfo.FontName, sizeof stName.FontInfo.FontName, FaceNameOf(stFont));
  stName.CharSet = stFont.byCharSet;
  return 0;
}

// Rebuilds a font from the size, style and face name in the record; the character set becomes
// kDefaultCharSet instead of the record's CharSet.
template <typename TName>
tagFontRecord FontOf(const TName& stName) {
  tagFontRecord stFont{};
  stFont.byCharSet = kDefaultCharSet;
  stFont.nHeight = stName.FontInfo.FontSize;
  stFont.nWeight = stName.FontInfo.FontStyle;
  SetFaceName(stFont, NvrCommon::BoundedText(stName.FontInfo.FontName, sizeof stName.FontInfo.FontName));
  return stFont;
}

}  // namespace

ListTable VideoStandardList() { return kVideoStandards; }
ListTable MenuLanguageList() { return kMenuLanguages; }
ListTable DateFormatList() { return kDateFormats; }
ListTable TimeFormatList() { return kTimeFormats; }
ListTable TimeZoneList() { return kTimeZones; }
ListTable DaylightSavingList() { return kDaylightSaving; }

// An unknown value selects the first entry, so the result does not tell "first" from "not found".
int32_t PositionOfValue(ListTable table, int32_t nValue) {
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].nValue == nValue) return static_cast<int32_t>(i);
  return 0;
}

// Empty for a position outside the table, such as -1, so a caller can leave the stored value
// untouched.
std::optional<int32_t> ValueOfPosition(ListTable table, int32_t nPosition) {
  if (nPosition < 0 || static_cast<std::size_t>(nPosition) >= table.size()) return std::nullopt;
  return table[static_cast<std::size_t>(nPosition)].nValue;
}

// Accepts 0 to 99; anything else gives no value rather than a clamped one.
std::optional<int32_t> DeviceNumberOf(const std::string& strText) {
  const int32_t nValue = DecimalOf(strText);
  if (nValue < 0 || nValue > 99) return std::nullopt;
  return nValue;
}

// Takes 0 to 60 minutes and returns seconds: 5 gives 300 and 60 gives 3600.
std::optional<int32_t> ScreenLockSecondsOf(const std::string& strMinutes) {
  const int32_t nMinutes = DecimalOf(strMinutes);
  if (nMinutes < 0 || nMinutes > 60) return std::nullopt;
  return nMinutes * 60;
}

// Format 0 is the 12-hour entry of kTimeFormats. The 24-hour format gets an empty string, so the
// %s in the clock format still has its argument and prints nothing.
const char* AmPmText(int32_t nTimeFormat, int32_t nHour) {
  if (nTimeFormat != 0) return "";
  // Noon belongs to the afternoon: AM for 0-11, PM for 12-23.
  return nHour < 12 ? "AM" : "PM";
}

// Takes tm_wday, where Sunday is 0. Monday to Saturday are 4406 to 4411 and Sunday follows at
// 4412; a number out of range also yields Sunday.
uint32_t WeekdayStringId(int32_t nWeekday) {
  if (nWeekday <= 0 || nWeekday > 6) return 4412;  // Sunday
  return 4405 + static_cast<uint32_t>(nWeekday);
}

// Checks a format string from outside the code before it reaches snprintf, where a conversion that
// does not match its argument is undefined behaviour. Kinds and conversions must agree in order
// and number: "%04d %s" fits "ds" but not "dd" or "dds". Length modifiers and * are not skipped,
// so "%ld" is refused because its l counts as the conversion.
bool FormatFits(const std::string& strFormat, std::string_view strKinds) {
  std::size_t nKind = 0;
  for (std::size_t i = 0; i < strFormat.size(); ++i) {
    if (strFormat[i] != '%') continue;
    ++i;
    if (i < strFormat.size() && strFormat[i] == '%') continue;
    while (i < strFormat.size() && std::strchr("-+ #0123456789.", strFormat[i]) != nullptr) ++i;
    // Refuses a percent sign with nothing after it and a conversion for which no argument is left.
    if (i >= strFormat.size() || nKind >= strKinds.size()) return false;
    const char cConversion = strFormat[i];
    const char cWanted = strKinds[nKind++];
    const bool bNumber = cConversion == 'd' || cConversion == 'i' || cConversion == 'u';
    if ((cWanted == 'd' && !bNumber) || (cWanted == 's' && cConversion != 's')) return false;
  }
  return nKind == strKinds.size();
}

// Prints the clock with the given format if it fits the position's arguments, otherwise with the
// control's own string. An unknown position, or an own string that does not fit either, gives an
// empty text.
std::string ClockText(int32_t nPosition, const std::string& strFormat, const tagClockArguments& stArguments) {
  if (nPosition < 0 || nPosition >= static_cast<int32_t>(std::size(kClockFormats))) return {};
  const tagClockFormat& stFormat = kClockFormats[nPosition];
  const tagClockArguments& a = stArguments;
  if (FormatFits(strFormat, stFormat.pszKinds)) {
    // Puts the date in the order the format reads it: 5 March 2024 becomes 3, 5, 2024 with the
    // month first and 2024, 3, 5 otherwise.
    const int32_t anDate[3] = {stFormat.bMonthFirst ? a.nMonth : a.nYear, stFormat.bMonthFirst ? a.nDay : a.nMonth,
                               stFormat.bMonthFirst ? a.nYear : a.nDay};
    const int32_t anNumbers[6] = {anDate[0], anDate[1], anDate[2], a.nHour, a.nMinute, a.nSecond};
    // Without a weekday the format has one text conversion, which reads the first element, so
    // AM/PM has to stand there; the second element is then unused.
    const std::string astrTexts[2] = {stFormat.bWeekday ? a.strWeekday : a.strAmPm, a.strAmPm};
    return PrintChecked(strFormat, anNumbers, astrTexts, stFormat.pszKinds);
  }
  // A format that does not fit its arguments is never run; the control's own one is.
  const std::string strOwn = NvrCommon::LoadResString(stFormat.bWeekday ? kClockWithWeekday : kClockWithoutWeekday);
  // The own strings take the year first at every position, so the month-first order is not applied
  // here.
  const int32_t anNumbers[6] = {a.nYear, a.nMonth, a.nDay, a.nHour, a.nMinute, a.nSecond};
  const std::string astrTexts[2] = {stFormat.bWeekday ? a.strWeekday : a.strAmPm, a.strAmPm};
  if (!FormatFits(strOwn, stFormat.pszKinds)) return {};
  return PrintChecked(strOwn, anNumbers, astrTexts, stFormat.pszKinds);
}

CDeviceClock::CDeviceClock() : m_pBuffer(std::make_unique<CfgInfoBuffer>()) {}
CDeviceClock::~CDeviceClock() = default;

// Asks the device only while m_bReload is set, then runs on from the PC's clock with the offset
// found. A failed read leaves the flag set, so the next tick tries again; until then there is no
// time to show.
std::optional<std::tm> CDeviceClock::Tick(NCL::ICiu& ciu, int32_t hUser, std::time_t tNow) {
  if (m_bReload) {
    std::memset(m_pBuffer.get(), 0, sizeof(CfgInfoBuffer));
    m_pBuffer->m_dwMainCommand = 111;
    m_pBuffer->m_dwAssistCommand = kWholeBlock;
    if (ciu.GetConfig(hUser, m_pBuffer.get()) != 0) return std::nullopt;
    TimeStruct& stTime = CConfigStore::Instance().m_stTime.stWorking;
    std::memcpy(&stTime, m_pBuffer->m_acConfig, sizeof stTime);
    m_bReload = false;
    std::tm stDevice{};
    // The device's words may be anything; the calendar fields stay inside their type.
    stDevice.tm_year = static_cast<int>(std::clamp<int64_t>(int64_t{stTime.Year} - 1900, INT32_MIN, INT32_MAX));
    stDevice.tm_mon = static_cast<int>(std::clamp<int64_t>(int64_t{stTime.Month} - 1, INT32_MIN, INT32_MAX));
    stDevice.tm_mday = stTime.Day;
    stDevice.tm_hour = stTime.Hour;
    stDevice.tm_min = stTime.Minute;
    stDevice.tm_sec = stTime.Second;
    stDevice.tm_isdst = 0;
    // mktime also normalises stDevice and fills in tm_wday, which ClockArgumentsOf needs for the
    // weekday text; the device's own data has no weekday.
    const std::time_t tDevice = std::mktime(&stDevice);
    // PC time minus device time: with 1000 on the PC and 940 on the device the offset is 60, and
    // at 1010 the branch below shows 950. The device's time is read in the PC's time zone and
    // shown with localtime_r in the same zone.
    m_nOffset = static_cast<int64_t>(tNow) - static_cast<int64_t>(tDevice);
    return stDevice;
  }
  const std::time_t tShown = static_cast<std::time_t>(static_cast<int64_t>(tNow) - m_nOffset);
  std::tm stShown{};
  if (localtime_r(&tShown, &stShown) == nullptr) return std::nullopt;
  return stShown;
}

// Sends the PC's local time to the device. Any failure returns false and keeps the old offset, so
// the clock shown still follows the device.
bool CDeviceClock::SyncToPc(NCL::ICiu& ciu, int32_t hUser, std::time_t tNow) {
  std::tm stLocal{};
  if (localtime_r(&tNow, &stLocal) == nullptr) return false;
  // The device counts years from 0 and months from 1, struct tm from 1900 and from 0.
  const TimeStruct stTime{stLocal.tm_year + 1900, stLocal.tm_mon + 1, stLocal.tm_mday,
                          stLocal.tm_hour,        stLocal.tm_min,     stLocal.tm_sec};
  std::memset(m_pBuffer.get(), 0, sizeof(CfgInfoBuffer));
  m_pBuffer->m_dwMainCommand = 112;
  m_pBuffer->m_dwAssistCommand = kWholeBlock;
  m_pBuffer->m_dwConfigLen = sizeof stTime;
  std::memcpy(m_pBuffer->m_acConfig, &stTime, sizeof stTime);
  if (ciu.SetConfig(hUser, m_pBuffer.get()) != 0) return false;
  // The device now has the PC's time, so the clock shown needs no correction.
  m_nOffset = 0;
  return true;
}

// tm_wday must be filled in, as mktime and localtime_r do; the weekday text is taken from it and
// not worked out from the date.
tagClockArguments ClockArgumentsOf(const std::tm& stTime, int32_t nTimeFormat) {
  tagClockArguments stArguments;
  stArguments.nYear = stTime.tm_year + 1900;
  stArguments.nMonth = stTime.tm_mon + 1;
  stArguments.nDay = stTime.tm_mday;
  stArguments.nHour = stTime.tm_hour;
  stArguments.nMinute = stTime.tm_min;
  stArguments.nSecond = stTime.tm_sec;
  stArguments.strWeekday = NvrCommon::LoadResString(WeekdayStringId(stTime.tm_wday));
  stArguments.strAmPm = AmPmText(nTimeFormat, stTime.tm_hour);
  return stArguments;
}

// Reads the same alias that WriteDeviceName writes; both must choose by WideNames or the page
// would show a name it did not store.
std::string DeviceNameText() {
  const DeviceCfgStruct& stDevice = CConfigStore::Instance().DeviceSettings().stWorking;
  if (CConfigStore::WideNames()) {
    return NvrCommon::Utf16FieldToUtf8(stDevice.DvrAlias_1.Name, std::size(stDevice.DvrAlias_1.Name));
  }
  return NvrCommon::BoundedText(stDevice.DvrAlias.Name, sizeof stDevice.DvrAlias.Name);
}

void StoreDeviceName(const std::string& strText) {
  WriteDeviceName(CConfigStore::Instance().DeviceSettings().stWorking, strText);
}

tagFontRecord DeviceNameFont() {
  const DeviceCfgStruct& stDevice = CConfigStore::Instance().DeviceSettings().stWorking;
  return CConfigStore::WideNames() ? FontOf(stDevice.DvrAlias_1) : FontOf(stDevice.DvrAlias);
}

// Puts the bitmap, size and font into the working copy but not the name, which StoreDeviceName
// writes. Returns the library's result, 0 for success.
int32_t RenderDeviceName(NCL::ICiu& ciu, const std::string& strText, const tagFontRecord& stFont) {
  CConfigStore& store = CConfigStore::Instance();
  DeviceCfgStruct& stDevice = store.DeviceSettings().stWorking;
  const int32_t nResult = CConfigStore::WideNames() ? Render(ciu, strText, stFont, stDevice.DvrAlias_1)
                                                    : Render(ciu, strText, stFont, stDevice.DvrAlias);
  // The font of the title as rendered; a refused rendering keeps the one before.
  if (nResult == 0) store.m_stDeviceNameFont = LatticeFontOf(stFont);
  return nResult;
}

// Turns a one-bit lattice into a binary PBM image. Both formats start each row on a byte boundary,
// so the bytes map one to one and only the bit order changes. An empty size, or a lattice too
// short for it, gives an empty string.
std::string LatticeAsPbm(const uint8_t* pbyLattice, std::size_t nSize, int32_t nWidth, int32_t nHeight) {
  if (nWidth <= 0 || nHeight <= 0) return {};
  // Rounds up to whole bytes: 20 dots take 3 bytes, so 16 rows need 48 bytes in nSize.
  const std::size_t nRowBytes = (static_cast<std::size_t>(nWidth) + 7) / 8;
  if (nRowBytes * static_cast<std::size_t>(nHeight) > nSize) return {};
  std::string strOut = "P4\n" + std::to_string(nWidth) + " " + std::to_string(nHeight) + "\n";
  // The lattice keeps a row's first dot in the low bit of its first byte; PBM in the high bit.
  for (std::size_t i = 0; i < nRowBytes * static_cast<std::size_t>(nHeight); ++i) {
    uint8_t byIn = pbyLattice[i];
    uint8_t byOut = 0;
    // Mirrors the byte: 0x01 becomes 0x80 and 0x03 becomes 0xC0.
    for (int b = 0; b < 8; ++b)
      if ((byIn >> b) & 1u) byOut |= static_cast<uint8_t>(0x80u >> b);
    strOut.push_back(static_cast<char>(byOut));
  }
  return strOut;
}

}  // namespace NvrConfig
