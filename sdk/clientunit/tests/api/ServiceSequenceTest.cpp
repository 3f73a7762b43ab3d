/*
 * Drives the service's start and stop sequence with made-up steps and judges it by return codes,
 * state, log text and the order in which the steps ran. Where a recorder is used, it hands its
 * steps to the service first, and the test then compares the recorded events with an expected
 * list. The recorder's failure names are read while a step runs, so a test can change them between
 * two starts of one service. The concurrent test replaces the recorder with atomic counters,
 * because its steps are reached from several threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "CKestoClientService.h"
#include "LogCapture.h"

namespace {

// A recorded step sequence: every start and stop appends "+name" or "-name"; a step can be told
// to fail its start or its stop.
class CStepRecorder {
 public:
  explicit CStepRecorder(std::vector<std::string> names) : m_vecNames(std::move(names)) {}

  // The steps keep a pointer to this recorder and read the failure names when they run. The
  // recorder must therefore outlive the service's use of the steps. The step whose name equals
  // countingStop gets its last field set, which makes its stop failure count in the result of
  // Stop.
  std::vector<CKestoClientService::tagServiceStep> Steps(const std::string& countingStop = "") {
    std::vector<CKestoClientService::tagServiceStep> steps;
    for (const std::string& name : m_vecNames) {
      steps.push_back({name.c_str(),
                       [this, name] {
                         // Recorded before the result is chosen, so a start that fails still
                         // leaves its "+name" in the list.
                         m_vecEvents.push_back("+" + name);
                         // The code 7 turns up again in the log text that the failed-start test
                         // looks for. A failing stop gives 3 instead, so the two can't be
                         // confused.
                         return name == m_strFailStart ? 7 : 0;
                       },
                       [this, name] {
                         m_vecEvents.push_back("-" + name);
                         return name == m_strFailStop ? 3 : 0;
                       },
                       name == countingStop});
    }
    return steps;
  }

  std::vector<std::string> m_vecNames;
  std::vector<std::string> m_vecEvents;
  std::string m_strFailStart;
  std::string m_strFailStop;
};

using Events = std::vector<std::string>;

TEST(ServiceSequenceTest, StartRunsTopDownAndStopBottomUp) {
  CStepRecorder cRecorder({"a", "b", "c"});
  CKestoClientService cService(cRecorder.Steps());
  EXPECT_EQ(CKestoClientService::eStateNotStarted, cService.State());
  ASSERT_EQ(0, cService.Start());
  EXPECT_EQ(CKestoClientService::eStateStarted, cService.State());
  ASSERT_EQ(0, cService.Stop());
  EXPECT_EQ(CKestoClientService::eStateStopped, cService.State());
  EXPECT_EQ((Events{"+a", "+b", "+c", "-c", "-b", "-a"}), cRecorder.m_vecEvents);
}

TEST(ServiceSequenceTest, SecondStartAndStopWithoutStartAreRefusedWithoutRunningSteps) {
  CStepRecorder cRecorder({"a"});
  CKestoClientService cService(cRecorder.Steps());
  // Nothing has started yet, so Stop is refused with 2. The second Start below gets 13, and the
  // Stop after the successful one gets 2 again. The event list at the end proves that none of
  // these refusals ran a step.
  EXPECT_EQ(2, cService.Stop());
  EXPECT_EQ(0, cService.Start());
  EXPECT_EQ(13, cService.Start());
  EXPECT_EQ(0, cService.Stop());
  EXPECT_EQ(2, cService.Stop());
  EXPECT_EQ((Events{"+a", "-a"}), cRecorder.m_vecEvents);
}

TEST(ServiceSequenceTest, EmptyColumnsAreSkipped) {
  int nStarts = 0;
  // The first step has no stop and the second no start. The counter goes to 1 in Start and back to
  // 0 in Stop, so each function that exists ran and each null one was passed over without failing
  // the sequence.
  CKestoClientService cService({{"start only",
                                 [&] {
                                   ++nStarts;
                                   return 0;
                                 },
                                 nullptr, false},
                                {"stop only", nullptr,
                                 [&] {
                                   nStarts = 0;
                                   return 0;
                                 },
                                 false}});
  EXPECT_EQ(0, cService.Start());
  EXPECT_EQ(1, nStarts);
  EXPECT_EQ(0, cService.Stop());
  EXPECT_EQ(0, nStarts);
}

// A start that fails in step k stops steps k-1 .. 0 again, keeps the state, and the next start
// runs every step from the beginning.
struct tagFailingStart {
  const char* pszStep;
  // The events of the failed start, including the undoing. The failing step has its "+" here but
  // no "-", since its own stop isn't run.
  Events vecEvents;
};

std::ostream& operator<<(std::ostream& out, const tagFailingStart& stCase) {
  return out << "step " << stCase.pszStep << " fails";
}

class FailedStartTest : public ::testing::TestWithParam<tagFailingStart> {};

TEST_P(FailedStartTest, UndoesInReverseAndTheNextStartWorks) {
  CStepRecorder cRecorder({"a", "b", "c"});
  CKestoClientService cService(cRecorder.Steps());
  cRecorder.m_strFailStart = GetParam().pszStep;
  {
    CLogCapture cLog;
    EXPECT_EQ(1, cService.Start());
    // Two log texts are expected from one failure: one for the sequence as a whole and one that
    // names the step with its code, such as "b : 7".
    EXPECT_EQ(1u, cLog.Count({"CKestoClientService::Start ", " Failed.\n"}));
    EXPECT_EQ(1u, cLog.Count(
                      {"CKestoClientService::Start ", std::string(GetParam().pszStep) + " : 7\n"}));
  }
  EXPECT_EQ(GetParam().vecEvents, cRecorder.m_vecEvents);
  EXPECT_EQ(CKestoClientService::eStateNotStarted, cService.State());
  // The steps were already undone, so there is nothing to stop and the answer is the same 2 as
  // before a first start.
  EXPECT_EQ(2, cService.Stop());

  // The same service is used again: with the name cleared its steps now succeed, and the emptied
  // list shows only the second start.
  cRecorder.m_strFailStart.clear();
  cRecorder.m_vecEvents.clear();
  EXPECT_EQ(0, cService.Start());
  EXPECT_EQ((Events{"+a", "+b", "+c"}), cRecorder.m_vecEvents);
  EXPECT_TRUE(cService.IsStarted());
}

INSTANTIATE_TEST_SUITE_P(EachStep, FailedStartTest,
                         ::testing::Values(tagFailingStart{"a", {"+a"}},
                                           tagFailingStart{"b", {"+a", "+b", "-a"}},
                                           tagFailingStart{"c", {"+a", "+b", "+c", "-b", "-a"}}),
                         [](const ::testing::TestParamInfo<tagFailingStart>& info) {
                           return std::string("Step_") + info.param.pszStep;
                         });

TEST(ServiceSequenceTest, FailedStartAfterAStopLeavesTheStoppedState) {
  CStepRecorder cRecorder({"a", "b"});
  CKestoClientService cService(cRecorder.Steps());
  ASSERT_EQ(0, cService.Start());
  ASSERT_EQ(0, cService.Stop());
  cRecorder.m_strFailStart = "b";
  CLogCapture cLog;
  EXPECT_EQ(1, cService.Start());
  EXPECT_EQ(CKestoClientService::eStateStopped, cService.State());
  // The first four events belong to the complete start and stop. The last three are the failed
  // start: a and b ran, b failed, and only a was undone.
  EXPECT_EQ((Events{"+a", "+b", "-b", "-a", "+a", "+b", "-a"}), cRecorder.m_vecEvents);
}

TEST(ServiceSequenceTest, StopRunsEveryStepAndOnlyACountingFailureFailsIt) {
  CStepRecorder cRecorder({"guard", "b", "c"});
  CKestoClientService cService(cRecorder.Steps("guard"));
  CLogCapture cLog;
  // The failure of b is logged with its code 3, yet Stop still returns 0 because only "guard" was
  // marked as counting. The steps after b in stop order run all the same.
  cRecorder.m_strFailStop = "b";
  ASSERT_EQ(0, cService.Start());
  EXPECT_EQ(0, cService.Stop());
  EXPECT_EQ((Events{"+guard", "+b", "+c", "-c", "-b", "-guard"}), cRecorder.m_vecEvents);
  EXPECT_EQ(1u, cLog.Count({"CKestoClientService::Stop stop b : 3\n"}));

  cRecorder.m_strFailStop = "guard";
  ASSERT_EQ(0, cService.Start());
  // Drops the text of the first round, so the count below concerns this Stop alone.
  cLog.Clear();
  EXPECT_EQ(1, cService.Stop());
  EXPECT_EQ(1u, cLog.Count({"CKestoClientService::Stop ", " Failed.\n"}));
  // A failed stop still leaves the library stopped, so it can be started again.
  EXPECT_EQ(CKestoClientService::eStateStopped, cService.State());
  EXPECT_EQ(0, cService.Start());
}

// Start and Stop from several threads at once: the steps never run for two sequences at a time,
// a step is never started twice without a stop between, and the answers add up.
TEST(ServiceSequenceTest, ConcurrentStartAndStopRunOneSequenceAtATime) {
  std::atomic<int> nInside{0};
  // Successful starts of the step minus its stops. It may only move between 0 and 1, so a start
  // that finds anything but 0, or a stop that finds anything but 1, sets bOverlap.
  std::atomic<int> nRunning{0};
  std::atomic<bool> bOverlap{false};
  auto enter = [&] {
    if (nInside.fetch_add(1) != 0) bOverlap = true;
  };
  auto leave = [&] { nInside.fetch_sub(1); };
  CKestoClientService cService({{"step",
                                 [&] {
                                   enter();
                                   if (nRunning.fetch_add(1) != 0) bOverlap = true;
                                   // Giving up the processor while still inside makes it likelier
                                   // that another thread would enter if the service let it.
                                   std::this_thread::yield();
                                   leave();
                                   return 0;
                                 },
                                 [&] {
                                   enter();
                                   if (nRunning.fetch_sub(1) != 1) bOverlap = true;
                                   std::this_thread::yield();
                                   leave();
                                   return 0;
                                 },
                                 false}});
  constexpr int kThreads = 4;
  constexpr int kRounds = 500;
  std::atomic<int> nStarted{0};
  std::atomic<int> nStopped{0};
  std::atomic<int> nOther{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        // Threads 0 and 2 begin with Start, threads 1 and 3 with Stop, and each alternates from
        // there. The calls thus meet in both states.
        int nResult = (i + t) % 2 == 0 ? cService.Start() : cService.Stop();
        if (nResult == 0) {
          ((i + t) % 2 == 0 ? nStarted : nStopped).fetch_add(1);
        } else if (nResult != 13 && nResult != 2) {
          // Refusals with 13 or 2 are expected, as another thread may have changed the state
          // first. Any other code is an error.
          nOther.fetch_add(1);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_FALSE(bOverlap.load());
  EXPECT_EQ(0, nOther.load());
  // All threads are joined, so the counters are final. Every successful Start not matched by a
  // successful Stop must have left the step running, which makes the difference 0 or 1.
  EXPECT_EQ(nStarted.load() - nStopped.load(), nRunning.load());
  EXPECT_EQ(cService.IsStarted() ? 1 : 0, nRunning.load());
}

}  // namespace
