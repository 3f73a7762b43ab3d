// Classic live streams through the exported functions against the virtual device's classic mode:
// what arrives and in which form, the frame type rule, a refused create, the recovery of a lost
// media connection and of a silent stream, and a callback that blocks.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "../api/LogCapture.h"
#include "../system/SilentPeer.h"
#include "CRealStreamClassic.h"
#include "CRealStreamCreateRequest.h"
#include "CVoiceStreamClassic.h"
#include "ClassicServiceTestKit.h"
#include "KestoTestEnvironment.h"
#include "MediaStreamFormat.h"

namespace {

using namespace ClassicServiceTestKit;

std::string RunCommand(const std::string& strCommand) {
  std::string strOut;
  FILE* pPipe = popen(strCommand.c_str(), "r");
  if (pPipe == nullptr) return "popen failed";
  char ac[512];
  while (fgets(ac, sizeof ac, pPipe) != nullptr) strOut += ac;
  pclose(pPipe);
  return strOut;
}

uint32_t VideoFrames(const std::vector<Bytes>& vecFrames) {
  uint32_t dwCount = 0;
  for (const Bytes& vecFrame : vecFrames)
    dwCount += vecFrame.size() > 4 && vecFrame[4] != 8 ? 1 : 0;
  return dwCount;
}

class CClassicLiveTest : public CClassicServiceTest {
 protected:
  bool WaitAllDelivered(CFrameCollector& cFrames, int32_t hStream, uint32_t dwChannel) {
    return WaitFor(
        [&] {
          // The sender is done (its frame limit reached), and everything it sent has come.
          const auto vecSent = Classic().Live().SentFrames(dwChannel);
          return Classic().Live().FinishedSenders() >= 1 && VideoFrames(vecSent) >= kFrameLimit &&
                 cFrames.Count(hStream) == vecSent.size();
        },
        60000);
  }
};

TEST_F(CClassicLiveTest, FramesArriveByteIdenticalWithTheirTypeAndDecode) {
  CFrameCollector cFrames;
  const int32_t hStream = OpenLive(1, cFrames);
  ASSERT_GE(hStream, 512);
  EXPECT_EQ(0, KestoClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1));
  ASSERT_TRUE(WaitAllDelivered(cFrames, hStream, 1));
  const auto vecSent = Classic().Live().SentFrames(1);
  const auto vecGot = cFrames.Frames(hStream);
  ASSERT_EQ(vecSent.size(), vecGot.size());
  const std::string strPath = TempPath("live.h264");
  {
    std::ofstream out(strPath, std::ios::binary);
    for (std::size_t i = 0; i < vecGot.size(); ++i) {
      ASSERT_EQ(vecSent[i], vecGot[i].bytes) << "frame " << i;
      // The frame's own header names its type; the classic stream carries no time.
      EXPECT_EQ(vecSent[i][4], vecGot[i].dwFrameType) << "frame " << i;
      EXPECT_EQ(0u, vecGot[i].dwWordA);
      EXPECT_EQ(0, vecGot[i].stTime.m_wYear);
      if (vecGot[i].dwFrameType == MediaStreamFormat::kFrameAudio) continue;
      out.write(reinterpret_cast<const char*>(vecGot[i].bytes.data()) +
                    MediaStreamFormat::kFrameHeaderExSize,
                static_cast<std::streamsize>(vecGot[i].bytes.size() -
                                             MediaStreamFormat::kFrameHeaderExSize));
    }
  }
  EXPECT_EQ(MediaStreamFormat::kFrameKey, vecGot[0].dwFrameType);
  if (!RunCommand("command -v ffmpeg").empty()) {
    EXPECT_EQ("", RunCommand("ffmpeg -v error -f h264 -i '" + strPath + "' -f null - 2>&1"));
  } else {
    KESTO_NEEDS(false, "ffmpeg (package ffmpeg)");
  }
  std::remove(strPath.c_str());
  EXPECT_EQ(0, KestoClient_RealStreamDisconnect(static_cast<uint32_t>(hStream)));
  EXPECT_EQ(1u, Classic().Live().DestroyCount());
  EXPECT_EQ(0u, MediaClientsInUse());
  EXPECT_EQ(0u, CGlobalObject::Instance().ClassicMediaResources().UsedCount());
}

// The stream type: the create answer's last byte until a frame brings its own header; a frame
// without one keeps the type of the frame before.
TEST_F(CClassicLiveTest, FrameTypeFollowsTheFramesOwnHeader) {
  struct tagCase {
    Bytes vecFrame;
    uint32_t dwExpected;
  };
  const std::vector<tagCase> vecCases = {
      {{0x00, 0x00, 0x01, 0xC7, 0x02, 0xAA}, 2}, {{0x11, 0x22, 0x33, 0x44, 0x55}, 2},
      {{0x00, 0x00, 0x01, 0xC7, 0x01, 0x00}, 1}, {{0x00, 0x00, 0x01, 0xC7}, 1},
      {{0x00, 0x00, 0x01, 0xC7, 0x08}, 8},
  };
  ApplicationLayer::CRealStreamClassic cStream;
  CFrameCollector cFrames;
  cStream.SetStreamHandle(600);
  cStream.SetFrameCallBack(&CFrameCollector::OnFrame, &cFrames);
  for (const tagCase& stCase : vecCases) {
    const NWCommunicationEngine::MediaBlock stBlock{stCase.vecFrame.data(),
                                                    static_cast<uint32_t>(stCase.vecFrame.size())};
    cStream.ReceiveMediaStream(nullptr, &stBlock, nullptr);
  }
  const auto vecGot = cFrames.Frames(600);
  ASSERT_EQ(vecCases.size(), vecGot.size());
  for (std::size_t i = 0; i < vecCases.size(); ++i) {
    EXPECT_EQ(vecCases[i].dwExpected, vecGot[i].dwFrameType) << "case " << i;
    EXPECT_EQ(vecCases[i].vecFrame, vecGot[i].bytes);
  }
}

TEST_F(CClassicLiveTest, BeforeAnyFrameTheTypeIsTheCreateAnswersLastByte) {
  Classic().Live().SetFault(DeviceSim::CClassicLiveService::eFault::eSilent);
  CFrameCollector cFrames;
  const int32_t hStream = OpenLive(0, cFrames);
  ASSERT_GE(hStream, 512);
  ApplicationLayer::CRealStreamClassic* pStream = nullptr;
  ASSERT_EQ(0, m_pClient->GetRealStreamManager().Get(0, pStream));
  EXPECT_EQ(DeviceSim::CClassicLiveService::kStreamType, pStream->GetStreamType());
  // Live streams run from their connect: the control asks nothing of the device.
  const uint32_t dwRequests = Classic().RequestCount(0x05000000);
  EXPECT_EQ(0, KestoClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1));
  EXPECT_EQ(dwRequests, Classic().RequestCount(0x05000000));
  EXPECT_EQ(0, KestoClient_RealStreamDisconnect(static_cast<uint32_t>(hStream)));
}

TEST_F(CClassicLiveTest, RefusedCreateGives17AndLeavesNoMediaConnection) {
  Classic().Live().SetFault(DeviceSim::CClassicLiveService::eFault::eRefuse);
  StreamConnectPara stPara{0, 1, 1, {0, 0, 0}};
  int32_t hStream = -1;
  EXPECT_EQ(17, KestoClient_RealStreamConnect(&hStream, static_cast<uint32_t>(m_hUser), &stPara));
  EXPECT_EQ(-1, hStream);
  EXPECT_EQ(0u, MediaClientsInUse());
  EXPECT_TRUE(Classic().MediaServer().HeldLinkIDs().empty());
  EXPECT_EQ(0u, CGlobalObject::Instance().ClassicMediaResources().UsedCount());
  EXPECT_TRUE(m_pClient->GetRealStreamManager().UsedSlots().empty());
}

TEST_F(CClassicLiveTest, LostMediaConnectionReconnectsOnceWithTheSameParameters) {
  Classic().Live().SetFrameLimit(0);
  CFrameCollector cFrames;
  const int32_t hStream = OpenLive(3, cFrames);
  ASSERT_GE(hStream, 512);
  ASSERT_TRUE(WaitFor([&] { return cFrames.Count(hStream) > 5; }));
  // Dropped from the device's side; the client's receive thread reports it once.
  ASSERT_EQ(1u, Classic().Live().DropMediaConnections());
  ASSERT_TRUE(WaitFor([&] { return Classic().Live().CreateCount() == 2; }));
  const std::size_t nBefore = cFrames.Count(hStream);
  ASSERT_TRUE(WaitFor([&] { return cFrames.Count(hStream) > nBefore + 5; }));
  EXPECT_EQ(2u, Classic().Live().CreateCount());
  EXPECT_EQ(1u, Classic().Live().OpenStreamCount());
  // The same channel again: its frames keep coming on the same handle.
  EXPECT_GT(Classic().Live().SentFrames(3).size(), nBefore);
  // Done with it, the reconnect list drops the request (once the recovery has returned).
  EXPECT_TRUE(WaitFor([] { return CGlobalObject::Instance().ReconnectList().PendingCount() == 0; }));
  EXPECT_EQ(0, KestoClient_RealStreamDisconnect(static_cast<uint32_t>(hStream)));
  EXPECT_EQ(0u, MediaClientsInUse());
}

// Six keep-alive ticks of 50 ms without a frame give the death notice; the stream is connected
// again.
class CClassicLiveSilenceTest : public CClassicLiveTest {
 protected:
  uint32_t KeepAlivePeriodMs() override { return 50; }
};

TEST_F(CClassicLiveSilenceTest, SilenceGivesTheDeathNoticeAfterSixTicks) {
  Classic().Live().SetFault(DeviceSim::CClassicLiveService::eFault::eSilent);
  CFrameCollector cFrames;
  const auto tStart = std::chrono::steady_clock::now();
  const int32_t hStream = OpenLive(0, cFrames);
  ASSERT_GE(hStream, 512);
  ASSERT_TRUE(WaitFor([&] { return Classic().Live().CreateCount() >= 2; }));
  const auto msElapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - tStart)
                             .count();
  // At the sixth tick after the last refresh at the earliest (five whole periods).
  EXPECT_GE(msElapsed, 5 * 50);
  EXPECT_EQ(0, KestoClient_RealStreamDisconnect(static_cast<uint32_t>(hStream)));
}

// A callback that holds the receive thread is not silence of the device's. Six ticks of 200 ms:
// frames pausing for 1.2 s on a loaded machine before the callback blocks would be a real death.
class CClassicLiveBlockedCallbackTest : public CClassicLiveTest {
 protected:
  uint32_t KeepAlivePeriodMs() override { return 200; }
};

TEST_F(CClassicLiveBlockedCallbackTest, ACallbackThatBlocksIsNotTakenForSilence) {
  static std::atomic<bool> s_bRelease{false};
  static std::atomic<int> s_iCalls{0};
  s_bRelease.store(false);
  s_iCalls.store(0);
  // Whatever fails below, the receive thread is let go, so that the stream can be closed.
  struct CRelease {
    ~CRelease() { s_bRelease.store(true); }
  } cRelease;
  Classic().Live().SetFrameLimit(0);
  CLogCapture cLog;
  StreamConnectPara stPara{2, 1, 1, {0, 0, 0}};
  int32_t hStream = -1;
  ASSERT_EQ(0, KestoClient_RealStreamConnect(&hStream, static_cast<uint32_t>(m_hUser), &stPara));
  auto fnBlock = [](int32_t, const MediaFrameInformation*, void*) -> int32_t {
    if (s_iCalls.fetch_add(1) == 0) {
      while (!s_bRelease.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
  };
  ASSERT_EQ(0, KestoClient_StreamMediaCB(static_cast<uint32_t>(hStream), fnBlock, nullptr));
  ASSERT_TRUE(WaitFor([] { return s_iCalls.load() > 0; }));
  // Eight times the silence: the list asks again and again, and the stream stays.
  ASSERT_TRUE(WaitFor(
      [&] { return cLog.Count({"death, but application dispose stream no return"}) >= 3; }));
  EXPECT_EQ(1u, Classic().Live().CreateCount());
  // Two more rounds of asking, counted rather than slept, and still no new stream.
  ASSERT_TRUE(WaitFor(
      [&] { return cLog.Count({"death, but application dispose stream no return"}) >= 5; }));
  EXPECT_EQ(1u, Classic().Live().CreateCount());
  s_bRelease.store(true);
  ASSERT_TRUE(WaitFor([&] { return s_iCalls.load() > 10; }));
  EXPECT_EQ(1u, Classic().Live().CreateCount());
  EXPECT_EQ(0, KestoClient_RealStreamDisconnect(static_cast<uint32_t>(hStream)));
}

// A device that holds the request that would restore a stream: the caller's close comes back while
// the recovery still waits for the device, and once the device answers after all the recovery
// undoes what it made.
class CClassicLiveRecoveryCallerTest : public CClassicLiveTest {
 protected:
  static constexpr uint32_t kCreate = CmdPacket::CRealStreamCreateRequest::kCode;
  // Ends only a hang: a call that comes back at all comes back in moments.
  static constexpr int kHangGuardMs = 60000;
  // Longer than the hang guard, so that a call that waited for the recovery's unanswered
  // request cannot come back within it.
  static constexpr uint32_t kReplyTimeoutMs = 90000;
  // Longer than any test: ended by Release.
  static constexpr uint32_t kHoldMs = 10 * 60 * 1000;

  void SetUp() override {
    CClassicLiveTest::SetUp();
    ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, kReplyTimeoutMs));
  }
  void TearDown() override {
    m_pDevice->Faults().Release();
    CClassicLiveTest::TearDown();
    m_pDevice->Faults().Reset();
  }
  // Whether the reconnect list is running the recovery of this stream (a live stream's, or of
  // the given kind) at this moment.
  static bool IsRecovering(int32_t hStream,
                           uint32_t dwType = ApplicationLayer::CRealStreamClassic::kReconnectType) {
    ApplicationLayer::tagReconnectRequest stCurrent{};
    CGlobalObject::Instance().ReconnectList().GetCurrentRecover(stCurrent);
    return stCurrent.m_dwReconnectID != 0 && stCurrent.m_dwType == dwType &&
           stCurrent.m_dwIndex == static_cast<uint32_t>(hStream);
  }
};

TEST_F(CClassicLiveRecoveryCallerTest, CloseReturnsWhileTheRecoveryWaitsForTheDevice) {
  Classic().Live().SetFrameLimit(0);
  CFrameCollector cFrames;
  const int32_t hStream = OpenLive(3, cFrames);
  ASSERT_GE(hStream, 512);
  ASSERT_TRUE(WaitFor([&] { return cFrames.Count(hStream) > 5; }));
  m_pDevice->Faults().SetReplyFault(kCreate, DeviceSim::eFaultDelay, kHoldMs);
  ASSERT_EQ(1u, Classic().Live().DropMediaConnections());
  ASSERT_TRUE(WaitFor([&] {
    return m_pDevice->Faults().HeldRequests(kCreate) == 1 && IsRecovering(hStream);
  })) << "the recovery does not ask for the stream anew";
  const uint32_t dwCreates = Classic().Live().CreateCount();

  std::atomic<bool> bReturned{false};
  std::atomic<int32_t> iResult{-1};
  std::thread caller([&] {
    iResult.store(KestoClient_RealStreamDisconnect(static_cast<uint32_t>(hStream)));
    bReturned.store(true);
  });
  const bool bInTime = WaitFor([&] { return bReturned.load(); }, kHangGuardMs);
  const bool bStillWaiting = IsRecovering(hStream);
  EXPECT_TRUE(bInTime) << "the close waited for the recovery's round trip";
  EXPECT_TRUE(bStillWaiting) << "the close came back only after the recovery's wait";
  caller.join();
  EXPECT_EQ(0, iResult.load());
  EXPECT_EQ(0u, CGlobalObject::Instance().ReconnectList().PendingCount());
  EXPECT_EQ(1u, m_pDevice->Faults().HeldRequests(kCreate));
  // The held create comes through and makes a stream on the device; the recovery ends it again
  // and closes its media connection.
  m_pDevice->Faults().ClearReplyFaults();
  m_pDevice->Faults().Release();
  EXPECT_TRUE(WaitFor([&] { return Classic().Live().CreateCount() == dwCreates + 1; }));
  EXPECT_TRUE(WaitFor([&] { return !IsRecovering(hStream); }, kHangGuardMs));
  EXPECT_TRUE(WaitFor([&] { return Classic().Live().OpenStreamCount() == 0; }));
  EXPECT_TRUE(WaitFor([&] { return MediaClientsInUse() == 0; }));
  // The login carries on: the same channel plays again.
  CFrameCollector cAgain;
  const int32_t hAgain = OpenLive(3, cAgain);
  ASSERT_GE(hAgain, 512);
  EXPECT_TRUE(WaitFor([&] { return cAgain.Count(hAgain) > 5; }));
  EXPECT_EQ(0, KestoClient_RealStreamDisconnect(static_cast<uint32_t>(hAgain)));
}

enum class eClassicEnd { eLogout, eLibraryStop };

struct tagClassicEndCase {
  const char* pszName;
  eClassicEnd eHow;
};

class CClassicRecoveryEndTest : public CClassicLiveRecoveryCallerTest,
                                public ::testing::WithParamInterface<tagClassicEndCase> {};

// The device drops the request that would restore a stream, and the command connection carries
// one request at a time: a logout or the library's stop comes back while the recovery still
// waits for that answer, and the login ends on the device.
TEST_P(CClassicRecoveryEndTest, CallReturnsWhileTheRecoveryWaitsForTheDevice) {
  const tagClassicEndCase& stCase = GetParam();
  Classic().Live().SetFrameLimit(0);
  CFrameCollector cFrames;
  const int32_t hStream = OpenLive(3, cFrames);
  ASSERT_GE(hStream, 512);
  ASSERT_TRUE(WaitFor([&] { return cFrames.Count(hStream) > 5; }));
  m_pDevice->Faults().SetReplyFault(kCreate, DeviceSim::eFaultDrop);
  ASSERT_EQ(1u, Classic().Live().DropMediaConnections());
  ASSERT_TRUE(WaitFor([&] {
    return m_pDevice->Faults().DroppedRequests(kCreate) == 1 && IsRecovering(hStream);
  })) << "the recovery does not ask for the stream anew";

  std::atomic<bool> bReturned{false};
  std::atomic<int32_t> iResult{-1};
  std::thread caller([&] {
    iResult.store(stCase.eHow == eClassicEnd::eLogout ? KestoClient_UserLogout(m_hUser)
                                                      : KestoClient_Stop());
    bReturned.store(true);
  });
  EXPECT_TRUE(WaitFor([&] { return bReturned.load(); }, kHangGuardMs))
      << "the call waited for the recovery's round trip";
  caller.join();
  EXPECT_EQ(0, iResult.load());
  m_hUser = -1;
  EXPECT_TRUE(WaitFor([&] { return !IsRecovering(hStream); }, kHangGuardMs));
  EXPECT_EQ(0u, CGlobalObject::Instance().ReconnectList().PendingCount());
  EXPECT_TRUE(WaitFor([&] { return Classic().OpenSessionCount() == 0; }));
  EXPECT_TRUE(WaitFor([&] { return Classic().Live().OpenStreamCount() == 0; }));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, CClassicRecoveryEndTest,
    ::testing::Values(tagClassicEndCase{"Logout", eClassicEnd::eLogout},
                      tagClassicEndCase{"LibraryStop", eClassicEnd::eLibraryStop}),
    [](const ::testing::TestParamInfo<tagClassicEndCase>& info) { return info.param.pszName; });

enum class eClassicSilentEnd { eLogout, eLibraryStop, eClose };

struct tagClassicSilentCase {
  const char* pszName;
  // Whose recovery opens the media connection: a live stream's or a talk-back session's.
  bool bVoice;
  // Where the media connection waits: for its connect, or for the link packet.
  SilentPeerKit::CSilentPeer::eKind eKind;
  eClassicSilentEnd eHow;
};

class CClassicSilentMediaTest : public CClassicLiveRecoveryCallerTest,
                                public ::testing::WithParamInterface<tagClassicSilentCase> {
 protected:
  using eTransfer = DeviceSim::CClassicTransferService::eKind;

  // Opens the case's stream and waits until it works: frames arrive, or the device holds the
  // talk-back session. The handle, or -1.
  int32_t OpenWorking(bool bVoice, CFrameCollector& cFrames) {
    if (!bVoice) {
      const int32_t hStream = OpenLive(3, cFrames);
      if (hStream < 512 || !WaitFor([&] { return cFrames.Count(hStream) > 5; })) return -1;
      return hStream;
    }
    const uint32_t dwCreates = Classic().Transfers().VoiceCreateCount();
    VoiceStreamConnectPara stPara{0, 5, 1, {0, 0, 0}};
    int32_t hVoice = -1;
    if (KestoClient_VoiceStreamConnect(&hVoice, static_cast<uint32_t>(m_hUser), &stPara) != 0)
      return -1;
    if (!WaitFor([&] {
          return Classic().Transfers().VoiceCreateCount() == dwCreates + 1 &&
                 Classic().Transfers().OpenCount(eTransfer::eVoice) == 1;
        }))
      return -1;
    return hVoice;
  }
  uint32_t CreateCount(bool bVoice) {
    return bVoice ? Classic().Transfers().VoiceCreateCount() : Classic().Live().CreateCount();
  }
  uint32_t DropMediaConnections(bool bVoice) {
    return bVoice ? Classic().Transfers().DropMediaConnections()
                  : Classic().Live().DropMediaConnections();
  }
  // Streams of the case's kind that the device still holds.
  uint32_t DeviceStreams(bool bVoice) {
    return bVoice ? Classic().Transfers().OpenCount(eTransfer::eVoice)
                  : Classic().Live().OpenStreamCount();
  }
  static int32_t Close(bool bVoice, int32_t hStream) {
    return bVoice ? KestoClient_VoiceStreamDisconnect(static_cast<uint32_t>(hStream))
                  : KestoClient_RealStreamDisconnect(static_cast<uint32_t>(hStream));
  }
  static uint32_t ReconnectType(bool bVoice) {
    return bVoice ? ApplicationLayer::CVoiceStreamClassic::kReconnectType
                  : ApplicationLayer::CRealStreamClassic::kReconnectType;
  }
};

// The device's media port stops answering while a stream's recovery opens its media connection
// there: the connect never completes, or the connection is taken and the link packet never comes.
// A logout, the library's stop or the stream's close comes back without waiting for the connect
// time-out, and the connection under way is abandoned.
TEST_P(CClassicSilentMediaTest, CallReturnsWhileTheRecoveryOpensItsMediaConnection) {
  const tagClassicSilentCase& stCase = GetParam();
  const bool bVoice = stCase.bVoice;
  // Longer than the hang guard, so that a wait held by the connect or the link packet cannot end
  // within it.
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_CONNECT_TIMEOUT, kReplyTimeoutMs));
  SilentPeerKit::CSilentPeer cPeer(stCase.eKind);
  ASSERT_TRUE(cPeer.IsReady());
  Classic().Live().SetFrameLimit(0);
  CFrameCollector cFrames;
  const int32_t hStream = OpenWorking(bVoice, cFrames);
  ASSERT_GE(hStream, 512);
  ApplicationLayer::tagServerInformation stServer{};
  ASSERT_EQ(0, m_pClient->GetServerInformation(stServer));
  const uint32_t dwDevicePort = stServer.m_dwTcpMediaPort;
  stServer.m_dwTcpMediaPort = cPeer.Port();
  ASSERT_EQ(0, m_pClient->SetServerInformation(stServer));
  const uint32_t dwCreates = CreateCount(bVoice);
  ASSERT_EQ(1u, DropMediaConnections(bVoice));
  ASSERT_TRUE(WaitFor(
      [&] {
        return cPeer.WaitingConnects() == 1 && IsRecovering(hStream, ReconnectType(bVoice));
      },
      kHangGuardMs))
      << "the recovery does not open its media connection";

  CLogCapture cLog;
  std::atomic<bool> bReturned{false};
  std::atomic<int32_t> iResult{-1};
  std::thread caller([&] {
    switch (stCase.eHow) {
      case eClassicSilentEnd::eLogout: iResult.store(KestoClient_UserLogout(m_hUser)); break;
      case eClassicSilentEnd::eLibraryStop: iResult.store(KestoClient_Stop()); break;
      case eClassicSilentEnd::eClose: iResult.store(Close(bVoice, hStream)); break;
    }
    bReturned.store(true);
  });
  EXPECT_TRUE(WaitFor([&] { return bReturned.load(); }, kHangGuardMs))
      << "the call waited for the recovery's media connection";
  caller.join();
  EXPECT_EQ(0, iResult.load());
  EXPECT_TRUE(WaitFor([&] { return cPeer.WaitingConnects() == 0; }, kHangGuardMs))
      << "the recovery's media connection goes on";
  EXPECT_TRUE(WaitFor([&] { return !IsRecovering(hStream, ReconnectType(bVoice)); },
                      kHangGuardMs));
  EXPECT_EQ(0u, CGlobalObject::Instance().ReconnectList().PendingCount());
  // Without a media connection the recovery asked the device for no stream.
  EXPECT_EQ(dwCreates, CreateCount(bVoice));
  EXPECT_TRUE(WaitFor([&] { return DeviceStreams(bVoice) == 0; }));
  // The abandoned open is logged as cancelled, and as a failure nowhere on its way back. (The
  // library's stop may also refuse the start of a pass that comes before the list has stopped,
  // which is logged as cancelled as well.)
  EXPECT_LE(1u, cLog.Count({"CMediaClientClassic::Start", "Cancelled"}));
  for (const char* pszStep :
       {"CMediaClientClassic::Start", "OpenMediaConnection", "CRealStreamClassic::OpenConnection",
        "CRealStreamClassic::Recover", "CVoiceStreamClassic::", "CClassicStreamRecover::Recover"}) {
    EXPECT_EQ(0u, cLog.Count({pszStep, "Failed"})) << pszStep;
  }
  if (stCase.eHow != eClassicSilentEnd::eClose) {
    m_hUser = -1;
    EXPECT_TRUE(WaitFor([&] { return Classic().OpenSessionCount() == 0; }));
    return;
  }
  // The login carries on: with the device's port back, the same kind of stream works again.
  EXPECT_TRUE(WaitFor([&] { return MediaClientsInUse() == 0; }));
  stServer.m_dwTcpMediaPort = dwDevicePort;
  ASSERT_EQ(0, m_pClient->SetServerInformation(stServer));
  CFrameCollector cAgain;
  const int32_t hAgain = OpenWorking(bVoice, cAgain);
  ASSERT_GE(hAgain, 512);
  EXPECT_EQ(0, Close(bVoice, hAgain));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, CClassicSilentMediaTest,
    ::testing::Values(
        tagClassicSilentCase{"ConnectLogout", false,
                             SilentPeerKit::CSilentPeer::eKind::eFullBacklog,
                             eClassicSilentEnd::eLogout},
        tagClassicSilentCase{"ConnectLibraryStop", false,
                             SilentPeerKit::CSilentPeer::eKind::eFullBacklog,
                             eClassicSilentEnd::eLibraryStop},
        tagClassicSilentCase{"ConnectClose", false,
                             SilentPeerKit::CSilentPeer::eKind::eFullBacklog,
                             eClassicSilentEnd::eClose},
        tagClassicSilentCase{"LinkLogout", false,
                             SilentPeerKit::CSilentPeer::eKind::eAcceptsSilently,
                             eClassicSilentEnd::eLogout},
        tagClassicSilentCase{"LinkLibraryStop", false,
                             SilentPeerKit::CSilentPeer::eKind::eAcceptsSilently,
                             eClassicSilentEnd::eLibraryStop},
        tagClassicSilentCase{"LinkClose", false,
                             SilentPeerKit::CSilentPeer::eKind::eAcceptsSilently,
                             eClassicSilentEnd::eClose},
        tagClassicSilentCase{"VoiceConnectClose", true,
                             SilentPeerKit::CSilentPeer::eKind::eFullBacklog,
                             eClassicSilentEnd::eClose},
        tagClassicSilentCase{"VoiceLinkClose", true,
                             SilentPeerKit::CSilentPeer::eKind::eAcceptsSilently,
                             eClassicSilentEnd::eClose}),
    [](const ::testing::TestParamInfo<tagClassicSilentCase>& info) { return info.param.pszName; });

}  // namespace
