// Classic talk-back and transparent channels through the exported functions against the virtual
// device's classic mode, and the transparent channel's reading of records on its own.

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <functional>
#include <mutex>

#include "../api/LogCapture.h"
#include "../api/PeerSockets.h"
#include "CTransparentChannelClassic.h"
#include "ClassicServiceTestKit.h"

namespace {

using namespace ClassicServiceTestKit;

struct tagDataCalls {
  static int32_t OnVoice(int32_t, uint32_t dwEvent, const VoiceStreamData* pData, void* pUser) {
    auto* pSelf = static_cast<tagDataCalls*>(pUser);
    std::lock_guard<std::mutex> guard(pSelf->lock);
    pSelf->vecData.emplace_back(pData->m_pbyData, pData->m_pbyData + pData->m_dwLength);
    pSelf->vecTypes.push_back(dwEvent == 2 && pData->m_dwDataType == 2 ? 2 : 0);
    return 0;
  }
  static int32_t OnTransparent(int32_t, const MediaDataBlock* pData, void* pUser) {
    auto* pSelf = static_cast<tagDataCalls*>(pUser);
    std::lock_guard<std::mutex> guard(pSelf->lock);
    pSelf->vecData.emplace_back(pData->m_pbyData, pData->m_pbyData + pData->m_dwLength);
    return 0;
  }
  std::vector<Bytes> Data() {
    std::lock_guard<std::mutex> guard(lock);
    return vecData;
  }
  std::size_t Count() {
    std::lock_guard<std::mutex> guard(lock);
    return vecData.size();
  }
  std::mutex lock;
  std::vector<Bytes> vecData;
  std::vector<int> vecTypes;
};

Bytes Record(uint32_t dwMarker, uint32_t dwSequence, const Bytes& vecData, uint32_t dwLength) {
  Bytes v;
  for (uint32_t w : {dwMarker, dwSequence, 0u, dwLength})
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(w >> (8 * i)));
  v.insert(v.end(), vecData.begin(), vecData.end());
  return v;
}

class CClassicVoiceTest : public CClassicServiceTest {
 protected:
  // The connection alone, without a callback.
  int32_t OpenVoice(int32_t iMode) {
    VoiceStreamConnectPara stPara{0, iMode, 1, {0, 0, 0}};
    int32_t hVoice = -1;
    if (KestoClient_VoiceStreamConnect(&hVoice, static_cast<uint32_t>(m_hUser), &stPara) != 0)
      return -1;
    return hVoice;
  }
  static int32_t SetVoiceCB(int32_t hVoice, tagDataCalls& cCalls) {
    return KestoClient_VoiceStreamCB(static_cast<uint32_t>(hVoice), &tagDataCalls::OnVoice,
                                     &cCalls);
  }
  int32_t ConnectVoice(int32_t iMode, tagDataCalls& cCalls) {
    const int32_t hVoice = OpenVoice(iMode);
    if (hVoice < 0 || SetVoiceCB(hVoice, cCalls) != 0) return -1;
    return hVoice;
  }
  int32_t OpenTransparent() {
    TransparentChannelPara stPara{2, 9600};
    int32_t hChannel = -1;
    if (KestoClient_TransparentChannelConnect(&hChannel, static_cast<uint32_t>(m_hUser), &stPara) !=
        0)
      return -1;
    return hChannel;
  }
  static int32_t SetTransparentCB(int32_t hChannel, tagDataCalls& cCalls) {
    return KestoClient_TransparentChannelCB(static_cast<uint32_t>(hChannel),
                                            &tagDataCalls::OnTransparent, &cCalls);
  }
  int32_t ConnectTransparent(tagDataCalls& cCalls) {
    const int32_t hChannel = OpenTransparent();
    if (hChannel < 0 || SetTransparentCB(hChannel, cCalls) != 0) return -1;
    return hChannel;
  }
};

TEST_F(CClassicVoiceTest, AudioLeavesInFramesAndOnlyWholeDeviceFramesArrive) {
  tagDataCalls cCalls;
  const int32_t hVoice = ConnectVoice(1, cCalls);
  ASSERT_GE(hVoice, 512);
  Bytes vecAudio(320);
  for (std::size_t i = 0; i < vecAudio.size(); ++i) vecAudio[i] = static_cast<uint8_t>(i);
  const MediaDataBlock stBlock{vecAudio.data(), static_cast<uint32_t>(vecAudio.size())};
  ASSERT_EQ(0, KestoClient_VoiceStreamSend(static_cast<uint32_t>(hVoice), &stBlock));
  ASSERT_TRUE(WaitFor([&] { return Classic().Transfers().VoiceFrames().size() == 1; }));
  const Bytes vecFrame = Classic().Transfers().VoiceFrames()[0];
  ASSERT_EQ(332u, vecFrame.size());
  EXPECT_EQ((Bytes{0x00, 0x00, 0x01, 0x80, 0, 0, 0, 0, 0x4C, 0x01, 0x00, 0x00}),
            Bytes(vecFrame.begin(), vecFrame.begin() + 12));
  EXPECT_EQ(vecAudio, Bytes(vecFrame.begin() + 12, vecFrame.end()));
  // The device's frames: only those of 164 bytes reach the callback, as {data, 164, 2}.
  ASSERT_EQ(1u, Classic().Transfers().PushVoice(Bytes(160, 0x11)));
  ASSERT_EQ(1u, Classic().Transfers().PushVoice(Bytes(164, 0x22)));
  ASSERT_TRUE(WaitFor([&] { return cCalls.Count() == 1; }));
  EXPECT_EQ(Bytes(164, 0x22), cCalls.Data()[0]);
  EXPECT_EQ(2, cCalls.vecTypes[0]);
  // A block the send buffer cannot hold is refused whole.
  Bytes vecHuge(1048576 - 11);
  const MediaDataBlock stHuge{vecHuge.data(), static_cast<uint32_t>(vecHuge.size())};
  EXPECT_EQ(4, KestoClient_VoiceStreamSend(static_cast<uint32_t>(hVoice), &stHuge));
  EXPECT_EQ(0, KestoClient_VoiceStreamDisconnect(static_cast<uint32_t>(hVoice)));
  EXPECT_EQ(1u, Classic().Transfers().VoiceDestroyCount());
  EXPECT_EQ(0u, MediaClientsInUse());
}

TEST_F(CClassicVoiceTest, AModeThatSendsNothingIsRefused) {
  tagDataCalls cCalls;
  const int32_t hVoice = ConnectVoice(2, cCalls);
  ASSERT_GE(hVoice, 512);
  Bytes vecAudio(320);
  const MediaDataBlock stBlock{vecAudio.data(), static_cast<uint32_t>(vecAudio.size())};
  EXPECT_EQ(1, KestoClient_VoiceStreamSend(static_cast<uint32_t>(hVoice), &stBlock));
  // A send writes its frame to the media connection before it returns. That connection's end,
  // shut for writing behind it, reaches the device after every byte written before: once the
  // device has read the end, a frame that went out would have been read as well.
  const std::vector<int> vecSockets = ClientTestKit::SocketsToPort(Classic().GetMediaPort());
  ASSERT_EQ(1u, vecSockets.size());
  ASSERT_EQ(0, shutdown(vecSockets[0], SHUT_WR));
  ASSERT_TRUE(WaitFor([&] {
    return Classic().Transfers().OpenCount(DeviceSim::CClassicTransferService::eKind::eVoice) == 0;
  }));
  EXPECT_TRUE(Classic().Transfers().VoiceFrames().empty());
  EXPECT_EQ(0, KestoClient_VoiceStreamDisconnect(static_cast<uint32_t>(hVoice)));
}

TEST_F(CClassicVoiceTest, ALostConnectionIsConnectedAgainOnce) {
  tagDataCalls cCalls;
  const int32_t hVoice = ConnectVoice(5, cCalls);
  ASSERT_GE(hVoice, 512);
  ASSERT_EQ(1u, Classic().Transfers().DropMediaConnections());
  ASSERT_TRUE(WaitFor([&] { return Classic().Transfers().VoiceCreateCount() == 2; }));
  ASSERT_TRUE(WaitFor([&] { return Classic().Transfers().OpenCount() == 1; }));
  // Done with it, the reconnect list drops the request (once the recovery has returned).
  EXPECT_TRUE(WaitFor([] { return CGlobalObject::Instance().ReconnectList().PendingCount() == 0; }));
  ASSERT_EQ(1u, Classic().Transfers().PushVoice(Bytes(164, 0x33)));
  ASSERT_TRUE(WaitFor([&] { return cCalls.Count() == 1; }));
  EXPECT_EQ(2u, Classic().Transfers().VoiceCreateCount());
  EXPECT_EQ(0, KestoClient_VoiceStreamDisconnect(static_cast<uint32_t>(hVoice)));
}

TEST_F(CClassicVoiceTest, TransparentAnswersMatchTheLastRecordSent) {
  tagDataCalls cCalls;
  const int32_t hChannel = ConnectTransparent(cCalls);
  ASSERT_GE(hChannel, 512);
  for (uint8_t i = 0; i < 3; ++i) {
    const Bytes vecData(10 + i, static_cast<uint8_t>(0x40 + i));
    const MediaDataBlock stBlock{vecData.data(), static_cast<uint32_t>(vecData.size())};
    ASSERT_EQ(0, KestoClient_TransparentChannelWrite(static_cast<uint32_t>(hChannel), &stBlock));
    ASSERT_TRUE(WaitFor([&] { return cCalls.Count() == i + 1u; }));
    EXPECT_EQ(vecData, cCalls.Data()[i]);
  }
  // After three records: an answer to the third (sequence 2) arrives, one to the second not.
  ASSERT_EQ(1u, Classic().Transfers().PushTransparent({1, 2, 3}, true, 1));
  ASSERT_EQ(1u, Classic().Transfers().PushTransparent({4, 5, 6}, true, 2));
  ASSERT_TRUE(WaitFor([&] { return cCalls.Count() == 4; }));
  EXPECT_EQ((Bytes{4, 5, 6}), cCalls.Data()[3]);
  // The device's own data always.
  ASSERT_EQ(1u, Classic().Transfers().PushTransparent(Bytes(24, 0x77)));
  ASSERT_TRUE(WaitFor([&] { return cCalls.Count() == 5; }));
  EXPECT_EQ(Bytes(24, 0x77), cCalls.Data()[4]);
  Bytes vecTooLong(1025);
  const MediaDataBlock stTooLong{vecTooLong.data(), static_cast<uint32_t>(vecTooLong.size())};
  EXPECT_EQ(1, KestoClient_TransparentChannelWrite(static_cast<uint32_t>(hChannel), &stTooLong));
  EXPECT_EQ(3u, Classic().Transfers().TransparentRecords().size());
  EXPECT_EQ(0, KestoClient_TransparentChannelDisconnect(static_cast<uint32_t>(hChannel)));
  EXPECT_EQ(0u, MediaClientsInUse());
}

// A talk-back or transparent object serves one user after another, and a user sets its callback
// only once its connection stands. What the device sends before then reaches nobody: before, it
// reached the callback and data of the object's previous user, which may be gone.
TEST_F(CClassicVoiceTest, AReusedObjectReportsNothingToItsPreviousUser) {
  struct tagCase {
    const char* pszName;
    DeviceSim::CClassicTransferService::eKind eKind;
    std::function<int32_t()> fnOpen;
    std::function<int32_t(int32_t, tagDataCalls&)> fnSetCB;
    std::function<int32_t(int32_t)> fnClose;
    // Device data for the callback, with its first byte.
    std::function<uint32_t(DeviceSim::CClassicTransferService&, uint8_t)> fnPush;
    // Device data that the client reads and logs as refused, whatever callback is set.
    std::function<uint32_t(DeviceSim::CClassicTransferService&)> fnPushRefused;
    const char* pszRefused;
  };
  const tagCase astCases[] = {
      {"talk-back", DeviceSim::CClassicTransferService::eKind::eVoice,
       [this] { return OpenVoice(5); }, SetVoiceCB,
       [](int32_t h) { return KestoClient_VoiceStreamDisconnect(static_cast<uint32_t>(h)); },
       [](DeviceSim::CClassicTransferService& cDevice, uint8_t byFirst) {
         Bytes vecFrame(164, 0x55);
         vecFrame[0] = byFirst;
         return cDevice.PushVoice(vecFrame);
       },
       [](DeviceSim::CClassicTransferService& cDevice) { return cDevice.PushVoice(Bytes(160, 0x66)); },
       "CVoiceStreamClassic::ReceiveMediaStream"},
      {"transparent channel", DeviceSim::CClassicTransferService::eKind::eTransparent,
       [this] { return OpenTransparent(); },
       SetTransparentCB,
       [](int32_t h) {
         return KestoClient_TransparentChannelDisconnect(static_cast<uint32_t>(h));
       },
       [](DeviceSim::CClassicTransferService& cDevice, uint8_t byFirst) {
         return cDevice.PushTransparent(Bytes(8, byFirst));
       },
       // With no callback, the device's data is logged as lost.
       nullptr, "CTransparentChannelClassic::ProcessRecords"},
  };
  for (const tagCase& stCase : astCases) {
    SCOPED_TRACE(stCase.pszName);
    tagDataCalls cOld;
    const int32_t hOld = stCase.fnOpen();
    ASSERT_GE(hOld, 512);
    ASSERT_EQ(0, stCase.fnSetCB(hOld, cOld));
    ASSERT_EQ(1u, stCase.fnPush(Classic().Transfers(), 1));
    ASSERT_TRUE(WaitFor([&] { return cOld.Count() == 1; }));
    ASSERT_EQ(0, stCase.fnClose(hOld));
    // The device learns of a closed transparent channel only when it reads the connection's end;
    // until then it would push to the old connection as well.
    ASSERT_TRUE(WaitFor([&] { return Classic().Transfers().OpenCount(stCase.eKind) == 0; }));
    // The next user's connection takes the same object; the device speaks before the user has
    // set a callback.
    CLogCapture cLog;
    const int32_t hNew = stCase.fnOpen();
    ASSERT_GE(hNew, 512);
    ASSERT_EQ(1u, Classic().Transfers().OpenCount(stCase.eKind));
    ASSERT_EQ(1u, stCase.fnPush(Classic().Transfers(), 2));
    if (stCase.fnPushRefused) {
      ASSERT_EQ(1u, stCase.fnPushRefused(Classic().Transfers()));
    }
    // Read by the client once the refusal is logged, or once it reached the old callback.
    ASSERT_TRUE(WaitFor([&] {
      return cLog.Count({stCase.pszRefused, "Failed"}) >= 1 || cOld.Count() > 1;
    }));
    EXPECT_EQ(1u, cOld.Count());
    // The new user's callback takes what comes after it.
    tagDataCalls cNew;
    ASSERT_EQ(0, stCase.fnSetCB(hNew, cNew));
    ASSERT_EQ(1u, stCase.fnPush(Classic().Transfers(), 3));
    ASSERT_TRUE(WaitFor([&] { return cNew.Count() == 1; }));
    EXPECT_EQ(3, cNew.Data()[0][0]);
    EXPECT_EQ(1u, cOld.Count());
    EXPECT_EQ(0, stCase.fnClose(hNew));
  }
  EXPECT_EQ(0u, MediaClientsInUse());
}

TEST(CClassicTransparentRecordTest, RecordsAreReadByMarkerAndLength) {
  NWTransparentChannel::CTransparentChannelClassic cChannel;
  tagDataCalls cCalls;
  cChannel.SetCallBack(&tagDataCalls::OnTransparent, &cCalls);
  constexpr uint32_t kDevice = 0x87564321;
  Bytes vecWire = {0x01, 0x02, 0x21};  // garbage before the first marker
  const Bytes a = Record(kDevice, 0, Bytes(5, 0xA1), 5);
  const Bytes b = Record(kDevice, 0, Bytes(24, 0xB2), 24);
  const Bytes tooLong = Record(kDevice, 0, {}, 2000);
  vecWire.insert(vecWire.end(), a.begin(), a.end());
  vecWire.insert(vecWire.end(), tooLong.begin(), tooLong.end());
  vecWire.insert(vecWire.end(), b.begin(), b.begin() + 20);
  EXPECT_EQ(1u, cChannel.ProcessRecords(vecWire.data(), static_cast<uint32_t>(vecWire.size())));
  // The rest of the second record completes it.
  EXPECT_EQ(1u, cChannel.ProcessRecords(b.data() + 20, static_cast<uint32_t>(b.size() - 20)));
  const auto vecData = cCalls.Data();
  ASSERT_EQ(2u, vecData.size());
  EXPECT_EQ(Bytes(5, 0xA1), vecData[0]);
  EXPECT_EQ(Bytes(24, 0xB2), vecData[1]);
  // An answer before anything was sent answers nothing.
  const Bytes c = Record(0x56784321, 0, {9}, 1);
  EXPECT_EQ(0u, cChannel.ProcessRecords(c.data(), static_cast<uint32_t>(c.size())));
}

}  // namespace
