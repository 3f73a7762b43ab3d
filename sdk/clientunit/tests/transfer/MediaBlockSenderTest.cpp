// The sender in front of voice sessions and stream transfers: blocks leave in order with their
// descriptors, a full ring refuses only the block that does not fit, and a stopped sender takes
// nothing.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "../session/SessionTestKit.h"
#include "CStreamTransferSender.h"
#include "CVoiceStreamSender.h"

namespace {

using NWTransfer::tagStreamDepictWords;

// A media connection that keeps what it is given and can be held shut.
class CHeldSink {
 public:
  struct tagSent {
    uint32_t dwFirstWord;
    std::vector<uint8_t> vecData;
  };
  int Send(const tagStreamDepictWords& stWords, const uint8_t* pbyData, uint32_t dwLength) {
    std::unique_lock<std::mutex> lock(m_lock);
    m_cvOpen.wait(lock, [this] { return m_bOpen; });
    m_vecSent.push_back({stWords.m_dwFirstWord, std::vector<uint8_t>(pbyData, pbyData + dwLength)});
    return 0;
  }
  void SetOpen(bool bOpen) {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_bOpen = bOpen;
    }
    m_cvOpen.notify_all();
  }
  std::vector<tagSent> Sent() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecSent;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_cvOpen;
  bool m_bOpen = true;
  std::vector<tagSent> m_vecSent;
};

tagStreamDepictWords Words(uint32_t dwFirst) {
  tagStreamDepictWords stWords{};
  stWords.m_dwFirstWord = dwFirst;
  return stWords;
}

NWTransfer::CMediaBlockSender::FnSendBlock To(CHeldSink& cSink) {
  return [&cSink](const tagStreamDepictWords& w, const uint8_t* p, uint32_t n) {
    return cSink.Send(w, p, n);
  };
}

TEST(MediaBlockSenderTest, BlocksLeaveInOrderWithTheirDescriptors) {
  CHeldSink cSink;
  ApplicationLayer::CStreamTransferSender cSender;
  ASSERT_EQ(0, cSender.Start(To(cSink)));
  for (uint32_t i = 0; i < 200; ++i) {
    std::vector<uint8_t> vecBlock(100 + i, static_cast<uint8_t>(i));
    ASSERT_EQ(0, cSender.Send(Words(i), vecBlock.data(), static_cast<uint32_t>(vecBlock.size())));
  }
  ASSERT_TRUE(SessionTestKit::WaitFor([&] { return cSink.Sent().size() == 200; }));
  const auto vecSent = cSink.Sent();
  for (uint32_t i = 0; i < 200; ++i) {
    EXPECT_EQ(i, vecSent[i].dwFirstWord);
    EXPECT_EQ(std::vector<uint8_t>(100 + i, static_cast<uint8_t>(i)), vecSent[i].vecData);
  }
  EXPECT_EQ(0, cSender.Stop());
}

// With the connection held, the ring fills: the block that does not fit is refused, and only it;
// everything queued before it still goes out, in order, once the connection moves again.
TEST(MediaBlockSenderTest, FullRingRefusesOnlyTheBlockThatDoesNotFit) {
  CHeldSink cSink;
  ApplicationLayer::CVoiceStreamSender cSender;
  ASSERT_EQ(0, cSender.Start(To(cSink)));
  cSink.SetOpen(false);
  constexpr uint32_t kBlock = 1000;
  std::vector<uint32_t> vecAccepted;
  uint32_t dwRefused = 0;
  for (uint32_t i = 0; i < 40; ++i) {
    std::vector<uint8_t> vecBlock(kBlock, static_cast<uint8_t>(i));
    if (cSender.Send(Words(i), vecBlock.data(), kBlock) == 0) {
      // Nothing is taken after a refusal until room is made.
      ASSERT_EQ(0u, dwRefused);
      vecAccepted.push_back(i);
    } else {
      ++dwRefused;
    }
  }
  // 24,576 bytes hold 24 blocks of 1,000.
  EXPECT_EQ(24u, vecAccepted.size());
  EXPECT_EQ(16u, dwRefused);
  EXPECT_EQ(24u, cSender.QueuedCount());
  cSink.SetOpen(true);
  ASSERT_TRUE(SessionTestKit::WaitFor([&] { return cSink.Sent().size() == vecAccepted.size(); }));
  const auto vecSent = cSink.Sent();
  for (std::size_t i = 0; i < vecAccepted.size(); ++i)
    EXPECT_EQ(vecAccepted[i], vecSent[i].dwFirstWord);
  // Room again: the next block is taken.
  std::vector<uint8_t> vecBlock(kBlock, 0xAB);
  EXPECT_EQ(0, cSender.Send(Words(99), vecBlock.data(), kBlock));
  ASSERT_TRUE(
      SessionTestKit::WaitFor([&] { return cSink.Sent().size() == vecAccepted.size() + 1; }));
  EXPECT_EQ(99u, cSink.Sent().back().dwFirstWord);
  EXPECT_EQ(0, cSender.Stop());
}

TEST(MediaBlockSenderTest, StoppedSenderTakesNothingAndASecondStopIsRefused) {
  CHeldSink cSink;
  ApplicationLayer::CVoiceStreamSender cSender;
  uint8_t abyBlock[8] = {};
  EXPECT_EQ(1, cSender.Send(Words(1), abyBlock, sizeof abyBlock));
  ASSERT_EQ(0, cSender.Start(To(cSink)));
  EXPECT_EQ(1, cSender.Send(Words(1), abyBlock, 0));
  EXPECT_EQ(1, cSender.Send(Words(1), nullptr, 8));
  EXPECT_EQ(0, cSender.Stop());
  EXPECT_EQ(1, cSender.Stop());
  EXPECT_EQ(1, cSender.Send(Words(1), abyBlock, sizeof abyBlock));
}

}  // namespace
