// The callback relay: the libraries call the adapter's relay functions with their own handles and
// the adapter handle as user data; the caller's callbacks see only the adapter's handles and their
// own user data, each event subscriber gets its own mask, and nothing is relayed after a close.
// The tests play the library: they call the relay function a fake was given.

#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "CBrevanFakeTest.h"

namespace {

constexpr int32_t kLibraryUser = 610001;
constexpr int32_t kLibraryStream = 620002;

// What a caller's callback saw.
struct Seen {
  int32_t hHandle = -1;
  std::vector<uint64_t> words;  // the middle arguments
  void* pUser = nullptr;
};

struct Collector {
  std::mutex lock;
  std::vector<Seen> seen;
  void Add(Seen stSeen) {
    std::lock_guard<std::mutex> guard(lock);
    seen.push_back(std::move(stSeen));
  }
  std::vector<Seen> All() {
    std::lock_guard<std::mutex> guard(lock);
    return seen;
  }
};

Collector g_callsA;
Collector g_callsB;

int32_t MediaA(int32_t h, const MediaFrameInformation* pFrame, void* pUser) {
  g_callsA.Add({h, {FakeWord(pFrame)}, pUser});
  return 0;
}
int32_t VoiceA(int32_t h, uint32_t dwEvent, const VoiceStreamData* pData, void* pUser) {
  g_callsA.Add({h, {dwEvent, FakeWord(pData)}, pUser});
  return 0;
}
int32_t ChannelA(int32_t h, const MediaDataBlock* pData, void* pUser) {
  g_callsA.Add({h, {FakeWord(pData)}, pUser});
  return 0;
}
int32_t UploadA(int32_t h, FileUploadStatus stStatus, void* pUser) {
  g_callsA.Add({h,
                {stStatus.m_dwBytesSent, stStatus.m_dwStatus, stStatus.m_dwLastCommand,
                 stStatus.m_dwLastLength, stStatus.m_dwReserved},
                pUser});
  return 0;
}
int32_t DownloadA(int32_t h, const uint8_t* pbyData, int32_t nLength, void* pUser) {
  g_callsA.Add({h, {FakeWord(pbyData), FakeWord(nLength)}, pUser});
  return 0;
}
int32_t EventA(int32_t h, uint32_t dwEvent, uint32_t dwParam1, uint32_t dwParam2, uint32_t dwParam3,
               void* pUser) {
  g_callsA.Add({h, {dwEvent, dwParam1, dwParam2, dwParam3}, pUser});
  return 0;
}
int32_t EventB(int32_t h, uint32_t dwEvent, uint32_t dwParam1, uint32_t dwParam2, uint32_t dwParam3,
               void* pUser) {
  g_callsB.Add({h, {dwEvent, dwParam1, dwParam2, dwParam3}, pUser});
  return 0;
}

int g_nUserA = 0;
int g_nUserB = 0;

class BrevanCallbackRelayTest : public CBrevanFakeTest {
 protected:
  void SetUp() override {
    CBrevanFakeTest::SetUp();
    g_callsA.seen.clear();
    g_callsB.seen.clear();
    StartAdapter();
    // Slot 0 of each table is taken first, so that the adapter's handles are not 0.
    Login(PROTOCOL_INDEX_PRIVATE, 1);
    m_hUser = Login(PROTOCOL_INDEX_PRIVATE, kLibraryUser);
    OpenStream(m_hUser, 2);
    m_hStream = OpenStream(m_hUser, kLibraryStream);
    CFakeRecorder::ClearCalls();
  }

  // The relay function and the user data that the library was given by the last registration.
  template <typename TCallBack>
  void Relay(const std::string& strFunction, TCallBack& pfnRelay, void*& pUser) {
    const auto calls = CFakeRecorder::CallsOf(strFunction);
    ASSERT_FALSE(calls.empty()) << strFunction;
    const auto& words = calls.back().words;
    ASSERT_GE(words.size(), 3u);
    pfnRelay = reinterpret_cast<TCallBack>(static_cast<uintptr_t>(words[words.size() - 2]));
    pUser = reinterpret_cast<void*>(static_cast<uintptr_t>(words.back()));
    ASSERT_NE(nullptr, reinterpret_cast<void*>(pfnRelay));
  }

  int32_t m_hUser = -1;
  int32_t m_hStream = -1;
};

TEST_F(BrevanCallbackRelayTest, FramesArriveWithTheAdapterHandleAndTheCallersUserData) {
  ASSERT_EQ(0, Brevan_StreamMediaCB(m_hStream, &MediaA, &g_nUserA));
  StreamMediaCallBack pfnRelay = nullptr;
  void* pRelayUser = nullptr;
  Relay("KestoClient_StreamMediaCB", pfnRelay, pRelayUser);
  ASSERT_NE(reinterpret_cast<void*>(&MediaA), reinterpret_cast<void*>(pfnRelay));

  MediaFrameInformation stFrame{};
  int32_t nRelayed = -1;
  // A library thread, as the frames come.
  std::thread library([&] { nRelayed = pfnRelay(kLibraryStream, &stFrame, pRelayUser); });
  library.join();
  EXPECT_EQ(0, nRelayed);
  const auto seen = g_callsA.All();
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(m_hStream, seen[0].hHandle);
  EXPECT_EQ(FakeWord(&stFrame), seen[0].words[0]);
  EXPECT_EQ(&g_nUserA, seen[0].pUser);
}

// Every stream kind keeps its own callback and passes the library's middle arguments unchanged.
TEST_F(BrevanCallbackRelayTest, EachStreamKindRelaysItsOwnShape) {
  MediaFrameInformation stFrame{};
  VoiceStreamData stVoice{};
  MediaDataBlock stBlock{};
  const uint8_t abyData[4] = {1, 2, 3, 4};
  FileUploadStatus stStatus{1000, 2, 3, 4, 5};

  ASSERT_EQ(0, Brevan_HistoryStreamCB(m_hStream, &MediaA, &g_nUserA));
  StreamMediaCallBack pfnMedia = nullptr;
  void* pUser = nullptr;
  Relay("KestoClient_HistoryStreamCB", pfnMedia, pUser);
  EXPECT_EQ(0, pfnMedia(kLibraryStream, &stFrame, pUser));

  ASSERT_EQ(0, Brevan_StreamMediaRawCB(m_hStream, &MediaA, &g_nUserA));
  StreamMediaRawCallBack pfnRaw = nullptr;
  Relay("KestoClient_StreamMediaRawCB", pfnRaw, pUser);
  EXPECT_EQ(0, pfnRaw(kLibraryStream, &stFrame, pUser));

  ASSERT_EQ(0, Brevan_VoiceStreamCB(m_hStream, &VoiceA, &g_nUserA));
  VoiceStreamCallBack pfnVoice = nullptr;
  Relay("KestoClient_VoiceStreamCB", pfnVoice, pUser);
  EXPECT_EQ(0, pfnVoice(kLibraryStream, 2, &stVoice, pUser));

  ASSERT_EQ(0, Brevan_TransparentChannelCB(m_hStream, &ChannelA, &g_nUserA));
  TransparentChannelCallBack pfnChannel = nullptr;
  Relay("KestoClient_TransparentChannelCB", pfnChannel, pUser);
  EXPECT_EQ(0, pfnChannel(kLibraryStream, &stBlock, pUser));

  ASSERT_EQ(0, Brevan_FileUploadCB(m_hStream, &UploadA, &g_nUserA));
  FileUploadCallBack pfnUpload = nullptr;
  Relay("KestoClient_FileUploadCB", pfnUpload, pUser);
  EXPECT_EQ(0, pfnUpload(kLibraryStream, stStatus, pUser));

  ASSERT_EQ(0, Brevan_FileDownloadCB(m_hStream, &DownloadA, &g_nUserA));
  FileDownloadCallBack pfnDownload = nullptr;
  Relay("KestoClient_FileDownloadCB", pfnDownload, pUser);
  EXPECT_EQ(0, pfnDownload(kLibraryStream, abyData, -1, pUser));

  const auto seen = g_callsA.All();
  const std::vector<std::vector<uint64_t>> expected = {
      {FakeWord(&stFrame)}, {FakeWord(&stFrame)}, {2, FakeWord(&stVoice)},
      {FakeWord(&stBlock)}, {1000, 2, 3, 4, 5},   {FakeWord(&abyData[0]), FakeWord(int32_t{-1})},
  };
  ASSERT_EQ(expected.size(), seen.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m_hStream, seen[i].hHandle);
    EXPECT_EQ(expected[i], seen[i].words);
    EXPECT_EQ(&g_nUserA, seen[i].pUser);
  }
}

// The desktop subscribes link events (6) and alarms (8065) on one login with two callbacks: each
// gets its own events, and the library is subscribed to both masks at once.
TEST_F(BrevanCallbackRelayTest, TwoSubscribersOfOneLoginEachGetTheEventsOfTheirMask) {
  ASSERT_EQ(0, Brevan_SubscribeEvent(m_hUser, 6, &EventA, &g_nUserA));
  ASSERT_EQ(0, Brevan_SubscribeEvent(m_hUser, 8065, &EventB, &g_nUserB));
  const auto subscriptions = CFakeRecorder::CallsOf("KestoClient_SubscribeEvent");
  ASSERT_EQ(2u, subscriptions.size());
  EXPECT_EQ(kLibraryUser, static_cast<int32_t>(subscriptions[0].words[0]));
  EXPECT_EQ(6u, subscriptions[0].words[1]);
  EXPECT_EQ(6u | 8065u, subscriptions[1].words[1]);
  EXPECT_EQ(subscriptions[0].words[2], subscriptions[1].words[2]);

  EventCallBack pfnRelay = nullptr;
  void* pUser = nullptr;
  Relay("KestoClient_SubscribeEvent", pfnRelay, pUser);
  EXPECT_EQ(0, pfnRelay(kLibraryUser, 2, 11, 12, 13, pUser));    // link lost: A
  EXPECT_EQ(0, pfnRelay(kLibraryUser, 1, 21, 22, 23, pUser));    // alarm: B
  EXPECT_EQ(0, pfnRelay(kLibraryUser, 128, 31, 32, 33, pUser));  // bit 7: B
  EXPECT_EQ(1, pfnRelay(kLibraryUser, 64, 0, 0, 0, pUser));      // nobody's
  EXPECT_EQ(1, pfnRelay(kLibraryUser, 0, 0, 0, 0, pUser));

  const auto seenA = g_callsA.All();
  ASSERT_EQ(1u, seenA.size());
  EXPECT_EQ(m_hUser, seenA[0].hHandle);
  EXPECT_EQ((std::vector<uint64_t>{2, 11, 12, 13}), seenA[0].words);
  EXPECT_EQ(&g_nUserA, seenA[0].pUser);
  const auto seenB = g_callsB.All();
  ASSERT_EQ(2u, seenB.size());
  EXPECT_EQ(m_hUser, seenB[0].hHandle);
  EXPECT_EQ((std::vector<uint64_t>{1, 21, 22, 23}), seenB[0].words);
  EXPECT_EQ((std::vector<uint64_t>{128, 31, 32, 33}), seenB[1].words);
  EXPECT_EQ(&g_nUserB, seenB[1].pUser);

  // The same subscriber again widens its own mask instead of taking a second place.
  ASSERT_EQ(0, Brevan_SubscribeEvent(m_hUser, 64, &EventA, &g_nUserA));
  EXPECT_EQ(6u | 8065u | 64u, CFakeRecorder::CallsOf("KestoClient_SubscribeEvent").back().words[1]);
  EXPECT_EQ(0, pfnRelay(kLibraryUser, 64, 0, 0, 0, pUser));
  EXPECT_EQ(2u, g_callsA.All().size());
  EXPECT_EQ(2u, g_callsB.All().size());
}

TEST_F(BrevanCallbackRelayTest, UnsubscribedBitsReachNoSubscriber) {
  ASSERT_EQ(0, Brevan_SubscribeEvent(m_hUser, 6, &EventA, &g_nUserA));
  ASSERT_EQ(0, Brevan_SubscribeEvent(m_hUser, 3, &EventB, &g_nUserB));
  EventCallBack pfnRelay = nullptr;
  void* pUser = nullptr;
  Relay("KestoClient_SubscribeEvent", pfnRelay, pUser);
  ASSERT_EQ(0, Brevan_UnSubscribeEvent(m_hUser, 2));
  EXPECT_EQ(1, pfnRelay(kLibraryUser, 2, 0, 0, 0, pUser));
  EXPECT_EQ(0, pfnRelay(kLibraryUser, 4, 0, 0, 0, pUser));
  EXPECT_EQ(0, pfnRelay(kLibraryUser, 1, 0, 0, 0, pUser));
  EXPECT_EQ(1u, g_callsA.All().size());
  EXPECT_EQ(1u, g_callsB.All().size());
  // A subscriber left with no bits gives its place up: fill the places, then free B's.
  int anOtherUsers[BREVAN_EVENT_SUBSCRIBERS] = {};
  for (int i = 0; i < BREVAN_EVENT_SUBSCRIBERS - 2; ++i) {
    ASSERT_EQ(0, Brevan_SubscribeEvent(m_hUser, 8, &EventA, &anOtherUsers[i]));
  }
  EXPECT_EQ(BREVAN_RESULT_NO_FREE_SLOT, Brevan_SubscribeEvent(m_hUser, 8, &EventB, nullptr));
  ASSERT_EQ(0, Brevan_UnSubscribeEvent(m_hUser, 1));
  EXPECT_EQ(0, Brevan_SubscribeEvent(m_hUser, 8, &EventB, nullptr));
}

// A handle that is closed, or a login that logged out, keeps no callback: neither a late call of
// the library nor the next owner of the handle reaches the previous owner's callback.
TEST_F(BrevanCallbackRelayTest, NothingIsRelayedAfterTheHandleWasClosed) {
  ASSERT_EQ(0, Brevan_StreamMediaCB(m_hStream, &MediaA, &g_nUserA));
  ASSERT_EQ(0, Brevan_SubscribeEvent(m_hUser, 6, &EventA, &g_nUserA));
  StreamMediaCallBack pfnMedia = nullptr;
  void* pStreamUser = nullptr;
  Relay("KestoClient_StreamMediaCB", pfnMedia, pStreamUser);
  EventCallBack pfnEvent = nullptr;
  void* pEventUser = nullptr;
  Relay("KestoClient_SubscribeEvent", pfnEvent, pEventUser);

  ASSERT_EQ(0, Brevan_RealStreamDisconnect(m_hStream));
  ASSERT_EQ(0, Brevan_UserLogout(m_hUser));
  MediaFrameInformation stFrame{};
  EXPECT_EQ(1, pfnMedia(kLibraryStream, &stFrame, pStreamUser));
  EXPECT_EQ(1, pfnEvent(kLibraryUser, 2, 0, 0, 0, pEventUser));

  // The handles are handed out again; the new owners have registered nothing yet.
  const int32_t hUser = Login(PROTOCOL_INDEX_PRIVATE, 9);
  ASSERT_EQ(m_hUser, hUser);
  ASSERT_EQ(m_hStream, OpenStream(hUser, 10));
  EXPECT_EQ(1, pfnMedia(10, &stFrame, pStreamUser));
  EXPECT_EQ(1, pfnEvent(9, 2, 0, 0, 0, pEventUser));
  EXPECT_TRUE(g_callsA.All().empty());
}

TEST_F(BrevanCallbackRelayTest, RelayWithNothingRegisteredAnswers1AndLogsAtMostOnceASecond) {
  StreamMediaCallBack pfnRelay = nullptr;
  void* pUser = nullptr;
  ASSERT_EQ(0, Brevan_StreamMediaCB(m_hStream, &MediaA, &g_nUserA));
  Relay("KestoClient_StreamMediaCB", pfnRelay, pUser);
  m_pLog->Clear();
  MediaFrameInformation stFrame{};
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(1, pfnRelay(1, &stFrame, reinterpret_cast<void*>(intptr_t{999})));
    EXPECT_EQ(1, pfnRelay(1, &stFrame, reinterpret_cast<void*>(intptr_t{-1})));
    EXPECT_EQ(1, pfnRelay(1, &stFrame, reinterpret_cast<void*>(intptr_t{BREVAN_HANDLE_COUNT})));
  }
  EXPECT_LE(m_pLog->LinesWith("SetStreamMediaCB").size(), 1u);
  EXPECT_TRUE(g_callsA.All().empty());
}

TEST_F(BrevanCallbackRelayTest, RegistrationOnAHandleThatIsNotOpenStoresNothing) {
  EXPECT_EQ(BREVAN_RESULT_HANDLE_NOT_OPEN, Brevan_StreamMediaCB(500, &MediaA, &g_nUserA));
  EXPECT_EQ(BREVAN_RESULT_HANDLE_NOT_OPEN, Brevan_SubscribeEvent(500, 6, &EventA, &g_nUserA));
  EXPECT_TRUE(CFakeRecorder::Calls().empty());
  // Were anything stored for 500, a library call with that handle would reach it.
  ASSERT_EQ(0, Brevan_StreamMediaCB(m_hStream, &MediaA, &g_nUserA));
  StreamMediaCallBack pfnRelay = nullptr;
  void* pUser = nullptr;
  Relay("KestoClient_StreamMediaCB", pfnRelay, pUser);
  MediaFrameInformation stFrame{};
  EXPECT_EQ(1, pfnRelay(1, &stFrame, reinterpret_cast<void*>(intptr_t{500})));
  EXPECT_TRUE(g_callsA.All().empty());
}

TEST_F(BrevanCallbackRelayTest, NullCallbackRemovesTheKindAndReachesTheLibraryAsNull) {
  ASSERT_EQ(0, Brevan_StreamMediaCB(m_hStream, &MediaA, &g_nUserA));
  StreamMediaCallBack pfnRelay = nullptr;
  void* pUser = nullptr;
  Relay("KestoClient_StreamMediaCB", pfnRelay, pUser);
  ASSERT_EQ(0, Brevan_StreamMediaCB(m_hStream, nullptr, nullptr));
  EXPECT_EQ(0u, CFakeRecorder::CallsOf("KestoClient_StreamMediaCB").back().words[1]);
  MediaFrameInformation stFrame{};
  EXPECT_EQ(1, pfnRelay(kLibraryStream, &stFrame, pUser));
  EXPECT_TRUE(g_callsA.All().empty());
}

// The caller's callback runs without any adapter lock held, so it may call the adapter.
int32_t StopFromTheCallback(int32_t h, const MediaFrameInformation*, void* pUser) {
  *static_cast<int32_t*>(pUser) = Brevan_StreamMediaControl(h, 2);
  return 0;
}

TEST_F(BrevanCallbackRelayTest, CallbackMayCallTheAdapter) {
  int32_t nControl = -1;
  ASSERT_EQ(0, Brevan_StreamMediaCB(m_hStream, &StopFromTheCallback, &nControl));
  StreamMediaCallBack pfnRelay = nullptr;
  void* pUser = nullptr;
  Relay("KestoClient_StreamMediaCB", pfnRelay, pUser);
  MediaFrameInformation stFrame{};
  EXPECT_EQ(0, pfnRelay(kLibraryStream, &stFrame, pUser));
  EXPECT_EQ(0, nControl);
  const auto controls = CFakeRecorder::CallsOf("KestoClient_StreamMediaControl");
  ASSERT_EQ(1u, controls.size());
  EXPECT_EQ(kLibraryStream, static_cast<int32_t>(controls[0].words[0]));
}

}  // namespace
