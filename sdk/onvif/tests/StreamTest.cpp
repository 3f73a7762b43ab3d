// Live streams through a fake adapter interface: what the library asks of the device and of the
// RTSP set, the RTSP port and transport it chooses, the fallbacks and refusals, the stream slots'
// lifecycle, and what the log shows of a stream's address.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "CFakeProtocol.h"
#include "OnvifTestKit.h"
#include "StreamUri.h"

namespace {

using DeviceSim::tagOnvifProfile;
using OnvifTest::COnvifFixture;

int32_t CallbackA(int32_t, const MediaFrameInformation*, void*) { return 0; }
int32_t CallbackB(int32_t, const MediaFrameInformation*, void*) { return 0; }

TEST(OnvifRtspPortTest, ThePortAfterTheHostOr554) {
  struct Case {
    const char* pszUri;
    uint32_t dwPort;
  } astCases[] = {
      {"rtsp://192.168.1.20/live", 554},
      {"rtsp://192.168.1.20:8554/live", 8554},
      {"rtsp://192.168.1.20:9/live", 554},
      {"rtsp://192.168.1.20:70000/live", 554},
      {"rtsp://192.168.1.20:20/live", 20},
      {"rtsp://192.168.1.20:65535", 65535},
      {"rtsp://192.168.1.20:/live", 554},
      {"rtsp://192.168.1.20:99999999999999999999/live", 554},
      {"rtsp://viewer:secret@192.168.1.20:8554/live", 8554},
      {"rtsp://viewer:1234@192.168.1.20/live", 554},
      {"", 554},
  };
  for (const Case& stCase : astCases) {
    EXPECT_EQ(stCase.dwPort, Application::RtspPort(stCase.pszUri)) << stCase.pszUri;
  }
  EXPECT_EQ(554u, Application::RtspPort(nullptr));
}

class OnvifStreamTest : public COnvifFixture {
 protected:
  void SetUp() override {
    COnvifFixture::SetUp();
    OnvifClient_SetProtocolInterface(&m_protocol);
    m_hUser = Login();
    ASSERT_GE(m_hUser, 0);
    m_pDevice->ClearRequests();
  }
  int32_t Connect(int nMediaType = 1, int nChannel = 0, int nTransferMode = 1) {
    StreamConnectPara stPara{nChannel, nTransferMode, nMediaType, {}};
    int32_t hStream = -1;
    EXPECT_EQ(0, OnvifClient_RealStreamConnect(&hStream, static_cast<uint32_t>(m_hUser), &stPara));
    return hStream;
  }
  // The GetStreamUri requests the device saw: profile token and transport protocol.
  std::vector<std::pair<std::string, std::string>> UriRequests() const {
    std::vector<std::pair<std::string, std::string>> vecAsked;
    for (const DeviceSim::tagOnvifRequest& stRequest : m_pDevice->Requests()) {
      if (stRequest.strOperation == "GetStreamUri") {
        vecAsked.emplace_back(stRequest.strProfileToken, stRequest.strStreamProtocol);
      }
    }
    return vecAsked;
  }

  CFakeProtocol m_protocol;
  int32_t m_hUser = -1;
};

TEST_F(OnvifStreamTest, StartOpensTheDevicesRtspAddressThroughTheRtspSet) {
  m_pDevice->SetDefaultStreamUri("rtsp://127.0.0.1:8554/h264");
  int nUser = 0;
  const int32_t hStream = Connect();
  ASSERT_GE(hStream, 0);
  EXPECT_TRUE(m_protocol.Calls().empty());
  EXPECT_TRUE(m_pDevice->Requests().empty());
  ASSERT_EQ(0, OnvifClient_StreamMediaCB(static_cast<uint32_t>(hStream), &CallbackA, &nUser));
  ASSERT_EQ(0, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1));

  EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"profile-0_0", "TCP"}}),
            UriRequests());
  const std::vector<CFakeProtocol::Call> calls = m_protocol.Calls();
  ASSERT_EQ((std::vector<std::string>{"UserLogin", "RealStreamConnect", "StreamMediaCB",
                                      "StreamMediaControl"}),
            m_protocol.Operations());
  for (const CFakeProtocol::Call& stCall : calls) EXPECT_EQ(PROTOCOL_INDEX_RTSP, stCall.nProtocol);
  // The login record: the whole URI, its port, the device's login; the rest zero.
  EXPECT_STREQ("rtsp://127.0.0.1:8554/h264", calls[0].stLogin.ServerIP);
  EXPECT_EQ(8554u, calls[0].stLogin.CommandPort);
  EXPECT_STREQ("admin", calls[0].stLogin.UName);
  EXPECT_STREQ("onvif-pass", calls[0].stLogin.UPass);
  EXPECT_EQ(0u, calls[0].stLogin.ProtocolType);
  // Channel 0, RTP over TCP (the TCP request answered), main stream.
  EXPECT_EQ(100, calls[1].hHandle);
  EXPECT_EQ(0, calls[1].stConnect.m_nChannel);
  EXPECT_EQ(1, calls[1].stConnect.m_nTransferMode);
  EXPECT_EQ(1, calls[1].stConnect.m_nMediaType);
  EXPECT_EQ(200, calls[2].hHandle);
  EXPECT_EQ(&CallbackA, calls[2].pfnCallBack);
  EXPECT_EQ(&nUser, calls[2].pUser);
  EXPECT_EQ(1u, calls[3].dwCommand);

  // Any other control stops it; a second stop calls nothing.
  m_protocol.Clear();
  EXPECT_EQ(0, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hStream), 2));
  EXPECT_EQ((std::vector<std::string>{"RealStreamDisconnect", "UserLogout"}),
            m_protocol.Operations());
  m_protocol.Clear();
  EXPECT_EQ(0, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hStream), 0));
  EXPECT_TRUE(m_protocol.Calls().empty());
  EXPECT_EQ(0, OnvifClient_RealStreamDisconnect(static_cast<uint32_t>(hStream)));
}

TEST_F(OnvifStreamTest, ARefusedTcpRequestFallsBackToUdp) {
  m_pDevice->RefuseStreamProtocol("TCP");
  const int32_t hStream = Connect();
  ASSERT_EQ(0, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1));
  EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"profile-0_0", "TCP"},
                                                              {"profile-0_0", "UDP"}}),
            UriRequests());
  const std::vector<CFakeProtocol::Call> calls = m_protocol.Calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(2, calls[1].stConnect.m_nTransferMode);

  // Both refused: nothing is opened.
  OnvifClient_StreamMediaControl(static_cast<uint32_t>(hStream), 2);
  m_protocol.Clear();
  m_pDevice->ClearRequests();
  m_pDevice->SetDefaultStreamUri("");
  EXPECT_EQ(1, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1));
  EXPECT_EQ(2u, UriRequests().size());
  EXPECT_TRUE(m_protocol.Calls().empty());
}

TEST_F(OnvifStreamTest, ADeviceThatStopsHalfWayThroughTheUriAnswerIsAskedOnce) {
  // The stream address answer stops half-way: the start fails after the request's own time-out,
  // without asking again for the other transport.
  m_pDevice->StallAnswers("GetStreamUri");
  const int32_t hStream = Connect();
  EXPECT_EQ(1, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1));
  const std::vector<DeviceSim::tagOnvifRequest> vecRequests = m_pDevice->Requests();
  ASSERT_EQ(1u, vecRequests.size());
  EXPECT_EQ("GetStreamUri", vecRequests[0].strOperation);
  EXPECT_EQ("TCP", vecRequests[0].Field("StreamSetup/Transport/Protocol"));
  EXPECT_TRUE(m_protocol.Calls().empty());
  m_pDevice->ReleaseAnswers();
}

// The stream address answer comes a byte at a time, each sooner than the time-out, and stops:
// the start waits its 30 s time-out once for the whole answer and asks for no other transport.
TEST_F(OnvifStreamTest, ADeviceThatTricklesTheUriAnswerAndStopsIsWaitedForOnce) {
  m_pDevice->TrickleAnswers("GetStreamUri", 29, std::chrono::seconds(1));
  const int32_t hStream = Connect();
  const auto tStart = std::chrono::steady_clock::now();
  EXPECT_EQ(1, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1));
  const auto elapsed = std::chrono::steady_clock::now() - tStart;
  EXPECT_GE(elapsed, std::chrono::seconds(30));
  EXPECT_EQ(std::vector<std::string>{"GetStreamUri"}, m_pDevice->Operations());
  EXPECT_GT(m_pDevice->TrickledBytes(), 0u);
  EXPECT_TRUE(m_protocol.Calls().empty());
  m_pDevice->ReleaseAnswers();
}

TEST_F(OnvifStreamTest, TheCallersUdpModeIsAskedForAndReachesTheRtspLibrary) {
  struct Case {
    const char* pszRefused;  // the transport the device refuses, "" none
    std::vector<std::string> vecAsked;
    int nRtspMode;
  } astCases[] = {
      {"", {"UDP"}, 2},
      {"UDP", {"UDP", "TCP"}, 1},
  };
  for (const Case& stCase : astCases) {
    SCOPED_TRACE(stCase.pszRefused);
    m_pDevice->RefuseStreamProtocol(stCase.pszRefused);
    m_pDevice->ClearRequests();
    m_protocol.Clear();
    const int32_t hStream = Connect(1, 0, 2);
    ASSERT_EQ(0, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1));
    std::vector<std::string> vecAsked;
    for (const auto& stAsked : UriRequests()) vecAsked.push_back(stAsked.second);
    EXPECT_EQ(stCase.vecAsked, vecAsked);
    const std::vector<CFakeProtocol::Call> calls = m_protocol.Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(stCase.nRtspMode, calls[1].stConnect.m_nTransferMode);
    EXPECT_EQ(0, OnvifClient_RealStreamDisconnect(static_cast<uint32_t>(hStream)));
  }
}

TEST_F(OnvifStreamTest, TheSubStreamAndItsFallbackToTheMainStream) {
  struct Case {
    int nMediaType;
    const char* pszToken;
  } astCases[] = {{1, "profile-0_0"}, {2, "profile-0_0"}, {4, "profile-0_1"}, {5, "profile-0_1"}};
  for (const Case& stCase : astCases) {
    m_pDevice->ClearRequests();
    const int32_t hStream = Connect(stCase.nMediaType);
    EXPECT_EQ(0, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1));
    ASSERT_FALSE(UriRequests().empty());
    EXPECT_EQ(stCase.pszToken, UriRequests().front().first) << stCase.nMediaType;
    OnvifClient_RealStreamDisconnect(static_cast<uint32_t>(hStream));
  }
}

TEST_F(OnvifStreamTest, ASubStreamOfASingleProfileCameraAsksForTheEmptyToken) {
  tagOnvifProfile stOnly;
  stOnly.strToken = "profile-0_0";
  stOnly.videoEncoderToken = "vec-0";
  m_pDevice->SetProfiles({stOnly});
  OnvifClient_UserLogout(m_hUser);
  m_hUser = Login();
  m_pDevice->ClearRequests();
  const int32_t hSub = Connect(5);
  EXPECT_EQ(1, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hSub), 1));
  EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"", "TCP"}, {"", "UDP"}}),
            UriRequests());
  EXPECT_TRUE(m_protocol.Calls().empty());
  const int32_t hMain = Connect(1);
  EXPECT_EQ(0, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hMain), 1));
}

TEST_F(OnvifStreamTest, ThePortOfTheUriReachesTheRtspLogin) {
  struct Case {
    const char* pszUri;
    uint32_t dwPort;
  } astCases[] = {{"rtsp://127.0.0.1/live", 554},
                  {"rtsp://127.0.0.1:8554/live", 8554},
                  {"rtsp://127.0.0.1:9/live", 554},
                  {"rtsp://127.0.0.1:70000/live", 554}};
  const int32_t hStream = Connect();
  for (const Case& stCase : astCases) {
    m_protocol.Clear();
    m_pDevice->SetDefaultStreamUri(stCase.pszUri);
    ASSERT_EQ(0, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1));
    ASSERT_FALSE(m_protocol.Calls().empty());
    EXPECT_EQ(stCase.dwPort, m_protocol.Calls().front().stLogin.CommandPort) << stCase.pszUri;
    EXPECT_STREQ(stCase.pszUri, m_protocol.Calls().front().stLogin.ServerIP);
    OnvifClient_StreamMediaControl(static_cast<uint32_t>(hStream), 2);
  }
}

TEST_F(OnvifStreamTest, AUriTooLongForTheLoginRecordIsRefused) {
  const std::string strLong = "rtsp://127.0.0.1:8554/" + std::string(234, 'x');
  ASSERT_EQ(256u, strLong.size());
  m_pDevice->SetDefaultStreamUri(strLong);
  const int32_t hStream = Connect();
  EXPECT_EQ(1, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1));
  EXPECT_TRUE(m_protocol.Calls().empty());
  m_pDevice->SetDefaultStreamUri(strLong.substr(0, 255));
  EXPECT_EQ(0, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1));
  EXPECT_EQ(strLong.substr(0, 255), m_protocol.Calls().front().stLogin.ServerIP);
}

TEST_F(OnvifStreamTest, ASecondStartClosesTheFirstSessionAndTakesTheNewCallback) {
  const int32_t hStream = Connect();
  int nFirst = 0, nSecond = 0;
  OnvifClient_StreamMediaCB(static_cast<uint32_t>(hStream), &CallbackA, &nFirst);
  ASSERT_EQ(0, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1));
  // A new callback does not reach the running session; the next start takes it.
  m_protocol.Clear();
  OnvifClient_StreamMediaCB(static_cast<uint32_t>(hStream), &CallbackB, &nSecond);
  EXPECT_TRUE(m_protocol.Calls().empty());
  ASSERT_EQ(0, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1));
  const std::vector<CFakeProtocol::Call> calls = m_protocol.Calls();
  ASSERT_EQ((std::vector<std::string>{"RealStreamDisconnect", "UserLogout", "UserLogin",
                                      "RealStreamConnect", "StreamMediaCB", "StreamMediaControl"}),
            m_protocol.Operations());
  EXPECT_EQ(200, calls[0].hHandle);
  EXPECT_EQ(100, calls[1].hHandle);
  EXPECT_EQ(&CallbackB, calls[4].pfnCallBack);
  EXPECT_EQ(&nSecond, calls[4].pUser);
}

TEST_F(OnvifStreamTest, AdapterRefusalsCloseWhatWasOpened) {
  const int32_t hStream = Connect();
  m_protocol.nLoginResult = 18;
  EXPECT_EQ(1, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1));
  EXPECT_EQ((std::vector<std::string>{"UserLogin"}), m_protocol.Operations());

  m_protocol.Clear();
  m_protocol.nLoginResult = 0;
  m_protocol.nConnectResult = 17;
  // The stream connect's result is passed on.
  EXPECT_EQ(17, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1));
  EXPECT_EQ((std::vector<std::string>{"UserLogin", "RealStreamConnect", "UserLogout"}),
            m_protocol.Operations());

  m_protocol.Clear();
  m_protocol.nConnectResult = 0;
  m_protocol.nControlResult = 3;
  EXPECT_EQ(1, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1));
  EXPECT_EQ((std::vector<std::string>{"UserLogin", "RealStreamConnect", "StreamMediaControl",
                                      "RealStreamDisconnect", "UserLogout"}),
            m_protocol.Operations());
  // Nothing is left open: a stop calls nothing.
  m_protocol.Clear();
  EXPECT_EQ(0, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hStream), 2));
  EXPECT_TRUE(m_protocol.Calls().empty());
}

TEST_F(OnvifStreamTest, WithoutTheAdapterInterfaceNothingStarts) {
  OnvifClient_SetProtocolInterface(nullptr);
  const int32_t hStream = Connect();
  EXPECT_EQ(1, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1));
  EXPECT_EQ(1, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hStream), 2));
}

TEST_F(OnvifStreamTest, StreamHandlesOutsideTheirLifeAreRefused) {
  for (uint32_t hBad : {64u, 0xFFFFFFFFu, 3u}) {
    EXPECT_EQ(1, OnvifClient_RealStreamDisconnect(hBad)) << hBad;
    EXPECT_EQ(1, OnvifClient_StreamMediaCB(hBad, &CallbackA, nullptr)) << hBad;
    EXPECT_EQ(1, OnvifClient_StreamMediaControl(hBad, 1)) << hBad;
  }
  // No stream for a user that is not logged in.
  StreamConnectPara stPara{0, 1, 1, {}};
  int32_t hStream = -1;
  EXPECT_EQ(1, OnvifClient_RealStreamConnect(&hStream, 5, &stPara));
  EXPECT_EQ(1, OnvifClient_RealStreamConnect(nullptr, static_cast<uint32_t>(m_hUser), &stPara));

  // The user's logout stops and frees its streams; the freed handle is refused.
  hStream = Connect();
  int nUser = 0;
  OnvifClient_StreamMediaCB(static_cast<uint32_t>(hStream), &CallbackA, &nUser);
  ASSERT_EQ(0, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1));
  m_protocol.Clear();
  EXPECT_EQ(0, OnvifClient_UserLogout(m_hUser));
  EXPECT_EQ((std::vector<std::string>{"RealStreamDisconnect", "UserLogout"}),
            m_protocol.Operations());
  EXPECT_EQ(1, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1));
  EXPECT_EQ(1, OnvifClient_RealStreamDisconnect(static_cast<uint32_t>(hStream)));

  // A new stream in the same slot does not inherit the last owner's callback.
  m_hUser = Login();
  m_protocol.Clear();
  const int32_t hReused = Connect();
  EXPECT_EQ(hStream, hReused);
  ASSERT_EQ(0, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hReused), 1));
  EXPECT_EQ((std::vector<std::string>{"UserLogin", "RealStreamConnect", "StreamMediaControl"}),
            m_protocol.Operations());
}

TEST_F(OnvifStreamTest, TheLogShowsNoLoginOfTheDeviceOrOfItsUri) {
  m_pDevice->SetDefaultStreamUri("rtsp://camuser:cam-secret@127.0.0.1:8554/h264");
  CLogCapture log;
  const int32_t hStream = Connect();
  ASSERT_EQ(0, OnvifClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1));
  EXPECT_STREQ("rtsp://camuser:cam-secret@127.0.0.1:8554/h264",
               m_protocol.Calls().front().stLogin.ServerIP);
  EXPECT_EQ(8554u, m_protocol.Calls().front().stLogin.CommandPort);
  EXPECT_NE(0u, log.Count("rtsp://127.0.0.1:8554/h264"));
  OnvifTest::ExpectNotLogged(log, "cam-secret");
  OnvifTest::ExpectNotLogged(log, "camuser");
  OnvifTest::ExpectNotLogged(log, "onvif-pass");
}

}  // namespace
