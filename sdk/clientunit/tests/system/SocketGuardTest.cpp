#include <gtest/gtest.h>

#include <sys/socket.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "CSocketFacade.h"
#include "CSocketGuard.h"
#include "../api/LogCapture.h"
#include "SocketTestKit.h"
#include "SystemPlatform.h"
#include "WaitFor.h"

namespace {

using System::CSocketFacade;
using System::CSocketGuard;

TEST(SocketGuardTest, StartAndStopRunOnceEachAndLeaveTheWorkStateOff) {
  CSocketGuard guard;
  EXPECT_EQ(CSocketGuard::kTimerPeriodMs, guard.GetPeriod());
  EXPECT_EQ(0u, guard.GetTolerance());
  CLogCapture log;
  EXPECT_EQ(1, guard.Stop());
  guard.SetWorkState(true);
  ASSERT_EQ(0, guard.Start());
  EXPECT_FALSE(guard.GetWorkState());
  EXPECT_TRUE(guard.IsStarted());
  EXPECT_EQ(1, guard.Start());
  guard.SetWorkState(true);
  EXPECT_EQ(0, guard.Stop());
  EXPECT_FALSE(guard.GetWorkState());
  EXPECT_FALSE(guard.IsStarted());
  EXPECT_EQ(2u, log.Count(" Failed.\n"));
  // Stopped, it registers nothing.
  guard.Insert(7);
  EXPECT_EQ(0u, guard.GetEntryCount());
}

struct GuardCase {
  const char* pszName;
  bool bWorkState;
  bool bGuarded;
  bool bCut;
};

// A sender blocked in a big send to a reader that does not read, with the guard ticking every
// 50 ms: only a guarded send with the work state on is cut.
class StuckSendTest : public ::testing::TestWithParam<GuardCase> {
 protected:
  void SetUp() override { CSocketGuard::SetLibraryGuard(&m_guard); }
  void TearDown() override {
    CSocketGuard::SetLibraryGuard(nullptr);
    if (m_guard.IsStarted()) m_guard.Stop();
  }
  CSocketGuard m_guard{50};
};

TEST_P(StuckSendTest, CutsOnlyAGuardedSendWithTheWorkStateOn) {
  const GuardCase& row = GetParam();
  CTcpPair pair(65536);
  ASSERT_TRUE(pair.IsConnected());
  ASSERT_EQ(0, m_guard.Start());
  m_guard.SetWorkState(row.bWorkState);

  CLogCapture log;
  const std::vector<unsigned char> data(16 * 1024 * 1024, 0x5A);
  std::atomic<int> sendResult{-1};
  std::thread sender([&] {
    CSocketFacade facade;
    sendResult.store(
        facade.Send(static_cast<uint32_t>(data.size()), pair.hClient, data.data(), row.bGuarded));
  });
  // A failed check must not leave the sender blocked behind a joinable thread: its socket is
  // shut down and the reader drains what is still on its way.
  struct CJoinOnExit {
    std::thread& thread;
    std::atomic<int>& result;
    CTcpPair& connection;
    ~CJoinOnExit() {
      if (!thread.joinable()) return;
      shutdown(connection.hClient, SHUT_RDWR);
      unsigned char abyChunk[65536];
      while (result.load() == -1) {
        if (WaitReadable(connection.hServer, 100)) {
          recv(connection.hServer, abyChunk, sizeof abyChunk, 0);
        }
      }
      thread.join();
    }
  } joinOnExit{sender, sendResult, pair};

  const std::string cutLine =
      "[Sarvo] CSocketGuard::RunTask socket:" + std::to_string(pair.hClient) + " Block TimeOut.\n";
  if (row.bCut) {
    ASSERT_TRUE(WaitFor([&] { return sendResult.load() != -1; }))
        << "the guarded send was not cut";
    sender.join();
    EXPECT_EQ(1, sendResult.load());
    EXPECT_EQ(1u, log.Count(cutLine)) << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(0u, m_guard.GetEntryCount());
    // Cut, not closed: the descriptor is still its owner's to close, once.
    EXPECT_TRUE(IsOpenDescriptor(pair.hClient));
    // The reader learns of the end after the bytes that made it out.
    std::size_t received = 0;
    unsigned char abyChunk[65536];
    for (;;) {
      ASSERT_TRUE(WaitReadable(pair.hServer, 60000));
      ssize_t count = recv(pair.hServer, abyChunk, sizeof abyChunk, 0);
      if (count <= 0) break;
      received += static_cast<std::size_t>(count);
    }
    EXPECT_LT(received, data.size());
  } else {
    // Many ticks pass while the send stays blocked.
    if (row.bGuarded) {
      ASSERT_TRUE(WaitFor([&] { return m_guard.GetEntryCount() == 1; }));
    }
    System::Sleep(500);
    EXPECT_EQ(-1, sendResult.load());
    EXPECT_EQ(0u, log.Count("Block TimeOut"));
    // Once the reader reads, the whole block goes out.
    std::size_t received = 0;
    unsigned char abyChunk[65536];
    while (received < data.size()) {
      ASSERT_TRUE(WaitReadable(pair.hServer, 60000));
      ssize_t count = recv(pair.hServer, abyChunk, sizeof abyChunk, 0);
      ASSERT_GT(count, 0);
      received += static_cast<std::size_t>(count);
    }
    sender.join();
    EXPECT_EQ(0, sendResult.load());
    EXPECT_EQ(data.size(), received);
  }
  EXPECT_EQ(0, m_guard.Stop());
}

const GuardCase kGuardCases[] = {
    {"GuardedWorkOn", true, true, true},
    {"GuardedWorkOff", false, true, false},
    {"UnguardedWorkOn", true, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, StuckSendTest, ::testing::ValuesIn(kGuardCases),
                         [](const ::testing::TestParamInfo<GuardCase>& info) {
                           return std::string(info.param.pszName);
                         });

TEST(SocketGuardTest, RunTaskCutsEverySocketInsideASendOnce) {
  CSocketGuard guard;
  ASSERT_EQ(0, guard.Start());
  guard.SetWorkState(true);
  CTcpPair first;
  CTcpPair second;
  ASSERT_TRUE(first.IsConnected() && second.IsConnected());
  guard.Insert(first.hClient);
  guard.Insert(second.hClient);
  guard.Insert(first.hClient);
  guard.Remove(first.hClient);
  EXPECT_EQ(2u, guard.GetEntryCount());
  CLogCapture log;
  EXPECT_EQ(0, guard.RunTask());
  EXPECT_EQ(0u, guard.GetEntryCount());
  EXPECT_EQ(2u, log.Count(" Block TimeOut.\n"));
  // Both connections are shut down: each reader sees the end.
  for (int hReader : {first.hServer, second.hServer}) {
    ASSERT_TRUE(WaitReadable(hReader, 60000));
    unsigned char byte = 0;
    EXPECT_EQ(0, recv(hReader, &byte, 1, 0));
  }
  EXPECT_EQ(0, guard.RunTask());
  EXPECT_EQ(2u, log.Count(" Block TimeOut.\n"));
  EXPECT_EQ(0, guard.Stop());
}

}  // namespace
