/*
 * Plays one day's recordings of several channels in step with a single clock. OnPlay builds one
 * entry per channel from the day's index and opens the files that cover the clock; each timer tick
 * then advances the clock and FollowFiles changes files or jumps over gaps. File data takes
 * another path: the player's callback raises a flag per port, and the feeder thread answers it
 * with the next block. Both paths share the entry list under m_lock, which is recursive because
 * methods holding it call others that take it again.
 */
#include "CPlaybackEngine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <limits>

namespace Ostrel {

const uint8_t CPlaybackEngine::kStreamHeader[19] = {0x00, 0x00, 0x01, 0xC6, 'M',  'P',  'G',
                                                    '4',  0x01, 0x00, 0x19, 0x20, 0xA1, 0x07,
                                                    0x00, 0x60, 0x01, 0x20, 0x01};

CPlaybackEngine::CPlaybackEngine(IPlaybackPlayer& player, IPlaybackView& view,
                                 std::string strIndexFolder,
                                 std::map<std::string, std::string> mapDeviceNames)
    : m_player(player),
      m_view(view),
      m_reader(std::move(strIndexFolder)),
      m_mapDeviceNames(std::move(mapDeviceNames)) {
  // -1 marks a port that has no window.
  m_arrWindowOfPort.fill(-1);
  m_arrWindowBusy.fill(false);
  for (int i = 0; i < 4; ++i) m_arrPlayFlags[i] = 1;
  for (auto& bNeed : m_arrNeedData) bNeed = false;
}

CPlaybackEngine::~CPlaybackEngine() {
  // The feeder is joined before the lock is taken: FeedOnce needs m_lock, so joining while holding
  // it would deadlock.
  StopFeeder();
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  for (PlayEntry& entry : m_vecEntries) {
    if (entry.m_bOpen) {
      m_player.Stop(entry.m_nChannel);
      m_player.CloseStream(entry.m_nChannel);
      m_player.RealeseDDraw();
    }
    CloseFileOf(entry);
  }
}

void CPlaybackEngine::StartFeeder() {
  if (m_feeder.joinable()) return;
  // Cleared before the thread starts, so that the feeder can be started again after StopFeeder.
  m_bStopFeeder = false;
  m_feeder = std::thread([this] {
    while (!m_bStopFeeder) {
      FeedOnce();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
}

void CPlaybackEngine::StopFeeder() {
  m_bStopFeeder = true;
  if (m_feeder.joinable()) m_feeder.join();
}

// Only raises a flag and takes no lock, so the player may call it while the engine holds m_lock.
// The file is read later, in FeedOnce.
void CPlaybackEngine::OnSourceBufferLow(int32_t nPort, uint32_t, uintptr_t nUser, void*) {
  auto* pEngine = reinterpret_cast<CPlaybackEngine*>(nUser);
  if (pEngine && nPort >= 0 && nPort < kPorts) pEngine->m_arrNeedData[nPort] = true;
}

void CPlaybackEngine::FeedOnce() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // A new sound window is applied here, on the feeder's pass. The old sound stops first, so if no
  // open port is shown in the chosen window, there is silence.
  if (m_bSoundChanged.exchange(false)) {
    m_player.StopSound();
    for (const PlayEntry& entry : m_vecEntries) {
      if (entry.m_bOpen && m_arrWindowOfPort[entry.m_nChannel] == m_nSoundWindow) {
        m_player.PlaySound(entry.m_nChannel);
        m_player.SetVolume(entry.m_nChannel, 0xfffe);
      }
    }
  }
  for (PlayEntry& entry : m_vecEntries) {
    if (entry.m_hFile < 0 || !m_arrNeedData[entry.m_nChannel]) continue;
    // The flag is cleared before the callback is re-armed: a request the player makes at once
    // after the re-arm raises it again and is not lost.
    m_arrNeedData[entry.m_nChannel] = false;
    m_player.ResetSourceBufFlag(entry.m_nChannel);
    InputBlock(entry);
    // A block the player refused stays pending and is offered again on the next pass.
    if (entry.m_dwPending != 0) m_arrNeedData[entry.m_nChannel] = true;
  }
}

// Offers the player one block, reading a new one only when none is pending. At the end of the file
// or on a read error nothing becomes pending, so FeedOnce leaves the port alone until the player
// asks again.
void CPlaybackEngine::InputBlock(PlayEntry& entry) {
  if (entry.m_hFile < 0) return;
  if (entry.m_dwPending == 0) {
    entry.m_vecBuffer.resize(kBlockBytes);
    const ssize_t nRead =
        pread(entry.m_hFile, entry.m_vecBuffer.data(), kBlockBytes, entry.m_qwReadPosition);
    if (nRead <= 0) return;
    entry.m_qwReadPosition += nRead;
    entry.m_dwPending = static_cast<uint32_t>(nRead);
  }
  // The read position already stands after the block; a refused block is kept (not skipped),
  // so no bytes of the file are lost while the player's buffer is full.
  if (m_player.InputData(entry.m_nChannel, entry.m_vecBuffer.data(), entry.m_dwPending)) {
    entry.m_dwPending = 0;
  }
}

std::string CPlaybackEngine::DeviceName(const std::string& strChannel) const {
  const auto it = m_mapDeviceNames.find(strChannel);
  return it == m_mapDeviceNames.end() ? std::string() : it->second;
}

void CPlaybackEngine::SetClock(const BarTime& stClock, bool bCursorShown) {
  m_stClock = stClock;
  m_bCursorShown = bCursorShown;
  m_view.ClockChanged(m_stClock, m_bCursorShown);
}

void CPlaybackEngine::SetState(ePlayState eState) {
  m_eState = eState;
  m_view.StateChanged(eState);
}

void CPlaybackEngine::SetTimer(bool bRunning) {
  m_bTimer = bRunning;
  m_view.TimerChanged(bRunning);
}

// Returns a copy, so the caller can walk it without the lock. The file descriptors in it still
// belong to the engine and must not be closed by the caller.
std::vector<PlayEntry> CPlaybackEngine::Entries() const {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  return m_vecEntries;
}

void CPlaybackEngine::JumpTo(int64_t qwTime) {
  // A time before the day (a file that began the day before) starts the day at 00:00:00.
  const int64_t qwDayStart = ClockTime(m_stDay.m_nYear, m_stDay.m_nMonth, m_stDay.m_nDay, BarTime{});
  SetClock(qwTime < qwDayStart ? BarTime{} : LocalClock(qwTime), true);
}

void CPlaybackEngine::OnPlay() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  const bool bAnyOpen = std::any_of(m_vecEntries.begin(), m_vecEntries.end(),
                                    [](const PlayEntry& entry) { return entry.m_bOpen; });
  // An open port means playback was paused or stepped: the ports are resumed where they stand and
  // the entry list is kept.
  if (bAnyOpen) {
    for (const PlayEntry& entry : m_vecEntries) {
      if (entry.m_bOpen) m_player.Pause(entry.m_nChannel, 0);
    }
    SetState(ePlayState::ePlaying);
    SetTimer(true);
    return;
  }
  const std::string strDay = DayText();
  if (!m_reader.HasDay(strDay)) {
    m_view.ShowTip("IDS_TIP_RECORD_FILE_CAN_NOT_PLAY");
    return;
  }
  const std::vector<std::string> vecChannels = m_reader.Channels(strDay);
  // The clock moves at most twice (to the next file, or to the day's first recording), and the
  // list is built once more after each move: no pass repeats itself without end.
  for (int nPass = 0; nPass < 3; ++nPass) {
    const int64_t qwNow = Now();
    for (PlayEntry& entry : m_vecEntries) CloseFileOf(entry);
    m_vecEntries.clear();
    int64_t qwNextStart = std::numeric_limits<int64_t>::max();
    bool bCovered = false;
    for (const std::string& strChannel : vecChannels) {
      for (const IndexRow& stRow : m_reader.ChannelRows(strDay, strChannel)) {
        // The first row that ends after the clock decides for its channel, and the break below
        // ignores later ones. This relies on the rows coming in time order.
        if (stRow.m_qwEnd <= qwNow) continue;
        PlayEntry entry;
        entry.m_nChannel = std::atoi(stRow.m_strChannel.c_str());
        if (entry.m_nChannel < 0 || entry.m_nChannel >= kPorts) break;
        entry.m_strDeviceMAC = stRow.m_strDeviceMAC;
        if (stRow.m_qwStart > qwNow) {
          // A waiting entry keeps the start of its next file in m_qwEnd. With the clock at 10:00
          // and a file from 10:20 to 10:40 it holds 10:20, the time up to which the channel has
          // nothing to play.
          entry.m_qwEnd = stRow.m_qwStart;
          qwNextStart = std::min(qwNextStart, stRow.m_qwStart);
        } else {
          entry.m_bActive = true;
          entry.m_strRecordFile = stRow.m_strRecordName;
          entry.m_qwStart = stRow.m_qwStart;
          entry.m_qwEnd = stRow.m_qwEnd;
          entry.m_strDeviceName = DeviceName(stRow.m_strChannel);
          bCovered = true;
        }
        entry.m_vecBuffer.resize(kBlockBytes);
        m_vecEntries.push_back(std::move(entry));
        break;
      }
    }
    // One covering channel is enough to start. The others stay in the list as waiting entries, and
    // FollowFiles opens them when the clock reaches their files.
    if (bCovered) {
      for (PlayEntry& entry : m_vecEntries) {
        if (entry.m_bActive) OpenAtTime(qwNow, entry);
      }
      break;
    }
    // No channel covers the clock, so it moves to the earliest coming start; on the next pass that
    // file counts as covering.
    if (qwNextStart != std::numeric_limits<int64_t>::max()) {
      JumpTo(qwNextStart);
      continue;
    }
    int64_t qwFirst = 0;
    // No file ends after the clock. On the first pass only, playback goes back to the day's first
    // recording: a clock at 23:00 after a last file that ended at 18:00 starts the day from its
    // beginning.
    if (nPass > 0 || !m_reader.FirstStart(strDay, &qwFirst)) break;
    JumpTo(qwFirst);
  }
  SetState(ePlayState::ePlaying);
  SetTimer(true);
}

// Opens the entry's file on the port of its channel number and shows it in a free window. The
// callers hold m_lock. On failure m_bOpen stays false while m_bActive is kept, so a later tick or
// OpenWaitingChannels tries again.
void CPlaybackEngine::OpenAtTime(int64_t qwTime, PlayEntry& entry) {
  const int nPort = entry.m_nChannel;
  if (nPort < 0 || nPort >= kPorts || m_arrPlayFlags[nPort] != 1) return;
  entry.m_nFramesPerSecond = 12;
  // The file is opened in file mode just to count its frames, then closed before the port is used
  // as a stream. 3000 frames over 120 seconds give 25; the default of 12 stays if the file can't
  // be opened or has no length, which also avoids a division by zero.
  if (entry.m_qwEnd != entry.m_qwStart && m_player.OpenFile(nPort, entry.m_strRecordFile.c_str())) {
    entry.m_nFramesPerSecond =
        static_cast<int>(m_player.GetFileTotalFrames(nPort) / (entry.m_qwEnd - entry.m_qwStart));
    m_player.CloseFile(nPort);
  }
  if (!m_player.SetStreamOpenMode(nPort, MP4PLAY_STREAM_RECORDED) ||
      !m_player.OpenStream(nPort, kStreamHeader, sizeof(kStreamHeader),
                           IPlaybackPlayer::kStreamBufferBytes)) {
    return;
  }
  // The engine's own address goes along as user data, because the callback is static and has to
  // find its way back to the flags.
  m_player.SetSourceBufCallBack(nPort, IPlaybackPlayer::kLowWaterBytes, &OnSourceBufferLow,
                                reinterpret_cast<uintptr_t>(this));
  // Any descriptor the entry still holds is closed before it is overwritten, or it would leak.
  CloseFileOf(entry);
  entry.m_hFile = ::open(entry.m_strRecordFile.c_str(), O_RDONLY | O_CLOEXEC);
  entry.m_qwFileSize = 0;
  struct stat stInfo {};
  if (entry.m_hFile >= 0 && fstat(entry.m_hFile, &stInfo) == 0) entry.m_qwFileSize = stInfo.st_size;
  entry.m_qwReadPosition =
      ReadPosition(entry.m_qwFileSize, qwTime, entry.m_qwStart, entry.m_qwEnd);
  entry.m_dwPending = 0;
  // The first block goes in before Play, without waiting for the feeder.
  InputBlock(entry);
  // Takes the lowest free window: with 0 and 2 busy that is 1. If all are busy it stays 0.
  int nWindow = 0;
  for (int i = 0; i < kPorts; ++i) {
    if (!m_arrWindowBusy[i]) {
      nWindow = i;
      break;
    }
  }
  // If Play fails, the stream and the file are released again. The window has not been marked busy
  // yet, so there is nothing to undo there.
  if (!m_player.Play(nPort, m_view.SurfaceOf(nWindow))) {
    m_player.CloseStream(nPort);
    m_player.RealeseDDraw();
    CloseFileOf(entry);
    return;
  }
  m_arrWindowOfPort[nPort] = nWindow;
  entry.m_bOpen = true;
  // The player takes the speed as a distance from normal, so the index one below kNormalSpeed is
  // sent as -1. Setting it here lets a port opened midway run at the current speed.
  m_player.SetPlaySpeed(nPort, m_nSpeed - kNormalSpeed);
  m_arrWindowBusy[nWindow] = true;
  m_view.WindowBusy(nWindow, true, entry.m_strDeviceName);
  if (nWindow == m_nSoundWindow) {
    m_player.PlaySound(nPort);
    m_player.SetVolume(nPort, 0xfffe);
  }
}

// Can be called repeatedly, since the descriptor becomes -1. The pending block is dropped too, so
// it can't be fed after another file is opened.
void CPlaybackEngine::CloseFileOf(PlayEntry& entry) {
  if (entry.m_hFile >= 0) ::close(entry.m_hFile);
  entry.m_hFile = -1;
  entry.m_dwPending = 0;
}

void CPlaybackEngine::ClosePort(int nPort) {
  if (nPort < 0 || nPort >= kPorts) return;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_player.Stop(nPort);
  m_player.CloseStream(nPort);
  m_player.RealeseDDraw();
  const int nWindow = m_arrWindowOfPort[nPort];
  // A port without a window was not opened by OpenAtTime, so there is no window or entry to reset.
  if (nWindow < 0) return;
  m_arrWindowBusy[nWindow] = false;
  m_view.WindowBusy(nWindow, false, std::string());
  m_arrWindowOfPort[nPort] = -1;
  m_arrNeedData[nPort] = false;
  for (PlayEntry& entry : m_vecEntries) {
    if (entry.m_nChannel != nPort) continue;
    entry.m_qwReadPosition = 0;
    // m_bActive is left as it is: the entry still covers the clock and can be reopened by
    // OpenChannelAtClock or OpenWaitingChannels.
    entry.m_bOpen = false;
    CloseFileOf(entry);
  }
}

void CPlaybackEngine::StopAll() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // Walks a copy, because ClosePort changes the live entries. They stay in the list, closed, and
  // the next OnPlay builds it afresh.
  for (const PlayEntry& entry : std::vector<PlayEntry>(m_vecEntries)) {
    if (entry.m_bOpen) ClosePort(entry.m_nChannel);
  }
  SetTimer(false);
  SetState(ePlayState::eStopped);
  SetClock(BarTime{}, false);
}

void CPlaybackEngine::ShowStopped() { SetState(ePlayState::eStopped); }

void CPlaybackEngine::OnPause() {
  if (m_eState != ePlayState::ePlaying) return;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  for (const PlayEntry& entry : m_vecEntries) {
    if (entry.m_bOpen) m_player.Pause(entry.m_nChannel, 1);
  }
  SetTimer(false);
  SetState(ePlayState::ePaused);
}

void CPlaybackEngine::OnSlower() {
  // The speed index stays within 0 and kSpeedCount - 1; at either end the call changes nothing.
  if (m_eState != ePlayState::ePlaying || m_nSpeed == 0) return;
  --m_nSpeed;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  for (const PlayEntry& entry : m_vecEntries) {
    if (entry.m_bOpen) m_player.SetPlaySpeed(entry.m_nChannel, m_nSpeed - kNormalSpeed);
  }
  m_view.SpeedChanged(m_nSpeed);
}

void CPlaybackEngine::OnFaster() {
  if (m_eState != ePlayState::ePlaying || m_nSpeed == kSpeedCount - 1) return;
  ++m_nSpeed;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  for (const PlayEntry& entry : m_vecEntries) {
    if (entry.m_bOpen) m_player.SetPlaySpeed(entry.m_nChannel, m_nSpeed - kNormalSpeed);
  }
  m_view.SpeedChanged(m_nSpeed);
}

// Points the entry at its channel's file for the given time. Returns false only when no file ends
// after that time; a channel waiting for a later file also returns true, with its port closed.
bool CPlaybackEngine::ReloadEntry(PlayEntry& entry, int64_t qwTime) {
  const std::vector<IndexRow> vecRows =
      m_reader.ChannelRows(DayText(), std::to_string(entry.m_nChannel));
  const auto it = std::find_if(vecRows.begin(), vecRows.end(),
                               [&](const IndexRow& stRow) { return stRow.m_qwEnd > qwTime; });
  if (it == vecRows.end()) {
    if (entry.m_bOpen) ClosePort(entry.m_nChannel);
    // The channel has no file left today: it no longer counts as covering the clock, so that a
    // gap of the other channels still makes the clock jump to their next file.
    entry.m_bActive = false;
    return false;
  }
  // Between two files: the entry goes back to waiting, with m_qwEnd again holding the start of the
  // next file.
  if (it->m_qwStart > qwTime) {
    if (entry.m_bOpen) ClosePort(entry.m_nChannel);
    entry.m_strDeviceMAC = it->m_strDeviceMAC;
    entry.m_qwEnd = it->m_qwStart;
    entry.m_bActive = false;
    return true;
  }
  entry.m_strRecordFile = it->m_strRecordName;
  entry.m_qwStart = it->m_qwStart;
  entry.m_qwEnd = it->m_qwEnd;
  entry.m_strDeviceMAC = it->m_strDeviceMAC;
  entry.m_bActive = true;
  // A channel whose device has left the device list still plays, with an empty name, as it does
  // when playback starts.
  entry.m_strDeviceName = DeviceName(it->m_strChannel);
  // The old port is closed first, which frees its window for OpenAtTime to choose again.
  if (entry.m_bOpen) ClosePort(entry.m_nChannel);
  OpenAtTime(qwTime, entry);
  return true;
}

// Brings each entry into line with the given time and tells whether playback goes on, jumped or
// stopped. An end time is exclusive: at exactly 10:20 a file that ends at 10:20 is over and its
// channel is reloaded.
CPlaybackEngine::eFollow CPlaybackEngine::FollowFiles(int64_t qwTime) {
  bool bInProgress = false;
  bool bRowFound = false;
  for (PlayEntry& entry : m_vecEntries) {
    if (entry.m_bOpen && entry.m_qwStart <= qwTime && qwTime < entry.m_qwEnd) {
      bInProgress = true;
    } else if (ReloadEntry(entry, qwTime)) {
      bRowFound = true;
    }
  }
  if (!bInProgress && !bRowFound) {
    StopAll();
    return eFollow::eStopped;
  }
  const bool bAnyActive = std::any_of(m_vecEntries.begin(), m_vecEntries.end(),
                                      [](const PlayEntry& entry) { return entry.m_bActive; });
  if (bAnyActive) return eFollow::eGoOn;
  int64_t qwSmallest = std::numeric_limits<int64_t>::max();
  for (const PlayEntry& entry : m_vecEntries) qwSmallest = std::min(qwSmallest, entry.m_qwEnd);
  JumpTo(qwSmallest);
  // With no active entry, ReloadEntry has closed the ports, so OnPlay rebuilds the list instead of
  // resuming.
  OnPlay();
  return eFollow::eJumped;
}

void CPlaybackEngine::OnClockTimer() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (m_eState != ePlayState::ePlaying) return;
  BarTime stClock = m_stClock;
  if (!AdvanceClock(stClock, m_nSpeed, m_nSlowTicks)) {
    // The day is over: stop rather than wrap to 00:00:00 and replay the day.
    StopAll();
    return;
  }
  // The clock moves first, so that files are followed at the new time and not at that of the
  // previous tick.
  SetClock(stClock, m_bCursorShown);
  FollowFiles(Now());
}

// Moves open files to the clock's new position without reopening them. Entries whose file does not
// contain that time are left to the next tick, where FollowFiles reloads them.
void CPlaybackEngine::SeekToClock() {
  if (m_eState != ePlayState::ePlaying) return;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  const std::string strDay = DayText();
  if (!m_reader.HasDay(strDay)) return;
  const int64_t qwNow = Now();
  bool bCovered = false;
  for (const std::string& strChannel : m_reader.Channels(strDay)) {
    for (const IndexRow& stRow : m_reader.ChannelRows(strDay, strChannel)) {
      if (stRow.m_qwEnd > qwNow && stRow.m_qwStart <= qwNow) bCovered = true;
    }
  }
  for (PlayEntry& entry : m_vecEntries) {
    // The clock is in a gap of all channels. Ending each entry at the current time makes the next
    // FollowFiles reload it, even if its port is still playing the old file.
    if (!bCovered) {
      entry.m_bActive = false;
      entry.m_qwEnd = qwNow;
      continue;
    }
    if (!entry.m_bOpen || entry.m_qwStart > qwNow || qwNow >= entry.m_qwEnd) continue;
    // Data the player has already buffered belongs to the old position and is discarded before new
    // data goes in.
    m_player.ResetSourceBuffer(entry.m_nChannel);
    entry.m_qwReadPosition =
        ReadPosition(entry.m_qwFileSize, qwNow, entry.m_qwStart, entry.m_qwEnd);
    // A block refused earlier comes from the old position; if it stayed pending, InputBlock would
    // offer it instead of reading at the new one.
    entry.m_dwPending = 0;
    InputBlock(entry);
  }
}

void CPlaybackEngine::OnStep() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (m_eState == ePlayState::eStopped) return;
  // The first step after a pause lifts the pause on the ports; later steps find the state
  // eStepping and skip this.
  if (m_eState == ePlayState::ePaused) {
    bool bAnyOpen = false;
    for (const PlayEntry& entry : m_vecEntries) {
      if (!entry.m_bOpen) continue;
      m_player.Pause(entry.m_nChannel, 0);
      bAnyOpen = true;
    }
    if (!bAnyOpen) return;
    SetState(ePlayState::eStepping);
  }
  const int64_t qwNow = Now();
  if (FollowFiles(qwNow) == eFollow::eStopped) return;
  for (const PlayEntry& entry : m_vecEntries) {
    if (!entry.m_bOpen || entry.m_qwStart > qwNow || qwNow >= entry.m_qwEnd) continue;
    // Steps are counted on the first entry that covers the clock, and the break keeps other
    // channels from counting the same step again. At 25 frames per second the 25th step resets the
    // count and advances the clock once at normal speed.
    if (++m_nStepCount == entry.m_nFramesPerSecond) {
      m_nStepCount = 0;
      BarTime stClock = m_stClock;
      int nNoSlowTicks = 0;
      if (AdvanceClock(stClock, kNormalSpeed, nNoSlowTicks)) SetClock(stClock, m_bCursorShown);
    }
    break;
  }
  for (const PlayEntry& entry : m_vecEntries) {
    if (entry.m_bOpen) m_player.OneByOne(entry.m_nChannel);
  }
  // FollowFiles may have jumped through OnPlay, which starts the timer and sets ePlaying; both are
  // set back here.
  SetTimer(false);
  SetState(ePlayState::eStepping);
}

void CPlaybackEngine::RefreshPictures() {
  if (m_eState != ePlayState::ePaused && m_eState != ePlayState::eStepping) return;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  for (const PlayEntry& entry : m_vecEntries) {
    if (entry.m_bActive) m_player.RefreshPlay(entry.m_nChannel);
  }
}

void CPlaybackEngine::OpenChannelAtClock(int nChannel) {
  if (m_eState != ePlayState::ePlaying) return;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  for (PlayEntry& entry : m_vecEntries) {
    if (entry.m_nChannel == nChannel && entry.m_bActive) {
      if (!entry.m_bOpen) OpenAtTime(Now(), entry);
      break;
    }
  }
}

void CPlaybackEngine::OpenWaitingChannels() {
  if (m_eState != ePlayState::ePlaying) return;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  for (PlayEntry& entry : m_vecEntries) {
    if (entry.m_bActive && !entry.m_bOpen) OpenAtTime(Now(), entry);
  }
}

void CPlaybackEngine::SetSoundWindow(int nWindow) {
  m_nSoundWindow = nWindow;
  // Raised after the window is stored, as FeedOnce reads the flag first and then the window.
  m_bSoundChanged = true;
}

}  // namespace Ostrel
