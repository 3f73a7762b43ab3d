// The P2P path through the real client library against the P2P device simulator: the set-up road
// and its failure, windows of every channel streaming into their player ports and frame queues,
// link loss, the pan-tilt commands, reopening a channel, the LAN search, the manager's instance and
// its lines, and P2P frames recorded as the adapter's are (read back by the player's parser and
// by FFmpeg).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "CFrameParser.h"
#include "FolderHelpers.h"
#include "KestoTestEnvironment.h"
#include "CP2PSettings.h"
#include "MediaStreamFormat.h"
#include "P2PTestKit.h"
#include "VexoClientMgr.h"
#include "VexoTLVTypes.h"
#include "VexoWire.h"

namespace {

using DesktopTest::WaitUntil;
using P2PTest::CP2PFixture;

class P2PPath : public CP2PFixture {};

TEST_F(P2PPath, SetupMakesAChannelForEveryWindowAndTheReplay) {
  // The installation's P2P values are settings, and no output shows them.
  DesktopTest::WriteFile(m_folder.Sub("config/Config.xml"),
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Config>\r\n\t<P2P accessCode=\"424242\" "
                         "authText1=\"auth-one-value\" authText2=\"auth-two-value\" authText3=\"auth-three-value\" "
                         "authValue1=\"5\" authValue2=\"6\" />\r\n</Config>\r\n");
  const Orvane::CP2PSettings stSettings = Orvane::CP2PSettings::Load(m_folder.Sub("config/Config.xml"));
  EXPECT_EQ(stSettings.dwAccessCode, 424242u);
  EXPECT_EQ(stSettings.strAuthText3, "auth-three-value");
  EXPECT_EQ(stSettings.nAuthValue2, 6);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  MakeCore();
  const std::string strOutput = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  for (const char* pszSecret : {"424242", "auth-one-value", "auth-two-value", "auth-three-value"}) {
    EXPECT_EQ(strOutput.find(pszSecret), std::string::npos) << pszSecret;
  }
  ASSERT_TRUE(Path().IsSetUp());
  for (int32_t i = 0; i < Orvane::kWindowCount; ++i) {
    ASSERT_NE(Path().Channel(i), nullptr) << i;
    EXPECT_NE(Path().Listener(i), nullptr) << i;
  }
  EXPECT_NE(Path().ReplayChannel(), nullptr);
  EXPECT_NE(strOutput.find("VexoClientMgr, VexoCVersion: "), std::string::npos) << strOutput;
  EXPECT_NE(strOutput.find("  ---  PC Version: 1.0.4 \n"), std::string::npos);
  EXPECT_NE(strOutput.find("VexoClientMgr, Build Date: "), std::string::npos);
  EXPECT_EQ(Orvane::VexoClientMgr::instance(), Orvane::VexoClientMgr::instance());
}

TEST_F(P2PPath, ASetupThatFailsLeavesTheProgramWithoutP2P) {
  // The library refuses authorisation texts of more than 255 bytes.
  DesktopTest::WriteFile(m_folder.Sub("config/Config.xml"),
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Config>\r\n\t<P2P accessCode=\"7\" authText1=\"" +
                             std::string(300, 'a') + "\" />\r\n</Config>\r\n");
  StartDevice();
  MakeCore();
  EXPECT_FALSE(Path().IsSetUp());
  EXPECT_EQ(Path().Channel(0), nullptr);
  Bind(0, 0);
  EXPECT_EQ(Core().Engine().ConnectWindow(0), -1);
  EXPECT_EQ(Core().Slots().Get(0).m_nLinkStatus, Orvane::eLinkNotConnected);
  EXPECT_EQ(m_observer.TipsShown(0), 1);
  EXPECT_EQ(Device().State().dwLogins.load(), 0u);
}

class WindowChannels : public CP2PFixture, public ::testing::WithParamInterface<int32_t> {};

TEST_P(WindowChannels, AWindowStreamsItsDeviceChannel) {
  const int32_t nPort = GetParam();
  const int32_t nWindow = 40 + nPort;
  m_settings.byChannels = 16;
  StartDevice();
  Device().State().bKeepSentFrames = true;
  MakeCore();
  Bind(nWindow, nPort);
  ASSERT_EQ(Core().Engine().ConnectWindow(nWindow), 0);
  const auto vecLogins = Received(VexoTLV::TLV_T_LOGIN_REQ);
  ASSERT_EQ(vecLogins.size(), 1u);
  EXPECT_EQ(VexoWire::GetU32(vecLogins[0].vecValue.data() + 60), 1u << nPort) << "channel mask";
  EXPECT_EQ(Core().Slots().Get(nWindow).m_nLinkStatus, Orvane::eLinkStreaming);
  EXPECT_TRUE(Core().Slots().StreamingWindows().Contains(nWindow));
  EXPECT_TRUE(m_observer.VideoOn(nWindow));
  ASSERT_TRUE(WaitUntil([&] { return m_player.FrameCount(nWindow) >= 6; }));
  // Video behind the 22-byte header and audio in 338-byte frames reach the window's port, and the
  // same frames its queue.
  const auto vecSent = Device().State().SentFrames();
  std::size_t nVideo = 0;
  for (const auto& vecFrame : m_player.Frames(nWindow)) {
    MediaStreamFormat::StreamFrameHeader stHeader;
    ASSERT_TRUE(MediaStreamFormat::DecodeFrameHeader(vecFrame.data(), vecFrame.size(), stHeader));
    if (stHeader.byFrameType == MediaStreamFormat::kFrameAudio) {
      EXPECT_EQ(vecFrame.size(), 338u);
      continue;
    }
    ASSERT_LT(nVideo, vecSent.size());
    EXPECT_EQ(std::vector<uint8_t>(vecFrame.begin() + 22, vecFrame.end()), vecSent[nVideo]);
    EXPECT_EQ(stHeader.byCodec, 4);
    EXPECT_EQ(stHeader.dwSourceValue, nVideo) << "the device's frame index";
    ++nVideo;
  }
  EXPECT_GE(nVideo, 2u);
  std::deque<Orvane::QueuedFrame> dequeQueued;
  Core().Slots().Queue(nWindow).TakeAll(dequeQueued);
  EXPECT_GE(dequeQueued.size(), 6u);
  EXPECT_EQ(dequeQueued.front().m_vecBytes, m_player.Frames(nWindow).front());
  EXPECT_EQ(dequeQueued.front().m_nSource, nWindow);
}

INSTANTIATE_TEST_SUITE_P(Channels, WindowChannels, ::testing::Values(0, 7, 15));

TEST_F(P2PPath, ADeviceThatIsNotReachableFailsTheConnectAndShowsTheTip) {
  MakeCore();
  Bind(3, 0);
  EXPECT_EQ(Core().Engine().ConnectWindow(3), -1);
  EXPECT_EQ(Core().Slots().Get(3).m_nLinkStatus, Orvane::eLinkNotConnected);
  EXPECT_EQ(m_observer.TipsShown(3), 1);
  EXPECT_FALSE(m_observer.VideoOn(3));
}

TEST_F(P2PPath, LinkLossSetsTheWindowDownAndItsTipCountsDown) {
  StartDevice();
  MakeCore();
  // The device's first online report sets the window's link up as a stream does, at a moment the
  // machine's load chooses, possibly after the loss: this case is about the channel's own loss.
  Orvane::VexoClientMgr::instance()->client()->setStatusAutoUpdate(0);
  Bind(2, 1);
  ASSERT_EQ(Core().Engine().ConnectWindow(2), 0);
  // The device must hold the connection before it can drop it.
  ASSERT_TRUE(WaitUntil([&] { return m_observer.VideoOn(2) && Device().ConnectionCount() == 1; }));
  Device().CloseConnections();
  // The link's status is set first, the window's marks and its tip after it on the same thread.
  ASSERT_TRUE(WaitUntil([&] {
    return Core().Slots().Get(2).m_nLinkStatus == Orvane::eLinkNotConnected &&
           m_observer.TipsShown(2) > 0;
  }));
  EXPECT_FALSE(m_observer.VideoOn(2));
  EXPECT_EQ(m_observer.TipsShown(2), 1);
  EXPECT_FALSE(Core().Slots().StreamingWindows().Contains(2));
  // The tip's countdown ends in a new connect, which brings the stream back.
  Core().Engine().StartReconnectWorker();
  Core().Engine().StartReconnect(2);
  ASSERT_TRUE(WaitUntil([&] { return m_observer.VideoOn(2); }));
  EXPECT_EQ(Received(VexoTLV::TLV_T_LOGIN_REQ).size(), 2u);
}

TEST_F(P2PPath, CloseStopsTheChannelAndTheStreamingEntry) {
  StartDevice();
  MakeCore();
  Bind(9, 0);
  ASSERT_EQ(Core().Engine().ConnectWindow(9), 0);
  ASSERT_TRUE(WaitUntil([&] { return m_player.FrameCount(9) > 0; }));
  Core().Engine().CloseWindow(9);
  EXPECT_FALSE(Core().Slots().StreamingWindows().Contains(9));
  EXPECT_FALSE(m_player.IsOpen(9));
  ASSERT_TRUE(WaitUntil([&] { return Device().ConnectionCount() == 0; }));
}

TEST_F(P2PPath, PanTiltCommandsGoToTheWindowsChannelAtSpeedFour) {
  StartDevice();
  MakeCore();
  Bind(11, 2);
  ASSERT_EQ(Core().Engine().ConnectWindow(11), 0);
  const std::vector<int32_t> vecCommands = {9, 10, 11, 12, 0};
  for (int32_t nCommand : vecCommands) EXPECT_EQ(Path().SendPtz(11, nCommand), 0);
  EXPECT_EQ(Path().SendPtz(12, 9), -1) << "a window whose channel is not linked";
  ASSERT_TRUE(WaitUntil([&] { return Received(VexoTLV::TLV_T_PTZ_CONTROL_REQ).size() == vecCommands.size(); }));
  const auto vecReceived = Received(VexoTLV::TLV_T_PTZ_CONTROL_REQ);
  for (std::size_t i = 0; i < vecCommands.size(); ++i) {
    EXPECT_EQ(vecReceived[i].vecValue[5], vecCommands[i]);
    EXPECT_EQ(VexoWire::GetU32(vecReceived[i].vecValue.data() + 8), 4u);
  }
}

TEST_F(P2PPath, ReopenReplacesTheChannelAndConnectsItAgain) {
  StartDevice();
  MakeCore();
  Core().Engine().StartReconnectWorker();
  Bind(5, 0);
  ASSERT_EQ(Core().Engine().ConnectWindow(5), 0);
  const auto pOld = Path().Channel(5);
  ASSERT_TRUE(Path().ReopenChannel(5));
  EXPECT_NE(Path().Channel(5), pOld);
  EXPECT_EQ(pOld->handle(), 0) << "the old channel is released";
  // The new channel logs in; a login that a loaded machine answers after its read time-out is
  // tried again by the window's reconnect, so more than one new login may come.
  ASSERT_TRUE(WaitUntil([&] { return Received(VexoTLV::TLV_T_LOGIN_REQ).size() >= 2; }));
  ASSERT_TRUE(WaitUntil([&] { return Core().Slots().Get(5).m_nLinkStatus == Orvane::eLinkStreaming; }));
  m_player.Clear(5);
  ASSERT_TRUE(WaitUntil([&] { return m_player.FrameCount(5) > 0; })) << "frames flow on the new channel";
}

TEST_F(P2PPath, TheLanSearchAtStartListsTheDevice) {
  m_settings.iLanSearchPort = 0;
  StartDevice();
  setenv("VEXOC_LAN_SEARCH_TARGET", ("127.0.0.1:" + std::to_string(Device().LanSearchPort())).c_str(), 1);
  MakeCore();
  ASSERT_TRUE(WaitUntil([&] { return !Core().Discovery().P2PList().empty(); }));
  const auto vecDevices = Core().Discovery().P2PList();
  ASSERT_EQ(vecDevices.size(), 1u);
  EXPECT_EQ(vecDevices[0].strCloudId, P2PTest::kDeviceId);
  EXPECT_EQ(vecDevices[0].strVersion, "127.0.0.1");
  EXPECT_EQ(m_observer.DiscoveryChanges(), 1);
}

TEST_F(P2PPath, RecordedP2PFramesAreReadByTheParserAndFfmpeg) {
  m_settings.dwFrameLimit = 60;
  m_settings.bRealTime = false;
  m_settings.stVideo.wWidth = 320;
  m_settings.stVideo.wHeight = 240;
  // Video only: audio that came after the last picture would race the count below (the audio
  // blocks have their own cases).
  m_settings.eLiveAudio = P2PSim::eAudio::None;
  StartDevice();
  MakeCore();
  const std::string strRecordPath = m_folder.Sub("rec");
  Orvane::CreateFolders(strRecordPath);
  Core().Settings().SetRecordPath(strRecordPath);
  Core().Settings().nRecordFileSeconds.store(600);
  Bind(4, 0);
  ASSERT_EQ(Core().Recording().StartWindowRecord(4, Orvane::eRecordManual), 0);
  ASSERT_EQ(Core().Engine().ConnectWindow(4), 0);
  ASSERT_TRUE(WaitUntil([&] { return Device().State().qwFramesSent.load() == 60 && m_player.FrameCount(4) >= 60; }));
  // What the device sent is all queued (each frame before it reaches the player); the writer
  // takes it into the file.
  const std::size_t nQueued = Core().Slots().Queue(4).Count();
  EXPECT_EQ(nQueued, 60u);
  Core().Recording().Recorder(4).WriteQueued(Core().Slots().Queue(4));
  Core().Recording().StopWindowRecord(4, 0);
  const std::string strFile = DesktopTest::ReadFile(strRecordPath + "/record/20240301/4/4_20240301-090507.mp4");
  ASSERT_FALSE(strFile.empty());
  MP4Play::CFrameParser parser(1u << 24);
  const auto* pbyData = reinterpret_cast<const uint8_t*>(strFile.data());
  MP4Play::tagParsedUnit stUnit = parser.Next(pbyData, strFile.size(), true);
  ASSERT_EQ(stUnit.eKind, MP4Play::eParsedKind::FileHeader);
  std::size_t nOffset = stUnit.nBytes;
  std::size_t nUnits = 0;
  std::size_t nVideo = 0;
  std::string strH264;
  while (nOffset < strFile.size()) {
    stUnit = parser.Next(pbyData + nOffset, strFile.size() - nOffset, true);
    ASSERT_EQ(stUnit.eKind, MP4Play::eParsedKind::Frame) << "at " << nOffset;
    if (MediaStreamFormat::IsVideoFrame(stUnit.frameHeader.byFrameType)) {
      strH264.append(strFile, nOffset + 22, stUnit.nBytes - 22);
      ++nVideo;
    }
    nOffset += stUnit.nBytes;
    ++nUnits;
  }
  EXPECT_EQ(nUnits, nQueued);
  EXPECT_EQ(nVideo, 60u);
  const std::string strRaw = m_folder.Sub("stripped.h264");
  ASSERT_TRUE(DesktopTest::WriteFile(strRaw, strH264));
  FILE* pPipe = popen(("ffprobe -v error -f h264 -count_frames -select_streams v:0 -show_entries "
                       "stream=nb_read_frames,width,height -of csv=p=0 " + strRaw + " 2>&1").c_str(), "r");
  ASSERT_NE(pPipe, nullptr);
  char acLine[256] = {};
  const bool bRead = std::fgets(acLine, sizeof acLine, pPipe) != nullptr;
  const int nStatus = pclose(pPipe);
  KESTO_NEEDS(nStatus != -1 && WEXITSTATUS(nStatus) != 127, "ffprobe (package ffmpeg)");
  ASSERT_TRUE(bRead);
  EXPECT_EQ(std::string(acLine), "320,240,60\n");
}

}  // namespace
