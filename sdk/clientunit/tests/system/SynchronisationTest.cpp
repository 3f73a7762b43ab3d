#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <string>
#include <thread>

#include "CGuard.h"
#include "CMutex.h"
#include "CSignal.h"
#include "../api/LogCapture.h"
#include "SystemPlatform.h"
#include "WaitFor.h"

namespace {

using System::CGuard;
using System::CMutex;
using System::CSignal;

// Long enough that a thread which could go on would have done so on a loaded machine.
constexpr uint32_t kStillBlockedMs = 150;

std::string SysErrText(int error) { return " Failed syserr:" + std::to_string(error) + "\n"; }

// --- objects that do not exist -------------------------------------------------------------

struct MissingObjectCase {
  const char* pszName;
  bool bDestroyFirst;  // created and destroyed, else never created
  std::function<int(CMutex&, CSignal&)> operation;
};

// Test names and failure messages show the case by its name.
void PrintTo(const MissingObjectCase& param, std::ostream* pStream) { *pStream << param.pszName; }

class MissingObjectTest : public ::testing::TestWithParam<MissingObjectCase> {};

TEST_P(MissingObjectTest, LogsOneFailedLineAndAnswersOne) {
  const MissingObjectCase& param = GetParam();
  CMutex mutex;
  CSignal signal;
  if (param.bDestroyFirst) {
    ASSERT_EQ(0, mutex.create());
    ASSERT_EQ(0, signal.create());
    ASSERT_EQ(0, mutex.destroy());
    ASSERT_EQ(0, signal.destroy());
  }
  CLogCapture log;
  EXPECT_EQ(1, param.operation(mutex, signal));
  ASSERT_EQ(1u, log.Size());
  EXPECT_EQ(1u, log.Count(" Failed.\n"));
  EXPECT_EQ(0u, log.Lines()[0].find("[Sarvik] "));
}

const MissingObjectCase kMissingObjectCases[] = {
    {"LockNeverCreated", false, [](CMutex& m, CSignal&) { return m.lock(); }},
    {"UnlockNeverCreated", false, [](CMutex& m, CSignal&) { return m.unlock(); }},
    {"SignalNeverCreated", false, [](CMutex&, CSignal& s) { return s.signal(); }},
    {"WaitNeverCreated", false, [](CMutex&, CSignal& s) { return s.wait(0); }},
    {"LockDestroyed", true, [](CMutex& m, CSignal&) { return m.lock(); }},
    {"UnlockDestroyed", true, [](CMutex& m, CSignal&) { return m.unlock(); }},
    {"SignalDestroyed", true, [](CMutex&, CSignal& s) { return s.signal(); }},
    {"WaitDestroyed", true, [](CMutex&, CSignal& s) { return s.wait(System::kInfiniteWait); }},
};

INSTANTIATE_TEST_SUITE_P(Kit, MissingObjectTest, ::testing::ValuesIn(kMissingObjectCases),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST(SynchronisationLifecycleTest, DestroyTwiceAnswersZeroBothTimes) {
  CMutex mutex;
  CSignal signal;
  ASSERT_EQ(0, mutex.create());
  ASSERT_EQ(0, signal.create());
  EXPECT_EQ(0, mutex.destroy());
  EXPECT_EQ(0, mutex.destroy());
  EXPECT_EQ(0, signal.destroy());
  EXPECT_EQ(0, signal.destroy());
  EXPECT_FALSE(mutex.IsCreated());
  EXPECT_FALSE(signal.IsCreated());
}

TEST(SynchronisationLifecycleTest, CreateOnCreatedObjectWarnsAndMakesAFreshOne) {
  CMutex mutex;
  CSignal signal;
  ASSERT_EQ(0, mutex.create());
  ASSERT_EQ(0, signal.create());
  ASSERT_EQ(0, signal.signal());
  CLogCapture log;
  EXPECT_EQ(0, mutex.create());
  EXPECT_EQ(0, signal.create());
  EXPECT_EQ(2u, log.Count(" Warning.\n"));
  // The fresh event starts unsignalled; the fresh mutex works.
  EXPECT_EQ(9, signal.wait(0));
  EXPECT_EQ(0, mutex.lock());
  EXPECT_EQ(0, mutex.unlock());
  mutex.destroy();
  signal.destroy();
}

// --- the mutex -----------------------------------------------------------------------------

class MutexTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0, m_mutex.create()); }
  void TearDown() override { m_mutex.destroy(); }

  // Starts a thread that locks the mutex, reports, and unlocks it when told.
  void StartContender() {
    m_contender = std::thread([this] {
      m_iContenderLock = m_mutex.lock();
      m_bContenderHolds = true;
      while (!m_bContenderMayUnlock) System::Sleep(1);
      m_iContenderUnlock = m_mutex.unlock();
    });
  }
  void FinishContender() {
    m_bContenderMayUnlock = true;
    m_contender.join();
  }

  CMutex m_mutex;
  std::thread m_contender;
  std::atomic<int> m_iContenderLock{-1};
  std::atomic<int> m_iContenderUnlock{-1};
  std::atomic<bool> m_bContenderHolds{false};
  std::atomic<bool> m_bContenderMayUnlock{false};
};

TEST_F(MutexTest, OwnerLocksAgainAndMustUnlockAsOften) {
  ASSERT_EQ(0, m_mutex.lock());
  ASSERT_EQ(0, m_mutex.lock());  // does not block
  StartContender();
  System::Sleep(kStillBlockedMs);
  EXPECT_FALSE(m_bContenderHolds.load());
  ASSERT_EQ(0, m_mutex.unlock());
  System::Sleep(kStillBlockedMs);
  EXPECT_FALSE(m_bContenderHolds.load()) << "one unlock released a mutex locked twice";
  ASSERT_EQ(0, m_mutex.unlock());
  EXPECT_TRUE(WaitFor([&] { return m_bContenderHolds.load(); }));
  FinishContender();
  EXPECT_EQ(0, m_iContenderLock.load());
  EXPECT_EQ(0, m_iContenderUnlock.load());
}

TEST_F(MutexTest, UnlockFromAThreadThatDoesNotOwnItFails) {
  ASSERT_EQ(0, m_mutex.lock());
  CLogCapture log;
  int result = -1;
  std::thread([&] { result = m_mutex.unlock(); }).join();
  EXPECT_EQ(1, result);
  EXPECT_EQ(1u, log.Count(SysErrText(EPERM)));
  EXPECT_EQ(0u, log.Lines().at(0).find("[Sarvo] "));
  // Still ours.
  StartContender();
  System::Sleep(kStillBlockedMs);
  EXPECT_FALSE(m_bContenderHolds.load());
  EXPECT_EQ(0, m_mutex.unlock());
  EXPECT_TRUE(WaitFor([&] { return m_bContenderHolds.load(); }));
  FinishContender();
}

TEST_F(MutexTest, MutexLeftLockedByAnEndedThreadPassesToTheNextLocker) {
  std::thread([&] { ASSERT_EQ(0, m_mutex.lock()); }).join();
  CLogCapture log;
  EXPECT_EQ(1, m_mutex.lock());
  EXPECT_EQ(1u, log.Count(SysErrText(EOWNERDEAD)));
  // The caller owns it now: its unlock succeeds and another thread can take it.
  EXPECT_EQ(0, m_mutex.unlock());
  StartContender();
  EXPECT_TRUE(WaitFor([&] { return m_bContenderHolds.load(); }));
  FinishContender();
  EXPECT_EQ(0, m_iContenderLock.load());
}

TEST_F(MutexTest, GuardHoldsTheMutexForItsBlock) {
  {
    CGuard guard(m_mutex);
    StartContender();
    System::Sleep(kStillBlockedMs);
    EXPECT_FALSE(m_bContenderHolds.load());
  }
  EXPECT_TRUE(WaitFor([&] { return m_bContenderHolds.load(); }));
  FinishContender();
}

// --- the event -----------------------------------------------------------------------------

class SignalTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0, m_signal.create()); }
  void TearDown() override { m_signal.destroy(); }
  CSignal m_signal;
};

TEST_F(SignalTest, WaitZeroOnUnsignalledEventTimesOutAtOnce) {
  uint32_t dwStart = System::GetTickCount();
  EXPECT_EQ(9, m_signal.wait(0));
  // Only a guard: a wait that did not end at once would be one without end.
  EXPECT_LT(System::GetTickCount() - dwStart, 60000u);
}

TEST_F(SignalTest, TimedWaitLastsItsTimeOut) {
  uint32_t dwStart = System::GetTickCount();
  EXPECT_EQ(9, m_signal.wait(200));
  uint32_t dwElapsed = System::GetTickCount() - dwStart;
  EXPECT_GE(dwElapsed, 199u);  // the tick is cut to whole milliseconds
  // Only a guard against a wait without end.
  EXPECT_LT(dwElapsed, 60000u);
}

TEST_F(SignalTest, SignalBeforeWaitReleasesTheNextWait) {
  ASSERT_EQ(0, m_signal.signal());
  EXPECT_EQ(0, m_signal.wait(0));
  EXPECT_EQ(9, m_signal.wait(0));  // auto-reset
}

TEST_F(SignalTest, TwoSignalsReleaseOneWaitOnly) {
  ASSERT_EQ(0, m_signal.signal());
  ASSERT_EQ(0, m_signal.signal());
  EXPECT_EQ(0, m_signal.wait(System::kInfiniteWait));
  EXPECT_EQ(9, m_signal.wait(100));
}

TEST_F(SignalTest, SignalReleasesExactlyOneOfTwoWaiters) {
  std::atomic<int> released{0};
  auto waiter = [&] {
    if (m_signal.wait(System::kInfiniteWait) == 0) ++released;
  };
  std::thread first(waiter);
  std::thread second(waiter);
  System::Sleep(50);  // let both reach the wait; a late one simply finds the signal
  ASSERT_EQ(0, m_signal.signal());
  EXPECT_TRUE(WaitFor([&] { return released.load() == 1; }));
  System::Sleep(kStillBlockedMs);
  EXPECT_EQ(1, released.load());
  ASSERT_EQ(0, m_signal.signal());
  EXPECT_TRUE(WaitFor([&] { return released.load() == 2; }));
  first.join();
  second.join();
}

TEST_F(SignalTest, SignalWakesAThreadWaitingWithATimeOut) {
  std::atomic<int> result{-1};
  uint32_t dwStart = System::GetTickCount();
  // Twice the hang guard below.
  std::thread waiter([&] { result = m_signal.wait(120000); });
  System::Sleep(50);
  ASSERT_EQ(0, m_signal.signal());
  waiter.join();
  EXPECT_EQ(0, result.load());
  // Within the hang guard, half the waiter's own time-out: the signal woke it.
  EXPECT_LT(System::GetTickCount() - dwStart, 60000u);
}

// --- platform ------------------------------------------------------------------------------

TEST(SystemPlatformTest, TickCountAdvancesAcrossSleep) {
  uint32_t dwStart = System::GetTickCount();
  System::Sleep(100);
  uint32_t dwElapsed = System::GetTickCount() - dwStart;
  EXPECT_GE(dwElapsed, 99u);
  // Milliseconds, not a finer unit: a tick of microseconds would count 100,000. The bound is
  // otherwise only a hang guard.
  EXPECT_LT(dwElapsed, 60000u);
}

TEST(SystemPlatformTest, ThreadIdDiffersBetweenThreads) {
  uint32_t dwMine = System::GetCurrentThreadId();
  uint32_t dwOther = 0;
  std::thread([&] { dwOther = System::GetCurrentThreadId(); }).join();
  EXPECT_NE(0u, dwMine);
  EXPECT_NE(dwMine, dwOther);
}

}  // namespace
