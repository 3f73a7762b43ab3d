// Talk-back end to end: the unit over the real client SDK against the virtual device's voice
// sessions, with the sound devices as files. The microphone's 640-byte blocks leave as 120 bytes
// (G.726, bit-exact with spandsp across blocks) or 164 (IMA ADPCM, as the voice kit codes them);
// the device's voice is decoded in the codec's blocks and played; the eleventh session and the
// twelfth waiting block are refused; the microphone keeps going whatever sizes it delivers, and a
// microphone that was missing is opened by a later connect.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// After the standard headers: spandsp's headers put stand-ins for some of <cmath>'s functions in
// place, which break a <cmath> included after them.
#include <spandsp/telephony.h>
#include <spandsp/g726.h>

#include "AviTestSupport.h"
#include "CInterfaceUnit.h"
#include "CTransferStore.h"
#include "CVirtualDevice.h"
#include "CiuTestSupport.h"
#include "HiVoice.h"
#include "KestoSound.h"
#include "KestoTestEnvironment.h"

namespace {

using DeviceSim::CTransferStore;

using CiuTest::WaitFor;

std::vector<int16_t> Tone(std::size_t nSamples, double dHz) {
  std::vector<int16_t> vecSamples(nSamples);
  for (std::size_t n = 0; n < nSamples; ++n) {
    vecSamples[n] = static_cast<int16_t>(
        std::lround(9000 * std::sin(2 * M_PI * dHz * static_cast<double>(n) / 8000.0)));
  }
  return vecSamples;
}

// The device's voice callback seen by a caller.
struct tagVoiceSeen {
  std::mutex lock;
  int nCalls = 0;
  int32_t hVoice = -1;
  CodecParam stParam{};
  int32_t nDataType = 0;
  std::vector<uint8_t> vecData;
  static int32_t OnVoice(int32_t hVoice, const CodecParam* pParam, int32_t nDataType,
                         const uint8_t* pbyData, uint32_t dwLength, void* pUser) {
    auto* pSelf = static_cast<tagVoiceSeen*>(pUser);
    std::lock_guard<std::mutex> guard(pSelf->lock);
    ++pSelf->nCalls;
    pSelf->hVoice = hVoice;
    pSelf->stParam = *pParam;
    pSelf->nDataType = nDataType;
    pSelf->vecData.assign(pbyData, pbyData + dwLength);
    return 0;
  }
};

class TalkBackTest : public testing::Test {
 protected:
  void SetUp() override {
    const CiuTest::tagRealClient& stClient = CiuTest::RealClient();
    KESTO_NEEDS(stClient.pfnUserLogin != nullptr, "libKestoClientUnit.so in the program folder");
    m_pSound = std::make_shared<KestoSound::CFileSoundBackend>();
    m_pSound->AddOutput("speaker", m_cFolder.File("speaker.pcm"));
    KestoSound::SetBackend(m_pSound);
    m_pDevice = std::make_unique<DeviceSim::CVirtualDevice>();
    ASSERT_EQ(0, m_pDevice->Start());
    m_pUnit = std::make_unique<CIU::CInterfaceUnit>(stClient.stFunctions, m_stSoft, m_stMatrix);
    ASSERT_EQ(0, m_pUnit->StartUp());
  }

  void TearDown() override {
    if (m_pUnit == nullptr) return;
    for (int32_t hVoice : m_vecVoices) m_pUnit->VoiceStreamDisconnect(hVoice);
    for (int32_t hUser : m_vecUsers) CiuTest::RealClient().pfnUserLogout(hUser);
    m_pUnit->CleanUp();
    m_pUnit.reset();
    m_pDevice->Stop();
    KestoSound::SetBackend(nullptr);
  }

  void AddMicrophone() {
    std::ofstream(m_cFolder.File("mic.pcm"), std::ios::binary).flush();
    m_pSound->AddInput("mic", m_cFolder.File("mic.pcm"));
  }
  void Speak(const uint8_t* pbyBytes, std::size_t nBytes) {
    std::ofstream file(m_cFolder.File("mic.pcm"), std::ios::binary | std::ios::app);
    file.write(reinterpret_cast<const char*>(pbyBytes), static_cast<long>(nBytes));
  }
  std::vector<uint8_t> Heard() {
    std::ifstream file(m_cFolder.File("speaker.pcm"), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
  }

  int32_t Login() {
    const UserLoginPara stLogin = CiuTest::DeviceLogin(m_pDevice->GetPort());
    int32_t hUser = -1;
    EXPECT_EQ(0, CiuTest::RealClient().pfnUserLogin(&hUser, &stLogin));
    m_vecUsers.push_back(hUser);
    return hUser;
  }
  // A talk-back session of the codec word (1 G.726, 5 IMA ADPCM) on a login of its own: the
  // connect's result, the handle in *phVoice.
  int Connect(int32_t nVoiceMode, int32_t* phVoice) {
    const VoiceStreamConnectPara stPara{0, nVoiceMode, 1, {}};
    const int nResult = m_pUnit->VoiceStreamConnect(phVoice, static_cast<uint32_t>(Login()), &stPara);
    if (nResult == 0) m_vecVoices.push_back(*phVoice);
    return nResult;
  }
  CTransferStore& Store() { return CTransferStore::Of(*m_pDevice); }
  uint32_t LastVoiceSession() { return Store().Sessions(CTransferStore::eKindVoice).back(); }
  std::vector<std::vector<uint8_t>> Received(uint32_t dwFlag) {
    CTransferStore::tagSession stSession;
    Store().GetSession(dwFlag, stSession);
    std::vector<std::vector<uint8_t>> vecBlocks;
    for (const auto& stItem : stSession.vecItems) vecBlocks.push_back(stItem.vecData);
    return vecBlocks;
  }
  bool WaitMedia(uint32_t dwFlag) {
    return WaitFor([&] {
      CTransferStore::tagSession stSession;
      return Store().GetSession(dwFlag, stSession) && stSession.bMediaOpen;
    });
  }

  CiuTest::CTempFolder m_cFolder;
  std::shared_ptr<KestoSound::CFileSoundBackend> m_pSound;
  std::unique_ptr<DeviceSim::CVirtualDevice> m_pDevice;
  CIU::tagSoftPlayerAddress m_stSoft{CiuTest::ProgramFolder()};
  CIU::tagMatrixPlayerAddress m_stMatrix{CiuTest::ProgramFolder()};
  std::unique_ptr<CIU::CInterfaceUnit> m_pUnit;
  std::vector<int32_t> m_vecUsers;
  std::vector<int32_t> m_vecVoices;
};

TEST_F(TalkBackTest, G726BlocksLeaveAs120BytesAndTheDevicesVoiceIsPlayedIn120ByteBlocks) {
  AddMicrophone();
  int32_t hVoice = -1;
  ASSERT_EQ(0, Connect(1, &hVoice));
  const uint32_t dwFlag = LastVoiceSession();
  EXPECT_EQ(1u, [&] { CTransferStore::tagSession st; Store().GetSession(dwFlag, st); return st.dwVoiceMode; }());
  constexpr int kBlocks = 25;
  const std::vector<int16_t> vecPcm = Tone(320 * kBlocks, 300);
  Speak(reinterpret_cast<const uint8_t*>(vecPcm.data()), vecPcm.size() * 2);
  ASSERT_TRUE(WaitFor([&] { return Received(dwFlag).size() == kBlocks; }));
  g726_state_t* pSpan = g726_init(nullptr, 24000, G726_ENCODING_LINEAR, G726_PACKING_RIGHT);
  std::vector<uint8_t> vecExpected(120 * kBlocks);
  g726_encode(pSpan, vecExpected.data(), vecPcm.data(), 320 * kBlocks);
  g726_free(pSpan);
  std::vector<uint8_t> vecSent;
  for (const auto& vecBlock : Received(dwFlag)) {
    ASSERT_EQ(120u, vecBlock.size());
    vecSent.insert(vecSent.end(), vecBlock.begin(), vecBlock.end());
  }
  EXPECT_EQ(vecExpected, vecSent);

  // 330 bytes of the device's voice are decoded as 120, 120 and 90 bytes.
  tagVoiceSeen stSeen;
  ASSERT_EQ(0, m_pUnit->VoiceStreamCB(hVoice, &tagVoiceSeen::OnVoice, &stSeen));
  const std::vector<uint8_t> vecVoice(vecExpected.begin(), vecExpected.begin() + 330);
  ASSERT_TRUE(WaitMedia(dwFlag));
  ASSERT_EQ(0, Store().PushToSession(dwFlag, vecVoice));
  ASSERT_TRUE(WaitFor([&] { return Heard().size() >= 640 + 640 + 480; }));
  g726_state_t* pDecoder = g726_init(nullptr, 24000, G726_ENCODING_LINEAR, G726_PACKING_RIGHT);
  std::vector<int16_t> vecExpectedPcm(880);
  ASSERT_EQ(880, g726_decode(pDecoder, vecExpectedPcm.data(), vecVoice.data(), 330));
  g726_free(pDecoder);
  const std::vector<uint8_t> vecHeard = Heard();
  ASSERT_EQ(1760u, vecHeard.size());
  EXPECT_EQ(0, std::memcmp(vecExpectedPcm.data(), vecHeard.data(), vecHeard.size()));
  // The caller saw the coded voice before it was decoded.
  std::lock_guard<std::mutex> guard(stSeen.lock);
  EXPECT_EQ(1, stSeen.nCalls);
  EXPECT_EQ(hVoice, stSeen.hVoice);
  EXPECT_EQ(1, stSeen.stParam.CodecID);
  EXPECT_EQ(1u, stSeen.stParam.nChannel);
  EXPECT_EQ(16u, stSeen.stParam.nBitsPerSample);
  EXPECT_EQ(8000u, stSeen.stParam.nSampleRate);
  EXPECT_EQ(2, stSeen.nDataType);
  EXPECT_EQ(vecVoice, stSeen.vecData);
}

TEST_F(TalkBackTest, ImaBlocksLeaveAs164BytesAndTheDevicesBlocksArePlayedAs640) {
  AddMicrophone();
  int32_t hVoice = -1;
  ASSERT_EQ(0, Connect(5, &hVoice));
  const uint32_t dwFlag = LastVoiceSession();
  constexpr int kBlocks = 12;
  const std::vector<int16_t> vecPcm = Tone(320 * kBlocks, 500);
  Speak(reinterpret_cast<const uint8_t*>(vecPcm.data()), vecPcm.size() * 2);
  ASSERT_TRUE(WaitFor([&] { return Received(dwFlag).size() == kBlocks; }));
  HiVoiceCoderState stKit;
  HI_VOICE_EncReset(&stKit, HI_VOICE_CODEC_IMA_ADPCM);
  const std::vector<std::vector<uint8_t>> vecSent = Received(dwFlag);
  for (int nBlock = 0; nBlock < kBlocks; ++nBlock) {
    int16_t anBlock[321];
    std::memcpy(anBlock, vecPcm.data() + 320 * nBlock, 640);
    anBlock[320] = anBlock[319];
    uint8_t abyFrame[4 + 164];
    HI_VOICE_EncodeFrame(&stKit, anBlock, abyFrame, 321);
    EXPECT_EQ(std::vector<uint8_t>(abyFrame + 4, abyFrame + 168), vecSent[static_cast<std::size_t>(nBlock)])
        << "block " << nBlock;
  }
  // Two of the device's blocks in one delivery: two blocks of 640 bytes, as the kit decodes them.
  std::vector<uint8_t> vecVoice = vecSent[3];
  vecVoice.insert(vecVoice.end(), vecSent[4].begin(), vecSent[4].end());
  ASSERT_TRUE(WaitMedia(dwFlag));
  ASSERT_EQ(0, Store().PushToSession(dwFlag, vecVoice));
  ASSERT_TRUE(WaitFor([&] { return Heard().size() >= 1280; }));
  HiVoiceCoderState stDecoder;
  HI_VOICE_DecReset(&stDecoder, HI_VOICE_CODEC_IMA_ADPCM);
  std::vector<int16_t> vecExpected;
  for (int nBlock = 3; nBlock <= 4; ++nBlock) {
    uint8_t abyFrame[4 + 164] = {0x00, 0x01, 0x52, 0x00};
    std::memcpy(abyFrame + 4, vecSent[static_cast<std::size_t>(nBlock)].data(), 164);
    int16_t anOut[320];
    uint16_t wLength = 164;
    HI_VOICE_DecodeFrame(&stDecoder, abyFrame, anOut, &wLength);
    vecExpected.insert(vecExpected.end(), anOut, anOut + 320);
  }
  const std::vector<uint8_t> vecHeard = Heard();
  ASSERT_EQ(1280u, vecHeard.size());
  EXPECT_EQ(0, std::memcmp(vecExpected.data(), vecHeard.data(), 1280));
}

TEST_F(TalkBackTest, AnotherCodecWordIsRefusedBeforeAnythingIsOpened) {
  AddMicrophone();
  CiuTest::CLogCapture cLog;
  int32_t hVoice = -1;
  for (int32_t nMode : {0, 2, 3, 4, 6}) {
    EXPECT_EQ(10001, Connect(nMode, &hVoice)) << nMode;
    EXPECT_EQ(1, cLog.Count("语音连接失败.编码模式错误:" + std::to_string(nMode) + "\n"));
  }
  EXPECT_TRUE(Store().Sessions(CTransferStore::eKindVoice).empty());
  EXPECT_EQ(0, m_pSound->OpenCount("mic"));
  EXPECT_EQ(10001, m_pUnit->VoiceStreamConnect(&hVoice, 0, nullptr));
}

TEST_F(TalkBackTest, TheEleventhSessionIsRefusedAndItsSdkSessionClosed) {
  AddMicrophone();
  CiuTest::CLogCapture cLog;
  for (int n = 0; n < 10; ++n) {
    int32_t hVoice = -1;
    ASSERT_EQ(0, Connect(n % 2 == 0 ? 1 : 5, &hVoice)) << n;
  }
  int32_t hVoice = -1;
  EXPECT_EQ(10101, Connect(1, &hVoice));
  EXPECT_EQ(1, cLog.Count("当前已经到达对讲的最大路数\n"));
  const std::vector<uint32_t> vecSessions = Store().Sessions(CTransferStore::eKindVoice);
  ASSERT_EQ(11u, vecSessions.size());
  CTransferStore::tagSession stSession;
  ASSERT_TRUE(Store().GetSession(vecSessions.back(), stSession));
  EXPECT_TRUE(stSession.bReleased);
  ASSERT_TRUE(Store().GetSession(vecSessions.front(), stSession));
  EXPECT_FALSE(stSession.bReleased);
  // One microphone serves them all; a closed session frees its place.
  EXPECT_EQ(1, m_pSound->OpenCount("mic"));
  ASSERT_EQ(0, m_pUnit->VoiceStreamDisconnect(m_vecVoices.front()));
  m_vecVoices.erase(m_vecVoices.begin());
  EXPECT_EQ(0, Connect(5, &hVoice));
}

TEST_F(TalkBackTest, WithElevenBlocksWaitingTheTwelfthIsDropped) {
  AddMicrophone();
  CiuTest::CLogCapture cLog;
  int32_t hVoice = -1;
  ASSERT_EQ(0, Connect(1, &hVoice));
  const uint32_t dwFlag = LastVoiceSession();
  ASSERT_TRUE(WaitMedia(dwFlag));
  // The speaker plays nothing more: twelve blocks arrive at once.
  m_pSound->HoldOutputs(true);
  const std::vector<uint8_t> vecVoice(120 * 12, 0x93);
  ASSERT_EQ(0, Store().PushToSession(dwFlag, vecVoice));
  ASSERT_TRUE(WaitFor([&] { return cLog.Contains("More Packet, Throw Some Packet"); }));
  EXPECT_EQ(1, cLog.Count("More Packet, Throw Some Packet m_nPacketCount = 11\n"));
  EXPECT_EQ(11, m_pUnit->Talk().OutputOf(hVoice)->PacketCount());
  m_pSound->HoldOutputs(false);
  ASSERT_TRUE(WaitFor([&] { return m_pUnit->Talk().OutputOf(hVoice)->PacketCount() == 0; }));
  EXPECT_EQ(11u * 640, Heard().size());
}

TEST_F(TalkBackTest, TheMicrophoneGoesOnWhateverSizesItDelivers) {
  AddMicrophone();
  int32_t hVoice = -1;
  ASSERT_EQ(0, Connect(1, &hVoice));
  const uint32_t dwFlag = LastVoiceSession();
  // 40 deliveries of 173 bytes, each read as it comes: none of them is a whole block.
  const std::vector<int16_t> vecPcm = Tone(4000, 250);
  const auto* pbyPcm = reinterpret_cast<const uint8_t*>(vecPcm.data());
  for (int n = 0; n < 40; ++n) {
    Speak(pbyPcm + 173 * n, 173);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // 6,920 bytes are ten whole blocks and 520 bytes that wait for the next.
  ASSERT_TRUE(WaitFor([&] { return Received(dwFlag).size() == 10; }));
  Speak(pbyPcm + 6920, 120);
  ASSERT_TRUE(WaitFor([&] { return Received(dwFlag).size() == 11; }));
}

TEST_F(TalkBackTest, AMicrophoneMissingAtTheFirstConnectIsOpenedByALaterOne) {
  int32_t hFirst = -1;
  // Without a microphone the session still opens and the device's voice is played.
  ASSERT_EQ(0, Connect(1, &hFirst));
  const uint32_t dwFirst = LastVoiceSession();
  ASSERT_TRUE(WaitMedia(dwFirst));
  ASSERT_EQ(0, Store().PushToSession(dwFirst, std::vector<uint8_t>(120, 0x21)));
  ASSERT_TRUE(WaitFor([&] { return Heard().size() == 640; }));
  AddMicrophone();
  int32_t hSecond = -1;
  ASSERT_EQ(0, Connect(1, &hSecond));
  const uint32_t dwSecond = LastVoiceSession();
  EXPECT_EQ(1, m_pSound->OpenCount("mic"));
  const std::vector<int16_t> vecPcm = Tone(320 * 3, 400);
  Speak(reinterpret_cast<const uint8_t*>(vecPcm.data()), vecPcm.size() * 2);
  // Both sessions get the microphone's blocks.
  ASSERT_TRUE(WaitFor([&] { return Received(dwFirst).size() == 3 && Received(dwSecond).size() == 3; }));
  EXPECT_EQ(Received(dwFirst), Received(dwSecond));
}

TEST_F(TalkBackTest, UnknownHandlesAndALostOutputDevice) {
  AddMicrophone();
  CiuTest::CLogCapture cLog;
  tagVoiceSeen stSeen;
  EXPECT_EQ(10206, m_pUnit->VoiceStreamCB(12345, &tagVoiceSeen::OnVoice, &stSeen));
  EXPECT_EQ(10206, m_pUnit->VoiceStreamCB(-1, &tagVoiceSeen::OnVoice, &stSeen));
  EXPECT_EQ(2, cLog.Count("无效对讲连接句柄\n"));
  // Without a sound output the connect fails with 10205 and closes the SDK's session again.
  KestoSound::SetBackend(std::make_shared<KestoSound::CFileSoundBackend>());
  int32_t hVoice = -1;
  EXPECT_EQ(10205, Connect(1, &hVoice));
  CTransferStore::tagSession stSession;
  ASSERT_TRUE(Store().GetSession(LastVoiceSession(), stSession));
  EXPECT_TRUE(stSession.bReleased);
}

}  // namespace
