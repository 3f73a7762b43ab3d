/*
 * Checks TTimer's period, stop and restart behaviour with an owner that records its own calls. The
 * timer's thread runs CTask::RunTask while the test's thread polls Calls or m_entered through
 * WaitFor, so what both touch during a run is atomic or guarded by m_lock. Time limits of 60 s are
 * there to catch hangs and do not measure speed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "../api/LogCapture.h"
#include "SystemPlatform.h"
#include "TTimer.h"
#include "WaitFor.h"

namespace {

// Records when each RunTask began and ended; can sleep inside it or stop its own timer.
class CTask {
 public:
  int RunTask() {
    uint32_t dwBegin = System::GetTickCount();
    // Counted on entry, while the vectors grow only at the end. A call under way therefore shows
    // as m_entered being ahead of Calls().
    ++m_entered;
    if (m_bStopSelf) m_iSelfStop = m_timer.Stop();
    if (m_dwBusyMs != 0) System::Sleep(m_dwBusyMs);
    // Taken only after the sleep, so Calls() does not block while a long RunTask is busy. Both
    // vectors grow under one lock and keep equal lengths.
    std::lock_guard<std::mutex> guard(m_lock);
    m_begins.push_back(dwBegin);
    m_ends.push_back(System::GetTickCount());
    return 0;
  }
  std::size_t Calls() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_begins.size();
  }

  // The timer's thread writes the members below, so a started timer has to be stopped before its
  // CTask goes out of scope.
  System::TTimer<CTask> m_timer;
  // Not atomic: set it before Start, as the timer's thread reads it in each call.
  uint32_t m_dwBusyMs = 0;
  std::atomic<bool> m_bStopSelf{false};
  std::atomic<int> m_iSelfStop{-1};
  std::atomic<int> m_entered{0};
  std::mutex m_lock;
  std::vector<uint32_t> m_begins;
  std::vector<uint32_t> m_ends;
};

TEST(TimerTest, FirstRunTaskComesOnePeriodAfterStartAndEachNextAPeriodAfterTheLast) {
  CTask task;
  task.m_dwBusyMs = 100;
  uint32_t dwStart = System::GetTickCount();
  ASSERT_EQ(0, task.m_timer.Start(&task, 300));
  EXPECT_EQ(300u, task.m_timer.GetPeriod());
  // Three calls give at least two gaps for the loop below to measure.
  ASSERT_TRUE(WaitFor([&] { return task.Calls() >= 3; }));
  ASSERT_EQ(0, task.m_timer.Stop());
  EXPECT_EQ(0u, task.m_timer.GetPeriod());
  std::lock_guard<std::mutex> guard(task.m_lock);
  EXPECT_GE(task.m_begins[0] - dwStart, 299u);
  // Measured from the end of the previous RunTask, not from its beginning.
  for (std::size_t i = 1; i < task.m_begins.size(); ++i) {
    // With 100 ms spent in RunTask, a period counted from the beginning would leave a gap of only
    // about 200 ms here. The bound of 299 allows one millisecond of slack under the 300 ms period.
    EXPECT_GE(task.m_begins[i] - task.m_ends[i - 1], 299u) << "call " << i;
  }
}

TEST(TimerTest, StopReturnsPromptlyWhileALongPeriodRuns) {
  CTask task;
  // A period longer than the hang guard below.
  ASSERT_EQ(0, task.m_timer.Start(&task, 120000));
  System::Sleep(50);
  uint32_t dwStart = System::GetTickCount();
  EXPECT_EQ(0, task.m_timer.Stop());
  // Within the hang guard, half the period the timer waits in: the stop woke it.
  EXPECT_LT(System::GetTickCount() - dwStart, 60000u);
  EXPECT_EQ(0u, task.Calls());
}

TEST(TimerTest, StopRightAfterStartEndsTheTimer) {
  CTask task;
  ASSERT_EQ(0, task.m_timer.Start(&task, 50));
  EXPECT_EQ(0, task.m_timer.Stop());
  // The count need not be zero, since a loaded machine may let the 50 ms pass before Stop. What
  // matters is that it no longer grows.
  std::size_t calls = task.Calls();
  System::Sleep(200);
  EXPECT_EQ(calls, task.Calls());
}

TEST(TimerTest, StopWaitsForTheRunTaskUnderWay) {
  CTask task;
  task.m_dwBusyMs = 300;
  ASSERT_EQ(0, task.m_timer.Start(&task, 20));
  // Waits on m_entered and not on Calls(), which would rise only after the 300 ms sleep. Stop thus
  // normally arrives while RunTask is still sleeping.
  ASSERT_TRUE(WaitFor([&] { return task.m_entered.load() >= 1; }));
  EXPECT_EQ(0, task.m_timer.Stop());
  std::size_t calls = task.Calls();
  EXPECT_GE(calls, 1u) << "Stop returned before the RunTask under way came back";
  System::Sleep(100);
  EXPECT_EQ(calls, task.Calls());
}

struct RefusedStartCase {
  const char* pszName;
  uint32_t dwPeriodMs;
  bool bAlreadyRunning;
};

// Test names and failure messages show the case by its name.
void PrintTo(const RefusedStartCase& param, std::ostream* pStream) { *pStream << param.pszName; }

class TimerRefusedStartTest : public ::testing::TestWithParam<RefusedStartCase> {};

TEST_P(TimerRefusedStartTest, AnswersOneWithAFailedLine) {
  CTask task;
  if (GetParam().bAlreadyRunning) {
    // A minute is long enough that this timer does not fire during the test.
    ASSERT_EQ(0, task.m_timer.Start(&task, 60000));
  }
  CLogCapture log;
  EXPECT_EQ(1, task.m_timer.Start(&task, GetParam().dwPeriodMs));
  EXPECT_EQ(1u, log.Count(" Failed.\n"));
  // A refused Start must leave the period alone: 60000 stays for the running timer, not the 100
  // just asked for, and 0 stays for the idle one.
  EXPECT_EQ(GetParam().bAlreadyRunning ? 60000u : 0u, task.m_timer.GetPeriod());
  if (GetParam().bAlreadyRunning) {
    EXPECT_EQ(0, task.m_timer.Stop());
  }
}

const RefusedStartCase kRefusedStartCases[] = {
    {"PeriodZero", 0, false},
    {"AlreadyRunning", 100, true},
};

INSTANTIATE_TEST_SUITE_P(Kit, TimerRefusedStartTest, ::testing::ValuesIn(kRefusedStartCases),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST(TimerTest, StopOfAStoppedTimerFails) {
  CTask task;
  CLogCapture log;
  // A timer that was never started is refused in the same way as one already stopped. These two
  // calls make the two failed lines; the Stop between them succeeds and adds none.
  EXPECT_EQ(1, task.m_timer.Stop());
  ASSERT_EQ(0, task.m_timer.Start(&task, 1000));
  EXPECT_EQ(0, task.m_timer.Stop());
  EXPECT_EQ(1, task.m_timer.Stop());
  EXPECT_EQ(2u, log.Count(" Failed.\n"));
}

TEST(TimerTest, StopFromRunTaskFailsAndChangesNothing) {
  CTask task;
  task.m_bStopSelf = true;
  CLogCapture log;
  ASSERT_EQ(0, task.m_timer.Start(&task, 20));
  // The second call can only come if the refused Stop in the first left the timer going.
  ASSERT_TRUE(WaitFor([&] { return task.Calls() >= 2; }));
  EXPECT_EQ(1, task.m_iSelfStop.load());
  EXPECT_TRUE(task.m_timer.IsRunning());
  // Cleared while the timer still runs, which is why the flag is atomic.
  task.m_bStopSelf = false;
  EXPECT_EQ(0, task.m_timer.Stop());
}

TEST(TimerTest, TimerStartsAgainAfterStop) {
  CTask task;
  ASSERT_EQ(0, task.m_timer.Start(&task, 20));
  ASSERT_TRUE(WaitFor([&] { return task.Calls() >= 1; }));
  ASSERT_EQ(0, task.m_timer.Stop());
  // Taken after Stop, when the count is settled, so any rise below comes from the second run.
  std::size_t calls = task.Calls();
  ASSERT_EQ(0, task.m_timer.Start(&task, 20));
  EXPECT_TRUE(WaitFor([&] { return task.Calls() > calls; }));
  EXPECT_EQ(0, task.m_timer.Stop());
}

}  // namespace
