#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "../cmdpacket/GoldenMessages.h"
#include "../api/LogCapture.h"
#include "../system/SocketTestKit.h"
#include "../system/WaitFor.h"
#include "CCommandSession.h"
#include "CPacketGetCfg.h"
#include "CPacketGetCfgReply.h"
#include "CRequestSerialGenerator.h"
#include "IAttributeProxy.h"
#include "KestoClient.h"
#include "SystemPlatform.h"
#include "TransportTestKit.h"

namespace {

using NWCommunicationEngine::CCommandSession;
using NWCommunicationEngine::ICommandSession;
using NWCommunicationEngine::IPacketBase;
using TransportTestKit::CPacketEchoReply;
using TransportTestKit::CPacketEchoRequest;
using TransportTestKit::tagWireMessage;

// Draws a fixed number, so that two requests in a row draw the same serial.
class CFixedDraw : public NWCommunicationEngine::CRequestSerialGenerator {
 public:
  explicit CFixedDraw(uint32_t dwDraw) : m_dwDraw(dwDraw) {}
  uint32_t Next() override { return m_dwDraw; }

 private:
  uint32_t m_dwDraw;
};

CPacketEchoRequest Echo(uint32_t dwThread, uint32_t dwSequence) {
  CPacketEchoRequest request;
  request.m_dwThread = dwThread;
  request.m_dwSequence = dwSequence;
  return request;
}

std::vector<uint8_t> EchoReplyMessage(uint32_t dwSerial, uint32_t dwThread, uint32_t dwSequence) {
  return GoldenMessages::Message(
      dwSerial, TransportTestKit::EchoReplyBody(dwThread, dwSequence,
                                                CPacketEchoReply::Check(dwThread, dwSequence)));
}

// The attribute form of Call ends with the time-out, no sooner than dwMinimumMs.
void ExpectAttributeTimeOut(CCommandSession& session, uint32_t dwMinimumMs) {
  CPacketEchoRequest request = Echo(1, 1);
  CPacketEchoReply reply;
  uint32_t dwStart = System::GetTickCount();
  EXPECT_EQ(ICommandSession::eSessionTimeout, session.Call(&request, &reply));
  uint32_t dwElapsed = System::GetTickCount() - dwStart;
  EXPECT_GE(dwElapsed, dwMinimumMs);
  // Only a guard against waiting for ever: a loaded machine may take seconds longer.
  EXPECT_LT(dwElapsed, dwMinimumMs + 60000u);
}

// A session on one end of a loop-back connection; the test speaks for the device on the other.
class CommandSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_pair.IsConnected());
    m_session.SetPacketTables(m_tables.Factory(), m_tables.Processor());
    m_session.SetAttributeProxy(&m_attributes);
    m_session.SetAction(&m_action);
    ASSERT_EQ(0, m_session.Start(m_pair.hClient));
    // The session owns the descriptor from here on and closes it at Stop.
    m_pair.hClient = -1;
  }
  void TearDown() override {
    if (m_session.GetState() == CCommandSession::eStateStarted) m_session.Stop();
  }

  // One echo call that the test answers as the device would; the call's answer.
  int EchoRoundTrip(uint32_t dwThread, uint32_t dwSequence, CPacketEchoReply& reply) {
    CPacketEchoRequest request = Echo(dwThread, dwSequence);
    std::future<int> answer = CallAsync(&request, &reply, 10000);
    tagWireMessage message;
    if (!m_peer.ReadMessage(message) ||
        !m_peer.Write(EchoReplyMessage(message.dwSerial, dwThread, dwSequence))) {
      return -1;
    }
    return answer.get();
  }

  // A call on its own thread; the future gives its answer.
  std::future<int> CallAsync(IPacketBase* pRequest, IPacketBase* pReply, int32_t iTimeoutMs) {
    return std::async(std::launch::async, [this, pRequest, pReply, iTimeoutMs] {
      return m_session.Call(pRequest, pReply, iTimeoutMs);
    });
  }

  CLogCapture m_log;
  CTcpPair m_pair;
  TransportTestKit::CTestTables m_tables;
  TransportTestKit::CTestAttributeProxy m_attributes;
  TransportTestKit::CCountingAction m_action;
  CCommandSession m_session;
  TransportTestKit::CRawPeer m_peer{m_pair.hServer};
};

TEST_F(CommandSessionTest, CallSendsTheDocumentedBytesAndTakesTheTypedReply) {
  CmdPacket::CPacketGetCfg request;
  request.m_dwMainCmd = 101;
  request.m_dwAssistCmd = 4;
  CmdPacket::CPacketGetCfgReply reply;
  std::future<int> answer = CallAsync(&request, &reply, 10000);

  tagWireMessage message;
  ASSERT_TRUE(m_peer.ReadMessage(message));
  EXPECT_EQ(0u, message.dwSerial % 2);
  EXPECT_GE(message.dwSerial, 2u);
  EXPECT_LE(message.dwSerial, 32768u);
  std::string expectedBody = GoldenMessages::kGetCfgNetEthBody + std::string(1, '\0');
  EXPECT_EQ(GoldenMessages::Header(message.dwSerial, 0, static_cast<uint32_t>(expectedBody.size())),
            message.header);
  EXPECT_EQ(expectedBody, message.body);

  ASSERT_TRUE(m_peer.Write(
      GoldenMessages::Message(message.dwSerial, GoldenMessages::kGetCfgReplyNetEthBody)));
  ASSERT_EQ(0, answer.get());
  // The reply's process has run before the caller woke.
  EXPECT_EQ(1, m_tables.getCfgReply.Count());
  EXPECT_EQ(0u, reply.m_dwCmdReply);
  EXPECT_EQ(3u, reply.m_dwVersion);
  EXPECT_EQ(101u, reply.m_cfgInfo.m_dwMainCommand);
  EXPECT_EQ(4u, reply.m_cfgInfo.m_dwAssistCommand);
  EXPECT_EQ(0u, m_session.GetRequestCount());
}

TEST_F(CommandSessionTest, EventGoesOutWithSerialZero) {
  CPacketEchoRequest request = Echo(3, 4);
  ASSERT_EQ(0, m_session.Event(&request));
  tagWireMessage message;
  ASSERT_TRUE(m_peer.ReadMessage(message));
  EXPECT_EQ(GoldenMessages::Message(0, TransportTestKit::EchoRequestBody(3, 4)), [&] {
    std::vector<uint8_t> bytes = message.header;
    bytes.insert(bytes.end(), message.body.begin(), message.body.end());
    return bytes;
  }());
}

TEST_F(CommandSessionTest, RequestWithoutReplyPacketWakesOnAnyAnswerOfItsSerial) {
  CPacketEchoRequest request = Echo(1, 1);
  std::future<int> answer =
      std::async(std::launch::async, [&] { return m_session.Request(&request, 10000); });
  tagWireMessage message;
  ASSERT_TRUE(m_peer.ReadMessage(message));
  ASSERT_TRUE(
      m_peer.Write(GoldenMessages::Message(message.dwSerial, GoldenMessages::kSetCfgReplyBody)));
  EXPECT_EQ(0, answer.get());
  EXPECT_EQ(1, m_tables.setCfgReply.Count());
}

TEST_F(CommandSessionTest, HeaderOnlyAnswersEndOnlyTheirOwnRequest) {
  struct tagCase {
    const char* pszName;
    // The serial of the header-only answer, from the request's serial.
    std::function<uint32_t(uint32_t)> serialOf;
    int iExpected;
  };
  const tagCase cases[] = {
      {"own serial", [](uint32_t dwSerial) { return dwSerial; }, ICommandSession::eSessionRefused},
      {"serial 0", [](uint32_t) { return 0u; }, ICommandSession::eSessionSuccess},
      {"unknown serial", [](uint32_t dwSerial) { return dwSerial ^ 0x40000u; },
       ICommandSession::eSessionSuccess},
      {"odd serial", [](uint32_t dwSerial) { return dwSerial + 1; },
       ICommandSession::eSessionSuccess},
  };
  for (const tagCase& testCase : cases) {
    SCOPED_TRACE(testCase.pszName);
    CPacketEchoRequest request = Echo(5, 6);
    CPacketEchoReply reply;
    std::future<int> answer = CallAsync(&request, &reply, 10000);
    tagWireMessage message;
    ASSERT_TRUE(m_peer.ReadMessage(message));
    ASSERT_TRUE(m_peer.Write(GoldenMessages::Header(testCase.serialOf(message.dwSerial), 1, 0)));
    if (testCase.iExpected == ICommandSession::eSessionSuccess) {
      // Not ended by the header-only answer: the real reply still completes it.
      EXPECT_EQ(std::future_status::timeout, answer.wait_for(std::chrono::milliseconds(100)));
      ASSERT_TRUE(m_peer.Write(EchoReplyMessage(message.dwSerial, 5, 6)));
    }
    EXPECT_EQ(testCase.iExpected, answer.get());
  }
  // None of them was answered: a header-only answer is never answered itself.
  EXPECT_TRUE(m_peer.StaysQuiet(100));
}

TEST_F(CommandSessionTest, UndecodableMessagesAreAnsweredWithTheHeaderOnlyAnswer) {
  const std::string kDeclaration = GoldenMessages::kDeclaration;
  struct tagCase {
    const char* pszName;
    std::vector<uint8_t> message;
  };
  const tagCase cases[] = {
      {"unknown id",
       GoldenMessages::Message(14, kDeclaration + "<Command ID=\"555\"><X /></Command>")},
      {"letters for the id", GoldenMessages::Message(16, kDeclaration + "<Command ID=\"abc\" />")},
      {"no Command element", GoldenMessages::Message(18, kDeclaration + "<Other ID=\"900\" />")},
      {"no XML at all", GoldenMessages::Message(20, "\x01\x02 Command ID=900")},
      {"empty body with flag 0", GoldenMessages::Header(22, 0, 0)},
      {"body of zero bytes only", GoldenMessages::Message(24, "")},
  };
  for (const tagCase& testCase : cases) {
    SCOPED_TRACE(testCase.pszName);
    ASSERT_TRUE(m_peer.Write(testCase.message));
    tagWireMessage answer;
    ASSERT_TRUE(m_peer.ReadMessage(answer));
    EXPECT_EQ(GoldenMessages::Header(TransportTestKit::BigEndianWord(&testCase.message[8]), 1, 0),
              answer.header);
  }
  // The connection stays up.
  CPacketEchoReply reply;
  EXPECT_EQ(0, EchoRoundTrip(1, 2, reply));
  EXPECT_EQ(2u, reply.m_dwSequence);
  EXPECT_EQ(0, m_action.m_count.load());
}

TEST_F(CommandSessionTest, PeerRequestIsAnsweredByItsProcessWithItsSerial) {
  m_session.SetUserData(77);
  std::atomic<uint32_t> dwUserDataSeen{0};
  std::atomic<int> iFirstReply{-1};
  std::atomic<int> iSecondReply{-1};
  m_tables.echoRequest.SetHandler([&](ICommandSession* pSession, IPacketBase* pPacket) {
    uint32_t dwUserData = 0;
    pSession->GetUserData(dwUserData);
    dwUserDataSeen.store(dwUserData);
    auto* pRequest = dynamic_cast<CPacketEchoRequest*>(pPacket);
    CPacketEchoReply reply;
    reply.m_dwSequence = pRequest != nullptr ? pRequest->m_dwSequence : 0;
    iFirstReply.store(pSession->Reply(&reply));
    iSecondReply.store(pSession->Reply(&reply));
  });
  ASSERT_TRUE(m_peer.Write(GoldenMessages::Message(1234, TransportTestKit::EchoRequestBody(9, 8))));
  tagWireMessage first;
  tagWireMessage second;
  ASSERT_TRUE(m_peer.ReadMessage(first));
  ASSERT_TRUE(m_peer.ReadMessage(second));
  EXPECT_EQ(1234u, first.dwSerial);
  EXPECT_EQ(0u, second.dwSerial);
  EXPECT_NE(std::string::npos, first.body.find("<EchoReply Thread=\"0\" Sequence=\"8\""));
  ASSERT_TRUE(WaitFor([&] { return iSecondReply.load() != -1; }));
  EXPECT_EQ(0, iFirstReply.load());
  EXPECT_EQ(0, iSecondReply.load());
  EXPECT_EQ(77u, dwUserDataSeen.load());
  EXPECT_EQ(static_cast<ICommandSession*>(&m_session), m_tables.echoRequest.LastSession());

  // A one-way message of the peer reaches its process with nothing pending: a Reply there goes
  // out with serial 0.
  ASSERT_TRUE(m_peer.Write(GoldenMessages::Message(0, TransportTestKit::EchoRequestBody(9, 9))));
  tagWireMessage third;
  ASSERT_TRUE(m_peer.ReadMessage(third));
  ASSERT_TRUE(m_peer.ReadMessage(second));
  EXPECT_EQ(0u, third.dwSerial);
  // Counted after the handler has sent its reply.
  EXPECT_TRUE(WaitFor([&] { return m_tables.echoRequest.Count() == 2; }));
}

TEST_F(CommandSessionTest, ReplyTimeOutComesFromTheAttributeStore) {
  m_attributes.m_dwReplyTimeoutMs.store(200);
  ExpectAttributeTimeOut(m_session, 190);
  tagWireMessage message;
  EXPECT_TRUE(m_peer.ReadMessage(message));

  // The same for the form without a reply packet.
  CPacketEchoRequest request = Echo(1, 1);
  uint32_t dwStart = System::GetTickCount();
  EXPECT_EQ(ICommandSession::eSessionTimeout, m_session.Request(&request));
  EXPECT_GE(System::GetTickCount() - dwStart, 190u);
  EXPECT_EQ(0u, m_session.GetRequestCount());
}

TEST_F(CommandSessionTest, UnreadableTimeOutFailsWithoutSending) {
  m_attributes.m_bFail.store(true);
  CPacketEchoRequest request = Echo(1, 1);
  CPacketEchoReply reply;
  EXPECT_EQ(1, m_session.Call(&request, &reply));
  EXPECT_EQ(1, m_session.Request(&request));
  EXPECT_EQ(2u, m_log.Count("Attribute::CAttributeProxy::Get"));
  EXPECT_TRUE(m_peer.StaysQuiet(200));
}

TEST_F(CommandSessionTest, ZeroTimeOutSendsAndAnswersAtOnce) {
  CPacketEchoRequest request = Echo(1, 1);
  CPacketEchoReply reply;
  // The peer never answers, and the attribute's time-out is two minutes: a call that waited at
  // all would still be waiting at the guard below.
  m_attributes.m_dwReplyTimeoutMs.store(120000);
  for (int32_t iTimeoutMs : {0, -5}) {
    uint32_t dwStart = System::GetTickCount();
    EXPECT_EQ(1, m_session.Call(&request, &reply, iTimeoutMs));
    EXPECT_LT(System::GetTickCount() - dwStart, 60000u);
    tagWireMessage message;
    EXPECT_TRUE(m_peer.ReadMessage(message));
    EXPECT_EQ(0u, m_session.GetRequestCount());
  }
}

// The caller of the first request gives up; the device's late answer to it must not pass for
// the answer to the next request, even when that request draws the same serial.
TEST_F(CommandSessionTest, LateReplyReachesOnlyItsOwnHandler) {
  CFixedDraw draw(100);
  m_session.SetSerialGenerator(&draw);

  CPacketEchoRequest first = Echo(1, 1);
  CPacketEchoReply firstReply;
  EXPECT_EQ(ICommandSession::eSessionTimeout, m_session.Call(&first, &firstReply, 100));
  tagWireMessage firstMessage;
  ASSERT_TRUE(m_peer.ReadMessage(firstMessage));
  EXPECT_EQ(100u, firstMessage.dwSerial);

  CPacketEchoRequest second = Echo(2, 2);
  CPacketEchoReply secondReply;
  std::future<int> answer = CallAsync(&second, &secondReply, 10000);
  tagWireMessage secondMessage;
  ASSERT_TRUE(m_peer.ReadMessage(secondMessage));
  EXPECT_NE(100u, secondMessage.dwSerial);

  // The late answer runs its process and wakes nobody.
  ASSERT_TRUE(m_peer.Write(EchoReplyMessage(100, 1, 1)));
  ASSERT_TRUE(WaitFor([&] { return m_tables.echoReply.Count() == 1; }));
  EXPECT_EQ(std::future_status::timeout, answer.wait_for(std::chrono::milliseconds(100)));
  EXPECT_EQ(0u, firstReply.m_dwSequence);
  EXPECT_EQ(0u, secondReply.m_dwSequence);

  ASSERT_TRUE(m_peer.Write(EchoReplyMessage(secondMessage.dwSerial, 2, 2)));
  EXPECT_EQ(0, answer.get());
  EXPECT_EQ(2u, secondReply.m_dwThread);
  EXPECT_EQ(2u, secondReply.m_dwSequence);
  EXPECT_EQ(CPacketEchoReply::Check(2, 2), secondReply.m_dwCheck);

  // Its answer has come, so the serial is free again.
  CPacketEchoRequest third = Echo(3, 3);
  std::future<int> thirdAnswer =
      std::async(std::launch::async, [&] { return m_session.Request(&third, 10000); });
  tagWireMessage thirdMessage;
  ASSERT_TRUE(m_peer.ReadMessage(thirdMessage));
  EXPECT_EQ(100u, thirdMessage.dwSerial);
  ASSERT_TRUE(m_peer.Write(EchoReplyMessage(100, 3, 3)));
  EXPECT_EQ(0, thirdAnswer.get());
}

TEST_F(CommandSessionTest, ReplyOfAnotherClassIsNotCopied) {
  CPacketEchoRequest request = Echo(4, 4);
  CPacketEchoReply reply;
  reply.m_dwCheck = 55;
  std::future<int> answer = CallAsync(&request, &reply, 10000);
  tagWireMessage message;
  ASSERT_TRUE(m_peer.ReadMessage(message));
  ASSERT_TRUE(
      m_peer.Write(GoldenMessages::Message(message.dwSerial, GoldenMessages::kSetCfgReplyBody)));
  EXPECT_EQ(1, answer.get());
  EXPECT_EQ(55u, reply.m_dwCheck);
  EXPECT_EQ(1, m_tables.setCfgReply.Count());
}

TEST_F(CommandSessionTest, ConcurrentCallsGetTheirOwnRepliesInAnyOrder) {
  constexpr uint32_t kCallers = 6;
  std::vector<CPacketEchoRequest> requests;
  std::vector<CPacketEchoReply> replies(kCallers);
  for (uint32_t i = 0; i < kCallers; ++i) requests.push_back(Echo(i + 1, 10 + i));
  std::vector<std::future<int>> answers;
  for (uint32_t i = 0; i < kCallers; ++i) {
    answers.push_back(CallAsync(&requests[i], &replies[i], 10000));
  }
  std::vector<tagWireMessage> messages(kCallers);
  for (tagWireMessage& message : messages) ASSERT_TRUE(m_peer.ReadMessage(message));
  // Answered last first; each answer names the request it belongs to by its body.
  for (auto position = messages.rbegin(); position != messages.rend(); ++position) {
    std::size_t at = position->body.find("Thread=\"");
    ASSERT_NE(std::string::npos, at);
    uint32_t dwThread = static_cast<uint32_t>(std::stoul(position->body.substr(at + 8)));
    ASSERT_TRUE(m_peer.Write(EchoReplyMessage(position->dwSerial, dwThread, 10 + dwThread - 1)));
  }
  for (uint32_t i = 0; i < kCallers; ++i) {
    EXPECT_EQ(0, answers[i].get());
    EXPECT_EQ(i + 1, replies[i].m_dwThread);
    EXPECT_EQ(10 + i, replies[i].m_dwSequence);
  }
  std::vector<uint32_t> serials;
  for (const tagWireMessage& message : messages) serials.push_back(message.dwSerial);
  std::sort(serials.begin(), serials.end());
  EXPECT_EQ(serials.end(), std::adjacent_find(serials.begin(), serials.end()));
}

TEST_F(CommandSessionTest, StopWakesEveryWaiterAtOnceAndManyWaitersAreLogged) {
  constexpr int kWaiters = 18;
  std::vector<CPacketEchoRequest> requests(kWaiters);
  std::vector<std::future<int>> answers;
  for (int i = 0; i < kWaiters - 1; ++i) {
    answers.push_back(
        std::async(std::launch::async, [&, i] { return m_session.Request(&requests[i], 120000); }));
  }
  ASSERT_TRUE(WaitFor([&] { return m_session.GetRequestCount() == kWaiters - 1; }));
  answers.push_back(std::async(std::launch::async,
                               [&] { return m_session.Request(&requests[kWaiters - 1], 120000); }));
  ASSERT_TRUE(WaitFor([&] { return m_session.GetRequestCount() == kWaiters; }));
  EXPECT_EQ(1u, m_log.Count("CCommandSession::ShowRequestNumber"));
  EXPECT_EQ(1u, m_log.Count(" 17.\n"));

  // The waiters' own time-outs are two minutes: each answered within the minute was woken by the
  // stop.
  uint32_t dwStart = System::GetTickCount();
  EXPECT_EQ(0, m_session.Stop());
  for (std::future<int>& answer : answers) EXPECT_EQ(1, answer.get());
  EXPECT_LT(System::GetTickCount() - dwStart, 60000u);
  EXPECT_EQ(CCommandSession::eStateStopped, m_session.GetState());
  EXPECT_EQ(1, m_session.Stop());
}

// Each way a connection ends: the owner is told once, the socket leaves the select loop, and
// the session stays started until its owner stops it.
TEST(CommandSessionDisconnectTest, LostOrGarbledConnectionsAreReported) {
  struct tagCase {
    const char* pszName;
    std::function<void(TransportTestKit::CRawPeer&, int&)> fault;
    const char* pszLine;
  };
  std::vector<uint8_t> message =
      GoldenMessages::Message(40, TransportTestKit::EchoReplyBody(1, 2, 3));
  const tagCase cases[] = {
      {"peer closes",
       [](TransportTestKit::CRawPeer&, int& hSocket) { System::CSocketFacade().Close(&hSocket); },
       nullptr},
      {"peer closes mid-body",
       [&](TransportTestKit::CRawPeer& peer, int& hSocket) {
         peer.Write({message.begin(), message.begin() + 60});
         System::Sleep(50);
         System::CSocketFacade().Close(&hSocket);
       },
       nullptr},
      {"bad magic",
       [&](TransportTestKit::CRawPeer& peer, int&) {
         std::vector<uint8_t> bad = message;
         bad[3] = 0x50;
         peer.Write(bad);
       },
       "m_dwMagic = 83956048"},
      {"oversized length",
       [](TransportTestKit::CRawPeer& peer, int&) {
         peer.Write(GoldenMessages::Header(40, 0, CCommandSession::kMaxBodyLength + 1));
         peer.Write(std::vector<uint8_t>(100, 'x'));
       },
       "ReceivePacket:1048541 Used:36 Length:1048576 Disconnect."},
  };
  for (const tagCase& testCase : cases) {
    SCOPED_TRACE(testCase.pszName);
    CLogCapture log;
    CTcpPair pair;
    ASSERT_TRUE(pair.IsConnected());
    TransportTestKit::CTestTables tables;
    TransportTestKit::CCountingAction action;
    CCommandSession session;
    session.SetPacketTables(tables.Factory(), tables.Processor());
    session.SetAction(&action);
    ASSERT_EQ(0, session.Start(pair.hClient));
    pair.hClient = -1;
    TransportTestKit::CRawPeer peer(pair.hServer);
    testCase.fault(peer, pair.hServer);
    ASSERT_TRUE(WaitFor([&] { return action.m_count.load() == 1; }));
    EXPECT_EQ(static_cast<ICommandSession*>(&session), action.m_pLastSession.load());
    ASSERT_TRUE(WaitFor([&] {
      return session.GetSelector().GetSlotState() == System::TSelector<CCommandSession>::eSlotFree;
    }));
    EXPECT_EQ(CCommandSession::eStateStarted, session.GetState());
    EXPECT_EQ(0, tables.echoReply.Count());
    if (testCase.pszLine != nullptr) {
      EXPECT_EQ(1u, log.Count(testCase.pszLine));
    }
    System::Sleep(50);
    EXPECT_EQ(1, action.m_count.load());
    EXPECT_EQ(0, session.Stop());
  }
}

TEST_F(CommandSessionTest, ReplyInOneByteSegmentsIsAssembled) {
  CmdPacket::CPacketGetCfg request;
  CmdPacket::CPacketGetCfgReply reply;
  std::future<int> answer = CallAsync(&request, &reply, 20000);
  tagWireMessage message;
  ASSERT_TRUE(m_peer.ReadMessage(message));
  ASSERT_TRUE(m_peer.WriteByteByByte(
      GoldenMessages::Message(message.dwSerial, GoldenMessages::kGetCfgReplyNetEthBody)));
  EXPECT_EQ(0, answer.get());
  EXPECT_EQ(0u, reply.m_dwCmdReply);
  EXPECT_EQ(101u, reply.m_cfgInfo.m_dwMainCommand);
  EXPECT_EQ(72u, reply.m_cfgInfo.m_dwConfigLen);
}

TEST_F(CommandSessionTest, OwnCallbacksCannotStopTheSession) {
  std::atomic<int> iStopInProcess{-1};
  m_tables.echoRequest.SetHandler(
      [&](ICommandSession*, IPacketBase*) { iStopInProcess.store(m_session.Stop()); });
  ASSERT_TRUE(m_peer.Write(GoldenMessages::Message(0, TransportTestKit::EchoRequestBody(1, 1))));
  ASSERT_TRUE(WaitFor([&] { return iStopInProcess.load() != -1; }));
  EXPECT_EQ(1, iStopInProcess.load());
  EXPECT_EQ(CCommandSession::eStateStarted, m_session.GetState());

  // Still fully working.
  CPacketEchoReply reply;
  EXPECT_EQ(0, EchoRoundTrip(7, 7, reply));
  EXPECT_EQ(7u, reply.m_dwThread);
}

TEST_F(CommandSessionTest, OperationsOutsideTheStartedStateFail) {
  EXPECT_EQ(1, m_session.Start(m_pair.hServer));
  CPacketEchoRequest request;
  CPacketEchoReply reply;
  EXPECT_EQ(1, m_session.Call(nullptr, &reply, 1000));
  EXPECT_EQ(1, m_session.Request(nullptr, 1000));
  EXPECT_EQ(1, m_session.Event(nullptr));
  EXPECT_EQ(1, m_session.Reply(nullptr));
  ASSERT_EQ(0, m_session.Stop());
  EXPECT_EQ(1, m_session.Call(&request, &reply, 1000));
  EXPECT_EQ(1, m_session.Request(&request, 1000));
  EXPECT_EQ(1, m_session.Event(&request));
  EXPECT_EQ(1, m_session.Reply(&request));
  EXPECT_EQ(2u, m_log.Count("NWCommunicationEngine::CCommandSession::Call "));
}

// A session whose owner gives it no store of its own reads the library's: the value the caller
// sets with KestoClient_SetAttribute bounds the next wait.
TEST(CommandSessionLibraryStoreTest, ReplyTimeOutIsTheLibrarysAttribute) {
  uint32_t dwSaved = 0;
  ASSERT_EQ(0, KestoClient_GetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, &dwSaved));
  ASSERT_NE(nullptr, Attribute::IAttributeProxy::GetLibraryProxy());
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, 250));
  CTcpPair pair;
  ASSERT_TRUE(pair.IsConnected());
  TransportTestKit::CTestTables tables;
  CCommandSession session;
  session.SetPacketTables(tables.Factory(), tables.Processor());
  ASSERT_EQ(0, session.Start(pair.hClient));
  pair.hClient = -1;
  ExpectAttributeTimeOut(session, 240);
  EXPECT_EQ(0, session.Stop());
  EXPECT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, dwSaved));
}

TEST(RequestSerialGeneratorTest, DrawsCoverTheRangeAndMapToEvenSerials) {
  struct tagCase {
    uint32_t dwDraw;
    uint32_t dwSerial;
  };
  for (tagCase testCase : {tagCase{0, 2}, tagCase{1, 2}, tagCase{2, 2}, tagCase{3, 4},
                           tagCase{32766, 32766}, tagCase{32767, 32768}}) {
    EXPECT_EQ(testCase.dwSerial,
              NWCommunicationEngine::CRequestSerialGenerator::ToSerial(testCase.dwDraw));
  }
  NWCommunicationEngine::CRequestSerialGenerator generator;
  std::vector<bool> seen(32768, false);
  uint32_t dwDistinct = 0;
  for (int i = 0; i < 200000; ++i) {
    uint32_t dwDraw = generator.Next();
    ASSERT_LT(dwDraw, 32768u);
    if (!seen[dwDraw]) {
      seen[dwDraw] = true;
      ++dwDistinct;
    }
  }
  // 200000 uniform draws leave about 32768 * e^-6.1, some 70 values, unseen.
  EXPECT_GT(dwDistinct, 32500u);
  // Two generators do not start alike.
  NWCommunicationEngine::CRequestSerialGenerator other;
  NWCommunicationEngine::CRequestSerialGenerator another;
  std::vector<uint32_t> first;
  std::vector<uint32_t> second;
  for (int i = 0; i < 8; ++i) {
    first.push_back(other.Next());
    second.push_back(another.Next());
  }
  EXPECT_NE(first, second);
}

}  // namespace
