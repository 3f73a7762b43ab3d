#pragma once

// Test days for the record player: an index written by the desktop program's record index
// writer into a temporary data root, record files of known bytes, the time zone pinned to
// Central European time (summer time in July), and a player that records the engine's calls.

#include <atomic>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CPlaybackEngine.h"
#include "CRecordIndex.h"
#include "CRecordIndexUpkeep.h"
#include "IPlayTicker.h"
#include "PlatformTestFolder.h"

namespace OstrelTest {

// TZ with daylight saving, set for the whole test program.
void PinTimeZone();

// Seconds since 1970 of a local time on 2024-07-10 (CEST) or the day after.
int64_t At(int nHour, int nMinute, int nSecond, int nDay = 10);

// A language table of the test's own wording in the program folder (module "Orvane"), so that a
// shown text proves it came from the table: string rows, then whole DialogRS/MenuRS sections.
void WriteLanguageTable(const std::string& strProgramFolder, const std::string& strRows,
                        const std::string& strSections = {});
std::string Row(const std::string& strId, const std::string& strText);

class CTestDay {
 public:
  CTestDay();
  const std::string& Root() const { return m_folder.Path(); }
  std::string IndexFolder() const { return m_folder.Path() + "/config/db/record"; }
  // A record file of nBytes bytes (byte i = i mod 251) indexed for the channel.
  std::string AddFile(int nChannel, int64_t qwStart, int64_t qwEnd, int nBytes = 60000,
                      int nType = 1);
  // A record file of the virtual device's sub stream (H.264, 25 frames/s) from qwStart for that
  // many seconds, indexed for the channel; its path.
  std::string AddRecording(int nChannel, int64_t qwStart, int nSeconds);

 private:
  PlatformTest::CTempFolder m_folder;
  std::atomic<bool> m_bExiting{false};
  Orvane::CRecordIndexUpkeep m_upkeep{m_folder.Path()};
  Orvane::CRecordIndex m_index{m_upkeep, m_bExiting};
  int m_nFiles = 0;
};

class CRecordingPlayer : public Ostrel::IPlaybackPlayer {
 public:
  struct Input {
    int nPort;
    std::vector<uint8_t> vecBytes;
    bool bTaken;
  };
  std::vector<std::string> Calls() const;
  std::vector<Input> Inputs() const;
  void ClearCalls();
  bool Called(const std::string& strCall) const;
  // The next n InputData calls refuse the block.
  void RefuseInputs(int nCount) { m_nRefuse = nCount; }
  void SetTotalFrames(uint32_t dwFrames) { m_dwFrames = dwFrames; }
  void FailPlay(bool bFail) { m_bFailPlay = bFail; }
  // ResetSourceBufFlag asks for data at once, as the library does when little is buffered.
  void AskOnReArm(bool bAsk) { m_bAskOnReArm = bAsk; }

  int32_t OpenFile(int32_t nPort, const char* pszPath) override;
  uint32_t GetFileTotalFrames(int32_t nPort) override;
  int32_t CloseFile(int32_t nPort) override;
  int32_t SetStreamOpenMode(int32_t nPort, int32_t nMode) override;
  int32_t OpenStream(int32_t nPort, const uint8_t* pbyHeader, uint32_t dwSize,
                     uint32_t dwBufferBytes) override;
  int32_t SetSourceBufCallBack(int32_t nPort, uint32_t dwThreshold,
                               MP4PlaySourceBufCallBack pfnCallBack, uintptr_t nUser) override;
  int32_t ResetSourceBufFlag(int32_t nPort) override;
  int32_t ResetSourceBuffer(int32_t nPort) override;
  int32_t InputData(int32_t nPort, const uint8_t* pbyData, uint32_t dwLength) override;
  int32_t Play(int32_t nPort, uintptr_t hSurface) override;
  int32_t Pause(int32_t nPort, int32_t nPause) override;
  int32_t SetPlaySpeed(int32_t nPort, int32_t nSpeed) override;
  int32_t OneByOne(int32_t nPort) override;
  int32_t RefreshPlay(int32_t nPort) override;
  int32_t PlaySound(int32_t nPort) override;
  int32_t SetVolume(int32_t nPort, uint32_t dwVolume) override;
  int32_t StopSound() override;
  int32_t Stop(int32_t nPort) override;
  int32_t CloseStream(int32_t nPort) override;
  int32_t RealeseDDraw() override;

  // Raises the need-data flag of a port as the library's thread would.
  void AskForData(int nPort);

 private:
  void Note(const std::string& strCall);
  mutable std::mutex m_lock;
  std::vector<std::string> m_vecCalls;
  std::vector<Input> m_vecInputs;
  std::map<int, std::pair<MP4PlaySourceBufCallBack, uintptr_t>> m_mapCallBacks;
  std::atomic<int> m_nRefuse{0};
  uint32_t m_dwFrames = 0;
  bool m_bFailPlay = false;
  bool m_bAskOnReArm = false;
};

class CRecordingView : public Ostrel::IPlaybackView {
 public:
  void ClockChanged(const Ostrel::BarTime& stClock, bool bCursorShown) override {
    m_stClock = stClock;
    m_bCursorShown = bCursorShown;
  }
  void StateChanged(Ostrel::ePlayState eState) override { m_eState = eState; }
  void SpeedChanged(int nSpeed) override { m_nSpeed = nSpeed; }
  void TimerChanged(bool bRunning) override { m_bTimer = bRunning; }
  void ShowTip(const std::string& strTextId) override { m_vecTips.push_back(strTextId); }
  uintptr_t SurfaceOf(int nWindow) override { return 1000 + nWindow; }
  void WindowBusy(int nWindow, bool bBusy, const std::string& strTip) override {
    m_mapBusy[nWindow] = bBusy;
    if (bBusy) m_mapTip[nWindow] = strTip;
  }

  Ostrel::BarTime m_stClock;
  bool m_bCursorShown = false;
  Ostrel::ePlayState m_eState = Ostrel::ePlayState::eStopped;
  int m_nSpeed = 4;
  bool m_bTimer = false;
  std::vector<std::string> m_vecTips;
  std::map<int, bool> m_mapBusy;
  std::map<int, std::string> m_mapTip;
};

// The play clock's tick on a clock the test advances: a tick for every whole second of advanced
// time since the last Start, while running, as the program's 1,000 ms timer gives them.
class CTestTicker : public Ostrel::IPlayTicker {
 public:
  void OnTick(std::function<void()> fnTick) override { m_fnTick = std::move(fnTick); }
  void Start() override {
    m_bRunning = true;
    m_nSinceTickMs = 0;
  }
  void Stop() override { m_bRunning = false; }
  bool IsRunning() const override { return m_bRunning; }
  // Moves the clock on by that many ms; a tick may stop or restart the ticker.
  void Advance(int nMs) {
    for (; nMs > 0 && m_bRunning; --nMs) {
      if (++m_nSinceTickMs < 1000) continue;
      m_nSinceTickMs = 0;
      ++m_nTicks;
      m_fnTick();
    }
  }
  int Ticks() const { return m_nTicks; }

 private:
  std::function<void()> m_fnTick;
  bool m_bRunning = false;
  int m_nSinceTickMs = 0;
  int m_nTicks = 0;
};

// The bytes of a test record file from an offset.
std::vector<uint8_t> FileBytes(int64_t qwOffset, int nCount);

}  // namespace OstrelTest
