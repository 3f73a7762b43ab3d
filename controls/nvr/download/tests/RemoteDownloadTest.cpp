// The remote download manager over a fake client interface unit: positions and their progress,
// the end report, stops, failed starts and failed files, file names, and the data-size answer.

#include <gtest/gtest.h>

#include <deque>
#include <thread>

#include "CRemoteDownloadManager.h"
#include "DVSADevice.h"
#include "DownloadMessages.h"
#include "DownloadTestSupport.h"
#include "NclTestSupport.h"

namespace {

using DownloadTest::CTestWindow;
using NvrDownload::CRemoteDownloadManager;
using NvrDownload::tagRemoteDownloadProgress;
using namespace NvrDownload;

// The fake unit with the download stream's positions scripted: each position query answers the
// next one (seconds of the day); none queued: the query fails.
class CPositionFake : public NCL::CFakeCiu {
 public:
  // Appends to what is still queued, so a test can add positions while the download is running.
  void QueuePositions(std::initializer_list<int64_t> positions) {
    std::lock_guard<std::mutex> guard(m_lockPositions);
    for (int64_t llPosition : positions) m_dqPositions.push_back(llPosition);
  }
  int32_t PositionQueries() const { return m_iQueries.load(); }
  // The base class still gets the call, but its answer is dropped: result and time come from the
  // queue. Queries are counted even when they fail.
  int32_t HistoryStreamPosition(int32_t hStream, int32_t nMode, HistoryStreamTime* pTime) override {
    NCL::CFakeCiu::HistoryStreamPosition(hStream, nMode, pTime);
    ++m_iQueries;
    std::lock_guard<std::mutex> guard(m_lockPositions);
    if (m_dqPositions.empty()) return 1;
    // Seconds of the day are split into a clock time: 37801 gives hour 10, minute 30, second 1.
    const int64_t llPosition = m_dqPositions.front();
    // The last position stays queued and answers all further queries, as a stream that stands
    // still would. The failing answer is therefore only seen before the first position is queued.
    if (m_dqPositions.size() > 1) m_dqPositions.pop_front();
    *pTime = HistoryStreamTime{2025, 6, 1, static_cast<uint16_t>(llPosition / 3600),
                               static_cast<uint16_t>(llPosition / 60 % 60), static_cast<uint16_t>(llPosition % 60)};
    return 0;
  }

 private:
  std::mutex m_lockPositions;
  std::deque<int64_t> m_dqPositions;
  std::atomic<int32_t> m_iQueries{0};
};

// The 0 after the month is the day of the week, a Sunday. The time is 2025-06-01 10:00:05, which
// the file names below show as 20250601100005.
constexpr KestoSystemTime kFileTime{2025, 6, 0, 1, 10, 0, 5, 0};

class RemoteDownloadTest : public NclTest::CNclTest {
 protected:
  // The fake unit is installed before the device logs in through it. The section asked for runs
  // from 10:00:00 to 10:30:00, which is 36000 to 37800 in seconds of the day, the range that the
  // queued positions are measured against.
  void SetUp() override {
    NclTest::CNclTest::SetUp();
    NCL::SetCiu(&m_units);
    NclTest::tagLoginBlocks stBlocks(4);
    stBlocks.SetUsers({{"admin"}});
    stBlocks.Script(m_units);
    m_pDevice = std::make_unique<NCL::DVSADevice>("10.1.2.3");
    ASSERT_EQ(0, m_pDevice->Login("admin", "pw", 6001));
    m_stCondition.m_dwDiskGroup = 1;
    m_stCondition.m_dwChannel = 1;
    m_stCondition.m_dwEnableEndTime = 1;
    m_stCondition.m_stBeginTime = {2025, 6, 1, 10, 0, 0};
    m_stCondition.m_stEndTime = {2025, 6, 1, 10, 30, 0};
    m_stCondition.m_dwStreamType = 15;
    m_stCondition.m_dwTransportType = 1;
  }
  // The manager was given a raw pointer to the device, so it is stopped first. Deliveries still
  // under way are waited for before the device goes.
  void TearDown() override {
    m_manager.Stop();
    m_units.WaitForDeliveries();
    m_pDevice.reset();
    NclTest::CNclTest::TearDown();
  }
  // Starts the download and waits until the unit was asked for the stream (the nth time).
  int32_t StartAndWaitForStream(std::size_t nCall = 1) {
    // Only the first stream is started here. For a later one the manager has to try again by
    // itself, and the test just waits for that call.
    if (nCall == 1) m_manager.Start(&m_window, m_pDevice.get(), m_stCondition, 30, "/home/u/Videos/");
    return WaitForStream(nCall);
  }
  // Returns the handle the fake gave to the nth stream, or -1 when the call did not come within 60
  // seconds. The third call gives 99 + 3 = 102.
  int32_t WaitForStream(std::size_t nCall) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (m_units.CallsOf("KestoCIU_HistoryStreamMultiTypeDownload").size() < nCall &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The fake's download handles count on from 100 after the login's.
    const auto vecCalls = m_units.CallsOf("KestoCIU_HistoryStreamMultiTypeDownload");
    return vecCalls.size() >= nCall ? static_cast<int32_t>(99 + nCall) : -1;
  }
  tagRemoteDownloadProgress Progress(uint32_t dwPosition, uint64_t qwBytes) {
    return tagRemoteDownloadProgress{dwPosition, 0, qwBytes, 1};
  }

  CPositionFake m_units;
  std::unique_ptr<NCL::DVSADevice> m_pDevice;
  HistoryStreamCreatePara m_stCondition{};
  CTestWindow m_window;
  // Declared last and so destroyed first, while the window, the device and the unit it works with
  // still exist.
  CRemoteDownloadManager m_manager{std::chrono::milliseconds(2)};
};

TEST_F(RemoteDownloadTest, PositionsOfTheSectionArePostedOnceEachUpToItsEnd) {
  const int32_t hStream = StartAndWaitForStream();
  ASSERT_NE(-1, hStream);
  const auto vecCalls = m_units.CallsOf("KestoCIU_HistoryStreamMultiTypeDownload");
  // The file size is given in MiB and reaches the unit in bytes: 30 becomes 31457280.
  EXPECT_EQ((std::vector<int64_t>{m_pDevice->GetHandle(), 30 * 1048576}), vecCalls[0].vecArguments);
  // Status 0 asks for a file name and status -1 reports data. The last two arguments are the low
  // and high halves of the byte count.
  m_units.DeliverRecordDownload(hStream, 0, kFileTime, 0, 0);
  m_units.DeliverRecordDownload(hStream, -1, kFileTime, 4096, 1);
  ASSERT_TRUE(m_units.WaitForDeliveries());
  const auto vecAnswers = m_units.RecordDownloadAnswers();
  ASSERT_EQ(2u, vecAnswers.size());
  EXPECT_EQ(1, vecAnswers[0].nResult);
  // The folder, the device's address, the channel counted from 1 (channel 1 is written as 02) and
  // the file's start time.
  EXPECT_EQ("/home/u/Videos/00-11-22-AA-BB-CC-02-20250601100005.mp4", vecAnswers[0].strFileName);
  // Queued only after the data was delivered, so that all positions carry the same byte count. The
  // repeated 36000 is posted once, and 37800, the end of the section, finishes the download
  // without an end report.
  m_units.QueuePositions({0, 36000, 36000, 36001, 36600, 37800});
  ASSERT_TRUE(m_window.WaitFor(WM_DOWNLOAD_OVERALL));
  m_manager.Stop();
  // Low half 4096 and high half 1 make 4294971392 bytes, which a count of 32 bits would lose.
  const uint64_t qwBytes = 4096 + (1ull << 32);
  EXPECT_EQ((std::vector<tagRemoteDownloadProgress>{Progress(0, qwBytes), Progress(36000, qwBytes),
                                                    Progress(36001, qwBytes), Progress(36600, qwBytes),
                                                    Progress(37800, qwBytes)}),
            m_window.Progress());
  EXPECT_EQ((std::vector<uint32_t>{WM_DOWNLOAD_BEGINALL, 1134, 1134, 1134, 1134, 1134, WM_DOWNLOAD_OVERALL}),
            m_window.Numbers());
  // The finished download has destroyed its stream, and the Stop after it must not do so again.
  EXPECT_EQ(1u, m_units.CallsOf("KestoCIU_HistoryStreamDownloadDestory").size());
  EXPECT_FALSE(m_manager.IsRunning());
}

TEST_F(RemoteDownloadTest, APositionPastTheEndWaitsForTheEndReport) {
  const int32_t hStream = StartAndWaitForStream();
  m_units.DeliverRecordDownload(hStream, 0, kFileTime, 0, 0);
  ASSERT_TRUE(m_units.WaitForDeliveries());
  // 37801 is one second past the end of the section. As the last position it is answered again and
  // again until the unit reports the end.
  m_units.QueuePositions({36000, 37801});
  // Ten more queries make sure that 37801 was answered several times before the test claims that
  // it was not posted.
  const int32_t nQueries = m_units.PositionQueries();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (m_units.PositionQueries() < nQueries + 10 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(1u, m_window.Progress().size()) << "37801 is not posted";
  EXPECT_TRUE(m_manager.IsRunning());
  // Data has to follow the name request, or the end report on the next line would count as a
  // failed try.
  m_units.DeliverRecordDownload(hStream, -1, kFileTime, 800, 0);
  m_units.DeliverRecordDownload(hStream, 1, kFileTime, 800, 0);
  ASSERT_TRUE(m_window.WaitFor(WM_DOWNLOAD_OVERALL));
  ASSERT_EQ(1u, m_window.Progress().size());
  EXPECT_EQ(36000u, m_window.Progress()[0].dwPosition);
}

TEST_F(RemoteDownloadTest, AStopDestroysTheStreamAndInterrupts) {
  const int32_t hStream = StartAndWaitForStream();
  m_units.DeliverRecordDownload(hStream, 0, kFileTime, 0, 0);
  m_units.QueuePositions({36100});
  // Waits for the first progress, so that the stop meets a download that is under way.
  ASSERT_TRUE(m_window.WaitFor(1134));
  m_manager.RequestStop();
  ASSERT_TRUE(m_window.WaitFor(WM_DOWNLOAD_INTERRUPT));
  m_manager.Stop();
  // 36100 is answered to every query but posted once, so the list has a single 1134 before the
  // interrupt.
  EXPECT_EQ((std::vector<uint32_t>{WM_DOWNLOAD_BEGINALL, 1134, WM_DOWNLOAD_INTERRUPT}), m_window.Numbers());
  const auto vecDestroys = m_units.CallsOf("KestoCIU_HistoryStreamDownloadDestory");
  ASSERT_EQ(1u, vecDestroys.size());
  EXPECT_EQ(hStream, vecDestroys[0].vecArguments[0]);
}

TEST_F(RemoteDownloadTest, ThreeFailedStartsFail) {
  // One failing result for each of the three tries; a fourth try would find none queued and
  // succeed.
  for (int i = 0; i < 3; ++i) m_units.QueueResult("KestoCIU_HistoryStreamMultiTypeDownload", 10101);
  m_manager.Start(&m_window, m_pDevice.get(), m_stCondition, 30, "/home/u/Videos/");
  ASSERT_TRUE(m_window.WaitFor(WM_DOWNLOAD_FAILED));
  m_manager.Stop();
  EXPECT_EQ((std::vector<uint32_t>{WM_DOWNLOAD_BEGINALL, WM_DOWNLOAD_FAILED}), m_window.Numbers());
  EXPECT_EQ(3u, m_units.CallsOf("KestoCIU_HistoryStreamMultiTypeDownload").size());
  int iRetries = 0;
  // The line is logged only when another try follows, so three tries leave two of them.
  for (const std::string& strLine : LogLines()) iRetries += strLine.find("[dbg] Download failed, try again") != std::string::npos;
  EXPECT_EQ(2, iRetries);
}

// The unit reports the end also when the next file cannot be opened: after a name request that no
// data followed, that end is a failed try.
TEST_F(RemoteDownloadTest, AnEndAfterAFileThatCouldNotOpenIsAFailure) {
  // From the second round on, the stream is the one the manager asked for after the failure
  // before. The third failure is the last.
  for (std::size_t nTry = 1; nTry <= 3; ++nTry) {
    const int32_t hStream = StartAndWaitForStream(nTry);
    ASSERT_NE(-1, hStream);
    m_units.DeliverRecordDownload(hStream, 0, kFileTime, 0, 0);
    // The first file did receive data. The try fails all the same, because what counts is whether
    // data followed the latest name request.
    m_units.DeliverRecordDownload(hStream, -1, kFileTime, 100, 0);
    m_units.DeliverRecordDownload(hStream, 0, kFileTime, 100, 0);  // the next file ...
    m_units.DeliverRecordDownload(hStream, 1, kFileTime, 100, 0);  // ... could not be opened
  }
  ASSERT_TRUE(m_window.WaitFor(WM_DOWNLOAD_FAILED));
  m_manager.Stop();
  for (uint32_t nMessage : m_window.Numbers()) EXPECT_NE(WM_DOWNLOAD_OVERALL, nMessage);
  // Each failed try has to destroy its own stream before the next one is created.
  EXPECT_EQ(3u, m_units.CallsOf("KestoCIU_HistoryStreamDownloadDestory").size());
}

TEST_F(RemoteDownloadTest, AnEndAfterDataIsTheEndOfTheDownload) {
  const int32_t hStream = StartAndWaitForStream();
  m_units.DeliverRecordDownload(hStream, 0, kFileTime, 0, 0);
  m_units.DeliverRecordDownload(hStream, -1, kFileTime, 100, 0);
  m_units.DeliverRecordDownload(hStream, 1, kFileTime, 100, 0);
  ASSERT_TRUE(m_window.WaitFor(WM_DOWNLOAD_OVERALL));
  // A single stream request shows that the end was not taken for a failure and tried again.
  EXPECT_EQ(1u, m_units.CallsOf("KestoCIU_HistoryStreamMultiTypeDownload").size());
}

// A frame the unit left out of the AVI file (status 2) neither asks for a name nor fails the end.
TEST_F(RemoteDownloadTest, AFrameLeftOutOfTheFileIsNoFailure) {
  const int32_t hStream = StartAndWaitForStream();
  m_units.DeliverRecordDownload(hStream, 0, kFileTime, 0, 0);
  m_units.DeliverRecordDownload(hStream, -1, kFileTime, 100, 0);
  // Comes between the data and the end report, where a status mistaken for a name request would
  // turn the end into a failed try.
  m_units.DeliverRecordDownload(hStream, 2, kFileTime, 100, 0);
  m_units.DeliverRecordDownload(hStream, 1, kFileTime, 100, 0);
  ASSERT_TRUE(m_window.WaitFor(WM_DOWNLOAD_OVERALL));
  for (uint32_t nMessage : m_window.Numbers()) EXPECT_NE(WM_DOWNLOAD_FAILED, nMessage);
}

TEST_F(RemoteDownloadTest, NamesOfTheFirstChannelAndNamesTooLongForTheUnit) {
  m_stCondition.m_dwChannel = 0;
  // 39 characters follow the folder: a folder of 216 gives 255, one more is too long.
  const std::string strFits = "/" + std::string(214, 'f') + "/";
  const std::string strLong = "/" + std::string(215, 'f') + "/";
  // Folder and expected answer: 1 accepts the name, 0 refuses it. An empty folder is refused as
  // well.
  const std::vector<std::pair<std::string, int32_t>> cases = {{strFits, 1}, {strLong, 0}, {"", 0}};
  std::size_t nCall = 0;
  for (const auto& [strFolder, nAnswer] : cases) {
    SCOPED_TRACE(strFolder.size());
    m_manager.Start(&m_window, m_pDevice.get(), m_stCondition, 30, strFolder);
    // The log of the unit keeps the calls of earlier cases, so the number waited for goes up with
    // every case.
    const int32_t hStream = WaitForStream(++nCall);
    m_units.DeliverRecordDownload(hStream, 0, kFileTime, 0, 0);
    ASSERT_TRUE(m_units.WaitForDeliveries());
    // Answers pile up over the cases too; the last one belongs to this case once the deliveries
    // are done.
    const auto stAnswer = m_units.RecordDownloadAnswers().back();
    EXPECT_EQ(nAnswer, stAnswer.nResult);
    if (nAnswer == 1) {
      EXPECT_EQ(strFits + "00-11-22-AA-BB-CC-01-20250601100005.mp4", stAnswer.strFileName);
      EXPECT_EQ(255u, stAnswer.strFileName.size());
    } else {
      EXPECT_EQ("", stAnswer.strFileName);
    }
    // Ends this download, so that the next case starts the same manager afresh.
    m_manager.Stop();
  }
}

// The answer comes as an event of the logged-in user, so the manager has to pick out its own by
// kind and request number.
TEST_F(RemoteDownloadTest, TheSizeAnswerOfTheRequestIsPostedToTheSubscribedWindow) {
  CTestWindow sizeWindow;
  ASSERT_TRUE(m_manager.SubscribeEvent(m_pDevice->GetHandle(), &sizeWindow));
  m_stCondition.m_dwChannel = 0;
  ASSERT_TRUE(m_manager.GetDataSize(m_stCondition));
  const auto vecCalls = m_units.CallsOf("KestoCIU_GetMultiTypeDataSize");
  ASSERT_EQ(1u, vecCalls.size());
  const uint32_t dwId = m_manager.GetSizeRequestId();
  EXPECT_EQ((std::vector<int64_t>{m_pDevice->GetHandle(), 1, 1, 15, dwId}), vecCalls[0].vecArguments);
  // The begin and end of the section travel as one text, each as date and time without separators.
  EXPECT_EQ("20250601100000-20250601103000", vecCalls[0].strText);
  const int32_t hUser = m_pDevice->GetHandle();
  // All three events reach the same user. The first two differ from the request in one value each,
  // so only the 777 may arrive in the window.
  m_units.DeliverEvent(hUser, 64, 1, dwId + 1, 99);  // another request's answer
  m_units.DeliverEvent(hUser, 64, 2, dwId, 98);      // another kind
  m_units.DeliverEvent(hUser, 64, 1, dwId, 777);
  ASSERT_TRUE(m_units.WaitForDeliveries());
  EXPECT_EQ((std::vector<CTestWindow::tagMessage>{{WM_DOWNLOAD_SIZE, static_cast<intptr_t>(dwId), 777}}),
            sizeWindow.Messages());
  ASSERT_TRUE(m_manager.UnSubscribeEvent());
  m_units.DeliverEvent(hUser, 64, 1, dwId, 778);
  // Without this wait, the unchanged count below could merely mean that the event had not been
  // delivered yet.
  ASSERT_TRUE(m_units.WaitForDeliveries());
  EXPECT_EQ(1u, sizeWindow.Messages().size()) << "unsubscribed";
  EXPECT_TRUE(m_manager.UnSubscribeEvent()) << "not subscribed: true";
}

}  // namespace
