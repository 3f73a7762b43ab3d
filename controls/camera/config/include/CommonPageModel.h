#pragma once

// The system common page without Qt: the camera's name with its rendered title, video standard,
// encoding profile, date and time formats, daylight saving, NTP and the hidden fields, edited in
// the working copy of block 125; the device clock shown once a second and set from the PC's
// clock at once.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "CameraTabModel.h"

namespace CameraConfig {

struct tagComboItem {
  const char* pszKey;
  int32_t nValue;
};

// The combo boxes of the page by control id, their items in list order.
namespace CommonControl {
constexpr int32_t kVideoStandard = 572, kLanguage = 573, kDateFormat = 574, kTimeFormat = 358, kTimeZone = 575,
                  kDaylight = 576, kProfile = 581, kNtp = 582, kNtpInterval = 7445;
}
const std::vector<tagComboItem>& CommonComboItems(int32_t nControl);

class CCommonPageModel {
 public:
  using FnNow = std::function<std::time_t()>;
  using FnText = std::function<std::string(const std::string& strKey)>;
  // Asked before the video standard of the warned model changes: true to go on.
  using FnConfirm = std::function<bool(const std::string& strTextKey, const std::string& strCaptionKey)>;

  // strWarnedModel: the camera model whose video standard change asks first (a setting).
  CCommonPageModel(CCameraTabModel& tabs, FnNow fnNow, FnText fnText, std::string strWarnedModel = {});

  // What the controls show.
  struct tagView {
    std::string strName;
    std::string strDeviceNumber, strLockMinutes;
    int32_t anSelection[9] = {};  // by the order of kCombos below
    bool bProfileShown = true, bDaylightSetEnabled = false;
    bool bNtpShown = true, bNtpServerEnabled = false, bNtpIntervalEnabled = false;
    std::string strNtpServer;
  };
  static constexpr int32_t kCombos[9] = {CommonControl::kVideoStandard, CommonControl::kLanguage,
                                         CommonControl::kDateFormat,    CommonControl::kTimeFormat,
                                         CommonControl::kTimeZone,      CommonControl::kDaylight,
                                         CommonControl::kProfile,       CommonControl::kNtp,
                                         CommonControl::kNtpInterval};
  const tagView& View() const { return m_stView; }
  int32_t Selection(int32_t nControl) const;

  // The loader and the tab control's refresh: the controls from the working copy, the clock
  // read again at the next tick.
  void Refresh();

  // ----- Handlers: each writes the working copy at once.
  void OnNameChanged(const std::string& strName);
  // false: out of range, the message shown and the stored value back in the view.
  bool OnDeviceNumberChanged(const std::string& strText);
  bool OnLockMinutesChanged(const std::string& strText);
  // A combo's new selection (572 asks first for the warned model; a refusal puts the old item back).
  void OnComboChanged(int32_t nControl, int32_t nIndex, const FnConfirm& fnConfirm = {});
  void OnNtpServerChanged(const std::string& strText);
  // The daylight-saving part (60 bytes) for the dialog, and its result on OK.
  std::vector<uint8_t> DaylightPart() const;
  void SetDaylightPart(const std::vector<uint8_t>& vecPart);
  // The name and font from the font dialog: rendered, stored with the lattice and the font. The
  // unit's result; on failure IDS_SAVE_ERROR_005 is shown and name and lattice stay as they were.
  int32_t SetNameAndFont(const std::string& strName, const LatticeFont& stFont);
  // The font the font dialog starts with: height and face of the stored title.
  LatticeFont NameFont() const;
  int32_t DeviceType() const { return m_tabs.Device().nDeviceType; }

  // ----- Clock
  // The sync button: the device clock := the PC's local time. The result; a failure is shown.
  int32_t SyncClock();
  // One timer tick while the page is visible: reads the device clock when asked to, else counts
  // on from the last reading. false when the read failed (nothing shown this tick).
  bool Tick();
  const std::string& ClockText() const { return m_strClock; }
  // The text for a device time under the current formats (the date format as selected).
  std::string FormatClock(const std::tm& stTime) const;

 private:
  std::vector<uint8_t>& Block() { return m_tabs.Mirror().Working(eBlock::eDevice); }
  const std::vector<uint8_t>& Block() const { return m_tabs.Mirror().Working(eBlock::eDevice); }
  void ApplyNtpState();
  void SetSelection(int32_t nControl, int32_t nIndex);

  CCameraTabModel& m_tabs;
  FnNow m_fnNow;
  FnText m_fnText;
  std::string m_strWarnedModel;
  tagView m_stView;
  bool m_bResync = true;
  int64_t m_nClockOffset = 0;  // PC time minus device time, seconds
  std::string m_strClock;
};

}  // namespace CameraConfig
