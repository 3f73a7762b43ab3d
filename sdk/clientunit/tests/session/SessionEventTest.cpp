// Events, forced logout, heartbeats and a lost connection through the exported functions
// against the virtual device.

#include <functional>

#include "../api/LogCapture.h"
#include "CGlobalObject.h"
#include "ClientConfigTypes.h"
#include "SessionTestKit.h"

namespace {

using SessionTestKit::CEventCollector;
using SessionTestKit::CSessionTest;
using SessionTestKit::WaitFor;

constexpr uint32_t kAll = DeviceSim::CVirtualDevice::kAllSessions;

using CEventTest = CSessionTest;

TEST_F(CEventTest, OnlyTheSubscribedBitsReachTheirCallback) {
  int32_t hUser = -1;
  ASSERT_EQ(0, Login(hUser));
  CEventCollector cEvents;
  ASSERT_EQ(0, KestoClient_SubscribeEvent(hUser, 0x5, &CEventCollector::OnEvent, &cEvents));
  // The device sends all three, subscribed or not: only the callbacks of bits 0 and 2 exist.
  for (uint32_t dwEvent : {0x1u, 0x2u, 0x4u})
    EXPECT_EQ(1u, m_pDevice->SendEvent(kAll, dwEvent, dwEvent * 10, 7, 8, "text", true));
  // A value with several bits goes to the callback of its lowest bit, with the whole value: 0x6
  // to the empty slot of bit 1, 0x5 to the callback of bit 0.
  EXPECT_EQ(1u, m_pDevice->SendEvent(kAll, 0x6, 1, 2, 3, "", true));
  EXPECT_EQ(1u, m_pDevice->SendEvent(kAll, 0x5, 1, 2, 3, "", true));
  ASSERT_TRUE(WaitFor([&] { return cEvents.Count() == 3; }));
  std::vector<SessionTestKit::tagEventCall> vecCalls = cEvents.Calls();
  EXPECT_EQ(0x1u, vecCalls[0].dwEvent);
  EXPECT_EQ(10u, vecCalls[0].dwParam1);
  EXPECT_EQ(0x4u, vecCalls[1].dwEvent);
  EXPECT_EQ(40u, vecCalls[1].dwParam1);
  EXPECT_EQ(7u, vecCalls[1].dwParam2);
  EXPECT_EQ(8u, vecCalls[1].dwParam3);
  EXPECT_EQ(0x5u, vecCalls[2].dwEvent);
  EXPECT_EQ(3u, vecCalls[2].dwParam3);
  for (const SessionTestKit::tagEventCall& stCall : vecCalls) {
    EXPECT_EQ(hUser, stCall.hUser);
    EXPECT_EQ(&cEvents, stCall.pUser);
  }
  // The device keeps the subscription the client sent, and follows the cancellation.
  DeviceSim::CDeviceState::tagSession stSession;
  ASSERT_TRUE(m_pDevice->State().GetSession(OnlySession(), stSession));
  EXPECT_EQ(0x5u, stSession.dwEventMask);
  EXPECT_EQ(0, KestoClient_UnSubscribeEvent(hUser, 0x1));
  EXPECT_EQ(0u, m_pDevice->SendEvent(kAll, 0x1));
  EXPECT_EQ(1u, m_pDevice->SendEvent(kAll, 0x4));
  ASSERT_TRUE(WaitFor([&] { return cEvents.Count() == 4; }));
}

TEST_F(CEventTest, SubscriptionChecksTheDevicesFeatureVersion) {
  m_pDevice->State().SetFeatureVersion(15, 1, 1, 0);
  int32_t hUser = -1;
  ASSERT_EQ(0, Login(hUser));
  CEventCollector cEvents;
  CLogCapture cLog;
  EXPECT_EQ(10, KestoClient_SubscribeEvent(hUser, 1, &CEventCollector::OnEvent, &cEvents));
  EXPECT_EQ(1u, cLog.Count({"Version[15] Client[1.0.0.0] Server[1.1.0.0]"}));
  EXPECT_EQ(10, KestoClient_UnSubscribeEvent(hUser, 1));
  EXPECT_EQ(4, KestoClient_SubscribeEvent(hUser, 1, nullptr, nullptr));
  EXPECT_EQ(3, KestoClient_SubscribeEvent(-1, 1, &CEventCollector::OnEvent, &cEvents));
}

TEST_F(CEventTest, AForcedLogoutReachesItsCallbackAndStopsTheClient) {
  CEventCollector cForced;
  ASSERT_EQ(0, KestoClient_DeleteUserForceCB(&CEventCollector::OnDeleteUserForce, &cForced));
  int32_t hUser = -1;
  ASSERT_EQ(0, Login(hUser));
  int32_t hOther = -1;
  ASSERT_EQ(0, Login(hOther));
  const uint32_t dwSession = m_pDevice->LoggedInSessions()[0];
  EXPECT_EQ(1u, m_pDevice->SendDeleteUserForce(dwSession));
  ASSERT_TRUE(WaitFor([&] { return cForced.Count() == 1; }));
  EXPECT_EQ(hUser, cForced.Calls()[0].hUser);
  EXPECT_EQ(&cForced, cForced.Calls()[0].pUser);
  // The client answered; the device closed the connection, and the client stopped for good
  // (no reconnection) while its handle stays until the logout.
  ApplicationLayer::CClient* pClient = nullptr;
  ASSERT_EQ(0, CGlobalObject::Instance().ClientManager().Client(hUser, pClient));
  ASSERT_TRUE(WaitFor([&] { return pClient->IsNotRunning() != 0; }));
  CfgInfoBuffer* pBuffer = new CfgInfoBuffer{};
  pBuffer->m_dwMainCommand = 111;
  pBuffer->m_dwAssistCommand = 0xFFFFFFFF;
  pBuffer->m_dwConfigLen = sizeof(TimeStruct);
  EXPECT_EQ(15, KestoClient_GetConfig(hUser, pBuffer));
  EXPECT_EQ(0, KestoClient_GetConfig(hOther, pBuffer));
  delete pBuffer;
  EXPECT_EQ(0, KestoClient_UserLogout(hUser));
  EXPECT_EQ(18, KestoClient_UserLogout(hUser));
}

TEST_F(CEventTest, ANewLoginOnAReusedSlotStartsWithoutTheOldCallbacks) {
  int32_t hUser = -1;
  ASSERT_EQ(0, Login(hUser));
  CEventCollector cPrevious;
  ASSERT_EQ(0, KestoClient_SubscribeEvent(hUser, 0x8, &CEventCollector::OnEvent, &cPrevious));
  ASSERT_EQ(0, KestoClient_UserLogout(hUser));
  int32_t hNext = -1;
  ASSERT_EQ(0, Login(hNext, "viewer", "a-longer-pass"));
  ASSERT_EQ(hUser, hNext);
  ApplicationLayer::CClient* pClient = nullptr;
  ASSERT_EQ(0, CGlobalObject::Instance().ClientManager().Client(hNext, pClient));
  EXPECT_EQ(0u, pClient->GetEventMask());
  EXPECT_EQ(1u, m_pDevice->SendEvent(kAll, 0x8, 0, 0, 0, "", true));
  // A round trip on the same connection: the notice before it has been handled.
  ASSERT_EQ(0, KestoClient_UnSubscribeEvent(hNext, 0));
  CEventCollector cNext;
  ASSERT_EQ(0, KestoClient_SubscribeEvent(hNext, 0x8, &CEventCollector::OnEvent, &cNext));
  EXPECT_EQ(1u, m_pDevice->SendEvent(kAll, 0x8));
  ASSERT_TRUE(WaitFor([&] { return cNext.Count() == 1; }));
  EXPECT_EQ(0u, cPrevious.Count());
}

// A logout asked for inside one of the client's own callbacks is carried out off its thread.
struct tagLogoutInCallback {
  std::atomic<int32_t> nResult{-1};
  static int32_t OnEvent(int32_t hUser, uint32_t, uint32_t, uint32_t, uint32_t, void* pUser) {
    static_cast<tagLogoutInCallback*>(pUser)->nResult.store(KestoClient_UserLogout(hUser));
    return 0;
  }
};

TEST_F(CEventTest, ALogoutFromAnEventCallbackFreesTheHandleLater) {
  int32_t hUser = -1;
  ASSERT_EQ(0, Login(hUser));
  tagLogoutInCallback stLogout;
  ASSERT_EQ(0, KestoClient_SubscribeEvent(hUser, 0x2, &tagLogoutInCallback::OnEvent, &stLogout));
  EXPECT_EQ(1u, m_pDevice->SendEvent(kAll, 0x2));
  ASSERT_TRUE(WaitFor([&] { return stLogout.nResult.load() == 0; }));
  ASSERT_TRUE(WaitFor([&] { return m_pDevice->LoggedInSessions().empty(); }));
  ASSERT_TRUE(WaitFor([&] {
    ApplicationLayer::CClient* pClient = nullptr;
    return CGlobalObject::Instance().ClientManager().Client(hUser, pClient) != 0;
  }));
  int32_t hAgain = -1;
  ASSERT_EQ(0, Login(hAgain));
  EXPECT_EQ(hUser, hAgain);
}

class CHeartBeatTest : public CSessionTest {
 protected:
  DeviceSim::tagDeviceSettings DeviceSettings() override {
    DeviceSim::tagDeviceSettings stSettings = CSessionTest::DeviceSettings();
    stSettings.dwHeartBeatIntervalMs = 30;
    return stSettings;
  }
};

TEST_F(CHeartBeatTest, HeartbeatsAreAnsweredAndCountedUntilMuted) {
  int32_t hUser = -1;
  ASSERT_EQ(0, Login(hUser));
  ApplicationLayer::CClient* pClient = nullptr;
  ASSERT_EQ(0, CGlobalObject::Instance().ClientManager().Client(hUser, pClient));
  EXPECT_TRUE(CGlobalObject::Instance().HeartBeatCheck().IsRegistered(hUser));
  const uint32_t dwSession = OnlySession();
  ASSERT_TRUE(WaitFor([&] {
    DeviceSim::CDeviceState::tagSession stSession;
    return m_pDevice->State().GetSession(dwSession, stSession) && stSession.dwHeartBeatAnswers >= 3;
  }));
  uint32_t dwCount = 0;
  pClient->GetUser()->GetHeartBeat(dwCount);
  EXPECT_GE(dwCount, 3u);
  m_pDevice->Faults().MuteHeartBeats(true);
  // The client counts a heartbeat before it answers it: once every heartbeat sent is answered,
  // none is left on its way.
  ASSERT_TRUE(WaitFor([&] {
    DeviceSim::CDeviceState::tagSession stSession;
    return m_pDevice->State().GetSession(dwSession, stSession) &&
           stSession.dwHeartBeatAnswers == stSession.dwHeartBeatsSent;
  }));
  pClient->GetUser()->ResetHeartBeat();
  // None may arrive in the device's later rounds. Two rounds more than noted here: the second
  // began after the reset. A heartbeat it sent would be counted by the client before the client
  // answered it, so once every heartbeat sent is answered again, any such one has been counted.
  const uint32_t dwRounds = m_pDevice->Faults().HeartBeatRounds();
  ASSERT_TRUE(WaitFor([&] {
    DeviceSim::CDeviceState::tagSession stSession;
    return m_pDevice->Faults().HeartBeatRounds() >= dwRounds + 2 &&
           m_pDevice->State().GetSession(dwSession, stSession) &&
           stSession.dwHeartBeatAnswers == stSession.dwHeartBeatsSent;
  }));
  pClient->GetUser()->GetHeartBeat(dwCount);
  EXPECT_EQ(0u, dwCount);
  EXPECT_EQ(0, KestoClient_UserLogout(hUser));
  EXPECT_FALSE(CGlobalObject::Instance().HeartBeatCheck().IsRegistered(hUser));
}

TEST_F(CEventTest, ALostConnectionIsRecoveredWithItsSubscription) {
  int32_t hUser = -1;
  ASSERT_EQ(0, Login(hUser));
  CEventCollector cEvents;
  ASSERT_EQ(0, KestoClient_SubscribeEvent(hUser, 0x14, &CEventCollector::OnEvent, &cEvents));
  EXPECT_EQ(1u, m_pDevice->CloseSession(OnlySession()));
  ASSERT_TRUE(WaitFor([&] { return m_pDevice->OpenSessionCount() == 0; }));
  ApplicationLayer::CClient* pClient = nullptr;
  ASSERT_EQ(0, CGlobalObject::Instance().ClientManager().Client(hUser, pClient));
  ASSERT_TRUE(WaitFor([&] { return pClient->GetStatus() == ApplicationLayer::CClient::eStatusWaitReconnect; }));
  // The reconnect list, on its next pass (every 5 s): a new connection, the re-login, the
  // subscription again, then event 4 (restored) through the same table. Event 2 (lost) is not
  // subscribed here.
  ASSERT_TRUE(WaitFor([&] { return cEvents.Count() == 1; }, 60000));
  EXPECT_EQ(4u, cEvents.Calls()[0].dwEvent);
  DeviceSim::CDeviceState::tagSession stSession;
  ASSERT_TRUE(m_pDevice->State().GetSession(OnlySession(), stSession));
  EXPECT_EQ(0x14u, stSession.dwEventMask);
  EXPECT_EQ("admin", stSession.strUser);
  EXPECT_EQ(1u, m_pDevice->SendEvent(kAll, 0x10, 5));
  ASSERT_TRUE(WaitFor([&] { return cEvents.Count() == 2; }));
  EXPECT_EQ(0, KestoClient_UserLogout(hUser));
}

// A command connection that the device closes or breaks is a lost link at once: event 2 comes
// now, not at the heartbeat check (every 18 s), and only once for the loss, although the check
// finds the silent device later too. Event 4 follows when the link is back.
TEST_F(CEventTest, ALostConnectionRaisesTheLinkLostEventAtOnceAndOnce) {
  struct tagCase {
    const char* pszName;
    std::function<void(DeviceSim::CVirtualDevice&, uint32_t)> fnBreak;
  };
  const tagCase astCases[] = {
      {"closed by the device",
       [](DeviceSim::CVirtualDevice& cDevice, uint32_t dwSession) {
         EXPECT_EQ(1u, cDevice.CloseSession(dwSession));
       }},
      {"ended by a wrong magic number",
       [](DeviceSim::CVirtualDevice& cDevice, uint32_t dwSession) {
         EXPECT_EQ(0, cDevice.SendBadMagic(dwSession));
       }},
  };
  // Ends only a hang: the connection's own report comes at once.
  constexpr int kHangGuardMs = 60000;
  ApplicationLayer::CHeartBeatCheck& cCheck = CGlobalObject::Instance().HeartBeatCheck();
  // The check's own timer stands still in this test, which drives the check's ticks itself: the
  // loss can only be reported by the connection.
  ASSERT_EQ(0, cCheck.Stop());
  struct tagRestart {
    ApplicationLayer::CHeartBeatCheck& cCheck;
    ~tagRestart() { cCheck.Start(); }
  } stRestart{cCheck};
  for (const tagCase& stCase : astCases) {
    SCOPED_TRACE(stCase.pszName);
    int32_t hUser = -1;
    ASSERT_EQ(0, Login(hUser));
    CEventCollector cEvents;
    ASSERT_EQ(0, KestoClient_SubscribeEvent(hUser, 0x6, &CEventCollector::OnEvent, &cEvents));
    // The link stays lost while the heartbeat check looks at it: every new login is refused.
    m_pDevice->Faults().RefuseLogin(22);
    stCase.fnBreak(*m_pDevice, OnlySession());
    ASSERT_TRUE(WaitFor([&] { return cEvents.Count() >= 1; }, kHangGuardMs));
    ASSERT_EQ(1u, cEvents.Count());
    EXPECT_EQ(2u, cEvents.Calls()[0].dwEvent);
    EXPECT_EQ(hUser, cEvents.Calls()[0].hUser);
    EXPECT_EQ(&cEvents, cEvents.Calls()[0].pUser);
    // The check's ticks, until a check has found the silent user and let it go.
    ASSERT_TRUE(WaitFor([&] {
      cCheck.RunTask();
      return !cCheck.IsRegistered(static_cast<uint32_t>(hUser));
    }, 60000));
    EXPECT_EQ(1u, cEvents.Count());
    // Logins accepted again: the link comes back with event 4, and nothing more.
    m_pDevice->Faults().RefuseLogin(0);
    ASSERT_TRUE(WaitFor([&] { return cEvents.Count() >= 2; }, 60000));
    const std::vector<SessionTestKit::tagEventCall> vecCalls = cEvents.Calls();
    ASSERT_EQ(2u, vecCalls.size());
    EXPECT_EQ(2u, vecCalls[0].dwEvent);
    EXPECT_EQ(4u, vecCalls[1].dwEvent);
    EXPECT_EQ(0, KestoClient_UserLogout(hUser));
  }
}

TEST_F(CEventTest, AWrongMagicNumberEndsTheConnection) {
  int32_t hUser = -1;
  ASSERT_EQ(0, Login(hUser));
  EXPECT_EQ(0, m_pDevice->SendBadMagic(OnlySession()));
  CfgInfoBuffer* pBuffer = new CfgInfoBuffer{};
  pBuffer->m_dwMainCommand = 111;
  pBuffer->m_dwAssistCommand = 0xFFFFFFFF;
  pBuffer->m_dwConfigLen = sizeof(TimeStruct);
  // The client waits as a lost connection.
  ApplicationLayer::CClient* pClient = nullptr;
  ASSERT_EQ(0, CGlobalObject::Instance().ClientManager().Client(hUser, pClient));
  ASSERT_TRUE(WaitFor([&] { return pClient->GetStatus() == ApplicationLayer::CClient::eStatusWaitReconnect; }));
  EXPECT_EQ(15, KestoClient_GetConfig(hUser, pBuffer));
  delete pBuffer;
  EXPECT_EQ(0, KestoClient_UserLogout(hUser));
}

}  // namespace
