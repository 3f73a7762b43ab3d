/*
 * Supplies the texts and small decisions behind the camera's playback windows, without any window
 * code. Calendar texts come from a caller's lookup, are cut to fixed slots and land in one
 * process-wide table, which the calendar accessor hands out by reference. Apart from that table
 * and the mark a talk-back mute keeps between its start and end messages, the functions hold no
 * state and work from their arguments alone.
 */
#include "CameraPlaybackRules.h"

#include <cstdio>
#include <cstring>

namespace CameraPlayback {

const char* const kMonthKeys[12] = {"IDS_MONTH_ONE",   "IDS_MONTH_TWO",   "IDS_MONTH_THREE", "IDS_MONTH_FOUR",
                                    "IDS_MONTH_FIVE",  "IDS_MONTH_SIX",   "IDS_MONTH_SEVEN", "IDS_MONTH_EIGHT",
                                    "IDS_MONTH_NIGHT", "IDS_MONTH_TEN",   "IDS_MONTH_ELEVEN", "IDS_MONTH_TWELVE"};
// The table starts on Sunday, so the key ending in SEVEN comes first and ONE (Monday) has index 1.
const char* const kWeekdayKeys[7] = {"IDS_WEEK_SEVEN", "IDS_WEEK_ONE",  "IDS_WEEK_TWO", "IDS_WEEK_THREE",
                                     "IDS_WEEK_FOUR",  "IDS_WEEK_FIVE", "IDS_WEEK_SIX"};

namespace {

tagCalendarTexts g_stCalendarTexts;  // UI thread

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

void CopyIntoSlot(const std::string& strText, char* pSlot, std::size_t nSlot) {
  if (pSlot == nullptr || nSlot == 0) return;
  std::memset(pSlot, 0, nSlot);
  std::size_t nLength = strText.size();
  // Example: seven three-byte characters are 21 bytes; in a 20-byte slot the length starts at 19,
  // byte 19 lies inside the seventh character, and one step back gives 18, six whole characters.
  if (nLength > nSlot - 1) {
    // A longer text is cut before the character that does not fit whole, never inside it.
    nLength = nSlot - 1;
    while (nLength > 0 && IsContinuationByte(strText[nLength])) --nLength;
  }
  std::memcpy(pSlot, strText.data(), nLength);
}

void FillCalendarTexts(const std::function<std::string(const char* pszKey)>& lookup) {
  // Filled aside and assigned at the end, so a lookup that throws leaves the old table whole.
  tagCalendarTexts stTexts;
  for (int32_t i = 0; i < 12; ++i) CopyIntoSlot(lookup(kMonthKeys[i]), stTexts.aacMonths[i], kMonthSlot);
  for (int32_t i = 0; i < 7; ++i) CopyIntoSlot(lookup(kWeekdayKeys[i]), stTexts.aacWeekdays[i], kWeekdaySlot);
  CopyIntoSlot(lookup(kTodayKey), stTexts.acToday, kTodaySlot);
  CopyIntoSlot(lookup(kCaptionKey), stTexts.acCaption, kCaptionSlot);
  g_stCalendarTexts = stTexts;
}

const tagCalendarTexts& CalendarTexts() { return g_stCalendarTexts; }

void CTalkSoundMute::OnTalkStateChanged(intptr_t wParam, bool bActive, const tagPlaybackSound& sound) {
  if (!bActive || !sound.isOn || !sound.set) return;
  if (wParam == 1) {
    // Sound that is off already sets no mark, so the end of the talk leaves it off.
    if (sound.isOn()) {
      sound.set(false);
      m_bMuted = true;
    }
  } else if (wParam == 0) {
    if (m_bMuted && !sound.isOn()) {
      sound.set(true);
      m_bMuted = false;
    }
  }
}

bool SoundButtonToggles(bool bTalking, bool bActive) { return !bTalking && bActive; }

std::string ChannelItemText(const std::string& strChannel) { return strChannel + " 1"; }

std::vector<std::string> PictureRowTexts(const NCL::PlaybackFileItem& stRow, int32_t nRow) {
  // nRow counts from 0; the shift drops the remainder, so 2047 bytes show as 1.
  return {std::to_string(nRow + 1), NvrPlayback::PictureTimeOfName(stRow.strPath), std::to_string(stRow.dwSize >> 10)};
}

const char* LockTextKey(const NCL::PlaybackFileItem& stRow) {
  return stRow.nLock == 1 ? "IDS_PIC_MANAGE_LLOCK" : "IDS_PIC_MANAGE_UNLLOCK";
}

std::string PictureNumberText(int32_t nIndex) {
  char acText[32];
  std::snprintf(acText, sizeof acText, "No. %d:", nIndex + 1);
  return acText;
}

NvrPlayback::tagFileManagementEdition PictureEdition() {
  NvrPlayback::tagFileManagementEdition stEdition;
  stEdition.nBusyCode = kPictureBusyCode;
  stEdition.strViewFailedKey = "IDS_PIC_IS_DOWNLOADING";
  stEdition.strBatchDoneKey = "IDS_DOWNLOAD_OVER";
  stEdition.strBatchDoneCaption = "IDS_PROMPT";
  // A batch that failed says so (it does not end with the success text).
  stEdition.strBatchFailedKey = "IDS_DOWNLOAD_PIC_FAILED";
  stEdition.strNormalSpeedKey = "IDS_NORMAL";
  return stEdition;
}

}  // namespace CameraPlayback
