// The classic client after its login: heart beats and their loss, reconnection, alarm notices on
// the client's event table, the logout in its forms, the stream handle records.

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "ClassicAlarmTypeMap.h"
#include "ClassicLoginTestKit.h"

namespace {

using ClassicLoginTestKit::CClassicLoginTest;
using SessionTestKit::CEventCollector;
using SessionTestKit::WaitFor;

constexpr uint32_t kAlarmBit = 0;     // event 1
constexpr uint32_t kLostBit = 1;      // event 2
constexpr uint32_t kRestoredBit = 2;  // event 4

// Watchdogs that act within a test's time: a heart-beat check every 9 x 20 ms, reconnection
// every 50 ms, device heart beats every 20 ms.
class CClassicClientTest : public CClassicLoginTest {
 protected:
  void SetUp() override {
    KestoClient_Stop();
    CGlobalObject& cGlobal = CGlobalObject::Instance();
    cGlobal.ReconnectList().SetPeriod(50);
    CClassicLoginTest::SetUp();
    ASSERT_EQ(0, LoginClassic(m_hUser));
    m_pClient = ClientOf(m_hUser);
    ASSERT_NE(nullptr, m_pClient);
  }
  void TearDown() override {
    CClassicLoginTest::TearDown();
    CGlobalObject& cGlobal = CGlobalObject::Instance();
    cGlobal.ReconnectList().SetPeriod(5000);
  }
  DeviceSim::tagDeviceSettings DeviceSettings() override {
    DeviceSim::tagDeviceSettings stSettings = CClassicLoginTest::DeviceSettings();
    stSettings.dwHeartBeatIntervalMs = 20;
    return stSettings;
  }
  uint32_t HeartBeatCheckPeriodMs() override { return 20; }
  void Subscribe(uint32_t dwBit) {
    ASSERT_EQ(0, m_pClient->EventSubscribe(dwBit, &CEventCollector::OnEvent, &m_cEvents));
  }
  std::size_t CountOf(uint32_t dwEvent) {
    std::size_t count = 0;
    for (const SessionTestKit::tagEventCall& stCall : m_cEvents.Calls())
      count += stCall.dwEvent == dwEvent ? 1 : 0;
    return count;
  }

  int32_t m_hUser = -1;
  ApplicationLayer::CClientClassic* m_pClient = nullptr;
  CEventCollector m_cEvents;
};

TEST_F(CClassicClientTest, MutedHeartBeatsGiveEventTwoThenAReconnectionAndEventFour) {
  Subscribe(kLostBit);
  Subscribe(kRestoredBit);
  m_pDevice->Faults().MuteHeartBeats(true);
  ASSERT_TRUE(WaitFor([&] { return CountOf(2) >= 1; }, 60000));
  m_pDevice->Faults().MuteHeartBeats(false);
  ASSERT_TRUE(WaitFor([&] { return CountOf(4) == 1; }, 60000));
  std::vector<SessionTestKit::tagEventCall> vecCalls = m_cEvents.Calls();
  EXPECT_EQ(2u, vecCalls.front().dwEvent) << "the loss comes before the restoration";
  for (const SessionTestKit::tagEventCall& stCall : vecCalls) {
    EXPECT_EQ(m_hUser, stCall.hUser);
    EXPECT_EQ(0u, stCall.dwParam1);
  }
  // A new login at the device, on a new connection; the handle stays.
  EXPECT_TRUE(WaitFor([&] { return Classic().LoginCount() >= 2; }));
  EXPECT_EQ(ApplicationLayer::CClientClassic::eStatusStarted, m_pClient->GetStatus());
  EXPECT_TRUE(CGlobalObject::Instance().HeartBeatCheck().IsRegistered(512));
  EXPECT_EQ(0, KestoClient_UserLogout(m_hUser));
}

TEST_F(CClassicClientTest, ClosedConnectionIsRestoredWithTheAlarmSubscription) {
  Subscribe(kAlarmBit);
  Subscribe(kRestoredBit);
  ASSERT_EQ(1u, Classic().CloseSession(DeviceSim::CClassicDevice::kAllSessions));
  ASSERT_TRUE(WaitFor([&] { return CountOf(4) == 1; }, 60000));
  EXPECT_EQ(2u, Classic().LoginCount());
  // The subscription is renewed with word 0 on the new connection.
  const std::vector<uint32_t> vecSessions = Classic().LoggedInSessions();
  ASSERT_EQ(1u, vecSessions.size());
  uint32_t dwUserValue = 99;
  EXPECT_TRUE(Classic().GetAlarmSubscription(vecSessions[0], dwUserValue));
  EXPECT_EQ(0u, dwUserValue);
  // And alarms reach the callback again.
  ASSERT_EQ(1u, Classic().SendAlarm(DeviceSim::CClassicDevice::kAllSessions, 3, 9));
  EXPECT_TRUE(WaitFor([&] { return CountOf(1) == 1; }));
}

TEST_F(CClassicClientTest, AlarmNoticesMapThroughTheTable) {
  Subscribe(kAlarmBit);
  std::vector<std::pair<uint32_t, uint32_t>> vecExpected;
  for (const auto& stEntry : NWRemoteCommand::kClassicAlarmTypeMap)
    vecExpected.emplace_back(stEntry.dwDeviceType, stEntry.dwEventParameter);
  // Types the table lacks give 0.
  vecExpected.emplace_back(4, 0);
  vecExpected.emplace_back(0, 0);
  vecExpected.emplace_back(0xFFFFFFFF, 0);
  for (std::size_t i = 0; i < vecExpected.size(); ++i) {
    ASSERT_EQ(1u, Classic().SendAlarm(DeviceSim::CClassicDevice::kAllSessions,
                                      vecExpected[i].first, 100 + static_cast<uint32_t>(i)));
  }
  ASSERT_TRUE(WaitFor([&] { return m_cEvents.Count() == vecExpected.size(); }));
  std::vector<SessionTestKit::tagEventCall> vecCalls = m_cEvents.Calls();
  for (std::size_t i = 0; i < vecExpected.size(); ++i) {
    EXPECT_EQ(m_hUser, vecCalls[i].hUser);
    EXPECT_EQ(1u, vecCalls[i].dwEvent);
    EXPECT_EQ(vecExpected[i].second, vecCalls[i].dwParam1) << "type " << vecExpected[i].first;
    EXPECT_EQ(100 + i, vecCalls[i].dwParam2);
    EXPECT_EQ(0u, vecCalls[i].dwParam3);
  }
}

TEST_F(CClassicClientTest, EventTableBounds) {
  EXPECT_EQ(4, m_pClient->EventSubscribe(32, &CEventCollector::OnEvent, &m_cEvents));
  EXPECT_EQ(4, m_pClient->EventSubscribe(3, nullptr, nullptr));
  EXPECT_EQ(4, m_pClient->EventUnsubscribe(32));
  EXPECT_EQ(1, m_pClient->EventCallBack(512, 0, 0, 0, 0));
  ApplicationLayer::CClientClassic cNeverStarted;
  EXPECT_EQ(12, cNeverStarted.Stop());
}

TEST_F(CClassicClientTest, StreamHandleRecordsAreKeptByFullIndexAndFreedAtLogout) {
  ApplicationLayer::CMediaResourceManager& cTable = CGlobalObject::Instance().ClassicMediaResources();
  const ApplicationLayer::tagMediaResource stRecord{ApplicationLayer::eMediaResourceRealStream, 0,
                                                    0, 0, {}, 0};
  std::vector<uint32_t> vecEntries;
  for (int i = 0; i < 101; ++i) {
    uint32_t dwEntry = 0;
    ASSERT_EQ(0, cTable.CreateMedia(dwEntry, stRecord));
    vecEntries.push_back(dwEntry);
  }
  // Entry 100 belongs to this client; the others to nobody.
  ASSERT_EQ(100u, vecEntries.back());
  ASSERT_EQ(0, m_pClient->AddMediaResource(100, stRecord));
  EXPECT_EQ(1, m_pClient->AddMediaResource(512, stRecord));
  ASSERT_EQ(0, KestoClient_UserLogout(m_hUser));
  EXPECT_FALSE(cTable.IsInUse(100));
  EXPECT_TRUE(cTable.IsInUse(99));
  for (uint32_t dwEntry : vecEntries) {
    if (dwEntry != 100) cTable.DestroyMedia(dwEntry);
  }
}

TEST_F(CClassicClientTest, LogoutFromTheClientsOwnCallbackIsCarriedOutElsewhere) {
  static std::atomic<int32_t> s_iResult{-1};
  s_iResult.store(-1);
  auto fnLogout = [](int32_t hUser, uint32_t, uint32_t, uint32_t, uint32_t, void*) -> int32_t {
    s_iResult.store(KestoClient_UserLogout(hUser));
    return 0;
  };
  ASSERT_EQ(0, m_pClient->EventSubscribe(kAlarmBit, fnLogout, nullptr));
  ASSERT_EQ(1u, Classic().SendAlarm(DeviceSim::CClassicDevice::kAllSessions, 3, 5));
  ASSERT_TRUE(WaitFor([&] { return s_iResult.load() == 0; }));
  EXPECT_TRUE(WaitFor([&] { return ClientOf(m_hUser) == nullptr; }));
  EXPECT_EQ(1u, Classic().LogoutCount());
}

// With the watchdogs' own periods (the reconnect list's first pass 5 s after the start) and no
// heart beats but those a test sends, what a lost connection queues can be looked at before it
// is run, and a heart beat marks where the notices have got to.
class CClassicQuietClientTest : public CClassicLoginTest {};

TEST_F(CClassicQuietClientTest, UnsubscribedBitDeliversNothing) {
  int32_t hUser = -1;
  ASSERT_EQ(0, LoginClassic(hUser));
  ApplicationLayer::CClientClassic* pClient = ClientOf(hUser);
  ASSERT_NE(nullptr, pClient);
  CEventCollector cEvents;
  ASSERT_EQ(0, pClient->EventSubscribe(kAlarmBit, &CEventCollector::OnEvent, &cEvents));
  ASSERT_EQ(0, pClient->EventUnsubscribe(kAlarmBit));
  int32_t iBefore = 0;
  pClient->GetUser().GetHeartBeatCount(iBefore);
  ASSERT_EQ(1u, Classic().SendAlarm(DeviceSim::CClassicDevice::kAllSessions, 3, 5));
  // Notices are handled in order on one thread: once the heart beat sent after the alarm is
  // counted, the alarm has been handled.
  ASSERT_EQ(1u, Classic().SendHeartBeats());
  ASSERT_TRUE(WaitFor([&] {
    int32_t iCount = 0;
    pClient->GetUser().GetHeartBeatCount(iCount);
    return iCount == iBefore + 1;
  }));
  EXPECT_EQ(0u, cEvents.Count());
  // The stored callback serves the bit again once it is subscribed.
  ASSERT_EQ(0, pClient->EventSubscribe(kAlarmBit, &CEventCollector::OnEvent, &cEvents));
  ASSERT_EQ(1u, Classic().SendAlarm(DeviceSim::CClassicDevice::kAllSessions, 3, 5));
  EXPECT_TRUE(WaitFor([&] { return cEvents.Count() == 1; }));
}

// A command connection that the device closes, between messages or in the middle of one, is a
// lost link at once: event 2 comes now, not at the heart-beat check (every 18 s), and only once
// for the loss, although the check finds the silent device later too. Event 4 follows when the
// link is back.
TEST_F(CClassicQuietClientTest, ALostConnectionRaisesTheLinkLostEventAtOnceAndOnce) {
  struct tagCase {
    const char* pszName;
    std::function<void(DeviceSim::CClassicDevice&, uint32_t)> fnBreak;
  };
  const tagCase astCases[] = {
      {"closed between messages",
       [](DeviceSim::CClassicDevice& cDevice, uint32_t dwSession) {
         EXPECT_EQ(1u, cDevice.CloseSession(dwSession));
       }},
      {"closed in the middle of a message",
       [](DeviceSim::CClassicDevice& cDevice, uint32_t dwSession) {
         // A header that announces 100 bytes, and 10 of them.
         std::vector<uint8_t> vecBytes = {0x00, 0x19, 100, 0};
         vecBytes.resize(vecBytes.size() + 10, 0x5A);
         EXPECT_EQ(0, cDevice.SendRaw(dwSession, vecBytes));
         EXPECT_EQ(1u, cDevice.CloseSession(dwSession));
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
    ASSERT_EQ(0, LoginClassic(hUser));
    CEventCollector cEvents;
    ASSERT_EQ(0, KestoClient_SubscribeEvent(hUser, 0x6, &CEventCollector::OnEvent, &cEvents));
    // The link stays lost while the heart-beat check looks at it: every new login is refused.
    m_pDevice->Faults().RefuseLogin(22);
    const std::vector<uint32_t> vecSessions = Classic().LoggedInSessions();
    ASSERT_EQ(1u, vecSessions.size());
    stCase.fnBreak(Classic(), vecSessions[0]);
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

TEST_F(CClassicQuietClientTest, TwoReportsOfOneLossQueueOneReconnection) {
  int32_t hUser = -1;
  ASSERT_EQ(0, LoginClassic(hUser));
  ApplicationLayer::CClientClassic* pClient = ClientOf(hUser);
  ASSERT_NE(nullptr, pClient);
  ApplicationLayer::CReconnect& cReconnect = CGlobalObject::Instance().ReconnectList();
  const uint32_t dwBefore = cReconnect.PendingCount();
  CEventCollector cEvents;
  ASSERT_EQ(0, pClient->EventSubscribe(kLostBit, &CEventCollector::OnEvent, &cEvents));
  // The receive thread and the heart-beat check at once.
  std::atomic<bool> bGo{false};
  std::vector<std::thread> vecThreads;
  for (int i = 0; i < 2; ++i) {
    vecThreads.emplace_back([&] {
      while (!bGo.load()) std::this_thread::yield();
      pClient->SessionDisconnect(nullptr);
    });
  }
  bGo.store(true);
  for (std::thread& thread : vecThreads) thread.join();
  EXPECT_EQ(dwBefore + 1, cReconnect.PendingCount());
  EXPECT_EQ(ApplicationLayer::CClientClassic::eStatusWaitReconnect, pClient->GetStatus());
  // One loss, one event 2, on the thread of the report that found it.
  EXPECT_EQ(1u, cEvents.Count());
  // A third report changes nothing.
  EXPECT_EQ(0, pClient->SessionDisconnect(nullptr));
  EXPECT_EQ(dwBefore + 1, cReconnect.PendingCount());
  EXPECT_EQ(1u, cEvents.Count());
  // The logout of a client that waits for reconnection sends no request, drops the queued
  // reconnection and frees the slot.
  EXPECT_EQ(0, KestoClient_UserLogout(hUser));
  EXPECT_EQ(0u, Classic().LogoutCount());
  EXPECT_EQ(dwBefore, cReconnect.PendingCount());
  EXPECT_EQ(nullptr, ClientOf(hUser));
  ASSERT_EQ(0, LoginClassic(hUser));
  EXPECT_EQ(512, hUser);
}

}  // namespace
