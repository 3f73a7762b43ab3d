#pragma once

// The file management dialog without its window: searches of local recordings and pictures (the
// local store's index) and of the device's pictures, the calendar's day marks, the result rows'
// texts, local recordings played in the dialog's surface with speeds, a position slider and
// continuation over the checked rows, snapshot names, and the device's pictures fetched singly
// for viewing or as a batch into a folder, locked and unlocked.
//
// Threads: the UI thread for every operation; a progress thread (300 ms) that reads the open
// player and hands a record to IFileManagementView::PostProgress; a picture thread for a batch
// fetch; the client library's thread, which reports received blocks through
// IFileManagementView::PostFileOutput. The window moves both posts to the UI thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "NclRecords.h"

namespace NCL {
class DVSADevice;
}
namespace NvrDownload {
class CLocalPlayback;
class ISnapshotOwner;
}

namespace NvrPlayback {

// The played percent, the file's length and the played seconds of the open player.
struct tagLocalProgress {
  int32_t nPercent = 0;
  int32_t nFileSeconds = 0;
  int32_t nPlayedSeconds = 0;
};

class IFileManagementView {
 public:
  virtual ~IFileManagementView() = default;
  // A message box: the text and caption keys.
  virtual void ShowMessage(const std::string& strTextId, const std::string& strCaptionId) = 0;
  virtual void SetDayMarks(const uint8_t* pFlags, const uint32_t* pColors) = 0;
  // The result list is filled again from CFileManagementController::Results().
  virtual void ShowResults() = 0;
  // One row's texts changed (its lock flag).
  virtual void UpdateRow(int32_t nRow) = 0;
  virtual void SetSpeedText(const std::string& strText) = 0;
  // The "played / total" text and the slider's position (percent).
  virtual void SetTimeText(const std::string& strText) = 0;
  virtual void SetSliderPosition(int32_t nPercent) = 0;
  // The information group's time line.
  virtual void SetInfoText(const std::string& strText) = 0;
  // Draws the picture file on the surface (empty: the surface is cleared).
  virtual void ShowPicture(const std::string& strPath) = 0;
  virtual void UpdateButtons() = 0;
  // Progress bars of the picture fetch: the current file and the whole batch (percent).
  virtual void SetFetchProgress(int32_t nFilePercent, int32_t nBatchPercent) = 0;
  // Called on the progress thread and the client library's thread: queued to the UI thread and
  // handed to OnPlayProgress / OnFileOutput.
  virtual void PostProgress(const tagLocalProgress& stProgress) = 0;
  virtual void PostFileOutput(int32_t nSource, int32_t nValue) = 0;
};

// What the dialog needs of the local store.
struct tagLocalStore {
  // StorageManager::QueryFiles.
  std::function<bool(int32_t nChannel, int32_t nKind, const NCL::QueryTime& stBegin,
                     const NCL::QueryTime& stEnd, std::vector<NCL::PlaybackFileItem>& vecRows)>
      query;
  // StorageManager::GetCurrentDisk.
  std::function<std::string()> currentDisk;
  // The main view's local storage settings (message 1157): 1 when the user confirmed them.
  std::function<int32_t()> askSettings;
  // StorageManager::MakePlaybackSnapshotPath.
  std::function<std::string()> snapshotPath;
};

// ----- Pure parts, tested as tables ----------------------------------------------------------

// The end lies after the begin (year .. second compared in order; equal is not later).
bool IsLaterTime(const NCL::QueryTime& stBegin, const NCL::QueryTime& stEnd);
// 28..31, or 0 for a month outside 1..12.
int32_t DaysInMonth(int32_t nYear, int32_t nMonth);
// Flags (1) of the days whose start (00:00:00) or end (23:59:59) of local time a row's begin or
// end lies within; a row spanning the day without beginning or ending in it marks nothing.
void MarkDaysOfRows(int32_t nYear, int32_t nMonth, const std::vector<NCL::PlaybackFileItem>& vecRows,
                    uint8_t (&abyFlags)[31]);
// The record list's five columns and the device picture list's four.
using TextFunction = std::function<std::string(const std::string& strKey)>;
std::vector<std::string> RecordRowTexts(const NCL::PlaybackFileItem& stRow, int32_t nRow, const TextFunction& text);
std::vector<std::string> PictureRowTexts(const NCL::PlaybackFileItem& stRow, int32_t nRow, const TextFunction& text);
// "hh:mm:ss" from the six characters that begin ten before the end of a device picture's name;
// empty when the name is shorter than ten characters.
std::string PictureTimeOfName(const std::string& strPath);
// The speed line of index -1 ("F") and 0..8 ("1 / 16" .. normal .. "16 X").
std::string PlaybackSpeedText(int32_t nSpeedIndex, const std::string& strNormal);
// The path, or with "(2)", "(3)", ... in front of its last "." while a file of that name exists.
std::string UniqueSnapshotPath(const std::string& strPath);
// Where a fetched device picture is kept: the folder, the device's address as one component and
// the last 21 characters of the picture's own name (its last path component, made one safe
// component). Empty when the name is empty or longer than 255 bytes.
std::string PictureFileName(const std::string& strDevicePath);
std::string DevicePictureLocalPath(const std::string& strFolder, const std::string& strAddress,
                                   const std::string& strDevicePath);

// What an edition of the dialog says differently: the result of a picture download start while one
// runs, the message when a viewing fetch cannot start, the message that ends a picture batch that
// succeeded (none by default) or failed, and the normal speed's text (a language key; empty: the
// control's string table).
struct tagFileManagementEdition {
  int32_t nBusyCode = 1;
  std::string strViewFailedKey = "IDS_DOWNLOAD_PIC_FAILED";
  std::string strBatchDoneKey;
  std::string strBatchDoneCaption;
  std::string strBatchFailedKey = "IDS_DOWNLOAD_PIC_FAILED";
  std::string strNormalSpeedKey;
};

class CFileManagementController {
 public:
  static constexpr int32_t kPlayerPort = 31;

  // The device (may be null: no remote target) and the store outlive the controller.
  CFileManagementController(NCL::DVSADevice* pDevice, tagLocalStore store, IFileManagementView& view,
                            TextFunction text, uintptr_t hSurface);
  // StopAll.
  ~CFileManagementController();
  CFileManagementController(const CFileManagementController&) = delete;
  CFileManagementController& operator=(const CFileManagementController&) = delete;

  // ----- Search ------------------------------------------------------------------------------
  // The target (local, remote), the type (0 records, 1 pictures), the channel (0-based), the
  // range; a mode change closes the playback and marks the month again.
  void SetRemote(bool bRemote);
  void SetType(int32_t nType);
  void SetChannel(int32_t nChannel);
  void SetRange(const NCL::QueryTime& stBegin, const NCL::QueryTime& stEnd);
  bool IsRemote() const { return m_bRemote; }
  // Whether the device offers its pictures: the configuration mirror's disk block (the layout the
  // login read) is filled and holds a disk in state 1.
  static bool RemoteOffered();
  void OnQuery();
  // 0 no results, 1 records, 2 pictures.
  int32_t SelectionKind() const;
  const std::vector<NCL::PlaybackFileItem>& Results() const { return m_vecResults; }
  // The marks of the month: the device's mask (remote) or the store's files (local).
  void MarkMonth(int32_t nYear, int32_t nMonth);
  // The calendar's events: 0 year and 1 month mark the month; 2 (a day) sets the range to it.
  void OnCalendarEvent(int32_t iType, int32_t iYear, int32_t iMonth, int32_t iDay);
  // The month the calendar opens on (its day marks are of the month shown).
  void SetShownMonth(int32_t nYear, int32_t nMonth) {
    m_nShownYear = nYear;
    m_nShownMonth = nMonth;
  }
  const NCL::QueryTime& Begin() const { return m_stBegin; }
  const NCL::QueryTime& End() const { return m_stEnd; }

  // ----- Local playback ------------------------------------------------------------------------
  // Play with the checked rows (list order): records open the first; pictures show the first.
  void OnPlay(const std::vector<int32_t>& vecChecked);
  void OnResultDoubleClick(int32_t nRow);
  void OpenPlayback(int32_t nRow);
  void ClosePlayback();
  void OnPlayButton();
  void OnPauseButton();
  void OnStopButton();
  void OnStepButton();
  void OnFaster();
  void OnSlower();
  void OnContrast(bool bUp);
  void OnBrightness(bool bUp);
  void OnSound();
  void OnPrevFile();
  void OnNextFile();
  // The slider moved (only the time text follows) and was released (the player seeks).
  void OnPositionScroll(int32_t nPercent);
  void OnPositionReleased(int32_t nPercent);
  // On the UI thread, from PostProgress.
  void OnPlayProgress(const tagLocalProgress& stProgress);
  // The snapshot's file (empty: none, no disk and the settings not confirmed); the frame is
  // written by the player's display callback through the snapshot queue.
  std::string OnSnapshot();
  // The window told of a written snapshot (not owned; cleared from the queue by StopAll).
  void SetSnapshotOwner(NvrDownload::ISnapshotOwner* pOwner) { m_pSnapshotOwner = pOwner; }
  bool IsPlaying() const { return m_nPlayState != 0; }
  int32_t PlayState() const { return m_nPlayState; }
  int32_t SpeedIndex() const { return m_nSpeedIndex; }
  int32_t CurrentRow() const { return m_nCurrentRow; }
  NvrDownload::CLocalPlayback* Player() const { return m_pPlayer.get(); }

  // ----- Device pictures -----------------------------------------------------------------------
  void SetEdition(tagFileManagementEdition stEdition);
  // The normal speed's text of the edition.
  std::string NormalSpeedText() const;
  // The result row of the picture being viewed or fetched for viewing, -1 none.
  int32_t PictureRow() const { return m_nPictureRow; }
  bool IsViewPending() const { return m_bViewAfterFetch; }
  // The folder of fetched pictures viewed from the list (GetImagesFolder in the dialog).
  void SetImagesFolder(const std::string& strFolder) { m_strImagesFolder = strFolder; }
  // Shows the local copy, or fetches it and shows it when the transfer ends. False when the
  // fetch could not start ("IDS_DOWNLOAD_PIC_FAILED" shown).
  bool OnPictureDoubleClick(int32_t nRow);
  // The lock flag of the row toggled on the device; false when refused (box shown).
  bool OnLockUnlock(int32_t nRow);
  // Fetches the rows into the folder on the picture thread. False when nothing started (no rows,
  // the disk unreadable or too small: box shown).
  bool StartBatch(const std::vector<int32_t>& vecRows, const std::string& strFolder);
  // Stops the batch: the thread ends within one poll, the open transfer is closed.
  void StopBatch();
  bool IsBatchRunning() const { return m_pictureThread.joinable(); }
  // How often the progress thread reports (300 ms) and a batch looks again at a transfer that has
  // not ended (150 ms). A stop wakes both at once, whatever the periods: tests make them long to
  // see that.
  void SetPeriods(std::chrono::milliseconds progress, std::chrono::milliseconds transferPoll) {
    m_i64ProgressPeriodMs = progress.count();
    m_i64TransferPollMs = transferPoll.count();
  }
  // The batch's picture being fetched (its index in the batch), -1 before the first.
  int32_t BatchIndex() const;
  bool IsTransferring() const;
  // On the UI thread, from PostFileOutput: source 0 the transfer (bytes, 0 end, -1 failure),
  // source 1 the picture thread (0 all done, 1 a transfer failed to start).
  void OnFileOutput(int32_t nSource, int32_t nValue);
  // A transfer of a device file into a local file; 0, or an error (1 one is active).
  int32_t DownloadRemotePicture(const std::string& strDeviceName, const std::string& strLocalPath,
                                uint32_t dwSize);
  void CloseRemotePicture();
  const std::string& ShownPicture() const { return m_strShownPicture; }

  // The dialog's end: every thread joined, the player and the transfer closed. Once.
  void StopAll();

 private:
  void ShowSpeedText();
  void OnPlayFinished();
  void StartProgressThread();
  void StopProgressThread();
  void ViewPicture(const std::string& strPath);
  void ShowPictureRow(int32_t nRow);
  void PictureThread(std::vector<NCL::PlaybackFileItem> vecBatch, std::string strFolder);
  // Waits while a transfer is active; false when the batch was stopped meanwhile.
  bool WaitTransferIdle();
  static int32_t CBFileOutput(int32_t hStream, const uint8_t* pbyData, int32_t nLength, void* pUser);
  static std::string TimeText(const NCL::QueryTime& stTime);

  NCL::DVSADevice* m_pDevice;
  tagLocalStore m_store;
  IFileManagementView& m_view;
  TextFunction m_text;
  uintptr_t m_hSurface;
  bool m_bRemote = false;
  int32_t m_nType = 0;
  int32_t m_nChannel = 0;
  NCL::QueryTime m_stBegin;
  NCL::QueryTime m_stEnd;
  // The month the calendar shows: its day marks are of this month, whatever range was searched.
  int32_t m_nShownYear = 0;
  int32_t m_nShownMonth = 0;
  std::vector<NCL::PlaybackFileItem> m_vecResults;
  std::vector<int32_t> m_vecChecked;
  int32_t m_nCurrentRow = -1;
  bool m_bStopped = false;

  std::unique_ptr<NvrDownload::CLocalPlayback> m_pPlayer;
  int32_t m_nPlayState = 0;
  int32_t m_nSpeedIndex = 4;
  std::string m_strShownPicture;
  bool m_bDisplayCallbackSet = false;
  NvrDownload::ISnapshotOwner* m_pSnapshotOwner = nullptr;

  std::thread m_progressThread;
  std::mutex m_lockProgress;
  std::condition_variable m_progressWake;
  std::atomic<int64_t> m_i64ProgressPeriodMs{300};
  std::atomic<int64_t> m_i64TransferPollMs{150};
  bool m_bProgressRunning = false;
  std::atomic<bool> m_bReportEnabled{true};

  tagFileManagementEdition m_stEdition;
  std::string m_strImagesFolder;
  mutable std::mutex m_lockTransfer;
  std::condition_variable m_transferIdle;
  bool m_bTransferActive = false;
  int32_t m_hTransfer = -1;
  uint32_t m_dwPictureSize = 1;
  uint64_t m_qwReceived = 0;
  bool m_bViewAfterFetch = false;
  int32_t m_nPictureRow = -1;
  std::string m_strFetchPath;
  std::vector<NCL::PlaybackFileItem> m_vecBatch;
  uint64_t m_qwBatchSize = 1;
  std::thread m_pictureThread;
  bool m_bPictureRun = false;  // under m_lockTransfer
  int32_t m_nBatchIndex = -1;  // under m_lockTransfer
};

}  // namespace NvrPlayback
