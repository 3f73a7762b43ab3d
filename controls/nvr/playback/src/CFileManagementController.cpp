/*
 * Searches one channel for recordings or pictures, either in the local store or on the device,
 * then plays, shows, locks or fetches the rows found. A query fills m_vecResults, and the row
 * numbers held in m_vecChecked and m_nCurrentRow index that list. Two worker threads hand their
 * results to the view as posted calls, which come back through OnPlayProgress and OnFileOutput:
 * one reads the player's position, the other fetches a batch of pictures. m_lockTransfer guards
 * the single transfer slot that the picture double click and the batch share. A thread is joined
 * before the player or batch state it depends on goes away, and StopAll does this for the
 * destructor.
 */
#include "CFileManagementController.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "CConfigMirror.h"
#include "CLocalPlayback.h"
#include "CSafePath.h"
#include "ControlUtilities.h"
#include "ActiveDeviceContext.h"
#include "DVSADevice.h"
#include "DebugLogMessage.h"
#include "ICiu.h"
#include "IMP4Play.h"
#include "LocalSnapshotQueue.h"

namespace NvrPlayback {

namespace {

constexpr uint32_t kMarkColor = 0x00FF00;
// The request's name fields hold 255 characters and a zero.
constexpr std::size_t kMaxDeviceName = 255;
// The file type sent in a download request. It is a separate numbering from nKind, where 5 marks a
// picture row.
constexpr uint32_t kPictureFileKind = 4;

// Reads the fields as local time. tm_isdst is -1 so that mktime works out daylight saving for the
// date itself; a fixed 0 would shift summer times by an hour.
std::time_t LocalSeconds(const NCL::QueryTime& stTime) {
  std::tm stTm{};
  stTm.tm_year = stTime.nYear - 1900;
  stTm.tm_mon = stTime.nMonth - 1;
  stTm.tm_mday = stTime.nDay;
  stTm.tm_hour = stTime.nHour;
  stTm.tm_min = stTime.nMinute;
  stTm.tm_sec = stTime.nSecond;
  stTm.tm_isdst = -1;
  return std::mktime(&stTm);
}

// The pattern must take exactly six ints in the order year, month, day, hour, minute, second. Text
// beyond 63 characters is cut.
std::string Format(const char* pszFormat, const NCL::QueryTime& t) {
  char acText[64];
  std::snprintf(acText, sizeof acText, pszFormat, t.nYear, t.nMonth, t.nDay, t.nHour, t.nMinute, t.nSecond);
  return acText;
}

// Minutes are not carried into hours: 3725 played seconds give "62:05".
std::string MinutesText(int64_t llPlayed, int64_t llLength) {
  char acText[48];
  std::snprintf(acText, sizeof acText, "%02d:%02d / %02d:%02d", static_cast<int>(llPlayed / 60),
                static_cast<int>(llPlayed % 60), static_cast<int>(llLength / 60), static_cast<int>(llLength % 60));
  return acText;
}

bool FileExists(const std::string& strPath) {
  struct stat stInfo {};
  return ::stat(strPath.c_str(), &stInfo) == 0;
}

// A share above 100, as when more bytes arrive than the list announced, is reported as 0.
int32_t ClampPercent(uint64_t qwPercent) { return qwPercent > 100 ? 0 : static_cast<int32_t>(qwPercent); }

}  // namespace

// True when e is later than b. The comparison is strict, so two equal times give false and OnQuery
// refuses such a range.
bool IsLaterTime(const NCL::QueryTime& b, const NCL::QueryTime& e) {
  return std::tie(b.nYear, b.nMonth, b.nDay, b.nHour, b.nMinute, b.nSecond) <
         std::tie(e.nYear, e.nMonth, e.nDay, e.nHour, e.nMinute, e.nSecond);
}

// Returns 0 for a month outside 1..12, which MarkMonth uses as its validity test. February follows
// the Gregorian rule: 29 days in 2000 and 2024, 28 in 1900.
int32_t DaysInMonth(int32_t nYear, int32_t nMonth) {
  if (nMonth < 1 || nMonth > 12) return 0;
  if (nMonth == 4 || nMonth == 6 || nMonth == 9 || nMonth == 11) return 30;
  if (nMonth == 2) return (nYear % 400 == 0 || (nYear % 4 == 0 && nYear % 100 != 0)) ? 29 : 28;
  return 31;
}

// Sets flag d - 1 when a row begins or ends within day d, both limits included. A recording from
// 23:50 on the 3rd to 00:10 on the 4th marks both days. Flags past the month's last day stay 0.
void MarkDaysOfRows(int32_t nYear, int32_t nMonth, const std::vector<NCL::PlaybackFileItem>& vecRows,
                    uint8_t (&abyFlags)[31]) {
  for (uint8_t& byFlag : abyFlags) byFlag = 0;
  const int32_t nDays = DaysInMonth(nYear, nMonth);
  for (int32_t d = 1; d <= nDays; ++d) {
    const std::time_t tStart = LocalSeconds({nYear, nMonth, d, 0, 0, 0});
    const std::time_t tEnd = LocalSeconds({nYear, nMonth, d, 23, 59, 59});
    for (const NCL::PlaybackFileItem& stRow : vecRows) {
      const std::time_t tBegin = LocalSeconds(stRow.stBegin);
      const std::time_t tFinish = LocalSeconds(stRow.stEnd);
      if ((tBegin >= tStart && tBegin <= tEnd) || (tFinish >= tStart && tFinish <= tEnd)) {
        abyFlags[d - 1] = 1;
        // One matching row is enough for the day, so the remaining rows are not converted.
        break;
      }
    }
  }
}

// The cells in column order: number from 1, type, begin, end, size in KiB. The shift rounds down,
// so a file of 1023 bytes shows 0. Kind 4 and kinds outside 0..5 leave the type cell empty.
std::vector<std::string> RecordRowTexts(const NCL::PlaybackFileItem& stRow, int32_t nRow, const TextFunction& text) {
  static const char* const kTypeKeys[] = {"IDS_ALLRECORD", "IDS_NORMALRECORD", "IDS_ALARMRECORD",
                                          "IDS_MOTIONSENSE", nullptr, "IDS_PICTUREFILE"};
  std::string strType;
  if (stRow.nKind >= 0 && stRow.nKind <= 5 && kTypeKeys[stRow.nKind] != nullptr) strType = text(kTypeKeys[stRow.nKind]);
  return {std::to_string(nRow + 1), strType, Format("%d-%d-%d %d:%d:%d", stRow.stBegin),
          Format("%d-%d-%d %d:%d:%d", stRow.stEnd), std::to_string(stRow.dwSize >> 10)};
}

// Takes the six characters in front of a four-character ending as hhmmss: a name ending in
// "143005.jpg" gives "14:30:05". The characters are not checked to be digits; a path shorter than
// ten gives an empty text.
std::string PictureTimeOfName(const std::string& strPath) {
  if (strPath.size() < 10) return {};
  const std::string strTime = strPath.substr(strPath.size() - 10, 6);
  return strTime.substr(0, 2) + ":" + strTime.substr(2, 2) + ":" + strTime.substr(4, 2);
}

std::vector<std::string> PictureRowTexts(const NCL::PlaybackFileItem& stRow, int32_t nRow, const TextFunction& text) {
  return {std::to_string(nRow + 1), PictureTimeOfName(stRow.strPath),
          text(stRow.nLock == 1 ? "IDS_PIC_MANAGE_LLOCK" : "IDS_PIC_MANAGE_UNLLOCK"),
          std::to_string(stRow.dwSize >> 10)};
}

// Index 4 is normal speed, lower is slower and higher is faster, with -1 for single frames. The
// null entry at 4 is not reached, because that index returns the caller's text first.
std::string PlaybackSpeedText(int32_t nSpeedIndex, const std::string& strNormal) {
  static const char* const kSpeeds[] = {"1 / 16", "1 / 8", "1 / 4", "1 / 2", nullptr, "2 X", "4 X", "8 X", "16 X"};
  if (nSpeedIndex == -1) return "F";
  if (nSpeedIndex == 4) return strNormal;
  if (nSpeedIndex >= 0 && nSpeedIndex <= 8) return kSpeeds[nSpeedIndex];
  return {};
}

// Puts a counter from 2 upwards before the ending until no such file exists: "a.jpg" becomes
// "a(2).jpg", then "a(3).jpg".
std::string UniqueSnapshotPath(const std::string& strPath) {
  if (!FileExists(strPath)) return strPath;
  const std::size_t nSlash = strPath.rfind('/');
  std::size_t nDot = strPath.rfind('.');
  // A dot that belongs to a folder name is no file ending: "/x.y/shot" becomes "/x.y/shot(2)".
  if (nDot == std::string::npos || (nSlash != std::string::npos && nDot < nSlash)) nDot = strPath.size();
  for (int32_t n = 2;; ++n) {
    const std::string strTry = strPath.substr(0, nDot) + "(" + std::to_string(n) + ")" + strPath.substr(nDot);
    if (!FileExists(strTry)) return strTry;
  }
}

std::string PictureFileName(const std::string& strDevicePath) {
  // The device names its own file: only its last component is taken, as one safe component.
  if (strDevicePath.empty() || strDevicePath.size() > kMaxDeviceName) return {};
  // Both separators are cut at, whichever of them the device uses in its paths. A path that ends
  // in a separator has no name and gives an empty result.
  const std::size_t nCut = strDevicePath.find_last_of("/\\");
  const std::string strName = nCut == std::string::npos ? strDevicePath : strDevicePath.substr(nCut + 1);
  if (strName.empty()) return {};
  // A longer name keeps its last 21 characters, not its first, because ViewPicture needs the
  // ending and PictureTimeOfName the digits before it.
  return KestoPlatform::CSafePath::SafeComponent(strName.size() > 21 ? strName.substr(strName.size() - 21) : strName);
}

// Builds folder/address/name, so that pictures of different devices get their own subfolders.
// Empty when the folder or a usable name is missing; callers treat that as a failure.
std::string DevicePictureLocalPath(const std::string& strFolder, const std::string& strAddress,
                                   const std::string& strDevicePath) {
  const std::string strName = PictureFileName(strDevicePath);
  if (strName.empty() || strFolder.empty()) return {};
  return strFolder + "/" + KestoPlatform::CSafePath::SafeComponent(strAddress) + "/" + strName;
}

// ----- Controller ------------------------------------------------------------------------------

CFileManagementController::CFileManagementController(NCL::DVSADevice* pDevice, tagLocalStore store,
                                                     IFileManagementView& view, TextFunction text,
                                                     uintptr_t hSurface)
    : m_pDevice(pDevice), m_store(std::move(store)), m_view(view), m_text(std::move(text)), m_hSurface(hSurface) {
  // The search range starts as the whole current local day, and the shown month follows it.
  const std::time_t tNow = std::time(nullptr);
  std::tm stNow{};
  localtime_r(&tNow, &stNow);
  m_stBegin = {stNow.tm_year + 1900, stNow.tm_mon + 1, stNow.tm_mday, 0, 0, 0};
  m_stEnd = {stNow.tm_year + 1900, stNow.tm_mon + 1, stNow.tm_mday, 23, 59, 59};
  m_nShownYear = m_stBegin.nYear;
  m_nShownMonth = m_stBegin.nMonth;
}

// Both worker threads hold a pointer to this object, so they must be joined before its members go.
CFileManagementController::~CFileManagementController() { StopAll(); }

// The device's storage is offered when its configuration block is marked valid and at least one
// disk in it has Valid equal to 1. The disk layout of the active device decides which of the two
// mirrored blocks is read.
bool CFileManagementController::RemoteOffered() {
  const NCL::CConfigMirror& mirror = NCL::CConfigMirror::Instance();
  int32_t nInUse = 0;
  uint32_t dwFirstWord = 0;
  if (NvrCommon::ActiveDeviceContext().bExtendedDiskLayout) {
    const StorageCfgEXStruct& stBlock = mirror.m_stStorageEx.stWorking;
    dwFirstWord = stBlock.Valid;
    for (const DiskEXStruct& stDisk : stBlock.DiskArray) nInUse += stDisk.Valid == 1 ? 1 : 0;
  } else {
    const StorageCfgStruct& stBlock = mirror.m_stStorage.stWorking;
    dwFirstWord = stBlock.Valid;
    for (const DiskStruct& stDisk : stBlock.Disk) nInUse += stDisk.Valid == 1 ? 1 : 0;
  }
  return dwFirstWord != 0 && nInUse > 0;
}

// Remote mode needs a device and handles pictures alone, so the type becomes 1 there and falls
// back to 0 in local mode. The marks are asked for again because they come from a different source
// in each mode.
void CFileManagementController::SetRemote(bool bRemote) {
  m_bRemote = bRemote && m_pDevice != nullptr;
  m_nType = m_bRemote ? 1 : 0;
  // The device's pictures are not played: an open playback closes.
  if (m_bRemote) ClosePlayback();
  MarkMonth(m_nShownYear, m_nShownMonth);
  m_view.UpdateButtons();
}

// Type 1 is pictures and any other value counts as 0, recordings. Remote mode keeps its fixed
// type.
void CFileManagementController::SetType(int32_t nType) {
  if (m_bRemote) return;
  m_nType = nType == 1 ? 1 : 0;
  if (m_nType == 1) ClosePlayback();
  MarkMonth(m_nShownYear, m_nShownMonth);
  m_view.UpdateButtons();
}

void CFileManagementController::SetChannel(int32_t nChannel) {
  m_nChannel = nChannel < 0 ? 0 : nChannel;
  if (m_bRemote) ClosePlayback();
  MarkMonth(m_nShownYear, m_nShownMonth);
}

void CFileManagementController::SetRange(const NCL::QueryTime& stBegin, const NCL::QueryTime& stEnd) {
  m_stBegin = stBegin;
  m_stEnd = stEnd;
}

// 0 for an empty list, 1 for recordings, 2 for pictures. The first row answers for the whole list,
// since one query asks for either pictures or recordings.
int32_t CFileManagementController::SelectionKind() const {
  if (m_vecResults.empty()) return 0;
  return m_vecResults.front().nKind == 5 ? 2 : 1;
}

// The old rows are cleared and the empty list shown before the checks, so a refused or cancelled
// search leaves no stale results. The current row is reset with them because it indexes the old
// list.
void CFileManagementController::OnQuery() {
  m_nCurrentRow = -1;
  m_vecResults.clear();
  m_view.ShowResults();
  if (!m_bRemote && m_store.currentDisk && m_store.currentDisk().empty()) {
    // No record root yet: the local storage settings first; a cancel ends the search silently.
    if (!m_store.askSettings || m_store.askSettings() != 1) return;
  }
  if (!IsLaterTime(m_stBegin, m_stEnd)) {
    m_view.ShowMessage("IDS_INVALIDTIMERANGE", "IDS_ERROR");
    return;
  }
  NVR_DEBUG_LOG << "Query files:";
  NVR_DEBUG_LOG << "    " << Format("%d-%d-%d %d:%d:%d", m_stBegin) << "  ----  " << Format("%d-%d-%d %d:%d:%d", m_stEnd);
  // The store is asked for kind 5 for pictures and kind 0 for all recordings.
  const int32_t nKind = m_nType == 1 ? 5 : 0;
  bool bFound = false;
  if (m_bRemote) {
    bFound = m_pDevice != nullptr && m_pDevice->QueryRemoteFiles(m_nChannel, m_stBegin, m_stEnd, m_vecResults);
    // Every row of the device's list is a picture.
    for (NCL::PlaybackFileItem& stRow : m_vecResults) stRow.nKind = 5;
  } else {
    bFound = m_store.query && m_store.query(m_nChannel, nKind, m_stBegin, m_stEnd, m_vecResults);
  }
  if (!bFound) {
    // A failed query may have filled some rows; they are dropped so that no partial list is shown.
    m_vecResults.clear();
    m_view.ShowMessage("IDS_FAILEDQUERYFILE", "IDS_ERROR");
  }
  m_view.ShowResults();
  m_view.UpdateButtons();
}

// Marks the days of a month that hold data, for the present channel and type. Remote days come
// from one mask of the device, local days from a query over the whole month. When either source
// fails, the calendar stays without marks.
void CFileManagementController::MarkMonth(int32_t nYear, int32_t nMonth) {
  uint8_t abyFlags[31] = {};
  uint32_t adwColors[31] = {};
  if (m_bRemote) {
    // The old marks go first, so the previous month's or channel's days do not remain if the
    // device refuses.
    m_view.SetDayMarks(abyFlags, adwColors);
    char acMonth[16];
    // The device takes the month as six digits: year 2024 and month 3 give "202403".
    std::snprintf(acMonth, sizeof acMonth, "%04d%02d", nYear, nMonth);
    uint32_t dwMask = 0;
    if (m_pDevice == nullptr || !m_pDevice->DataExistCheck(static_cast<uint32_t>(m_nChannel), 1, 0, acMonth, dwMask)) {
      return;
    }
    // Bit d stands for day d + 1: a mask of 0x5 marks the 1st and the 3rd.
    for (int32_t d = 0; d < 31; ++d) abyFlags[d] = (dwMask >> d) & 1u;
  } else {
    const int32_t nDays = DaysInMonth(nYear, nMonth);
    // An invalid month is reported before the marks are touched, so the calendar keeps what it
    // showed.
    if (nDays == 0) {
      m_view.ShowMessage("IDS_INVALIDTIMERANGE", "IDS_ERROR");
      return;
    }
    m_view.SetDayMarks(abyFlags, adwColors);
    std::vector<NCL::PlaybackFileItem> vecRows;
    if (!m_store.query ||
        !m_store.query(m_nChannel, m_nType == 1 ? 5 : 0, {nYear, nMonth, 1, 0, 0, 0}, {nYear, nMonth, nDays, 23, 59, 59}, vecRows)) {
      return;
    }
    MarkDaysOfRows(nYear, nMonth, vecRows, abyFlags);
  }
  for (int32_t d = 0; d < 31; ++d) adwColors[d] = abyFlags[d] != 0 ? kMarkColor : 0;
  m_view.SetDayMarks(abyFlags, adwColors);
}

// Event 0 is a new year, 1 a new month, 2 a new day. Begin and end move together, so the range
// stays within one day when it was set here.
void CFileManagementController::OnCalendarEvent(int32_t iType, int32_t iYear, int32_t iMonth, int32_t iDay) {
  if (iType == 0) {
    m_stBegin.nYear = m_stEnd.nYear = iYear;
  } else if (iType == 1) {
    m_stBegin.nMonth = m_stEnd.nMonth = iMonth;
  } else if (iType == 2) {
    m_stBegin.nDay = m_stEnd.nDay = iDay;
    // A chosen day is searched from 00:00:00 to 23:59:59. A day change needs no new marks, as the
    // month shown is the same.
    m_stBegin.nHour = m_stBegin.nMinute = m_stBegin.nSecond = 0;
    m_stEnd.nHour = 23;
    m_stEnd.nMinute = m_stEnd.nSecond = 59;
  }
  if (iType == 0 || iType == 1) {
    m_nShownYear = iYear;
    m_nShownMonth = iMonth;
    MarkMonth(iYear, iMonth);
  }
}

// ----- Local playback ----------------------------------------------------------------------------

std::string CFileManagementController::TimeText(const NCL::QueryTime& stTime) {
  return Format("%d-%d-%d %02d:%02d:%02d", stTime);
}

// The checked rows become the playlist: OnPlayFinished, OnPrevFile and OnNextFile walk this stored
// copy. Playing starts with its first entry.
void CFileManagementController::OnPlay(const std::vector<int32_t>& vecChecked) {
  m_vecChecked = vecChecked;
  if (m_vecChecked.empty()) return;
  if (SelectionKind() == 1) {
    OpenPlayback(m_vecChecked.front());
  } else if (SelectionKind() == 2 && !m_bRemote) {
    // Local pictures are files of this machine: shown where they are, no copy through a device.
    ShowPictureRow(m_vecChecked.front());
  }
  m_view.UpdateButtons();
}

void CFileManagementController::OnResultDoubleClick(int32_t nRow) {
  if (nRow < 0 || nRow >= static_cast<int32_t>(m_vecResults.size())) {
    m_view.UpdateButtons();
    return;
  }
  // An empty file is refused with a message here, while OpenPlayback passes over one silently to
  // keep a playlist going.
  if (m_vecResults[nRow].dwSize == 0) {
    m_view.ShowMessage("IDS_INVALIDFILE", "IDS_ERROR");
    return;
  }
  // A double click plays one file by itself. With the playlist emptied, OnPlayFinished finds no
  // successor and closes.
  m_vecChecked.clear();
  if (m_vecResults[nRow].nKind == 5) {
    if (!m_bRemote) ShowPictureRow(nRow);
  } else {
    OpenPlayback(nRow);
  }
  m_view.UpdateButtons();
}

// Replaces whatever plays by the given row. The order matters: the old playback closes before the
// player object is replaced, because the progress thread holds a raw pointer to it.
void CFileManagementController::OpenPlayback(int32_t nRow) {
  ClosePlayback();
  m_view.ShowPicture({});
  m_strShownPicture.clear();
  if (nRow < 0 || nRow >= static_cast<int32_t>(m_vecResults.size()) || m_bRemote) return;
  const NCL::PlaybackFileItem& stRow = m_vecResults[nRow];
  // An empty file is treated as finished at once, and OnPlayFinished then opens the next checked
  // row. With rows {2, 5, 7} and row 5 empty, playback goes from 2 to 7.
  if (stRow.dwSize == 0) {
    m_nCurrentRow = nRow;
    OnPlayFinished();
    return;
  }
  m_pPlayer = std::make_unique<NvrDownload::CLocalPlayback>(kPlayerPort);
  if (!m_pPlayer->Open(stRow.strPath, m_hSurface)) {
    // After a failed open the state is 0 and no progress thread runs. m_nCurrentRow keeps its
    // earlier value.
    m_pPlayer.reset();
    m_nPlayState = 0;
    m_view.ShowMessage("IDS_FAILEOPENPLAYBACK", "IDS_ERROR");
    m_view.UpdateButtons();
    return;
  }
  m_nPlayState = 1;
  // Started after the open succeeded, since the thread begins reading the player immediately.
  StartProgressThread();
  m_nCurrentRow = nRow;
  m_view.SetSliderPosition(0);
  // Stays until the first accepted progress report replaces it with the times.
  m_view.SetTimeText(m_text("IDS_CACHING"));
  m_view.SetInfoText(SelectionKind() == 1 ? TimeText(stRow.stBegin) + " -- " + TimeText(stRow.stEnd)
                                          : TimeText(stRow.stBegin));
  m_nSpeedIndex = 4;
  ShowSpeedText();
  m_view.UpdateButtons();
}

// Does nothing while stopped, so callers may use it without asking. The player object remains
// after its Close and is replaced by the next OpenPlayback; other methods must therefore test
// m_nPlayState, not the pointer.
void CFileManagementController::ClosePlayback() {
  if (m_nPlayState == 0) return;
  // The progress thread reads the player: joined before the player closes.
  StopProgressThread();
  if (m_pPlayer) m_pPlayer->Close();
  m_nPlayState = 0;
  m_view.SetSliderPosition(0);
  m_view.SetTimeText("00:00 / 00:00");
  m_view.SetInfoText({});
  m_nSpeedIndex = 4;
  ShowSpeedText();
  m_view.ShowPicture({});
}

// Moves on to the row after the current one in the playlist, or closes when the current row is
// last or not in the list.
void CFileManagementController::OnPlayFinished() {
  const auto it = std::find(m_vecChecked.begin(), m_vecChecked.end(), m_nCurrentRow);
  if (it == m_vecChecked.end() || it + 1 == m_vecChecked.end()) {
    ClosePlayback();
    m_view.UpdateButtons();
    return;
  }
  OpenPlayback(*(it + 1));
}

void CFileManagementController::OnPlayProgress(const tagLocalProgress& stProgress) {
  // Reports are posted, so one may arrive after the playback closed; state 0 drops it. A length of
  // 0, a percent outside 0..100 or more played seconds than the file has are dropped too, leaving
  // the display as it was.
  if (m_bRemote || stProgress.nFileSeconds == 0 || m_nPlayState == 0 || stProgress.nPercent < 0 ||
      stProgress.nPercent > 100 || stProgress.nFileSeconds < stProgress.nPlayedSeconds) {
    return;
  }
  m_view.SetSliderPosition(stProgress.nPercent);
  m_view.SetTimeText(MinutesText(stProgress.nPlayedSeconds, stProgress.nFileSeconds));
  if (stProgress.nPercent == 100) OnPlayFinished();
}

void CFileManagementController::ShowSpeedText() {
  m_view.SetSpeedText(PlaybackSpeedText(m_nSpeedIndex, NormalSpeedText()));
}

// Stopped, it reopens the current row, or starts the playlist when no row is current. Playing, it
// leaves single-frame mode. Paused, it resumes at normal speed: from index 1 that takes three Fast
// calls, ending early if the player refuses one.
void CFileManagementController::OnPlayButton() {
  if (m_nPlayState == 0) {
    if (m_nCurrentRow >= 0) OpenPlayback(m_nCurrentRow);
    else OnPlay(m_vecChecked);
    return;
  }
  if (m_nPlayState == 1) {
    if (m_nSpeedIndex == -1 && m_pPlayer->Play(m_hSurface)) m_nSpeedIndex = 4;
  } else {
    // Back to normal speed, one player step at a time, then resumed.
    while (m_nSpeedIndex < 4 && m_pPlayer->Fast()) ++m_nSpeedIndex;
    while (m_nSpeedIndex > 4 && m_pPlayer->Slow()) --m_nSpeedIndex;
    m_pPlayer->Resume();
    m_nPlayState = 1;
  }
  ShowSpeedText();
}

void CFileManagementController::OnPauseButton() {
  if (m_nPlayState == 0) return;
  // State and speed change when the player accepts the pause; otherwise the dialog keeps showing
  // what really runs.
  if (m_pPlayer->Pause()) {
    if (m_nSpeedIndex == -1) m_nSpeedIndex = 4;
    m_nPlayState = 2;
  }
  ShowSpeedText();
}

void CFileManagementController::OnStopButton() {
  ClosePlayback();
  m_view.UpdateButtons();
}

void CFileManagementController::OnStepButton() {
  if (m_nPlayState == 0) return;
  // Index -1 marks single-frame mode. The play state is left as it is, and both speed buttons are
  // inert until Play or Pause sets the index back to 4.
  if (m_pPlayer->OneByOne()) m_nSpeedIndex = -1;
  ShowSpeedText();
}

void CFileManagementController::OnFaster() {
  if (m_nPlayState == 0 || m_nSpeedIndex >= 8 || m_nSpeedIndex == -1) return;
  if (m_pPlayer->Fast()) ++m_nSpeedIndex;
  ShowSpeedText();
}

void CFileManagementController::OnSlower() {
  // The limit at 0 also covers -1, so single-frame mode needs no test of its own here.
  if (m_nPlayState == 0 || m_nSpeedIndex <= 0) return;
  if (m_pPlayer->Slow()) --m_nSpeedIndex;
  ShowSpeedText();
}

void CFileManagementController::OnContrast(bool bUp) {
  if (m_nPlayState != 0) bUp ? m_pPlayer->ContrastUp() : m_pPlayer->ContrastDown();
}

void CFileManagementController::OnBrightness(bool bUp) {
  if (m_nPlayState != 0) bUp ? m_pPlayer->BrightUp() : m_pPlayer->BrightDown();
}

void CFileManagementController::OnSound() {
  if (m_nPlayState != 0) m_pPlayer->EnableSound(!m_pPlayer->IsSoundOn());
}

// Steps back in the playlist without wrapping: on the first row, or on a row outside the list,
// nothing happens.
void CFileManagementController::OnPrevFile() {
  const auto it = std::find(m_vecChecked.begin(), m_vecChecked.end(), m_nCurrentRow);
  if (it == m_vecChecked.end() || it == m_vecChecked.begin()) return;
  if (SelectionKind() == 1) OpenPlayback(*(it - 1));
  else ShowPictureRow(*(it - 1));
}

void CFileManagementController::OnNextFile() {
  const auto it = std::find(m_vecChecked.begin(), m_vecChecked.end(), m_nCurrentRow);
  if (it == m_vecChecked.end() || it + 1 == m_vecChecked.end()) return;
  if (SelectionKind() == 1) OpenPlayback(*(it + 1));
  else ShowPictureRow(*(it + 1));
}

// While the slider is dragged the progress thread must not move it, so its reports are switched
// off until OnPositionReleased. The time text previews the target: 25 percent of 600 seconds shows
// "02:30 / 10:00". The product is 64 bits wide so that long files do not overflow it.
void CFileManagementController::OnPositionScroll(int32_t nPercent) {
  m_bReportEnabled = false;
  if (m_nPlayState == 0) return;
  const uint32_t dwLength = m_pPlayer->GetFileTime();
  if (dwLength != 0) m_view.SetTimeText(MinutesText(int64_t{nPercent} * dwLength / 100, dwLength));
}

// Reports are switched on again even when nothing plays, since OnPositionScroll switches them off
// in that case as well.
void CFileManagementController::OnPositionReleased(int32_t nPercent) {
  if (m_nPlayState != 0 && !m_bRemote) m_pPlayer->SetProgress(nPercent);
  m_bReportEnabled = true;
}

// Joins an earlier thread first, because assigning to a std::thread that is still joinable ends
// the program.
void CFileManagementController::StartProgressThread() {
  StopProgressThread();
  // The thread uses this pointer without ownership. It stays valid because ClosePlayback joins the
  // thread before the player is closed or replaced.
  NvrDownload::CLocalPlayback* pPlayer = m_pPlayer.get();
  {
    std::lock_guard<std::mutex> guard(m_lockProgress);
    m_bProgressRunning = true;
  }
  m_bReportEnabled = true;
  m_progressThread = std::thread([this, pPlayer] {
    NVR_DEBUG_LOG << "++++ playback progress thread";
    std::unique_lock<std::mutex> lock(m_lockProgress);
    while (m_bProgressRunning) {
      // The lock is released while the player is read and the report posted, so a stop can set its
      // flag without waiting for the player. PostProgress must not wait for the thread that stops
      // the playback: that thread may already be in join.
      lock.unlock();
      if (m_bReportEnabled) {
        tagLocalProgress stProgress;
        stProgress.nPercent = pPlayer->GetProgress();
        stProgress.nFileSeconds = static_cast<int32_t>(pPlayer->GetFileTime());
        stProgress.nPlayedSeconds = static_cast<int32_t>(pPlayer->GetPlayedTime());
        m_view.PostProgress(stProgress);
      }
      lock.lock();
      // A stop wakes the thread at once.
      m_progressWake.wait_for(lock, std::chrono::milliseconds(m_i64ProgressPeriodMs.load()),
                              [this] { return !m_bProgressRunning; });
    }
    NVR_DEBUG_LOG << "---- playback progress thread";
  });
}

// May be called when no thread runs. It must not be called from the progress thread, which would
// then join itself.
void CFileManagementController::StopProgressThread() {
  {
    std::lock_guard<std::mutex> guard(m_lockProgress);
    m_bProgressRunning = false;
  }
  m_progressWake.notify_all();
  if (m_progressThread.joinable()) m_progressThread.join();
}

// Queues a picture of the playing stream and returns its path, or an empty text when stopped, when
// the settings are cancelled or when no path is supplied. Nothing here waits for the picture
// itself.
std::string CFileManagementController::OnSnapshot() {
  if (m_nPlayState == 0) return {};
  if (m_store.currentDisk && m_store.currentDisk().empty()) {
    if (!m_store.askSettings || m_store.askSettings() != 1) return {};
  }
  const std::string strPath = m_store.snapshotPath ? m_store.snapshotPath() : std::string();
  if (strPath.empty()) return {};
  std::error_code error;
  // The error_code form does not throw; a folder that cannot be created is not reported here.
  std::filesystem::create_directories(std::filesystem::path(strPath).parent_path(), error);
  const std::string strUnique = UniqueSnapshotPath(strPath);
  // The callback and the queue's owner are set with the first snapshot and kept for later ones.
  // StopAll uses the same flag to know whether an owner has to be released.
  if (!m_bDisplayCallbackSet) {
    NvrDownload::Player().SetDisplayCallBack(kPlayerPort, &NvrDownload::LocalSnapshotDisplayCallback);
    m_bDisplayCallbackSet = true;
    NvrDownload::LocalSnapshotQueue::Instance().SetPointerMember(m_pSnapshotOwner);
  }
  NvrDownload::LocalSnapshotQueue::Instance().Add(kPlayerPort, strUnique);
  return strUnique;
}

// ----- Pictures ----------------------------------------------------------------------------------

void CFileManagementController::ViewPicture(const std::string& strPath) {
  // Only BMP and JPG files by their exact ending, and never an empty one.
  std::ifstream file(strPath, std::ios::binary | std::ios::ate);
  // The file was opened at its end, so tellg gives its size. A missing, empty or unsuitable file
  // leaves the picture shown before.
  if (!file || file.tellg() <= 0 || strPath.size() < 3) return;
  const std::string strEnd = strPath.substr(strPath.size() - 3);
  if (strEnd != "bmp" && strEnd != "jpg") return;
  m_strShownPicture = strPath;
  m_view.ShowPicture(strPath);
}

void CFileManagementController::ShowPictureRow(int32_t nRow) {
  if (nRow < 0 || nRow >= static_cast<int32_t>(m_vecResults.size())) return;
  m_nCurrentRow = nRow;
  m_view.SetInfoText(TimeText(m_vecResults[nRow].stBegin));
  ViewPicture(m_vecResults[nRow].strPath);
}

bool CFileManagementController::IsTransferring() const {
  std::lock_guard<std::mutex> guard(m_lockTransfer);
  return m_bTransferActive;
}

// Shows a picture of the device, fetching it first when there is no local copy. True means shown
// from the local copy or fetch started; in the second case OnFileOutput shows it once the transfer
// has ended.
bool CFileManagementController::OnPictureDoubleClick(int32_t nRow) {
  if (!m_bRemote || nRow < 0 || nRow >= static_cast<int32_t>(m_vecResults.size()) || m_pDevice == nullptr) return false;
  m_view.SetFetchProgress(0, 0);
  m_nPictureRow = nRow;
  const NCL::PlaybackFileItem stRow = m_vecResults[nRow];
  const std::string strLocal = DevicePictureLocalPath(m_strImagesFolder, m_pDevice->GetAddress(), stRow.strPath);
  if (strLocal.empty()) {
    m_nPictureRow = -1;
    m_view.ShowMessage("IDS_DOWNLOAD_PIC_FAILED", "IDS_ERROR");
    return false;
  }
  m_view.SetInfoText(TimeText(stRow.stBegin));
  // A file already at the local path is used without asking the device again.
  if (std::ifstream(strLocal, std::ios::binary)) {
    ViewPicture(strLocal);
    return true;
  }
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(strLocal).parent_path(), error);
  // The path and the wish to view are stored before the start, so they are in place when the end
  // of the transfer is handled.
  m_bViewAfterFetch = true;
  m_strFetchPath = strLocal;
  if (DownloadRemotePicture(stRow.strPath, strLocal, stRow.dwSize) != 0) {
    // A fetch under way keeps running and stores its file; only this view request ends.
    m_bViewAfterFetch = false;
    m_nPictureRow = -1;
    m_view.ShowMessage(m_stEdition.strViewFailedKey, "IDS_ERROR");
    m_view.UpdateButtons();
    return false;
  }
  m_view.UpdateButtons();
  return true;
}

void CFileManagementController::SetEdition(tagFileManagementEdition stEdition) {
  m_stEdition = std::move(stEdition);
  // The edition chooses the text for normal speed, so a text already on display has to be renewed.
  ShowSpeedText();
}

std::string CFileManagementController::NormalSpeedText() const {
  return m_stEdition.strNormalSpeedKey.empty() ? NvrCommon::LoadResString(4241) : m_text(m_stEdition.strNormalSpeedKey);
}

// Starts a transfer and returns 0, or the edition's busy code, 1 without a device, 2 for a name
// too long, or the library's own error. The window's thread and the batch thread both call it. The
// lock is held from the busy test to the last assignment, so they cannot both find the slot free.
int32_t CFileManagementController::DownloadRemotePicture(const std::string& strDeviceName,
                                                         const std::string& strLocalPath, uint32_t dwSize) {
  std::lock_guard<std::mutex> guard(m_lockTransfer);
  if (m_bTransferActive) return m_stEdition.nBusyCode;
  if (m_pDevice == nullptr) return 1;
  // Names that do not fit the request's fields are refused, never cut into another file's name.
  if (strDeviceName.size() > kMaxDeviceName || strLocalPath.size() > kMaxDeviceName) return 2;
  // The zeroed request supplies the terminating zeros: string::copy writes none, and at most 255
  // characters go into each field.
  FileDownloadPara stRequest{};
  stRequest.m_dwFileType = kPictureFileKind;
  strDeviceName.copy(stRequest.m_szRemoteFileName, kMaxDeviceName);
  strLocalPath.copy(stRequest.m_szLocalPath, kMaxDeviceName);
  int32_t hTransfer = -1;
  NCL::ICiu& ciu = NCL::Ciu();
  int32_t nResult = ciu.FileDownloadConnect(&hTransfer, m_pDevice->GetHandle(), &stRequest);
  if (nResult != 0) return nResult;
  // The callback is set before the control call. If either fails, the connection is closed again,
  // so no handle outlives a failed start.
  nResult = ciu.FileDownloadCB(hTransfer, &CBFileOutput, this);
  if (nResult == 0) nResult = ciu.FileDownloadControl(hTransfer, 1);
  if (nResult != 0) {
    ciu.FileDownloadDisconnect(hTransfer);
    return nResult;
  }
  m_hTransfer = hTransfer;
  // The size later divides the received bytes, so an unknown size of 0 is stored as 1.
  m_dwPictureSize = dwSize == 0 ? 1 : dwSize;
  m_qwReceived = 0;
  m_bTransferActive = true;
  return 0;
}

// Frees the transfer slot; without an active transfer it does nothing. The notification lets a
// batch thread in WaitTransferIdle start its next picture.
void CFileManagementController::CloseRemotePicture() {
  {
    std::lock_guard<std::mutex> guard(m_lockTransfer);
    if (!m_bTransferActive) return;
    NCL::Ciu().FileDownloadDisconnect(m_hTransfer);
    m_hTransfer = -1;
    m_bTransferActive = false;
  }
  m_transferIdle.notify_all();
}

int32_t CFileManagementController::CBFileOutput(int32_t, const uint8_t*, int32_t nLength, void* pUser) {
  // The client library's thread: only handed on to the window's thread.
  static_cast<CFileManagementController*>(pUser)->m_view.PostFileOutput(0, nLength);
  return 1;
}

// Source 0 is a transfer: a positive value is a block's length, 0 the end, a negative value a
// failure. Source 1 is the batch thread's last word, with 0 for success. StopBatch then joins that
// thread and clears the batch state.
void CFileManagementController::OnFileOutput(int32_t nSource, int32_t nValue) {
  if (nSource == 1) {
    if (nValue == 0) m_view.SetFetchProgress(100, 100);
    if (nValue != 0) {
      m_view.ShowMessage(m_stEdition.strBatchFailedKey, "IDS_ERROR");
    } else if (!m_stEdition.strBatchDoneKey.empty()) {
      m_view.ShowMessage(m_stEdition.strBatchDoneKey, m_stEdition.strBatchDoneCaption);
    }
    StopBatch();
    return;
  }
  // Blocks posted before a close may still arrive after it; they belong to no transfer and are
  // ignored.
  if (!IsTransferring()) return;
  const bool bBatch = IsBatchRunning();
  if (nValue == 0) {
    if (bBatch) m_view.SetFetchProgress(100, -1);
    // The transfer is closed before the file is viewed. In a batch this close is also what lets
    // the next picture start.
    CloseRemotePicture();
    if (m_bViewAfterFetch) ViewPicture(m_strFetchPath);
    m_bViewAfterFetch = false;
  } else if (nValue < 0) {
    if (bBatch) m_view.SetFetchProgress(0, -1);
    CloseRemotePicture();
    m_bViewAfterFetch = false;
  } else if (bBatch) {
    // The library reports each block's length: the file's count is their sum.
    uint64_t qwBefore = 0;
    uint64_t qwReceived = 0;
    uint32_t dwSize = 1;
    {
      // The batch thread changes the index and starts transfers, so the counts are taken together
      // under the lock and the view is called after it is released.
      std::lock_guard<std::mutex> guard(m_lockTransfer);
      m_qwReceived += static_cast<uint64_t>(nValue);
      qwReceived = m_qwReceived;
      dwSize = m_dwPictureSize;
      for (int32_t i = 0; i < m_nBatchIndex && i < static_cast<int32_t>(m_vecBatch.size()); ++i) qwBefore += m_vecBatch[i].dwSize;
    }
    // First the file's percent, then the batch's. With files of 1000 and 3000 bytes and 1500 bytes
    // of the second received, these are 50 and (1500 + 1000) * 100 / 4000 = 62.
    m_view.SetFetchProgress(ClampPercent(qwReceived * 100 / dwSize), ClampPercent((qwReceived + qwBefore) * 100 / m_qwBatchSize));
  } else {
    std::lock_guard<std::mutex> guard(m_lockTransfer);
    m_qwReceived += static_cast<uint64_t>(nValue);
  }
  m_view.UpdateButtons();
}

// Toggles the lock of a picture on the device. The row changes after the device has accepted, so
// the list does not run ahead of it; a lock value other than 0 or 1 is refused without a request.
bool CFileManagementController::OnLockUnlock(int32_t nRow) {
  if (!m_bRemote || m_pDevice == nullptr || nRow < 0 || nRow >= static_cast<int32_t>(m_vecResults.size())) return false;
  NCL::PlaybackFileItem& stRow = m_vecResults[nRow];
  if (stRow.nLock != 0 && stRow.nLock != 1) return false;
  const bool bUnlock = stRow.nLock == 1;
  if (stRow.strPath.size() > kMaxDeviceName ||
      NCL::Ciu().FileLock(m_pDevice->GetHandle(), stRow.strPath.c_str(), bUnlock ? 0 : 1) != 0) {
    m_view.ShowMessage(bUnlock ? "IDS_PIC_MANAGE_UNLOCK" : "IDS_PIC_MANAGE_LOCK", "IDS_ERROR");
    return false;
  }
  stRow.nLock = bUnlock ? 0 : 1;
  m_view.UpdateRow(nRow);
  return true;
}

// Fetches the given rows into one folder on a thread of its own. Rows outside the list are
// skipped; the start is refused when none remain, when a batch runs, or when the folder's disk
// cannot be read or lacks the space.
bool CFileManagementController::StartBatch(const std::vector<int32_t>& vecRows, const std::string& strFolder) {
  if (!m_bRemote || vecRows.empty() || strFolder.empty() || IsBatchRunning()) return false;
  std::vector<NCL::PlaybackFileItem> vecBatch;
  uint64_t qwTotal = 0;
  for (int32_t nRow : vecRows) {
    if (nRow < 0 || nRow >= static_cast<int32_t>(m_vecResults.size())) continue;
    vecBatch.push_back(m_vecResults[nRow]);
    qwTotal += m_vecResults[nRow].dwSize;
  }
  if (vecBatch.empty()) return false;
  uint64_t qwDiskTotal = 0, qwFree = 0;
  if (!NvrCommon::GetDiskSpace(strFolder, qwDiskTotal, qwFree)) {
    m_view.ShowMessage("IDS_HDERROR", "IDS_ERROR");
    return false;
  }
  if (qwTotal > qwFree) {
    m_view.ShowMessage("IDS_NOTENOUGHTODO", "IDS_ERROR");
    return false;
  }
  {
    // Set before the thread starts, because WaitTransferIdle ends the batch as soon as it finds
    // m_bPictureRun false. Index -1 means that no picture has begun. m_vecBatch is the copy
    // OnFileOutput uses for its sums.
    std::lock_guard<std::mutex> guard(m_lockTransfer);
    m_vecBatch = vecBatch;
    m_nBatchIndex = -1;
    m_bPictureRun = true;
  }
  // Rows that all report size 0 would make the total a zero divisor in OnFileOutput.
  m_qwBatchSize = qwTotal == 0 ? 1 : qwTotal;
  m_view.SetFetchProgress(0, 0);
  // The thread takes its own copies of the list and the folder: it never reads the window.
  m_pictureThread = std::thread(&CFileManagementController::PictureThread, this, std::move(vecBatch), strFolder);
  m_view.UpdateButtons();
  return true;
}

int32_t CFileManagementController::BatchIndex() const {
  std::lock_guard<std::mutex> guard(m_lockTransfer);
  return m_nBatchIndex;
}

// Waits until the transfer slot is free or the batch is stopped; false means stopped. The loop
// tests both conditions after every wake, and the timed wait repeats the test even without a
// notification.
bool CFileManagementController::WaitTransferIdle() {
  std::unique_lock<std::mutex> lock(m_lockTransfer);
  while (m_bPictureRun && m_bTransferActive)
    m_transferIdle.wait_for(lock, std::chrono::milliseconds(m_i64TransferPollMs.load()));
  return m_bPictureRun;
}

void CFileManagementController::PictureThread(std::vector<NCL::PlaybackFileItem> vecBatch, std::string strFolder) {
  for (std::size_t i = 0; i < vecBatch.size(); ++i) {
    // Also waits for a single picture fetch that was running when the batch began.
    if (!WaitTransferIdle()) return;
    {
      // The index moves on after the wait, so the blocks of the previous picture are not added to
      // the wrong file's share.
      std::lock_guard<std::mutex> guard(m_lockTransfer);
      m_nBatchIndex = static_cast<int32_t>(i);
    }
    const std::string strName = PictureFileName(vecBatch[i].strPath);
    if (strName.empty() || DownloadRemotePicture(vecBatch[i].strPath, strFolder + "/" + strName, vecBatch[i].dwSize) != 0) {
      // The box is the window's: the failure is posted, the thread ends at once.
      m_view.PostFileOutput(1, 1);
      return;
    }
  }
  // The last transfer has merely been started when the loop ends; success is posted after it is
  // over. A stopped batch posts nothing, since StopBatch is already cleaning up.
  if (!WaitTransferIdle()) return;
  m_view.PostFileOutput(1, 0);
}

// Ends a batch and any transfer, including a single fetch. The thread is joined before the
// transfer is closed: it may be inside DownloadRemotePicture and start one last transfer, which
// the close then catches. The caller must not hold m_lockTransfer, or the join would not return.
void CFileManagementController::StopBatch() {
  {
    std::lock_guard<std::mutex> guard(m_lockTransfer);
    m_bPictureRun = false;
  }
  m_transferIdle.notify_all();
  if (m_pictureThread.joinable()) m_pictureThread.join();
  CloseRemotePicture();
  m_view.UpdateButtons();
}

// Runs once; later calls return at once. Closing the playback and the batch still calls the view,
// so the view must exist until this has finished.
void CFileManagementController::StopAll() {
  if (m_bStopped) return;
  m_bStopped = true;
  StopProgressThread();
  ClosePlayback();
  StopBatch();
  CloseRemotePicture();
  // Another controller may have become the queue's owner in the meantime; its registration must
  // stay.
  if (m_bDisplayCallbackSet && NvrDownload::LocalSnapshotQueue::Instance().GetOwner() == m_pSnapshotOwner) {
    NvrDownload::LocalSnapshotQueue::Instance().SetPointerMember(nullptr);
  }
}

}  // namespace NvrPlayback
