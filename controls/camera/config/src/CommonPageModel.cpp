/*
 * Keeps the common parameters page in step with the camera's device block: Refresh copies the
 * block into a view state, and each change handler writes an edit back to the block and the view.
 * Combos are shown by item index but stored by item value, and a shared table translates between
 * the two. The handlers only alter working blocks; the clock is the exception, as SyncClock sends
 * time to the camera and Tick reads it. Between reads, Tick derives the camera's time from the
 * local clock and a remembered offset.
 */
#include "CommonPageModel.h"

#include <cstdio>
#include <map>

#include "BlockIo.h"
#include "TitleLattice.h"

namespace CameraConfig {

namespace {

// Built once, on first use. An item's position is the combo index and its number is what the block
// stores, and the two can differ: NTP on is index 0 with value 1, and the first video standard is
// index 0 with value 2.
const std::map<int32_t, std::vector<tagComboItem>>& ComboTable() {
  static const std::map<int32_t, std::vector<tagComboItem>> s_map = [] {
    std::map<int32_t, std::vector<tagComboItem>> map;
    map[CommonControl::kVideoStandard] = {{"IDS_SYSCOMMON_VIDEOIN_ZS_01", 2}, {"IDS_SYSCOMMON_VIDEOIN_ZS_02", 1}};
    map[CommonControl::kLanguage] = {
        {"IDS_SYSCOMMON_LANUAGE_02", 0}, {"IDS_SYSCOMMON_LANUAGE_03", 1}, {"IDS_SYSCOMMON_LANUAGE_01", 2}};
    map[CommonControl::kDateFormat] = {{"IDS_SYSCOMMON_RQ_GS_01", 0},
                                       {"IDS_SYSCOMMON_RQ_GS_02", 1},
                                       {"IDS_SYSCOMMON_RQ_GS_03", 2},
                                       {"IDS_SYSCOMMON_RQ_GS_04", 3}};
    map[CommonControl::kTimeFormat] = {{"IDS_SYSCOMMON_SJ_GS_02", 0}, {"IDS_SYSCOMMON_SJ_GS_01", 1}};
    map[CommonControl::kDaylight] = {{"IDS_SYSCOMMON_XSZ_02", 0}, {"IDS_SYSCOMMON_XSZ_01", 1}};
    map[CommonControl::kProfile] = {{"IDS_SYSCOMMON_PROFILE_01", 0}, {"IDS_SYSCOMMON_PROFILE_02", 1}};
    map[CommonControl::kNtp] = {{"IDS_SYSCOMMON_NTP_01", 1}, {"IDS_SYSCOMMON_NTP_00", 0}};
    map[CommonControl::kNtpInterval] = {{"IDS_SYSCOMMON_NTPINTV_00", 0},
                                        {"IDS_SYSCOMMON_NTPINTV_01", 1},
                                        {"IDS_SYSCOMMON_NTPINTV_02", 2},
                                        {"IDS_SYSCOMMON_NTPINTV_03", 3}};
    // The time zones: west of Greenwich first, then 0, then east.
    auto& vecZones = map[CommonControl::kTimeZone];
    // Static storage keeps the generated key texts alive as long as the table. The 26 rows match
    // the calls to add below: 5 + 1 + 6 + 1 + 13.
    static char s_aszKeys[26][24];
    int32_t nKey = 0;
    const auto add = [&](int32_t nNumber, int32_t nValue) {
      std::snprintf(s_aszKeys[nKey], sizeof s_aszKeys[nKey], "IDS_SYSCOMMON_SQ_%02d", nNumber);
      vecZones.push_back({s_aszKeys[nKey++], nValue});
    };
    // The key number and the stored value follow different rules. Keys 2 to 6 give -1 to -5, key
    // 26 fills in -6, keys 7 to 12 give -7 to -12, key 1 gives 0, and keys 13 to 25 give 1 to 13.
    for (int32_t i = 2; i <= 6; ++i) add(i, 1 - i);
    add(26, -6);
    for (int32_t i = 7; i <= 12; ++i) add(i, -i);
    add(1, 0);
    for (int32_t i = 13; i <= 25; ++i) add(i, i - 12);
    return map;
  }();
  return s_map;
}

// The field of block 125 behind each combo.
std::size_t FieldOf(int32_t nControl) {
  switch (nControl) {
    case CommonControl::kVideoStandard: return Device::kVideoStandard;
    case CommonControl::kLanguage: return Device::kLanguage;
    case CommonControl::kDateFormat: return Device::kDateFormat;
    case CommonControl::kTimeFormat: return Device::kTimeFormat;
    case CommonControl::kTimeZone: return Device::kTimeZone;
    case CommonControl::kDaylight: return Device::kDaylightOn;
    case CommonControl::kProfile: return Device::kProfile;
    case CommonControl::kNtp: return Device::kNtpOn;
    // Any control not named above also lands here, so callers must pass a known combo.
    // OnComboChanged ensures this by first rejecting controls that have no items.
    default: return Device::kNtpInterval;
  }
}

// The position in kCombos is also the slot in anSelection, so the bound of 9 must match both
// arrays.
int32_t ComboIndex(int32_t nControl) {
  for (int32_t i = 0; i < 9; ++i)
    if (CCommonPageModel::kCombos[i] == nControl) return i;
  return -1;
}

// The leading decimal number of an edit's text (no digits read as 0), bounded.
int64_t LeadingNumber(const std::string& strText) {
  int64_t nValue = 0;
  for (char ch : strText) {
    if (ch < '0' || ch > '9') break;
    nValue = nValue * 10 + (ch - '0');
    // Stopping here keeps a long run of digits from overflowing, and the value is still far above
    // the limits the callers test. "12ab" reads as 12.
    if (nValue > 1000000000) break;
  }
  return nValue;
}

}  // namespace

// A control without a table entry gets a shared empty list, so callers can test the size instead
// of a null. Both lists are static, so the reference stays valid.
const std::vector<tagComboItem>& CommonComboItems(int32_t nControl) {
  static const std::vector<tagComboItem> s_empty;
  auto it = ComboTable().find(nControl);
  return it != ComboTable().end() ? it->second : s_empty;
}

// Refresh runs during construction, so the device block must be loaded before this model is
// created.
CCommonPageModel::CCommonPageModel(CCameraTabModel& tabs, FnNow fnNow, FnText fnText, std::string strWarnedModel)
    : m_tabs(tabs), m_fnNow(std::move(fnNow)), m_fnText(std::move(fnText)), m_strWarnedModel(std::move(strWarnedModel)) {
  Refresh();
}

int32_t CCommonPageModel::Selection(int32_t nControl) const {
  const int32_t i = ComboIndex(nControl);
  return i < 0 ? -1 : m_stView.anSelection[i];
}

void CCommonPageModel::SetSelection(int32_t nControl, int32_t nIndex) {
  const int32_t i = ComboIndex(nControl);
  if (i >= 0) m_stView.anSelection[i] = nIndex;
}

void CCommonPageModel::Refresh() {
  const auto& vecBlock = Block();
  m_stView.strName = Utf8Of(GetWideText(vecBlock, Device::kTitle + Title::kText, Title::kTextChars));
  m_stView.strDeviceNumber = std::to_string(Get32(vecBlock, Device::kDeviceNumber));
  // Seconds are cut to whole minutes for display: 90 shows as 1. The block keeps its 90 until the
  // field is edited.
  m_stView.strLockMinutes = std::to_string(Get32(vecBlock, Device::kScreenLockSeconds) / 60);
  for (int32_t nControl : kCombos) {
    const int32_t nValue = Get32(vecBlock, FieldOf(nControl));
    const auto& vecItems = CommonComboItems(nControl);
    int32_t nIndex = 0;  // no item of the stored value: the first
    for (std::size_t k = 0; k < vecItems.size(); ++k)
      if (vecItems[k].nValue == nValue) nIndex = static_cast<int32_t>(k);
    SetSelection(nControl, nIndex);
  }
  m_stView.bProfileShown = Get32(vecBlock, Device::kProfileSupported) != 0;
  m_stView.bDaylightSetEnabled = Get32(vecBlock, Device::kDaylightOn) == 1;
  m_stView.bNtpShown = Get32(vecBlock, Device::kNtpSupported) != 0;
  // Has to follow the combo loop, because it overrides two of its results. A stored NTP value
  // other than 0 or 1 falls back to index 0, "on", in the loop, while this call treats only 1 as
  // on and selects index 1.
  ApplyNtpState();
  // Makes the next Tick read the camera's clock again instead of relying on the old offset.
  m_bResync = true;
}

// Derives the NTP part of the view from the block, for both Refresh and a change of the NTP combo.
// The interval needs NTP on and support for it in the camera. While NTP is off, the server text in
// the view is left as it was.
void CCommonPageModel::ApplyNtpState() {
  const bool bOn = Get32(Block(), Device::kNtpOn) == 1;
  SetSelection(CommonControl::kNtp, bOn ? 0 : 1);
  m_stView.bNtpServerEnabled = bOn;
  m_stView.bNtpIntervalEnabled = bOn && Get32(Block(), Device::kNtpIntervalSupported) == 1;
  if (bOn) m_stView.strNtpServer = GetText(Block(), Device::kNtpServer, Device::kNtpServerBytes);
  // The stored value can serve as the index because the interval items have the values 0 to 3 in
  // that order.
  if (m_stView.bNtpIntervalEnabled) SetSelection(CommonControl::kNtpInterval, Get32(Block(), Device::kNtpInterval));
}

void CCommonPageModel::OnNameChanged(const std::string& strName) {
  SetWideText(Block(), Device::kTitle + Title::kText, Title::kTextChars, Title::kMaxChars, Utf16Of(strName));
  // The name is read back from the block, so the view shows what was stored and not what was
  // typed.
  m_stView.strName = Utf8Of(GetWideText(Block(), Device::kTitle + Title::kText, Title::kTextChars));
}

// Accepts 0 to 99, with a text without leading digits counting as 0. A larger number leaves the
// block alone, and the view text is reset from the stored value.
bool CCommonPageModel::OnDeviceNumberChanged(const std::string& strText) {
  const int64_t nValue = LeadingNumber(strText);
  if (nValue > 99) {
    m_tabs.View().ShowMessage("IDS_SYS_COMMON_PARAM_ERROR_01", "IDS_ERROR", eIcon::eWarning);
    m_stView.strDeviceNumber = std::to_string(Get32(Block(), Device::kDeviceNumber));
    return false;
  }
  Set32(Block(), Device::kDeviceNumber, static_cast<int32_t>(nValue));
  m_stView.strDeviceNumber = strText;
  return true;
}

// Takes minutes but stores seconds, so the upper limit of 60 becomes 3600. On refusal the text is
// rebuilt from the stored seconds.
bool CCommonPageModel::OnLockMinutesChanged(const std::string& strText) {
  const int64_t nValue = LeadingNumber(strText);
  if (nValue > 60) {
    m_tabs.View().ShowMessage("IDS_SYS_COMMON_PARAM_ERROR_02", "IDS_ERROR", eIcon::eWarning);
    m_stView.strLockMinutes = std::to_string(Get32(Block(), Device::kScreenLockSeconds) / 60);
    return false;
  }
  Set32(Block(), Device::kScreenLockSeconds, static_cast<int32_t>(nValue * 60));
  m_stView.strLockMinutes = strText;
  return true;
}

// Writes the value of the chosen item, not its index, to the block. The selection is stored last,
// so a refused video standard never reaches that step.
void CCommonPageModel::OnComboChanged(int32_t nControl, int32_t nIndex, const FnConfirm& fnConfirm) {
  const auto& vecItems = CommonComboItems(nControl);
  if (nIndex < 0 || nIndex >= static_cast<int32_t>(vecItems.size())) return;
  const int32_t nValue = vecItems[nIndex].nValue;
  switch (nControl) {
    case CommonControl::kVideoStandard:
      // The question is asked only when a model to warn about was given and this camera is that
      // model. A missing callback counts as a refusal, so the change is not made.
      if (!m_strWarnedModel.empty() && m_tabs.Device().strModel == m_strWarnedModel &&
          !(fnConfirm && fnConfirm("IDS_SYS_COMMON_PARAM_WARNNING_01", "IDS_WARNING"))) {
        SetSelection(nControl, 1 - nIndex);  // the other of the two standards again
        return;
      }
      Set32(Block(), Device::kVideoStandard, nValue);
      Set32(Block(), Device::kVideoStandardCopy, nValue);
      // This block takes the index while the device block takes the value: choosing the first item
      // stores 2 there and 0 here.
      Set32(m_tabs.Mirror().Working(eBlock::eIsp), 20, nIndex);
      break;
    case CommonControl::kDaylight:
      Set32(Block(), Device::kDaylightOn, nIndex == 1 ? 1 : 0);
      m_stView.bDaylightSetEnabled = nIndex == 1;
      break;
    case CommonControl::kNtp:
      Set32(Block(), Device::kNtpOn, nValue);
      SetSelection(nControl, nIndex);
      // Must come after the block write, since it reads the on/off state back from the block to
      // enable or disable the server and interval fields.
      ApplyNtpState();
      return;
    default: Set32(Block(), FieldOf(nControl), nValue); break;
  }
  SetSelection(nControl, nIndex);
}

// A byte of the form 10xxxxxx continues a UTF-8 character, so the cut moves back while it points
// at one. If a two-byte character fills bytes 62 and 63, the cut goes from 63 to 62 and the whole
// character is dropped. A text that fits is left whole.
void CCommonPageModel::OnNtpServerChanged(const std::string& strText) {
  // Cut to 63 bytes on a character boundary.
  std::size_t length = std::min<std::size_t>(strText.size(), Device::kNtpServerBytes - 1);
  while (length > 0 && length < strText.size() && (static_cast<uint8_t>(strText[length]) & 0xC0) == 0x80) --length;
  SetText(Block(), Device::kNtpServer, Device::kNtpServerBytes, strText.substr(0, length));
  m_stView.strNtpServer = strText.substr(0, length);
}

std::vector<uint8_t> CCommonPageModel::DaylightPart() const {
  return std::vector<uint8_t>(Block().begin() + Device::kDaylight,
                              Block().begin() + Device::kDaylight + Device::kDaylightBytes);
}

// A part of any other size is ignored without a message, as copying it would leave old bytes
// behind or overwrite the fields that follow.
void CCommonPageModel::SetDaylightPart(const std::vector<uint8_t>& vecPart) {
  if (vecPart.size() != Device::kDaylightBytes) return;
  std::copy(vecPart.begin(), vecPart.end(), Block().begin() + Device::kDaylight);
}

// Only height and face name come from the block; the other font members keep their initial values.
// A face name too long for the member is cut and still terminated.
LatticeFont CCommonPageModel::NameFont() const {
  LatticeFont stFont{};
  stFont.m_nHeight = Get32(Block(), Device::kTitle + Title::kFontHeight);
  const std::string strFace = GetText(Block(), Device::kTitle + Title::kFace, Title::kFaceBytes);
  std::snprintf(stFont.m_szFaceName, sizeof stFont.m_szFaceName, "%s", strFace.c_str());
  return stFont;
}

int32_t CCommonPageModel::SetNameAndFont(const std::string& strName, const LatticeFont& stFont) {
  // Rendered into a copy first, so a failure leaves name and lattice as they were.
  std::vector<uint8_t> vecCopy = Block();
  SetWideText(vecCopy, Device::kTitle + Title::kText, Title::kTextChars, Title::kMaxChars, Utf16Of(strName));
  const int32_t nResult = RenderEntry(m_tabs.Link(), stFont, vecCopy, Device::kTitle, kTitleLayout);
  if (nResult != 0) {
    m_tabs.View().ShowMessage("IDS_SAVE_ERROR_005", "IDS_ERROR", eIcon::eError);
    return nResult;
  }
  // Set only after rendering succeeded, and still in the copy, so text, lattice and this field
  // reach the block together in the move below.
  Set32(vecCopy, Device::kTitle, 1);
  Block() = std::move(vecCopy);
  m_tabs.Mirror().m_stDeviceTitleFont = stFont;
  m_stView.strName = Utf8Of(GetWideText(Block(), Device::kTitle + Title::kText, Title::kTextChars));
  return 0;
}

// Sends this computer's local time to the camera. On success the two clocks are taken as equal, so
// the offset becomes 0 and a pending read is cancelled. On failure both stay as they were.
int32_t CCommonPageModel::SyncClock() {
  const std::time_t tNow = m_fnNow();
  std::tm stLocal{};
  localtime_r(&tNow, &stLocal);
  // Six 4-byte numbers go into bytes 0 to 23, and the rest of the record stays zero. The additions
  // below turn the C library's years since 1900 and months from 0 into calendar numbers.
  std::vector<uint8_t> vecTime(BlockInfo(eBlock::eTime).dwSize, 0);
  const int32_t anFields[6] = {stLocal.tm_year + 1900, stLocal.tm_mon + 1, stLocal.tm_mday,
                               stLocal.tm_hour,        stLocal.tm_min,     stLocal.tm_sec};
  for (int32_t i = 0; i < 6; ++i) Set32(vecTime, 4 * i, anFields[i]);
  const int32_t nResult = SendBlock(m_tabs.Link(), m_tabs.Device().hUser, BlockInfo(eBlock::eTime), vecTime);
  if (nResult == 0) {
    m_nClockOffset = 0;
    m_bResync = false;
  } else {
    // A clock the camera did not take is said so.
    m_tabs.View().ShowMessage("IDS_SYS_COMMON_PARAM_SYNC_ERROR", "IDS_ERROR", eIcon::eError);
  }
  return nResult;
}

bool CCommonPageModel::Tick() {
  const std::time_t tNow = m_fnNow();
  std::tm stShown{};
  if (m_bResync) {
    auto& vecTime = m_tabs.Mirror().Working(eBlock::eTime);
    // On a failed read the resync flag is still set, so the next Tick tries again, and the last
    // clock text stays.
    if (ReadBlock(m_tabs.Link(), m_tabs.Device().hUser, BlockInfo(eBlock::eTime), vecTime) != 0) return false;
    m_bResync = false;
    stShown.tm_year = Get32(vecTime, 0) - 1900;
    stShown.tm_mon = Get32(vecTime, 4) - 1;
    stShown.tm_mday = Get32(vecTime, 8);
    stShown.tm_hour = Get32(vecTime, 12);
    stShown.tm_min = Get32(vecTime, 16);
    stShown.tm_sec = Get32(vecTime, 20);
    // -1 lets mktime work out whether daylight saving applies on that date.
    stShown.tm_isdst = -1;
    std::tm stCopy = stShown;
    // The offset is local time minus camera time. With 1000 here and 940 on the camera it is 60,
    // so at 1010 the other branch shows 950. The call to mktime also fills in the weekday, which
    // the camera's fields lack and FormatClock needs; that is why its copy is taken over.
    m_nClockOffset = static_cast<int64_t>(tNow) - static_cast<int64_t>(std::mktime(&stCopy));
    stShown = stCopy;
  } else {
    const std::time_t tDevice = static_cast<std::time_t>(static_cast<int64_t>(tNow) - m_nClockOffset);
    localtime_r(&tDevice, &stShown);
  }
  m_strClock = FormatClock(stShown);
  return true;
}

std::string CCommonPageModel::FormatClock(const std::tm& stTime) const {
  static const char* const kWeekdays[7] = {
      "IDC_SYS_COMMON_PARAM_XSZ_SET_WEEKFORMAT_07", "IDC_SYS_COMMON_PARAM_XSZ_SET_WEEKFORMAT_01",
      "IDC_SYS_COMMON_PARAM_XSZ_SET_WEEKFORMAT_02", "IDC_SYS_COMMON_PARAM_XSZ_SET_WEEKFORMAT_03",
      "IDC_SYS_COMMON_PARAM_XSZ_SET_WEEKFORMAT_04", "IDC_SYS_COMMON_PARAM_XSZ_SET_WEEKFORMAT_05",
      "IDC_SYS_COMMON_PARAM_XSZ_SET_WEEKFORMAT_06"};
  // Weekday 0 is Sunday, which uses key 07, so the table starts with that one. The double
  // remainder keeps the index within 0 to 6 even for a negative weekday: -1 becomes 6.
  const std::string strWeekday = m_fnText ? m_fnText(kWeekdays[((stTime.tm_wday % 7) + 7) % 7]) : std::string();
  int32_t nHour = stTime.tm_hour;
  // Stays empty for the 24-hour clock. The formats below still print the space after it, so two
  // spaces then precede the hour.
  std::string strMarker;
  if (Get32(Block(), Device::kTimeFormat) == 0) {
    // The 12-hour clock shows 12, 1 .. 11 with its marker: 00:30 is 12:30 AM, 12:30 is 12:30 PM.
    strMarker = nHour < 12 ? "AM" : "PM";
    nHour = nHour % 12 == 0 ? 12 : nHour % 12;
  }
  const int32_t nYear = stTime.tm_year + 1900, nMonth = stTime.tm_mon + 1, nDay = stTime.tm_mday;
  char szText[128];
  // Uses the combo index, which equals the stored value for this control. Index 0 and any
  // unexpected one take the default layout, year first with the weekday.
  switch (Selection(CommonControl::kDateFormat)) {
    case 1:
      std::snprintf(szText, sizeof szText, "%04d-%02d-%02d %s %02d:%02d:%02d", nYear, nMonth, nDay, strMarker.c_str(),
                    nHour, stTime.tm_min, stTime.tm_sec);
      break;
    case 2:
      std::snprintf(szText, sizeof szText, "%02d-%02d-%04d %s %s %02d:%02d:%02d", nMonth, nDay, nYear,
                    strWeekday.c_str(), strMarker.c_str(), nHour, stTime.tm_min, stTime.tm_sec);
      break;
    case 3:
      std::snprintf(szText, sizeof szText, "%02d-%02d-%04d %s %02d:%02d:%02d", nMonth, nDay, nYear, strMarker.c_str(),
                    nHour, stTime.tm_min, stTime.tm_sec);
      break;
    default:
      std::snprintf(szText, sizeof szText, "%04d-%02d-%02d %s %s %02d:%02d:%02d", nYear, nMonth, nDay,
                    strWeekday.c_str(), strMarker.c_str(), nHour, stTime.tm_min, stTime.tm_sec);
      break;
  }
  return szText;
}

}  // namespace CameraConfig
