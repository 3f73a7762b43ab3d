/*
 * Checks a request queue that hands its entries to a handler on one worker thread, and what
 * stopping does to entries still waiting. The handler owns the notifier that calls it, and the
 * first word of a request selects what the handler does: record only, block, post again or stop. A
 * test starts the notifier with the handler's address, posts, and polls the record or an atomic
 * until the worker has acted. Stop comes at the end, while the handler still exists.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <vector>

#include "CSignal.h"
#include "../api/LogCapture.h"
#include "SystemPlatform.h"
#include "TAsyncNotify.h"
#include "WaitFor.h"

namespace {

// A 32-byte request of eight words, as the deferred-destruction requests are.
struct Request {
  uint32_t adwWords[8];
};

class CHandler {
 public:
  CHandler() { m_gate.create(); }
  ~CHandler() { m_gate.destroy(); }

  // Runs on the worker thread. The request is recorded before m_entered rises, so a test that sees
  // the count also finds the request in Handled(). The wait comes after m_lock is released, so
  // Handled() still answers while the handler is blocked.
  void HandleNotify(Request& request) {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_handled.push_back(request.adwWords[0]);
      m_threadIds.push_back(System::GetCurrentThreadId());
    }
    ++m_entered;
    if (request.adwWords[0] == kBlockingType) m_gate.wait(System::kInfiniteWait);
    if (request.adwWords[0] == kRepostingType) m_iRepost = m_notify.Post(Request{{kPlainType}});
    if (request.adwWords[0] == kStoppingType) m_iSelfStop = m_notify.Stop();
  }
  std::vector<uint32_t> Handled() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_handled;
  }

  static constexpr uint32_t kPlainType = 1;
  static constexpr uint32_t kBlockingType = 2;
  static constexpr uint32_t kRepostingType = 3;
  static constexpr uint32_t kStoppingType = 4;

  System::TAsyncNotify<CHandler, Request> m_notify;
  System::CSignal m_gate;
  std::atomic<int> m_entered{0};
  // -1 means the handler has not made the call yet; the answers the tests expect are 0 and 1.
  std::atomic<int> m_iRepost{-1};
  std::atomic<int> m_iSelfStop{-1};
  std::mutex m_lock;
  std::vector<uint32_t> m_handled;
  // Read without m_lock by the first test, but only after Stop() has returned.
  std::vector<uint32_t> m_threadIds;
};

TEST(AsyncNotifyTest, HandlesPostsInOrderOnOneWorkerThread) {
  CHandler handler;
  ASSERT_EQ(0, handler.m_notify.Start(&handler));
  // Values from 10 on stay clear of the types 1 to 4, so the handler only records them.
  for (uint32_t i = 10; i < 20; ++i) ASSERT_EQ(0, handler.m_notify.Post(Request{{i, 0, 7}}));
  ASSERT_TRUE(WaitFor([&] { return handler.Handled().size() == 10; }));
  EXPECT_EQ(0, handler.m_notify.Stop());
  std::vector<uint32_t> expected;
  for (uint32_t i = 10; i < 20; ++i) expected.push_back(i);
  EXPECT_EQ(expected, handler.Handled());
  for (uint32_t id : handler.m_threadIds) {
    EXPECT_EQ(handler.m_threadIds[0], id);
    EXPECT_NE(System::GetCurrentThreadId(), id);
  }
}

TEST(AsyncNotifyTest, HandlerRunsWithoutTheQueueLockAndStopDropsWhatIsQueued) {
  CHandler handler;
  ASSERT_EQ(0, handler.m_notify.Start(&handler));
  ASSERT_EQ(0, handler.m_notify.Post(Request{{CHandler::kBlockingType}}));
  // Without this wait the stop below could drop the blocking request before the worker took it.
  ASSERT_TRUE(WaitFor([&] { return handler.m_entered.load() == 1; }));
  // The handler is blocked: posting must still go through, since it does not hold the lock.
  auto posting = std::async(std::launch::async, [&] {
    // With answers of 0 or 1 the sum is 0 only if both posts were accepted.
    return handler.m_notify.Post(Request{{CHandler::kPlainType}}) +
           handler.m_notify.Post(Request{{CHandler::kPlainType}});
  });
  ASSERT_EQ(std::future_status::ready, posting.wait_for(std::chrono::seconds(60)));
  EXPECT_EQ(0, posting.get());
  // Stop clears the running flag first, then waits for the handler; released, the worker must
  // not hand over the two queued requests.
  auto stopping = std::async(std::launch::async, [&] { return handler.m_notify.Stop(); });
  // The gate opens only once the flag is down; earlier, the released worker could still take the
  // two plain requests.
  ASSERT_TRUE(WaitFor([&] { return !handler.m_notify.IsRunning(); }));
  handler.m_gate.signal();
  ASSERT_EQ(std::future_status::ready, stopping.wait_for(std::chrono::seconds(60)));
  EXPECT_EQ(0, stopping.get());
  EXPECT_EQ(std::vector<uint32_t>{CHandler::kBlockingType}, handler.Handled());
}

TEST(AsyncNotifyTest, HandlerMayPostAgain) {
  CHandler handler;
  ASSERT_EQ(0, handler.m_notify.Start(&handler));
  ASSERT_EQ(0, handler.m_notify.Post(Request{{CHandler::kRepostingType}}));
  ASSERT_TRUE(WaitFor([&] { return handler.Handled().size() == 2; }));
  // Already stored: the same worker handled the second request only after the first call had
  // returned.
  EXPECT_EQ(0, handler.m_iRepost.load());
  EXPECT_EQ(0, handler.m_notify.Stop());
  EXPECT_EQ((std::vector<uint32_t>{CHandler::kRepostingType, CHandler::kPlainType}),
            handler.Handled());
}

TEST(AsyncNotifyTest, StopFromAHandlerFailsAndChangesNothing) {
  CHandler handler;
  ASSERT_EQ(0, handler.m_notify.Start(&handler));
  CLogCapture log;
  ASSERT_EQ(0, handler.m_notify.Post(Request{{CHandler::kStoppingType}}));
  ASSERT_TRUE(WaitFor([&] { return handler.m_iSelfStop.load() != -1; }));
  EXPECT_EQ(1, handler.m_iSelfStop.load());
  EXPECT_EQ(1u, log.Count(" Failed.\n"));
  // The refused stop must leave the worker running, so a later post is still handled.
  ASSERT_EQ(0, handler.m_notify.Post(Request{{CHandler::kPlainType}}));
  EXPECT_TRUE(WaitFor([&] { return handler.Handled().size() == 2; }));
  EXPECT_EQ(0, handler.m_notify.Stop());
}

TEST(AsyncNotifyTest, StoppedNotifierRefusesStopAndPost) {
  CHandler handler;
  CLogCapture log;
  EXPECT_EQ(1, handler.m_notify.Stop());
  EXPECT_EQ(1, handler.m_notify.Post(Request{{CHandler::kPlainType}}));
  EXPECT_EQ(1u, log.Count(" Failed.\n"));
  ASSERT_EQ(0, handler.m_notify.Start(&handler));
  EXPECT_EQ(1, handler.m_notify.Start(&handler));
  EXPECT_EQ(0, handler.m_notify.Stop());
  EXPECT_EQ(1, handler.m_notify.Stop());
  // A request posted while stopped is never handled, not even after the next start.
  ASSERT_EQ(0, handler.m_notify.Start(&handler));
  // That nothing arrives cannot be polled for, so the restarted worker gets a fixed time to show a
  // leftover request.
  System::Sleep(50);
  EXPECT_EQ(0, handler.m_notify.Stop());
  EXPECT_TRUE(handler.Handled().empty());
}

}  // namespace
