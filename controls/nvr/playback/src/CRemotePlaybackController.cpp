/*
 * Drives remote playback of one channel and day through a single device session, which each search
 * replaces with a new one. Searching creates the session, starting it sets the play state and
 * launches a thread that posts the played seconds to the view, and OnPlaybackPosition takes such a
 * position in. The play state (0 stopped, 1 playing, 2 paused) and the speed index decide which
 * button actions have an effect. The thread reads the session through a raw pointer, so it has to
 * be joined before the session is stopped or destroyed. Downloads take their range from the time
 * bar instead and go to the download manager.
 */
#include "CRemotePlaybackController.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "CFileManagementController.h"
#include "CRemoteDownloadManager.h"
#include "DVSADevice.h"
#include "NclRecords.h"
#include "Playback.h"

namespace NvrPlayback {

namespace {

// Braced initialisation refuses an implicit narrowing from int32_t, hence the explicit cast.
uint16_t Field(int32_t nValue) { return static_cast<uint16_t>(nValue); }

}  // namespace

CRemotePlaybackController::CRemotePlaybackController(NCL::DVSADevice& device,
                                                     uintptr_t hVideoSurface,
                                                     IRemotePlaybackView& view,
                                                     RightCheck hasRight, TextFunction text)
    : m_device(device),
      m_hVideoSurface(hVideoSurface),
      m_view(view),
      m_hasRight(std::move(hasRight)),
      m_text(std::move(text)),
      m_searchDay(LocalNow()) {}

CRemotePlaybackController::~CRemotePlaybackController() {
  // The progress thread reads the session: it is joined before the stream stops and the session
  // goes.
  StopProgressThread();
  if (m_pPlayback != nullptr) {
    m_pPlayback->Stop();
    m_device.DestroyPlayback(m_pPlayback);
    m_pPlayback = nullptr;
  }
}

// The session is opened without a search, because UpdateMonthMarks asks for the month only when a
// session exists.
void CRemotePlaybackController::Init(const NvrCommon::SCalendarDate& today) {
  CreateSession(0, today, 1);
  UpdateMonthMarks(today.iYear, today.iMonth);
}

// Replaces the session with one covering the whole day, 00:00:00 to 23:59:59. Playback must
// already be stopped, since a running progress thread would go on reading the destroyed session.
// The result may be null, which callers test before use.
void CRemotePlaybackController::CreateSession(int32_t nChannel,
                                              const NvrCommon::SCalendarDate& day,
                                              uint32_t dwSource) {
  HistoryStreamCreatePara stCondition{};
  stCondition.m_dwDiskGroup = dwSource;
  stCondition.m_dwChannel = 0;
  stCondition.m_dwEnableEndTime = 1;
  stCondition.m_stBeginTime = {Field(day.iYear), Field(day.iMonth), Field(day.iDay), 0, 0, 0};
  stCondition.m_stEndTime = {Field(day.iYear), Field(day.iMonth), Field(day.iDay), 23, 59, 59};
  stCondition.m_dwStreamType = RecordTypeMask();
  stCondition.m_dwTransportType = 1;
  if (m_pPlayback != nullptr) m_device.DestroyPlayback(m_pPlayback);
  m_pPlayback = m_device.CreatePlayback(stCondition, nChannel, m_hVideoSurface);
  m_searchDay.wYear = Field(day.iYear);
  m_searchDay.wMonth = Field(day.iMonth);
  m_searchDay.wDay = Field(day.iDay);
}

// Points into the current session rather than to a copy, so it has to be fetched again after every
// search; null means there is no session.
const std::vector<NCL::RecordSection>* CRemotePlaybackController::Sections() const {
  return m_pPlayback != nullptr ? &m_pPlayback->GetSections() : nullptr;
}

// Returns 0 on success and 1 on failure. Without a calendar, the day of the previous search is
// used again.
int32_t CRemotePlaybackController::DoSearch(uint32_t dwSource) {
  if (m_nCheckedChannel < 0) return 1;
  const NvrCommon::SCalendarDate day =
      m_pCalendar != nullptr
          ? m_pCalendar->GetDate()
          : NvrCommon::SCalendarDate{m_searchDay.wYear, m_searchDay.wMonth, m_searchDay.wDay};
  CreateSession(m_nCheckedChannel, day, dwSource);
  const int32_t nResult = m_pPlayback != nullptr && m_pPlayback->SearchFiles() ? 0 : 1;
  // Redrawn after a failed search too, because the sections of the former session are gone either
  // way.
  m_view.RedrawTimeBar();
  return nResult;
}

void CRemotePlaybackController::OnQuery() {
  if (m_nCheckedChannel < 0) return;
  if (!m_hasRight(m_nCheckedChannel)) {
    m_view.ShowMessage("IDS_NORIGHT", "IDS_PROMPT");
    return;
  }
  // Read before StopPlayback, which sets the play state back to 0.
  const bool bWasPlaying = IsPlaying();
  StopPlayback();
  if (DoSearch(RecordSource()) != 0 || !bWasPlaying) return;
  StartSession();
}

bool CRemotePlaybackController::StartSession() {
  if (m_pPlayback == nullptr || !m_pPlayback->HasSections()) return false;
  // Remembered so that SeekTo can tell when the chosen types no longer match the running stream.
  m_dwStartedTypeMask = RecordTypeMask();
  m_pPlayback->SetRecordType(m_dwStartedTypeMask);
  const int32_t nResult = m_pPlayback->Start();
  // A positive result is reported to the user, a negative one ends the start silently, and 0 means
  // the stream runs.
  if (nResult > 0) {
    m_view.ShowMessage("IDS_FAILEOPENPLAYBACK", "IDS_ERROR");
    m_view.SetSpeedText("");
    return false;
  }
  if (nResult < 0) return false;
  // Must precede SeekTo, which in state 0 only updates the clock and time bar without moving the
  // stream.
  m_nPlayState = 1;
  if (CursorTime() != -1) SeekTo(CursorTime());
  StartProgressThread();
  // Speed indexes run from 0 to 8 with 4 as normal speed; -1 stands for single-step mode.
  m_nSpeedIndex = m_nSavedSpeedIndex = 4;
  UpdateSpeedText();
  return true;
}

void CRemotePlaybackController::StartPlayback() {
  StopPlayback();
  StartSession();
}

// May be called when already stopped; it then only clears the position and redraws the time bar.
void CRemotePlaybackController::StopPlayback() {
  if (m_nPlayState != 0) {
    // The join comes first because the thread still reads the session. It also means that
    // PostPosition must not wait for the thread that is stopping playback, or neither would
    // finish.
    StopProgressThread();
    m_pPlayback->Stop();
    m_nPlayState = 0;
    m_nSpeedIndex = m_nSavedSpeedIndex = 4;
    UpdateSpeedText();
  }
  m_llPosition = -1;
  m_view.RedrawTimeBar();
}

void CRemotePlaybackController::OnPlay() {
  if (m_nPlayState == 0) {
    StartPlayback();
  } else if (m_nSpeedIndex == -1) {
    // Leaving single-step mode returns to normal speed, whatever speed was set before the step.
    if (m_pPlayback->ResumeEx()) m_nSpeedIndex = m_nSavedSpeedIndex = 4;
    UpdateSpeedText();
  } else if (m_nPlayState == 2) {
    m_pPlayback->Resume();
    m_nPlayState = 1;
    m_nSpeedIndex = m_nSavedSpeedIndex;
    UpdateSpeedText();
  }
}

void CRemotePlaybackController::OnPause() {
  // In single-step mode the picture already stands still between steps, so a pause is ignored.
  if (m_nPlayState == 0 || m_nSpeedIndex == -1) return;
  if (m_pPlayback->Pause()) {
    m_nPlayState = 2;
    m_nSpeedIndex = m_nSavedSpeedIndex;
  }
  UpdateSpeedText();
}

void CRemotePlaybackController::OnStop() {
  StopPlayback();
  // Blanked after StopPlayback, which writes the normal speed text when it ends a running stream.
  if (m_nPlayState == 0) m_view.SetSpeedText("");
}

void CRemotePlaybackController::OnStep() {
  if (m_nPlayState == 0) return;
  // A slowed stream is resumed first, so that the step shows the next picture.
  if (m_nSpeedIndex >= 0 && m_nSpeedIndex < 4) m_pPlayback->ResumeEx();
  // From here on pause, faster and slower are ignored until OnPlay resumes the stream.
  if (m_pPlayback->OneByOne()) m_nSpeedIndex = -1;
  UpdateSpeedText();
}

void CRemotePlaybackController::OnFaster() {
  if (m_nPlayState == 0 || m_nSpeedIndex >= 8 || m_nSpeedIndex == -1) return;
  // The index moves only when the session accepts the change, so the text keeps matching the
  // stream: from 4 one accepted call gives 5, a refused one leaves 4.
  if (m_pPlayback->ChangeSpeed(1)) m_nSavedSpeedIndex = ++m_nSpeedIndex;
  UpdateSpeedText();
}

void CRemotePlaybackController::OnSlower() {
  // The lower bound also covers -1, so single-step mode needs no test of its own.
  if (m_nPlayState == 0 || m_nSpeedIndex <= 0) return;
  if (m_pPlayback->ChangeSpeed(2)) m_nSavedSpeedIndex = --m_nSpeedIndex;
  UpdateSpeedText();
}

void CRemotePlaybackController::OnContrast(int32_t nStep) {
  if (m_nPlayState == 0 || m_pPlayback == nullptr) return;
  // The step is relative to the session's current value, so a negative one lowers the contrast.
  m_pPlayback->SetContrast(m_pPlayback->GetContrast() + nStep);
}

void CRemotePlaybackController::OnBrightness(int32_t nStep) {
  if (m_nPlayState == 0 || m_pPlayback == nullptr) return;
  m_pPlayback->SetBright(m_pPlayback->GetBright() + nStep);
}

void CRemotePlaybackController::OnSound() {
  if (m_nPlayState == 0 || m_pPlayback == nullptr) return;
  m_pPlayback->EnableSound(!m_pPlayback->IsSoundOn());
}

std::string CRemotePlaybackController::SpeedText() const {
  return m_text("IDS_PLAYBACK_SPEED") + PlaybackSpeedText(m_nSpeedIndex, m_text("IDS_NORMAL"));
}

void CRemotePlaybackController::UpdateSpeedText() { m_view.SetSpeedText(SpeedText()); }

// Takes seconds since midnight of the searched day. True can also mean that the request was
// handled without a seek, as when stopped or when a new query replaces it; false means the time
// was not before the end or the session refused it.
bool CRemotePlaybackController::SeekTo(int64_t llSecondsOfDay) {
  if (m_nPlayState == 0) {
    m_view.RedrawTimeBar();
    // A known position wins over the requested time; -1 marks that there is none.
    ShowClock(m_llPosition < 0 ? llSecondsOfDay : m_llPosition);
    return true;
  }
  // The stream was started with other record types, so it is searched and started afresh.
  // StartSession stores the new mask before it seeks, which keeps this branch from calling itself
  // again.
  if (RecordTypeMask() != m_dwStartedTypeMask) {
    OnQuery();
    return true;
  }
  if (!m_pPlayback->IsBeforeEnd(llSecondsOfDay)) return false;
  int64_t llDays = 0, llHours = 0, llMinutes = 0, llSeconds = 0;
  NCL::SplitSeconds(llSecondsOfDay, llDays, llHours, llMinutes, llSeconds);
  // For example, 3661 seconds becomes 01:01:01 on the searched day.
  const HistoryStreamTime stTime{m_searchDay.wYear, m_searchDay.wMonth, m_searchDay.wDay,
                                 static_cast<uint16_t>(llHours), static_cast<uint16_t>(llMinutes),
                                 static_cast<uint16_t>(llSeconds)};
  return m_pPlayback->SetPosition(stTime);
}

void CRemotePlaybackController::ShowClock(int64_t llSecondsOfDay) {
  m_view.SetClockText(NCL::FormatSeconds(llSecondsOfDay));
}

void CRemotePlaybackController::OnPlaybackPosition(int32_t nPlayedSeconds) {
  // A report posted just before a stop arrives after it: the stopped dialog keeps no position.
  if (m_nPlayState == 0) return;
  m_llPosition = nPlayedSeconds;
  m_view.RedrawTimeBar();
  ShowClock(m_llPosition);
}

void CRemotePlaybackController::StartProgressThread() {
  // Assigning to a std::thread that is still joinable terminates the program, so any former thread
  // is joined first.
  StopProgressThread();
  NCL::Playback* pPlayback = m_pPlayback;
  {
    std::lock_guard<std::mutex> guard(m_lockProgress);
    m_bProgressRunning = true;
  }
  m_progressThread = std::thread([this, pPlayback] {
    std::unique_lock<std::mutex> lock(m_lockProgress);
    while (m_bProgressRunning) {
      // The lock is released while posting, so that StopProgressThread can clear the flag without
      // waiting for the view.
      lock.unlock();
      m_view.PostPosition(pPlayback->GetPlayedSeconds());
      lock.lock();
      // Woken at once by a stop, so that stopping never waits out the second.
      m_progressWake.wait_for(lock, std::chrono::milliseconds(m_i64ProgressPeriodMs.load()),
                              [this] { return !m_bProgressRunning; });
    }
  });
}

// Harmless when no thread runs. It must not be called on the progress thread itself, which cannot
// join itself.
void CRemotePlaybackController::StopProgressThread() {
  {
    // Clearing the flag under the mutex keeps the wake-up from falling between the thread's test
    // of the flag and its wait.
    std::lock_guard<std::mutex> guard(m_lockProgress);
    m_bProgressRunning = false;
  }
  m_progressWake.notify_all();
  if (m_progressThread.joinable()) m_progressThread.join();
}

void CRemotePlaybackController::UpdateMonthMarks(int32_t iYear, int32_t iMonth) {
  if (m_pPlayback != nullptr) {
    char acMonth[16];
    // The month is passed as six digits, so March 2024 becomes "202403".
    std::snprintf(acMonth, sizeof(acMonth), "%04d%02d", iYear, iMonth);
    uint32_t dwMask = 0;
    // A supplied month query takes the place of the session's own check.
    const bool bAnswered = m_monthQuery ? m_monthQuery(acMonth, dwMask) : m_pPlayback->DataExistCheck(acMonth, dwMask);
    if (!bAnswered) {
      // Marks of another month must not stay on display when this one gets no answer.
      ClearMonthMarks();
      return;
    }
    m_dwDayMask = dwMask;
  }
  uint8_t abFlags[31];
  uint32_t adwColors[31];
  for (int32_t d = 0; d < 31; ++d) {
    // A set bit is a day with recordings, as the device's month mask means it.
    abFlags[d] = (m_dwDayMask >> d) & 1u;
    adwColors[d] = abFlags[d] != 0 ? NvrCommon::kCalendarMarkGreen : 0;
  }
  m_view.SetDayMarks(abFlags, adwColors);
}

void CRemotePlaybackController::ClearMonthMarks() {
  const uint8_t abFlags[31] = {};
  const uint32_t adwColors[31] = {};
  m_view.SetDayMarks(abFlags, adwColors);
}

// Uses the month shown in the calendar, or that of the last searched day when there is no
// calendar.
void CRemotePlaybackController::RefreshMonthMarks() {
  if (m_pCalendar != nullptr) {
    const NvrCommon::SCalendarDate date = m_pCalendar->GetDate();
    UpdateMonthMarks(date.iYear, date.iMonth);
  } else {
    UpdateMonthMarks(m_searchDay.wYear, m_searchDay.wMonth);
  }
}

void CRemotePlaybackController::OnCalendarEvent(int32_t iType, int32_t iYear, int32_t iMonth) {
  if (iType == 0 || iType == 1) UpdateMonthMarks(iYear, iMonth);
}

// Fills the condition from the time bar's range and the checked channel. On false the condition is
// left untouched, and callers must not use it.
bool CRemotePlaybackController::DownloadCondition(uint32_t dwTypeMask, HistoryStreamCreatePara& stCondition) const {
  if (m_nCheckedChannel < 0 || m_pTimeBar == nullptr) return false;
  SDateTimeRecord begin, end;
  m_pTimeBar->GetTimeRange(begin, end);
  stCondition = {};
  stCondition.m_dwDiskGroup = RecordSource();
  stCondition.m_dwChannel = static_cast<uint32_t>(m_nCheckedChannel);
  stCondition.m_dwEnableEndTime = 1;
  stCondition.m_stBeginTime = {begin.wYear, begin.wMonth, begin.wDay, begin.wHour, begin.wMinute, begin.wSecond};
  stCondition.m_stEndTime = {end.wYear, end.wMonth, end.wDay, end.wHour, end.wMinute, end.wSecond};
  stCondition.m_dwStreamType = dwTypeMask;
  stCondition.m_dwTransportType = 1;
  return true;
}

bool CRemotePlaybackController::QueryDownloadSize(uint32_t dwTypeMask) {
  HistoryStreamCreatePara stCondition{};
  // The manager is asked only once the condition is complete.
  return DownloadCondition(dwTypeMask, stCondition) && NvrDownload::CRemoteDownloadManager::Instance().GetDataSize(stCondition);
}

bool CRemotePlaybackController::StartDownload(uint32_t dwTypeMask, NvrDownload::IRemoteDownloadWindow* pWindow) {
  HistoryStreamCreatePara stCondition{};
  if (!DownloadCondition(dwTypeMask, stCondition)) return false;
  // The time bar is known to exist here, since DownloadCondition fails without one.
  std::string strFolder = m_pTimeBar->GetDownloadFolder();
  // An empty folder stays empty, because adding the slash would turn it into the root directory.
  if (!strFolder.empty() && strFolder.back() != '/') strFolder += '/';
  NvrDownload::CRemoteDownloadManager::Instance().Start(pWindow, &m_device, stCondition, 30, strFolder);
  return true;
}

// Returns the path of the saved picture, or an empty string when nothing was saved.
std::string CRemotePlaybackController::TakeSnapshot(const std::function<std::string()>& currentDisk,
                                                    const std::function<int32_t()>& askSettings,
                                                    const std::function<std::string()>& snapshotPath) {
  if (m_nPlayState == 0 || m_pPlayback == nullptr) return {};
  // The settings question is asked only when the disk lookup is supplied and finds none; any
  // answer but 1 gives up the snapshot.
  if (currentDisk && currentDisk().empty() && (!askSettings || askSettings() != 1)) return {};
  // Asked for after the settings question, so a location changed there can take effect.
  const std::string strPath = snapshotPath ? snapshotPath() : std::string();
  if (strPath.empty()) return {};
  std::error_code error;
  // The error_code overload does not throw; whether the snapshot worked is judged by SnapShot
  // below.
  std::filesystem::create_directories(std::filesystem::path(strPath).parent_path(), error);
  const std::string strUnique = UniqueSnapshotPath(strPath);
  // The unique path is returned, as it may differ from the one requested.
  return m_pPlayback->SnapShot(strUnique.c_str()) ? strUnique : std::string();
}

}  // namespace NvrPlayback
