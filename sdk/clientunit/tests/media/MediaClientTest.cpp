// The media client against a device end on 127.0.0.1: the identifier exchange and its failures,
// the loss of the connection, and the manager's 64 slots.

#include <gtest/gtest.h>

#include <future>

#include "../api/LogCapture.h"
#include "../system/WaitFor.h"
#include "CMediaClient.h"
#include "CMediaClientManager.h"
#include "MediaTestKit.h"

using namespace MediaTestKit;
using NWCommunicationEngine::CMediaClient;
using NWCommunicationEngine::CMediaClientManager;
using NWCommunicationEngine::tagMediaClientRequest;

namespace {

// m_client is declared last, so it is destroyed first, while the proxy, the attributes, the peer
// and the action it points to still exist.
class MediaClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_proxy.RegisterFactories();
    // Both proxies have to be set before a test calls Start.
    m_client.SetAttributeProxy(&m_attributes);
    m_client.SetMediaPacketProxy(&m_proxy);
  }
  void TearDown() override {
    // The client stops before the factories go, so no connection is left that could ask for a
    // descriptor. The result is ignored because a test may have stopped the client already.
    m_client.Stop();
    m_proxy.UnRegisterFactories();
  }
  // Mode 1 is the one that connects; StartFailsBeforeAnyConnection shows mode 2 refused.
  tagMediaClientRequest Request(uint32_t dwSession, uint32_t dwMode = 1) {
    return tagMediaClientRequest{"127.0.0.1", m_peer.Port(), dwSession, 2, &m_action, dwMode};
  }
  // Starts the client on a thread while the peer answers (or not).
  std::future<int> StartAsync(const tagMediaClientRequest& stRequest) {
    // Start does not return until the identifier is answered or given up, so the peer has to act
    // on the test's thread meanwhile. The request is captured by value because callers pass
    // temporaries. The future's destructor waits for Start, so a test that ends early does not
    // leave it running.
    return std::async(std::launch::async, [this, stRequest] { return m_client.Start(stRequest); });
  }

  NWCommunicationEngine::CMediaPacketProxy m_proxy;
  CFixedAttributes m_attributes{2000, 400};
  CMediaPeer m_peer;
  CRecordingAction m_action;
  CMediaClient m_client;
};

}  // namespace

TEST_F(MediaClientTest, AcceptedIdentifierOpensTheConnection) {
  auto result = StartAsync(Request(7));
  Bytes first;
  // The peer's part comes before result.get(); waiting for the result first would leave the
  // identifier unanswered and Start would fail.
  ASSERT_TRUE(m_peer.AcceptIdentifier(first));
  // A 32-byte header and a 4-byte descriptor, in big-endian words: the magic, version 0x1001,
  // descriptor length 4, data length 0 and the count word 3, then zeros. The last word is the
  // session 7 from Request(7).
  const Bytes expected = {0x05, 0x01, 0x11, 0x50, 0x00, 0x00, 0x10, 0x01, 0x00, 0x00, 0x00, 0x04,
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0,    0,    0,    0,
                          0,    0,    0,    0,    0,    0,    0,    0,    0x00, 0x00, 0x00, 0x07};
  EXPECT_EQ(first, expected);
  ASSERT_TRUE(m_peer.Send(IdentifierReply(0)));
  ASSERT_EQ(result.get(), 0);
  EXPECT_TRUE(m_client.IsConnected());
  NWCommunicationEngine::IMediaSession* pSession = nullptr;
  m_client.GetMediaSession(pSession);
  EXPECT_NE(pSession, nullptr);
  const Bytes frame = Payload(5000, 8);
  ASSERT_TRUE(m_peer.Send(LiveItem(1, frame, 1)));
  // The item arrives on another thread, so the test waits for the count before it reads the item.
  ASSERT_TRUE(WaitFor([&] { return m_action.ItemCount() == 1; }));
  EXPECT_EQ(m_action.Items()[0].data, frame);
  EXPECT_EQ(m_action.Items()[0].dwFrameType, 1u);
  // The client's own sends reach the device.
  NWRealStream::CMediaPacketRealStreamDepict depict;
  MediaDataBlock stBlock{frame.data(), 10};
  ASSERT_EQ(m_client.Send(&depict, &stBlock), 0);
  Bytes echoed;
  // The message is the 32-byte header, the 48-byte live descriptor and the 10 bytes of the block,
  // 90 in all.
  ASSERT_TRUE(m_peer.Read(echoed, 32 + 48 + 10));
  EXPECT_EQ(m_client.Stop(), 0);
  EXPECT_TRUE(m_peer.WaitClosedByClient());
  EXPECT_FALSE(m_client.IsConnected());
}

TEST_F(MediaClientTest, RefusedOrUnansweredIdentifierGivesNineAndClosesTheSocket) {
  struct tagCase {
    const char* pszName;
    bool bAnswer;
    uint32_t dwResult;
  };
  // Both failures run on the same client, so the second round also shows that a failed start
  // leaves it usable. The unanswered case ends only when the client itself gives up waiting; its
  // result value is not used.
  for (const tagCase& stCase : {tagCase{"refused", true, 3}, tagCase{"unanswered", false, 0}}) {
    SCOPED_TRACE(stCase.pszName);
    auto result = StartAsync(Request(9));
    Bytes first;
    ASSERT_TRUE(m_peer.AcceptIdentifier(first));
    if (stCase.bAnswer) {
      ASSERT_TRUE(m_peer.Send(IdentifierReply(stCase.dwResult)));
    }
    // A refusal and a missing answer give the same 9, unlike the 1 of a start that fails before or
    // while connecting.
    EXPECT_EQ(result.get(), 9);
    EXPECT_TRUE(m_peer.WaitClosedByClient());
    EXPECT_FALSE(m_client.IsConnected());
  }
  // The slot is free again: a later start succeeds.
  auto result = StartAsync(Request(10));
  Bytes first;
  ASSERT_TRUE(m_peer.AcceptIdentifier(first));
  ASSERT_TRUE(m_peer.Send(IdentifierReply(0)));
  EXPECT_EQ(result.get(), 0);
}

TEST_F(MediaClientTest, StartFailsBeforeAnyConnection) {
  CLogCapture log;
  // The mode is rejected before a socket is opened, which is why the peer sees no pending
  // connection.
  EXPECT_EQ(m_client.Start(Request(1, 2)), 1);
  EXPECT_FALSE(m_peer.HasPendingConnection(100));
  tagMediaClientRequest stNoAction = Request(1);
  stNoAction.m_pAction = nullptr;
  EXPECT_EQ(m_client.Start(stNoAction), 1);
  tagMediaClientRequest stNobody = Request(1);
  {
    // This peer exists only to obtain a port number. It is destroyed at the end of the block, so
    // nothing listens there when the client tries to connect.
    CMediaPeer closed;
    stNobody.m_dwMediaPort = closed.Port();
  }
  EXPECT_EQ(m_client.Start(stNobody), 1);
  EXPECT_FALSE(m_client.IsConnected());
  EXPECT_GE(log.Count({"CMediaClient::Start", "Failed"}), 3u);
}

TEST_F(MediaClientTest, DeviceClosingTheConnectionIsReportedOnce) {
  auto result = StartAsync(Request(7));
  Bytes first;
  ASSERT_TRUE(m_peer.AcceptIdentifier(first));
  ASSERT_TRUE(m_peer.Send(IdentifierReply(0)));
  ASSERT_EQ(result.get(), 0);
  m_peer.CloseConnection();
  ASSERT_TRUE(WaitFor([&] { return m_action.Disconnects() == 1; }));
  // The wait above ends at the first notice; this pause gives a second one time to show up.
  System::Sleep(200);
  EXPECT_EQ(m_action.Disconnects(), 1u);
  // The notice arrives on a thread other than the test's, so an owner must expect it alongside its
  // own work.
  EXPECT_NE(m_action.DisconnectThread(), std::this_thread::get_id());
  // The owner stops the client from its own thread afterwards.
  EXPECT_EQ(m_client.Stop(), 0);
}

namespace {

// Tries to stop its media client from the receive call.
class CStopInCallback : public CRecordingAction {
 public:
  CMediaClient* m_pClient = nullptr;
  // The value -1 means Stop has not been called yet. It is atomic because the receive call writes
  // it and the test's thread reads it.
  std::atomic<int> m_iStop{-1};
  int ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase* pDepict,
                         const MediaDataBlock* pBlock,
                         NWCommunicationEngine::IMediaSession* pSession) override {
    // Stop's answer is stored before the base class records the item, so once ItemCount() is 1 the
    // answer is there to read.
    m_iStop.store(m_pClient->Stop());
    return CRecordingAction::ReceiveMediaStream(pDepict, pBlock, pSession);
  }
};

}  // namespace

TEST_F(MediaClientTest, StopInsideTheOwnersReceiveCallIsRefused) {
  CStopInCallback action;
  action.m_pClient = &m_client;
  tagMediaClientRequest stRequest = Request(7);
  stRequest.m_pAction = &action;
  auto result = StartAsync(stRequest);
  Bytes first;
  ASSERT_TRUE(m_peer.AcceptIdentifier(first));
  ASSERT_TRUE(m_peer.Send(IdentifierReply(0)));
  ASSERT_EQ(result.get(), 0);
  ASSERT_TRUE(m_peer.Send(LiveItem(1, Payload(4, 4))));
  ASSERT_TRUE(WaitFor([&] { return action.ItemCount() == 1; }));
  // The refused Stop returns 1 and leaves the connection open; the same call from the test's
  // thread then succeeds.
  EXPECT_EQ(action.m_iStop.load(), 1);
  EXPECT_TRUE(m_client.IsConnected());
  // The action is a local object that is gone before TearDown runs, so the client has to be
  // stopped here.
  EXPECT_EQ(m_client.Stop(), 0);
}

TEST(MediaClientManagerTest, SixtyFourClientsLowestFreeFirst) {
  CMediaClientManager manager;
  uint32_t dwIndex = 0;
  {
    CLogCapture log;
    EXPECT_EQ(manager.Create(dwIndex), 1);  // not started
  }
  ASSERT_EQ(manager.Initialize(), 0);
  // Slots are handed out in order from 0 to 63, and the 65th request below fails.
  for (uint32_t i = 0; i < 64; ++i) {
    ASSERT_EQ(manager.Create(dwIndex), 0);
    EXPECT_EQ(dwIndex, i);
  }
  CLogCapture log;
  EXPECT_EQ(manager.Create(dwIndex), 1);
  EXPECT_EQ(manager.UsedCount(), 64u);
  EXPECT_EQ(manager.Destroy(17u), 0);
  // Here 0 means the slot is free and 1 that it is in use.
  EXPECT_EQ(manager.CheckResourceIdle(17), 0);
  EXPECT_EQ(manager.CheckResourceIdle(18), 1);
  // Slot 17 has just been released, 64 is the first index past the end and 1000 is far outside;
  // none of them changes the count of 63.
  for (uint32_t dwBad : {17u, 64u, 1000u}) EXPECT_EQ(manager.Destroy(dwBad), 1) << dwBad;
  EXPECT_EQ(manager.UsedCount(), 63u);
  ASSERT_EQ(manager.Create(dwIndex), 0);
  EXPECT_EQ(dwIndex, 17u);
  EXPECT_EQ(manager[63], manager[63]);
  EXPECT_EQ(manager[64], nullptr);
  // StopAll also empties the slots, not only the connections. Destroy without an index then shuts
  // the manager down, which works once: the second call returns 1.
  EXPECT_EQ(manager.StopAll(), 0);
  EXPECT_EQ(manager.UsedCount(), 0u);
  EXPECT_EQ(manager.Destroy(), 0);
  EXPECT_EQ(manager.Destroy(), 1);
}
