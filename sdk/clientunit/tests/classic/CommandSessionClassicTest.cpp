// The classic command session against a raw peer on loop-back: answers matched by command and
// flag, one caller at a time, reassembly, the peer's close, unknown commands, time-outs.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ClassicGoldenBytes.h"
#include "ClassicTestKit.h"
#include "TClassicEmptyPacket.h"
#include "TClassicResultPacket.h"

namespace {

using ClassicTestKit::Bytes;
using ClassicGolden::Concat;
using NWCommunicationEngine::CCommandSessionClassic;

const Bytes kLoginAccepted = {0x01, 0x18, 0x01, 0x00, 0x01};

class CCommandSessionClassicTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_pair.IsStarted()); }

  // A login call on a thread of its own; its result and its end time. The default time-out only
  // ends a hang: the peer answers, however late a loaded machine lets it.
  std::thread CallLogin(std::atomic<int>& iResult, CmdPacket::CUserLoginReply& reply,
                        int32_t iTimeoutMs = 60000) {
    return std::thread([this, &iResult, &reply, iTimeoutMs] {
      CmdPacket::CUserLoginRequest request;
      request.SetUser("admin", "admin");
      iResult.store(m_pair.m_cSession.Call(&request, &reply, iTimeoutMs));
    });
  }

  ClassicTestKit::CSessionPair m_pair;
};

TEST_F(CCommandSessionClassicTest, AnswerMatchesByCommandAndFlagWhateverTheReplyBit) {
  struct tagCase {
    const char* pszName;
    Bytes vecAnswer;
    uint8_t byExpected;
  };
  const tagCase acCases[] = {
      {"the answer", kLoginAccepted, 1},
      // A message of the same command and flag without the reply bit completes the call too; it
      // is of another class, so the caller's own result stays as it was.
      {"reply bit missing", Concat({{0x00, 0x18, 0x64, 0x00}, Bytes(100, 0)}), 0},
  };
  for (const tagCase& stCase : acCases) {
    std::atomic<int> iResult{-1};
    CmdPacket::CUserLoginReply reply;
    std::thread caller = CallLogin(iResult, reply);
    Bytes vecRequest;
    ASSERT_TRUE(m_pair.ReadMessage(vecRequest)) << stCase.pszName;
    EXPECT_EQ(0x18, vecRequest[1]);
    ASSERT_TRUE(m_pair.m_peer.Write(stCase.vecAnswer));
    caller.join();
    EXPECT_EQ(0, iResult.load()) << stCase.pszName;
    EXPECT_EQ(stCase.byExpected, reply.m_byResult) << stCase.pszName;
  }
}

TEST_F(CCommandSessionClassicTest, SecondCallerWaitsForTheFirstOnesAnswer) {
  std::atomic<int> iFirst{-1};
  std::atomic<int> iSecond{-1};
  CmdPacket::CUserLoginReply firstReply;
  CmdPacket::CUserLoginReply secondReply;
  std::thread first = CallLogin(iFirst, firstReply);
  Bytes vecRequest;
  ASSERT_TRUE(m_pair.ReadMessage(vecRequest));
  std::thread second = CallLogin(iSecond, secondReply);
  // One request is outstanding: the second caller's request does not come before the first
  // one's answer.
  EXPECT_TRUE(m_pair.m_peer.StaysQuiet(300));
  EXPECT_EQ(-1, iSecond.load());
  ASSERT_TRUE(m_pair.m_peer.Write(kLoginAccepted));
  first.join();
  EXPECT_EQ(0, iFirst.load());
  ASSERT_TRUE(m_pair.ReadMessage(vecRequest));
  ASSERT_TRUE(m_pair.m_peer.Write(kLoginAccepted));
  second.join();
  EXPECT_EQ(0, iSecond.load());
  EXPECT_EQ(1, secondReply.m_byResult);
}

TEST_F(CCommandSessionClassicTest, AnswerArrivingByteByByteIsReassembled) {
  std::atomic<int> iResult{-1};
  CmdPacket::CUserLoginReply reply;
  std::thread caller = CallLogin(iResult, reply);
  Bytes vecRequest;
  ASSERT_TRUE(m_pair.ReadMessage(vecRequest));
  ASSERT_TRUE(m_pair.m_peer.WriteByteByByte(kLoginAccepted));
  caller.join();
  EXPECT_EQ(0, iResult.load());
  EXPECT_EQ(1, reply.m_byResult);
}

TEST_F(CCommandSessionClassicTest, PeerCloseWakesTheWaiterAtOnceAndReachesTheOwner) {
  std::atomic<int> iResult{-1};
  CmdPacket::CUserLoginReply reply;
  const auto start = std::chrono::steady_clock::now();
  // Longer than the hang guard below.
  std::thread caller = CallLogin(iResult, reply, 120000);
  Bytes vecRequest;
  ASSERT_TRUE(m_pair.ReadMessage(vecRequest));
  m_pair.ClosePeer();
  caller.join();
  EXPECT_EQ(1, iResult.load());
  // Within the hang guard, half the call's time-out: the close itself ended the wait.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_TRUE(WaitFor([&] { return m_pair.m_cDisconnects.m_count.load() == 1; }));
  EXPECT_FALSE(m_pair.m_cSession.IsConnected());
  // Later calls fail as well, without waiting.
  CmdPacket::CUserLoginRequest request;
  EXPECT_EQ(1, m_pair.m_cSession.Call(&request, &reply, 60000));
}

TEST_F(CCommandSessionClassicTest, UnknownCommandIsDroppedAndTheConnectionKept) {
  std::atomic<int> iResult{-1};
  CmdPacket::CUserLoginReply reply;
  std::thread caller = CallLogin(iResult, reply);
  Bytes vecRequest;
  ASSERT_TRUE(m_pair.ReadMessage(vecRequest));
  ASSERT_TRUE(m_pair.m_peer.Write(Concat({{0x01, 0x99, 0x03, 0x00, 0x01, 0x02, 0x03}, kLoginAccepted})));
  caller.join();
  EXPECT_EQ(0, iResult.load());
  EXPECT_EQ(1, reply.m_byResult);
  EXPECT_EQ(0, m_pair.m_cDisconnects.m_count.load());
}

TEST_F(CCommandSessionClassicTest, NoAnswerGivesNineAndTheLateAnswerIsDropped) {
  CmdPacket::CUserLoginRequest request;
  CmdPacket::CUserLoginReply reply;
  EXPECT_EQ(9, m_pair.m_cSession.Call(&request, &reply, 200));
  Bytes vecRequest;
  ASSERT_TRUE(m_pair.ReadMessage(vecRequest));
  // The late answer finds nobody (the processor still sees it); the next call gets its own
  // answer, not that one.
  ClassicTestKit::CCountingProcess cAnswers;
  ASSERT_EQ(0, m_pair.m_cProxy.GetProcessor()->Register(0x18010000, &cAnswers));
  ASSERT_TRUE(m_pair.m_peer.Write({0x01, 0x18, 0x01, 0x00, 0x07}));
  ASSERT_TRUE(WaitFor([&] { return cAnswers.m_count.load() == 1; }));
  std::atomic<int> iResult{-1};
  std::thread caller = CallLogin(iResult, reply);
  ASSERT_TRUE(m_pair.ReadMessage(vecRequest));
  ASSERT_TRUE(m_pair.m_peer.Write(kLoginAccepted));
  caller.join();
  EXPECT_EQ(0, iResult.load());
  EXPECT_EQ(1, reply.m_byResult);
  m_pair.m_cSession.Stop();
  m_pair.m_cProxy.GetProcessor()->UnRegister(0x18010000, &cAnswers);
}

TEST_F(CCommandSessionClassicTest, ZeroTimeOutSendsAndFailsWithoutWaiting) {
  CmdPacket::CUserLogoutRequest request;
  CmdPacket::CUserLogoutReply reply;
  EXPECT_EQ(1, m_pair.m_cSession.Call(&request, &reply, 0));
  Bytes vecRequest;
  ASSERT_TRUE(m_pair.ReadMessage(vecRequest));
  EXPECT_EQ((Bytes{0x00, 0x19, 0x00, 0x00}), vecRequest);
}

TEST_F(CCommandSessionClassicTest, NoticesReachTheirProcessWithoutACaller) {
  ClassicTestKit::CCountingProcess cProcess;
  ASSERT_EQ(0, m_pair.m_cProxy.GetProcessor()->Register(0x24000000, &cProcess));
  ASSERT_TRUE(m_pair.m_peer.Write(Concat({{0x00, 0x24, 0x08, 0x00}, Bytes(8, 0)})));
  ASSERT_TRUE(m_pair.m_peer.Write(Concat({{0x00, 0x24, 0x08, 0x00}, Bytes(8, 0)})));
  EXPECT_TRUE(WaitFor([&] { return cProcess.m_count.load() == 2; }));
  m_pair.m_cSession.Stop();
  m_pair.m_cProxy.GetProcessor()->UnRegister(0x24000000, &cProcess);
}

TEST_F(CCommandSessionClassicTest, StopEndsAWaitingCallAndRefusesTheReceiveThread) {
  std::atomic<int> iResult{-1};
  CmdPacket::CUserLoginReply reply;
  std::thread caller = CallLogin(iResult, reply, 60000);
  Bytes vecRequest;
  ASSERT_TRUE(m_pair.ReadMessage(vecRequest));
  EXPECT_EQ(0, m_pair.m_cSession.Stop());
  caller.join();
  EXPECT_EQ(1, iResult.load());
  EXPECT_EQ(1, m_pair.m_cSession.Stop()) << "a second stop";
  // No disconnect report for the owner's own stop.
  EXPECT_EQ(0, m_pair.m_cDisconnects.m_count.load());
}

}  // namespace
