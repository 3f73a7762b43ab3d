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
#include <string>
#include <thread>
#include <vector>

#include "Brevan.h"
#include "CCapturedOutput.h"
#include "CFakeFolder.h"
#include "CFrameCollector.h"
#include "CRtspServerProcess.h"
#include "CVirtualDevice.h"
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
    return pfnStart && pfnStop && pfnUserLogin && pfnUserLogout && pfnGetAttribute &&
           pfnSetAttribute && pfnDeviceIsOnline;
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
  ASSERT_TRUE(collector.WaitForEvent(0x10, 5000));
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
    run.bFrames = sink.collector.WaitForFrames(30, 0, 20000);

    server.Kill();
    run.bLinkLost = sink.collector.WaitForEvent(2, 20000);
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

}  // namespace
