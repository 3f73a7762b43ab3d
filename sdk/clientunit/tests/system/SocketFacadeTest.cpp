#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "CSocketFacade.h"
#include "../api/LogCapture.h"
#include "SocketTestKit.h"
#include "SystemPlatform.h"
#include "WaitFor.h"

namespace {

using System::CSocketFacade;

int SocketOption(int hSocket, int iLevel, int iOption) {
  int iValue = -1;
  socklen_t length = sizeof iValue;
  getsockopt(hSocket, iLevel, iOption, &iValue, &length);
  return iValue;
}

// ---- Connect: the result codes, the log lines and no socket left behind -------------------------

enum eTarget {
  eListening,  // a listener on 127.0.0.1
  eRefused,    // a port bound on 127.0.0.1 without listening: the connect is refused
  eSilent,     // a listener whose accept queue is full: the handshake never completes
  eUnresolvable,
  eThreePart,
  eNoHost,
};

struct ConnectCase {
  const char* pszName;
  eTarget target;
  uint32_t dwTimeoutMs;
  int expected;
  // The function that logs the one line of a failure, and a fragment of that line.
  const char* pszLogFunction;
  const char* pszLogDetail;
};

std::size_t CountLinesWithBoth(const CLogCapture& log, const char* pszFirst,
                               const char* pszSecond) {
  std::size_t count = 0;
  for (const std::string& line : log.Lines()) {
    if (line.find(pszFirst) != std::string::npos && line.find(pszSecond) != std::string::npos) {
      ++count;
    }
  }
  return count;
}

class ConnectTest : public ::testing::TestWithParam<ConnectCase> {
 protected:
  void SetUp() override {
    m_hTarget = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(m_hTarget, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(kLoopbackAddress);
    ASSERT_EQ(0, bind(m_hTarget, reinterpret_cast<sockaddr*>(&local), sizeof local));
    m_wPort = BoundPort(m_hTarget);
    const ConnectCase& row = GetParam();
    if (row.target == eListening) {
      ASSERT_EQ(0, listen(m_hTarget, 5));
    }
    if (row.target == eSilent) {
      // A backlog of 0 holds one finished connection; the SYN of every further one is dropped.
      ASSERT_EQ(0, listen(m_hTarget, 0));
      m_hFiller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      local.sin_port = htons(m_wPort);
      ASSERT_EQ(0, connect(m_hFiller, reinterpret_cast<sockaddr*>(&local), sizeof local));
    }
  }
  void TearDown() override {
    if (m_hFiller >= 0) close(m_hFiller);
    close(m_hTarget);
  }
  const char* Host() const {
    switch (GetParam().target) {
      case eUnresolvable:
        return "no-such-host.invalid";
      case eThreePart:
        return "127.0.1";
      case eNoHost:
        return nullptr;
      default:
        return "127.0.0.1";
    }
  }

  int m_hTarget = -1;
  int m_hFiller = -1;
  uint16_t m_wPort = 0;
};

TEST_P(ConnectTest, AnswersItsCodeAndLeavesNoSocketOnFailure) {
  const ConnectCase& row = GetParam();
  CSocketFacade facade;
  int descriptorsBefore = OpenDescriptorCount();
  CLogCapture log;
  int hSocket = 12345;
  uint32_t dwStart = System::GetTickCount();
  int result = facade.Connect(Host(), m_wPort, row.dwTimeoutMs, hSocket);
  uint32_t dwElapsedMs = System::GetTickCount() - dwStart;
  EXPECT_EQ(row.expected, result);

  if (row.expected == 0) {
    ASSERT_GT(hSocket, 0);
    EXPECT_EQ(descriptorsBefore + 1, OpenDescriptorCount());
    EXPECT_EQ(0, fcntl(hSocket, F_GETFL) & O_NONBLOCK) << "handed back in blocking mode";
    EXPECT_NE(0, fcntl(hSocket, F_GETFD) & FD_CLOEXEC);
    EXPECT_EQ(1, SocketOption(hSocket, SOL_SOCKET, SO_KEEPALIVE));
    EXPECT_EQ(15, SocketOption(hSocket, IPPROTO_TCP, TCP_KEEPIDLE));
    EXPECT_EQ(15, SocketOption(hSocket, IPPROTO_TCP, TCP_KEEPINTVL));
    char acPeer[CSocketFacade::kAddressTextSize] = {};
    EXPECT_EQ(0, facade.GetPeerAddress(hSocket, acPeer));
    EXPECT_STREQ("127.0.0.1", acPeer);
    EXPECT_EQ(0u, log.Size());
    facade.Close(&hSocket);
  } else {
    EXPECT_EQ(-1, hSocket);
    EXPECT_EQ(descriptorsBefore, OpenDescriptorCount());
    EXPECT_EQ(1u, log.Size()) << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(1u, CountLinesWithBoth(log, row.pszLogFunction, row.pszLogDetail))
        << ::testing::PrintToString(log.Lines());
    if (row.target == eRefused || row.target == eSilent) {
      EXPECT_EQ(1u, log.Count(" connect:127.0.0.1 " + std::to_string(m_wPort) + " "));
    }
  }
  if (row.target == eSilent) {
    EXPECT_GE(dwElapsedMs, row.dwTimeoutMs - 10);
    // Only a guard against the system's own minutes of connect retries.
    EXPECT_LT(dwElapsedMs, row.dwTimeoutMs + 60000);
  }
}

const ConnectCase kConnectCases[] = {
    {"BlockingConnects", eListening, 0, 0, nullptr, nullptr},
    {"TimedConnects", eListening, 3000, 0, nullptr, nullptr},
    // A time-out of 0 takes the blocking connect: its line names BlockClient.
    {"BlockingRefused", eRefused, 0, 14, "System::CSocketFacade::BlockClient ",
     " Failed syserr:111\n"},
    {"TimedRefused", eRefused, 3000, 14, "System::CSocketFacade::NoBlockClient ",
     " Failed syserr:111\n"},
    {"SilentTimesOut", eSilent, 500, 14, "System::CSocketFacade::NoBlockClient ",
     " timeout:500ms syserr:110\n"},
    {"BlockingUnresolvable", eUnresolvable, 0, 4, "System::CSocketFacade::GetIpByName ",
     " Failed.\n"},
    {"TimedUnresolvable", eUnresolvable, 3000, 4, "System::CSocketFacade::GetIpByName ",
     " Failed.\n"},
    // Read in the old short form it would be 127.0.0.1 and be refused (14).
    {"ThreePartText", eThreePart, 3000, 4, "System::CSocketFacade::GetIpByName ", " Failed.\n"},
    {"NoHost", eNoHost, 0, 4, "System::CSocketFacade::GetIpByName ", " Failed.\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConnectTest, ::testing::ValuesIn(kConnectCases),
                         [](const ::testing::TestParamInfo<ConnectCase>& info) {
                           return std::string(info.param.pszName);
                         });

// ---- Address texts ------------------------------------------------------------------------------

TEST(SocketFacadeTest, ChangeIpAddressTakesOnlyDottedAddressesOfFourParts) {
  struct Case {
    const char* pszText;
    uint32_t dwExpected;
    std::size_t failedLines;
  };
  const Case cases[] = {
      {"192.168.1.20", 0xC0A80114u, 0},
      {"255.255.255.255", 0xFFFFFFFFu, 0},
      {"0.0.0.0", 0, 0},
      {"1.2.3", 0, 1},
      {"256.1.1.1", 0, 1},
      {"camera.local", 0, 1},
      {"", 0, 1},
      {nullptr, 0, 1},
  };
  CSocketFacade facade;
  for (const Case& row : cases) {
    CLogCapture log;
    EXPECT_EQ(row.dwExpected, facade.ChangeIpAddress(row.pszText))
        << (row.pszText ? row.pszText : "null");
    EXPECT_EQ(row.failedLines, log.Count(" Failed.\n")) << (row.pszText ? row.pszText : "null");
  }
  char acText[CSocketFacade::kAddressTextSize];
  EXPECT_EQ(0, facade.ChangeIpAddress(acText, 0xC0A80114u));
  EXPECT_STREQ("192.168.1.20", acText);
  EXPECT_EQ(0, facade.ChangeIpAddress(acText, 0xFFFFFFFFu));
  EXPECT_STREQ("255.255.255.255", acText);
}

TEST(SocketFacadeTest, GetIpByNameConvertsDottedTextAndLooksNamesUp) {
  struct Case {
    const char* pszHost;
    int expected;
    uint32_t dwAddress;
  };
  const Case cases[] = {
      {"127.0.0.1", 0, kLoopbackAddress},
      {"10.1.2.3", 0, 0x0A010203u},
      {"localhost", 0, kLoopbackAddress},
      // Not looked up in the short forms, where it would name 1.2.0.3.
      {"1.2.3", 4, 0},
      {"no-such-host.invalid", 4, 0},
      {nullptr, 4, 0},
  };
  CSocketFacade facade;
  for (const Case& row : cases) {
    uint32_t dwAddress = 0;
    CLogCapture log;
    EXPECT_EQ(row.expected, facade.GetIpByName(row.pszHost, dwAddress))
        << (row.pszHost ? row.pszHost : "null");
    if (row.expected == 0) {
      EXPECT_EQ(row.dwAddress, dwAddress) << row.pszHost;
      EXPECT_EQ(0u, log.Size()) << row.pszHost;
    } else {
      EXPECT_EQ(1u, log.Count(" Failed.\n")) << (row.pszHost ? row.pszHost : "null");
    }
  }
}

// ---- Server and Accept --------------------------------------------------------------------------

TEST(SocketFacadeTest, ServerRefusesUnknownKindsAndTakenPortsWithoutLeavingASocket) {
  CSocketFacade facade;
  int hListen = -1;
  ASSERT_EQ(0, facade.Server(0, CSocketFacade::eServerTcp, kLoopbackAddress, hListen));
  int descriptorsBefore = OpenDescriptorCount();
  int hSocket = 5;
  CLogCapture log;
  EXPECT_EQ(1, facade.Server(0, 2, kLoopbackAddress, hSocket));
  EXPECT_EQ(-1, hSocket);
  EXPECT_EQ(1u, log.Count(" Failed.\n"));
  EXPECT_EQ(
      1, facade.Server(BoundPort(hListen), CSocketFacade::eServerTcp, kLoopbackAddress, hSocket));
  EXPECT_EQ(1u, log.Count(" syserr:98\n"));  // EADDRINUSE
  EXPECT_EQ(descriptorsBefore, OpenDescriptorCount());
  facade.Close(&hListen);
}

TEST(SocketFacadeTest, AcceptGivesThePeerAndSwitchesKeepaliveOn) {
  CSocketFacade facade;
  int hListen = -1;
  ASSERT_EQ(0, facade.Server(0, CSocketFacade::eServerTcp, kLoopbackAddress, hListen));
  int hClient = -1;
  ASSERT_EQ(0, facade.Connect("127.0.0.1", BoundPort(hListen), 0, hClient));
  int hAccepted = -1;
  uint16_t wPeerPort = 0;
  uint32_t dwPeerAddress = 0;
  ASSERT_EQ(0, facade.Accept(hListen, hAccepted, wPeerPort, dwPeerAddress));
  EXPECT_EQ(BoundPort(hClient), wPeerPort);
  EXPECT_EQ(kLoopbackAddress, dwPeerAddress);
  EXPECT_EQ(1, SocketOption(hAccepted, SOL_SOCKET, SO_KEEPALIVE));
  EXPECT_EQ(15, SocketOption(hAccepted, IPPROTO_TCP, TCP_KEEPIDLE));
  char acLocal[CSocketFacade::kAddressTextSize] = {};
  EXPECT_EQ(0, facade.GetSocketAddress(acLocal, hAccepted));
  EXPECT_STREQ("127.0.0.1", acLocal);
  facade.Close(&hAccepted);
  facade.Close(&hClient);

  // A socket that does not listen: the failure is logged and followed by a 10 ms pause.
  int hUdp = -1;
  ASSERT_EQ(0, facade.Server(0, CSocketFacade::eServerUdp, kLoopbackAddress, hUdp));
  CLogCapture log;
  uint32_t dwStart = System::GetTickCount();
  EXPECT_EQ(1, facade.Accept(hUdp, hAccepted, wPeerPort, dwPeerAddress));
  EXPECT_GE(System::GetTickCount() - dwStart, 9u);
  EXPECT_EQ(-1, hAccepted);
  EXPECT_EQ(1u, log.Count(" Failed:" + std::to_string(hUdp) + " syserr:"));
  facade.Close(&hUdp);
  facade.Close(&hListen);
}

TEST(SocketFacadeTest, AddressesOfSocketZeroOrNoneAreRefused) {
  CSocketFacade facade;
  char acText[CSocketFacade::kAddressTextSize];
  CLogCapture log;
  EXPECT_EQ(1, facade.GetSocketAddress(acText, 0));
  EXPECT_EQ(1, facade.GetPeerAddress(0, acText));
  EXPECT_EQ(1, facade.GetPeerAddress(-1, acText));
  EXPECT_EQ(3u, log.Count(" Failed.\n"));
}

// ---- Send ---------------------------------------------------------------------------------------

std::vector<unsigned char> Pattern(std::size_t size) {
  std::vector<unsigned char> data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<unsigned char>((i * 131) ^ (i >> 9));
  return data;
}

// Reads everything until the peer closes, as fast as it can: the sender still outruns it through
// the pair's small buffers, so the system refuses parts of the block with full-buffer errors. (A
// reader that paused between reads could, on a loaded machine, stay away for the sender's five
// retries of 30 ms and make the send fail as it should.)
std::vector<unsigned char> ReadAll(int hSocket, std::size_t expected) {
  std::vector<unsigned char> received;
  received.reserve(expected);
  unsigned char abyChunk[16384];
  for (;;) {
    ssize_t count = recv(hSocket, abyChunk, sizeof abyChunk, 0);
    if (count <= 0) break;
    received.insert(received.end(), abyChunk, abyChunk + count);
  }
  return received;
}

class SendToSlowReaderTest : public ::testing::TestWithParam<bool> {};

// In non-blocking mode the system takes the block in many parts with full-buffer errors between
// them, each retried after 30 ms; in blocking mode it takes it in one call.
TEST_P(SendToSlowReaderTest, TheWholeBlockArrivesInOrder) {
  const bool bNonBlocking = GetParam();
  CTcpPair pair(65536);
  ASSERT_TRUE(pair.IsConnected());
  CSocketFacade facade;
  if (bNonBlocking) {
    ASSERT_EQ(0, facade.SetSessionBlock(pair.hClient, false));
  }
  const std::vector<unsigned char> data = Pattern(6 * 1024 * 1024);
  std::vector<unsigned char> received;
  std::thread reader([&] { received = ReadAll(pair.hServer, data.size()); });
  CLogCapture log;
  EXPECT_EQ(0, facade.Send(static_cast<uint32_t>(data.size()), pair.hClient, data.data(), false));
  shutdown(pair.hClient, SHUT_WR);
  reader.join();
  EXPECT_EQ(0u, log.Size());
  EXPECT_EQ(data.size(), received.size());
  EXPECT_TRUE(data == received);
}

INSTANTIATE_TEST_SUITE_P(Modes, SendToSlowReaderTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "NonBlocking" : "Blocking");
                         });

TEST(SocketFacadeTest, SendGivesUpAfterFiveRetriesInARow) {
  CTcpPair pair(65536);
  ASSERT_TRUE(pair.IsConnected());
  CSocketFacade facade;
  ASSERT_EQ(0, facade.SetSessionBlock(pair.hClient, false));
  // Nobody reads: once the buffers are full every further part meets a full buffer.
  const std::vector<unsigned char> data = Pattern(16 * 1024 * 1024);
  CLogCapture log;
  uint32_t dwStart = System::GetTickCount();
  EXPECT_EQ(1, facade.Send(static_cast<uint32_t>(data.size()), pair.hClient, data.data(), false));
  uint32_t dwElapsedMs = System::GetTickCount() - dwStart;
  EXPECT_GE(dwElapsedMs, 5 * 30u - 5);
  // Only a guard against retrying for ever.
  EXPECT_LT(dwElapsedMs, 60000u);
  EXPECT_EQ(1u, log.Count("System::CSocketFacade::Send"));
  EXPECT_EQ(1u, log.Count(" Failed:" + std::to_string(pair.hClient) +
                          " syserr:" + std::to_string(EAGAIN) + "\n"));
}

TEST(SocketFacadeTest, SendToAClosedPeerFailsWithoutSigpipe) {
  CTcpPair pair;
  ASSERT_TRUE(pair.IsConnected());
  CSocketFacade facade;
  facade.Close(&pair.hServer);
  const std::vector<unsigned char> data = Pattern(64 * 1024);
  CLogCapture log;
  int result = 0;
  // The first block may still be taken before the reset comes back; the process must live
  // through the send that meets the closed connection.
  for (int i = 0; i < 50 && result == 0; ++i) {
    result = facade.Send(static_cast<uint32_t>(data.size()), pair.hClient, data.data(), false);
    if (result == 0) System::Sleep(10);
  }
  EXPECT_EQ(1, result);
  EXPECT_EQ(1u, log.Count(" Failed:" + std::to_string(pair.hClient) + " syserr:"));
}

TEST(SocketFacadeTest, SendAndReceiveRefuseAMissingSocket) {
  CSocketFacade facade;
  unsigned char abyBuffer[16] = {};
  uint32_t dwSize = sizeof abyBuffer;
  CLogCapture log;
  EXPECT_EQ(1, facade.Send(sizeof abyBuffer, -1, abyBuffer, false));
  EXPECT_EQ(1, facade.Receive(-1, dwSize, abyBuffer));
  EXPECT_EQ(1, facade.Receive(100, -1, dwSize, abyBuffer));
  uint16_t wPort = 0;
  uint32_t dwAddress = 0;
  EXPECT_EQ(1, facade.ReceiveFrom(wPort, dwSize, dwAddress, -1, abyBuffer));
  EXPECT_EQ(4u, log.Count(" Failed.\n"));
}

// ---- Receive ------------------------------------------------------------------------------------

TEST(SocketFacadeTest, ReceiveWithTimeoutOnASilentSocketFailsAfterTheTimeout) {
  CTcpPair pair;
  ASSERT_TRUE(pair.IsConnected());
  CSocketFacade facade;
  unsigned char abyBuffer[64];
  uint32_t dwSize = sizeof abyBuffer;
  CLogCapture log;
  uint32_t dwStart = System::GetTickCount();
  EXPECT_EQ(1, facade.Receive(300, pair.hClient, dwSize, abyBuffer));
  uint32_t dwElapsedMs = System::GetTickCount() - dwStart;
  EXPECT_GE(dwElapsedMs, 295u);
  // Only a guard against a receive without end.
  EXPECT_LT(dwElapsedMs, 60000u);
  EXPECT_EQ(1u, log.Count(" Failed:" + std::to_string(pair.hClient) + " syserr:110\n"));

  // Once bytes are there, the same call takes them at once.
  ASSERT_EQ(0, facade.Send(5, pair.hServer, "hello", false));
  dwSize = sizeof abyBuffer;
  EXPECT_EQ(0, facade.Receive(5000, pair.hClient, dwSize, abyBuffer));
  EXPECT_EQ(5u, dwSize);
  EXPECT_EQ(0, std::memcmp("hello", abyBuffer, 5));
}

TEST(SocketFacadeTest, ReceiveGivesSizeZeroWhenThePeerClosed) {
  CTcpPair pair;
  ASSERT_TRUE(pair.IsConnected());
  CSocketFacade facade;
  ASSERT_EQ(0, facade.Send(3, pair.hServer, "abc", false));
  facade.Close(&pair.hServer);
  unsigned char abyBuffer[64];
  uint32_t dwSize = sizeof abyBuffer;
  ASSERT_EQ(0, facade.Receive(pair.hClient, dwSize, abyBuffer));
  EXPECT_EQ(3u, dwSize);
  dwSize = sizeof abyBuffer;
  EXPECT_EQ(0, facade.Receive(5000, pair.hClient, dwSize, abyBuffer));
  EXPECT_EQ(0u, dwSize);
}

// ---- Datagrams ----------------------------------------------------------------------------------

// Two UDP sockets on 127.0.0.1.
class DatagramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, m_facade.Server(0, CSocketFacade::eServerUdp, kLoopbackAddress, m_hFirst));
    ASSERT_EQ(0, m_facade.Server(0, CSocketFacade::eServerUdp, kLoopbackAddress, m_hSecond));
  }
  void TearDown() override {
    m_facade.Close(&m_hFirst);
    m_facade.Close(&m_hSecond);
  }
  int SendText(int hFrom, int hTo, const std::string& text) {
    return m_facade.SendTo(static_cast<uint32_t>(text.size()), BoundPort(hTo), hFrom, text.data(),
                           kLoopbackAddress);
  }

  CSocketFacade m_facade;
  int m_hFirst = -1;
  int m_hSecond = -1;
  std::string m_text;
  uint32_t m_dwAddress = 0;
  uint16_t m_wPort = 0;
};

TEST_F(DatagramTest, DatagramsRoundTripWithTheSendersAddress) {
  ASSERT_EQ(0, SendText(m_hFirst, m_hSecond, "ping!"));
  ASSERT_EQ(0, ReceiveDatagramText(m_hSecond, m_text, m_dwAddress, m_wPort));
  EXPECT_EQ("ping!", m_text);
  EXPECT_EQ(kLoopbackAddress, m_dwAddress);
  EXPECT_EQ(BoundPort(m_hFirst), m_wPort);

  // The answer goes back to where the datagram came from; the host form resolves its text.
  ASSERT_EQ(0, m_facade.SendTo(nullptr, m_wPort, m_hSecond, "pong!", 5, "127.0.0.1", 0));
  ASSERT_EQ(0, ReceiveDatagramText(m_hFirst, m_text, m_dwAddress, m_wPort));
  EXPECT_EQ("pong!", m_text);
  EXPECT_EQ(BoundPort(m_hSecond), m_wPort);

  CLogCapture log;
  EXPECT_EQ(1, m_facade.SendTo(nullptr, m_wPort, m_hSecond, "x", 1, nullptr, 0));
  EXPECT_EQ(1, m_facade.SendTo(nullptr, m_wPort, m_hSecond, "x", 1, "no-such-host.invalid", 0));
  EXPECT_EQ(3u, log.Count(" Failed.\n"));  // no host; the look-up and the send it stopped
}

TEST_F(DatagramTest, ADatagramLongerThanTheBufferFailsAndIsDropped) {
  ASSERT_EQ(0, SendText(m_hFirst, m_hSecond, std::string(300, 'L')));
  ASSERT_EQ(0, SendText(m_hFirst, m_hSecond, "next"));
  CLogCapture log;
  EXPECT_EQ(1, ReceiveDatagramText(m_hSecond, m_text, m_dwAddress, m_wPort));
  EXPECT_EQ(1u, log.Count(" syserr:" + std::to_string(EMSGSIZE) + "\n"));
  ASSERT_EQ(0, ReceiveDatagramText(m_hSecond, m_text, m_dwAddress, m_wPort));
  EXPECT_EQ("next", m_text);
}

// A datagram to a port where nobody listens brings an ICMP port unreachable back; on an
// unconnected UDP socket it must not fail the next receive.
TEST_F(DatagramTest, AnUnreachablePortDoesNotFailTheNextReceive) {
  uint16_t wClosedPort = BoundPort(m_hSecond);
  m_facade.Close(&m_hSecond);
  ASSERT_EQ(0, m_facade.SendTo(4, wClosedPort, m_hFirst, "lost", kLoopbackAddress));
  System::Sleep(50);
  ASSERT_EQ(0, m_facade.Server(0, CSocketFacade::eServerUdp, kLoopbackAddress, m_hSecond));
  ASSERT_EQ(0, SendText(m_hSecond, m_hFirst, "here"));
  ASSERT_EQ(0, ReceiveDatagramText(m_hFirst, m_text, m_dwAddress, m_wPort));
  EXPECT_EQ("here", m_text);
}

// ---- Close --------------------------------------------------------------------------------------

TEST(SocketFacadeTest, CloseOfNoSocketDoesNothing) {
  CSocketFacade facade;
  int hHeld = -1;
  CLogCapture log;
  EXPECT_EQ(0, facade.Close(&hHeld));
  EXPECT_EQ(0, facade.Close(&hHeld, "239.239.239.51"));
  EXPECT_EQ(0, facade.Close(-1));
  EXPECT_EQ(0, facade.Close(static_cast<int*>(nullptr)));
  EXPECT_EQ(-1, hHeld);
  EXPECT_EQ(0u, log.Size());
}

TEST(SocketFacadeTest, CloseOfAHeldSocketClearsTheVariableFirstAndLogsTheHandle) {
  CSocketFacade facade;
  int hHeld = -1;
  ASSERT_EQ(0, facade.Server(0, CSocketFacade::eServerUdp, kLoopbackAddress, hHeld));
  const int hFormer = hHeld;
  CLogCapture log;
  EXPECT_EQ(0, facade.Close(&hHeld));
  EXPECT_EQ(-1, hHeld);
  EXPECT_FALSE(IsOpenDescriptor(hFormer));
  ASSERT_EQ(1u, log.Size());
  const std::string line = log.Lines()[0];
  EXPECT_EQ(0u, line.find("[Sarvo] CSocketFacade.cpp System::CSocketFacade::Close ")) << line;
  EXPECT_NE(std::string::npos, line.find(" h:" + std::to_string(hFormer) + ".\n")) << line;
}

// The probe ends its receive task by closing the socket the task waits on.
TEST(SocketFacadeTest, CloseWakesAThreadWaitingInAReceive) {
  CSocketFacade facade;
  int hSocket = -1;
  ASSERT_EQ(0, facade.Server(0, CSocketFacade::eServerUdp, kLoopbackAddress, hSocket));
  std::atomic<bool> bReturned{false};
  std::thread receiver([&] {
    unsigned char abyBuffer[64];
    uint32_t dwSize = sizeof abyBuffer;
    uint16_t wPort = 0;
    uint32_t dwAddress = 0;
    facade.ReceiveFrom(wPort, dwSize, dwAddress, hSocket, abyBuffer);
    bReturned.store(true);
  });
  System::Sleep(100);
  EXPECT_FALSE(bReturned.load());
  facade.Close(hSocket);
  EXPECT_TRUE(WaitFor([&] { return bReturned.load(); }));
  if (!bReturned.load()) {
    // Let the thread go rather than hang the test program.
    receiver.detach();
    return;
  }
  receiver.join();
}

TEST(SocketFacadeTest, MulticastRefusesAMissingOrNonDottedGroupBeforeMakingASocket) {
  CSocketFacade facade;
  int descriptorsBefore = OpenDescriptorCount();
  int hSocket = 3;
  CLogCapture log;
  EXPECT_EQ(1, facade.Multicast(nullptr, 0, nullptr, hSocket));
  EXPECT_EQ(-1, hSocket);
  EXPECT_EQ(1, facade.Multicast(nullptr, 0, "239.239.51", hSocket));
  EXPECT_EQ(2u, log.Count(" Failed.\n"));
  EXPECT_EQ(descriptorsBefore, OpenDescriptorCount());
}

}  // namespace
