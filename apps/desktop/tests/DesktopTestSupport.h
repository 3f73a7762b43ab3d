#pragma once

// What the desktop tests share: a fake clock, a player that keeps what it was fed, an observer
// that keeps what it was told, a condition wait, and the time zone pinned to UTC.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "COrvaneCore.h"
#include "IClock.h"
#include "IEngineObserver.h"
#include "IPlayerLibrary.h"
#include "PlatformTestFolder.h"

namespace DesktopTest {

using PlatformTest::CTempFolder;
using PlatformTest::Exists;
using PlatformTest::ReadFile;
using PlatformTest::WriteFile;

// Local time = UTC for the test process (the index and file names use local dates).
void PinTimeZoneToUtc();
// Seconds since 1970 of a UTC date and time.
int64_t UtcTime(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond);

// A port of 127.0.0.1 (SOCK_STREAM or SOCK_DGRAM) on which nothing listens now.
uint16_t FreeLoopbackPort(int nSocketType);

// Waits for the condition, checking every few milliseconds; true when it held in time.
bool WaitUntil(const std::function<bool()>& fnCondition, uint32_t dwTimeoutMs = 60000);

class CFakeClock : public Orvane::IClock {
 public:
  explicit CFakeClock(int64_t qwNow = 0) : m_qwNow(qwNow) {}
  int64_t Now() override { return m_qwNow.load(); }
  void Set(int64_t qwNow) { m_qwNow.store(qwNow); }
  void Advance(int64_t qwSeconds) { m_qwNow.fetch_add(qwSeconds); }

 private:
  std::atomic<int64_t> m_qwNow;
};

// Keeps, per port, the order of calls and every byte fed; opens and plays always succeed.
class CRecordingPlayer : public Orvane::IPlayerLibrary {
 public:
  int32_t SetStreamOpenMode(int32_t nPort, int32_t nMode) override;
  int32_t OpenStream(int32_t nPort, const uint8_t* pbyFileHeader, uint32_t dwSize,
                     uint32_t dwBufferBytes) override;
  int32_t Play(int32_t nPort, uintptr_t hSurface) override;
  int32_t InputData(int32_t nPort, const uint8_t* pbyData, uint32_t dwLength) override;
  int32_t CloseStream(int32_t nPort) override;
  int32_t SetRecordMarkCB(int32_t nPort, MP4PlayRecordMarkCallBack pfnCallBack) override;
  int32_t SetVolume(int32_t, uint32_t) override { return 1; }
  int32_t PlaySound(int32_t) override { return 1; }
  int32_t StopSound() override { return 1; }
  int32_t SnapBMP(int32_t, uint8_t*, uint32_t*, int32_t*, int32_t*, int32_t*) override { return 0; }

  // Every frame fed to the port, in order.
  std::vector<std::vector<uint8_t>> Frames(int32_t nPort) const;
  std::size_t FrameCount(int32_t nPort) const;
  std::vector<std::string> Calls(int32_t nPort) const;
  bool IsOpen(int32_t nPort) const;
  MP4PlayRecordMarkCallBack RecordMarkCallBack(int32_t nPort) const;
  void Clear(int32_t nPort);

 private:
  mutable std::mutex m_lock;
  std::map<int32_t, std::vector<std::vector<uint8_t>>> m_mapFrames;
  std::map<int32_t, std::vector<std::string>> m_mapCalls;
  std::map<int32_t, bool> m_mapOpen;
  std::map<int32_t, MP4PlayRecordMarkCallBack> m_mapMark;
};

// A player whose snapshot is a small BMP of 4 x 2 pixels.
class CSnapshotPlayer : public CRecordingPlayer {
 public:
  int32_t SnapBMP(int32_t, uint8_t* pbyBuffer, uint32_t* pdwSize, int32_t* pnWidth, int32_t* pnHeight,
                  int32_t* pnBitCount) override {
    std::vector<uint8_t> vecBmp(54 + 4 * 2 * 3, 0x80);
    const auto put32 = [&](std::size_t n, uint32_t dw) {
      for (int i = 0; i < 4; ++i) vecBmp[n + i] = static_cast<uint8_t>(dw >> (8 * i));
    };
    vecBmp[0] = 'B';
    vecBmp[1] = 'M';
    put32(2, static_cast<uint32_t>(vecBmp.size()));
    put32(6, 0);
    put32(10, 54);
    put32(14, 40);
    put32(18, 4);
    put32(22, 2);
    put32(26, 1 | (24 << 16));
    put32(30, 0);
    put32(34, 4 * 2 * 3);
    put32(38, 2835);
    put32(42, 2835);
    put32(46, 0);
    put32(50, 0);
    if (*pdwSize < vecBmp.size()) return 0;
    std::copy(vecBmp.begin(), vecBmp.end(), pbyBuffer);
    *pdwSize = static_cast<uint32_t>(vecBmp.size());
    *pnWidth = 4;
    *pnHeight = 2;
    *pnBitCount = 24;
    return 1;
  }
};

// Keeps the link statuses and tips the engine reported.
class CEventObserver : public Orvane::IEngineObserver {
 public:
  void OnLinkStatus(int32_t nWindow, int32_t nStatus) override;
  void OnReconnectTip(int32_t nWindow, bool bShow) override;
  void OnShowMainWindow() override { m_nShows.fetch_add(1); }
  void OnRecordState(int32_t nWindow, bool bRecording, int32_t nType) override;

  std::vector<int32_t> Statuses(int32_t nWindow) const;
  int32_t LastStatus(int32_t nWindow) const;
  int32_t TipsShown(int32_t nWindow) const;
  int32_t Shows() const { return m_nShows.load(); }

 private:
  mutable std::mutex m_lock;
  std::map<int32_t, std::vector<int32_t>> m_mapStatuses;
  std::map<int32_t, int32_t> m_mapTips;
  std::atomic<int32_t> m_nShows{0};
};

// Options of a core for tests: the data root, the fakes, no wake-up listener, no worker threads
// and no start-up online check (the tests run those themselves).
Orvane::CoreOptions TestCoreOptions(const std::string& strDataRoot, Orvane::IClock& clock,
                                    Orvane::IPlayerLibrary& player, Orvane::IEngineObserver& observer,
                                    KestoPlatform::CSecretBox& secrets);

// Whether xmllint is installed, and whether it takes the file as well formed.
bool HaveXmlLint();
bool XmlLintAccepts(const std::string& strPath);

// The rows of an XML file's root: each row's attributes as name=value texts in order.
std::vector<std::vector<std::pair<std::string, std::string>>> Rows(const std::string& strPath);

}  // namespace DesktopTest
