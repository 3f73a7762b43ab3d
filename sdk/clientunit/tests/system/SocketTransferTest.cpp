/*
 * Runs CSocketTransfer over real loopback sockets, with CSocketFacade playing the other end of
 * each exchange. The stream test reads one message in two parts and then checks the transfer after
 * Reset. The datagram test follows the peer address, which SetPeer gives first and a later Receive
 * replaces with the sender's. Before each successful transfer.Receive the test waits until its
 * socket is readable.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "CSocketFacade.h"
#include "CSocketTransfer.h"
#include "../api/LogCapture.h"
#include "SocketTestKit.h"

namespace {

using System::CSocketFacade;
using System::CSocketTransfer;

TEST(SocketTransferTest, TcpModeSendsAndReceivesOnItsSocket) {
  CTcpPair pair;
  ASSERT_TRUE(pair.IsConnected());
  CSocketTransfer transfer;
  // No SetMode call comes first, so the test relies on a new transfer starting in TCP mode.
  transfer.SetSocket(pair.hClient);
  ASSERT_EQ(0, transfer.Send(7, "request", false));

  CSocketFacade facade;
  unsigned char abyBuffer[64] = {};
  uint32_t dwSize = sizeof abyBuffer;
  ASSERT_EQ(0, facade.Receive(5000, pair.hServer, dwSize, abyBuffer));
  EXPECT_EQ(7u, dwSize);
  EXPECT_EQ(0, std::memcmp("request", abyBuffer, 7));

  ASSERT_EQ(0, facade.Send(5, pair.hServer, "reply", false));
  ASSERT_TRUE(WaitReadable(pair.hClient, 60000));
  // One receive never reads more than asked, so the rest stays for the next.
  dwSize = 3;
  ASSERT_EQ(0, transfer.Receive(dwSize, abyBuffer));
  EXPECT_EQ(3u, dwSize);
  EXPECT_EQ(0, std::memcmp("rep", abyBuffer, 3));
  // The size is capacity on the way in and bytes received on the way out, so it is set again
  // before each call. Of the five bytes of "reply", 3 went to the first call and 2 are left.
  dwSize = sizeof abyBuffer;
  ASSERT_EQ(0, transfer.Receive(dwSize, abyBuffer));
  EXPECT_EQ(2u, dwSize);
  EXPECT_EQ(0, std::memcmp("ly", abyBuffer, 2));

  transfer.Reset();
  EXPECT_EQ(-1, transfer.GetSocket());
  CLogCapture log;
  // With no socket held, Send and Receive must each answer 1 and log one line, which makes the two
  // counted below.
  EXPECT_EQ(1, transfer.Send(1, "x", false));
  dwSize = sizeof abyBuffer;
  EXPECT_EQ(1, transfer.Receive(dwSize, abyBuffer));
  EXPECT_EQ(2u, log.Count(" Failed.\n"));
}

TEST(SocketTransferTest, UdpModeAnswersWhoeverSentTheLastDatagram) {
  CSocketFacade facade;
  int hOwn = -1;
  int hFirstPeer = -1;
  int hSecondPeer = -1;
  // Port 0 lets the system pick a free port; BoundPort reads back which one it took.
  ASSERT_EQ(0, facade.Server(0, CSocketFacade::eServerUdp, kLoopbackAddress, hOwn));
  ASSERT_EQ(0, facade.Server(0, CSocketFacade::eServerUdp, kLoopbackAddress, hFirstPeer));
  ASSERT_EQ(0, facade.Server(0, CSocketFacade::eServerUdp, kLoopbackAddress, hSecondPeer));

  CSocketTransfer transfer;
  transfer.SetSocket(hOwn);
  transfer.SetMode(CSocketTransfer::eTransferUdp);
  transfer.SetPeer(kLoopbackAddress, BoundPort(hFirstPeer));
  // Datagram sends are never guarded; the flag changes nothing here.
  ASSERT_EQ(0, transfer.Send(4, "one", true));
  ASSERT_TRUE(WaitReadable(hFirstPeer, 60000));
  unsigned char abyBuffer[64] = {};
  uint32_t dwSize = sizeof abyBuffer;
  uint16_t wPort = 0;
  uint32_t dwAddress = 0;
  ASSERT_EQ(0, facade.ReceiveFrom(wPort, dwSize, dwAddress, hFirstPeer, abyBuffer));
  EXPECT_STREQ("one", reinterpret_cast<char*>(abyBuffer));
  EXPECT_EQ(BoundPort(hOwn), wPort);

  // The second peer was never given to SetPeer, so the address and port checked below can only
  // come from this datagram. The length 4 takes in the terminating zero, which lets EXPECT_STREQ
  // read the buffer as text.
  ASSERT_EQ(0, facade.SendTo(4, BoundPort(hOwn), hSecondPeer, "two", kLoopbackAddress));
  ASSERT_TRUE(WaitReadable(hOwn, 60000));
  dwSize = sizeof abyBuffer;
  ASSERT_EQ(0, transfer.Receive(dwSize, abyBuffer));
  EXPECT_EQ(4u, dwSize);
  EXPECT_STREQ("two", reinterpret_cast<char*>(abyBuffer));
  EXPECT_EQ(kLoopbackAddress, transfer.GetPeerAddress());
  EXPECT_EQ(BoundPort(hSecondPeer), transfer.GetPeerPort());

  ASSERT_EQ(0, transfer.Send(6, "three", false));
  ASSERT_TRUE(WaitReadable(hSecondPeer, 60000));
  dwSize = sizeof abyBuffer;
  ASSERT_EQ(0, facade.ReceiveFrom(wPort, dwSize, dwAddress, hSecondPeer, abyBuffer));
  EXPECT_STREQ("three", reinterpret_cast<char*>(abyBuffer));
  // The answer has already reached the second peer, so a short wait is enough to show that no copy
  // went to the first.
  EXPECT_FALSE(WaitReadable(hFirstPeer, 50));

  facade.Close(&hOwn);
  facade.Close(&hFirstPeer);
  facade.Close(&hSecondPeer);
}

}  // namespace
