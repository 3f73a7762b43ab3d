#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "CSignal.h"
#include "../api/LogCapture.h"
#include "SystemPlatform.h"
#include "TThread.h"
#include "WaitFor.h"

namespace {

// An owner whose cycle counts its calls, ends after a given number of them, and can be made to
// block until released or to stop its own thread.
class CWorker {
 public:
  CWorker() {
    m_gate.create();
    m_returned.create();
  }
  ~CWorker() {
    m_gate.destroy();
    m_returned.destroy();
  }

  int Run() {
    m_dwThreadId = System::GetCurrentThreadId();
    int call = ++m_calls;
    if (m_bBlockInCycle.load()) {
      m_gate.wait(System::kInfiniteWait);
      m_returned.signal();
      return 0;  // "call me again": only the stop may end this thread
    }
    if (m_bStopSelf && call == 1) m_iSelfStop = m_thread.Stop();
    if (m_endAfter.load() != 0 && call >= m_endAfter.load()) return 1;
    System::Sleep(1);
    return 0;
  }

  System::TThread<CWorker> m_thread;
  std::atomic<int> m_calls{0};
  std::atomic<int> m_endAfter{0};
  std::atomic<bool> m_bBlockInCycle{false};
  bool m_bStopSelf = false;
  std::atomic<int> m_iSelfStop{-1};
  std::atomic<uint32_t> m_dwThreadId{0};
  System::CSignal m_gate;
  System::CSignal m_returned;
};

TEST(ThreadTest, CycleRunsUntilItAsksToEnd) {
  CWorker worker;
  worker.m_endAfter = 5;
  ASSERT_EQ(0, worker.m_thread.Start(&worker));
  EXPECT_TRUE(WaitFor([&] { return !worker.m_thread.IsRunning(); }));
  EXPECT_EQ(5, worker.m_calls.load());
  EXPECT_EQ(0, worker.m_thread.Stop());
  EXPECT_EQ(5, worker.m_calls.load());
}

TEST(ThreadTest, StopRightAfterStartJoinsTheThread) {
  CWorker worker;
  ASSERT_EQ(0, worker.m_thread.Start(&worker));
  EXPECT_EQ(0, worker.m_thread.Stop());
  EXPECT_FALSE(worker.m_thread.IsRunning());
  int calls = worker.m_calls.load();
  System::Sleep(50);
  EXPECT_EQ(calls, worker.m_calls.load()) << "the cycle ran after Stop returned";
}

TEST(ThreadTest, StopWithoutAThreadReturnsAtOnce) {
  CWorker worker;
  // A stop that waited at all would wait its two minutes.
  worker.m_thread.SetStopTimeout(120000);
  uint32_t dwStart = System::GetTickCount();
  EXPECT_EQ(0, worker.m_thread.Stop());
  EXPECT_LT(System::GetTickCount() - dwStart, 60000u);
}

TEST(ThreadTest, CycleRunsOnTheThreadWhoseIdIsReported) {
  CWorker worker;
  worker.m_endAfter = 1;
  ASSERT_EQ(0, worker.m_thread.Start(&worker));
  ASSERT_TRUE(WaitFor([&] { return !worker.m_thread.IsRunning(); }));
  EXPECT_EQ(worker.m_dwThreadId.load(), worker.m_thread.GetThreadId());
  EXPECT_NE(System::GetCurrentThreadId(), worker.m_thread.GetThreadId());
  EXPECT_EQ(0, worker.m_thread.Stop());
  EXPECT_EQ(0u, worker.m_thread.GetThreadId());
}

TEST(ThreadTest, StartWhileRunningIsRefused) {
  CWorker worker;
  ASSERT_EQ(0, worker.m_thread.Start(&worker));
  CLogCapture log;
  EXPECT_EQ(1, worker.m_thread.Start(&worker));
  EXPECT_EQ(1u, log.Count(" Failed.\n"));
  EXPECT_EQ(0, worker.m_thread.Stop());
}

TEST(ThreadTest, ThreadWhoseCycleEndedCanBeStartedAgain) {
  CWorker worker;
  worker.m_endAfter = 1;
  ASSERT_EQ(0, worker.m_thread.Start(&worker));
  ASSERT_TRUE(WaitFor([&] { return !worker.m_thread.IsRunning(); }));
  worker.m_endAfter = 2;
  ASSERT_EQ(0, worker.m_thread.Start(&worker));
  EXPECT_TRUE(WaitFor([&] { return !worker.m_thread.IsRunning(); }));
  EXPECT_EQ(2, worker.m_calls.load());
  EXPECT_EQ(0, worker.m_thread.Stop());
}

TEST(ThreadTest, StopOnItsOwnThreadFailsWithoutDeadlock) {
  CWorker worker;
  worker.m_bStopSelf = true;
  CLogCapture log;
  ASSERT_EQ(0, worker.m_thread.Start(&worker));
  ASSERT_TRUE(WaitFor([&] { return worker.m_iSelfStop.load() != -1; }));
  EXPECT_EQ(1, worker.m_iSelfStop.load());
  EXPECT_EQ(1u, log.Count(" Failed.\n"));
  // Nothing changed: the thread goes on until a proper Stop.
  EXPECT_TRUE(worker.m_thread.IsRunning());
  int calls = worker.m_calls.load();
  EXPECT_TRUE(WaitFor([&] { return worker.m_calls.load() > calls; }));
  EXPECT_EQ(0, worker.m_thread.Stop());
}

TEST(ThreadTest, StopGivesUpOnACycleThatDoesNotReturn) {
  CWorker worker;
  worker.m_bBlockInCycle = true;
  worker.m_thread.SetStopTimeout(300);
  ASSERT_EQ(0, worker.m_thread.Start(&worker));
  ASSERT_TRUE(WaitFor([&] { return worker.m_calls.load() == 1; }));
  CLogCapture log;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(1, worker.m_thread.Stop());
  // One line, and it names its own time-out, not the default 10 s; the bound is only a hang
  // guard.
  EXPECT_EQ(1u, log.Count(" Failed.\n"));
  EXPECT_EQ(1u, log.Count(" timeout:300ms Failed.\n"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_FALSE(worker.m_thread.IsRunning());
  // Released, the let-go thread comes back, sees that it was stopped and ends without another
  // cycle.
  worker.m_gate.signal();
  ASSERT_EQ(0, worker.m_returned.wait(60000));
  EXPECT_FALSE(worker.m_thread.IsGivenUpThreadInside(60000)) << "the let-go thread does not end";
  EXPECT_EQ(1, worker.m_calls.load());
  // The object is free for a new thread.
  worker.m_bBlockInCycle = false;
  worker.m_endAfter = 3;  // calls 2 and 3
  ASSERT_EQ(0, worker.m_thread.Start(&worker));
  EXPECT_TRUE(WaitFor([&] { return !worker.m_thread.IsRunning(); }));
  EXPECT_EQ(0, worker.m_thread.Stop());
  EXPECT_EQ(3, worker.m_calls.load());
}

TEST(ThreadTest, NullOwnerEndsAtOnce) {
  System::TThread<CWorker> thread;
  ASSERT_EQ(0, thread.Start(nullptr));
  EXPECT_TRUE(WaitFor([&] { return !thread.IsRunning(); }));
  EXPECT_EQ(0, thread.Stop());
}

}  // namespace
