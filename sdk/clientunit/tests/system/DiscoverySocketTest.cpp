// The discovery sockets (port 8060, multicast and broadcast), the local address list, the
// adapter look-up and the console's port search, each inside network namespaces that the test
// makes: "host" with the adapter kva (10.201.0.1, 02:00:00:00:01:01) and a second adapter kvc
// that is down (10.209.0.1, 02:00:00:00:01:03), joined by a virtual Ethernet pair to "device"
// with kvb (10.201.0.2). Nothing leaves the machine.

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "KestoTestEnvironment.h"
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "CSocketFacade.h"
#include "../api/LogCapture.h"
#include "NetworkNamespace.h"
#include "SocketTestKit.h"

namespace {

using System::CSocketFacade;

constexpr const char* kGroup = "239.239.239.51";
// Host byte order, as ReceiveDatagramText reports a sender: 10 is 0x0A and 201 is 0xC9.
// GetLocalAddress answers in network order instead, so its results are compared through
// NetworkOrder().
constexpr uint32_t kHostAddress = 0x0AC90001u;    // 10.201.0.1
constexpr uint32_t kDeviceAddress = 0x0AC90002u;  // 10.201.0.2

uint32_t NetworkOrder(const char* pszDotted) {
  in_addr address{};
  inet_pton(AF_INET, pszDotted, &address);
  return address.s_addr;
}

class DiscoverySocketTest : public ::testing::Test {
 protected:
  // Builds both namespaces anew for each test, so adapters set up or ports taken by one test do
  // not reach the next. The steps are chained with && because the later ones need the earlier
  // ones: kvc must exist before it can get an address. It is never set up here, which makes it the
  // adapter that is down.
  void SetUp() override {
    std::string reason;
    const bool bNamespaces = m_host.Create("host", reason) && m_device.Create("device", reason);
    KESTO_NEEDS(bNamespaces,
                "a network namespace for the discovery sockets (root, iproute2): " << reason);
    KESTO_NEEDS(CNetworkNamespace::Connect(m_host, "kva", "10.201.0.1/24", "02:00:00:00:01:01",
                                           m_device, "kvb", "10.201.0.2/24") &&
                    m_host.Ip("link add kvc type veth peer name kvd") &&
                    m_host.Ip("link set kvc address 02:00:00:00:01:03") &&
                    m_host.Ip("addr add 10.209.0.1/24 dev kvc"),
                "a virtual Ethernet pair between the test's network namespaces");
  }

  // After the probe sent "search": the device hears it from the host's port 8060, answers it,
  // and the probe hears the answer. A broadcast also comes back to the sending host itself (which
  // is why the probe drops datagrams from its own addresses); a multicast, with loop-back off,
  // does not.
  static void ExpectSearchAndAnswer(int hProbe, int hDevice, bool bOwnSearchComesBack) {
    std::string text;
    uint32_t dwAddress = 0;
    uint16_t wPort = 0;
    // Fills in the sender's address and port, which the answer below is sent to.
    ASSERT_EQ(0, ReceiveDatagramText(hDevice, text, dwAddress, wPort));
    EXPECT_EQ("search", text);
    EXPECT_EQ(kHostAddress, dwAddress);
    EXPECT_EQ(8060, wPort);
    if (bOwnSearchComesBack) {
      std::string own;
      uint32_t dwOwnAddress = 0;
      uint16_t wOwnPort = 0;
      // The probe's own search has to be taken off the socket first, or the last receive would
      // return it in place of the answer.
      ASSERT_EQ(0, ReceiveDatagramText(hProbe, own, dwOwnAddress, wOwnPort));
      EXPECT_EQ("search", own);
      EXPECT_EQ(kHostAddress, dwOwnAddress);
    } else {
      // Silence can only be checked for a limited time.
      EXPECT_FALSE(WaitReadable(hProbe, 300));
    }
    CSocketFacade facade;
    // The 6 is the length of the text without its terminating zero, as in the other sends of these
    // tests.
    ASSERT_EQ(0, facade.SendTo(6, wPort, hDevice, "answer", dwAddress));
    ASSERT_EQ(0, ReceiveDatagramText(hProbe, text, dwAddress, wPort));
    EXPECT_EQ("answer", text);
    // The second receive has overwritten the address, which now names the device and no longer the
    // host.
    EXPECT_EQ(kDeviceAddress, dwAddress);
  }

  CNetworkNamespace m_host;
  CNetworkNamespace m_device;
};

TEST_F(DiscoverySocketTest, LocalAddressesAreThoseOfAdaptersThatAreUp) {
  // On Linux a thread can enter a network namespace by itself, so the switch happens on a separate
  // thread and the test runner's thread stays where it was.
  RunOnOwnThread([&] {
    ASSERT_TRUE(m_host.Enter());
    CSocketFacade facade;
    uint32_t adwAddresses[CSocketFacade::kMaxLocalAddresses] = {};
    // A start value that cannot be the right answer, so the call must have written the count.
    uint32_t dwCount = 99;
    ASSERT_EQ(0, facade.GetLocalAddress(dwCount, adwAddresses));
    ASSERT_EQ(1u, dwCount);
    EXPECT_EQ(NetworkOrder("10.201.0.1"), adwAddresses[0]);

    // Being set up is enough to be listed: the other end of this pair, kvd, stays down.
    ASSERT_TRUE(m_host.Ip("link set kvc up"));
    ASSERT_EQ(0, facade.GetLocalAddress(dwCount, adwAddresses));
    ASSERT_EQ(2u, dwCount);
    EXPECT_EQ(NetworkOrder("10.209.0.1"), adwAddresses[1]);
  });
}

// Answer 1 means that an adapter with the address was found. Answer 0 still fills both outputs,
// with the name and hardware address of the first adapter, and writes a log line.
TEST_F(DiscoverySocketTest, IpToMacNamesTheOwningAdapterOrFallsBackToTheFirst) {
  struct Case {
    const char* pszAddress;
    int expected;
    const char* pszName;
    const char* pszMac;
  };
  const Case cases[] = {
      {"10.201.0.1", 1, "kva", "02:00:00:00:01:01"},
      // An adapter that is down still owns its address.
      {"10.209.0.1", 1, "kvc", "02:00:00:00:01:03"},
      {"10.250.0.9", 0, "kva", "02:00:00:00:01:01"},
      // Loop-back is no adapter.
      {"127.0.0.1", 0, "kva", "02:00:00:00:01:01"},
  };
  RunOnOwnThread([&] {
    ASSERT_TRUE(m_host.Enter());
    CSocketFacade facade;
    for (const Case& row : cases) {
      char acName[CSocketFacade::kAdapterNameSize] = "unchanged";
      char acMac[CSocketFacade::kMacTextSize] = "unchanged";
      // A new capture for each row, so that the count below belongs to this row alone.
      CLogCapture log;
      EXPECT_EQ(row.expected, facade.IP_to_MAC(acName, row.pszAddress, acMac)) << row.pszAddress;
      EXPECT_STREQ(row.pszName, acName) << row.pszAddress;
      EXPECT_STREQ(row.pszMac, acMac) << row.pszAddress;
      EXPECT_EQ(row.expected == 1 ? 0u : 1u, log.Count(" Failed.\n")) << row.pszAddress;
    }
  });
}

TEST_F(DiscoverySocketTest, MulticastGoesOutOnEachListedInterfaceAndTheAnswerComesBack) {
  RunOnOwnThread([&] {
    CSocketFacade facade;
    // The device's socket is opened first, so that it has joined the group before the search goes
    // out. A socket stays in the namespace it was created in, so hDevice goes on working there
    // after the thread has moved to the host.
    ASSERT_TRUE(m_device.Enter());
    uint32_t adwDevice[CSocketFacade::kMaxLocalAddresses] = {};
    uint32_t dwDeviceCount = 0;
    ASSERT_EQ(0, facade.GetLocalAddress(dwDeviceCount, adwDevice));
    int hDevice = -1;
    ASSERT_EQ(0, facade.Multicast(adwDevice, dwDeviceCount, kGroup, hDevice));

    ASSERT_TRUE(m_host.Enter());
    uint32_t adwHost[CSocketFacade::kMaxLocalAddresses] = {};
    uint32_t dwHostCount = 0;
    ASSERT_EQ(0, facade.GetLocalAddress(dwHostCount, adwHost));
    ASSERT_EQ(1u, dwHostCount);
    int hProbe = -1;
    CLogCapture log;
    ASSERT_EQ(0, facade.Multicast(adwHost, dwHostCount, kGroup, hProbe));
    EXPECT_EQ(8060, BoundPort(hProbe));
    // The search goes out once for each address in the list. The host has one adapter up, so the
    // device gets a single copy.
    ASSERT_EQ(0, facade.SendTo(adwHost, 8060, hProbe, "search", 6, kGroup, dwHostCount));
    ExpectSearchAndAnswer(hProbe, hDevice, false);
    // Neither the sending nor the answer may have logged anything since the probe was opened.
    EXPECT_EQ(0u, log.Size()) << ::testing::PrintToString(log.Lines());

    EXPECT_EQ(0, facade.Close(&hProbe, kGroup));
    // Close through a pointer also resets the caller's handle.
    EXPECT_EQ(-1, hProbe);
    facade.Close(&hDevice, kGroup);
  });
}

TEST_F(DiscoverySocketTest, MulticastWithoutInterfacesJoinsOnTheDefaultInterface) {
  RunOnOwnThread([&] {
    CSocketFacade facade;
    ASSERT_TRUE(m_host.Enter());
    int hProbe = -1;
    // Without a list the choice of the interface is left to the system; the notice arriving below
    // shows that the group was joined on kva.
    ASSERT_EQ(0, facade.Multicast(nullptr, 0, kGroup, hProbe));

    ASSERT_TRUE(m_device.Enter());
    int hDevice = -1;
    // A broadcast socket is enough for sending, because a sender need not be a member of the
    // group.
    ASSERT_EQ(0, facade.Broadcast(hDevice));
    ASSERT_EQ(0, facade.SendTo(nullptr, 8060, hDevice, "notice", 6, kGroup, 0));

    std::string text;
    uint32_t dwAddress = 0;
    uint16_t wPort = 0;
    ASSERT_EQ(0, ReceiveDatagramText(hProbe, text, dwAddress, wPort));
    EXPECT_EQ("notice", text);
    EXPECT_EQ(kDeviceAddress, dwAddress);
    facade.Close(&hProbe, kGroup);
    facade.Close(&hDevice);
  });
}

TEST_F(DiscoverySocketTest, BroadcastReachesTheDeviceAndTheAnswerComesBack) {
  RunOnOwnThread([&] {
    CSocketFacade facade;
    ASSERT_TRUE(m_device.Enter());
    int hDevice = -1;
    ASSERT_EQ(0, facade.Broadcast(hDevice));

    ASSERT_TRUE(m_host.Enter());
    int hProbe = -1;
    ASSERT_EQ(0, facade.Broadcast(hProbe));
    EXPECT_EQ(8060, BoundPort(hProbe));
    // The multicast probe may hold the same port at the same time. (It is closed again before
    // the answer comes: of two sockets on one port only one gets a unicast datagram.)
    int hMulticast = -1;
    ASSERT_EQ(0, facade.Multicast(nullptr, 0, kGroup, hMulticast));
    facade.Close(&hMulticast, kGroup);
    // The broadcast also comes back to the host, hence the true in the next call, which makes the
    // check read the probe's own search first.
    ASSERT_EQ(0, facade.SendTo(nullptr, 8060, hProbe, "search", 6, "255.255.255.255", 0));
    ExpectSearchAndAnswer(hProbe, hDevice, true);
    facade.Close(&hProbe);
    facade.Close(&hDevice);
  });
}

TEST_F(DiscoverySocketTest, ADiscoveryPortHeldWithoutAddressReuseFailsAndLeavesNoSocket) {
  RunOnOwnThread([&] {
    ASSERT_TRUE(m_host.Enter());
    // The holder does not set SO_REUSEADDR. Linux lets UDP sockets share a port only if both of
    // them allow it, so the facade's bind must fail even if its own socket does.
    int hHolder = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(8060);
    ASSERT_EQ(0, bind(hHolder, reinterpret_cast<sockaddr*>(&local), sizeof local));
    CSocketFacade facade;
    uint32_t adwHost[CSocketFacade::kMaxLocalAddresses] = {};
    uint32_t dwHostCount = 0;
    ASSERT_EQ(0, facade.GetLocalAddress(dwHostCount, adwHost));
    // Counted after the holder is open, so a difference at the end can only come from sockets that
    // the two failed calls left behind.
    int descriptorsBefore = OpenDescriptorCount();
    // A value other than -1 shows that the failed call resets the handle.
    int hSocket = 5;
    CLogCapture log;
    EXPECT_EQ(1, facade.Broadcast(hSocket));
    EXPECT_EQ(-1, hSocket);
    EXPECT_EQ(1, facade.Multicast(adwHost, dwHostCount, kGroup, hSocket));
    EXPECT_EQ(-1, hSocket);
    // 98 is EADDRINUSE on Linux, logged once by each of the two calls.
    EXPECT_EQ(2u, log.Count(" syserr:98\n")) << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(descriptorsBefore, OpenDescriptorCount());
    close(hHolder);
  });
}

// Holds ports step by step and checks which one the search gives: 7257 when none is taken, 7259
// with the first two held, and a failure when the range is full.
TEST_F(DiscoverySocketTest, GetNextPortTakesTheFirstIdlePortFrom7257To7500) {
  RunOnOwnThread([&] {
    ASSERT_TRUE(m_host.Enter());
    CSocketFacade facade;
    std::vector<int> held;
    auto hold = [&](uint16_t wPort) {
      int hSocket = -1;
      // The console binds to 127.0.0.1 only; that takes the port all the same.
      ASSERT_EQ(0, facade.Server(wPort, CSocketFacade::eServerUdp, kLoopbackAddress, hSocket));
      held.push_back(hSocket);
    };
    uint16_t wPort = 0;
    ASSERT_EQ(0, facade.GetNextPort(wPort));
    EXPECT_EQ(7257, wPort);

    hold(7257);
    hold(7258);
    ASSERT_EQ(0, facade.GetNextPort(wPort));
    EXPECT_EQ(7259, wPort);
    // The answer 0 means idle and 1 means taken, in line with the other calls, where 0 is success.
    EXPECT_EQ(1, facade.LocalPortIdle(7258));
    EXPECT_EQ(0, facade.LocalPortIdle(7259));

    // Takes the remaining 242 ports; with the two held before, the range of 244 is full.
    for (uint32_t dwPort = 7259; dwPort <= 7500; ++dwPort) hold(static_cast<uint16_t>(dwPort));
    CLogCapture log;
    // The start value shows that a failed search sets the port to 0 instead of leaving the old
    // number.
    wPort = 1234;
    EXPECT_EQ(1, facade.GetNextPort(wPort));
    EXPECT_EQ(0, wPort);
    EXPECT_EQ(1u, log.Count(" Failed.\n"));
    for (int hSocket : held) facade.Close(hSocket);
  });
}

}  // namespace
