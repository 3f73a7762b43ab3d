#pragma once

// The remote playback dialog without its window: one checked channel and one calendar day of the
// NVR's recordings, searched into a session (NCL::Playback) and played into the dialog's video
// surface with pause, single frames, nine speeds and seeking from the time bar; a progress
// thread reports the play position once a second; the calendar's marks come from the device's
// month mask. UI thread, except the progress thread, which only reads the session's position and
// hands it to IRemotePlaybackView::PostPosition.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "CCalendarModel.h"
#include "CTimeBarModel.h"
#include "ClientApiTypes.h"

namespace NCL {
class DVSADevice;
class Playback;
}  // namespace NCL

namespace NvrDownload {
class IRemoteDownloadWindow;
}

namespace NvrPlayback {

// What the controller shows through the dialog's window.
class IRemotePlaybackView {
 public:
  virtual ~IRemotePlaybackView() = default;
  // A message box: the text and caption ids ("IDS_NORIGHT"/"IDS_PROMPT", ...).
  virtual void ShowMessage(const std::string& strTextId, const std::string& strCaptionId) = 0;
  virtual void SetSpeedText(const std::string& strText) = 0;
  virtual void SetClockText(const std::string& strText) = 0;
  virtual void SetDayMarks(const uint8_t* pFlags, const uint32_t* pColors) = 0;
  virtual void RedrawTimeBar() = 0;
  // Called on the progress thread: the window moves it to the UI thread (a queued call) and
  // hands it to CRemotePlaybackController::OnPlaybackPosition.
  virtual void PostPosition(int32_t nPlayedSeconds) = 0;
};

class CRemotePlaybackController : public ITimeBarOwner {
 public:
  using RightCheck = std::function<bool(int32_t nChannel)>;
  using TextFunction = std::function<std::string(const std::string& strId)>;

  // The device is logged in and outlives the controller; the video surface receives the pictures.
  // The right check answers right 6 (remote playback) of a channel; the texts give the language
  // file's texts of IDS_NORMAL and IDS_PLAYBACK_SPEED.
  CRemotePlaybackController(NCL::DVSADevice& device, uintptr_t hVideoSurface,
                            IRemotePlaybackView& view, RightCheck hasRight, TextFunction text);
  // Stops the progress thread, then the stream, then destroys the session.
  ~CRemotePlaybackController() override;
  CRemotePlaybackController(const CRemotePlaybackController&) = delete;
  CRemotePlaybackController& operator=(const CRemotePlaybackController&) = delete;

  // The panel's time bar and the calendar (both owned by their windows).
  void SetTimeBar(CTimeBarModel* pTimeBar) { m_pTimeBar = pTimeBar; }
  void SetCalendar(NvrCommon::CCalendarModel* pCalendar) { m_pCalendar = pCalendar; }
  // The first session (today, channel 0, no search) and the marks of today's month.
  void Init(const NvrCommon::SCalendarDate& today);

  // The month's day query: by default the session's (its own channel, major type 1); an edition
  // may ask its own way. True when the device answered, with bit d set for day d+1.
  using MonthQuery = std::function<bool(const char* pszYearMonth, uint32_t& dwMask)>;
  void SetMonthQuery(MonthQuery query) { m_monthQuery = std::move(query); }

  // The tree's one checked channel (0-based), -1 none.
  void SetCheckedChannel(int32_t nChannel) { m_nCheckedChannel = nChannel; }

  void OnQuery();
  void OnPlay();
  void OnPause();
  void OnStop();
  void OnStep();
  void OnFaster();
  void OnSlower();
  // Picture and sound of an active stream (nothing while stopped). The levels have no bounds
  // here: the session keeps a new level only when the device takes it.
  void OnContrast(int32_t nStep);
  void OnBrightness(int32_t nStep);
  void OnSound();
  // The calendar's year (0) or month (1) change asks for that month's marks.
  void OnCalendarEvent(int32_t iType, int32_t iYear, int32_t iMonth);
  // On the UI thread, from PostPosition.
  void OnPlaybackPosition(int32_t nPlayedSeconds);

  int32_t PlayState() const { return m_nPlayState; }
  int32_t SpeedIndex() const { return m_nSpeedIndex; }
  std::string SpeedText() const;
  NCL::Playback* Session() const { return m_pPlayback; }
  uint32_t DayMask() const { return m_dwDayMask; }

  // ITimeBarOwner.
  bool IsPlaying() const override { return m_nPlayState != 0; }
  int64_t GetPlayPosition() const override { return m_llPosition; }
  void Seek(int64_t llSecondsOfDay) override { SeekTo(llSecondsOfDay); }
  void ShowClock(int64_t llSecondsOfDay) override;
  void Requery() override { OnQuery(); }
  void RefreshMonthMarks() override;
  const std::vector<NCL::RecordSection>* Sections() const override;
  SDateTimeRecord SearchDay() const override { return m_searchDay; }

  // False when the time lies after the end of the last section or the device refused it.
  bool SeekTo(int64_t llSecondsOfDay);
  // How often the progress thread reports the play position (1 s). A stop wakes the thread at
  // once, whatever the period: tests make it long to see that.
  void SetProgressPeriod(std::chrono::milliseconds period) { m_i64ProgressPeriodMs = period.count(); }

  // ----- Download of a range of the day (the download dialog's owner) -------------------------
  // The condition of the checked channel over the time bar's download range with the types:
  // false with no checked channel.
  bool DownloadCondition(uint32_t dwTypeMask, HistoryStreamCreatePara& stCondition) const;
  // Asks the device for the range's size (the answer comes as WM_DOWNLOAD_SIZE): false when no
  // channel is checked or the request was not sent.
  bool QueryDownloadSize(uint32_t dwTypeMask);
  // Starts the download into the time bar's folder in files of 30 MB; false with no checked
  // channel. The window takes the manager's messages until it stops the download.
  bool StartDownload(uint32_t dwTypeMask, NvrDownload::IRemoteDownloadWindow* pWindow);
  // The snapshot of the playing stream into a new file: its path, empty when nothing was written
  // (not playing, no disk and the settings not confirmed, or the stream refused).
  std::string TakeSnapshot(const std::function<std::string()>& currentDisk, const std::function<int32_t()>& askSettings,
                           const std::function<std::string()>& snapshotPath);

 private:
  void CreateSession(int32_t nChannel, const NvrCommon::SCalendarDate& day, uint32_t dwSource);
  // 0 on success, 1 on failure.
  int32_t DoSearch(uint32_t dwSource);
  void StartPlayback();
  void StopPlayback();
  // The start shared by Play and a new search: false when nothing started.
  bool StartSession();
  void UpdateMonthMarks(int32_t iYear, int32_t iMonth);
  void ClearMonthMarks();
  void UpdateSpeedText();
  void StartProgressThread();
  void StopProgressThread();
  uint32_t RecordTypeMask() const { return m_pTimeBar ? m_pTimeBar->GetRecordTypeMask() : 15u; }
  uint32_t RecordSource() const {
    return m_pTimeBar ? static_cast<uint32_t>(m_pTimeBar->GetRecordSource()) : 1u;
  }
  int64_t CursorTime() const { return m_pTimeBar ? m_pTimeBar->GetCursorTime() : -1; }

  NCL::DVSADevice& m_device;
  uintptr_t m_hVideoSurface;
  IRemotePlaybackView& m_view;
  RightCheck m_hasRight;
  TextFunction m_text;
  CTimeBarModel* m_pTimeBar = nullptr;
  NvrCommon::CCalendarModel* m_pCalendar = nullptr;
  MonthQuery m_monthQuery;
  NCL::Playback* m_pPlayback = nullptr;
  int32_t m_nCheckedChannel = 0;
  int32_t m_nPlayState = 0;
  int32_t m_nSpeedIndex = 4;
  int32_t m_nSavedSpeedIndex = 4;
  int64_t m_llPosition = -1;
  uint32_t m_dwStartedTypeMask = 15;
  uint32_t m_dwDayMask = 0;
  SDateTimeRecord m_searchDay;

  std::thread m_progressThread;
  std::mutex m_lockProgress;
  std::condition_variable m_progressWake;
  std::atomic<int64_t> m_i64ProgressPeriodMs{1000};
  bool m_bProgressRunning = false;
};

}  // namespace NvrPlayback
