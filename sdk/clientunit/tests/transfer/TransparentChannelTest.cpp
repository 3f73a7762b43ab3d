// Transparent channels through the exports: bytes both ways, the acknowledgement wait, the
// device's refusal and the table's limit.

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <vector>

#include "TransferTestKit.h"

namespace {

using DeviceSim::CTransferStore;
using TransferTestKit::PatternBytes;
using TransferTestKit::WaitFor;

// Gathers what a channel delivers: OnBytes goes to the library as the callback and the object
// itself as its user pointer. The lock lets a test poll while blocks are still arriving, and the
// readers hand out copies, so no reference into the growing vector leaves the lock.
class CSerialBytes {
 public:
  static int32_t OnBytes(int32_t hChannel, const MediaDataBlock* pData, void* pUser) {
    auto* pSelf = static_cast<CSerialBytes*>(pUser);
    std::lock_guard<std::mutex> guard(pSelf->m_lock);
    pSelf->m_hChannel = hChannel;
    // Appends rather than replaces, because one push of the device may arrive in several blocks.
    // The bytes are copied here, so nothing relies on pData after the return.
    pSelf->m_vecBytes.insert(pSelf->m_vecBytes.end(), pData->m_pbyData,
                             pData->m_pbyData + pData->m_dwLength);
    return 0;
  }
  std::vector<uint8_t> Bytes() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecBytes;
  }
  int32_t Channel() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_hChannel;
  }

 private:
  std::mutex m_lock;
  std::vector<uint8_t> m_vecBytes;
  // Stays -1 until the first block, so comparing it with the real handle also shows that the
  // callback ran.
  int32_t m_hChannel = -1;
};

class TransparentChannelTest : public TransferTestKit::CTransferTest {
 protected:
  // nExpect is the code the export must return. The check does not stop the test, and the handle
  // comes back as -1 if the call wrote none.
  int32_t Connect(int32_t nExpect = 0) {
    TransparentChannelPara stPara{5, 9};
    int32_t hChannel = -1;
    EXPECT_EQ(nExpect, KestoClient_TransparentChannelConnect(&hChannel, m_hUser, &stPara));
    return hChannel;
  }
  // Takes the last transparent session the store lists, so at least one must exist.
  uint32_t LastFlag() { return Store().Sessions(CTransferStore::eKindTransparent).back(); }
};

TEST_F(TransparentChannelTest, BytesTravelBothWaysAndWritesWaitForTheAcknowledgement) {
  const int32_t hChannel = Connect();
  const uint32_t dwFlag = LastFlag();
  CTransferStore::tagSession stSession;
  ASSERT_TRUE(Store().GetSession(dwFlag, stSession));
  EXPECT_EQ(5u, stSession.dwMajorType);
  EXPECT_EQ(9u, stSession.dwMinorType);

  // The device's bytes before a callback is set are dropped. The acknowledgement of a write
  // comes behind them on the same connection, so once the write returns they were handled.
  ASSERT_TRUE(WaitFor([&] {
    Store().GetSession(dwFlag, stSession);
    return stSession.bMediaOpen;
  }));
  // If this byte were kept, the collector would end with 3001 bytes instead of 3000 and the size
  // wait below would fail.
  ASSERT_EQ(0, Store().PushToSession(dwFlag, {0xEE}));
  const std::vector<uint8_t> vecFirst = PatternBytes(10, 99);
  MediaDataBlock stFirst{vecFirst.data(), static_cast<uint32_t>(vecFirst.size())};
  ASSERT_EQ(0, KestoClient_TransparentChannelWrite(hChannel, &stFirst));
  CSerialBytes cBytes;
  ASSERT_EQ(0, KestoClient_TransparentChannelCB(hChannel, CSerialBytes::OnBytes, &cBytes));

  // Starts with the first write, because the store's vecReceived runs on over all writes of the
  // session.
  std::vector<uint8_t> vecSent = vecFirst;
  for (uint32_t i = 0; i < 5; ++i) {
    // The lengths are 100, 800, 1500, 2200 and 2900, each with its own seed. With the 10 bytes
    // before them the device ends with 7510.
    const std::vector<uint8_t> vecChunk = PatternBytes(100 + i * 700, i);
    MediaDataBlock stBlock{vecChunk.data(), static_cast<uint32_t>(vecChunk.size())};
    EXPECT_EQ(0, KestoClient_TransparentChannelWrite(hChannel, &stBlock));
    vecSent.insert(vecSent.end(), vecChunk.begin(), vecChunk.end());
    // Acknowledged means arrived.
    ASSERT_TRUE(Store().GetSession(dwFlag, stSession));
    EXPECT_EQ(vecSent, stSession.vecReceived);
  }
  ASSERT_TRUE(Store().GetSession(dwFlag, stSession));
  // One item for each write: the first one and the five of the loop.
  ASSERT_EQ(6u, stSession.vecItems.size());
  EXPECT_EQ(4u, stSession.vecItems[0].dwSecondWord);

  const std::vector<uint8_t> vecSerial = PatternBytes(3000, 9);
  ASSERT_EQ(0, Store().PushToSession(dwFlag, vecSerial));
  // Waits for the full length before comparing contents, since a partial delivery would differ.
  ASSERT_TRUE(WaitFor([&] { return cBytes.Bytes().size() == vecSerial.size(); }));
  EXPECT_EQ(vecSerial, cBytes.Bytes());
  EXPECT_EQ(hChannel, cBytes.Channel());

  EXPECT_EQ(0, KestoClient_TransparentChannelDisconnect(hChannel));
  // The store still knows the session after the disconnect, now marked as released.
  ASSERT_TRUE(Store().GetSession(dwFlag, stSession));
  EXPECT_TRUE(stSession.bReleased);
  // A valid block of one byte, so that the 3 is owed to the closed handle.
  MediaDataBlock stBlock{vecSerial.data(), 1};
  EXPECT_EQ(3, KestoClient_TransparentChannelWrite(hChannel, &stBlock));
  EXPECT_EQ(3, KestoClient_TransparentChannelDisconnect(hChannel));
}

// Bytes the device never acknowledges are reported as not confirmed (9) once the media time-out
// has passed, not as written.
TEST_F(TransparentChannelTest, UnacknowledgedWriteIsATimeOut) {
  const int32_t hChannel = Connect();
  CTransferStore::tagFaults stFaults;
  stFaults.bWithholdAcknowledge = true;
  Store().SetFaults(stFaults);
  // Shortens the wait for this test; TearDown sets 30000 again.
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_MEDIA_TIMEOUT, 700));
  const std::vector<uint8_t> vecChunk = PatternBytes(50);
  MediaDataBlock stBlock{vecChunk.data(), static_cast<uint32_t>(vecChunk.size())};
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(9, KestoClient_TransparentChannelWrite(hChannel, &stBlock));
  // The lower bound shows that the write really waited. It lies 100 ms under the 700 set above, to
  // leave room for timing.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(600));
  // The bytes did arrive; only the confirmation is missing.
  CTransferStore::tagSession stSession;
  ASSERT_TRUE(Store().GetSession(LastFlag(), stSession));
  EXPECT_EQ(vecChunk, stSession.vecReceived);
  Store().SetFaults(CTransferStore::tagFaults());
  // The same channel works again once the fault is cleared, so a time-out does not end it.
  EXPECT_EQ(0, KestoClient_TransparentChannelWrite(hChannel, &stBlock));
  EXPECT_EQ(0, KestoClient_TransparentChannelDisconnect(hChannel));
}

TEST_F(TransparentChannelTest, RefusalAndTheNinthChannel) {
  CTransferStore::tagFaults stFaults;
  stFaults.dwRefuseKind = CTransferStore::eKindTransparent;
  // The device's own code 5 does not reach the caller; the export reports 20.
  stFaults.dwRefuseCode = 5;
  Store().SetFaults(stFaults);
  Connect(20);
  Store().SetFaults(CTransferStore::tagFaults());
  std::vector<int32_t> vecChannels;
  for (int i = 0; i < 8; ++i) vecChannels.push_back(Connect());
  // The 8 is the expected return code, not a count. Eight channels are open, so this ninth is
  // turned down; that eight fitted also shows that the refused connect kept no slot.
  Connect(8);
  for (int32_t h : vecChannels) EXPECT_EQ(0, KestoClient_TransparentChannelDisconnect(h));
  // The slots are free again.
  EXPECT_EQ(0, KestoClient_TransparentChannelDisconnect(Connect()));
}

}  // namespace
