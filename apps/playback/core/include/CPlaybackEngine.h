#pragma once

// The playback engine: plays one day's recordings of all channels at once from the play clock,
// each channel on the player port of its number and in a video window of its own; the play
// clock that moves once a second by the speed, each channel following its record files, seeking
// and stepping. Everything runs on the UI thread except the feeder thread, which streams the
// record files into the player when a port asks for data, and the player's callback, which only
// raises a port's need-data flag. The widgets reach the engine through its operations and hear
// from it through IPlaybackView.

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CMonthCalendar.h"
#include "IPlaybackPlayer.h"
#include "PlayClock.h"
#include "RecordIndexReader.h"

namespace Ostrel {

enum class ePlayState { eStopped = 0, ePlaying = 1, ePaused = 2, eStepping = 3 };

// The widget side, called on the UI thread.
class IPlaybackView {
 public:
  virtual ~IPlaybackView() = default;
  // The clock moved (the time bar's cursor, and its label while the mouse is not over it).
  virtual void ClockChanged(const BarTime& stClock, bool bCursorShown) = 0;
  virtual void StateChanged(ePlayState eState) = 0;
  virtual void SpeedChanged(int nSpeedIndex) = 0;
  // The 1,000 ms clock timer runs (true) or not.
  virtual void TimerChanged(bool bRunning) = 0;
  // A tip by its language text id.
  virtual void ShowTip(const std::string& strTextId) = 0;
  // The video surface of a video window, for the player.
  virtual uintptr_t SurfaceOf(int nWindow) = 0;
  // A video window starts (busy, with the device name as its tip) or ends playing.
  virtual void WindowBusy(int nWindow, bool bBusy, const std::string& strTip) = 0;
};

struct PlayEntry {
  int m_nChannel = 0;
  bool m_bActive = false;
  std::string m_strRecordFile;
  std::string m_strDeviceName;
  std::string m_strDeviceMAC;
  int64_t m_qwStart = 0;
  int64_t m_qwEnd = 0;
  bool m_bOpen = false;
  int m_hFile = -1;
  std::vector<uint8_t> m_vecBuffer;
  int64_t m_qwReadPosition = 0;  // file offset of the next read
  uint32_t m_dwPending = 0;      // bytes of the buffer the player has not taken yet
  int64_t m_qwFileSize = 0;
  int m_nFramesPerSecond = 12;
};

class CPlaybackEngine {
 public:
  static constexpr int kPorts = 108;
  static constexpr uint32_t kBlockBytes = 20480;
  // The record file header of a stream port: 00 00 01 C6 "MPG4", 25 frames/s, 352 x 288 (the
  // 19-byte template every record file starts with, whatever the device sends).
  static const uint8_t kStreamHeader[19];

  // strIndexFolder: config/db/record; device names by channel text (the device list's
  // channel - 1).
  CPlaybackEngine(IPlaybackPlayer& player, IPlaybackView& view, std::string strIndexFolder,
                  std::map<std::string, std::string> mapDeviceNames);
  ~CPlaybackEngine();
  CPlaybackEngine(const CPlaybackEngine&) = delete;
  CPlaybackEngine& operator=(const CPlaybackEngine&) = delete;

  // The feeder thread; tests drive FeedOnce instead.
  void StartFeeder();
  void StopFeeder();
  void FeedOnce();

  void SetDay(const CalendarDate& stDay) { m_stDay = stDay; }
  const CalendarDate& Day() const { return m_stDay; }
  // The clock as the time bar sets it (a double click); the view is told.
  void SetClock(const BarTime& stClock, bool bCursorShown);
  const BarTime& Clock() const { return m_stClock; }
  std::array<int, kPorts>& PlayFlags() { return m_arrPlayFlags; }

  void OnPlay();
  void OnPause();
  void StopAll();
  void OnSlower();
  void OnFaster();
  void OnStep();
  void OnClockTimer();
  void SeekToClock();
  void RefreshPictures();
  void ClosePort(int nPort);
  void OpenChannelAtClock(int nChannel);
  void OpenWaitingChannels();
  void SetSoundWindow(int nWindow);
  // The selected video window (the one with sound).
  int SoundWindow() const { return m_nSoundWindow.load(); }
  // The stopped look without touching the player (a day was picked).
  void ShowStopped();

  ePlayState State() const { return m_eState; }
  int Speed() const { return m_nSpeed; }
  bool TimerRunning() const { return m_bTimer; }
  int WindowOfPort(int nPort) const { return m_arrWindowOfPort[nPort]; }
  std::vector<PlayEntry> Entries() const;
  // The name the device list gives the channel (0-based), or empty.
  std::string ChannelName(int nChannel) const { return DeviceName(std::to_string(nChannel)); }

  static void OnSourceBufferLow(int32_t nPort, uint32_t nRemain, uintptr_t nUser, void* pReserved);

 private:
  enum class eFollow { eGoOn, eStopped, eJumped };
  int64_t Now() const { return ClockTime(m_stDay.m_nYear, m_stDay.m_nMonth, m_stDay.m_nDay, m_stClock); }
  std::string DayText() const { return DayKey(m_stDay.m_nYear, m_stDay.m_nMonth, m_stDay.m_nDay); }
  std::string DeviceName(const std::string& strChannel) const;
  void SetState(ePlayState eState);
  void SetTimer(bool bRunning);
  void OpenAtTime(int64_t qwTime, PlayEntry& entry);
  bool ReloadEntry(PlayEntry& entry, int64_t qwTime);
  eFollow FollowFiles(int64_t qwTime);
  void CloseFileOf(PlayEntry& entry);
  // Reads the next block at the read position unless one is pending, then offers it.
  void InputBlock(PlayEntry& entry);
  void JumpTo(int64_t qwTime);

  IPlaybackPlayer& m_player;
  IPlaybackView& m_view;
  CRecordIndexReader m_reader;
  std::map<std::string, std::string> m_mapDeviceNames;
  CalendarDate m_stDay;
  BarTime m_stClock;
  bool m_bCursorShown = false;
  ePlayState m_eState = ePlayState::eStopped;
  int m_nSpeed = kNormalSpeed;
  int m_nSlowTicks = 0;
  int m_nStepCount = 0;
  bool m_bTimer = false;
  std::atomic<int> m_nSoundWindow{0};
  std::atomic<bool> m_bSoundChanged{false};
  std::array<int, kPorts> m_arrPlayFlags{};
  std::array<int, kPorts> m_arrWindowOfPort{};
  std::array<bool, kPorts> m_arrWindowBusy{};
  std::array<std::atomic<bool>, kPorts> m_arrNeedData{};

  mutable std::recursive_mutex m_lock;
  std::vector<PlayEntry> m_vecEntries;
  std::atomic<bool> m_bStopFeeder{false};
  std::thread m_feeder;
};

}  // namespace Ostrel
