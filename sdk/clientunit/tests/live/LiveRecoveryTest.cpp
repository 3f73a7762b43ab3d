// What restores live streams and logins against the virtual device: a media connection the
// device kills, a malformed message on one stream, a stream that goes silent, heartbeats that
// stop.

#include <gtest/gtest.h>

#include "../api/LogCapture.h"
#include "CClient.h"
#include "LiveTestKit.h"
#include "MediaStreamFormat.h"

namespace {

using namespace LiveTestKit;
using SessionTestKit::CEventCollector;
using SessionTestKit::WaitFor;

// Where a stream's frames start over with a key frame.
std::vector<std::size_t> RunStarts(const std::vector<tagFrame>& vecFrames) {
  std::vector<std::size_t> vecStarts;
  for (std::size_t i = 0; i < vecFrames.size(); ++i)
    if (i == 0 || vecFrames[i].dwFrameType == MediaStreamFormat::kFrameKey) vecStarts.push_back(i);
  return vecStarts;
}

class CLiveRecoveryTest : public CLiveTest {};

TEST_F(CLiveRecoveryTest, MediaConnectionKilledByTheDeviceIsRestoredAndDeliveryGoesOn) {
  int32_t hUser = -1;
  ASSERT_EQ(0, Login(hUser));
  CFrameCollector cFrames;
  const int32_t hMain = OpenStream(hUser, 0, 1, cFrames);
  const int32_t hSub = OpenStream(hUser, 0, 5, cFrames);
  ASSERT_GE(hMain, 0);
  ASSERT_GE(hSub, 0);
  ASSERT_TRUE(WaitAllDelivered(cFrames, hMain, 0, 1));
  ASSERT_TRUE(WaitAllDelivered(cFrames, hSub, 0, 5));
  const uint32_t dwCreates = m_pLive->CreateCount();
  CLogCapture log;
  EXPECT_EQ(2u, m_pLive->KillMediaConnections());
  // Each stream asks for its recovery; the reconnect list connects it anew and starts it again
  // since it was delivering, and the device streams from a key frame.
  ASSERT_TRUE(WaitFor([&] { return m_pLive->CreateCount() == dwCreates + 2; }, 60000));
  ASSERT_TRUE(WaitFor([&] { return m_pLive->StartCount() >= 4; }, 60000));
  ASSERT_TRUE(WaitFor([&] {
    return CountVideo(m_pLive->SentFrames(0, 1)) >= 2 * kFrameLimit &&
           cFrames.Count(hMain) == m_pLive->SentFrames(0, 1).size() &&
           CountVideo(m_pLive->SentFrames(0, 5)) >= 2 * kFrameLimit &&
           cFrames.Count(hSub) == m_pLive->SentFrames(0, 5).size();
  }, 60000));
  EXPECT_EQ(2u, log.Count({"Disconnect Reconnect:"}));
  for (int32_t hStream : {hMain, hSub}) {
    const auto vecFrames = cFrames.Frames(hStream);
    EXPECT_EQ(MediaStreamFormat::kFrameKey, vecFrames[RunStarts(vecFrames).back()].dwFrameType);
  }
  // The handles are the same ones; they close as usual.
  EXPECT_EQ(0, KestoClient_RealStreamDisconnect(hMain));
  EXPECT_EQ(0, KestoClient_RealStreamDisconnect(hSub));
  EXPECT_TRUE(WaitFor([&] { return m_pLive->StreamCount() == 0; }));
  EXPECT_EQ(0, KestoClient_UserLogout(hUser));
}

// A message that breaks the media protocol ends that stream's connection (which then recovers)
// or only itself; the other stream is not touched.
TEST_F(CLiveRecoveryTest, MalformedMediaLeavesTheOtherStreamsAlone) {
  using Bytes = std::vector<uint8_t>;
  auto fnBE = [](Bytes& v, uint32_t dw) {
    for (int i = 3; i >= 0; --i) v.push_back(static_cast<uint8_t>(dw >> (8 * i)));
  };
  auto fnHeader = [&](uint32_t dwMagic, uint32_t dwVersion, uint32_t dwDepict, uint32_t dwData,
                      uint32_t dwSegments) {
    Bytes v;
    for (uint32_t dw : {dwMagic, dwVersion, dwDepict, dwData, 3u, dwSegments, 0u, 0u}) fnBE(v, dw);
    return v;
  };
  struct tagCase {
    const char* pszName;
    Bytes message;
    bool bEndsConnection;
    const char* pszLine;
  };
  Bytes segments = fnHeader(0x05011150, 0x1002, 0, 28 + 48 + 5, 1);
  for (uint32_t dw : {2u, 48u, 5000u, 3u, 0u, 0u, 0u}) fnBE(segments, dw);
  segments.resize(segments.size() + 48 + 5, 0);
  const tagCase astCases[] = {
      {"bad magic", fnHeader(0x0BADF00D, 0x1001, 48, 0, 0), true, "Remote Magic"},
      {"item larger than the receive buffer", fnHeader(0x05011150, 0x1001, 48, 4u << 20, 0), true,
       "ReceivePacket"},
      {"segment longer than its batch", segments, false, "Failed"},
  };
  int32_t hUser = -1;
  ASSERT_EQ(0, Login(hUser));
  m_pLive->SetFrameLimit(0);
  m_pLive->SetPacing(DeviceSimMedia::ePacing::RealTime);
  CFrameCollector cFrames;
  const int32_t hVictim = OpenStream(hUser, 1, 1, cFrames);
  const int32_t hOther = OpenStream(hUser, 2, 1, cFrames);
  ASSERT_GE(hVictim, 0);
  ASSERT_GE(hOther, 0);
  for (const tagCase& stCase : astCases) {
    SCOPED_TRACE(stCase.pszName);
    ASSERT_TRUE(WaitFor([&] { return cFrames.Count(hVictim) > 5 && cFrames.Count(hOther) > 5; }));
    CLogCapture log;
    const uint32_t dwCreates = m_pLive->CreateCount();
    const std::size_t victimBefore = cFrames.Count(hVictim);
    ASSERT_EQ(1u, m_pLive->SendRaw(1, 1, stCase.message));
    if (stCase.bEndsConnection) {
      ASSERT_TRUE(WaitFor([&] { return m_pLive->CreateCount() == dwCreates + 1; }, 60000));
    }
    // The victim's frames go on (after its recovery), and so do the other stream's.
    ASSERT_TRUE(WaitFor([&] { return cFrames.Count(hVictim) > victimBefore + 10; }, 60000));
    EXPECT_GE(log.Count({stCase.pszLine}), 1u);
    if (!stCase.bEndsConnection) {
      EXPECT_EQ(dwCreates, m_pLive->CreateCount());
    }
  }
  // Two streams created at first, one more for each connection that ended: the other stream kept
  // its one connection, and it has every frame the device sent on it, in order.
  EXPECT_EQ(4u, m_pLive->CreateCount());
  const auto vecOther = cFrames.Frames(hOther);
  const auto vecSent = m_pLive->SentFrames(2, 1);
  ASSERT_LE(vecOther.size(), vecSent.size());
  for (std::size_t i = 0; i < vecOther.size(); ++i)
    ASSERT_EQ(vecSent[i].vecBytes, vecOther[i].bytes) << i;
  EXPECT_EQ(0, KestoClient_UserLogout(hUser));
}

// Two devices lose their links one after the other. Device A logs in again but then holds every
// stream create unanswered, and its client's reply time-out is longer than the test's hang
// guard; device B answers as usual. B's stream comes back while A's create is still held: had
// B's recovery waited for A's, it could not have come back before A's answer. A, answered at
// last, comes back too.
TEST_F(CLiveRecoveryTest, ADeviceThatDoesNotAnswerHoldsUpNoOtherDevicesRecovery) {
  constexpr uint32_t kRealStreamCreateRequest = 136;
  // Longer than the test: ended by Release.
  constexpr uint32_t kHoldMs = 10 * 60 * 1000;
  // Ends only a hang: each step comes in a few reconnect periods.
  constexpr int kHangGuardMs = 60000;
  // Longer than the hang guard, so that nothing that waits for A's answer can end within it
  // (restored to 30000 by the test's tear-down).
  constexpr uint32_t kReplyTimeoutMs = 90000;
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, kReplyTimeoutMs));
  DeviceSim::CVirtualDevice* pDeviceA = m_pDevice;
  DeviceSim::CVirtualDevice* pDeviceB = MakeDevice(DeviceSettings());
  ASSERT_NE(nullptr, pDeviceB);
  DeviceSim::CLiveStreamService* pLiveA = m_pLive;
  DeviceSim::CLiveStreamService* pLiveB = pDeviceB->FindService<DeviceSim::CLiveStreamService>();
  ASSERT_NE(nullptr, pLiveB);
  SetUpLive(*pLiveB);
  for (DeviceSim::CLiveStreamService* pLive : {pLiveA, pLiveB}) {
    pLive->SetFrameLimit(0);
    pLive->SetPacing(DeviceSimMedia::ePacing::RealTime);
  }
  int32_t hUserA = -1;
  int32_t hUserB = -1;
  ASSERT_EQ(0, Login(hUserA));
  ASSERT_EQ(0, Login(hUserB, SessionTestKit::kUser, SessionTestKit::kPassword, 2, pDeviceB));
  CFrameCollector cFrames;
  const int32_t hStreamA = OpenStream(hUserA, 0, 5, cFrames);
  const int32_t hStreamB = OpenStream(hUserB, 0, 5, cFrames);
  ASSERT_GE(hStreamA, 0);
  ASSERT_GE(hStreamB, 0);
  ASSERT_TRUE(WaitFor([&] { return cFrames.Count(hStreamA) > 5 && cFrames.Count(hStreamB) > 5; }));
  // A's held answers go on any way out of the test, so that nothing waits for them.
  struct tagRelease {
    DeviceSim::CVirtualDevice& cDevice;
    ~tagRelease() { cDevice.Faults().Release(); }
  } stRelease{*pDeviceA};

  // A is cut (its command and media connections end); its client logs in again and asks for its
  // stream anew, which A holds unanswered.
  const uint32_t dwCreatesA = pLiveA->CreateCount();
  pDeviceA->Faults().SetReplyFault(kRealStreamCreateRequest, DeviceSim::eFaultDelay, kHoldMs);
  ASSERT_EQ(1u, pDeviceA->CloseSession(DeviceSim::CVirtualDevice::kAllSessions));
  EXPECT_EQ(1u, pLiveA->KillMediaConnections());
  ASSERT_TRUE(WaitFor([&] {
    return pDeviceA->Faults().HeldRequests(kRealStreamCreateRequest) == 1;
  }, kHangGuardMs)) << "A's client does not ask for its stream anew";

  // B is cut while A's create waits for its answer.
  const uint32_t dwCreatesB = pLiveB->CreateCount();
  ASSERT_EQ(1u, pDeviceB->CloseSession(DeviceSim::CVirtualDevice::kAllSessions));
  EXPECT_EQ(1u, pLiveB->KillMediaConnections());
  ASSERT_TRUE(WaitFor([&] {
    return pLiveB->CreateCount() == dwCreatesB + 1 && pLiveB->StartCount() >= 2;
  }, kHangGuardMs)) << "B's stream is not created anew while A's create waits";
  const std::size_t dwFramesB = cFrames.Count(hStreamB);
  EXPECT_TRUE(WaitFor([&] { return cFrames.Count(hStreamB) > dwFramesB + 5; }, kHangGuardMs));
  // A's create is still held all this while: B's recovery did not wait for it.
  EXPECT_EQ(1u, pDeviceA->Faults().HeldRequests(kRealStreamCreateRequest));
  EXPECT_EQ(dwCreatesA, pLiveA->CreateCount());

  // A answers: its held create comes through and its video flows again.
  pDeviceA->Faults().Release();
  ASSERT_TRUE(WaitFor([&] { return pLiveA->CreateCount() == dwCreatesA + 1; }, kHangGuardMs));
  const std::size_t dwFramesA = cFrames.Count(hStreamA);
  EXPECT_TRUE(WaitFor([&] { return cFrames.Count(hStreamA) > dwFramesA + 5; }, kHangGuardMs));
  EXPECT_EQ(0, KestoClient_RealStreamDisconnect(hStreamA));
  EXPECT_EQ(0, KestoClient_RealStreamDisconnect(hStreamB));
  EXPECT_EQ(0, KestoClient_UserLogout(hUserA));
  EXPECT_EQ(0, KestoClient_UserLogout(hUserB));
}

class CLiveKeepAliveTest : public CLiveTest {
 protected:
  // The list's own timer ticks every ten minutes, after the test has ended: the test ticks it
  // itself, so that a stream's silence is counted in ticks of the test's own and a loaded
  // machine's pauses cannot declare a stream that still sends dead.
  uint32_t KeepAlivePeriodMs() override { return 600000; }
  static void Tick() { CGlobalObject::Instance().KeepAlive().RunTask(); }
};

TEST_F(CLiveKeepAliveTest, SilentStreamIsDeclaredDeadAndRestored) {
  int32_t hUser = -1;
  ASSERT_EQ(0, Login(hUser));
  CFrameCollector cFrames;
  m_pLive->SetFrameLimit(0);
  m_pLive->SetPacing(DeviceSimMedia::ePacing::RealTime);
  const int32_t hStream = OpenStream(hUser, 3, 5, cFrames);
  ASSERT_GE(hStream, 0);
  ASSERT_TRUE(WaitFor([&] { return cFrames.Count(hStream) > 5; }));
  CLogCapture log;
  // Media keeps the stream alive across twice the ticks it takes to declare it dead: a frame
  // comes between each two ticks.
  for (uint32_t i = 0; i < 2 * CommonKit::TKeepAlive<>::kDefaultThreshold; ++i) {
    const std::size_t nFrames = cFrames.Count(hStream);
    ASSERT_TRUE(WaitFor([&] { return cFrames.Count(hStream) > nFrames; }));
    Tick();
  }
  EXPECT_EQ(0u, log.Count({"Death Reconnect:"}));
  const uint32_t dwCreates = m_pLive->CreateCount();
  EXPECT_EQ(1u, dwCreates);
  // Silent, the stream is declared dead within a few ticks of its last frame.
  m_pLive->SetSilent(true);
  ASSERT_TRUE(WaitFor([&] {
    Tick();
    return log.Count({"Death Reconnect:"}) == 1;
  }, 60000));
  ASSERT_TRUE(WaitFor([&] { return m_pLive->CreateCount() == dwCreates + 1; }, 60000));
  m_pLive->SetSilent(false);
  const std::size_t before = cFrames.Count(hStream);
  ASSERT_TRUE(WaitFor([&] { return cFrames.Count(hStream) > before + 5; }, 60000));
  EXPECT_EQ(0, KestoClient_RealStreamDisconnect(hStream));
  EXPECT_EQ(0, KestoClient_UserLogout(hUser));
}

class CLiveHeartBeatTest : public CLiveTest {
 protected:
  // The check's own timer keeps the quiet period: the test runs every check itself, each after
  // the heartbeat it needs has arrived, so that a loaded machine's pause between two heartbeats
  // cannot declare a link that still beats lost.
  DeviceSim::tagDeviceSettings DeviceSettings() override {
    DeviceSim::tagDeviceSettings stSettings = CLiveTest::DeviceSettings();
    stSettings.dwHeartBeatIntervalMs = 30;
    return stSettings;
  }
  // One check of every user: the check looks at the users on one tick in so many.
  static void RunCheck() {
    for (uint32_t i = 0; i <= ApplicationLayer::CHeartBeatCheck::kTicksPerCheck; ++i)
      CGlobalObject::Instance().HeartBeatCheck().RunTask();
  }
  // The heartbeats the user's link has counted since the last check.
  static uint32_t HeartBeatsSinceCheck(int32_t hUser) {
    ApplicationLayer::CClient* pClient = nullptr;
    if (CGlobalObject::Instance().ClientManager().Client(static_cast<uint32_t>(hUser), pClient) != 0 ||
        pClient == nullptr)
      return 0;
    uint32_t dwCount = 0;
    pClient->GetUserSession().GetHeartBeat(dwCount);
    return dwCount;
  }
};

TEST_F(CLiveHeartBeatTest, MutedHeartBeatsGiveEventTwoANewLoginAndEventFour) {
  int32_t hUser = -1;
  ASSERT_EQ(0, Login(hUser));
  CEventCollector cEvents;
  // The link events: 2 lost, 4 restored.
  ASSERT_EQ(0, KestoClient_SubscribeEvent(hUser, 0x6, &CEventCollector::OnEvent, &cEvents));
  CFrameCollector cFrames;
  const int32_t hStream = OpenStream(hUser, 0, 5, cFrames);
  ASSERT_GE(hStream, 0);
  ASSERT_TRUE(WaitAllDelivered(cFrames, hStream, 0, 5));
  // Heartbeats flowing: a check that follows a heartbeat passes, without an event and with the
  // user still watched. The check raises its event on the checking thread, this one.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(WaitFor([&] { return HeartBeatsSinceCheck(hUser) > 0; }, 60000));
    RunCheck();
    EXPECT_EQ(0u, cEvents.Count());
    EXPECT_TRUE(CGlobalObject::Instance().HeartBeatCheck().IsRegistered(static_cast<uint32_t>(hUser)));
  }
  DeviceSim::CDeviceState::tagSession stOldSession;
  ASSERT_TRUE(m_pDevice->State().GetSession(OnlySession(), stOldSession));
  const uint32_t dwCreates = m_pLive->CreateCount();
  m_pDevice->Faults().MuteHeartBeats(true);
  // A heartbeat already on its way may pass one more check; the next finds none. No check runs
  // after the loss: the new login, still muted, is not checked before it is restored.
  ASSERT_TRUE(WaitFor([&] {
    if (cEvents.Count() == 0) RunCheck();
    return cEvents.Count() >= 1;
  }, 60000));
  ASSERT_TRUE(WaitFor([&] { return cEvents.Count() >= 2; }, 60000));
  const auto vecCalls = cEvents.Calls();
  EXPECT_EQ(2u, vecCalls[0].dwEvent);
  EXPECT_EQ(4u, vecCalls[1].dwEvent);
  EXPECT_EQ(hUser, vecCalls[0].hUser);
  EXPECT_EQ(hUser, vecCalls[1].hUser);
  // A new command connection, logged in again with the subscription.
  ASSERT_TRUE(WaitFor([&] { return m_pDevice->LoggedInSessions().size() == 1; }));
  DeviceSim::CDeviceState::tagSession stSession;
  ASSERT_TRUE(m_pDevice->State().GetSession(OnlySession(), stSession));
  EXPECT_GT(stSession.dwOpenSerial, stOldSession.dwOpenSerial);
  EXPECT_TRUE(stSession.bLoggedIn);
  EXPECT_EQ(0x6u, stSession.dwEventMask);
  // The live stream, ended on the device with the old connection, is created anew.
  m_pDevice->Faults().MuteHeartBeats(false);
  ASSERT_TRUE(WaitFor([&] { return m_pLive->CreateCount() == dwCreates + 1; }, 60000));
  ASSERT_TRUE(WaitFor([&] { return CountVideo(m_pLive->SentFrames(0, 5)) >= 2 * kFrameLimit; }, 60000));
  EXPECT_EQ(0, KestoClient_UserLogout(hUser));
}

}  // namespace
