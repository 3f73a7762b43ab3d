// The local download manager: local copies of search rows and device files through a transfer,
// with their messages, progress, stops and failures.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <deque>

#include "CDownloadManager.h"
#include "DownloadMessages.h"
#include "DVSADevice.h"
#include "DownloadTestSupport.h"
#include "NclTestSupport.h"
#include "PlatformTestFolder.h"

namespace {

using DownloadTest::CTestWindow;
using NCL::PlaybackFileItem;
using NvrDownload::CDownloadManager;
using namespace NvrDownload;

using tagMessage = CTestWindow::tagMessage;

// The size is what the row claims, not what the disk holds; tests pass the length given to Source
// when the two should agree.
PlaybackFileItem Row(const std::string& strPath, uint32_t dwSize) {
  PlaybackFileItem stRow;
  stRow.strPath = strPath;
  stRow.dwSize = dwSize;
  return stRow;
}

// Multiplying by 7 alone would repeat every 256 bytes; adding i / 251 breaks that. Byte 524288,
// the first of the second block, is 40 (2088 modulo 256) where byte 0 is 0, so a block written
// twice or in the wrong place is noticed.
std::string Pattern(std::size_t nLength) {
  std::string strBytes(nLength, '\0');
  for (std::size_t i = 0; i < nLength; ++i) strBytes[i] = static_cast<char>(i * 7 + i / 251);
  return strBytes;
}

// A device transfer that answers scripted percents (the last one again once they are used up).
class CScriptedTransfer : public IDeviceFileTransfer {
 public:
  std::deque<int32_t> m_dqStarts;    // handles to answer, -1 a failed start (default: handle 7)
  std::deque<int32_t> m_dqPercents;  // percents to answer in order
  // The counters are atomic because Stop changes one without the lock and the tests read both
  // without it.
  std::atomic<int> m_iStarts{0};
  std::atomic<int> m_iStops{0};
  std::mutex m_lock;

  int32_t Start(const PlaybackFileItem&, const std::string&) override {
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_iStarts;
    // An empty script means success, so a case that wants three failures must list -1 three times.
    if (m_dqStarts.empty()) return 7;
    const int32_t h = m_dqStarts.front();
    m_dqStarts.pop_front();
    return h;
  }
  int32_t Progress(int32_t) override {
    std::lock_guard<std::mutex> guard(m_lock);
    // The last percent is never removed. A script of {40} thus stays at 40 for good, and one
    // ending in -5 fails again on every later try.
    if (m_dqPercents.size() > 1) {
      const int32_t n = m_dqPercents.front();
      m_dqPercents.pop_front();
      return n;
    }
    // With no script the transfer stays at 0 and does not end by itself.
    return m_dqPercents.empty() ? 0 : m_dqPercents.front();
  }
  void Stop(int32_t) override { ++m_iStops; }
};

// Gives each test a source and a target folder of its own, a recording window and a manager. Tests
// with an expected ending go through RunBatch; those that act while a batch runs call Start and
// WaitFor themselves.
class LocalDownloadTest : public NclTest::CNclTest {
 protected:
  void SetUp() override {
    NclTest::CNclTest::SetUp();
    m_strSource = m_folder.Sub("source");
    m_strTarget = m_folder.Sub("target");
    ASSERT_EQ(0, mkdir(m_strSource.c_str(), 0700));
    ASSERT_EQ(0, mkdir(m_strTarget.c_str(), 0700));
  }
  // The worker must be gone before the rest of the fixture, since it posts to m_window and writes
  // below m_folder.
  void TearDown() override {
    m_manager.Stop();
    NclTest::CNclTest::TearDown();
  }
  std::string Source(const std::string& strName, std::size_t nLength) {
    const std::string strPath = m_strSource + "/" + strName;
    // This is an EXPECT because an ASSERT returns without a value, which a function returning a
    // string cannot do.
    EXPECT_TRUE(PlatformTest::WriteFile(strPath, Pattern(nLength)));
    return strPath;
  }
  // Runs a batch to its final message (one of the three) and waits for the worker.
  std::vector<tagMessage> RunBatch(const std::vector<PlaybackFileItem>& vecRows,
                                   std::shared_ptr<IDeviceFileTransfer> pTransfer = nullptr) {
    // The window is not cleared here, so a test that runs several batches must call Reset between
    // them, or the result begins with the earlier messages.
    m_manager.Start(&m_window, std::move(pTransfer), vecRows, m_strTarget);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The loop needs IsBusy to be true once Start has returned, otherwise Stop would cut the batch
    // short. A batch that hangs is stopped after 60 seconds, so the test fails on its messages
    // instead of waiting for ever.
    while (m_manager.IsBusy() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    m_manager.Stop();
    EXPECT_FALSE(m_manager.IsBusy());
    return m_window.Messages();
  }

  PlatformTest::CTempFolder m_folder;
  std::string m_strSource;
  std::string m_strTarget;
  CTestWindow m_window;
  CDownloadManager m_manager{std::chrono::milliseconds(5)};
};

TEST_F(LocalDownloadTest, AMillionBytesGoInTwoBlocksWithProgress52And100) {
  const std::string strPath = Source("a.mp4", 1000000);
  // The first block brings 524288 of 1000000 bytes, which is 52 percent after rounding down; the
  // remaining 475712 bytes bring 100.
  EXPECT_EQ((std::vector<tagMessage>{{WM_DOWNLOAD_BEGINALL, 1, 0},
                                     {WM_DOWNLOAD_BEGINONE, 0, 0},
                                     {WM_DOWNLOAD_PROGRESS, 52, 0},
                                     {WM_DOWNLOAD_PROGRESS, 100, 0},
                                     {WM_DOWNLOAD_OVERONE, 0, 0},
                                     {WM_DOWNLOAD_OVERALL, 0, 0}}),
            RunBatch({Row(strPath, 1000000)}));
  EXPECT_EQ(Pattern(1000000), PlatformTest::ReadFile(m_strTarget + "/a.mp4"));
  EXPECT_TRUE(Logged("[dbg] DM: 1 files"));
  EXPECT_TRUE(Logged("[dbg] backup " + m_strTarget + "/a.mp4"));
}

TEST_F(LocalDownloadTest, ACopyOfTheSameSizeIsSkippedAndPercentsCarryOverFiles) {
  const std::string strFirst = Source("first.bmp", 1000);
  const std::string strSecond = Source("second.bmp", 2000);
  const std::string strThird = Source("third.bmp", 3000);
  // The existing copy has the right length but other bytes, which shows that the size alone
  // decides about the skip.
  ASSERT_TRUE(PlatformTest::WriteFile(m_strTarget + "/first.bmp", std::string(1000, 'x')));
  // The skipped file posts no percent. The second fits in one block and goes straight to 100; the
  // third reaches 100 too, equal to the last percent posted, so nothing is sent for it.
  EXPECT_EQ((std::vector<tagMessage>{{WM_DOWNLOAD_BEGINALL, 3, 0},
                                     {WM_DOWNLOAD_BEGINONE, 0, 0},
                                     {WM_DOWNLOAD_OVERONE, 0, 0},
                                     {WM_DOWNLOAD_BEGINONE, 1, 0},
                                     {WM_DOWNLOAD_PROGRESS, 100, 0},
                                     {WM_DOWNLOAD_OVERONE, 0, 0},
                                     {WM_DOWNLOAD_BEGINONE, 2, 0},
                                     {WM_DOWNLOAD_OVERONE, 0, 0},  // 100 again: not posted
                                     {WM_DOWNLOAD_OVERALL, 0, 0}}),
            RunBatch({Row(strFirst, 1000), Row(strSecond, 2000), Row(strThird, 3000)}));
  EXPECT_EQ(std::string(1000, 'x'), PlatformTest::ReadFile(m_strTarget + "/first.bmp")) << "left as it was";
  EXPECT_EQ(Pattern(3000), PlatformTest::ReadFile(m_strTarget + "/third.bmp"));
}

TEST_F(LocalDownloadTest, AStopDuringTheCopyInterruptsTheBatch) {
  const std::string strPath = Source("big.mp4", 1500000);
  // The window asks for the stop when the first percent arrives, between two blocks.
  m_window.OnPost([this](uint32_t nMessage, intptr_t) {
    // The hook runs on the worker's own thread, so it may only ask for the stop; waiting for the
    // worker here would be the worker waiting for itself.
    if (nMessage == WM_DOWNLOAD_PROGRESS) m_manager.RequestStop();
  });
  const std::vector<tagMessage> vecMessages = RunBatch({Row(strPath, 1500000), Row(strPath, 1500000)});
  ASSERT_FALSE(vecMessages.empty());
  EXPECT_EQ((tagMessage{WM_DOWNLOAD_INTERRUPT, 0, 0}), vecMessages.back());
  // One begin for index 0 shows that an interrupted file is not taken for a failed one and tried
  // again.
  EXPECT_EQ(1u, std::count(vecMessages.begin(), vecMessages.end(), tagMessage{WM_DOWNLOAD_BEGINONE, 0, 0}));
  for (const tagMessage& stMessage : vecMessages) EXPECT_NE(WM_DOWNLOAD_OVERALL, stMessage.nMessage);
  // One block of the 1500000 bytes had been written when the percent was posted, and the partial
  // file is not removed.
  EXPECT_EQ(524288u, PlatformTest::ReadFile(m_strTarget + "/big.mp4").size()) << "what was written stays";
}

// A source or target that cannot be opened fails the try: three tries, then the batch ends.
TEST_F(LocalDownloadTest, FilesThatCannotBeOpenedFailThreeTimesAndEndTheBatch) {
  const std::string strGood = Source("good.mp4", 100);
  struct tagCase {
    const char* pszName;
    std::function<void()> fnArrange;
    std::string strSource;
  };
  // In the second case a folder already bears the target's name, so no file can be opened for
  // writing there. Its mkdir also relies on the first batch having ended before the good row,
  // whose copy would occupy that name.
  const std::vector<tagCase> cases = {
      {"a missing source", [] {}, m_strSource + "/missing.mp4"},
      {"a target that cannot be created", [this] { ASSERT_EQ(0, mkdir((m_strTarget + "/good.mp4").c_str(), 0700)); },
       strGood},
  };
  for (const tagCase& stCase : cases) {
    SCOPED_TRACE(stCase.pszName);
    stCase.fnArrange();
    m_window.Reset();
    // The log grows over both cases, so only the lines added from here on are counted.
    const std::size_t nLinesBefore = LogLines().size();
    // The three tries share a single begin message, and the second row is never begun although its
    // source is good.
    EXPECT_EQ((std::vector<tagMessage>{{WM_DOWNLOAD_BEGINALL, 2, 0},
                                       {WM_DOWNLOAD_BEGINONE, 0, 0},
                                       {WM_DOWNLOAD_FAILED, 0, 0}}),
              RunBatch({Row(stCase.strSource, 100), Row(strGood, 100)}));
    int iRetries = 0;
    const std::vector<std::string> vecLines = LogLines();
    for (std::size_t i = nLinesBefore; i < vecLines.size(); ++i)
      iRetries += vecLines[i].find("[dbg] Download failed, try again") != std::string::npos;
    // The retry line is written between tries, so three tries leave two of them.
    EXPECT_EQ(2, iRetries);
  }
}

TEST_F(LocalDownloadTest, ARowOfNoBytesIsDoneAtOnceAndAnEmptyListPostsNothing) {
  // The source does not exist, yet the row succeeds: with a size of 0 neither file is opened, and
  // no percent is posted.
  EXPECT_EQ((std::vector<tagMessage>{{WM_DOWNLOAD_BEGINALL, 1, 0},
                                     {WM_DOWNLOAD_BEGINONE, 0, 0},
                                     {WM_DOWNLOAD_OVERONE, 0, 0},
                                     {WM_DOWNLOAD_OVERALL, 0, 0}}),
            RunBatch({Row(m_strSource + "/nothing.mp4", 0)}));
  EXPECT_FALSE(PlatformTest::Exists(m_strTarget + "/nothing.mp4"));
  // Without this the messages of the first batch would still be in the list that must be empty.
  m_window.Reset();
  EXPECT_TRUE(RunBatch({}).empty());
}

TEST_F(LocalDownloadTest, TargetsAreOneSafeNameInTheFolder) {
  // The name is what follows the last slash, with backslashes turned into underscores. If that
  // leaves nothing, or just two dots, a single underscore takes its place, so the result stays
  // directly in the folder. A slash at the folder's end is not doubled.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"/x", "/srv/rec/dozerezaz2/videos/a.bmp", "/x/a.bmp"},
      {"/x/", "/srv/rec/a.bmp", "/x/a.bmp"},
      {"/x", "plain.mp4", "/x/plain.mp4"},
      {"/x", "/srv/rec/", "/x/_"},
      {"/x", "/srv/../..", "/x/_"},
      {"/x", "..\\..\\etc\\passwd", "/x/.._.._etc_passwd"},
  };
  for (const auto& [strFolder, strRow, strTarget] : cases)
    EXPECT_EQ(strTarget, CDownloadManager::TargetPathOf(strFolder, strRow)) << strRow;
}

TEST_F(LocalDownloadTest, TheBatchWorksOnItsOwnCopyOfTheRows) {
  const std::string strPath = Source("copy.mp4", 5000);
  {
    // Both rows lead to the same target, so the second finds a copy of 5000 bytes and is skipped.
    std::vector<PlaybackFileItem> vecRows = {Row(strPath, 5000), Row(strPath, 5000)};
    m_manager.Start(&m_window, std::shared_ptr<IDeviceFileTransfer>(), vecRows, m_strTarget);
    // The caller's rows are emptied and then destroyed while the batch may still be running; a
    // worker that kept a reference to them would read freed memory.
    vecRows.clear();
    vecRows.shrink_to_fit();
  }
  ASSERT_TRUE(m_window.WaitFor(WM_DOWNLOAD_OVERALL));
  m_manager.Stop();
  EXPECT_EQ(Pattern(5000), PlatformTest::ReadFile(m_strTarget + "/copy.mp4"));
}

TEST_F(LocalDownloadTest, AnEarlierBatchIsStoppedAndWaitedForByTheNextStart) {
  auto pEndless = std::make_shared<CScriptedTransfer>();
  pEndless->m_dqPercents = {40};  // never ends by itself
  m_manager.Start(&m_window, pEndless, {Row("dev/a.mp4", 100)}, m_strTarget);
  // The second Start must meet a batch in the middle of its transfer, and the first percent proves
  // that it is.
  ASSERT_TRUE(m_window.WaitFor(WM_DOWNLOAD_PROGRESS));
  const std::string strPath = Source("next.mp4", 10);
  m_manager.Start(&m_window, std::shared_ptr<IDeviceFileTransfer>(), {Row(strPath, 10)}, m_strTarget);
  // Only the second batch can post this, as the first one stays at 40 percent.
  ASSERT_TRUE(m_window.WaitFor(WM_DOWNLOAD_OVERALL));
  m_manager.Stop();
  const std::vector<uint32_t> vecNumbers = m_window.Numbers();
  // The search skips index 0, the first batch's own begin. The message just before the second
  // begin must be the last one of the first batch.
  const auto itSecond = std::find(vecNumbers.begin() + 1, vecNumbers.end(), WM_DOWNLOAD_BEGINALL);
  ASSERT_NE(vecNumbers.end(), itSecond);
  EXPECT_EQ(WM_DOWNLOAD_INTERRUPT, *(itSecond - 1)) << "the first batch ended before the second began";
  EXPECT_EQ(1, pEndless->m_iStops.load()) << "its transfer was stopped";
}

TEST_F(LocalDownloadTest, DeviceFilesPollTheTransfer) {
  struct tagCase {
    const char* pszName;
    std::deque<int32_t> dqStarts;
    std::deque<int32_t> dqPercents;
    std::vector<tagMessage> vecExpected;
    int iStarts;
  };
  // Only a changed percent is posted: 0, 0, 50, 50, 100 gives 50 and 100. In the failing case 30
  // is posted once, then -5 ends the first try and meets both later tries at their first poll,
  // which makes three starts. An answer of 101 reports the lost network without a retry, and with
  // no further file the batch still ends with its normal final message.
  const std::vector<tagCase> cases = {
      {"a transfer to its end", {}, {0, 0, 50, 50, 100},
       {{WM_DOWNLOAD_BEGINALL, 1, 0}, {WM_DOWNLOAD_BEGINONE, 0, 0}, {WM_DOWNLOAD_PROGRESS, 50, 0},
        {WM_DOWNLOAD_PROGRESS, 100, 0}, {WM_DOWNLOAD_OVERONE, 0, 0}, {WM_DOWNLOAD_OVERALL, 0, 0}},
       1},
      {"three failed starts", {-1, -1, -1}, {},
       {{WM_DOWNLOAD_BEGINALL, 1, 0}, {WM_DOWNLOAD_BEGINONE, 0, 0}, {WM_DOWNLOAD_FAILED, 0, 0}}, 3},
      {"a failure percent, then the end", {}, {30, -5},
       {{WM_DOWNLOAD_BEGINALL, 1, 0}, {WM_DOWNLOAD_BEGINONE, 0, 0}, {WM_DOWNLOAD_PROGRESS, 30, 0},
        {WM_DOWNLOAD_FAILED, 0, 0}},
       3},
      {"a lost network: the batch is interrupted at the next file", {}, {101},
       {{WM_DOWNLOAD_BEGINALL, 1, 0}, {WM_DOWNLOAD_BEGINONE, 0, 0}, {WM_ERR_NETOFF_DOWNLOAD, 0, 0},
        {WM_DOWNLOAD_OVERALL, 0, 0}},
       1},
  };
  for (const tagCase& stCase : cases) {
    SCOPED_TRACE(stCase.pszName);
    m_window.Reset();
    auto pTransfer = std::make_shared<CScriptedTransfer>();
    pTransfer->m_dqStarts = stCase.dqStarts;
    pTransfer->m_dqPercents = stCase.dqPercents;
    EXPECT_EQ(stCase.vecExpected, RunBatch({Row("dev/record.mp4", 100)}, pTransfer));
    EXPECT_EQ(stCase.iStarts, pTransfer->m_iStarts.load());
  }
  // With two files the lost network leaves the second to the stop request.
  m_window.Reset();
  auto pTransfer = std::make_shared<CScriptedTransfer>();
  // The first file posts the lost network; the stop is then noticed before the second file, so
  // there is no second begin message.
  pTransfer->m_dqPercents = {101};
  const std::vector<uint32_t> vecExpected = {WM_DOWNLOAD_BEGINALL, WM_DOWNLOAD_BEGINONE, WM_ERR_NETOFF_DOWNLOAD,
                                             WM_DOWNLOAD_INTERRUPT};
  RunBatch({Row("dev/a.mp4", 100), Row("dev/b.mp4", 100)}, pTransfer);
  EXPECT_EQ(vecExpected, m_window.Numbers());
}

// The device model has no file transfer: a device row fails its three starts.
TEST_F(LocalDownloadTest, TheDeviceModelsFilesFailThreeStarts) {
  NclTest::tagLoginBlocks stBlocks(2);
  stBlocks.Script(m_fake);
  NCL::DVSADevice device("10.1.2.3");
  ASSERT_EQ(0, device.Login("admin", "pw", 6001));
  m_manager.Start(&m_window, &device, {Row("/record/a.mp4", 100)}, m_strTarget);
  ASSERT_TRUE(m_window.WaitFor(WM_DOWNLOAD_FAILED));
  // The device is a local of this test and is destroyed before TearDown, so the worker has to be
  // finished here.
  m_manager.Stop();
  EXPECT_EQ((std::vector<uint32_t>{WM_DOWNLOAD_BEGINALL, WM_DOWNLOAD_BEGINONE, WM_DOWNLOAD_FAILED}), m_window.Numbers());
}

}  // namespace
