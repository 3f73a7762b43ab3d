// Closing talk-back or a stream transfer on a device that stopped reading (a pulled cable): the
// sender's thread is blocked in its send when the caller closes. The close must end the
// connection, so that the send returns, and only then join the thread: it neither waits out the
// thread's stop time-out nor frees the queue that the blocked send comes back to.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <ostream>
#include <string>
#include <vector>

#include "../api/LogCapture.h"
#include "../api/PeerSockets.h"
#include "TransferTestKit.h"

namespace {

using DeviceSim::CTransferStore;
using TransferTestKit::PatternBytes;
using TransferTestKit::WaitFor;

constexpr int kHangGuardMs = 60000;

bool Writable(int hSocket) {
  pollfd stPoll{hSocket, POLLOUT, 0};
  return poll(&stPoll, 1, 0) == 1 && (stPoll.revents & POLLOUT) != 0;
}

// True while a thread of this process is inside a send on the socket (the system call that the
// kernel shows for the thread: sendto, on that descriptor): the sender's thread blocked in its send.
bool AThreadSendsOn(int hSocket) {
  char acPrefix[32];
  std::snprintf(acPrefix, sizeof acPrefix, "%d 0x%x ", SYS_sendto, static_cast<unsigned>(hSocket));
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream file(entry.path() / "syscall");
    std::string strCall;
    std::getline(file, strCall);
    if (strCall.rfind(acPrefix, 0) == 0) return true;
  }
  return false;
}

struct tagCase {
  const char* pszName;
  uint32_t dwKind;
  uint32_t dwBlockBytes;
};
// Cases print as their names in test output.
void PrintTo(const tagCase& stCase, std::ostream* pOut) { *pOut << stCase.pszName; }

class BlockedSendStopTest : public TransferTestKit::CTransferTest,
                            public ::testing::WithParamInterface<tagCase> {
 protected:
  void TearDown() override {
    KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, 30000);
    TransferTestKit::CTransferTest::TearDown();
  }
  int Open(int32_t& hHandle) {
    if (GetParam().dwKind == CTransferStore::eKindVoice) {
      VoiceStreamConnectPara stPara{0, 1, 1, {}};
      return KestoClient_VoiceStreamConnect(&hHandle, m_hUser, &stPara);
    }
    StreamTransferConnectPara stPara{1, 2, 4, 5, 12, 0, {}};
    return KestoClient_StreamTransferConnect(&hHandle, m_hUser, 1, &stPara);
  }
  // 0 when queued; 1 when refused (the sender's ring is full).
  int Send(int32_t hHandle, const std::vector<uint8_t>& vecBlock) {
    if (GetParam().dwKind == CTransferStore::eKindVoice) {
      MediaDataBlock stBlock{vecBlock.data(), static_cast<uint32_t>(vecBlock.size())};
      return KestoClient_VoiceStreamSend(static_cast<uint32_t>(hHandle), &stBlock);
    }
    StreamTransferSendPara stSend{};
    stSend.m_stData = {vecBlock.data(), static_cast<uint32_t>(vecBlock.size())};
    return KestoClient_StreamTransferSend(hHandle, &stSend);
  }
  int Close(int32_t hHandle) {
    if (GetParam().dwKind == CTransferStore::eKindVoice)
      return KestoClient_VoiceStreamDisconnect(static_cast<uint32_t>(hHandle));
    return KestoClient_StreamTransferDisconnect(hHandle);
  }
};

TEST_P(BlockedSendStopTest, CloseEndsTheConnectionBeforeItJoinsTheBlockedSender) {
  int32_t hHandle = -1;
  ASSERT_EQ(0, Open(hHandle));
  const uint32_t dwFlag = Store().Sessions(GetParam().dwKind).back();
  ASSERT_TRUE(WaitFor(
      [&] {
        CTransferStore::tagSession stSession;
        return Store().GetSession(dwFlag, stSession) && stSession.bMediaOpen;
      },
      kHangGuardMs));
  const std::vector<int> vecSockets = ClientTestKit::SocketsToPort(m_pDevice->GetMediaPort());
  const int hSocket = vecSockets.empty() ? -1 : vecSockets.front();
  ASSERT_GE(hSocket, 0);
  Store().StopReading(dwFlag, true);

  // Blocks go out until the kernel's buffers are full: the socket takes no more, the ring in
  // front of it is full and the sender's thread waits in its send.
  const std::vector<uint8_t> vecBlock = PatternBytes(GetParam().dwBlockBytes);
  ASSERT_TRUE(WaitFor(
      [&] {
        bool bRefused = false;
        for (int i = 0; i < 64; ++i) bRefused = Send(hHandle, vecBlock) != 0 || bRefused;
        return bRefused && !Writable(hSocket) && AThreadSendsOn(hSocket);
      },
      kHangGuardMs));
  const std::size_t nItemsRead = Store().ItemCount(dwFlag);

  // The close's own requests go unanswered, as on a device that is gone.
  KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, 1000);
  CLogCapture cLog;
  std::future<int> closed = std::async(std::launch::async, [&] { return Close(hHandle); });
  ASSERT_EQ(std::future_status::ready, closed.wait_for(std::chrono::milliseconds(kHangGuardMs)));
  EXPECT_EQ(0, closed.get());
  // The close came back while the device still read nothing, and without giving up on a thread.
  EXPECT_TRUE(Store().IsReadingStopped(dwFlag));
  EXPECT_EQ(nItemsRead, Store().ItemCount(dwFlag));
  EXPECT_EQ(0u, cLog.Count({"TThread.h", "Failed"}));
  // The device reads again (and finds the connection closed): nothing on the client's side
  // still uses what the close released.
  Store().StopReading(dwFlag, false);
  ASSERT_TRUE(WaitFor(
      [&] {
        CTransferStore::tagSession stSession;
        return Store().GetSession(dwFlag, stSession) && !stSession.bMediaOpen;
      },
      kHangGuardMs));
}

INSTANTIATE_TEST_SUITE_P(Transfers, BlockedSendStopTest,
                         ::testing::Values(tagCase{"Voice", CTransferStore::eKindVoice, 4096},
                                           tagCase{"StreamTransfer",
                                                   CTransferStore::eKindStreamTransfer, 65536}),
                         [](const auto& info) { return std::string(info.param.pszName); });

}  // namespace
