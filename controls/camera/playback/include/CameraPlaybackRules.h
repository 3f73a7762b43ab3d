#pragma once

// The camera control's playback windows without Qt: the calendar's process-wide text table with
// its fixed slots, the talk-back muting of playback sound (message 1170) and the sound button's
// rule, the camera's device picture rows and the picture rules of its file management window.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CFileManagementController.h"
#include "NclRecords.h"

namespace CameraPlayback {

// ----- Calendar texts ---------------------------------------------------------------------------

// Slot sizes in bytes, the terminator included.
constexpr std::size_t kMonthSlot = 20;
constexpr std::size_t kWeekdaySlot = 10;
constexpr std::size_t kTodaySlot = 20;
constexpr std::size_t kCaptionSlot = 52;

struct tagCalendarTexts {
  char aacMonths[12][kMonthSlot] = {};   // January first
  char aacWeekdays[7][kWeekdaySlot] = {};  // Sunday first
  char acToday[kTodaySlot] = {};
  char acCaption[kCaptionSlot] = {};
};

// The language keys of the slots, in the table's order.
extern const char* const kMonthKeys[12];
extern const char* const kWeekdayKeys[7];
constexpr const char* kTodayKey = "IDS_WEEK_TODAY";
constexpr const char* kCaptionKey = "IDS_CALENDAR";

// Copies the UTF-8 text into a slot of nSlot bytes, zero-filled: a text longer than the slot
// keeps the whole characters that fit before the terminator.
void CopyIntoSlot(const std::string& strText, char* pSlot, std::size_t nSlot);
// Fills the process's table again from the lookup (key -> UTF-8 text). UI thread.
void FillCalendarTexts(const std::function<std::string(const char* pszKey)>& lookup);
const tagCalendarTexts& CalendarTexts();

// ----- Talk-back and sound -----------------------------------------------------------------------

// The playback sound as a window reaches it: whether it is on, and switching it.
struct tagPlaybackSound {
  std::function<bool()> isOn;
  std::function<void(bool bOn)> set;
};

// Message 1170 of the tool bar around a talk-back: wParam 1 before it starts turns the sound off
// when it is on and remembers that; wParam 0 after it ended turns it on again only when this mute
// turned it off and it is still off. Nothing happens while nothing plays (bActive false); other
// wParams do nothing.
class CTalkSoundMute {
 public:
  void OnTalkStateChanged(intptr_t wParam, bool bActive, const tagPlaybackSound& sound);
  bool IsMuted() const { return m_bMuted; }

 private:
  bool m_bMuted = false;
};

// The sound button toggles the sound only while playing (or paused) and no talk-back runs.
bool SoundButtonToggles(bool bTalking, bool bActive);

// ----- Remote playback ---------------------------------------------------------------------------

// The channel tree's one item: the channel text, a space and 1.
std::string ChannelItemText(const std::string& strChannel);
// The result panel's buttons the camera hides: the disk-group choice (570, 572, 566, 571) and the
// zoom buttons (313, 314, 315); the wheel is the zoom.
constexpr int32_t kHiddenPanelButtons[] = {570, 572, 566, 571, 313, 314, 315};
// The legend labels of the panel and of the download dialog: all, normal, manual, alarm, motion.
constexpr int32_t kLegendLabelIds[5] = {576, 578, 580, 582, 584};

// The download dialog's field labels: their ids and English defaults (start, end, backup size,
// folder, free space, progress, time), and its caption.
constexpr int32_t kDownloadLabelIds[7] = {7349, 7518, 7519, 7427, 7520, 7475, 7521};
constexpr const char* kDownloadLabelTexts[7] = {"Start Time:", "End Time:", "Backup Size(MB):", "Save to:",
                                                "Available Space(MB):", "Progress:", "Time:"};
constexpr const char* kDownloadCaption = "Video Download";

// ----- File management ---------------------------------------------------------------------------

// The result of a picture download start while one runs: outside the client library's codes.
constexpr int32_t kPictureBusyCode = 0x10000;

// A device picture's row: number from 1, the time of its name, its size in KB (bytes >> 10).
std::vector<std::string> PictureRowTexts(const NCL::PlaybackFileItem& stRow, int32_t nRow);
// The lock button's text key of a picture.
const char* LockTextKey(const NCL::PlaybackFileItem& stRow);
// "No. %d:" of a list index (shown as index + 1).
std::string PictureNumberText(int32_t nIndex);
// The camera's picture rules: its busy code, "IDS_PIC_IS_DOWNLOADING" when a viewing fetch cannot
// start, "IDS_DOWNLOAD_OVER" when a batch succeeded and the failure text when it did not, and the
// language file's "IDS_NORMAL" for the normal speed.
NvrPlayback::tagFileManagementEdition PictureEdition();

}  // namespace CameraPlayback
