// A live stream end to end: the real adapter (libBrevan.so) loads this library and the RTSP
// library (libTessarin.so) from the program folder; the adapter logs in to the virtual ONVIF
// device with protocol 1, connects and starts the stream; the library asks the device for the RTSP
// address and opens it through the adapter's RTSP set on a real RTSP server with digest
// authentication, and FFmpeg decodes the frames as they reach the caller's callback.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "Brevan.h"
#include "CFrameCollector.h"
#include "CRtspServerProcess.h"
#include "CVirtualOnvifDevice.h"
#include "KestoTestEnvironment.h"
#include "MediaTestSupport.h"
#include "OnvifTestKit.h"

namespace {

using OnvifTest::LoginRecord;

// Decodes every video frame inside the callback, on the RTSP library's thread.
struct DecodingSink {
  CFrameCollector collector;
  DeviceSimMediaTest::CH264TestDecoder decoder;
  std::mutex lock;
  int nDecoded = 0;
  int nDecodeErrors = 0;
  int nWidth = 0, nHeight = 0;

  DecodingSink() {
    collector.onFrame = [this](int32_t, std::size_t) {
      const std::vector<CollectedFrame> frames = collector.Frames();
      const CollectedFrame& frame = frames.back();
      if (!MediaStreamFormat::IsVideoFrame(frame.header.byFrameType)) return;
      std::vector<DeviceSimMediaTest::DecodedPicture> pictures;
      std::lock_guard<std::mutex> guard(lock);
      if (!decoder.Decode(frame.body.data(), frame.body.size(), pictures)) ++nDecodeErrors;
      for (const auto& picture : pictures) {
        ++nDecoded;
        nWidth = picture.nWidth;
        nHeight = picture.nHeight;
      }
    };
  }
  int Decoded() {
    std::lock_guard<std::mutex> guard(lock);
    return nDecoded;
  }
};

class OnvifLiveStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string strError;
    KESTO_NEEDS(m_server.Start({"--user", "admin", "--password", "onvif-pass"}, strError),
                "the GStreamer RTSP server: " << strError);
    ASSERT_EQ(0, m_device.Start());
    m_device.SetDefaultStreamUri("rtsp://127.0.0.1:" + std::to_string(m_server.Port()) + "/h264");
    ASSERT_EQ(0, Brevan_Start());
  }
  void TearDown() override { Brevan_Stop(); }

  // Logs in, connects and starts the main stream; the adapter's handles.
  void Open(DecodingSink& sink, int32_t& hUser, int32_t& hStream) {
    UserLoginPara stLogin = LoginRecord("127.0.0.1", m_device.Port());
    ASSERT_EQ(0, Brevan_UserLogin(&hUser, PROTOCOL_INDEX_ONVIF, &stLogin));
    StreamConnectPara stConnect{0, 1, 1, {}};
    ASSERT_EQ(0, Brevan_RealStreamConnect(&hStream, static_cast<uint32_t>(hUser), &stConnect));
    ASSERT_EQ(0, Brevan_StreamMediaCB(static_cast<uint32_t>(hStream), &CFrameCollector::OnFrame,
                                      &sink.collector));
    ASSERT_EQ(0, Brevan_StreamMediaControl(static_cast<uint32_t>(hStream), 1));
  }

  CRtspServerProcess m_server;
  DeviceSim::CVirtualOnvifDevice m_device;
};

TEST_F(OnvifLiveStreamTest, FramesFromTheDevicesRtspAddressDecodeAtTheCallback) {
  for (bool bRefuseTcp : {false, true}) {
    SCOPED_TRACE(bRefuseTcp ? "TCP refused" : "TCP");
    m_device.RefuseStreamProtocol(bRefuseTcp ? "TCP" : "");
    m_device.ClearRequests();
    DecodingSink sink;
    int32_t hUser = -1, hStream = -1;
    Open(sink, hUser, hStream);
    ASSERT_TRUE(sink.collector.WaitUntil(
        [&](const std::vector<CollectedFrame>&, const std::vector<CollectedEvent>&) {
          return sink.Decoded() >= 10;
        },
        30000));
    EXPECT_EQ(0, Brevan_RealStreamDisconnect(static_cast<uint32_t>(hStream)));
    EXPECT_EQ(0, Brevan_UserLogout(hUser));

    EXPECT_EQ(0, sink.nDecodeErrors);
    EXPECT_EQ(640, sink.nWidth);
    EXPECT_EQ(360, sink.nHeight);
    EXPECT_EQ(0, sink.collector.MalformedFrames());
    for (const CollectedFrame& frame : sink.collector.Frames()) {
      EXPECT_EQ(hStream, frame.hStream);
    }
    std::vector<std::string> vecProtocols;
    for (const DeviceSim::tagOnvifRequest& stRequest : m_device.Requests()) {
      // The clock is read without a token; every other request carries a valid one.
      EXPECT_EQ(stRequest.strOperation != "GetSystemDateAndTime", stRequest.bTokenValid)
          << stRequest.strOperation;
      if (stRequest.strOperation == "GetStreamUri")
        vecProtocols.push_back(stRequest.strStreamProtocol);
    }
    EXPECT_EQ(
        bRefuseTcp ? (std::vector<std::string>{"TCP", "UDP"}) : (std::vector<std::string>{"TCP"}),
        vecProtocols);
  }
}

// The RTSP server behind the camera goes away and comes back: the subscriber of the ONVIF login
// hears link lost (2) and link back (4) with the adapter's login handle, as for a private login.
TEST_F(OnvifLiveStreamTest, TheRtspServerGoingAndComingBackRaisesTheLinkEvents) {
  DecodingSink sink;
  CFrameCollector events;
  int32_t hUser = -1, hStream = -1;
  UserLoginPara stLogin = LoginRecord("127.0.0.1", m_device.Port());
  ASSERT_EQ(0, Brevan_UserLogin(&hUser, PROTOCOL_INDEX_ONVIF, &stLogin));
  ASSERT_EQ(0, Brevan_SubscribeEvent(hUser, 6, &CFrameCollector::OnEvent, &events));
  StreamConnectPara stConnect{0, 1, 1, {}};
  ASSERT_EQ(0, Brevan_RealStreamConnect(&hStream, static_cast<uint32_t>(hUser), &stConnect));
  ASSERT_EQ(0, Brevan_StreamMediaCB(static_cast<uint32_t>(hStream), &CFrameCollector::OnFrame,
                                    &sink.collector));
  ASSERT_EQ(0, Brevan_StreamMediaControl(static_cast<uint32_t>(hStream), 1));
  ASSERT_TRUE(sink.collector.WaitForFrames(10, 0, 60000));

  const uint16_t wPort = m_server.Port();
  m_server.Kill();
  ASSERT_TRUE(events.WaitForEvent(2, 60000));
  std::string strError;
  ASSERT_TRUE(m_server.Start({"--user", "admin", "--password", "onvif-pass", "--port",
                              std::to_string(wPort)},
                             strError))
      << strError;
  ASSERT_TRUE(events.WaitForEvent(4, 60000));
  EXPECT_EQ(0, Brevan_RealStreamDisconnect(static_cast<uint32_t>(hStream)));
  EXPECT_EQ(0, Brevan_UserLogout(hUser));

  const std::vector<CollectedEvent> vecEvents = events.Events();
  ASSERT_GE(vecEvents.size(), 2u);
  EXPECT_EQ(2u, vecEvents[0].dwEvent);
  EXPECT_EQ(4u, vecEvents.back().dwEvent);
  for (const CollectedEvent& stEvent : vecEvents) {
    EXPECT_EQ(hUser, stEvent.hStream);
    EXPECT_EQ(&events, stEvent.pUserData);
  }
}

}  // namespace
