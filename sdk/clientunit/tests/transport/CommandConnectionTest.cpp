/*
 * Runs command clients against a command server over loopback TCP in one process and checks
 * replies, losses, slot handling and stopping. The fixture starts the server on a port the system
 * picks, and clients connect to that port with packet tables of their own, so each side's handlers
 * and counts can be told apart. Most checks go through an echo whose reply carries a value
 * computed from the request. Sessions begin and end on other threads than the test's, so
 * server-side effects are awaited with WaitFor before they are judged. Tests start the server
 * first and finish by stopping their clients, and TearDown stops the server.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../api/LogCapture.h"
#include "../system/SocketTestKit.h"
#include "../system/WaitFor.h"
#include "CCommandClient.h"
#include "CCommandServer.h"
#include "CPacketGetCfg.h"
#include "CPacketGetCfgReply.h"
#include "SystemPlatform.h"
#include "TransportTestKit.h"

namespace {

using NWCommunicationEngine::CCommandClient;
using NWCommunicationEngine::CCommandServer;
using NWCommunicationEngine::CCommandSession;
using NWCommunicationEngine::ICommandServerAction;
using NWCommunicationEngine::ICommandSession;
using NWCommunicationEngine::IPacketBase;
using TransportTestKit::CPacketEchoReply;
using TransportTestKit::CPacketEchoRequest;

// Records the accepted sessions and answers as told.
class CRecordingServerAction : public ICommandServerAction {
 public:
  // A result other than 0 refuses the session. fetch_add yields the count before this call, so
  // with m_iRefuseFirst at 1 the first call compares 0 < 1 and refuses, and the second compares 1
  // < 1 and accepts. The pointer and index are stored before the count rises, so a test that has
  // seen the count can read both.
  int NewSession(uint32_t dwIndex, ICommandSession* pSession) override {
    m_pLastSession.store(pSession);
    m_dwLastIndex.store(dwIndex);
    int iCall = m_iCalls.fetch_add(1);
    return iCall < m_iRefuseFirst.load() ? 1 : 0;
  }
  std::atomic<int> m_iRefuseFirst{0};
  std::atomic<int> m_iCalls{0};
  std::atomic<uint32_t> m_dwLastIndex{0};
  // Not owned, and not reset when the session ends; use it only while that session is known to
  // live.
  std::atomic<ICommandSession*> m_pLastSession{nullptr};
};

// A device side on 127.0.0.1 that answers every echo, and clients that connect to it.
class CommandConnectionTest : public ::testing::Test {
 protected:
  // dwSlots is the number of sessions the server can hold at once. Tables, proxy and action are
  // set before Start, since a connection may come in as soon as it listens. Port 0 lets the system
  // choose a free one, which GetPort then tells.
  void StartServer(uint32_t dwSlots) {
    m_pServer = std::make_unique<CCommandServer>(dwSlots);
    m_deviceTables.echoRequest.SetHandler(&TransportTestKit::AnswerEcho);
    m_pServer->SetPacketTables(m_deviceTables.Factory(), m_deviceTables.Processor());
    m_pServer->SetAttributeProxy(&m_attributes);
    m_pServer->SetAction(&m_serverAction);
    ASSERT_EQ(0, m_pServer->Start(0, kLoopbackAddress));
    ASSERT_NE(0, m_pServer->GetPort());
  }
  // A client that decodes with the test's client tables and reports its loss to the action.
  std::unique_ptr<CCommandClient> NewClient(TransportTestKit::CCountingAction& action) {
    auto pClient = std::make_unique<CCommandClient>();
    pClient->SetPacketTables(m_clientTables.Factory(), m_clientTables.Processor());
    pClient->SetAttributeProxy(&m_attributes);
    // Only the address is passed, so the action must outlive the client. The tests declare the
    // action first, as locals are destroyed in reverse order.
    pClient->SetAction(&action);
    return pClient;
  }
  // A client of the test's tables connected to the server; null when it could not start.
  std::unique_ptr<CCommandClient> StartedClient(TransportTestKit::CCountingAction& action) {
    std::unique_ptr<CCommandClient> pClient = NewClient(action);
    // The result code is lost here; tests that check a particular code call Start themselves.
    if (pClient->Start("127.0.0.1", m_pServer->GetPort(), 5000) != 0) return nullptr;
    return pClient;
  }
  int Echo(CCommandClient& client, uint32_t dwThread, uint32_t dwSequence,
           CPacketEchoReply& reply) {
    CPacketEchoRequest request;
    request.m_dwThread = dwThread;
    request.m_dwSequence = dwSequence;
    return client.Call(&request, &reply, 10000);
  }
  bool EchoWorks(CCommandClient& client) {
    CPacketEchoReply reply;
    // The reply is looked at only when the call returned 0.
    return Echo(client, 5, 6, reply) == 0 && reply.m_dwCheck == CPacketEchoReply::Check(5, 6);
  }
  void TearDown() override {
    // The server is still null if a test never started it. Stopping it here ends its work while
    // the tables, proxy and action it points to still exist.
    if (m_pServer) m_pServer->Stop();
    // The library's lines explain a failure; a passing test keeps them to itself.
    if (HasFailure()) {
      for (const std::string& line : m_log.Lines()) std::fprintf(stderr, "%s", line.c_str());
    }
  }

  CLogCapture m_log;
  TransportTestKit::CTestTables m_deviceTables;
  TransportTestKit::CTestTables m_clientTables;
  TransportTestKit::CTestAttributeProxy m_attributes;
  TransportTestKit::CCountingAction m_clientAction;
  CRecordingServerAction m_serverAction;
  // Declared last and so destroyed first, before the members whose addresses it was given.
  std::unique_ptr<CCommandServer> m_pServer;
};

// Every call carries its own pair of thread and sequence number, so a reply handed to the wrong
// caller shows up as bad even though the call itself succeeded.
TEST_F(CommandConnectionTest, ManyThreadsCallAtOnceAndEachGetsItsOwnReply) {
  StartServer(4);
  std::unique_ptr<CCommandClient> pClient = StartedClient(m_clientAction);
  ASSERT_NE(nullptr, pClient);

  constexpr uint32_t kThreads = 8;
  constexpr uint32_t kCalls = 200;
  std::atomic<uint32_t> dwGood{0};
  std::atomic<uint32_t> dwBad{0};
  std::vector<std::thread> threads;
  for (uint32_t dwThread = 1; dwThread <= kThreads; ++dwThread) {
    // dwThread is captured by value because the loop goes on changing it. The rest is captured by
    // reference, which holds because the threads are joined before those locals go.
    threads.emplace_back([&, dwThread] {
      for (uint32_t dwSequence = 0; dwSequence < kCalls; ++dwSequence) {
        CPacketEchoReply reply;
        int iResult = Echo(*pClient, dwThread, dwSequence, reply);
        bool bOwn = iResult == 0 && reply.m_dwThread == dwThread &&
                    reply.m_dwSequence == dwSequence &&
                    reply.m_dwCheck == CPacketEchoReply::Check(dwThread, dwSequence);
        (bOwn ? dwGood : dwBad).fetch_add(1);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // 8 threads with 200 calls each make 1600 good replies.
  EXPECT_EQ(kThreads * kCalls, dwGood.load());
  EXPECT_EQ(0u, dwBad.load());
  // The device's process counts a request after its handler has sent the reply.
  EXPECT_TRUE(WaitFor([&] {
    return m_deviceTables.echoRequest.Count() == static_cast<int>(kThreads * kCalls);
  }));
  // Read without a wait: the client's process is expected to have counted a reply by the time its
  // call returns.
  EXPECT_EQ(static_cast<int>(kThreads * kCalls), m_clientTables.echoReply.Count());
  // No answered call may leave its entry behind in the session's list of open requests.
  EXPECT_EQ(0u, pClient->GetSessionObject().GetRequestCount());
  EXPECT_EQ(0, pClient->Stop());
}

TEST_F(CommandConnectionTest, DefaultTableOfTheClientDecodesTheConfigurationReply) {
  StartServer(2);
  // The reply repeats the two command numbers of the request, so the values checked at the end
  // have been decoded once on the device and once on the client.
  m_deviceTables.getCfg.SetHandler([](ICommandSession* pSession, IPacketBase* pPacket) {
    auto* pRequest = dynamic_cast<CmdPacket::CPacketGetCfg*>(pPacket);
    CmdPacket::CPacketGetCfgReply reply;
    reply.m_dwCmdReply = 0;
    reply.m_dwVersion = 3;
    reply.m_cfgInfo.m_dwMainCommand = pRequest->m_dwMainCmd;
    reply.m_cfgInfo.m_dwAssistCommand = pRequest->m_dwAssistCmd;
    pSession->Reply(&reply);
  });
  // Made without NewClient, so no packet tables are set and the client must decode with its own.
  CCommandClient client;
  client.SetAttributeProxy(&m_attributes);
  ASSERT_EQ(0, client.Start("127.0.0.1", m_pServer->GetPort(), 5000));
  CmdPacket::CPacketGetCfg request;
  request.m_dwMainCmd = 101;
  request.m_dwAssistCmd = 4;
  CmdPacket::CPacketGetCfgReply reply;
  ASSERT_EQ(0, client.Call(&request, &reply));
  EXPECT_EQ(0u, reply.m_dwCmdReply);
  EXPECT_EQ(3u, reply.m_dwVersion);
  EXPECT_EQ(101u, reply.m_cfgInfo.m_dwMainCommand);
  EXPECT_EQ(4u, reply.m_cfgInfo.m_dwAssistCommand);
  EXPECT_EQ(0, client.Stop());
}

TEST_F(CommandConnectionTest, ClientStartAndStopResults) {
  StartServer(2);
  // A port where nobody listens any more.
  uint16_t wClosedPort = 0;
  {
    System::CSocketFacade facade;
    int hListen = -1;
    // Listens on a port of the system's choice, notes the number and closes it again, so that a
    // connect to it finds no listener.
    ASSERT_EQ(0, facade.Server(0, System::CSocketFacade::eServerTcp, kLoopbackAddress, hListen));
    wClosedPort = BoundPort(hListen);
    facade.Close(&hListen);
  }
  CCommandClient client;
  // Stop on a client that was never started is a success, while Call and GetSession without a
  // session return 1.
  EXPECT_EQ(0, client.Stop());
  CPacketEchoReply reply;
  EXPECT_EQ(1, Echo(client, 1, 1, reply));
  // The failed call above leaves exactly one line in the log.
  EXPECT_EQ(1u, m_log.Count("NWCommunicationEngine::CCommandClient::Call "));
  ICommandSession* pSession = nullptr;
  EXPECT_EQ(1, client.GetSession(pSession));
  EXPECT_EQ(System::CSocketFacade::eSocketNoConnection,
            client.Start("127.0.0.1", wClosedPort, 2000));
  // 70000 is beyond 65535, the highest TCP port. It must fail rather than be cut to 16 bits, which
  // would give port 4464.
  EXPECT_EQ(System::CSocketFacade::eSocketNoConnection, client.Start("127.0.0.1", 70000, 2000));

  std::unique_ptr<CCommandClient> pClient = StartedClient(m_clientAction);
  ASSERT_NE(nullptr, pClient);
  // Both ends of the connection live in this process. The count below is taken only after the
  // server has accepted, or its descriptor would be added later and spoil the comparison.
  ASSERT_TRUE(WaitFor([&] { return m_serverAction.m_iCalls.load() == 1; }));
  int iDescriptors = OpenDescriptorCount();
  EXPECT_EQ(CCommandClient::eClientSessionInUse,
            pClient->Start("127.0.0.1", m_pServer->GetPort(), 5000));
  // The second connection was closed again (the server reclaims its end on its own) and the
  // running session is untouched.
  EXPECT_TRUE(WaitFor([&] { return OpenDescriptorCount() == iDescriptors; }));
  EXPECT_TRUE(EchoWorks(*pClient));
  ASSERT_EQ(0, pClient->GetSession(pSession));
  // 16 bytes hold the longest dotted IPv4 address, 15 characters, and its terminating zero.
  char acAddress[16] = {};
  EXPECT_EQ(0, pSession->GetPeerAddress(acAddress));
  EXPECT_STREQ("127.0.0.1", acAddress);
  EXPECT_EQ(0, pClient->Stop());
  // A second Stop is again a success, and the session is no longer handed out.
  EXPECT_EQ(0, pClient->Stop());
  EXPECT_EQ(1, pClient->GetSession(pSession));
}

TEST_F(CommandConnectionTest, MessagesOfTheDeviceReachTheClientsProcesses) {
  StartServer(2);
  // The client gets the echo handler too, so that it can answer the device's request further down.
  m_clientTables.echoRequest.SetHandler(&TransportTestKit::AnswerEcho);
  std::unique_ptr<CCommandClient> pClient = StartedClient(m_clientAction);
  ASSERT_NE(nullptr, pClient);
  // Set on the client and read back through the session in the handler, which shows that the
  // handler was given this client's session.
  ASSERT_EQ(0, pClient->SetUserData(321));
  ASSERT_TRUE(WaitFor([&] { return m_serverAction.m_pLastSession.load() != nullptr; }));
  ICommandSession* pDeviceSession = m_serverAction.m_pLastSession.load();

  // A one-way notice of the device.
  std::atomic<uint32_t> dwUserData{0};
  // The handler is in place before the device sends, and it writes to a local of this test.
  m_clientTables.echoReply.SetHandler([&](ICommandSession* pSession, IPacketBase*) {
    uint32_t dwValue = 0;
    pSession->GetUserData(dwValue);
    dwUserData.store(dwValue);
  });
  CPacketEchoReply notice;
  notice.m_dwSequence = 9;
  ASSERT_EQ(0, pDeviceSession->Event(&notice));
  // The value is read right after this wait, which relies on the process counting a packet only
  // once its handler is done.
  ASSERT_TRUE(WaitFor([&] { return m_clientTables.echoReply.Count() == 1; }));
  EXPECT_EQ(321u, dwUserData.load());
  ICommandSession* pClientSession = nullptr;
  ASSERT_EQ(0, pClient->GetSession(pClientSession));
  EXPECT_EQ(pClientSession, m_clientTables.echoReply.LastSession());

  // A request of the device that the client's process answers.
  CPacketEchoRequest request;
  request.m_dwThread = 11;
  request.m_dwSequence = 12;
  CPacketEchoReply reply;
  // The same kind of call as the client's Echo, but in the other direction over the one
  // connection.
  ASSERT_EQ(0, pDeviceSession->Call(&request, &reply, 10000));
  EXPECT_EQ(CPacketEchoReply::Check(11, 12), reply.m_dwCheck);
  EXPECT_EQ(0, pClient->Stop());
}

TEST_F(CommandConnectionTest, ServerKeepsAcceptingAfterARefusedConnection) {
  StartServer(4);
  // Set before the first client connects, so that exactly that connection is refused.
  m_serverAction.m_iRefuseFirst.store(1);
  TransportTestKit::CCountingAction refusedAction;
  std::unique_ptr<CCommandClient> pRefused = StartedClient(refusedAction);
  // Start succeeds all the same: the refusal comes only after the connection has been accepted.
  ASSERT_NE(nullptr, pRefused);
  // The server dropped that connection, which its client learns as a loss.
  ASSERT_TRUE(WaitFor([&] { return refusedAction.m_count.load() == 1; }));
  // The refused session must give its slot back.
  ASSERT_TRUE(WaitFor([&] { return m_pServer->GetUsedSessionCount() == 0; }));

  std::unique_ptr<CCommandClient> pClient = StartedClient(m_clientAction);
  ASSERT_NE(nullptr, pClient);
  EXPECT_TRUE(EchoWorks(*pClient));
  // The session starts reading before the server hands it to its action, so the echo can be
  // answered before the action has seen the second connection.
  EXPECT_TRUE(WaitFor([&] { return m_serverAction.m_iCalls.load() == 2; }));
  EXPECT_EQ(0, pRefused->Stop());
  EXPECT_EQ(0, pClient->Stop());
}

TEST_F(CommandConnectionTest, ServerKeepsAcceptingAfterAFullTable) {
  StartServer(1);
  std::unique_ptr<CCommandClient> pFirst = StartedClient(m_clientAction);
  ASSERT_NE(nullptr, pFirst);
  // The echo proves that the first session holds the only slot before the second client connects.
  EXPECT_TRUE(EchoWorks(*pFirst));

  TransportTestKit::CCountingAction overflowAction;
  std::unique_ptr<CCommandClient> pOverflow = StartedClient(overflowAction);
  // As with a refusal, the connect itself succeeds and the client learns of the full table only
  // through the loss.
  ASSERT_NE(nullptr, pOverflow);
  ASSERT_TRUE(WaitFor([&] { return overflowAction.m_count.load() == 1; }));
  EXPECT_EQ(1u, m_pServer->GetUsedSessionCount());
  EXPECT_TRUE(EchoWorks(*pFirst));

  // The first client goes; its session is reclaimed on the server's own worker, and the freed
  // slot takes the next connection.
  EXPECT_EQ(0, pFirst->Stop());
  // Without this wait the third client could arrive while the slot is still taken and be dropped
  // like the second.
  ASSERT_TRUE(WaitFor([&] { return m_pServer->GetUsedSessionCount() == 0; }));
  TransportTestKit::CCountingAction thirdAction;
  std::unique_ptr<CCommandClient> pThird = StartedClient(thirdAction);
  ASSERT_NE(nullptr, pThird);
  EXPECT_TRUE(EchoWorks(*pThird));
  EXPECT_EQ(0, thirdAction.m_count.load());
  EXPECT_EQ(0, pOverflow->Stop());
  EXPECT_EQ(0, pThird->Stop());
}

TEST_F(CommandConnectionTest, SessionsAreDestroyedOnlyFromOutsideTheirOwnThread) {
  StartServer(2);
  // A process that tries to end its own session at once, and then the deferred way.
  std::atomic<int> iDirect{-1};
  std::atomic<int> iDeferred{-1};
  // The echo is answered first, so the client's call completes before its session goes. The
  // session's user data on the server is its slot index, which both destroy calls take.
  m_deviceTables.echoRequest.SetHandler([&](ICommandSession* pSession, IPacketBase* pPacket) {
    TransportTestKit::AnswerEcho(pSession, pPacket);
    uint32_t dwIndex = 0;
    pSession->GetUserData(dwIndex);
    iDirect.store(m_pServer->DestroySession(dwIndex));
    iDeferred.store(m_pServer->PostDestroySession(dwIndex));
  });
  // Takes the action away before the client connects, so the session is accepted with nobody to
  // ask.
  m_pServer->SetAction(nullptr);
  std::unique_ptr<CCommandClient> pClient = StartedClient(m_clientAction);
  ASSERT_NE(nullptr, pClient);
  EXPECT_TRUE(EchoWorks(*pClient));
  // iDeferred is written last, so once it has left -1 both results are there.
  ASSERT_TRUE(WaitFor([&] { return iDeferred.load() != -1; }));
  // The direct way is refused with 1 on the session's own thread; the deferred way is taken with 0
  // and carried out later.
  EXPECT_EQ(1, iDirect.load());
  EXPECT_EQ(0, iDeferred.load());
  ASSERT_TRUE(WaitFor([&] { return m_pServer->GetUsedSessionCount() == 0; }));
  ASSERT_TRUE(WaitFor([&] { return m_clientAction.m_count.load() == 1; }));
  // Without a server action every accepted session is logged and kept.
  EXPECT_EQ(1u, m_log.Count("NWCommunicationEngine::CCommandServer::handle_recv"));
  EXPECT_EQ(1u, m_log.Count("Track."));
  EXPECT_EQ(0, pClient->Stop());
}

TEST_F(CommandConnectionTest, DestroySessionChecksItsSlot) {
  StartServer(2);
  // With two slots the indexes are 0 and 1. Slot 0 is in range but empty, 2 is the first index
  // past the end and 512 lies far beyond; all of them give 1.
  EXPECT_EQ(1, m_pServer->DestroySession(0));
  EXPECT_EQ(1, m_pServer->DestroySession(2));
  EXPECT_EQ(1, m_pServer->DestroySession(512));
  EXPECT_EQ(1, m_pServer->PostDestroySession(2));
  std::unique_ptr<CCommandClient> pClient = StartedClient(m_clientAction);
  ASSERT_NE(nullptr, pClient);
  ASSERT_TRUE(WaitFor([&] { return m_pServer->GetUsedSessionCount() == 1; }));
  uint32_t dwIndex = m_serverAction.m_dwLastIndex.load();
  EXPECT_NE(nullptr, m_pServer->GetSession(dwIndex));
  // This time the call comes from the test's thread, so the direct way works. The slot is empty as
  // soon as it returns, and a second call gets 1.
  EXPECT_EQ(0, m_pServer->DestroySession(dwIndex));
  EXPECT_EQ(nullptr, m_pServer->GetSession(dwIndex));
  EXPECT_EQ(1, m_pServer->DestroySession(dwIndex));
  ASSERT_TRUE(WaitFor([&] { return m_clientAction.m_count.load() == 1; }));
  EXPECT_EQ(0, pClient->Stop());
}

TEST_F(CommandConnectionTest, ServerStopEndsEverySessionAndStartsAgain) {
  StartServer(3);
  std::vector<std::unique_ptr<TransportTestKit::CCountingAction>> actions;
  std::vector<std::unique_ptr<CCommandClient>> clients;
  for (int i = 0; i < 3; ++i) {
    // Each action sits on the heap of its own, so its address stays valid for its client while the
    // vector grows.
    actions.push_back(std::make_unique<TransportTestKit::CCountingAction>());
    clients.push_back(NewClient(*actions.back()));
    ASSERT_EQ(0, clients.back()->Start("127.0.0.1", m_pServer->GetPort(), 5000));
  }
  ASSERT_TRUE(WaitFor([&] { return m_pServer->GetUsedSessionCount() == 3; }));
  EXPECT_EQ(0, m_pServer->Stop());
  // Checked without a wait: Stop returns only when no session is left.
  EXPECT_EQ(0u, m_pServer->GetUsedSessionCount());
  EXPECT_FALSE(m_pServer->IsListening());
  for (auto& pAction : actions) {
    // Each client learns of its loss exactly once, through its own action.
    ASSERT_TRUE(WaitFor([&] { return pAction->m_count.load() == 1; }));
  }
  for (auto& pClient : clients) EXPECT_EQ(0, pClient->Stop());
  // Stopping a stopped server is a success as well.
  EXPECT_EQ(0, m_pServer->Stop());

  // Only Start is repeated; tables, proxy and action set by StartServer stay in force over a Stop.
  // The port may be another one this time, and StartedClient asks for it anew.
  ASSERT_EQ(0, m_pServer->Start(0, kLoopbackAddress));
  std::unique_ptr<CCommandClient> pClient = StartedClient(m_clientAction);
  ASSERT_NE(nullptr, pClient);
  EXPECT_TRUE(EchoWorks(*pClient));
  EXPECT_EQ(0, pClient->Stop());
}

}  // namespace
