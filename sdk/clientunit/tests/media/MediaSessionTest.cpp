// The media session over its TCP transfer session, with the device's end played by a raw socket:
// what goes out for items and batches, what reaches the receive action, and what bad messages
// do to the message and to the connection.

#include <gtest/gtest.h>

#include <future>

#include "../api/LogCapture.h"
#include "../system/WaitFor.h"
#include "CMediaSession.h"
#include "CTransferSessionTCP.h"
#include "MediaTestKit.h"

using namespace MediaTestKit;
using NWCommunicationEngine::CMediaSession;

namespace {

// Runs a media session over a real loopback TCP connection and checks it from both sides. The
// fixture joins a client socket to m_peer, hands a transfer session to m_session and starts it on
// that socket. What the session sends is then read raw at m_peer and compared with bytes built by
// the test kit, and what m_peer sends reaches m_action on the receive thread. Items arrive only
// once a test has set a receive action. Table tests that need a fresh connection for each case
// call TearDown and SetUp themselves.
class MediaSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_proxy.RegisterFactories();
    // Connect returns before Accept is called because the kernel completes the handshake from the
    // listen backlog, so one thread can play both ends.
    const int hSocket = m_peer.Connect();
    ASSERT_GE(hSocket, 0);
    ASSERT_TRUE(m_peer.Accept());
    auto pTransfer = std::make_unique<System::CTransferSessionTCP>();
    // The raw pointer is taken before the move: m_session owns the transfer session afterwards,
    // yet it still has to be started on the socket with m_session as its owner.
    System::CTransferSessionTCP* pRaw = pTransfer.get();
    ASSERT_EQ(m_session.Start(std::move(pTransfer)), 0);
    ASSERT_EQ(pRaw->Start(&m_session, hSocket), 0);
  }
  // The session is stopped before the factories go, since its receive thread may still be using
  // the proxy. Some tests have already stopped the session, so Stop has to bear a second call.
  void TearDown() override {
    m_session.Stop();
    m_proxy.UnRegisterFactories();
  }
  // Descriptor class 2 is the type the kit writes into live segments. A failed assertion here
  // leaves only this helper, not the test that called it.
  void Receiving() { ASSERT_EQ(m_session.SetReceiveAction(2, &m_action), 0); }
  // The serials delivered so far.
  std::vector<uint32_t> Serials() {
    std::vector<uint32_t> v;
    for (const tagReceivedItem& st : m_action.Items()) v.push_back(st.dwSerial);
    return v;
  }

  NWCommunicationEngine::CMediaPacketProxy m_proxy;
  CMediaPeer m_peer;
  CMediaSession m_session{&m_proxy};
  // Declared last and so destroyed first, before m_session. TearDown must therefore have ended the
  // receive calls by then.
  CRecordingAction m_action;
};

}  // namespace

TEST_F(MediaSessionTest, ItemMessageCarriesHeaderDescriptorAndData) {
  NWRealStream::CMediaPacketRealStreamDepict depict;
  depict.m_dwPacketSerial = 42;
  depict.m_dwFrameType = 1;
  const Bytes data = Payload(1000, 3);
  const MediaDataBlock stBlock{data.data(), static_cast<uint32_t>(data.size())};
  ASSERT_EQ(m_session.Send(&depict, &stBlock), 0);
  Bytes got;
  ASSERT_TRUE(m_peer.Read(got, 32 + 48 + 1000));
  Bytes expected = Header(0x1001, 48, 1000);
  // LiveDepict always fills word B and the month to millisecond fields, so passing year 0 is not
  // enough. Bytes 8 to 11 (word B) and 12 to 27 (eight 16-bit time fields) are cleared; the frame
  // type at 28 stays.
  Bytes depictBytes = LiveDepict(42, 1, 0, 0, 0);
  // The descriptor's word B and time are zero in this one.
  for (int i = 8; i < 28; ++i) depictBytes[i] = 0;
  Append(expected, depictBytes);
  Append(expected, data);
  EXPECT_EQ(got, expected);
}

TEST_F(MediaSessionTest, BatchOfTwoIsOneMessageAndComesBackAsTwoItemsInOrder) {
  Receiving();
  NWRealStream::CMediaPacketRealStreamDepict depict;
  const Bytes a = Payload(300, 1);
  const Bytes b = Payload(17, 2);
  depict.m_dwPacketSerial = 1;
  MediaDataBlock stA{a.data(), 300};
  ASSERT_EQ(m_session.Insert(&depict, &stA), 0);
  // The same descriptor object is changed between the inserts, so serials 1 and 2 come back only
  // if Insert took the first serial at the time of its call.
  depict.m_dwPacketSerial = 2;
  MediaDataBlock stB{b.data(), 17};
  ASSERT_EQ(m_session.Insert(&depict, &stB), 0);
  EXPECT_EQ(m_session.GetPendingSegmentCount(), 2u);
  ASSERT_EQ(m_session.Send(), 0);
  EXPECT_EQ(m_session.GetPendingSegmentCount(), 0u);
  // Each item has a 28-byte segment head and a 48-byte descriptor: 56 + 96 + 317 = 469 bytes after
  // the header.
  const uint32_t dwBody = 2 * 28 + 2 * 48 + 300 + 17;
  Bytes got;
  ASSERT_TRUE(m_peer.Read(got, 32 + dwBody));
  EXPECT_EQ(GetBE32(&got[4]), 0x1002u);
  // A batch gives descriptor length 0 in its header because the descriptors travel in the body,
  // counted in the data length at offset 12. Offset 20 holds the number of segments.
  EXPECT_EQ(GetBE32(&got[8]), 0u);
  EXPECT_EQ(GetBE32(&got[12]), dwBody);
  EXPECT_EQ(GetBE32(&got[20]), 2u);
  EXPECT_EQ(Bytes(got.begin() + 32, got.begin() + 60), Segment(2, 48, 300));
  // The device sends the same message back: two receive calls, in wire order.
  ASSERT_TRUE(m_peer.Send(got));
  ASSERT_TRUE(WaitFor([&] { return m_action.ItemCount() == 2; }));
  const auto items = m_action.Items();
  EXPECT_EQ(items[0].dwSerial, 1u);
  EXPECT_EQ(items[0].data, a);
  EXPECT_EQ(items[1].dwSerial, 2u);
  EXPECT_EQ(items[1].data, b);
  EXPECT_NE(items[0].thread, std::this_thread::get_id());
}

TEST_F(MediaSessionTest, TooLargeItemSendsNothing) {
  CLogCapture log;
  NWRealStream::CMediaPacketRealStreamDepict depict;
  // 32 + 48 + data just above the buffer; and exactly at it, which goes.
  Bytes big(CMediaSession::kBufferSize - 32 - 48 + 1, 0x5A);
  MediaDataBlock stBlock{big.data(), static_cast<uint32_t>(big.size())};
  EXPECT_EQ(m_session.Send(&depict, &stBlock), 1);
  EXPECT_FALSE(m_peer.HasData(200));
  EXPECT_EQ(m_session.Insert(&depict, &stBlock), 1);
  // The block still points at the same bytes but is one shorter, so header, descriptor and data
  // come to exactly kBufferSize.
  stBlock.m_dwLength -= 1;
  EXPECT_EQ(m_session.Send(&depict, &stBlock), 0);
  Bytes got;
  EXPECT_TRUE(m_peer.Read(got, CMediaSession::kBufferSize));
}

TEST_F(MediaSessionTest, ItemSentWhileABatchIsPendingLeavesTheBatchWhole) {
  NWRealStream::CMediaPacketRealStreamDepict depict;
  const Bytes a = Payload(64, 9);
  const Bytes b = Payload(80, 4);
  depict.m_dwPacketSerial = 10;
  MediaDataBlock stA{a.data(), 64};
  ASSERT_EQ(m_session.Insert(&depict, &stA), 0);
  depict.m_dwPacketSerial = 11;
  MediaDataBlock stB{b.data(), 80};
  ASSERT_EQ(m_session.Send(&depict, &stB), 0);
  ASSERT_EQ(m_session.Send(), 0);
  Bytes item;
  // The item sent later arrives first, as the batch goes out only with the Send that has no
  // arguments. The serial is at offset 4 of the descriptor: 36 in an item, 64 in a batch.
  ASSERT_TRUE(m_peer.Read(item, 32 + 48 + 80));
  EXPECT_EQ(GetBE32(&item[4]), 0x1001u);
  EXPECT_EQ(GetBE32(&item[32 + 4]), 11u);
  Bytes batch;
  ASSERT_TRUE(m_peer.Read(batch, 32 + 28 + 48 + 64));
  EXPECT_EQ(GetBE32(&batch[20]), 1u);
  EXPECT_EQ(GetBE32(&batch[32 + 28 + 4]), 10u);
  EXPECT_EQ(Bytes(batch.begin() + 32 + 28 + 48, batch.end()), a);
}

TEST_F(MediaSessionTest, InPlaceSendWritesTheHeadInFrontOfTheCallersData) {
  NWRealStream::CMediaPacketRealStreamDepict depict;
  depict.m_dwPacketSerial = 5;
  Bytes buffer(200, 0xEE);
  const Bytes data = Payload(40, 6);
  std::copy(data.begin(), data.end(), buffer.begin() + 100);
  // The data starts at offset 100 and the head needs 32 + 48 = 80 bytes, so it takes offsets 20 to
  // 99. An offset of 79 is one byte short.
  NWCommunicationEngine::tagMediaDataPart stPart{100, 40};
  ASSERT_EQ(m_session.Send(&depict, &stPart, buffer.data()), 0);
  Bytes got;
  ASSERT_TRUE(m_peer.Read(got, 32 + 48 + 40));
  EXPECT_EQ(Bytes(got.begin(), got.begin() + 32), Header(0x1001, 48, 40));
  EXPECT_EQ(Bytes(got.begin() + 80, got.end()), data);
  // Not enough room in front of the data.
  NWCommunicationEngine::tagMediaDataPart stTight{79, 40};
  EXPECT_EQ(m_session.Send(&depict, &stTight, buffer.data()), 1);
  EXPECT_FALSE(m_peer.HasData(100));
}

// A bad message is dropped with a line; what came before it in the message stays delivered and
// the connection carries the next message (serial 99).
TEST_F(MediaSessionTest, BadMessagesAreDroppedAndTheConnectionStays) {
  struct tagCase {
    const char* pszName;
    Bytes message;
    std::vector<uint32_t> vecDelivered;
    const char* pszLine;
  };
  const Bytes small = Payload(10, 1);
  Bytes wrongDepict = Header(0x1001, 44, 10);
  Append(wrongDepict, Bytes(44, 0));
  Append(wrongDepict, small);

  // Two segments; the second claims more data than the message holds.
  Bytes overlong = LiveBatch(1, {small, small});
  // The second segment starts at 118, after the header and one whole item with 10 data bytes. Its
  // data length is at offset 8, and 0x000003E8 makes it claim 1000 bytes where 10 follow.
  const std::size_t secondSegment = 32 + 28 + 48 + 10;
  overlong[secondSegment + 8] = 0x00;
  overlong[secondSegment + 9] = 0x00;
  overlong[secondSegment + 10] = 0x03;
  overlong[secondSegment + 11] = 0xE8;

  // Five segments announced, two present.
  Bytes tooMany = LiveBatch(1, {small, small});
  // Byte 23 is the low byte of the big-endian segment count at offset 20, so the count goes from 2
  // to 5.
  tooMany[23] = 5;

  // A segment whose descriptor is not the live one.
  Bytes badSegment = LiveBatch(1, {small});
  // Offset 4 of the segment head holds the descriptor length; changing its low byte turns 48 into
  // 44.
  badSegment[32 + 7] = 44;

  const tagCase astCases[] = {
      {"descriptor of another size", wrongDepict, {}, "dwRecvDepictLength = 44  dwDepictLength = 48"},
      {"segment data past the end", overlong, {1}, "Failed"},
      {"more segments than present", tooMany, {1, 2}, "Failed"},
      {"segment descriptor of another size", badSegment, {}, "dwRecvDepictLength = 44"},
      {"empty batch", Header(0x1002, 0, 0, 0), {}, nullptr},
      {"item without descriptor", Header(0x1001, 0, 0), {}, "dwRecvDepictLength = 0"},
  };
  Receiving();
  for (const tagCase& stCase : astCases) {
    SCOPED_TRACE(stCase.pszName);
    CLogCapture log;
    // All cases share one connection and one action, so the items of earlier cases are still
    // recorded. Without this count, the 99 left by the previous case would end the wait at once.
    const std::size_t before = m_action.ItemCount();
    ASSERT_TRUE(m_peer.Send(stCase.message));
    ASSERT_TRUE(m_peer.Send(LiveItem(99, small)));
    ASSERT_TRUE(WaitFor([&] {
      auto v = Serials();
      return v.size() > before && v.back() == 99;
    }));
    std::vector<uint32_t> vecDelivered = Serials();
    // Dropping the earlier items and the closing 99 leaves just what the case's own message
    // delivered.
    vecDelivered.erase(vecDelivered.begin(), vecDelivered.begin() + before);
    vecDelivered.pop_back();
    EXPECT_EQ(vecDelivered, stCase.vecDelivered);
    if (stCase.pszLine != nullptr) {
      EXPECT_GE(log.Count({stCase.pszLine}), 1u);
    }
    EXPECT_EQ(m_action.Disconnects(), 0u);
  }
}

TEST_F(MediaSessionTest, IdentifierAnswerIsAnyFourByteDescriptorWhileAwaited) {
  struct tagCase {
    const char* pszName;
    bool bAnswer;
    uint32_t dwResult;
    uint32_t dwVersion;
    int iExpected;
  };
  const tagCase astCases[] = {
      {"accepted", true, 0, 0x1001, 0},
      {"accepted in a batch header", true, 0, 0x1002, 0},
      {"refused", true, 5, 0x1001, 1},
      {"never answered", false, 0, 0x1001, 1},
  };
  for (const tagCase& stCase : astCases) {
    SCOPED_TRACE(stCase.pszName);
    // A fresh connection per case: the answer is taken once per connection.
    TearDown();
    // Cleared between stop and start, when no receive thread is there to add to it.
    m_action.Reset();
    SetUp();
    Receiving();
    CLogCapture log;
    // This Send blocks until the answer comes or 300 ms pass, so it runs on its own thread while
    // the test plays the device. The future's destructor waits for it, so a failed assertion
    // cannot leave it running.
    auto result = std::async(std::launch::async, [&] { return m_session.Send(31, 300u); });
    Bytes first;
    // The identifier message is the 32-byte header followed by the 4-byte identifier, here 31.
    ASSERT_TRUE(m_peer.Read(first, 36));
    EXPECT_EQ(GetBE32(&first[32]), 31u);
    if (stCase.bAnswer) {
      ASSERT_TRUE(m_peer.Send(IdentifierReply(stCase.dwResult, stCase.dwVersion)));
    }
    EXPECT_EQ(result.get(), stCase.iExpected);
    if (!stCase.bAnswer) {
      EXPECT_EQ(log.Count({"CMediaSession::Send", " 300."}), 1u);
    }
    // Once answered, a 4-byte descriptor is an ordinary (mismatched) item again.
    ASSERT_TRUE(m_peer.Send(LiveItem(7, Payload(3, 3))));
    // The connection must still carry items after a refusal or a time-out, not just after an
    // accepted identifier.
    ASSERT_TRUE(WaitFor([&] { return m_action.ItemCount() == 1; }));
  }
}

TEST_F(MediaSessionTest, ConnectionEndingMessagesReportTheLossOnceOnTheReceiveThread) {
  struct tagCase {
    const char* pszName;
    Bytes message;
    bool bClose;
  };
  const tagCase astCases[] = {
      {"bad magic", Header(0x1001, 48, 0, 0, 0x0BADF00D), false},
      {"bad version", Header(0x2001, 48, 0), false},
      {"body beyond the receive buffer", Header(0x1001, 48, 2 * 1048576), false},
      {"wrapping lengths", Header(0x1001, 0xFFFFFFF0u, 0x20), false},
      {"peer closes", {}, true},
  };
  for (const tagCase& stCase : astCases) {
    SCOPED_TRACE(stCase.pszName);
    TearDown();
    m_action.Reset();
    SetUp();
    Receiving();
    CLogCapture log;
    // A good item goes first, to show that it is still delivered when the connection ends right
    // after it.
    ASSERT_TRUE(m_peer.Send(LiveItem(1, Payload(5, 5))));
    if (stCase.bClose) {
      m_peer.CloseConnection();
    } else {
      ASSERT_TRUE(m_peer.Send(stCase.message));
    }
    ASSERT_TRUE(WaitFor([&] { return m_action.Disconnects() == 1; }));
    // Leaves time for a second report of the same loss to show up.
    System::Sleep(100);
    EXPECT_EQ(m_action.Disconnects(), 1u);
    EXPECT_NE(m_action.DisconnectThread(), std::this_thread::get_id());
    EXPECT_EQ(Serials(), std::vector<uint32_t>{1});
    EXPECT_GE(log.Lines().size(), 1u);
  }
}

TEST_F(MediaSessionTest, ReceiveActionIsTakenOncePerStart) {
  Receiving();
  // Even the same action is refused a second time; the stop and start that follow free the place
  // again.
  EXPECT_EQ(m_session.SetReceiveAction(2, &m_action), 1);
  TearDown();
  SetUp();
  EXPECT_EQ(m_session.SetReceiveAction(8, &m_action), 1);  // not a descriptor class
  EXPECT_EQ(m_session.SetReceiveAction(2, nullptr), 1);
  // The two refused calls before this one did not use up the place.
  EXPECT_EQ(m_session.SetReceiveAction(2, &m_action), 0);
}

TEST(MediaSessionLifecycleTest, StopIsHarmlessBeforeStartAndTwice) {
  CMediaSession session;
  EXPECT_EQ(session.Stop(), 0);
  EXPECT_EQ(session.GetState(), CMediaSession::eStateCreated);
  NWRealStream::CMediaPacketRealStreamDepict depict;
  MediaDataBlock stBlock{nullptr, 0};
  // A session that was never started refuses both kinds of send and the insert with 1, while Stop
  // returns 0 and leaves the state as created.
  EXPECT_EQ(session.Send(&depict, &stBlock), 1);
  EXPECT_EQ(session.Insert(&depict, &stBlock), 1);
  EXPECT_EQ(session.Send(), 1);
}

namespace {

// Tries to stop its own session from inside the receive call.
class CStoppingAction : public CRecordingAction {
 public:
  explicit CStoppingAction(CMediaSession& session) : m_session(session) {}
  int ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase* pDepict,
                         const MediaDataBlock* pBlock,
                         NWCommunicationEngine::IMediaSession* pSession) override {
    // The result is stored before the base class records the item, so a test that sees the item
    // count rise can already read it.
    m_iStopResult.store(m_session.Stop());
    return CRecordingAction::ReceiveMediaStream(pDepict, pBlock, pSession);
  }
  // Stays -1 until a receive call has tried the stop.
  std::atomic<int> m_iStopResult{-1};

 private:
  CMediaSession& m_session;
};

}  // namespace

TEST_F(MediaSessionTest, StopFromInsideTheReceiveCallIsRefusedAndTheSessionGoesOn) {
  CLogCapture log;
  CStoppingAction action(m_session);
  ASSERT_EQ(m_session.SetReceiveAction(2, &action), 0);
  ASSERT_TRUE(m_peer.Send(LiveItem(1, Payload(5, 5))));
  ASSERT_TRUE(WaitFor([&] { return action.ItemCount() == 1; }));
  EXPECT_EQ(action.m_iStopResult.load(), 1);
  EXPECT_EQ(m_session.GetState(), CMediaSession::eStateStarted);
  // A second item shows that the refused stop left the receive thread running.
  ASSERT_TRUE(m_peer.Send(LiveItem(2, Payload(5, 5))));
  ASSERT_TRUE(WaitFor([&] { return action.ItemCount() == 2; }));
  EXPECT_FALSE(m_session.IsReceiveThread());
  // The action is local to this test and is destroyed before TearDown runs, so the session must be
  // stopped here or the receive thread could call a dead object.
  EXPECT_EQ(m_session.Stop(), 0);
}
