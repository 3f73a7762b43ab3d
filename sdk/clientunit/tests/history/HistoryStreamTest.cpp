// Playbacks against the virtual device: the creates' argument checks, playback from a time from
// the key frame at or before it (byte-identical to the record file), pause and resume, seeks and
// the stream flag, sync groups of two channels on one media connection, the busy limit of a
// seek, a logout while a receive thread waits at a paused playback's gate, a media connection the
// device refuses or drops. Every frame comes over the playback's media connection from the
// device's sender.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "../api/LogCapture.h"
#include "../record/RecordTestKit.h"
#include "HistoryTestKit.h"
#include "CClient.h"
#include "CGlobalObject.h"
#include "CHistoryStreamService.h"
#include "CMediaClientManager.h"

namespace {

using namespace RecordTestKit;
using namespace HistoryTestKit;
using DeviceSim::CHistoryStreamService;
using StreamPacket::CHistoryStream;

constexpr uint32_t kOtherChannel = 2;

// The frames a playback's callback saw, with the thread that delivered them (the media
// connection's).
struct tagSeen {
  int32_t hStream;
  uint32_t dwChannel;
  uint32_t dwFrameType;
  uint32_t dwStreamFlag;
  KestoSystemTime stTime;
  std::thread::id idThread;
  std::vector<uint8_t> vecBytes;
};

// Collects the frames and can hold the receive thread inside the callback once a condition on
// what it saw holds: the media connection then stops reading, and what the device sends waits in
// the socket, in flight.
class CFrameCollector {
 public:
  using Condition = std::function<bool(const std::vector<tagSeen>&)>;
  // Ends only a hang.
  static constexpr auto kTimeout = std::chrono::seconds(60);

  static int32_t OnFrame(int32_t hStream, const MediaFrameInformation* pFrame, void* pUser) {
    auto* pSelf = static_cast<CFrameCollector*>(pUser);
    std::unique_lock<std::mutex> guard(pSelf->m_lock);
    pSelf->m_vecSeen.push_back({hStream, pFrame->m_dwDescriptorA, pFrame->m_dwFrameType,
                                pFrame->m_adwDescriptor[0], pFrame->m_stFrameTime,
                                std::this_thread::get_id(),
                                {pFrame->m_pbyData, pFrame->m_pbyData + pFrame->m_dwLength}});
    if (pSelf->m_fnHoldWhen && pSelf->m_fnHoldWhen(pSelf->m_vecSeen)) {
      pSelf->m_fnHoldWhen = nullptr;
      pSelf->m_bHeld = true;
      pSelf->m_cvChanged.notify_all();
      pSelf->m_cvChanged.wait(guard, [pSelf] { return !pSelf->m_bHeld; });
    }
    pSelf->m_cvChanged.notify_all();
    return 0;
  }
  std::vector<tagSeen> Seen() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecSeen;
  }
  std::size_t Count() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecSeen.size();
  }
  // The receive thread stays in the callback of the first frame after which fnWhen holds.
  void HoldWhen(Condition fnWhen) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_fnHoldWhen = std::move(fnWhen);
  }
  bool WaitHeld() {
    std::unique_lock<std::mutex> guard(m_lock);
    return m_cvChanged.wait_for(guard, kTimeout, [this] { return m_bHeld; });
  }
  // Lets a held receive thread go on; it is held again when fnNext holds (none: not again).
  void Release(Condition fnNext = nullptr) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_fnHoldWhen = std::move(fnNext);
    m_bHeld = false;
    m_cvChanged.notify_all();
  }
  bool WaitFor(const Condition& fnCondition,
               std::chrono::milliseconds timeout = std::chrono::duration_cast<std::chrono::milliseconds>(kTimeout)) {
    std::unique_lock<std::mutex> guard(m_lock);
    return m_cvChanged.wait_for(guard, timeout, [&] { return fnCondition(m_vecSeen); });
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_cvChanged;
  std::vector<tagSeen> m_vecSeen;
  Condition m_fnHoldWhen;
  bool m_bHeld = false;
};

CFrameCollector::Condition CountReaches(std::size_t nFrames) {
  return [nFrames](const std::vector<tagSeen>& vecSeen) { return vecSeen.size() >= nFrames; };
}

std::vector<tagSeen> WithFlag(const std::vector<tagSeen>& vecSeen, uint32_t dwFlag,
                              std::size_t nMax = SIZE_MAX) {
  std::vector<tagSeen> vecWith;
  for (const tagSeen& stSeen : vecSeen)
    if (stSeen.dwStreamFlag == dwFlag && vecWith.size() < nMax) vecWith.push_back(stSeen);
  return vecWith;
}

CFrameCollector::Condition FlagCountReaches(uint32_t dwFlag, std::size_t nFrames) {
  return [dwFlag, nFrames](const std::vector<tagSeen>& vecSeen) {
    return WithFlag(vecSeen, dwFlag).size() >= nFrames;
  };
}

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
    // A receive thread still held would keep the logout waiting for it.
    m_cCollector.Release();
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

  CHistoryStream* Stream(int32_t hStream) { return PlaybackOf(hStream); }

  CHistoryStreamService::tagPlaybackState DeviceState(const CHistoryStream& cStream) {
    CHistoryStreamService::tagPlaybackState stState;
    EXPECT_TRUE(m_pPlayback->GetState(cStream.GetMediaFlag(), stState));
    return stState;
  }

  // Frames of a stream flag the device has sent on the playback's media connection.
  uint32_t SentWithFlag(const CHistoryStream& cStream, uint32_t dwFlag) {
    CHistoryStreamService::tagPlaybackState stState = DeviceState(cStream);
    auto it = stState.mapFramesSentByFlag.find(dwFlag);
    return it != stState.mapFramesSentByFlag.end() ? it->second : 0;
  }

  // The key frame of a channel's record file at or before a time.
  DeviceSimMedia::KeyFrameEntry KeyFrameAt(uint32_t dwChannel, uint64_t qwTimeMs) {
    auto vecSegments = m_pRecords->Recordings().Find(dwChannel, qwTimeMs, qwTimeMs + 1);
    EXPECT_EQ(1u, vecSegments.size());
    DeviceSimMedia::KeyFrameEntry stFound{};
    if (vecSegments.empty()) return stFound;
    for (const DeviceSimMedia::KeyFrameEntry& stKey : vecSegments[0]->KeyFrames())
      if (stKey.qwTimeMs <= qwTimeMs) stFound = stKey;
    return stFound;
  }

  // The record file bytes of a channel from the key frame at or before a time.
  std::vector<uint8_t> FileBytesFrom(uint32_t dwChannel, uint64_t qwTimeMs, std::size_t nBytes) {
    auto vecSegments = m_pRecords->Recordings().Find(dwChannel, qwTimeMs, qwTimeMs + 1);
    EXPECT_EQ(1u, vecSegments.size());
    if (vecSegments.empty()) return {};
    std::vector<uint8_t> vecBytes(nBytes);
    vecBytes.resize(vecSegments[0]->ReadAt(KeyFrameAt(dwChannel, qwTimeMs).qwOffset,
                                           vecBytes.data(), nBytes));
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
  // 09:01:03 lies between two key frames (every 2 s).
  const uint64_t qwAtMs = kBeginMs + kMinuteMs + 3000;
  const int32_t hStream = Create(kChannel, qwAtMs);
  CHistoryStream* pStream = Stream(hStream);
  ASSERT_NE(nullptr, pStream);
  // The media connection is there, and nothing leaves the device before the start.
  ASSERT_TRUE(SessionTestKit::WaitFor([&] { return DeviceState(*pStream).bConnected; }));
  EXPECT_EQ(0u, DeviceState(*pStream).dwFramesSent);
  EXPECT_EQ(0u, m_cCollector.Count());
  // The 60th frame holds the connection, so that the position is that frame's time.
  m_cCollector.HoldWhen(CountReaches(60));
  ASSERT_EQ(0, pStream->HistoryStreamControl(CHistoryStream::eOperationStart, 0));
  ASSERT_TRUE(m_cCollector.WaitHeld());
  std::vector<tagSeen> vecSeen = m_cCollector.Seen();
  ASSERT_EQ(60u, vecSeen.size());
  // The device counts a frame once its send has returned, which can be after the client has it.
  EXPECT_TRUE(SessionTestKit::WaitFor([&] { return DeviceState(*pStream).dwFramesSent >= 60u; }));
  EXPECT_EQ(1u, vecSeen.front().dwFrameType);
  EXPECT_EQ(hStream, vecSeen.front().hStream);
  EXPECT_EQ(kChannel, vecSeen.front().dwChannel);
  const HistoryStreamTime stKey = TimeOf(KeyFrameAt(kChannel, qwAtMs).qwTimeMs);
  EXPECT_EQ(1, stKey.m_wMinute);
  EXPECT_EQ(2, stKey.m_wSecond);
  EXPECT_EQ(stKey.m_wMinute, vecSeen.front().stTime.m_wMinute);
  EXPECT_EQ(stKey.m_wSecond, vecSeen.front().stTime.m_wSecond);
  for (const tagSeen& stSeen : vecSeen) {
    // Every frame came on the media connection's own thread.
    EXPECT_EQ(vecSeen.front().idThread, stSeen.idThread);
    EXPECT_EQ(0u, stSeen.dwStreamFlag);
  }
  EXPECT_NE(std::this_thread::get_id(), vecSeen.front().idThread);
  const std::vector<uint8_t> vecBytes = Joined(vecSeen);
  EXPECT_EQ(FileBytesFrom(kChannel, qwAtMs, vecBytes.size()), vecBytes);
  // The newest frame's time is the playback's position (the key frame is at 09:01:02).
  HistoryStreamTime stPosition{};
  ASSERT_EQ(0, KestoClient_HistoryStreamPosition(hStream, 1, &stPosition));
  EXPECT_EQ(vecSeen.back().stTime.m_wMinute, stPosition.m_wMinute);
  EXPECT_EQ(vecSeen.back().stTime.m_wSecond, stPosition.m_wSecond);
  EXPECT_EQ(1, stPosition.m_wMinute);
  EXPECT_GE(stPosition.m_wSecond, 2);
  m_cCollector.Release();
  EXPECT_EQ(0, KestoClient_HistoryStreamDestroy(hStream));
  EXPECT_TRUE(m_pPlayback->MediaFlags().empty());
}

TEST_F(CHistoryTest, PauseStopsTheFramesAndResumeGoesOn) {
  const int32_t hStream = Create(kChannel, kBeginMs);
  CHistoryStream* pStream = Stream(hStream);
  ASSERT_NE(nullptr, pStream);
  m_cCollector.HoldWhen(CountReaches(20));
  ASSERT_EQ(0, pStream->HistoryStreamControl(CHistoryStream::eOperationStart, 0));
  ASSERT_TRUE(m_cCollector.WaitHeld());
  // More frames wait in the connection behind the held one.
  ASSERT_TRUE(SessionTestKit::WaitFor([&] { return DeviceState(*pStream).dwFramesSent >= 40; }));
  ASSERT_EQ(0, pStream->HistoryStreamControl(CHistoryStream::eOperationPause, 0));
  EXPECT_EQ(CHistoryStream::ePlayPaused, pStream->GetPlayState());
  EXPECT_FALSE(DeviceState(*pStream).bStarted);
  m_cCollector.Release();
  // Paused: the frames in flight wait at the gate; none reaches the callback.
  EXPECT_FALSE(m_cCollector.WaitFor(CountReaches(21), std::chrono::milliseconds(300)));
  EXPECT_EQ(20u, m_cCollector.Count());
  ASSERT_EQ(0, pStream->HistoryStreamControl(CHistoryStream::eOperationStart, 0));
  ASSERT_TRUE(m_cCollector.WaitFor(CountReaches(80)));
  // Nothing lost or repeated across the pause.
  std::vector<tagSeen> vecSeen = m_cCollector.Seen();
  vecSeen.resize(80);
  const std::vector<uint8_t> vecBytes = Joined(vecSeen);
  EXPECT_EQ(FileBytesFrom(kChannel, kBeginMs, vecBytes.size()), vecBytes);
  EXPECT_EQ(0, KestoClient_HistoryStreamSetSpeed(hStream, 8));
  EXPECT_EQ(8u, DeviceState(*pStream).dwSpeed);
  EXPECT_EQ(0, KestoClient_HistoryStreamDestroy(hStream));
}

TEST_F(CHistoryTest, ASeekDropsTheFramesOfTheOldFlag) {
  const int32_t hStream = Create(kChannel, kBeginMs);
  CHistoryStream* pStream = Stream(hStream);
  ASSERT_NE(nullptr, pStream);
  HistoryStreamTime stPosition{};
  // Before any frame the position reads zeros.
  ASSERT_EQ(0, KestoClient_HistoryStreamPosition(hStream, 1, &stPosition));
  EXPECT_EQ(0, stPosition.m_wYear);
  m_cCollector.HoldWhen(CountReaches(10));
  ASSERT_EQ(0, pStream->HistoryStreamControl(CHistoryStream::eOperationStart, 0));
  ASSERT_TRUE(m_cCollector.WaitHeld());
  // Frames already on their way carry the old flag.
  ASSERT_TRUE(SessionTestKit::WaitFor([&] { return SentWithFlag(*pStream, 0) >= 30; }));
  const uint64_t qwSeekMs = kBeginMs + 3 * kMinuteMs + 5000;
  HistoryStreamTime stSeek = TimeOf(qwSeekMs);
  ASSERT_EQ(0, KestoClient_HistoryStreamPosition(hStream, 2, &stSeek));
  EXPECT_EQ(1u, pStream->GetStreamFlag());
  m_cCollector.Release(FlagCountReaches(1, 10));
  ASSERT_TRUE(m_cCollector.WaitHeld());
  std::vector<tagSeen> vecSeen = m_cCollector.Seen();
  // The ten frames before the seek, then only the new position's.
  const std::vector<tagSeen> vecOld = WithFlag(vecSeen, 0);
  const std::vector<tagSeen> vecNew = WithFlag(vecSeen, 1);
  ASSERT_EQ(10u, vecOld.size());
  ASSERT_EQ(10u, vecNew.size());
  EXPECT_EQ(20u, vecSeen.size());
  EXPECT_GE(SentWithFlag(*pStream, 0), 30u);
  EXPECT_EQ(Joined(vecOld), FileBytesFrom(kChannel, kBeginMs, Joined(vecOld).size()));
  EXPECT_EQ(Joined(vecNew), FileBytesFrom(kChannel, qwSeekMs, Joined(vecNew).size()));

  // A seek the device refuses still advances the flag: what follows is dropped until a seek
  // succeeds.
  ASSERT_TRUE(SessionTestKit::WaitFor([&] { return SentWithFlag(*pStream, 1) >= 30; }));
  m_pDevice->Faults().ReplaceReply(
      NWCommunicationEngine::eCommandHistoryStreamPos,
      "<Command ID=\"129\"><HistoryStreamPosReply CmdReply=\"7\" Version=\"1\" /></Command>");
  EXPECT_EQ(7, KestoClient_HistoryStreamPosition(hStream, 2, &stSeek));
  EXPECT_EQ(2u, pStream->GetStreamFlag());
  m_pDevice->Faults().ReplaceReply(NWCommunicationEngine::eCommandHistoryStreamPos, "");
  m_cCollector.Release();
  ASSERT_EQ(0, KestoClient_HistoryStreamPosition(hStream, 2, &stSeek));
  EXPECT_EQ(3u, pStream->GetStreamFlag());
  ASSERT_TRUE(m_cCollector.WaitFor(FlagCountReaches(3, 10)));
  vecSeen = m_cCollector.Seen();
  EXPECT_EQ(10u, WithFlag(vecSeen, 1).size());
  EXPECT_TRUE(WithFlag(vecSeen, 2).empty());
  EXPECT_GE(SentWithFlag(*pStream, 1), 30u);
  const std::vector<tagSeen> vecAgain = WithFlag(vecSeen, 3, 10);
  EXPECT_EQ(Joined(vecAgain), FileBytesFrom(kChannel, qwSeekMs, Joined(vecAgain).size()));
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

  // The group's frames come on the first playback's connection, with its flag of the move.
  auto fnGroupChannel = [](const std::vector<tagSeen>& vecSeen, uint32_t dwChannel,
                           std::size_t nMax = SIZE_MAX) {
    std::vector<tagSeen> vecChannel;
    for (const tagSeen& stSeen : WithFlag(vecSeen, 1))
      if (stSeen.dwChannel == dwChannel && vecChannel.size() < nMax) vecChannel.push_back(stSeen);
    return vecChannel;
  };
  ASSERT_EQ(0, pFirst->HistoryStreamControl(CHistoryStream::eOperationStart, 0));
  ASSERT_TRUE(m_cCollector.WaitFor([&](const std::vector<tagSeen>& vecSeen) {
    return fnGroupChannel(vecSeen, kChannel).size() >= 20 &&
           fnGroupChannel(vecSeen, kOtherChannel).size() >= 20;
  }));
  const std::vector<tagSeen> vecSeen = m_cCollector.Seen();
  for (const tagSeen& stSeen : vecSeen) {
    // Each channel's frames arrive under the handle of its own playback.
    EXPECT_EQ(stSeen.dwChannel == kChannel ? hFirst : hSecond, stSeen.hStream);
  }
  const std::vector<tagSeen> vecFirst = fnGroupChannel(vecSeen, kChannel, 20);
  const std::vector<tagSeen> vecSecond = fnGroupChannel(vecSeen, kOtherChannel, 20);
  // One receive thread, the first playback's connection, carries both channels.
  const std::thread::id idGroup = vecFirst.front().idThread;
  for (const tagSeen& stSeen : WithFlag(vecSeen, 1)) EXPECT_EQ(idGroup, stSeen.idThread);
  for (const tagSeen& stSeen : WithFlag(vecSeen, 0)) {
    // What the member's own connection delivered before it was paused.
    EXPECT_EQ(hSecond, stSeen.hStream);
    EXPECT_NE(idGroup, stSeen.idThread);
  }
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
  ASSERT_NE(nullptr, pStream);
  m_cCollector.HoldWhen(CountReaches(5));
  ASSERT_EQ(0, pStream->HistoryStreamControl(CHistoryStream::eOperationStart, 0));
  ASSERT_TRUE(m_cCollector.WaitHeld());
  ASSERT_TRUE(SessionTestKit::WaitFor([&] { return DeviceState(*pStream).dwFramesSent >= 10; }));
  ASSERT_EQ(0, pStream->HistoryStreamControl(CHistoryStream::eOperationPause, 0));
  // The receive thread goes on to the next frame in flight and waits with it at the closed gate.
  m_cCollector.Release();
  EXPECT_FALSE(m_cCollector.WaitFor(CountReaches(6), std::chrono::milliseconds(200)));
  CLogCapture log;
  std::future<int> logout = std::async(std::launch::async, [&] { return KestoClient_UserLogout(m_hUser); });
  const bool bReturned = logout.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  EXPECT_TRUE(bReturned) << "the logout waits for the receive thread held at the gate";
  // Lets a thread that is still held go, so that a failure ends the case instead of hanging it.
  if (!bReturned) pStream->ReleaseGate();
  EXPECT_EQ(0, logout.get());
  // Not after a stop that gave up on the held thread when its time-out ran out: such a stop says
  // so, naming the time-out it waited for.
  EXPECT_EQ(0u, log.Count({"TThread<", "::Stop ", " timeout:"}));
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

TEST_F(CHistoryTest, ACreateWithoutItsMediaConnectionLeavesNothingBehind) {
  ApplicationLayer::CClient* pClient = nullptr;
  ASSERT_EQ(0, CGlobalObject::Instance().ClientManager().Client(m_hUser, pClient));
  ASSERT_NE(nullptr, pClient);
  NWCommunicationEngine::CMediaClientManager& cMediaClients = pClient->GetMediaClientManager();
  auto fnAllIdle = [&] {
    for (uint32_t i = 0; i < NWCommunicationEngine::CMediaClientManager::kDefaultClientCount; ++i)
      if (cMediaClients.CheckResourceIdle(i) != 0) return false;
    return true;
  };
  HistoryStreamCreatePara stPara = Selection(kChannel, kBeginMs);
  int32_t hStream = -1;

  // The device refuses the identifier: the playback it made is closed again with a destroy, and
  // the media client goes back.
  const uint32_t dwDestroys = m_pPlayback->RequestCount(NWCommunicationEngine::eCommandHistoryStreamDestroy);
  m_pDevice->MediaServer().SetIdentifierFault(DeviceSim::CDeviceMediaServer::eIdentifierFault::eRefuse);
  EXPECT_EQ(9, KestoClient_HistoryStreamCreate(&hStream, m_hUser, &stPara, 1));
  m_pDevice->MediaServer().SetIdentifierFault(DeviceSim::CDeviceMediaServer::eIdentifierFault::eNone);
  EXPECT_EQ(dwDestroys + 1,
            m_pPlayback->RequestCount(NWCommunicationEngine::eCommandHistoryStreamDestroy));
  EXPECT_TRUE(m_pPlayback->MediaFlags().empty());
  EXPECT_TRUE(fnAllIdle());

  // No media client free: 8, before the device is asked.
  std::vector<uint32_t> vecTaken;
  for (uint32_t dwIndex = 0; pClient->CreateMediaClient(dwIndex) == 0;) vecTaken.push_back(dwIndex);
  EXPECT_EQ(NWCommunicationEngine::CMediaClientManager::kDefaultClientCount, vecTaken.size());
  const uint32_t dwCreates = m_pPlayback->RequestCount(NWCommunicationEngine::eCommandHistoryStreamCreate);
  EXPECT_EQ(8, KestoClient_HistoryStreamCreate(&hStream, m_hUser, &stPara, 1));
  EXPECT_EQ(dwCreates, m_pPlayback->RequestCount(NWCommunicationEngine::eCommandHistoryStreamCreate));
  for (uint32_t dwIndex : vecTaken) EXPECT_EQ(0, pClient->DestroyMediaClient(dwIndex));

  // And then it works.
  ASSERT_EQ(0, KestoClient_HistoryStreamCreate(&hStream, m_hUser, &stPara, 1));
  EXPECT_FALSE(fnAllIdle());
  EXPECT_EQ(0, KestoClient_HistoryStreamDestroy(hStream));
  EXPECT_TRUE(fnAllIdle());
  EXPECT_TRUE(m_pPlayback->MediaFlags().empty());
}

TEST_F(CHistoryTest, AFrameCallbackCannotDestroyItsOwnPlayback) {
  // The first frame's callback tries to end its own playback, then collects as usual.
  struct tagSelfDestroy {
    CFrameCollector* pCollector;
    std::atomic<bool> bTried{false};
    std::atomic<int> iResult{-1};
  } stSelf{&m_cCollector};
  auto fnOnFrame = [](int32_t hStream, const MediaFrameInformation* pFrame, void* pUser) -> int32_t {
    auto* pSelf = static_cast<tagSelfDestroy*>(pUser);
    if (!pSelf->bTried.exchange(true))
      pSelf->iResult.store(KestoClient_HistoryStreamDestroy(static_cast<uint32_t>(hStream)));
    return CFrameCollector::OnFrame(hStream, pFrame, pSelf->pCollector);
  };
  const int32_t hStream = Create(kChannel, kBeginMs);
  CHistoryStream* pStream = Stream(hStream);
  ASSERT_NE(nullptr, pStream);
  ASSERT_EQ(0, KestoClient_HistoryStreamCB(hStream, fnOnFrame, &stSelf));
  ASSERT_EQ(0, pStream->HistoryStreamControl(CHistoryStream::eOperationStart, 0));
  // Refused, and nothing changed: the playback plays on, on the device as well.
  ASSERT_TRUE(m_cCollector.WaitFor(CountReaches(20)));
  EXPECT_EQ(1, stSelf.iResult.load());
  EXPECT_EQ(std::vector<uint32_t>{pStream->GetMediaFlag()}, m_pPlayback->MediaFlags());
  EXPECT_EQ(hStream, m_cCollector.Seen().back().hStream);
  EXPECT_EQ(0, KestoClient_HistoryStreamDestroy(hStream));
  EXPECT_TRUE(m_pPlayback->MediaFlags().empty());
}

TEST_F(CHistoryTest, ALostMediaConnectionRaisesEvent64Once) {
  SessionTestKit::CEventCollector cEvents;
  ASSERT_EQ(0, KestoClient_SubscribeEvent(m_hUser, 64, &SessionTestKit::CEventCollector::OnEvent,
                                          &cEvents));
  const int32_t hStream = Create(kChannel, kBeginMs);
  CHistoryStream* pStream = Stream(hStream);
  ASSERT_NE(nullptr, pStream);
  // The device drops the playback's media connection.
  ASSERT_TRUE(SessionTestKit::WaitFor(
      [&] { return m_pPlayback->CloseMediaConnection(pStream->GetMediaFlag()); }));
  ASSERT_TRUE(SessionTestKit::WaitFor([&] { return cEvents.Count() == 1; }));
  const SessionTestKit::tagEventCall stCall = cEvents.Calls()[0];
  EXPECT_EQ(m_hUser, stCall.hUser);
  EXPECT_EQ(64u, stCall.dwEvent);
  EXPECT_EQ(static_cast<uint32_t>(hStream), stCall.dwParam2);
  // The playback stays until the caller ends it, and then a late loss raises nothing more.
  const int32_t hSecond = Create(kChannel, kBeginMs);
  CHistoryStream* pSecond = Stream(hSecond);
  ASSERT_NE(nullptr, pSecond);
  EXPECT_EQ(0, KestoClient_HistoryStreamDestroy(hStream));
  EXPECT_EQ(1, pStream->SessionDisconnect());
  // A loss is raised by the destroyer's worker, which takes its requests in posting order: once
  // the event of a later loss (of the second playback) has come, one of the late loss would have
  // come before it.
  ASSERT_TRUE(SessionTestKit::WaitFor(
      [&] { return m_pPlayback->CloseMediaConnection(pSecond->GetMediaFlag()); }));
  ASSERT_TRUE(SessionTestKit::WaitFor([&] {
    for (const SessionTestKit::tagEventCall& stSeen : cEvents.Calls())
      if (stSeen.dwParam2 == static_cast<uint32_t>(hSecond)) return true;
    return false;
  }));
  const std::vector<SessionTestKit::tagEventCall> vecCalls = cEvents.Calls();
  ASSERT_EQ(2u, vecCalls.size());
  EXPECT_EQ(static_cast<uint32_t>(hStream), vecCalls[0].dwParam2);
  EXPECT_EQ(static_cast<uint32_t>(hSecond), vecCalls[1].dwParam2);
  EXPECT_EQ(0, KestoClient_HistoryStreamDestroy(hSecond));
}

}  // namespace
