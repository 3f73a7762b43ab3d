/*
 * Drives System::TSelector, which watches a registered socket on a thread of its own and calls the
 * owner's handle_recv when something arrives. A test registers one end of a socket pair, writes to
 * the other end and polls with WaitFor until the receiver's record or the slot state shows the
 * outcome. The receiver's preset answer decides whether the registration lives on. Where nothing
 * may happen, the test sleeps briefly and then checks that the call count has not moved.
 */
#include <gtest/gtest.h>

#include "KestoTestEnvironment.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "../api/LogCapture.h"
#include "SystemPlatform.h"
#include "TSelector.h"
#include "WaitFor.h"

namespace {

// What handle_recv does when it is called.
enum class eAnswer { eKeep, eDrop, eCloseAndKeep, eStopSelector };

// An owner that reads what arrived and answers as told.
class CReceiver {
 public:
  explicit CReceiver(System::TSelector<CReceiver>* pSelector = nullptr) : m_pSelector(pSelector) {}

  // Runs on the selector's thread. An answer of 0 keeps the registration and 1 ends it. The
  // outcome of recv is stored as a byte count, as 0 for a closed peer or as a negative errno, so
  // tests can compare the exact sequence of calls.
  int handle_recv(int hSocket) {
    char acData[256];
    // MSG_DONTWAIT keeps the loop's thread from blocking here if the socket turns out to have
    // nothing to read.
    ssize_t received = recv(hSocket, acData, sizeof acData, MSG_DONTWAIT);
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_sockets.push_back(hSocket);
      if (received > 0) m_data.append(acData, static_cast<std::size_t>(received));
      m_receiveResults.push_back(received < 0 ? -errno : static_cast<int>(received));
      m_dwThreadId = System::GetCurrentThreadId();
    }
    // Counted after the record is stored, so a test that sees the new count also finds the data,
    // and before the switch, where eCloseAndKeep expects 1 on the first call.
    ++m_calls;
    switch (m_answer.load()) {
      case eAnswer::eKeep:
        return received == 0 ? 1 : 0;  // a peer that closed ends the registration
      case eAnswer::eDrop:
        return 1;
      case eAnswer::eCloseAndKeep:
        // Only the first call closes. Later the number may already belong to another descriptor,
        // which a second close would hit.
        if (m_calls.load() == 1) close(hSocket);
        return 0;
      case eAnswer::eStopSelector:
        m_iSelfStop = m_pSelector->Stop();
        return 1;
    }
    return 0;
  }
  std::string Data() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_data;
  }
  std::vector<int> ReceiveResults() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_receiveResults;
  }

  // Used only for eStopSelector, so receivers with other answers can leave it null.
  System::TSelector<CReceiver>* m_pSelector;
  std::atomic<eAnswer> m_answer{eAnswer::eKeep};
  std::atomic<int> m_calls{0};
  // -1 means that Stop has not answered yet; tests wait for the value to change.
  std::atomic<int> m_iSelfStop{-1};
  std::mutex m_lock;
  std::string m_data;
  std::vector<int> m_sockets;
  std::vector<int> m_receiveResults;
  uint32_t m_dwThreadId = 0;
};

// A connected pair of stream sockets: the selector watches mine, the test writes to the peer's.
struct SocketPair {
  SocketPair() {
    int ahSockets[2];
    EXPECT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ahSockets));
    hMine = ahSockets[0];
    hPeer = ahSockets[1];
  }
  // A test that has closed an end, or had it closed by the receiver, must set its handle to -1, or
  // the number would be closed a second time here.
  ~SocketPair() {
    if (hMine >= 0) close(hMine);
    if (hPeer >= 0) close(hPeer);
  }
  void Send(const char* pszText) const {
    // A fatal assertion here leaves only Send; the calling test goes on.
    ASSERT_EQ(static_cast<ssize_t>(strlen(pszText)), send(hPeer, pszText, strlen(pszText), 0));
  }
  int hMine = -1;
  int hPeer = -1;
};

class SelectorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0, m_selector.Start()); }
  // The loop has to end here, because m_receiver and m_pair are declared after m_selector and so
  // are destroyed before it. Tests that stopped the selector themselves are passed over, since
  // another Stop would log a warning.
  void TearDown() override {
    if (m_selector.IsRunning()) {
      EXPECT_EQ(0, m_selector.Stop());
    }
  }
  // True once the loop's thread is inside its wait on the registered socket (phase 1).
  bool WaitUntilInPoll() {
    return WaitFor([&] { return m_selector.GetThreadTrace().GetValue() == 1; });
  }

  System::TSelector<CReceiver> m_selector;
  CReceiver m_receiver{&m_selector};
  SocketPair m_pair;
};

TEST_F(SelectorTest, DeliversEachArrivalOnTheLoopThreadWhileRegistered) {
  ASSERT_EQ(0, m_selector.Insert(m_pair.hMine, &m_receiver));
  EXPECT_EQ(m_selector.eSlotInUse, m_selector.GetSlotState());
  m_pair.Send("first");
  ASSERT_TRUE(WaitFor([&] { return m_receiver.Data() == "first"; }));
  m_pair.Send("second");
  ASSERT_TRUE(WaitFor([&] { return m_receiver.Data() == "firstsecond"; }));
  EXPECT_NE(System::GetCurrentThreadId(), m_receiver.m_dwThreadId);
  // The expected list holds one copy of the handle for each call, so the check does not depend on
  // how many calls the two arrivals took.
  EXPECT_EQ(std::vector<int>(m_receiver.m_calls.load(), m_pair.hMine), m_receiver.m_sockets);
}

TEST_F(SelectorTest, InsertIntoAFullSlotIsRefusedAndLeavesTheSlot) {
  CReceiver other;
  SocketPair otherPair;
  ASSERT_EQ(0, m_selector.Insert(m_pair.hMine, &m_receiver));
  CLogCapture log;
  EXPECT_EQ(1, m_selector.Insert(otherPair.hMine, &other));
  // Refusing a full slot is silent, unlike the refusal by a stopped selector, which logs the
  // socket.
  EXPECT_EQ(0u, log.Size());
  otherPair.Send("x");
  m_pair.Send("y");
  ASSERT_TRUE(WaitFor([&] { return m_receiver.Data() == "y"; }));
  // The "x" was sent before the "y" that has arrived; the pause gives a wrongly watched second
  // socket time to show itself.
  System::Sleep(100);
  EXPECT_EQ(0, other.m_calls.load());
}

// One combination of socket and owner handed to Remove while m_pair.hMine and m_receiver are
// registered. An iExpected of 0 means removed, 1 means refused.
struct RemoveCase {
  const char* pszName;
  bool bSameSocket;
  bool bSameOwner;
  int iExpected;
};

// Test names and failure messages show the case by its name.
void PrintTo(const RemoveCase& param, std::ostream* pStream) { *pStream << param.pszName; }

class SelectorRemoveTest : public SelectorTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(SelectorRemoveTest, RemoveFreesOnlyTheRegisteredPair) {
  CReceiver other;
  SocketPair otherPair;
  ASSERT_EQ(0, m_selector.Insert(m_pair.hMine, &m_receiver));
  int hSocket = GetParam().bSameSocket ? m_pair.hMine : otherPair.hMine;
  CReceiver* pOwner = GetParam().bSameOwner ? &m_receiver : &other;
  EXPECT_EQ(GetParam().iExpected, m_selector.Remove(hSocket, pOwner));
  bool bFreed = GetParam().iExpected == 0;
  EXPECT_EQ(bFreed ? m_selector.eSlotFree : m_selector.eSlotInUse, m_selector.GetSlotState());
  m_pair.Send("z");
  if (bFreed) {
    System::Sleep(150);
    EXPECT_EQ(0, m_receiver.m_calls.load()) << "a removed socket was still watched";
  } else {
    // A refused Remove must leave the registration working, so the data still has to arrive.
    EXPECT_TRUE(WaitFor([&] { return m_receiver.Data() == "z"; }));
  }
}

const RemoveCase kRemoveCases[] = {
    {"RegisteredPair", true, true, 0},
    {"OtherSocket", false, true, 1},
    {"OtherOwner", true, false, 1},
};

INSTANTIATE_TEST_SUITE_P(Kit, SelectorRemoveTest, ::testing::ValuesIn(kRemoveCases),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(SelectorTest, RemoveWakesTheLoopOutOfItsWaitOnTheSocket) {
  ASSERT_EQ(0, m_selector.Insert(m_pair.hMine, &m_receiver));
  // Without this wait, Remove could come before the loop enters its wait, and the test would pass
  // without any wake-up.
  ASSERT_TRUE(WaitUntilInPoll());
  ASSERT_EQ(0, m_selector.Remove(m_pair.hMine, &m_receiver));
  // Without a wake-up the thread would stay in its wait on the quiet socket (phase 1).
  EXPECT_TRUE(WaitFor([&] { return m_selector.GetThreadTrace().GetValue() == 0; }));
}

// The first call reads "a" and its answer frees the slot. "b" then stays in the socket's buffer
// until the second Insert, and since the receiver appends, its data ends as "ab".
TEST_F(SelectorTest, NonZeroAnswerDropsTheRegistrationUntilTheNextInsert) {
  m_receiver.m_answer = eAnswer::eDrop;
  ASSERT_EQ(0, m_selector.Insert(m_pair.hMine, &m_receiver));
  m_pair.Send("a");
  ASSERT_TRUE(WaitFor([&] { return m_selector.GetSlotState() == m_selector.eSlotFree; }));
  m_pair.Send("b");
  System::Sleep(150);
  EXPECT_EQ(1, m_receiver.m_calls.load());
  // Registered again, the loop picks up what waits on the socket.
  m_receiver.m_answer = eAnswer::eKeep;
  ASSERT_EQ(0, m_selector.Insert(m_pair.hMine, &m_receiver));
  EXPECT_TRUE(WaitFor([&] { return m_receiver.Data() == "ab"; }));
}

// A closed peer makes the socket readable with a recv result of 0. The receiver answers that with
// 1 even under eKeep, so exactly one 0 is recorded and the slot becomes free.
TEST_F(SelectorTest, PeerThatClosesReachesTheOwner) {
  ASSERT_EQ(0, m_selector.Insert(m_pair.hMine, &m_receiver));
  close(m_pair.hPeer);
  m_pair.hPeer = -1;
  ASSERT_TRUE(WaitFor([&] { return m_selector.GetSlotState() == m_selector.eSlotFree; }));
  EXPECT_EQ(std::vector<int>{0}, m_receiver.ReceiveResults());
}

// The first call reads the one byte, closes the descriptor and answers 0. The second gets EBADF
// and again answers 0, so it is the selector that must drop the registration, not the owner's
// answer.
TEST_F(SelectorTest, DescriptorClosedWhileRegisteredIsReportedOnceAndDropped) {
  m_receiver.m_answer = eAnswer::eCloseAndKeep;
  ASSERT_EQ(0, m_selector.Insert(m_pair.hMine, &m_receiver));
  CLogCapture log;
  m_pair.Send("c");
  ASSERT_TRUE(WaitFor([&] { return m_selector.GetSlotState() == m_selector.eSlotFree; }));
  // The number is kept for the log check below, while the pair forgets it because the receiver has
  // already closed it.
  int hClosed = m_pair.hMine;
  m_pair.hMine = -1;
  System::Sleep(100);
  // Once with the data, once more to learn that the descriptor is gone; then never again.
  EXPECT_EQ(2, m_receiver.m_calls.load());
  EXPECT_EQ((std::vector<int>{1, -EBADF}), m_receiver.ReceiveResults());
  EXPECT_EQ(1u, log.Count(" " + std::to_string(hClosed) + ".\n"));
}

TEST_F(SelectorTest, StopReturnsPromptlyWhileAQuietSocketIsWatched) {
  ASSERT_EQ(0, m_selector.Insert(m_pair.hMine, &m_receiver));
  ASSERT_TRUE(WaitUntilInPoll());
  // A loop that was not woken would keep the stop for its whole two minutes.
  m_selector.SetStopTimeout(120000);
  uint32_t dwStart = System::GetTickCount();
  EXPECT_EQ(0, m_selector.Stop());
  // The bound is half the stop timeout, so a Stop that merely ran out its 120 seconds fails here.
  EXPECT_LT(System::GetTickCount() - dwStart, 60000u);
  EXPECT_FALSE(m_selector.IsRunning());
}

// Covers two states without a registered socket: a thread that may have barely begun, and the
// fixture's loop that was started in SetUp. One 60 second bound covers both stops.
TEST_F(SelectorTest, StopReturnsPromptlyWhenIdleAndRightAfterStart) {
  System::TSelector<CReceiver> fresh;
  ASSERT_EQ(0, fresh.Start());
  fresh.SetStopTimeout(120000);
  m_selector.SetStopTimeout(120000);
  uint32_t dwStart = System::GetTickCount();
  EXPECT_EQ(0, fresh.Stop());
  EXPECT_EQ(0, m_selector.Stop());
  EXPECT_LT(System::GetTickCount() - dwStart, 60000u);
}

TEST_F(SelectorTest, StoppedSelectorRefusesInsertAndRemoveNamingTheSocket) {
  ASSERT_EQ(0, m_selector.Stop());
  // Capturing begins after the Stop, so the first line belongs to the refused Insert.
  CLogCapture log;
  EXPECT_EQ(1, m_selector.Insert(m_pair.hMine, &m_receiver));
  EXPECT_EQ(1, m_selector.Remove(m_pair.hMine, &m_receiver));
  EXPECT_EQ(2u, log.Count(" " + std::to_string(m_pair.hMine) + ".\n"));
  EXPECT_EQ(0u, log.Lines().at(0).find("[Sarvik] "));
}

// The second Start answers 1 and leaves the loop running, while the second Stop still answers 0.
// Together they account for the two warnings.
TEST_F(SelectorTest, SecondStartAndSecondStopOnlyWarn) {
  CLogCapture log;
  EXPECT_EQ(1, m_selector.Start());
  EXPECT_TRUE(m_selector.IsRunning());
  EXPECT_EQ(0, m_selector.Stop());
  EXPECT_EQ(0, m_selector.Stop());
  EXPECT_EQ(2u, log.Count(" Warning.\n"));
  // Started again, the loop works as new.
  ASSERT_EQ(0, m_selector.Start());
  ASSERT_EQ(0, m_selector.Insert(m_pair.hMine, &m_receiver));
  m_pair.Send("again");
  EXPECT_TRUE(WaitFor([&] { return m_receiver.Data() == "again"; }));
}

// Stop is called on the loop's own thread, which cannot wait for its own end. It must answer 1 and
// leave the selector running, so that TearDown can stop it from the test's thread.
TEST_F(SelectorTest, StopFromHandleRecvFailsWithoutDeadlock) {
  m_receiver.m_answer = eAnswer::eStopSelector;
  ASSERT_EQ(0, m_selector.Insert(m_pair.hMine, &m_receiver));
  CLogCapture log;
  m_pair.Send("s");
  ASSERT_TRUE(WaitFor([&] { return m_receiver.m_iSelfStop.load() != -1; }));
  EXPECT_EQ(1, m_receiver.m_iSelfStop.load());
  EXPECT_EQ(1u, log.Count(" Failed.\n"));
  EXPECT_TRUE(m_selector.IsRunning());
}

// The owner of the console loop reads without being told the socket.
class CPlainReceiver {
 public:
  // The byte is never read, so the answer of 1 is what ends the registration after the first call
  // and keeps the count at the expected 1.
  int handle_recv() {
    ++m_calls;
    return 1;
  }
  std::atomic<int> m_calls{0};
};

TEST(SelectorOwnerTest, OwnerWithoutSocketArgumentIsCalled) {
  System::TSelector<CPlainReceiver, 1> selector;
  CPlainReceiver receiver;
  SocketPair pair;
  ASSERT_EQ(0, selector.Start());
  ASSERT_EQ(0, selector.Insert(pair.hMine, &receiver));
  pair.Send("p");
  EXPECT_TRUE(WaitFor([&] { return receiver.m_calls.load() == 1; }));
  EXPECT_EQ(0, selector.Stop());
}

// 1024 is the usual capacity of the fd_set that select uses; a descriptor numbered 1500 works only
// with a wait that lacks this bound.
TEST(SelectorOwnerTest, WatchesDescriptorsNumberedAbove1024) {
  constexpr int kHighDescriptor = 1500;
  rlimit limit{};
  ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &limit));
  // Descriptor numbers stay below the soft limit, so number 1500 needs a limit of at least 1501.
  // Raising the soft limit up to the hard one takes no privilege.
  if (limit.rlim_cur <= kHighDescriptor) {
    KESTO_NEEDS(limit.rlim_max > kHighDescriptor, "a descriptor limit above " << kHighDescriptor << ", has " << limit.rlim_max);
    limit.rlim_cur = limit.rlim_max;
    ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &limit));
  }
  SocketPair pair;
  // dup2 gives the same socket a second, high number. The low one is then closed and the pair
  // takes over the high one, so its destructor closes the right descriptor.
  ASSERT_EQ(kHighDescriptor, dup2(pair.hMine, kHighDescriptor));
  close(pair.hMine);
  pair.hMine = kHighDescriptor;

  System::TSelector<CReceiver> selector;
  CReceiver receiver;
  ASSERT_EQ(0, selector.Start());
  ASSERT_EQ(0, selector.Insert(kHighDescriptor, &receiver));
  pair.Send("high");
  EXPECT_TRUE(WaitFor([&] { return receiver.Data() == "high"; }));
  EXPECT_EQ(0, selector.Stop());
}

}  // namespace
