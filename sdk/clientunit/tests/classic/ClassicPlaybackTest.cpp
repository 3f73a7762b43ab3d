// Classic playbacks through the exported functions against the virtual device's classic mode:
// the choice of files and of each file's request, three files in order with their control
// frames, seeking, a lost connection, the position modes, a device that never answers the file
// query, and the record reader on its own.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CClassicInterface.h"
#include "CHistoryRecordReaderClassic.h"
#include "CHistoryStreamClassic.h"
#include "ClassicServiceTestKit.h"
#include "ClassicTime.h"

namespace {

using namespace ClassicServiceTestKit;
using ApplicationLayer::CHistoryStreamClassic;
using ApplicationLayer::tagHistoryFileEntryClassic;

constexpr uint32_t kNextFile = 0x03000000;
constexpr uint32_t kNoMoreFiles = 0x05000000;

// 2024-03-01 10:00:00 UTC.
constexpr uint64_t kBaseMs = 1709287200000ull;
constexpr uint64_t kFileMs = 4000;

HistoryStreamTime At(uint32_t dwSecondsAfterBase) {
  NWCommunicationEngine::tagClassicTimeBlock stBlock;
  ApplicationLayer::ClassicTime::UtcFields(
      static_cast<int64_t>(kBaseMs / 1000) + dwSecondsAfterBase, stBlock);
  return HistoryStreamTime{
      static_cast<uint16_t>(stBlock.m_dwYear),   static_cast<uint16_t>(stBlock.m_dwMonth),
      static_cast<uint16_t>(stBlock.m_dwDay),    static_cast<uint16_t>(stBlock.m_dwHour),
      static_cast<uint16_t>(stBlock.m_dwMinute), static_cast<uint16_t>(stBlock.m_dwSecond)};
}

NWCommunicationEngine::tagClassicTimeBlock Block(int iSecondsAfterBase) {
  NWCommunicationEngine::tagClassicTimeBlock stBlock;
  ApplicationLayer::ClassicTime::UtcFields(static_cast<int64_t>(kBaseMs / 1000) + iSecondsAfterBase,
                                           stBlock);
  return stBlock;
}

// Three files of channel 0, 4 s each: 10:00:00-04, 04-08, 08-12.
class CClassicPlaybackTest : public CClassicServiceTest {
 protected:
  void SetUp() override {
    CClassicServiceTest::SetUp();
    DeviceSimMedia::CRecordingCatalog& cRecordings = Classic().Records().Recordings();
    cRecordings.Clear();
    ASSERT_EQ(3u,
              cRecordings.AddGenerated(SmallPicture(0), kBaseMs, kBaseMs + 3 * kFileMs, kFileMs));
    Classic().Playbacks().KeepSentFrames(true);
  }
  int Open(uint32_t dwFrom, uint32_t dwTo, int32_t& hStream) {
    HistoryStreamCreatePara stPara{};
    stPara.m_dwChannel = 0;
    stPara.m_dwEnableEndTime = 1;
    stPara.m_stBeginTime = At(dwFrom);
    stPara.m_stEndTime = At(dwTo);
    stPara.m_dwStreamType = 1;
    stPara.m_dwTransportType = 1;
    return KestoClient_HistoryStreamCreate(&hStream, static_cast<uint32_t>(m_hUser), &stPara, 1);
  }
  // Plays a stream to its end; the data frames and the control frames in the order they came.
  bool PlayToEnd(int32_t hStream, CFrameCollector& cFrames) {
    if (KestoClient_HistoryStreamCB(static_cast<uint32_t>(hStream), &CFrameCollector::OnFrame,
                                    &cFrames) != 0 ||
        KestoClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1) != 0)
      return false;
    return WaitFor(
        [&] {
          for (const tagFrame& stFrame : cFrames.Frames(hStream))
            if (stFrame.dwFrameType == kNoMoreFiles) return true;
          return false;
        },
        30000);
  }
  static std::vector<uint32_t> ControlFrames(const std::vector<tagFrame>& vecFrames) {
    std::vector<uint32_t> vecControl;
    for (const tagFrame& stFrame : vecFrames)
      if (stFrame.dwFrameType != 1) vecControl.push_back(stFrame.dwFrameType);
    return vecControl;
  }
  static std::vector<Bytes> DataFrames(const std::vector<tagFrame>& vecFrames) {
    std::vector<Bytes> vecData;
    for (const tagFrame& stFrame : vecFrames)
      if (stFrame.dwFrameType == 1) vecData.push_back(stFrame.bytes);
    return vecData;
  }
};

TEST(CClassicPlaybackVariantTest, EachFileGetsTheRequestOfHowItOverlapsTheRange) {
  struct tagCase {
    int iPosition, iEnd, iFileStart, iFileEnd;
    uint32_t dwVariant;
  };
  const tagCase kCases[] = {
      // The range inside the file: both times.
      {5, 6, 4, 8, 3},
      {4, 8, 4, 8, 3},
      // The file holds the end: from its start to the end.
      {1, 6, 4, 8, 2},
      {1, 8, 4, 8, 2},
      // The file holds the start and ends before the range: from the position to its end.
      {5, 10, 4, 8, 1},
      {4, 10, 4, 8, 1},
      // The file lies inside the range: whole.
      {1, 10, 4, 8, 4},
      // After the file: nothing fits.
      {9, 10, 4, 8, 0},
  };
  for (const tagCase& st : kCases) {
    tagHistoryFileEntryClassic stFile{};
    stFile.m_stStart = Block(st.iFileStart);
    stFile.m_stEnd = Block(st.iFileEnd);
    EXPECT_EQ(st.dwVariant,
              CHistoryStreamClassic::SelectVariant(Block(st.iPosition), Block(st.iEnd), stFile))
        << st.iPosition << "-" << st.iEnd << " in " << st.iFileStart << "-" << st.iFileEnd;
  }
}

// Which files a range plays and each file's request, through the device's own reading of them.
TEST_F(CClassicPlaybackTest, TheRangeChoosesTheFilesAndEachFilesRequest) {
  struct tagCase {
    uint32_t dwFrom, dwTo;
    std::vector<std::pair<uint32_t, uint8_t>> vecFiles;  // (file from 0, variant)
  };
  const std::vector<tagCase> vecCases = {
      {5, 6, {{1, 3}}},
      {4, 8, {{1, 3}}},
      {2, 10, {{0, 1}, {1, 4}, {2, 2}}},
      {1, 6, {{0, 1}, {1, 2}}},
      {0, 12, {{0, 1}, {1, 4}, {2, 2}}},
  };
  const auto vecSegments = Classic().Records().Recordings().Find(0, 0, UINT64_MAX);
  ASSERT_EQ(3u, vecSegments.size());
  std::size_t nRequestsBefore = 0;
  for (const tagCase& stCase : vecCases) {
    SCOPED_TRACE(std::to_string(stCase.dwFrom) + "-" + std::to_string(stCase.dwTo));
    int32_t hStream = -1;
    ASSERT_EQ(0, Open(stCase.dwFrom, stCase.dwTo, hStream));
    CFrameCollector cFrames;
    ASSERT_TRUE(PlayToEnd(hStream, cFrames));
    const auto vecRequests = Classic().Playbacks().Requests();
    ASSERT_EQ(nRequestsBefore + stCase.vecFiles.size(), vecRequests.size());
    for (std::size_t i = 0; i < stCase.vecFiles.size(); ++i) {
      const auto& stRequest = vecRequests[nRequestsBefore + i];
      EXPECT_EQ(vecSegments[stCase.vecFiles[i].first]->Info().strName, stRequest.strName);
      EXPECT_EQ(stCase.vecFiles[i].second, stRequest.byVariant);
      EXPECT_EQ(2, stRequest.bySecond);
    }
    nRequestsBefore = vecRequests.size();
    EXPECT_EQ(0, KestoClient_HistoryStreamDestroy(static_cast<uint32_t>(hStream)));
  }
}

TEST_F(CClassicPlaybackTest, ThreeFilesPlayInOrderWithTheirControlFrames) {
  int32_t hStream = -1;
  ASSERT_EQ(0, Open(1, 11, hStream));
  ASSERT_GE(hStream, 512);
  CFrameCollector cFrames;
  ASSERT_TRUE(PlayToEnd(hStream, cFrames));
  const auto vecFrames = cFrames.Frames(hStream);
  EXPECT_EQ((std::vector<uint32_t>{kNextFile, kNextFile, kNoMoreFiles}), ControlFrames(vecFrames));
  EXPECT_EQ(Classic().Playbacks().SentFrames(), DataFrames(vecFrames));
  EXPECT_GT(DataFrames(vecFrames).size(), 100u);
  for (const tagFrame& stFrame : vecFrames) EXPECT_EQ(0u, stFrame.dwWordA);
  // Variant 1 from the position, the middle file whole, variant 2 up to the end.
  const auto vecRequests = Classic().Playbacks().Requests();
  ASSERT_EQ(3u, vecRequests.size());
  EXPECT_EQ(1, vecRequests[0].byVariant);
  EXPECT_EQ(4, vecRequests[1].byVariant);
  EXPECT_EQ(2, vecRequests[2].byVariant);
  const HistoryStreamTime stStart = At(1);
  EXPECT_EQ(stStart.m_wSecond, vecRequests[0].vecTimes[0].adwFields[5]);
  EXPECT_EQ(At(11).m_wSecond, vecRequests[2].vecTimes[0].adwFields[5]);
  // Each file's device stream was released when the next one was connected, the last at the end.
  EXPECT_EQ(0, KestoClient_HistoryStreamDestroy(static_cast<uint32_t>(hStream)));
  EXPECT_EQ(3u, Classic().Playbacks().ReleaseCount());
  EXPECT_EQ(0u, Classic().Playbacks().OpenCount());
  EXPECT_EQ(0u, MediaClientsInUse());
  EXPECT_EQ(0u, CGlobalObject::Instance().ClassicMediaResources().UsedCount());
}

TEST_F(CClassicPlaybackTest, ASeekMovesWithinTheFileOrIntoAnother) {
  // Real-time frames, so that a loaded machine cannot play the first file out before the pause.
  Classic().Playbacks().SetFrameInterval(40);
  int32_t hStream = -1;
  ASSERT_EQ(0, Open(0, 12, hStream));
  CFrameCollector cFrames;
  ASSERT_EQ(0, KestoClient_HistoryStreamCB(static_cast<uint32_t>(hStream),
                                           &CFrameCollector::OnFrame, &cFrames));
  ASSERT_EQ(0, KestoClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1));
  ASSERT_TRUE(WaitFor([&] { return cFrames.Count(hStream) > 0; }));
  // Paused, so that the first file cannot end before the seeks.
  ASSERT_EQ(0, KestoClient_StreamMediaControl(static_cast<uint32_t>(hStream), 2));
  // Within the first file: a set-position command on the same connection, no new request.
  HistoryStreamTime stTarget = At(3);
  EXPECT_EQ(0, KestoClient_HistoryStreamPosition(static_cast<uint32_t>(hStream), 2, &stTarget));
  EXPECT_EQ(1u, Classic().Playbacks().Requests().size());
  // Into the third file: its request starts at the target.
  stTarget = At(9);
  EXPECT_EQ(0, KestoClient_HistoryStreamPosition(static_cast<uint32_t>(hStream), 2, &stTarget));
  const auto vecRequests = Classic().Playbacks().Requests();
  ASSERT_EQ(2u, vecRequests.size());
  EXPECT_EQ(Classic().Records().Recordings().Find(0, 0, UINT64_MAX)[2]->Info().strName,
            vecRequests[1].strName);
  EXPECT_EQ(3, vecRequests[1].byVariant);
  EXPECT_EQ(stTarget.m_wSecond, vecRequests[1].vecTimes[0].adwFields[5]);
  const std::size_t nBefore = cFrames.Count(hStream);
  ASSERT_EQ(0, KestoClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1));
  ASSERT_TRUE(WaitFor([&] { return cFrames.Count(hStream) > nBefore + 10; }));
  EXPECT_EQ(0, KestoClient_HistoryStreamDestroy(static_cast<uint32_t>(hStream)));
}

TEST_F(CClassicPlaybackTest, ALostConnectionGivesEvent64) {
  SessionTestKit::CEventCollector cEvents;
  ASSERT_EQ(0, KestoClient_SubscribeEvent(m_hUser, 64, &SessionTestKit::CEventCollector::OnEvent,
                                          &cEvents));
  Classic().Playbacks().SetFrameInterval(40);
  int32_t hStream = -1;
  ASSERT_EQ(0, Open(0, 12, hStream));
  CFrameCollector cFrames;
  ASSERT_EQ(0, KestoClient_HistoryStreamCB(static_cast<uint32_t>(hStream),
                                           &CFrameCollector::OnFrame, &cFrames));
  ASSERT_EQ(0, KestoClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1));
  ASSERT_TRUE(WaitFor([&] { return cFrames.Count(hStream) > 0; }));
  // Paused, so that the loss cannot meet a switch to the next file (a close of the stack's own).
  ASSERT_EQ(0, KestoClient_StreamMediaControl(static_cast<uint32_t>(hStream), 2));
  ASSERT_EQ(1u, Classic().Playbacks().DropMediaConnections());
  ASSERT_TRUE(WaitFor([&] { return cEvents.Count() == 1; }));
  const auto stCall = cEvents.Calls()[0];
  EXPECT_EQ(m_hUser, stCall.hUser);
  EXPECT_EQ(64u, stCall.dwEvent);
  EXPECT_EQ(0u, stCall.dwParam1);
  EXPECT_EQ(static_cast<uint32_t>(hStream) - 512, stCall.dwParam2);
  // The stream stays until its caller closes it.
  EXPECT_EQ(0, KestoClient_HistoryStreamDestroy(static_cast<uint32_t>(hStream)));
  EXPECT_EQ(1u, cEvents.Count());
  EXPECT_EQ(0u, MediaClientsInUse());
}

TEST_F(CClassicPlaybackTest, PositionModesAndHandlesOfOtherKinds) {
  int32_t hStream = -1;
  ASSERT_EQ(0, Open(0, 12, hStream));
  HistoryStreamTime stTime = At(2);
  // Mode 1 has no position to give.
  EXPECT_EQ(1, KestoClient_HistoryStreamPosition(static_cast<uint32_t>(hStream), 1, &stTime));
  EXPECT_EQ(4, KestoClient_HistoryStreamPosition(static_cast<uint32_t>(hStream), 3, &stTime));
  EXPECT_EQ(4, KestoClient_HistoryStreamPosition(static_cast<uint32_t>(hStream), 2, nullptr));
  EXPECT_EQ(0, KestoClient_HistoryStreamSetSpeed(static_cast<uint32_t>(hStream), 8));
  // A live stream's handle: no position to move.
  CFrameCollector cFrames;
  const int32_t hLive = OpenLive(0, cFrames);
  ASSERT_GE(hLive, 512);
  EXPECT_EQ(0, KestoClient_HistoryStreamPosition(static_cast<uint32_t>(hLive), 2, &stTime));
  EXPECT_EQ(0, KestoClient_RealStreamDisconnect(static_cast<uint32_t>(hLive)));
  EXPECT_EQ(0, KestoClient_HistoryStreamDestroy(static_cast<uint32_t>(hStream)));
  EXPECT_NE(0, KestoClient_HistoryStreamDestroy(static_cast<uint32_t>(hStream)));
}

// A device that keeps refusing a file is asked three times, and nothing stays open.
TEST_F(CClassicPlaybackTest, ARefusedFileIsAskedForThreeTimes) {
  Classic().Playbacks().SetFault(DeviceSim::CClassicPlaybackService::eFault::eRefuse);
  int32_t hStream = -1;
  EXPECT_EQ(1, Open(1, 3, hStream));
  EXPECT_EQ(3u, Classic().Playbacks().Requests().size());
  EXPECT_EQ(0u, MediaClientsInUse());
  EXPECT_TRUE(Classic().MediaServer().HeldLinkIDs().empty());
  EXPECT_EQ(0u, CGlobalObject::Instance().ClassicMediaResources().UsedCount());
}

TEST_F(CClassicPlaybackTest, NoFileInTheRangeOpensNothing) {
  int32_t hStream = -1;
  EXPECT_EQ(1, Open(20, 30, hStream));
  EXPECT_EQ(0u, MediaClientsInUse());
  EXPECT_TRUE(m_pClient->GetHistoryStreamManager().UsedSlots().empty());
  EXPECT_TRUE(m_pClient->GetFileQueryManager().UsedSlots().empty());
}

// A device that never answers the file query's pages: the set-up ends within its limit (shortened
// here from 30 s) with 1, and nothing stays open.
TEST_F(CClassicPlaybackTest, ADeviceThatNeverAnswersTheQueryEndsTheSetUpWithinItsLimit) {
  Classic().Records().SetQueryFault(DeviceSim::CClassicRecordService::eQueryFault::eSilent);
  struct tagShortLimit {
    tagShortLimit() { ApplicationLayer::CClassicInterface::SetPlaybackSetUpLimitMs(1500); }
    ~tagShortLimit() {
      ApplicationLayer::CClassicInterface::SetPlaybackSetUpLimitMs(
          ApplicationLayer::CClassicInterface::kPlaybackSetUpLimitMs);
    }
  } stLimit;
  std::atomic<int> nResult{-1};
  int32_t hStream = -1;
  std::thread caller([&] { nResult.store(Open(1, 3, hStream)); });
  // Far more than the limit, far less than a wait of 5 s for each of 100 pages.
  const bool bAnswered = WaitFor([&] { return nResult.load() != -1; }, 60000);
  caller.join();
  EXPECT_TRUE(bAnswered);
  EXPECT_EQ(1, nResult.load());
  EXPECT_GE(Classic().Records().PageRequestCount(), 1u);
  EXPECT_EQ(0u, MediaClientsInUse());
  EXPECT_TRUE(m_pClient->GetHistoryStreamManager().UsedSlots().empty());
  EXPECT_TRUE(m_pClient->GetFileQueryManager().UsedSlots().empty());
  EXPECT_EQ(0u, CGlobalObject::Instance().ClassicMediaResources().UsedCount());
}

// The reader alone: records dispatched in place, an incomplete one kept, garbage skipped.
TEST(CClassicRecordReaderTest, WholeRecordsGoOutAndTheRestWaits) {
  auto record = [](uint32_t dwCode, uint32_t dwValue, const Bytes& vecPayload) {
    Bytes v;
    for (uint32_t w : {0x05011151u, dwCode, dwValue, static_cast<uint32_t>(vecPayload.size())})
      for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(w >> (8 * i)));
    v.insert(v.end(), vecPayload.begin(), vecPayload.end());
    return v;
  };
  ApplicationLayer::CHistoryRecordReaderClassic cReader;
  ASSERT_EQ(0, cReader.Allocate());
  std::vector<std::pair<uint32_t, Bytes>> vecGot;
  auto fnDispatch = [&](uint32_t dwCode, const uint8_t* pby, uint32_t n) {
    vecGot.emplace_back(dwCode, Bytes(pby, pby + n));
  };
  std::atomic<bool> bPlayFlag{false};
  Bytes vecWire = {0xAA, 0xBB, 0x51, 0x11};  // garbage, with a marker's beginning in it
  const Bytes a = record(0x1001, 0, {1, 2, 3});
  const Bytes b = record(0x1001, 0, {4});
  const Bytes c = record(0x4001, 0, {5, 6, 7, 8});
  vecWire.insert(vecWire.end(), a.begin(), a.end());
  vecWire.insert(vecWire.end(), b.begin(), b.end());
  vecWire.insert(vecWire.end(), c.begin(), c.begin() + 10);
  EXPECT_EQ(0, cReader.Receive(vecWire.data(), static_cast<uint32_t>(vecWire.size()), bPlayFlag,
                               fnDispatch));
  ASSERT_EQ(2u, vecGot.size());
  EXPECT_EQ((Bytes{1, 2, 3}), vecGot[0].second);
  EXPECT_EQ((Bytes{4}), vecGot[1].second);
  EXPECT_EQ(10u, cReader.Held());
  EXPECT_EQ(0, cReader.Receive(c.data() + 10, static_cast<uint32_t>(c.size() - 10), bPlayFlag,
                               fnDispatch));
  ASSERT_EQ(3u, vecGot.size());
  EXPECT_EQ(0x4001u, vecGot[2].first);
  EXPECT_EQ(0u, cReader.Held());
  // While a play command is out, a record with a value word is no record.
  bPlayFlag.store(true);
  const Bytes d = record(0x1010, 7, {});
  const Bytes e = record(0x1001, 0, {9});
  Bytes vecBoth = d;
  vecBoth.insert(vecBoth.end(), e.begin(), e.end());
  cReader.Receive(vecBoth.data(), static_cast<uint32_t>(vecBoth.size()), bPlayFlag, fnDispatch);
  ASSERT_EQ(4u, vecGot.size());
  EXPECT_EQ((Bytes{9}), vecGot[3].second);
}

}  // namespace
