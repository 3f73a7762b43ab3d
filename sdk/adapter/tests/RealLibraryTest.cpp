// The adapter with the suite's real libraries from the program folder: the private protocol
// library (started, stopped and reached through the adapter) and the RTSP library against a real
// RTSP server on loopback, whose frames and link events come back with the adapter's handles.

#include <arpa/inet.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Brevan.h"
#include "CCapturedOutput.h"
#include "CFakeFolder.h"
#include "CFakeRecorder.h"
#include "CFrameCollector.h"
#include "CLiveStreamService.h"
#include "CRtspServerProcess.h"
#include "CVirtualDevice.h"
#include "ClientConfigTypes.h"
#include "IProtocol.h"
#include "KestoClient.h"
#include "MediaStreamFormat.h"

namespace {

// A TCP port on 127.0.0.1: listening while the object lives, or one that was free a moment ago.
class CLoopbackPort {
 public:
  explicit CLoopbackPort(bool bListen) {
    m_nSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in stAddress{};
    stAddress.sin_family = AF_INET;
    stAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_nSocket, reinterpret_cast<sockaddr*>(&stAddress), sizeof stAddress);
    socklen_t length = sizeof stAddress;
    getsockname(m_nSocket, reinterpret_cast<sockaddr*>(&stAddress), &length);
    m_wPort = ntohs(stAddress.sin_port);
    if (bListen) {
      listen(m_nSocket, 4);
    } else {
      close(m_nSocket);
      m_nSocket = -1;
    }
  }
  ~CLoopbackPort() {
    if (m_nSocket >= 0) close(m_nSocket);
  }
  uint16_t Port() const { return m_wPort; }

 private:
  int m_nSocket = -1;
  uint16_t m_wPort = 0;
};

// The private protocol library's own exports, from the same file the adapter loaded.
struct PrivateLibrary {
  decltype(&KestoClient_Start) pfnStart = nullptr;
  decltype(&KestoClient_Stop) pfnStop = nullptr;
  decltype(&KestoClient_UserLogin) pfnUserLogin = nullptr;
  decltype(&KestoClient_UserLogout) pfnUserLogout = nullptr;
  decltype(&KestoClient_GetAttribute) pfnGetAttribute = nullptr;
  decltype(&KestoClient_SetAttribute) pfnSetAttribute = nullptr;
  decltype(&KestoClient_DeviceIsOnline) pfnDeviceIsOnline = nullptr;
  decltype(&KestoClient_RealStreamConnect) pfnRealStreamConnect = nullptr;
  decltype(&KestoClient_RealStreamDisconnect) pfnRealStreamDisconnect = nullptr;

  bool Load() {
    const std::string strPath = CFakeFolder::ProgramFolder() + "/libKestoClientUnit.so";
    void* pLibrary = dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (pLibrary == nullptr) return false;
    pfnStart = reinterpret_cast<decltype(pfnStart)>(dlsym(pLibrary, "KestoClient_Start"));
    pfnStop = reinterpret_cast<decltype(pfnStop)>(dlsym(pLibrary, "KestoClient_Stop"));
    pfnUserLogin =
        reinterpret_cast<decltype(pfnUserLogin)>(dlsym(pLibrary, "KestoClient_UserLogin"));
    pfnUserLogout =
        reinterpret_cast<decltype(pfnUserLogout)>(dlsym(pLibrary, "KestoClient_UserLogout"));
    pfnGetAttribute =
        reinterpret_cast<decltype(pfnGetAttribute)>(dlsym(pLibrary, "KestoClient_GetAttribute"));
    pfnSetAttribute =
        reinterpret_cast<decltype(pfnSetAttribute)>(dlsym(pLibrary, "KestoClient_SetAttribute"));
    pfnDeviceIsOnline = reinterpret_cast<decltype(pfnDeviceIsOnline)>(
        dlsym(pLibrary, "KestoClient_DeviceIsOnline"));
    pfnRealStreamConnect = reinterpret_cast<decltype(pfnRealStreamConnect)>(
        dlsym(pLibrary, "KestoClient_RealStreamConnect"));
    pfnRealStreamDisconnect = reinterpret_cast<decltype(pfnRealStreamDisconnect)>(
        dlsym(pLibrary, "KestoClient_RealStreamDisconnect"));
    return pfnStart && pfnStop && pfnUserLogin && pfnUserLogout && pfnGetAttribute &&
           pfnSetAttribute && pfnDeviceIsOnline && pfnRealStreamConnect && pfnRealStreamDisconnect;
  }
};

UserLoginPara LoginRecord(const std::string& strAddress, uint32_t dwPort, const char* pszUser,
                          const char* pszPassword, uint32_t dwProtocolType = 0) {
  UserLoginPara stPara{};
  std::strncpy(stPara.ServerIP, strAddress.c_str(), sizeof stPara.ServerIP - 1);
  stPara.CommandPort = dwPort;
  std::strncpy(stPara.UName, pszUser, sizeof stPara.UName - 1);
  std::strncpy(stPara.UPass, pszPassword, sizeof stPara.UPass - 1);
  stPara.ProtocolType = dwProtocolType;
  return stPara;
}

class BrevanRealLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_library.Load()) << "libKestoClientUnit.so beside the test program";
    ASSERT_EQ(0, Brevan_Start());
  }
  void TearDown() override {
    Brevan_Start();
    for (int32_t h = 0; h < BREVAN_HANDLE_COUNT; ++h) Brevan_RealStreamDisconnect(h);
    for (int32_t h = 0; h < BREVAN_HANDLE_COUNT; ++h) Brevan_UserLogout(h);
    Brevan_Stop();
  }

  PrivateLibrary m_library;
};

TEST_F(BrevanRealLibraryTest, AdapterStartsAndStopsThePrivateLibrary) {
  EXPECT_EQ(CLIENT_RESULT_ALREADY_STARTED, m_library.pfnStart());
  ASSERT_EQ(0, Brevan_Stop());
  EXPECT_EQ(CLIENT_RESULT_NOT_STARTED, m_library.pfnStop());
}

TEST_F(BrevanRealLibraryTest, LoginToAClosedPortFailsWithTheLibrarysResult) {
  const CLoopbackPort closed(false);
  for (uint32_t dwProtocolType : {0u, 2u}) {
    SCOPED_TRACE(dwProtocolType);
    const UserLoginPara stPara =
        LoginRecord("127.0.0.1", closed.Port(), "admin", "pw", dwProtocolType);
    int32_t hDirect = 77;
    const int32_t nDirect = m_library.pfnUserLogin(&hDirect, &stPara);
    int32_t hUser = 123;
    const int32_t nResult = Brevan_UserLogin(&hUser, PROTOCOL_INDEX_PRIVATE, &stPara);
    EXPECT_NE(0, nResult);
    EXPECT_NE(BREVAN_RESULT_NOT_STARTED, nResult);
    EXPECT_EQ(nDirect, nResult);
    EXPECT_EQ(123, hUser);
  }
}

// A login through the adapter to the virtual device: the private library probes the protocol
// (generation 0), and the device's event comes back with the adapter's own handle.
TEST_F(BrevanRealLibraryTest, LoginToTheVirtualDeviceAndRelayedEvents) {
  DeviceSim::tagDeviceSettings stSettings;
  stSettings.vecUsers = {{"admin", "dev-pass-1"}};
  DeviceSim::CVirtualDevice device(stSettings);
  ASSERT_EQ(0, device.Start());
  const UserLoginPara stPara = LoginRecord("127.0.0.1", device.GetPort(), "admin", "dev-pass-1", 0);
  // A login made around the adapter takes the library's first handle, so that the adapter's
  // handle and the library's differ.
  int32_t hDirect = -1;
  ASSERT_EQ(0, m_library.pfnUserLogin(&hDirect, &stPara));
  int32_t hUser = -1;
  ASSERT_EQ(0, Brevan_UserLogin(&hUser, PROTOCOL_INDEX_PRIVATE, &stPara));
  EXPECT_GE(hUser, 0);
  EXPECT_LT(hUser, BREVAN_HANDLE_COUNT);
  EXPECT_EQ(2u, device.LoggedInSessions().size());

  CFrameCollector collector;
  ASSERT_EQ(0, Brevan_SubscribeEvent(hUser, 0x10, &CFrameCollector::OnEvent, &collector));
  EXPECT_EQ(1u, device.SendEvent(DeviceSim::CVirtualDevice::kAllSessions, 0x10, 3, 4, 5));
  ASSERT_TRUE(collector.WaitForEvent(0x10, 60000));
  const std::vector<CollectedEvent> events = collector.Events();
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ(hUser, events[0].hStream);
  EXPECT_EQ(&collector, events[0].pUserData);
  EXPECT_EQ(3u, events[0].adwParams[0]);
  EXPECT_EQ(5u, events[0].adwParams[2]);
  EXPECT_EQ(0, Brevan_UserLogout(hUser));
  EXPECT_EQ(0, m_library.pfnUserLogout(hDirect));
  EXPECT_TRUE(device.LoggedInSessions().empty());
  device.Stop();
}

TEST_F(BrevanRealLibraryTest, DeviceIsOnlineAndAttributesReachTheLibrary) {
  const CLoopbackPort listening(true);
  const CLoopbackPort closed(false);
  EXPECT_EQ(0, Brevan_DeviceIsOnline("127.0.0.1", listening.Port(), 2000));
  const int32_t nClosed = Brevan_DeviceIsOnline("127.0.0.1", closed.Port(), 2000);
  EXPECT_NE(0, nClosed);
  EXPECT_EQ(m_library.pfnDeviceIsOnline("127.0.0.1", closed.Port(), 2000), nClosed);

  uint32_t dwSaved = 0;
  ASSERT_EQ(0, m_library.pfnGetAttribute(KESTO_ATTRIBUTE_PROBE_TIMEOUT, &dwSaved));
  EXPECT_EQ(0, Brevan_SetAttribute(KESTO_ATTRIBUTE_PROBE_TIMEOUT, dwSaved + 1234));
  uint32_t dwValue = 0;
  ASSERT_EQ(0, m_library.pfnGetAttribute(KESTO_ATTRIBUTE_PROBE_TIMEOUT, &dwValue));
  EXPECT_EQ(dwSaved + 1234, dwValue);
  m_library.pfnSetAttribute(KESTO_ATTRIBUTE_PROBE_TIMEOUT, dwSaved);
}

TEST_F(BrevanRealLibraryTest, GetFileHeaderFillsTheBufferWithoutALogin) {
  uint8_t abyHeader[64];
  std::memset(abyHeader, 0xEE, sizeof abyHeader);
  uint32_t dwLength = 0;
  ASSERT_EQ(0, Brevan_GetFileHeader(0, abyHeader, &dwLength));
  ASSERT_EQ(MediaStreamFormat::kFileHeaderSize, dwLength);
  EXPECT_EQ(0, std::memcmp(abyHeader, MediaStreamFormat::kFileMagic, 4));
  MediaStreamFormat::StreamFileHeader stHeader;
  EXPECT_TRUE(MediaStreamFormat::DecodeFileHeader(abyHeader, dwLength, stHeader));
  EXPECT_EQ(0xEE, abyHeader[dwLength]);
}

// ----- RTSP through the adapter

// The frame callback: checks the magic of every frame, then keeps it in the collector.
struct FrameSink {
  CFrameCollector collector;
  std::atomic<int> nBadMagic{0};
};

int32_t OnFrameChecked(int32_t hStream, const MediaFrameInformation* pFrame, void* pUser) {
  auto* pSink = static_cast<FrameSink*>(pUser);
  if (pFrame == nullptr || pFrame->m_pbyData == nullptr || pFrame->m_dwLength < 4 ||
      std::memcmp(pFrame->m_pbyData, MediaStreamFormat::kFrameMagic, 4) != 0) {
    ++pSink->nBadMagic;
  }
  return CFrameCollector::OnFrame(hStream, pFrame, &pSink->collector);
}

// The NAL unit types of an H.264 Annex B body with four-byte start codes, in order.
std::vector<int> NalUnitTypes(const std::vector<uint8_t>& body) {
  std::vector<int> types;
  for (std::size_t i = 0; i + 4 < body.size(); ++i) {
    if (body[i] == 0 && body[i + 1] == 0 && body[i + 2] == 0 && body[i + 3] == 1) {
      types.push_back(body[i + 4] & 0x1F);
      i += 3;
    }
  }
  return types;
}

// What happened while the output was captured, checked once it is given back (a failure printed
// during the capture would be lost in it).
struct RtspRun {
  int32_t nFailedLogin = -1, nFailedConnect = -1, hFailedStream = -1;
  int32_t nLogin = -1, hUser = -1;
  int32_t nSubscribe = -1, nConnect = -1, hStream = -1, nCallback = -1, nStart = -1;
  bool bFrames = false, bLinkLost = false;
  std::size_t framesAtClose = 0, framesLater = 0;
  int32_t nDisconnect = -1, nLogout = -1;
};

TEST_F(BrevanRealLibraryTest, RtspLoginStreamsFramesAndReportsTheLostServer) {
  CRtspServerProcess server;
  std::string strError;
  ASSERT_TRUE(server.Start({"--user", "alice", "--password", "s3cr3t-pw"}, strError)) << strError;
  const CLoopbackPort closed(false);
  FrameSink sink;
  RtspRun run;

  CCapturedOutput output;
  {
    // A login whose stream cannot open: its slots come first, so that the adapter's handles of
    // the real stream differ from the RTSP library's own.
    UserLoginPara stFailing = LoginRecord("rtsp://127.0.0.1/h264", closed.Port(), "", "");
    int32_t hFailedUser = -1;
    run.nFailedLogin = Brevan_UserLogin(&hFailedUser, PROTOCOL_INDEX_RTSP, &stFailing);
    StreamConnectPara stMain{0, 1, 1, {}};
    run.nFailedConnect = Brevan_RealStreamConnect(&run.hFailedStream, hFailedUser, &stMain);

    // The login travels in the address's user part; the record's own fields stay empty.
    UserLoginPara stLogin =
        LoginRecord("rtsp://alice:s3cr3t-pw@127.0.0.1/h264", server.Port(), "", "");
    run.nLogin = Brevan_UserLogin(&run.hUser, PROTOCOL_INDEX_RTSP, &stLogin);
    // Subscribed before the stream exists: the adapter keeps it for the stream.
    run.nSubscribe =
        Brevan_SubscribeEvent(run.hUser, 6, &CFrameCollector::OnEvent, &sink.collector);
    run.nConnect = Brevan_RealStreamConnect(&run.hStream, run.hUser, &stMain);
    run.nCallback = Brevan_StreamMediaCB(run.hStream, &OnFrameChecked, &sink);
    run.nStart = Brevan_StreamMediaControl(run.hStream, 1);
    run.bFrames = sink.collector.WaitForFrames(30, 0, 60000);

    server.Kill();
    run.bLinkLost = sink.collector.WaitForEvent(2, 60000);
    run.nDisconnect = Brevan_RealStreamDisconnect(run.hStream);
    run.framesAtClose = sink.collector.FrameCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.framesLater = sink.collector.FrameCount();
    run.nLogout = Brevan_UserLogout(run.hUser);
    Brevan_RealStreamDisconnect(run.hFailedStream);
    Brevan_UserLogout(hFailedUser);
  }
  const std::string strOutput = output.Finish();

  EXPECT_EQ(0, run.nFailedLogin);
  EXPECT_NE(0, run.nFailedConnect);
  EXPECT_TRUE(run.hFailedStream >= 0 && run.hFailedStream < BREVAN_HANDLE_COUNT);
  ASSERT_EQ(0, run.nLogin) << strOutput;
  EXPECT_EQ(0, run.nSubscribe);
  ASSERT_EQ(0, run.nConnect) << strOutput;
  EXPECT_EQ(0, run.nCallback);
  EXPECT_EQ(0, run.nStart);
  ASSERT_TRUE(run.bFrames) << strOutput;

  const std::vector<CollectedFrame> frames = sink.collector.Frames();
  EXPECT_EQ(0, sink.nBadMagic.load());
  EXPECT_EQ(0, sink.collector.MalformedFrames());
  const CollectedFrame* pFirstVideo = nullptr;
  for (const CollectedFrame& frame : frames) {
    EXPECT_EQ(run.hStream, frame.hStream);
    if (pFirstVideo == nullptr && MediaStreamFormat::IsVideoFrame(frame.header.byFrameType)) {
      pFirstVideo = &frame;
    }
  }
  ASSERT_NE(nullptr, pFirstVideo);
  EXPECT_EQ(MediaStreamFormat::kFrameKey, pFirstVideo->header.byFrameType);
  EXPECT_EQ(4, pFirstVideo->header.byCodec);  // H.264
  const std::vector<int> types = NalUnitTypes(pFirstVideo->body);
  ASSERT_GE(types.size(), 3u);
  EXPECT_EQ(7, types[0]);  // SPS
  EXPECT_EQ(8, types[1]);  // PPS

  ASSERT_TRUE(run.bLinkLost) << strOutput;
  for (const CollectedEvent& event : sink.collector.Events()) {
    EXPECT_EQ(run.hUser, event.hStream);
    EXPECT_EQ(&sink.collector, event.pUserData);
  }
  EXPECT_EQ(0, run.nDisconnect);
  EXPECT_EQ(run.framesAtClose, run.framesLater);
  EXPECT_EQ(0, run.nLogout);

  EXPECT_NE(std::string::npos, strOutput.find("server ip:rtsp://127.0.0.1/h264")) << strOutput;
  EXPECT_NE(std::string::npos,
            strOutput.find("CProtocolSetRTSP::RealStreamConnect,103,1,rtsp://127.0.0.1/h264"))
      << strOutput;
  EXPECT_EQ(std::string::npos, strOutput.find("alice")) << strOutput;
  EXPECT_EQ(std::string::npos, strOutput.find("s3cr3t")) << strOutput;
}


// ----- the private library's live stream and configuration through the adapter

// Frames by the handle and user data they arrived with, on the library's media thread.
struct PrivateFrames {
  std::mutex lock;
  std::vector<std::vector<uint8_t>> frames;
  std::set<int32_t> handles;
  std::set<void*> users;

  static int32_t OnFrame(int32_t hStream, const MediaFrameInformation* pFrame, void* pUser) {
    auto* pSelf = static_cast<PrivateFrames*>(pUser);
    std::lock_guard<std::mutex> guard(pSelf->lock);
    pSelf->frames.emplace_back(pFrame->m_pbyData, pFrame->m_pbyData + pFrame->m_dwLength);
    pSelf->handles.insert(hStream);
    pSelf->users.insert(pUser);
    return 0;
  }
  std::size_t Count() {
    std::lock_guard<std::mutex> guard(lock);
    return frames.size();
  }
};

bool WaitFor(const std::function<bool()>& condition, int iTimeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class BrevanRealPrivateTest : public BrevanRealLibraryTest {
 protected:
  static constexpr uint32_t kFrameLimit = 20;

  void SetUp() override {
    BrevanRealLibraryTest::SetUp();
    DeviceSim::tagDeviceSettings stSettings;
    stSettings.vecUsers = {{"admin", "dev-pass-2"}};
    m_pDevice = std::make_unique<DeviceSim::CVirtualDevice>(stSettings);
    m_pLive = m_pDevice->FindService<DeviceSim::CLiveStreamService>();
    ASSERT_NE(nullptr, m_pLive);
    // Small pictures sent as fast as they are made, up to a limit.
    m_pLive->SetSourceSettings([](uint32_t dwChannel, bool bMain) {
      DeviceSimMedia::MediaSourceSettings st = DeviceSimMedia::MediaSourceSettings::MainStream(dwChannel);
      st.wWidth = 320;
      st.wHeight = 180;
      st.dwBitRateBps = 400000;
      st.dwLoopFrames = 25;
      (void)bMain;
      return st;
    });
    m_pLive->SetPacing(DeviceSimMedia::ePacing::AsFastAsPossible);
    m_pLive->SetFrameLimit(kFrameLimit);
    m_pLive->KeepSentFrames(true);
    ASSERT_EQ(0, m_pDevice->Start());
    // A login around the adapter first, so that the adapter's handles and the library's differ.
    const UserLoginPara stPara =
        LoginRecord("127.0.0.1", m_pDevice->GetPort(), "admin", "dev-pass-2", 2);
    ASSERT_EQ(0, m_library.pfnUserLogin(&m_hDirect, &stPara));
    ASSERT_EQ(0, Brevan_UserLogin(&m_hUser, PROTOCOL_INDEX_PRIVATE, &stPara));
  }
  void TearDown() override {
    Brevan_UserLogout(m_hUser);
    m_library.pfnUserLogout(m_hDirect);
    m_pDevice->Stop();
    BrevanRealLibraryTest::TearDown();
  }

  std::unique_ptr<DeviceSim::CVirtualDevice> m_pDevice;
  DeviceSim::CLiveStreamService* m_pLive = nullptr;
  int32_t m_hDirect = -1;
  int32_t m_hUser = -1;
};

TEST_F(BrevanRealPrivateTest, LiveStreamOfTheVirtualDeviceArrivesWithTheAdaptersHandle) {
  // A stream around the adapter takes the library's first stream handle.
  StreamConnectPara stMain{0, 1, 1, {}};
  int32_t hDirectStream = -1;
  ASSERT_EQ(0, m_library.pfnRealStreamConnect(&hDirectStream, static_cast<uint32_t>(m_hDirect),
                                              &stMain));
  // Two streams through the adapter, so that the adapter's second handle is not the library's.
  int32_t hFirst = -1;
  int32_t hStream = -1;
  ASSERT_EQ(0, Brevan_RealStreamConnect(&hFirst, m_hUser, &stMain));
  ASSERT_EQ(0, Brevan_RealStreamConnect(&hStream, m_hUser, &stMain));
  EXPECT_EQ(1, hStream);
  PrivateFrames received;
  ASSERT_EQ(0, Brevan_StreamMediaCB(hStream, &PrivateFrames::OnFrame, &received));
  ASSERT_EQ(0, Brevan_StreamMediaControl(hStream, 1));
  // Everything the device sends on the stream arrives, byte for byte, in order.
  ASSERT_TRUE(WaitFor(
      [&] {
        const auto sent = m_pLive->SentFrames(0, 1);
        return !sent.empty() && received.Count() >= kFrameLimit && received.Count() == sent.size();
      },
      30000))
      << received.Count() << " frames";
  EXPECT_EQ(0, Brevan_StreamMediaControl(hStream, 2));
  EXPECT_EQ(0, Brevan_RealStreamDisconnect(hStream));
  EXPECT_EQ(0, Brevan_RealStreamDisconnect(hFirst));
  EXPECT_EQ(0, m_library.pfnRealStreamDisconnect(static_cast<uint32_t>(hDirectStream)));

  const auto sent = m_pLive->SentFrames(0, 1);
  std::lock_guard<std::mutex> guard(received.lock);
  ASSERT_EQ(sent.size(), received.frames.size());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    ASSERT_EQ(sent[i].vecBytes, received.frames[i]) << i;
  }
  EXPECT_EQ(std::set<int32_t>{hStream}, received.handles);
  EXPECT_EQ(std::set<void*>{&received}, received.users);
}

// The four configuration exports against the virtual device, on a whole block and on parts.
TEST_F(BrevanRealPrivateTest, ConfigurationReadAndWrittenThroughTheAdapter) {
  // Whole block, first form: the user block's white-list switch and address, written and read.
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  pBuffer->m_dwMainCommand = 121;
  pBuffer->m_dwAssistCommand = KESTO_CFG_WHOLE_BLOCK;
  pBuffer->m_dwConfigLen = sizeof(UserCfgStruct);
  ASSERT_EQ(0, Brevan_GetConfig(m_hUser, pBuffer.get()));
  auto pUsers = std::make_unique<UserCfgStruct>();
  std::memcpy(pUsers.get(), pBuffer->m_acConfig, sizeof(UserCfgStruct));
  ASSERT_EQ(1u, pUsers->Valid);
  EXPECT_EQ(std::string("admin"), pUsers->User[0].UserName);
  pUsers->WhiteIPEnable = {1, 1};
  pUsers->WhiteIP[3] = {1, 0x0A000003};
  pBuffer->m_dwMainCommand = 122;
  std::memcpy(pBuffer->m_acConfig, pUsers.get(), sizeof(UserCfgStruct));
  ASSERT_EQ(0, Brevan_SetConfig(m_hUser, pBuffer.get()));
  pBuffer->m_dwMainCommand = 121;
  std::memset(pBuffer->m_acConfig, 0, sizeof(UserCfgStruct));
  ASSERT_EQ(0, Brevan_GetConfig(m_hUser, pBuffer.get()));
  std::memcpy(pUsers.get(), pBuffer->m_acConfig, sizeof(UserCfgStruct));
  EXPECT_EQ(1, pUsers->WhiteIPEnable.Enable);
  EXPECT_EQ(0x0A000003u, pUsers->WhiteIP[3].dwWhiteIP);

  // A part, second form: the wired network addresses.
  struct Envelope {
    CfgInfoBufferV2 stHead{};
    uint8_t abyData[4096]{};
  };
  auto pEnvelope = std::make_unique<Envelope>();
  pEnvelope->stHead = {101, 0x4, sizeof(NetEthStruct), {}};
  ASSERT_EQ(0, Brevan_GetConfigV2(m_hUser, &pEnvelope->stHead));
  EXPECT_EQ(sizeof(NetEthStruct), pEnvelope->stHead.m_dwConfigLen);
  NetEthStruct stEth{};
  std::memcpy(&stEth, pEnvelope->abyData, sizeof stEth);
  ASSERT_EQ(1u, stEth.Valid);
  std::strcpy(stEth.IPAddress, "192.168.7.9");
  std::strcpy(stEth.Gateway, "192.168.7.1");
  pEnvelope->stHead = {102, 0x4, sizeof(NetEthStruct), {}};
  std::memcpy(pEnvelope->abyData, &stEth, sizeof stEth);
  ASSERT_EQ(0, Brevan_SetConfigV2(m_hUser, &pEnvelope->stHead));
  std::memset(pEnvelope->abyData, 0, sizeof pEnvelope->abyData);
  pEnvelope->stHead = {101, 0x4, sizeof(NetEthStruct), {}};
  ASSERT_EQ(0, Brevan_GetConfigV2(m_hUser, &pEnvelope->stHead));
  std::memcpy(&stEth, pEnvelope->abyData, sizeof stEth);
  EXPECT_STREQ("192.168.7.9", stEth.IPAddress);
  EXPECT_STREQ("192.168.7.1", stEth.Gateway);
  // The whole network block, first form, holds the part just written.
  pBuffer->m_dwMainCommand = 101;
  pBuffer->m_dwAssistCommand = KESTO_CFG_WHOLE_BLOCK;
  pBuffer->m_dwConfigLen = sizeof(NetCfgStruct);
  ASSERT_EQ(0, Brevan_GetConfig(m_hUser, pBuffer.get()));
  auto pNetwork = std::make_unique<NetCfgStruct>();
  std::memcpy(pNetwork.get(), pBuffer->m_acConfig, sizeof(NetCfgStruct));
  EXPECT_STREQ("192.168.7.9", pNetwork->NetEth.IPAddress);

  // A refusal of the device comes back unchanged; a handle that is not open answers 3.
  pEnvelope->stHead = {101, 0x3, 72, {}};
  EXPECT_NE(0, Brevan_GetConfigV2(m_hUser, &pEnvelope->stHead));
  EXPECT_EQ(BREVAN_RESULT_HANDLE_NOT_OPEN, Brevan_GetConfig(m_hUser + 5, pBuffer.get()));
}

// ----- the RTSP library through the adapter

class BrevanRealRtspTest : public BrevanRealLibraryTest {
 protected:
  void StartServer() {
    std::string strError;
    ASSERT_TRUE(m_server.Start({}, strError)) << strError;
  }
  UserLoginPara ServerLogin(const char* pszMount) {
    return LoginRecord(std::string("rtsp://127.0.0.1/") + pszMount, m_server.Port(), "", "");
  }

  CRtspServerProcess m_server;
};

// Every one of the 1,000 handles the header promises is an RTSP login of its own: the last one
// streams from its own address.
TEST_F(BrevanRealRtspTest, ThousandRtspLoginsEachWithItsOwnAddress) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  std::vector<int32_t> handles;
  for (int32_t i = 0; i < BREVAN_HANDLE_COUNT; ++i) {
    // Only the last login names a mount that exists.
    UserLoginPara stPara = i + 1 == BREVAN_HANDLE_COUNT
                               ? ServerLogin("h264")
                               : ServerLogin(("none-" + std::to_string(i)).c_str());
    int32_t hUser = -1;
    ASSERT_EQ(0, Brevan_UserLogin(&hUser, PROTOCOL_INDEX_RTSP, &stPara)) << i;
    handles.push_back(hUser);
  }
  EXPECT_EQ(static_cast<std::size_t>(BREVAN_HANDLE_COUNT),
            std::set<int32_t>(handles.begin(), handles.end()).size());
  EXPECT_EQ(0, *std::min_element(handles.begin(), handles.end()));
  EXPECT_EQ(BREVAN_HANDLE_COUNT - 1, *std::max_element(handles.begin(), handles.end()));
  UserLoginPara stMore = ServerLogin("h264");
  int32_t hMore = 5;
  // The RTSP set's login table is as full as the user table and refuses first: a refusal of the
  // set writes no handle.
  EXPECT_EQ(BREVAN_RESULT_NO_FREE_SLOT, Brevan_UserLogin(&hMore, PROTOCOL_INDEX_RTSP, &stMore));
  EXPECT_EQ(5, hMore);

  FrameSink sink;
  StreamConnectPara stMain{0, 1, 1, {}};
  int32_t hStream = -1;
  ASSERT_EQ(0, Brevan_RealStreamConnect(&hStream, handles.back(), &stMain));
  ASSERT_EQ(0, Brevan_StreamMediaCB(hStream, &OnFrameChecked, &sink));
  ASSERT_EQ(0, Brevan_StreamMediaControl(hStream, 1));
  EXPECT_TRUE(sink.collector.WaitForFrames(10, 0, 60000));
  EXPECT_EQ(0, Brevan_RealStreamDisconnect(hStream));
  // Another login's stream names its own mount, which the server does not have.
  int32_t hOther = -1;
  EXPECT_EQ(17, Brevan_RealStreamConnect(&hOther, handles[0], &stMain));
  Brevan_RealStreamDisconnect(hOther);
  for (int32_t hUser : handles) ASSERT_EQ(0, Brevan_UserLogout(hUser));
  // Every slot is free again.
  int32_t hAgain = -1;
  EXPECT_EQ(0, Brevan_UserLogin(&hAgain, PROTOCOL_INDEX_RTSP, &stMore));
  EXPECT_EQ(0, hAgain);
}

// Transfer mode 2 reaches the library: the stream comes over UDP. Commands of 3 and more reach it
// as 3, which it accepts, and the stream keeps running.
TEST_F(BrevanRealRtspTest, UdpTransferAndControlCommandsReachTheLibrary) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  FrameSink sink;
  int32_t hUser = -1, hStream = -1;
  int32_t nConnect = -1, nStart = -1, nNormal = -1, nSeven = -1, nZero = -1, nStop = -1;
  bool bFrames = false, bMore = false;
  CCapturedOutput output;
  {
    UserLoginPara stLogin = ServerLogin("h264");
    Brevan_UserLogin(&hUser, PROTOCOL_INDEX_RTSP, &stLogin);
    StreamConnectPara stUdp{0, 2, 1, {}};
    nConnect = Brevan_RealStreamConnect(&hStream, hUser, &stUdp);
    Brevan_StreamMediaCB(hStream, &OnFrameChecked, &sink);
    nStart = Brevan_StreamMediaControl(hStream, 1);
    bFrames = sink.collector.WaitForFrames(10, 0, 60000);
    nNormal = Brevan_StreamMediaControl(hStream, 3);
    nSeven = Brevan_StreamMediaControl(hStream, 7);
    const std::size_t count = sink.collector.FrameCount();
    bMore = sink.collector.WaitUntil(
        [&](const std::vector<CollectedFrame>& frames, const std::vector<CollectedEvent>&) {
          return frames.size() >= count + 10;
        },
        20000);
    nZero = Brevan_StreamMediaControl(hStream, 0);
    nStop = Brevan_StreamMediaControl(hStream, 2);
    Brevan_RealStreamDisconnect(hStream);
    Brevan_UserLogout(hUser);
  }
  const std::string strOutput = output.Finish();
  ASSERT_EQ(0, nConnect) << strOutput;
  EXPECT_EQ(0, nStart);
  EXPECT_TRUE(bFrames) << strOutput;
  EXPECT_NE(std::string::npos, strOutput.find("h264 over UDP")) << strOutput;
  EXPECT_EQ(0, nNormal);
  EXPECT_EQ(0, nSeven);
  EXPECT_TRUE(bMore) << "the stream goes on after commands 3 and 7";
  EXPECT_EQ(CLIENT_RESULT_BAD_ARGUMENT, nZero);
  EXPECT_EQ(0, nStop);
  EXPECT_EQ(0, sink.nBadMagic.load());
}

// The road of an ONVIF stream: a library given the adapter's IProtocol opens an RTSP stream with
// index 2 through the real RTSP library; handles and user data are the RTSP set's and its own.
TEST_F(BrevanRealRtspTest, ProtocolInterfaceIndexTwoOpensARealRtspStream) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  Brevan_Stop();
  // The real private and RTSP libraries, and a fake ONVIF library that hands the interface over.
  const std::string strReal = CFakeFolder::ProgramFolder();
  CFakeFolder folder({{"libKestoClientUnit.so", strReal + "/libKestoClientUnit.so"},
                      {"libTessarin.so", strReal + "/libTessarin.so"},
                      {"libQWOnvifClient.so", CFakeFolder::FakesFolder() + "/libQWOnvifClient.so"}});
  CFakeRecorder::Reset();
  ASSERT_EQ(0, Brevan_Start());
  const auto handed = CFakeRecorder::CallsOf("OnvifClient_SetProtocolInterface");
  ASSERT_EQ(1u, handed.size());
  auto* pProtocol = reinterpret_cast<IProtocol*>(static_cast<uintptr_t>(handed[0].words[0]));

  UserLoginPara stLogin = ServerLogin("h264");
  int32_t hRtspUser = -1;
  ASSERT_EQ(0, pProtocol->UserLogin(&hRtspUser, &stLogin, PROTOCOL_INDEX_RTSP));
  StreamConnectPara stMain{0, 1, 1, {}};
  int32_t hRtspStream = -1;
  ASSERT_EQ(0, pProtocol->RealStreamConnect(&hRtspStream, static_cast<uint32_t>(hRtspUser),
                                            &stMain, PROTOCOL_INDEX_RTSP));
  FrameSink sink;
  ASSERT_EQ(0, pProtocol->StreamMediaCB(static_cast<uint32_t>(hRtspStream), &OnFrameChecked, &sink,
                                        PROTOCOL_INDEX_RTSP));
  ASSERT_EQ(0, pProtocol->StreamMediaControl(static_cast<uint32_t>(hRtspStream), 1,
                                             PROTOCOL_INDEX_RTSP));
  ASSERT_TRUE(sink.collector.WaitForFrames(10, 0, 60000));
  EXPECT_EQ(0, pProtocol->RealStreamDisconnect(static_cast<uint32_t>(hRtspStream),
                                               PROTOCOL_INDEX_RTSP));
  EXPECT_EQ(0, pProtocol->UserLogout(hRtspUser, PROTOCOL_INDEX_RTSP));
  for (const CollectedFrame& frame : sink.collector.Frames()) {
    EXPECT_EQ(hRtspStream, frame.hStream);
  }
  EXPECT_EQ(0, sink.nBadMagic.load());
  // The interface took no slot of the adapter's: the first login through the adapter gets 0.
  int32_t hUser = -1;
  ASSERT_EQ(0, Brevan_UserLogin(&hUser, PROTOCOL_INDEX_RTSP, &stLogin));
  EXPECT_EQ(0, hUser);
  EXPECT_EQ(0, Brevan_UserLogout(hUser));
  Brevan_Stop();
}

}  // namespace
