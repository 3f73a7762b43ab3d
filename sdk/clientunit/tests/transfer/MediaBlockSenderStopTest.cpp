// A sender stopped while its worker is blocked in a send that does not come back in time (an
// owner that did not end its connection first): the stop lets the worker go, and when the send
// comes back, even after the sender itself is gone, the worker finds its queue whole.

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "CVoiceStreamSender.h"

namespace {

using NWTransfer::tagStreamDepictWords;

// A connection whose sends wait until it is opened.
class CShutSink {
 public:
  int Send(uint32_t dwLength) {
    std::unique_lock<std::mutex> lock(m_lock);
    ++m_nInside;
    m_cvChanged.notify_all();
    m_cvChanged.wait(lock, [this] { return m_bOpen; });
    m_vecLengths.push_back(dwLength);
    m_cvChanged.notify_all();
    return 0;
  }
  bool WaitInside() {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_cvChanged.wait_for(lock, std::chrono::seconds(60), [this] { return m_nInside > 0; });
  }
  void Open() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bOpen = true;
    m_cvChanged.notify_all();
  }
  bool WaitSent(std::size_t nCount) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_cvChanged.wait_for(lock, std::chrono::seconds(60),
                                [&] { return m_vecLengths.size() >= nCount; });
  }
  std::vector<uint32_t> Lengths() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecLengths;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_cvChanged;
  int m_nInside = 0;
  bool m_bOpen = false;
  std::vector<uint32_t> m_vecLengths;
};

TEST(MediaBlockSenderStopTest, AWorkerLetGoInItsSendComesBackToAWholeQueue) {
  // The sink outlives the test: the worker that was let go returns into it. Each run has its own,
  // kept for the process.
  static auto* s_pKept = new std::vector<CShutSink*>;
  s_pKept->push_back(new CShutSink);
  CShutSink* pSink = s_pKept->back();
  auto pSender = std::make_unique<ApplicationLayer::CVoiceStreamSender>();
  pSender->SetStopTimeout(100);
  ASSERT_EQ(0, pSender->Start([pSink](const tagStreamDepictWords&, const uint8_t*, uint32_t dwLength) {
    return pSink->Send(dwLength);
  }));
  const std::vector<uint8_t> vecBlock(160, 3);
  ASSERT_EQ(0, pSender->Send(tagStreamDepictWords{}, vecBlock.data(), 160));
  ASSERT_EQ(0, pSender->Send(tagStreamDepictWords{}, vecBlock.data(), 160));
  ASSERT_TRUE(pSink->WaitInside());
  // The stop gives up on the blocked worker, and the sender goes.
  EXPECT_EQ(0, pSender->Stop());
  pSender.reset();
  // The send comes back: the worker takes its block off its own queue and ends; the block
  // behind it is not sent any more.
  pSink->Open();
  ASSERT_TRUE(pSink->WaitSent(1));
  EXPECT_EQ(std::vector<uint32_t>{160}, pSink->Lengths());
}

}  // namespace
