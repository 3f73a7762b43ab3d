#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "KestoClient.h"
#include "LogCapture.h"

namespace {

// A TCP socket on 127.0.0.1 with a port the system chose; closed with the object.
class CLoopbackSocket {
 public:
  CLoopbackSocket() {
    m_hSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in stAddress{};
    stAddress.sin_family = AF_INET;
    stAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(m_hSocket, reinterpret_cast<sockaddr*>(&stAddress), sizeof stAddress) == 0) {
      socklen_t nLength = sizeof stAddress;
      getsockname(m_hSocket, reinterpret_cast<sockaddr*>(&stAddress), &nLength);
      m_wPort = ntohs(stAddress.sin_port);
    }
  }
  ~CLoopbackSocket() { Close(); }
  CLoopbackSocket(const CLoopbackSocket&) = delete;
  CLoopbackSocket& operator=(const CLoopbackSocket&) = delete;

  bool Listen(int nBacklog) { return listen(m_hSocket, nBacklog) == 0; }
  void Close() {
    if (m_hSocket >= 0) close(m_hSocket);
    m_hSocket = -1;
  }
  uint16_t Port() const { return m_wPort; }
  int Handle() const { return m_hSocket; }

 private:
  int m_hSocket = -1;
  uint16_t m_wPort = 0;
};

class OnlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KestoClient_Stop();
    ASSERT_EQ(0, KestoClient_Start());
  }
  void TearDown() override {
    KestoClient_SetAttribute(KESTO_ATTRIBUTE_CONNECT_TIMEOUT, 10000);
    KestoClient_Stop();
  }
};

TEST_F(OnlineTest, ListenerIsOnlineAndAClosedPortIsNot) {
  CLoopbackSocket cListener;
  ASSERT_NE(0, cListener.Port());
  ASSERT_TRUE(cListener.Listen(4));
  EXPECT_EQ(0, KestoClient_DeviceIsOnline("127.0.0.1", cListener.Port(), 2000));
  EXPECT_EQ(0, KestoClient_DeviceIsOnline("localhost", cListener.Port(), 0));  // blocking form

  CLoopbackSocket cClosed;
  uint16_t wClosedPort = cClosed.Port();
  ASSERT_NE(0, wClosedPort);
  cClosed.Close();
  CLogCapture cLog;
  EXPECT_EQ(1, KestoClient_DeviceIsOnline("127.0.0.1", wClosedPort, 2000));
  EXPECT_EQ(1u, cLog.Count({"Failed syserr:" + std::to_string(ECONNREFUSED) + "\n"}));
  EXPECT_EQ(1u, cLog.Count({" KestoClient_DeviceIsOnline ", " Failed.\n"}));
}

TEST_F(OnlineTest, BadArgumentsAreRefused) {
  EXPECT_EQ(4, KestoClient_DeviceIsOnline(nullptr, 80, 1000));
  EXPECT_EQ(4, KestoClient_DeviceIsOnline("", 80, 1000));
  EXPECT_EQ(4, KestoClient_DeviceIsOnline("127.0.0.1", 0, 1000));
  EXPECT_EQ(4, KestoClient_DeviceIsOnline("127.0.0.1", 65536, 1000));
}

// A listener with a full accept queue leaves further connects pending, so the call lasts exactly
// as long as its time-out: below 100 ms the connect time-out attribute is used instead.
TEST_F(OnlineTest, TimeOutBelowOneHundredUsesTheConnectTimeOutAttribute) {
  CLoopbackSocket cListener;
  ASSERT_TRUE(cListener.Listen(0));
  CLoopbackSocket cQueued;  // fills the accept queue, never accepted
  sockaddr_in stAddress{};
  stAddress.sin_family = AF_INET;
  stAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  stAddress.sin_port = htons(cListener.Port());
  ASSERT_EQ(0,
            connect(cQueued.Handle(), reinterpret_cast<sockaddr*>(&stAddress), sizeof stAddress));

  auto timed = [&](uint32_t dwTimeoutMs) {
    auto tpBegin = std::chrono::steady_clock::now();
    EXPECT_EQ(1, KestoClient_DeviceIsOnline("127.0.0.1", cListener.Port(), dwTimeoutMs));
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 tpBegin)
        .count();
  };
  // The call's own 150 ms, with an attribute of two minutes that it must not wait for (the bound
  // only keeps a wrong wait from running the whole two minutes).
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_CONNECT_TIMEOUT, 120000));
  long long nOwnMs = timed(150);
  EXPECT_GE(nOwnMs, 140);
  EXPECT_LT(nOwnMs, 60000);
  // A time-out too short for the call: the attribute's instead.
  constexpr uint32_t kAttributeMs = 1500;
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_CONNECT_TIMEOUT, kAttributeMs));
  long long nAttributeMs = timed(50);
  EXPECT_GE(nAttributeMs, kAttributeMs - 10);
}

TEST(OnlineBeforeStartTest, NotStartedIsRefused) {
  KestoClient_Stop();
  EXPECT_EQ(2, KestoClient_DeviceIsOnline("127.0.0.1", 80, 1000));
}

}  // namespace
