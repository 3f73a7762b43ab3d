// The keep-alive list, the reconnect list and the heartbeat check, driven tick by tick, and the
// two lists working against each other on two threads.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include "../api/LogCapture.h"
#include "CHeartBeatCheck.h"
#include "CReconnect.h"
#include "TKeepAlive.h"

namespace {

class CCountingObject : public CommonKit::IKeepAliveObject {
 public:
  explicit CCountingObject(int iAnswer = 0) : m_iAnswer(iAnswer) {}
  int DeathNotice() override {
    ++m_iNotices;
    return m_iAnswer;
  }
  int m_iAnswer;
  int m_iNotices = 0;
};

TEST(KeepAliveTest, DeathNoticeComesAtTheSixthTickAfterTheLastRefresh) {
  CommonKit::TKeepAlive<> keepAlive;
  ASSERT_EQ(0, keepAlive.Start(false));
  CCountingObject cObject;
  ASSERT_EQ(0, keepAlive.Add(&cObject));
  for (int iTick = 1; iTick <= 5; ++iTick) {
    keepAlive.RunTask();
    EXPECT_EQ(0, cObject.m_iNotices) << iTick;
  }
  // A refresh starts the count again.
  EXPECT_EQ(0, keepAlive.Refresh(&cObject));
  for (int iTick = 1; iTick <= 5; ++iTick) keepAlive.RunTask();
  EXPECT_EQ(0, cObject.m_iNotices);
  keepAlive.RunTask();
  EXPECT_EQ(1, cObject.m_iNotices);
  // Taken over (0): the entry is gone.
  EXPECT_EQ(0u, keepAlive.Count());
  EXPECT_EQ(1, keepAlive.Refresh(&cObject));
  EXPECT_EQ(1, keepAlive.Remove(&cObject));
  EXPECT_EQ(0, keepAlive.Stop());
}

// A refresh is a stamp on the object: it restarts that object's count only, and an object added
// again counts from its new entry, not from a refresh of its earlier one.
TEST(KeepAliveTest, RefreshCountsForItsObjectAloneAndFromTheLastEntry) {
  CommonKit::TKeepAlive<> keepAlive;
  ASSERT_EQ(0, keepAlive.Start(false));
  CCountingObject cRefreshed;
  CCountingObject cSilent;
  CCountingObject cUnlisted;
  keepAlive.Add(&cRefreshed);
  keepAlive.Add(&cSilent);
  EXPECT_EQ(1, keepAlive.Refresh(&cUnlisted));
  for (int iTick = 1; iTick <= 6; ++iTick) {
    keepAlive.RunTask();
    EXPECT_EQ(0, keepAlive.Refresh(&cRefreshed));
  }
  EXPECT_EQ(0, cRefreshed.m_iNotices);
  EXPECT_EQ(1, cSilent.m_iNotices);
  // Refreshed, removed, then added again three ticks later: six ticks from the new entry.
  EXPECT_EQ(0, keepAlive.Remove(&cRefreshed));
  EXPECT_EQ(1, keepAlive.Refresh(&cRefreshed));
  for (int iTick = 0; iTick < 3; ++iTick) keepAlive.RunTask();
  keepAlive.Add(&cRefreshed);
  for (int iTick = 1; iTick <= 5; ++iTick) keepAlive.RunTask();
  EXPECT_EQ(0, cRefreshed.m_iNotices);
  keepAlive.RunTask();
  EXPECT_EQ(1, cRefreshed.m_iNotices);
  EXPECT_EQ(0u, keepAlive.Count());
  EXPECT_EQ(0, keepAlive.Stop());
}

TEST(KeepAliveTest, RefusedNoticeIsRepeatedEveryTick) {
  CommonKit::TKeepAlive<> keepAlive;
  ASSERT_EQ(0, keepAlive.Start(false));
  CCountingObject cBusy(1);
  CCountingObject cFresh;
  keepAlive.Add(&cBusy);
  for (int i = 0; i < 6; ++i) keepAlive.RunTask();
  keepAlive.Add(&cFresh);
  keepAlive.RunTask();
  keepAlive.RunTask();
  EXPECT_EQ(3, cBusy.m_iNotices);
  EXPECT_EQ(0, cFresh.m_iNotices);
  EXPECT_EQ(2u, keepAlive.Count());
  EXPECT_EQ(0, keepAlive.Remove(&cBusy));
  keepAlive.RunTask();
  EXPECT_EQ(3, cBusy.m_iNotices);
  EXPECT_EQ(1, keepAlive.Start(false));
  EXPECT_EQ(0, keepAlive.Stop());
  EXPECT_EQ(1, keepAlive.Stop());
  EXPECT_EQ(1, keepAlive.Add(&cFresh));
}

class CScriptedRecover : public ApplicationLayer::IRecover {
 public:
  int Recover(const ApplicationLayer::tagReconnectRequest& stRequest) override {
    m_vecSeen.push_back(stRequest.m_dwReconnectID);
    if (m_fnDuring) m_fnDuring(stRequest);
    return m_iAnswer;
  }
  int m_iAnswer = 0;
  std::vector<uint32_t> m_vecSeen;
  std::function<void(const ApplicationLayer::tagReconnectRequest&)> m_fnDuring;
};

constexpr uint32_t kTestType = 99;

TEST(ReconnectTest, IdsCountFromOneAndRequestsStayUntilTheyRecover) {
  ApplicationLayer::CReconnect cReconnect;
  CScriptedRecover cHandler;
  cHandler.m_iAnswer = 1;
  ASSERT_EQ(0, cReconnect.Start(false));
  cReconnect.Register(kTestType, &cHandler);
  ApplicationLayer::tagReconnectRequest stRequest{kTestType, 0, 5, {}};
  for (uint32_t dwExpected : {1u, 2u, 3u}) {
    uint32_t dwID = 0;
    ASSERT_EQ(0, cReconnect.Reconnect(stRequest, dwID));
    EXPECT_EQ(dwExpected, dwID);
    EXPECT_EQ(dwExpected, stRequest.m_dwReconnectID);
  }
  cReconnect.RunTask();
  EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), cHandler.m_vecSeen);
  EXPECT_EQ(3u, cReconnect.PendingCount());
  {
    CLogCapture log;
    EXPECT_EQ(1, cReconnect.RemoveReconnect(0));
  }
  EXPECT_EQ(0, cReconnect.RemoveReconnect(42));
  EXPECT_EQ(0, cReconnect.RemoveReconnect(2));
  cHandler.m_iAnswer = 0;
  cHandler.m_vecSeen.clear();
  cReconnect.RunTask();
  EXPECT_EQ((std::vector<uint32_t>{1, 3}), cHandler.m_vecSeen);
  EXPECT_EQ(0u, cReconnect.PendingCount());
  // A type without a handler counts as done.
  ApplicationLayer::tagReconnectRequest stOrphan{77, 0, 1, {}};
  uint32_t dwID = 0;
  cReconnect.Reconnect(stOrphan, dwID);
  cReconnect.RunTask();
  EXPECT_EQ(0u, cReconnect.PendingCount());
  EXPECT_EQ(0, cReconnect.Stop());
  CLogCapture log;
  EXPECT_EQ(1, cReconnect.Reconnect(stRequest, dwID));
}

TEST(ReconnectTest, RequestRemovedDuringItsRecoveryIsNotKept) {
  ApplicationLayer::CReconnect cReconnect;
  CScriptedRecover cHandler;
  cHandler.m_iAnswer = 1;
  ASSERT_EQ(0, cReconnect.Start(false));
  cReconnect.Register(kTestType, &cHandler);
  ApplicationLayer::tagReconnectRequest stRequest{kTestType, 0, 5, {}};
  uint32_t dwID = 0;
  cReconnect.Reconnect(stRequest, dwID);
  // The owner closes while the recovery runs (on another thread in real life; the list holds
  // no lock meanwhile, so it may come from the recovery itself here).
  cHandler.m_fnDuring = [&](const ApplicationLayer::tagReconnectRequest& st) {
    EXPECT_EQ(0, cReconnect.RemoveReconnect(st.m_dwReconnectID));
    ApplicationLayer::tagReconnectRequest stCurrent{};
    cReconnect.GetCurrentRecover(stCurrent);
    EXPECT_EQ(st.m_dwReconnectID, stCurrent.m_dwReconnectID);
  };
  cReconnect.RunTask();
  EXPECT_EQ(0u, cReconnect.PendingCount());
  ApplicationLayer::tagReconnectRequest stCurrent{};
  cReconnect.GetCurrentRecover(stCurrent);
  EXPECT_EQ(0u, stCurrent.m_dwReconnectID);
  cReconnect.Stop();
}

// A stream's death notice asks the reconnect list for a recovery while a recovery running on the
// reconnect list's thread changes the keep-alive list: each side calls into the other's list
// while the other is inside its callback. Neither list may hold its lock across its callback, or
// the two threads wait for each other for ever.
TEST(WatchdogLocksTest, DeathNoticeAndRecoveryRunAgainstEachOtherWithoutDeadlock) {
  CommonKit::TKeepAlive<> keepAlive;
  ApplicationLayer::CReconnect cReconnect;
  ASSERT_EQ(0, keepAlive.Start(false));
  ASSERT_EQ(0, cReconnect.Start(false));
  std::atomic<bool> bNoticeInside{false};
  std::atomic<bool> bRecoverInside{false};
  auto fnWaitFor = [](std::atomic<bool>& bFlag) {
    for (int i = 0; i < 2000 && !bFlag.load(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  class CNoticeObject : public CommonKit::IKeepAliveObject {
   public:
    std::function<int()> m_fn;
    int DeathNotice() override { return m_fn(); }
  } cObject;
  CCountingObject cOther;
  cObject.m_fn = [&] {
    bNoticeInside.store(true);
    fnWaitFor(bRecoverInside);
    ApplicationLayer::tagReconnectRequest stRequest{kTestType, 0, 9, {}};
    uint32_t dwID = 0;
    return cReconnect.Reconnect(stRequest, dwID);
  };
  CScriptedRecover cHandler;
  cHandler.m_fnDuring = [&](const ApplicationLayer::tagReconnectRequest&) {
    bRecoverInside.store(true);
    fnWaitFor(bNoticeInside);
    keepAlive.Add(&cOther);
    keepAlive.Remove(&cOther);
  };
  cReconnect.Register(kTestType, &cHandler);
  ApplicationLayer::tagReconnectRequest stFirst{kTestType, 0, 1, {}};
  uint32_t dwID = 0;
  cReconnect.Reconnect(stFirst, dwID);
  keepAlive.Add(&cObject);
  for (int i = 0; i < 5; ++i) keepAlive.RunTask();
  auto notice = std::async(std::launch::async, [&] { keepAlive.RunTask(); });
  auto recover = std::async(std::launch::async, [&] { cReconnect.RunTask(); });
  const bool bDone = notice.wait_for(std::chrono::seconds(60)) == std::future_status::ready &&
                     recover.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  if (!bDone) {
    ADD_FAILURE() << "the keep-alive and reconnect lists wait for each other";
    // The two threads can never end; nothing else can be tested in this process.
    std::_Exit(1);
  }
  EXPECT_TRUE(bNoticeInside.load());
  EXPECT_TRUE(bRecoverInside.load());
  // The notice's request is pending; the first one recovered.
  EXPECT_EQ(1u, cReconnect.PendingCount());
  EXPECT_EQ(0u, keepAlive.Count());
  cReconnect.Stop();
  keepAlive.Stop();
}

TEST(HeartBeatCheckTest, CheckRunsOnEveryNinthTick) {
  ApplicationLayer::CHeartBeatCheck cCheck;
  for (uint32_t dwRound = 0; dwRound < 3; ++dwRound) {
    for (uint32_t dwTick = 1; dwTick <= 8; ++dwTick) {
      cCheck.RunTask();
      EXPECT_EQ(dwTick, cCheck.GetTickCount());
    }
    cCheck.RunTask();
    EXPECT_EQ(0u, cCheck.GetTickCount()) << "round " << dwRound;
  }
  CLogCapture log;
  EXPECT_EQ(1, cCheck.AddUser(1024));
  EXPECT_EQ(1u, log.Count({"CHeartBeatCheck::AddUser Failed UserID : 1024"}));
  EXPECT_EQ(0, cCheck.AddUser(1023));
  EXPECT_TRUE(cCheck.IsRegistered(1023));
  // A classic handle has no client in this build: the check frees it.
  for (int i = 0; i < 9; ++i) cCheck.RunTask();
  EXPECT_FALSE(cCheck.IsRegistered(1023));
}

}  // namespace
