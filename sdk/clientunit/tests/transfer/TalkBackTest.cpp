// Talk-back and stream transfer through the exports: the caller's blocks reach the device in
// order with their descriptors, the device's audio reaches the callback, and sends on a lost
// connection are reported.

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "TransferTestKit.h"

namespace {

using DeviceSim::CTransferStore;
using TransferTestKit::PatternBytes;
using TransferTestKit::WaitFor;

// Drives voice sessions and stream transfers through the exports and compares what arrives at each
// end. Outgoing blocks are read back as items of the device's session; incoming audio is pushed
// into that session and gathered by a callback in a locked record. A send only queues its block,
// so the tests poll until the expected number has arrived before they compare contents. The
// device's session is named by the flag taken from the store right after the connect, and every
// look at it fetches a fresh copy.
class CAudioRecord {
 public:
  static int32_t OnAudio(int32_t hVoice, uint32_t dwEvent, const VoiceStreamData* pData,
                         void* pUser) {
    auto* pSelf = static_cast<CAudioRecord*>(pUser);
    std::lock_guard<std::mutex> guard(pSelf->m_lock);
    // Copies the bytes, so the record does not depend on how long the callback's buffer stays
    // valid.
    pSelf->m_vecBlocks.emplace_back(pData->m_pbyData, pData->m_pbyData + pData->m_dwLength);
    // Once one block has another event or data type the flag stays false, so a single check at the
    // end covers all the blocks.
    pSelf->m_bAllEventTwo = pSelf->m_bAllEventTwo && dwEvent == 2 && pData->m_dwDataType == 2;
    pSelf->m_hVoice = hVoice;
    return 0;
  }
  std::vector<std::vector<uint8_t>> Blocks() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecBlocks;
  }
  bool AllEventTwo() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_bAllEventTwo;
  }
  int32_t Voice() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_hVoice;
  }

 private:
  std::mutex m_lock;
  std::vector<std::vector<uint8_t>> m_vecBlocks;
  // Must start true for the running AND to work; it is also true when no block has come, so the
  // tests check the block count first.
  bool m_bAllEventTwo = true;
  int32_t m_hVoice = -1;
};

class TalkBackTest : public TransferTestKit::CTransferTest {
 protected:
  // A connect can return before the device has the media connection open, so a test that wants to
  // close it has to wait for it here.
  bool WaitMedia(uint32_t dwFlag) {
    return WaitFor([&] {
      CTransferStore::tagSession stSession;
      return Store().GetSession(dwFlag, stSession) && stSession.bMediaOpen;
    });
  }
  // Fetches the session anew on each call, so a poll sees the count grow.
  std::size_t Items(uint32_t dwFlag) {
    CTransferStore::tagSession stSession;
    Store().GetSession(dwFlag, stSession);
    return stSession.vecItems.size();
  }
};

TEST_F(TalkBackTest, VoiceTravelsBothWays) {
  // Channel 2, voice mode 3 and transfer mode 1, three different values, so that a mix-up shows in
  // the checks below.
  VoiceStreamConnectPara stPara{2, 3, 1, {}};
  int32_t hVoice = -1;
  ASSERT_EQ(0, KestoClient_VoiceStreamConnect(&hVoice, m_hUser, &stPara));
  const uint32_t dwFlag = Store().Sessions(CTransferStore::eKindVoice).back();
  CTransferStore::tagSession stSession;
  ASSERT_TRUE(Store().GetSession(dwFlag, stSession));
  EXPECT_EQ(2u, stSession.dwChannel);
  EXPECT_EQ(3u, stSession.dwVoiceMode);
  EXPECT_EQ(1u, stSession.dwTransferMode);
  // One voice session per client.
  int32_t hSecond = -1;
  EXPECT_EQ(8, KestoClient_VoiceStreamConnect(&hSecond, m_hUser, &stPara));

  CAudioRecord cAudio;
  ASSERT_EQ(
      0, KestoClient_VoiceStreamCB(static_cast<uint32_t>(hVoice), CAudioRecord::OnAudio, &cAudio));
  std::vector<std::vector<uint8_t>> vecSent;
  for (uint32_t i = 0; i < 100; ++i) {
    // The index is the seed of the pattern, which lets the comparison below notice blocks that
    // changed places.
    vecSent.push_back(PatternBytes(164, i));
    MediaDataBlock stBlock{vecSent.back().data(), 164};
    ASSERT_EQ(0, KestoClient_VoiceStreamSend(static_cast<uint32_t>(hVoice), &stBlock)) << i;
  }
  // A result of 0 from the send means the block was queued, not that the device has it.
  ASSERT_TRUE(WaitFor([&] { return Items(dwFlag) == vecSent.size(); }));
  ASSERT_TRUE(Store().GetSession(dwFlag, stSession));
  for (std::size_t i = 0; i < vecSent.size(); ++i) {
    EXPECT_EQ(vecSent[i], stSession.vecItems[i].vecData) << i;
    // Voice blocks carry no descriptor from the caller, so the first word arrives as 0.
    EXPECT_EQ(0u, stSession.vecItems[i].dwFirstWord);
  }

  std::vector<std::vector<uint8_t>> vecDevice;
  for (uint32_t i = 0; i < 10; ++i) {
    // Another length and other seeds than the outgoing blocks, so the two directions cannot be
    // taken for each other.
    vecDevice.push_back(PatternBytes(320, 50 + i));
    ASSERT_EQ(0, Store().PushToSession(dwFlag, vecDevice.back()));
  }
  ASSERT_TRUE(WaitFor([&] { return cAudio.Blocks().size() == vecDevice.size(); }));
  EXPECT_EQ(vecDevice, cAudio.Blocks());
  EXPECT_TRUE(cAudio.AllEventTwo());
  // The callback gets the same handle that the connect returned.
  EXPECT_EQ(hVoice, cAudio.Voice());

  EXPECT_EQ(0, KestoClient_VoiceStreamDisconnect(static_cast<uint32_t>(hVoice)));
  ASSERT_TRUE(Store().GetSession(dwFlag, stSession));
  EXPECT_TRUE(stSession.bReleased);
  MediaDataBlock stBlock{vecSent[0].data(), 164};
  // A send on the closed handle answers 3, not the 1 of a lost connection.
  EXPECT_EQ(3, KestoClient_VoiceStreamSend(static_cast<uint32_t>(hVoice), &stBlock));
  // The slot is free again.
  ASSERT_EQ(0, KestoClient_VoiceStreamConnect(&hVoice, m_hUser, &stPara));
  EXPECT_EQ(0, KestoClient_VoiceStreamDisconnect(static_cast<uint32_t>(hVoice)));
}

// Talk-back is started and stopped through the control export that live streams share; the
// device sees each step, and a command that voice sessions do not have changes nothing.
TEST_F(TalkBackTest, SharedStreamControlStartsAndStopsTheVoiceSession) {
  VoiceStreamConnectPara stPara{1, 2, 1, {}};
  int32_t hVoice = -1;
  ASSERT_EQ(0, KestoClient_VoiceStreamConnect(&hVoice, m_hUser, &stPara));
  const uint32_t h = static_cast<uint32_t>(hVoice);
  const uint32_t dwFlag = Store().Sessions(CTransferStore::eKindVoice).back();
  // Reads the device's own view each time, so the checks show that a command reached the device
  // and not just that the export returned 0.
  auto started = [&] {
    CTransferStore::tagSession stSession;
    EXPECT_TRUE(Store().GetSession(dwFlag, stSession));
    return stSession.bStarted;
  };
  // Connecting alone does not start the talk-back.
  EXPECT_FALSE(started());
  ASSERT_EQ(0, KestoClient_StreamMediaControl(h, 1));
  EXPECT_TRUE(started());
  EXPECT_EQ(4, KestoClient_StreamMediaControl(h, 3));
  EXPECT_TRUE(started());
  ASSERT_EQ(0, KestoClient_StreamMediaControl(h, 2));
  EXPECT_FALSE(started());
  // A stopped session can be started again without a new connect.
  ASSERT_EQ(0, KestoClient_StreamMediaControl(h, 1));
  EXPECT_TRUE(started());
  EXPECT_EQ(0, KestoClient_VoiceStreamDisconnect(h));
  // A closed voice handle names no entry any more.
  EXPECT_EQ(4, KestoClient_StreamMediaControl(h, 1));
  EXPECT_EQ(4, KestoClient_SetStreamMediaLinkID(h, 5));
}

// Once the device dropped the media connection, a send is refused instead of being reported as
// queued.
TEST_F(TalkBackTest, SendOnALostVoiceConnectionIsRefused) {
  VoiceStreamConnectPara stPara{0, 1, 1, {}};
  int32_t hVoice = -1;
  ASSERT_EQ(0, KestoClient_VoiceStreamConnect(&hVoice, m_hUser, &stPara));
  const uint32_t dwFlag = Store().Sessions(CTransferStore::eKindVoice).back();
  // Without this wait the close could come before there is a connection to close.
  ASSERT_TRUE(WaitMedia(dwFlag));
  Store().CloseMedia(dwFlag);
  const std::vector<uint8_t> vecBlock = PatternBytes(160);
  MediaDataBlock stBlock{vecBlock.data(), 160};
  // The client may need a moment to notice the loss, and sends before that can still be queued, so
  // the send is repeated until it answers 1.
  EXPECT_TRUE(WaitFor(
      [&] { return KestoClient_VoiceStreamSend(static_cast<uint32_t>(hVoice), &stBlock) == 1; }));
  // The session still has to be closed by the caller, and that succeeds without its media
  // connection.
  EXPECT_EQ(0, KestoClient_VoiceStreamDisconnect(static_cast<uint32_t>(hVoice)));
}

TEST_F(TalkBackTest, StreamTransferPushesTheCallersMediaInOrder) {
  // The first six values must reach the device as its six stream words in this same order; the
  // text is filled in separately.
  StreamTransferConnectPara stPara{1, 2, 4, 5, 12, 1, {}};
  std::strcpy(stPara.m_szOsdText, "Gate 3");
  int32_t hTransfer = -1;
  ASSERT_EQ(0, KestoClient_StreamTransferConnect(&hTransfer, m_hUser, 6, &stPara));
  const uint32_t dwFlag = Store().Sessions(CTransferStore::eKindStreamTransfer).back();
  CTransferStore::tagSession stSession;
  ASSERT_TRUE(Store().GetSession(dwFlag, stSession));
  EXPECT_EQ(6u, stSession.dwChannel);
  EXPECT_EQ((std::vector<int32_t>{1, 2, 4, 5, 12, 1}),
            std::vector<int32_t>(stSession.anStreamWords, stSession.anStreamWords + 6));
  EXPECT_EQ("Gate 3", stSession.strOSDText);

  std::vector<std::vector<uint8_t>> vecSent;
  for (uint32_t i = 0; i < 50; ++i) {
    // Sizes grow from 1000 to 1000 + 97 * 49 = 5753 bytes, so neither length nor content is the
    // same for two blocks.
    vecSent.push_back(PatternBytes(1000 + 97 * i, i));
    StreamTransferSendPara stSend{};
    // The first and second words and the milliseconds all follow the index, so a descriptor
    // attached to the wrong block is noticed.
    stSend.m_dwFirstWord = i;
    stSend.m_dwSecondWord = 1000 + i;
    stSend.m_stFrameTime.m_wYear = 2024;
    stSend.m_stFrameTime.m_wMilliseconds = static_cast<uint16_t>(i);
    stSend.m_dwThirdWord = 7;
    stSend.m_stData = {vecSent.back().data(), static_cast<uint32_t>(vecSent.back().size())};
    ASSERT_EQ(0, KestoClient_StreamTransferSend(hTransfer, &stSend)) << i;
  }
  ASSERT_TRUE(WaitFor([&] { return Items(dwFlag) == vecSent.size(); }));
  ASSERT_TRUE(Store().GetSession(dwFlag, stSession));
  for (uint32_t i = 0; i < vecSent.size(); ++i) {
    const auto& stItem = stSession.vecItems[i];
    EXPECT_EQ(vecSent[i], stItem.vecData) << i;
    EXPECT_EQ(i, stItem.dwFirstWord);
    EXPECT_EQ(1000 + i, stItem.dwSecondWord);
    EXPECT_EQ(7u, stItem.dwThirdWord);
    EXPECT_EQ(2024u, stItem.awFrameTime[0]);
    // The frame time arrives as an array of words: the year is at index 0 and the milliseconds are
    // at index 7.
    EXPECT_EQ(i, stItem.awFrameTime[7]);
  }
  EXPECT_EQ(0, KestoClient_StreamTransferDisconnect(hTransfer));
  ASSERT_TRUE(Store().GetSession(dwFlag, stSession));
  EXPECT_TRUE(stSession.bReleased);
  StreamTransferSendPara stSend{};
  // As with voice, a closed handle answers 3.
  EXPECT_EQ(3, KestoClient_StreamTransferSend(hTransfer, &stSend));

  // Set only now, since this fault would have refused the connect that the first part of the test
  // needs.
  CTransferStore::tagFaults stFaults;
  stFaults.dwRefuseKind = CTransferStore::eKindStreamTransfer;
  stFaults.dwRefuseCode = 1;
  Store().SetFaults(stFaults);
  // A refused stream transfer has its own code, 17, whatever code the device gave; here that was
  // 1.
  EXPECT_EQ(17, KestoClient_StreamTransferConnect(&hTransfer, m_hUser, 6, &stPara));
}

}  // namespace
