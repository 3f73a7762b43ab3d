#pragma once

// What the store's tests share: clocks and free space the test sets, a store over an in-memory key
// store in a fresh folder, a device logged in through the fake unit with previews that run, and
// the blocks a live stream sends.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CKeyStore.h"
#include "DVSADevice.h"
#include "IFreeSpace.h"
#include "IMessageSink.h"
#include "IStorageClock.h"
#include "NclTestSupport.h"
#include "PlatformTestFolder.h"
#include "StorageManager.h"

namespace StorageTest {

class CTestClock : public NvrStorage::IStorageClock {
 public:
  int64_t NowSeconds() override { return static_cast<int64_t>(m_qwWallMs.load() / 1000); }
  uint64_t TickMs() override { return m_qwTickMs.load(); }
  void Set(int64_t llSeconds) { m_qwWallMs = static_cast<uint64_t>(llSeconds) * 1000; }
  // Both clocks move on together.
  void Advance(uint64_t qwMs) {
    m_qwWallMs += qwMs;
    m_qwTickMs += qwMs;
  }

 private:
  std::atomic<uint64_t> m_qwWallMs{0};
  std::atomic<uint64_t> m_qwTickMs{1000000};
};

// Free space per root in megabytes (absent: the query fails); every query is kept.
class CTestFreeSpace : public KestoPlatform::IFreeSpace {
 public:
  void SetFreeMegabytes(const std::string& strRoot, uint64_t qwMegabytes);
  void SetFailing(const std::string& strRoot);
  bool Query(const std::string& strPath, uint64_t& qwAvailableBytes, uint64_t& qwTotalBytes) override;
  std::vector<std::string> Queries() const;
  void ClearQueries();

 private:
  mutable std::mutex m_lock;
  std::map<std::string, uint64_t> m_mapFree;
  std::vector<std::string> m_vecQueries;
};

class CTestSink : public NvrStorage::IMessageSink {
 public:
  void Post(uint32_t nMessage, intptr_t wParam, intptr_t lParam) override;
  std::vector<uint32_t> Messages() const;

 private:
  mutable std::mutex m_lock;
  std::vector<uint32_t> m_vecMessages;
};

// Seconds of a UTC calendar time (the tests run with TZ=UTC).
int64_t UtcSeconds(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond);

// A frame block: the 18-byte frame header (frame type, codec 4) and nPayload bytes of value byFill.
std::vector<uint8_t> FrameBlock(uint8_t byFrameType, std::size_t nPayload, uint8_t byFill = 0x5A);
// A file header block of that many bytes (the 19-byte header, then filler).
std::vector<uint8_t> HeaderBlock(std::size_t nBytes);

std::vector<std::string> FilesUnder(const std::string& strFolder);
uint64_t FileSize(const std::string& strPath);

// The store of a test: its services, a record root (or more) in a fresh folder, and a device of
// four channels logged in through the fake unit (MAC 00:11:22:AA:BB:CC), whose previews run.
class CStoreTest : public NclTest::CNclTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A root folder (made) under the test folder.
  std::string Root(const std::string& strName);
  // Settings with these roots; circular recording and the file length as given.
  void UseRoots(const std::vector<std::string>& vecRoots, bool bCircular = false, int32_t nMinutes = 30);
  // A started preview of the channel (its stream handle is the fake's).
  NCL::Preview& Preview(int32_t nChannel);
  void Feed(NCL::Preview& preview, const std::vector<uint8_t>& vecBlock, uint32_t dwFrameType);
  void FeedFrame(NCL::Preview& preview, uint8_t byFrameType, std::size_t nPayload = 100);

  static constexpr const char* kDeviceKey = "00-11-22-AA-BB-CC";

  PlatformTest::CTempFolder m_folder;
  CTestClock m_clock;
  CTestFreeSpace m_freeSpace;
  Settings::CKeyStore m_keyStore;
  CTestSink m_sink;
  std::unique_ptr<NvrStorage::StorageManager> m_pStore;
  std::unique_ptr<NCL::DVSADevice> m_pDevice;
};

}  // namespace StorageTest
