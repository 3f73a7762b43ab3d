// Playbacks against the virtual device: the creates' argument checks, playback from a time from
// the key frame at or before it (byte-identical to the record file), pause and resume, seeks and
// the stream flag, sync groups of two channels on one media session, the busy limit of a seek,
// and a logout while a receive thread waits at a paused playback's gate. The frames the device
// sends are handed to the playback as its media connection hands them over.

#include <atomic>
#include <chrono>
#include <ctime>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "../record/RecordTestKit.h"
#include "CClient.h"
#include "CGlobalObject.h"
#include "CHistoryStreamService.h"

namespace {

using namespace RecordTestKit;
using DeviceSim::CHistoryStreamService;
using StreamPacket::CHistoryStream;

constexpr uint32_t kOtherChannel = 2;

HistoryStreamTime TimeOf(uint64_t qwTimeMs) {
  const std::time_t seconds = static_cast<std::time_t>(qwTimeMs / 1000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  return {static_cast<uint16_t>(parts.tm_year + 1900), static_cast<uint16_t>(parts.tm_mon + 1),
          static_cast<uint16_t>(parts.tm_mday),         static_cast<uint16_t>(parts.tm_hour),
          static_cast<uint16_t>(parts.tm_min),          static_cast<uint16_t>(parts.tm_sec)};
}

HistoryStreamCreatePara Selection(uint32_t dwChannel, uint64_t qwBeginMs, uint32_t dwType = 1) {
  HistoryStreamCreatePara stPara{};
  stPara.m_dwChannel = dwChannel;
  stPara.m_stBeginTime = TimeOf(qwBeginMs);
  stPara.m_dwStreamType = dwType;
  stPara.m_dwTransportType = 1;
  return stPara;
}

// The frames a playback's callback saw.
struct tagSeen {
  int32_t hStream;
  uint32_t dwChannel;
  uint32_t dwFrameType;
  std::vector<uint8_t> vecBytes;
};

class CFrameCollector {
 public:
  static int32_t OnFrame(int32_t hStream, const MediaFrameInformation* pFrame, void* pUser) {
    auto* pSelf = static_cast<CFrameCollector*>(pUser);
    std::lock_guard<std::mutex> guard(pSelf->m_lock);
    pSelf->m_vecSeen.push_back({hStream, pFrame->m_dwDescriptorA, pFrame->m_dwFrameType,
                                {pFrame->m_pbyData, pFrame->m_pbyData + pFrame->m_dwLength}});
    return 0;
  }
  std::vector<tagSeen> Seen() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecSeen;
  }

 private:
  std::mutex m_lock;
  std::vector<tagSeen> m_vecSeen;
};

class CHistoryTest : public CRecordTest {
 protected:
  void SetUp() override {
    CRecordTest::SetUp();
    ASSERT_EQ(5u, m_pRecords->Recordings().AddGenerated(SmallSettings(kOtherChannel), kBeginMs,
                                                        kBeginMs + 5 * kMinuteMs, kMinuteMs, 1));
    m_pPlayback = CHistoryStreamService::Of(*m_pDevice);
    ASSERT_NE(nullptr, m_pPlayback);
    CHistoryStream::SetBusyPauseMs(1);
    // A request the device leaves unanswered fails the case in seconds, not in half a minute.
    ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, 3000));
  }
  void TearDown() override {
    CHistoryStream::SetBusyPauseMs(CHistoryStream::kDefaultBusyPauseMs);
    CRecordTest::TearDown();
  }

  int32_t Create(uint32_t dwChannel, uint64_t qwBeginMs) {
    HistoryStreamCreatePara stPara = Selection(dwChannel, qwBeginMs);
    int32_t hStream = -1;
    EXPECT_EQ(0, KestoClient_HistoryStreamCreate(&hStream, m_hUser, &stPara, 1));
    EXPECT_EQ(0, KestoClient_HistoryStreamCB(hStream, &CFrameCollector::OnFrame, &m_cCollector));
    return hStream;
  }

  CHistoryStream* Stream(int32_t hStream) {
    ApplicationLayer::tagMediaResource stEntry{};
    CGlobalObject::Instance().MediaResources().GetMediaResource(hStream, stEntry);
    ApplicationLayer::CClient* pClient = nullptr;
    CGlobalObject::Instance().ClientManager().Client(stEntry.m_dwUserHandle, pClient);
    CHistoryStream* pStream = nullptr;
    if (pClient != nullptr)
      pClient->GetHistoryStreamManager().HistoryStream(stEntry.m_dwSessionIndex, pStream);
    return pStream;
  }

  // Hands up to nFrames of the device's playback to the client's playback, as its media
  // connection does; the number the device sent.
  std::size_t Pump(CHistoryStream& cStream, std::size_t nFrames) {
    std::size_t nSent = 0;
    CHistoryStreamService::tagPlaybackFrame stFrame;
    while (nSent < nFrames && m_pPlayback->TakeFrame(cStream.GetMediaFlag(), stFrame)) {
      StreamPacket::tagHistoryStreamItem stItem;
      stItem.dwChannel = stFrame.dwChannel;
      stItem.stFrameTime = TimeOf(stFrame.qwTimeMs);
      stItem.dwFrameType = stFrame.byFrameType;
      stItem.adwTrailing[0] = stFrame.dwStreamFlag;
      stItem.pbyData = stFrame.vecBytes.data();
      stItem.dwLength = static_cast<uint32_t>(stFrame.vecBytes.size());
      cStream.DeliverItem(stItem);
      ++nSent;
    }
    return nSent;
  }

  // The record file bytes of a channel from the key frame at or before a time.
  std::vector<uint8_t> FileBytesFrom(uint32_t dwChannel, uint64_t qwTimeMs, std::size_t nBytes) {
    auto vecSegments = m_pRecords->Recordings().Find(dwChannel, qwTimeMs, qwTimeMs + 1);
    EXPECT_EQ(1u, vecSegments.size());
    if (vecSegments.empty()) return {};
    uint64_t qwOffset = 0;
    for (const DeviceSimMedia::KeyFrameEntry& stKey : vecSegments[0]->KeyFrames())
      if (stKey.qwTimeMs <= qwTimeMs) qwOffset = stKey.qwOffset;
    std::vector<uint8_t> vecBytes(nBytes);
    vecBytes.resize(vecSegments[0]->ReadAt(qwOffset, vecBytes.data(), nBytes));
    return vecBytes;
  }

  static std::vector<uint8_t> Joined(const std::vector<tagSeen>& vecSeen) {
    std::vector<uint8_t> vecBytes;
    for (const tagSeen& stSeen : vecSeen)
      vecBytes.insert(vecBytes.end(), stSeen.vecBytes.begin(), stSeen.vecBytes.end());
    return vecBytes;
  }

  CHistoryStreamService* m_pPlayback = nullptr;
  CFrameCollector m_cCollector;
};

TEST_F(CHistoryTest, PlaysFromTheKeyFrameAtOrBeforeTheTimeByteForByte) {
  // 09:01:03.7 lies between two key frames (every 2 s).
  const uint64_t qwAtMs = kBeginMs + kMinuteMs + 3000;
  const int32_t hStream = Create(kChannel, qwAtMs);
  CHistoryStream* pStream = Stream(hStream);
  ASSERT_NE(nullptr, pStream);
  // Nothing leaves the device before the start.
  EXPECT_EQ(0u, Pump(*pStream, 10));
  ASSERT_EQ(0, pStream->HistoryStreamControl(CHistoryStream::eOperationStart, 0));
  ASSERT_EQ(60u, Pump(*pStream, 60));
  std::vector<tagSeen> vecSeen = m_cCollector.Seen();
  ASSERT_EQ(60u, vecSeen.size());
  EXPECT_EQ(1u, vecSeen.front().dwFrameType);
  EXPECT_EQ(hStream, vecSeen.front().hStream);
  EXPECT_EQ(kChannel, vecSeen.front().dwChannel);
  const std::vector<uint8_t> vecBytes = Joined(vecSeen);
  EXPECT_EQ(FileBytesFrom(kChannel, qwAtMs, vecBytes.size()), vecBytes);
  // The newest frame's time is the playback's position (the key frame is at 09:01:02).
  HistoryStreamTime stPosition{};
  ASSERT_EQ(0, KestoClient_HistoryStreamPosition(hStream, 1, &stPosition));
  EXPECT_EQ(1, stPosition.m_wMinute);
  EXPECT_GE(stPosition.m_wSecond, 2);
  EXPECT_EQ(0, KestoClient_HistoryStreamDestroy(hStream));
  EXPECT_TRUE(m_pPlayback->MediaFlags().empty());
}

TEST_F(CHistoryTest, PauseStopsTheFramesAndResumeGoesOn) {
  const int32_t hStream = Create(kChannel, kBeginMs);
  CHistoryStream* pStream = Stream(hStream);
  ASSERT_EQ(0, pStream->HistoryStreamControl(CHistoryStream::eOperationStart, 0));
  ASSERT_EQ(20u, Pump(*pStream, 20));
  ASSERT_EQ(0, pStream->HistoryStreamControl(CHistoryStream::eOperationPause, 0));
  EXPECT_EQ(CHistoryStream::ePlayPaused, pStream->GetPlayState());
  EXPECT_EQ(0u, Pump(*pStream, 10));
  ASSERT_EQ(0, pStream->HistoryStreamControl(CHistoryStream::eOperationStart, 0));
  ASSERT_EQ(30u, Pump(*pStream, 30));
  // Nothing lost or repeated across the pause.
  const std::vector<uint8_t> vecBytes = Joined(m_cCollector.Seen());
  EXPECT_EQ(FileBytesFrom(kChannel, kBeginMs, vecBytes.size()), vecBytes);
  EXPECT_EQ(0, KestoClient_HistoryStreamSetSpeed(hStream, 8));
  CHistoryStreamService::tagPlaybackState stState;
  ASSERT_TRUE(m_pPlayback->GetState(pStream->GetMediaFlag(), stState));
  EXPECT_EQ(8u, stState.dwSpeed);
  EXPECT_EQ(0, KestoClient_HistoryStreamDestroy(hStream));
}

TEST_F(CHistoryTest, ASeekDropsTheFramesOfTheOldFlag) {
  const int32_t hStream = Create(kChannel, kBeginMs);
  CHistoryStream* pStream = Stream(hStream);
  ASSERT_EQ(0, pStream->HistoryStreamControl(CHistoryStream::eOperationStart, 0));
  HistoryStreamTime stPosition{};
  // Before any frame the position reads zeros.
  ASSERT_EQ(0, KestoClient_HistoryStreamPosition(hStream, 1, &stPosition));
  EXPECT_EQ(0, stPosition.m_wYear);
  // Frames already on their way carry the old flag.
  CHistoryStreamService::tagPlaybackFrame stInFlight;
  ASSERT_TRUE(m_pPlayback->TakeFrame(pStream->GetMediaFlag(), stInFlight));
  const uint64_t qwSeekMs = kBeginMs + 3 * kMinuteMs + 5000;
  HistoryStreamTime stSeek = TimeOf(qwSeekMs);
  ASSERT_EQ(0, KestoClient_HistoryStreamPosition(hStream, 2, &stSeek));
  EXPECT_EQ(1u, pStream->GetStreamFlag());
  StreamPacket::tagHistoryStreamItem stOld;
  stOld.dwChannel = stInFlight.dwChannel;
  stOld.adwTrailing[0] = stInFlight.dwStreamFlag;
  stOld.pbyData = stInFlight.vecBytes.data();
  stOld.dwLength = static_cast<uint32_t>(stInFlight.vecBytes.size());
  EXPECT_EQ(1, pStream->DeliverItem(stOld));
  EXPECT_TRUE(m_cCollector.Seen().empty());
  ASSERT_EQ(10u, Pump(*pStream, 10));
  const std::vector<uint8_t> vecBytes = Joined(m_cCollector.Seen());
  EXPECT_EQ(FileBytesFrom(kChannel, qwSeekMs, vecBytes.size()), vecBytes);

  // A seek the device refuses still advances the flag: what follows is dropped until a seek
  // succeeds.
  m_pDevice->Faults().ReplaceReply(
      NWCommunicationEngine::eCommandHistoryStreamPos,
      "<Command ID=\"129\"><HistoryStreamPosReply CmdReply=\"7\" Version=\"1\" /></Command>");
  EXPECT_EQ(7, KestoClient_HistoryStreamPosition(hStream, 2, &stSeek));
  EXPECT_EQ(2u, pStream->GetStreamFlag());
  m_pDevice->Faults().ReplaceReply(NWCommunicationEngine::eCommandHistoryStreamPos, "");
  const std::size_t nBefore = m_cCollector.Seen().size();
  ASSERT_EQ(5u, Pump(*pStream, 5));
  EXPECT_EQ(nBefore, m_cCollector.Seen().size());
  EXPECT_EQ(0, KestoClient_HistoryStreamDestroy(hStream));
}

TEST_F(CHistoryTest, ASeekStaysBusyFortyOneTimesAtMost) {
  const int32_t hStream = Create(kChannel, kBeginMs);
  HistoryStreamTime stSeek = TimeOf(kBeginMs + kMinuteMs);
  struct tagCase {
    uint32_t dwBusy;
    int iResult;
  };
  for (const tagCase& stCase : {tagCase{40, 0}, tagCase{41, 9}}) {
    const uint32_t dwBefore = m_pPlayback->RequestCount(NWCommunicationEngine::eCommandHistoryStreamPos);
    m_pPlayback->SetBusyReplies(NWCommunicationEngine::eCommandHistoryStreamPos, stCase.dwBusy);
    EXPECT_EQ(stCase.iResult, KestoClient_HistoryStreamPosition(hStream, 2, &stSeek));
    EXPECT_EQ(std::min(stCase.dwBusy + 1, 41u),
              m_pPlayback->RequestCount(NWCommunicationEngine::eCommandHistoryStreamPos) - dwBefore);
    m_pPlayback->SetBusyReplies(NWCommunicationEngine::eCommandHistoryStreamPos, 0);
  }
  EXPECT_EQ(0, KestoClient_HistoryStreamDestroy(hStream));
}

TEST_F(CHistoryTest, ATwoChannelSyncGroupSharesOneMediaSession) {
  const int32_t hFirst = Create(kChannel, kBeginMs);
  const int32_t hSecond = Create(kOtherChannel, kBeginMs);
  CHistoryStream* pFirst = Stream(hFirst);
  CHistoryStream* pSecond = Stream(hSecond);
  ASSERT_EQ(0, pSecond->HistoryStreamControl(CHistoryStream::eOperationStart, 0));
  ASSERT_EQ(0, KestoClient_HistoryStreamSync(hFirst, hSecond));
  CHistoryStreamService::tagPlaybackState stFirst;
  CHistoryStreamService::tagPlaybackState stSecond;
  ASSERT_TRUE(m_pPlayback->GetState(pFirst->GetMediaFlag(), stFirst));
  ASSERT_TRUE(m_pPlayback->GetState(pSecond->GetMediaFlag(), stSecond));
  EXPECT_EQ((std::vector<uint32_t>{kChannel, kOtherChannel}), stFirst.vecChannels);
  // The member pauses while it belongs to the group; the first playback was moved to its begin.
  EXPECT_FALSE(stSecond.bStarted);
  EXPECT_EQ(1u, pFirst->GetStreamFlag());
  // Syncing it again, with itself, or across users is refused.
  EXPECT_EQ(1, KestoClient_HistoryStreamSync(hFirst, hSecond));
  EXPECT_EQ(4, KestoClient_HistoryStreamSync(hFirst, hFirst));

  ASSERT_EQ(0, pFirst->HistoryStreamControl(CHistoryStream::eOperationStart, 0));
  ASSERT_EQ(40u, Pump(*pFirst, 40));
  std::vector<tagSeen> vecSeen = m_cCollector.Seen();
  std::vector<tagSeen> vecFirst;
  std::vector<tagSeen> vecSecond;
  for (const tagSeen& stSeen : vecSeen) {
    // Each channel's frames arrive under the handle of its own playback.
    EXPECT_EQ(stSeen.dwChannel == kChannel ? hFirst : hSecond, stSeen.hStream);
    (stSeen.dwChannel == kChannel ? vecFirst : vecSecond).push_back(stSeen);
  }
  ASSERT_FALSE(vecFirst.empty());
  ASSERT_FALSE(vecSecond.empty());
  EXPECT_EQ(FileBytesFrom(kChannel, kBeginMs, Joined(vecFirst).size()), Joined(vecFirst));
  EXPECT_EQ(FileBytesFrom(kOtherChannel, kBeginMs, Joined(vecSecond).size()), Joined(vecSecond));

  ASSERT_EQ(0, KestoClient_HistoryStreamUnSync(hFirst, hSecond));
  ASSERT_TRUE(m_pPlayback->GetState(pFirst->GetMediaFlag(), stFirst));
  ASSERT_TRUE(m_pPlayback->GetState(pSecond->GetMediaFlag(), stSecond));
  EXPECT_EQ(std::vector<uint32_t>{kChannel}, stFirst.vecChannels);
  EXPECT_TRUE(stSecond.bStarted);
  CHistoryStream* pMember = pSecond;
  ASSERT_EQ(0, pFirst->GetSyncMember(kOtherChannel, pMember));
  EXPECT_EQ(nullptr, pMember);
  // Not a member any more: unsync changes nothing.
  EXPECT_EQ(1, KestoClient_HistoryStreamUnSync(hFirst, hSecond));
  EXPECT_EQ(0, KestoClient_HistoryStreamDestroy(hSecond));
  EXPECT_EQ(0, KestoClient_HistoryStreamDestroy(hFirst));
}

TEST_F(CHistoryTest, ALogoutWhileAPlaybackIsPausedReturnsPromptly) {
  const int32_t hStream = Create(kChannel, kBeginMs);
  CHistoryStream* pStream = Stream(hStream);
  ASSERT_EQ(0, pStream->HistoryStreamControl(CHistoryStream::eOperationStart, 0));
  CHistoryStreamService::tagPlaybackFrame stFrame;
  ASSERT_TRUE(m_pPlayback->TakeFrame(pStream->GetMediaFlag(), stFrame));
  ASSERT_EQ(0, pStream->HistoryStreamControl(CHistoryStream::eOperationPause, 0));
  // The receive thread reaches the closed gate with a frame and waits there.
  std::promise<int> delivered;
  std::future<int> result = delivered.get_future();
  std::thread receiver([&] {
    StreamPacket::tagHistoryStreamItem stItem;
    stItem.adwTrailing[0] = stFrame.dwStreamFlag;
    stItem.pbyData = stFrame.vecBytes.data();
    stItem.dwLength = static_cast<uint32_t>(stFrame.vecBytes.size());
    delivered.set_value(pStream->DeliverItem(stItem));
  });
  EXPECT_EQ(std::future_status::timeout, result.wait_for(std::chrono::milliseconds(200)));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(0, KestoClient_UserLogout(m_hUser));
  const bool bReturned = result.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  EXPECT_TRUE(bReturned) << "the receive thread still waits at the gate after the logout";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // Lets a thread that is still held go, so that a failure ends the case instead of hanging it.
  if (!bReturned) pStream->ReleaseGate();
  receiver.join();
}

TEST_F(CHistoryTest, CallbackSettersRunBesideCreatesAndDestroys) {
  // The playback's operation lock lives as long as the object: a setter that waits on it while
  // another thread creates and destroys playbacks in the same slot finds it intact.
  std::atomic<bool> bDone{false};
  std::atomic<int32_t> hCurrent{-1};
  std::thread setter([&] {
    while (!bDone.load()) {
      const int32_t hStream = hCurrent.load();
      if (hStream >= 0) KestoClient_HistoryStreamCB(hStream, &CFrameCollector::OnFrame, &m_cCollector);
    }
  });
  for (int i = 0; i < 20; ++i) {
    HistoryStreamCreatePara stPara = Selection(kChannel, kBeginMs);
    int32_t hStream = -1;
    ASSERT_EQ(0, KestoClient_HistoryStreamCreate(&hStream, m_hUser, &stPara, 1));
    hCurrent.store(hStream);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(0, KestoClient_HistoryStreamDestroy(hStream));
  }
  bDone.store(true);
  setter.join();
  EXPECT_TRUE(m_pPlayback->MediaFlags().empty());
}

TEST_F(CHistoryTest, CreateArgumentsAndTheTableLimit) {
  struct tagCase {
    const char* pszName;
    bool bMultiType;
    std::function<void(HistoryStreamCreatePara&)> fnChange;
    int iResult;
  };
  const tagCase astCases[] = {
      {"end not enabled, zero end", false, [](HistoryStreamCreatePara&) {}, 0},
      {"end enabled, month 0", false, [](HistoryStreamCreatePara& p) { p.m_dwEnableEndTime = 1; }, 4},
      {"hour 24 minute 60 second 60", false,
       [](HistoryStreamCreatePara& p) {
         p.m_stBeginTime.m_wHour = 24;
         p.m_stBeginTime.m_wMinute = 60;
         p.m_stBeginTime.m_wSecond = 60;
       },
       0},
      {"hour 25", false, [](HistoryStreamCreatePara& p) { p.m_stBeginTime.m_wHour = 25; }, 4},
      {"second 61", false, [](HistoryStreamCreatePara& p) { p.m_stBeginTime.m_wSecond = 61; }, 4},
      {"transport 3", false, [](HistoryStreamCreatePara& p) { p.m_dwTransportType = 3; }, 4},
      {"single type 6", false, [](HistoryStreamCreatePara& p) { p.m_dwStreamType = 6; }, 4},
      {"bits 15", true, [](HistoryStreamCreatePara& p) { p.m_dwStreamType = 15; }, 0},
      {"bits 0", true, [](HistoryStreamCreatePara& p) { p.m_dwStreamType = 0; }, 4},
      {"bits 16", true, [](HistoryStreamCreatePara& p) { p.m_dwStreamType = 16; }, 4},
  };
  for (const tagCase& stCase : astCases) {
    SCOPED_TRACE(stCase.pszName);
    HistoryStreamCreatePara stPara = Selection(kChannel, kBeginMs);
    stCase.fnChange(stPara);
    int32_t hStream = -1;
    const int iResult =
        stCase.bMultiType ? KestoClient_HistoryStreamMultiTypeCreate(&hStream, m_hUser, &stPara, 1)
                          : KestoClient_HistoryStreamCreate(&hStream, m_hUser, &stPara, 1);
    EXPECT_EQ(stCase.iResult, iResult);
    if (iResult == 0) {
      EXPECT_EQ(0, KestoClient_HistoryStreamDestroy(hStream));
    }
  }
  HistoryStreamCreatePara stPara = Selection(kChannel, kBeginMs);
  int32_t hStream = -1;
  EXPECT_EQ(4, KestoClient_HistoryStreamCreate(nullptr, m_hUser, &stPara, 1));
  EXPECT_EQ(18, KestoClient_HistoryStreamCreate(&hStream, 9, &stPara, 1));
  EXPECT_EQ(3, KestoClient_HistoryStreamDestroy(300));
  EXPECT_EQ(4, KestoClient_HistoryStreamPosition(300, 1, nullptr));
  EXPECT_EQ(4, KestoClient_HistoryStreamSync(300, 301));
  EXPECT_EQ(3, KestoClient_HistoryStreamUnSync(300, 301));

  std::vector<int32_t> vecStreams(32, -1);
  for (int32_t& hOpen : vecStreams)
    ASSERT_EQ(0, KestoClient_HistoryStreamCreate(&hOpen, m_hUser, &stPara, 1));
  EXPECT_EQ(8, KestoClient_HistoryStreamCreate(&hStream, m_hUser, &stPara, 1));
  for (int32_t hOpen : vecStreams) EXPECT_EQ(0, KestoClient_HistoryStreamDestroy(hOpen));
  EXPECT_TRUE(m_pPlayback->MediaFlags().empty());
}

TEST_F(CHistoryTest, ALostMediaConnectionRaisesEvent64Once) {
  SessionTestKit::CEventCollector cEvents;
  ASSERT_EQ(0, KestoClient_SubscribeEvent(m_hUser, 64, &SessionTestKit::CEventCollector::OnEvent,
                                          &cEvents));
  const int32_t hStream = Create(kChannel, kBeginMs);
  CHistoryStream* pStream = Stream(hStream);
  ASSERT_EQ(0, pStream->SessionDisconnect());
  ASSERT_TRUE(SessionTestKit::WaitFor([&] { return cEvents.Count() == 1; }));
  const SessionTestKit::tagEventCall stCall = cEvents.Calls()[0];
  EXPECT_EQ(m_hUser, stCall.hUser);
  EXPECT_EQ(64u, stCall.dwEvent);
  EXPECT_EQ(static_cast<uint32_t>(hStream), stCall.dwParam2);
  // The playback stays until the caller ends it, and then a late loss raises nothing more.
  EXPECT_EQ(0, KestoClient_HistoryStreamDestroy(hStream));
  EXPECT_EQ(1, pStream->SessionDisconnect());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(1u, cEvents.Count());
}

}  // namespace
