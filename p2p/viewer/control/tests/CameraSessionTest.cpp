// Camera sessions and live players against the P2P simulator camera, through libVexoSDK.so: a
// player reaches status 1 and decodes pictures, two panes share one session, failed attempts end
// in status 20, the loading statuses follow an injected tick, a recording splits after 300 s of
// an injected clock (read back by ffprobe), talk-back and PTZ.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>

#include "ControlTestKit.h"
#include "KestoTestEnvironment.h"
#include "VexoTLVTypes.h"
#include "WmPhoneManageService.h"
#include "WmPhoneRemoteLivePlayer.h"
#include "WmPhoneRemotePTZ.h"

namespace {

using namespace LumiraView;
using ControlTest::CCameraFixture;
using ControlTest::WaitFor;

// Counts decoded pictures through a plain function pointer. The members are atomic because the
// test thread polls them while pictures come in.
struct PictureCounter {
  std::atomic<int> iPictures{0};
  std::atomic<int> iWidth{0};
  static void OnPicture(uintptr_t user, const uint8_t*, uint32_t, const DecodedPictureInfo* pInfo, int32_t) {
    // The user value is the counter's address, so the counter has to outlive the player. The tests
    // declare it first, which destroys it last.
    auto* pCounter = reinterpret_cast<PictureCounter*>(user);
    // Stored before the count goes up, so a test that has seen a picture counted also sees a
    // width.
    pCounter->iWidth = pInfo->width;
    ++pCounter->iPictures;
  }
};

// A consumer that keeps the stream format events it gets.
class CFormatConsumer : public WmConsumerInterface {
 public:
  CFormatConsumer() : WmConsumerInterface(kStreamConsumer) {}
  int onEvent(IVexoDevice*, int iEvent, void* pData, int iConnKind) override {
    if (iEvent == VEXO_EVENT_STREAM_FORMAT && iConnKind == VEXO_CONN_PREVIEW) {
      std::memcpy(m_stFormat.abyBytes, pData, 40);
      // Raised after the copy, so a count of 1 means that the record is filled.
      ++m_iFormats;
    }
    return 0;
  }
  StreamFormatRecord m_stFormat;
  std::atomic<int> m_iFormats{0};
};

// Gives one line per entry with name and size, to show in a failure message what the recording
// left in the folder.
std::string Listing(const std::string& strFolder) {
  std::string strText;
  for (const auto& entry : std::filesystem::directory_iterator(strFolder))
    strText += entry.path().filename().string() + " " + std::to_string(entry.file_size()) + "\n";
  return strText;
}

// A consumer that counts the frames it gets.
class CFrameConsumer : public WmConsumerInterface {
 public:
  CFrameConsumer() : WmConsumerInterface(kStreamConsumer) {}
  int onEvent(IVexoDevice*, int iEvent, void*, int) override {
    if (iEvent == VEXO_EVENT_MEDIA_FRAME) ++m_iFrames;
    return 0;
  }
  std::atomic<int> m_iFrames{0};
};

class LivePlayer : public CCameraFixture {
 protected:
  // Builds a player for channel 1 that is not started yet. The log is captured by reference and
  // has to outlive the player; a test can pass its own clock to control the time-outs.
  std::unique_ptr<WmPhoneRemoteLivePlayer> MakePlayer(const std::string& strDeviceId, ControlTest::CStatusLog& log,
                                                      PictureCounter* pCounter = nullptr,
                                                      ViewerClock clock = ViewerClock::system()) {
    auto pPlayer = std::make_unique<WmPhoneRemoteLivePlayer>(Login(strDeviceId), 1, std::move(clock));
    pPlayer->setNotify([&log](uint32_t m, uintptr_t w, intptr_t l) { log.Post(m, w, l); }, 11024, 0);
    if (pCounter != nullptr) pPlayer->setDecodeCallBack(reinterpret_cast<uintptr_t>(pCounter), &PictureCounter::OnPicture, nullptr);
    return pPlayer;
  }
};

TEST_F(LivePlayer, ReachesPlayingAndDecodesPictures) {
  StartDevice();
  ControlTest::CStatusLog log;
  PictureCounter counter;
  auto pPlayer = MakePlayer(ControlTest::kDeviceId, log, &counter);
  ASSERT_EQ(pPlayer->openAndPlay(), 0);
  ASSERT_TRUE(WaitFor([&] { return log.Has(kStatusPlaying); }));
  ASSERT_TRUE(WaitFor([&] { return counter.iPictures >= 3; })) << "pictures decoded from the camera's stream";
  EXPECT_GT(counter.iWidth.load(), 0);
  // Playing has to be the very first status, so a failed attempt before it would break the test
  // even if the player recovered.
  EXPECT_EQ(log.Statuses().front(), kStatusPlaying);
  pPlayer->stop();
  EXPECT_FALSE(pPlayer->isStarted());
  auto pSession = WmPhoneManageService::instance().find(ControlTest::kDeviceId, 1);
  ASSERT_NE(pSession, nullptr) << "a session that connected stays registered";
  // Stopping ends the preview and detaches the consumer, while the session itself remains for
  // others to use.
  EXPECT_EQ(pSession->previewCount(), 0);
  EXPECT_EQ(pSession->findConsumer(pPlayer->name()), nullptr);
}

TEST_F(LivePlayer, TwoPanesShareOneSessionWhateverTheCaseOfTheDeviceId) {
  StartDevice();
  ControlTest::CStatusLog logA, logB;
  PictureCounter countA, countB;
  auto pA = MakePlayer(ControlTest::kDeviceId, logA, &countA);
  ASSERT_EQ(pA->openAndPlay(), 0);
  ASSERT_TRUE(WaitFor([&] { return logA.Has(kStatusPlaying) && countA.iPictures > 0; }));
  // The same camera id in lower case. It has to lead to the session that pA opened, which the
  // session count of 1 confirms below.
  auto pB = MakePlayer("lumira-cam-1", logB, &countB);
  ASSERT_EQ(pB->openAndPlay(), 0);
  ASSERT_TRUE(WaitFor([&] { return logB.Has(kStatusPlaying) && countB.iPictures > 0; }));
  EXPECT_EQ(WmPhoneManageService::instance().sessionCount(), 1u);
  auto pSession = WmPhoneManageService::instance().find(ControlTest::kDeviceId, 1);
  ASSERT_NE(pSession, nullptr);
  EXPECT_EQ(pSession->previewCount(), 2);
  EXPECT_EQ(Device().State().dwLogins.load() > 0, true);

  // A consumer attached now learns the stream format at once from the stored copy.
  CFormatConsumer format;
  ASSERT_TRUE(pSession->attach(&format));
  // Checked without waiting: attach() itself has to deliver the stored format, as the camera sent
  // it before this consumer existed.
  EXPECT_EQ(format.m_iFormats.load(), 1);
  EXPECT_EQ(format.m_stFormat.videoCodecWord(), P2PSim::kVideoCodecTagH264);
  EXPECT_FALSE(pSession->attach(&format)) << "a name is attached once";
  // The consumer lives on this stack frame and has to be out of the session before it goes.
  pSession->detach(format.name());

  pA->stop();
  EXPECT_EQ(pSession->previewCount(), 1);
  // Asks for more than three further pictures, so that one or two already on their way when pA
  // stopped do not pass for continued playing.
  int iBefore = countB.iPictures;
  EXPECT_TRUE(WaitFor([&] { return countB.iPictures > iBefore + 3; })) << "the other pane keeps playing";
  pB->stop();
  EXPECT_EQ(pSession->previewCount(), 0);
}

// Wrong password, too many users and device offline have statuses of their own: 7, 14 and 11. The
// other results listed, whether negative, positive or a named error such as overload, give 3.
TEST(PreviewFailureStatus, RefusalsEndTheAttemptsOthersCountOne) {
  const struct {
    int iResult;
    int32_t iStatus;
  } kCases[] = {{VEXO_RET_USER_PWD_ERROR, 7}, {VEXO_RET_MAX_USER_ERROR, 14}, {VEXO_RET_DEVICE_OFFLINE, 11},
                {-1, 3}, {256, 3}, {VEXO_RET_PDA_VERSION_ERROR, 3}, {VEXO_RET_DEVICE_OVERLOAD, 3}};
  for (const auto& c : kCases) EXPECT_EQ(previewFailureStatus(c.iResult), c.iStatus) << c.iResult;
}

struct AttemptCase {
  const char* pszName;
  int iLoginResult;     // what the camera answers to logins
  bool bUnknownDevice;  // the device id is in no directory
  // Number of failed attempts after which the player gives up.
  int32_t iLimit;
};
class FailedAttempts : public LivePlayer, public ::testing::WithParamInterface<AttemptCase> {};

TEST_P(FailedAttempts, PostStatus3ThenStatus20AtTheLimit) {
  StartDevice();
  // Set after StartDevice(), because that call creates the device object which holds the faults.
  Device().Faults().iLoginResult = GetParam().iLoginResult;
  ControlTest::CStatusLog log;
  auto pPlayer = MakePlayer(GetParam().bUnknownDevice ? "NO-SUCH-CAM" : ControlTest::kDeviceId, log);
  pPlayer->setConnectAttemptLimit(GetParam().iLimit);
  // The steps are called directly, without the player's thread, so attempts can be counted
  // exactly. With a limit of 5, four steps return 0 and the fifth returns -1.
  for (int32_t i = 1; i < GetParam().iLimit; ++i) ASSERT_EQ(pPlayer->threadStep(), 0) << "attempt " << i;
  EXPECT_EQ(pPlayer->threadStep(), -1) << "the last attempt ends the thread";
  // Status 3 appears once however many attempts fail, and the limit adds status 20.
  EXPECT_EQ(log.Statuses(), (std::vector<int32_t>{kStatusConnectFailed, kStatusAttemptLimit}));
  // The session is still registered after the failures, so find() gives an object to ask for the
  // consumer.
  EXPECT_EQ(WmPhoneManageService::instance().find(GetParam().bUnknownDevice ? "NO-SUCH-CAM" : ControlTest::kDeviceId, 1)
                ->findConsumer(pPlayer->name()),
            nullptr)
      << "a failed attempt detaches the player";
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedAttempts,
                         // A refused login costs the SDK its 5-second connect time-out: the
                         // raised limits run against an unknown device id, which fails at once.
                         ::testing::Values(AttemptCase{"WrongPassword", 2, false, 2},
                                           AttemptCase{"UnknownDevice", 1, true, 5},
                                           AttemptCase{"RaisedLimit", 1, true, 8}),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(LivePlayer, LoadingAfterThreeSecondsWithoutFramesAndOverWhenTheyReturn) {
  // The camera sends five frames and then falls silent, and without audio nothing else arrives.
  // From there only the manual clock decides how long the silence seems.
  m_settings.dwFrameLimit = 5;
  m_settings.eLiveAudio = P2PSim::eAudio::None;
  StartDevice();
  ControlTest::CManualClock clock;
  ControlTest::CStatusLog log;
  auto pPlayer = MakePlayer(ControlTest::kDeviceId, log, nullptr, clock.Clock());
  // A counting consumer attached before the player: once it has the five frames, detaching it
  // waits for the fan-out in progress, so the player has taken them too.
  CFrameConsumer frames;
  // Registers the session ahead of the player, so that the counting consumer can be attached
  // first. The player's first step then connects this same session.
  ASSERT_TRUE(WmPhoneManageService::instance().add(1, Login(), nullptr));
  auto pSession = WmPhoneManageService::instance().find(ControlTest::kDeviceId, 1);
  ASSERT_TRUE(pSession->attach(&frames));
  ASSERT_EQ(pPlayer->threadStep(), 0);
  ASSERT_TRUE(pPlayer->isStarted());
  ASSERT_TRUE(WaitFor([&] { return frames.m_iFrames >= 5; }));
  pSession->detach(frames.name());
  clock.llTickMs += 3000;
  // The silence is now exactly 3000 ms. The limit has to be exceeded, so this step still reports
  // loading over; the extra millisecond below makes it 3001 and turns the status to loading.
  ASSERT_EQ(pPlayer->threadStep(), 0);
  EXPECT_EQ(pPlayer->lastStatus(), kStatusLoadingOver) << "3 s exactly is not yet loading";
  clock.llTickMs += 1;
  ASSERT_EQ(pPlayer->threadStep(), 0);
  EXPECT_EQ(pPlayer->lastStatus(), kStatusLoading);
  uint8_t abyFrame[4] = {0, 0, 1, 0x65};
  VexoMediaFrameInfo frame{};
  frame.data = abyFrame;
  frame.length = sizeof(abyFrame);
  // The camera has used up its five frames, so the returning one is handed straight to the player.
  // The next step notices it and ends the loading status.
  pPlayer->onEvent(nullptr, VEXO_EVENT_MEDIA_FRAME, &frame, VEXO_CONN_PREVIEW);
  ASSERT_EQ(pPlayer->threadStep(), 0);
  // Statuses are posted on change: playing from the first step, loading over at 3000 ms, loading
  // at 3001 ms, and loading over again after the frame.
  EXPECT_EQ(log.Statuses(), (std::vector<int32_t>{kStatusPlaying, kStatusLoadingOver, kStatusLoading, kStatusLoadingOver}));
  pPlayer->stop();
}

// The same silent camera as in the loading test, but with the clock moved to the second limit. No
// step runs between 0 and 10 seconds, so the player goes from playing straight to loading.
TEST_F(LivePlayer, LostAfterTenSecondsWithoutFramesAndPlayingWhenTheyReturn) {
  m_settings.dwFrameLimit = 5;
  m_settings.eLiveAudio = P2PSim::eAudio::None;
  StartDevice();
  ControlTest::CManualClock clock;
  ControlTest::CStatusLog log;
  auto pPlayer = MakePlayer(ControlTest::kDeviceId, log, nullptr, clock.Clock());
  CFrameConsumer frames;
  ASSERT_TRUE(WmPhoneManageService::instance().add(1, Login(), nullptr));
  auto pSession = WmPhoneManageService::instance().find(ControlTest::kDeviceId, 1);
  ASSERT_TRUE(pSession->attach(&frames));
  ASSERT_EQ(pPlayer->threadStep(), 0);
  ASSERT_TRUE(WaitFor([&] { return frames.m_iFrames >= 5; }));
  pSession->detach(frames.name());
  clock.llTickMs += WmPhoneRemoteLivePlayer::kLostAfterMs;
  ASSERT_EQ(pPlayer->threadStep(), 0);
  EXPECT_EQ(pPlayer->lastStatus(), kStatusLoading) << "10 s exactly is still loading";
  clock.llTickMs += 1;
  ASSERT_EQ(pPlayer->threadStep(), 0);
  EXPECT_EQ(pPlayer->lastStatus(), kStatusVideoLost);
  // A further step in the lost state must not post the status again; the list at the end would
  // show a second entry.
  ASSERT_EQ(pPlayer->threadStep(), 0);
  uint8_t abyFrame[4] = {0, 0, 1, 0x65};
  VexoMediaFrameInfo frame{};
  frame.data = abyFrame;
  frame.length = sizeof(abyFrame);
  pPlayer->onEvent(nullptr, VEXO_EVENT_MEDIA_FRAME, &frame, VEXO_CONN_PREVIEW);
  ASSERT_EQ(pPlayer->threadStep(), 0);
  // The return from a lost picture is reported as playing, whereas the return from mere loading is
  // reported as loading over.
  EXPECT_EQ(log.Statuses(), (std::vector<int32_t>{kStatusPlaying, kStatusLoading, kStatusVideoLost, kStatusPlaying}))
      << "each once; the return plays again";
  pPlayer->stop();
}

TEST_F(LivePlayer, RecordingContinuesInANewFileAfter300SecondsAtAKeyFrame) {
  KESTO_NEEDS(ControlTest::HaveProgram("ffprobe"), "ffprobe (package ffmpeg)");
  StartDevice();
  ControlTest::CManualClock clock;
  ControlTest::CStatusLog log;
  auto pPlayer = MakePlayer(ControlTest::kDeviceId, log, nullptr, clock.Clock());
  ASSERT_EQ(pPlayer->openAndPlay(), 0);
  ASSERT_TRUE(WaitFor([&] { return log.Has(kStatusPlaying); }));
  const std::string strFolder = m_folder.Path() + "/rec";
  std::filesystem::create_directories(strFolder);
  ASSERT_EQ(pPlayer->startRecording(strFolder), 0);
  ASSERT_TRUE(pPlayer->isRecording());
  // The name is made of device id, device name, channel and the clock's local time, here
  // 2015-01-02 03:04:05.
  const std::string strFirst = strFolder + "/LUMIRA-CAM-1_cam_Cam01_20150102030405.avi";
  EXPECT_EQ(pPlayer->currentRecordFile(), strFirst);
  CFrameConsumer frames;
  auto pSession = WmPhoneManageService::instance().find(ControlTest::kDeviceId, 1);
  ASSERT_TRUE(pSession->attach(&frames));
  // 60 frames hold a key frame (the camera's loop is 50 frames long).
  auto waitFrames = [&](int iCount) {
    int iStart = frames.m_iFrames;
    return WaitFor([&] { return frames.m_iFrames >= iStart + iCount; });
  };
  ASSERT_TRUE(waitFrames(60));
  // Only the local time moves, in microseconds. The tick clock stands still, so the loading and
  // lost statuses stay out of this test.
  clock.llLocalMicros += 299'000'000;
  ASSERT_TRUE(waitFrames(60));
  EXPECT_EQ(pPlayer->currentRecordFile(), strFirst) << "299 s stay in the first file";
  // Brings the total to 300 s. The switch still needs a key frame, so the new name is waited for
  // instead of being expected at once.
  clock.llLocalMicros += 1'000'000;
  // The start time 03:04:05 plus 300 s gives 03:09:05 in the second name.
  const std::string strSecond = strFolder + "/LUMIRA-CAM-1_cam_Cam01_20150102030905.avi";
  ASSERT_TRUE(WaitFor([&] { return pPlayer->currentRecordFile() != strFirst; }));
  EXPECT_EQ(pPlayer->currentRecordFile(), strSecond);
  ASSERT_TRUE(waitFrames(60));
  pSession->detach(frames.name());
  pPlayer->stopRecording();
  pPlayer->stop();
  for (const std::string& strFile : {strFirst, strSecond}) {
    int iExit = 0;
    // Prints codec and packet count of the video stream on one line, for example "h264,60". The
    // prefix check uses rfind at position 0, and substr(5) skips "h264," to reach the number.
    std::string strOut = ControlTest::RunCommand(
        "ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=codec_name,nb_read_packets -of csv=p=0 '" +
            strFile + "'",
        &iExit);
    EXPECT_EQ(iExit, 0) << strFile << "\n" << Listing(strFolder);
    EXPECT_EQ(strOut.rfind("h264,", 0), 0u) << strFile << ": " << strOut;
    EXPECT_GT(std::atoi(strOut.substr(5).c_str()), 5) << strFile << ": " << strOut;
  }
}

TEST_F(LivePlayer, TalkBackIsOnOnlyWhenTheDeviceSaidYes) {
  StartDevice();
  ControlTest::CStatusLog log;
  // This id has no registered session, so talk-back has to fail at once and leave the talking flag
  // off.
  auto pIdle = MakePlayer("NO-SESSION", log);
  EXPECT_EQ(pIdle->startTalk(), -1) << "no camera session";
  EXPECT_FALSE(pIdle->isTalking());

  auto pPlayer = MakePlayer(ControlTest::kDeviceId, log);
  // One direct step connects and starts the preview; the player's thread is not needed for
  // talk-back.
  ASSERT_EQ(pPlayer->threadStep(), 0);
  ASSERT_TRUE(pPlayer->isStarted());
  int32_t result = pPlayer->startTalk();
  EXPECT_EQ(pPlayer->isTalking(), result == 1);
  // Either answer passes. What counts is that isTalking() agrees with it, and the request is
  // looked for at the camera only after a yes.
  EXPECT_TRUE(result == 1 || result == -1) << result;
  if (result == 1) {
    EXPECT_TRUE(WaitFor([&] { return Device().State().ReceivedCount(VexoTLV::TLV_T_TALK_REQ) > 0; }));
    pPlayer->stopTalk();
    EXPECT_FALSE(pPlayer->isTalking());
  }
  pPlayer->stop();
}

TEST_F(LivePlayer, PtzCommandsReachTheCameraWithTheirCodesAndParameters) {
  StartDevice();
  ControlTest::CStatusLog log;
  auto pPlayer = MakePlayer(ControlTest::kDeviceId, log);
  WmPhoneRemotePTZ ptz(Login(), 1);
  // The PTZ thread has not run yet, so no session is stored and the command is refused locally.
  EXPECT_EQ(ptz.up(5), -1) << "no camera session known yet";
  // The player's step registers and connects the session; the PTZ thread then finds it by device
  // id and channel.
  ASSERT_EQ(pPlayer->threadStep(), 0);
  ASSERT_EQ(ptz.start(), 0);
  ASSERT_TRUE(WaitFor([&] { return ptz.isReady(); }));
  EXPECT_EQ(ptz.start(), -555);
  // The same object seen through its interface, so the last rows of the table also test the
  // virtual functions.
  RemotePTZInterface& slots = ptz;
  const struct {
    std::function<int32_t()> fnCommand;
    uint8_t byCode;
    // Moves carry the speed twice, then 3 and 0; lens commands carry a single 3; numbered commands
    // carry their number. A second speed of 0 repeats the first, so twoSpeedMove(21, 4, 0) arrives
    // as 4, 4, 3, 0, while move22(6, 2) keeps both.
    int32_t aiParams[4];
  } kCases[] = {
      {[&] { return ptz.up(5); }, 9, {5, 5, 3, 0}},       {[&] { return ptz.down(7); }, 10, {7, 7, 3, 0}},
      {[&] { return ptz.left(5); }, 11, {5, 5, 3, 0}},    {[&] { return ptz.right(5); }, 12, {5, 5, 3, 0}},
      {[&] { return ptz.zoomIn(); }, 6, {3, 0, 0, 0}},    {[&] { return ptz.zoomOut(); }, 5, {3, 0, 0, 0}},
      {[&] { return ptz.focusFar(); }, 7, {3, 0, 0, 0}},  {[&] { return ptz.focusNear(); }, 8, {3, 0, 0, 0}},
      {[&] { return ptz.irisIncrease(); }, 13, {3, 0, 0, 0}}, {[&] { return ptz.irisDecrease(); }, 14, {3, 0, 0, 0}},
      {[&] { return ptz.reset(); }, 20, {0, 0, 0, 0}},    {[&] { return ptz.twoSpeedMove(21, 4, 0); }, 21, {4, 4, 3, 0}},
      {[&] { return ptz.numbered(17, 9); }, 17, {9, 0, 0, 0}},
      // The same commands through the pane's interface slots.
      {[&] { return slots.move22(6, 2); }, 22, {6, 2, 3, 0}}, {[&] { return slots.move23(4); }, 23, {4, 4, 3, 0}},
      {[&] { return slots.numbered16(3); }, 16, {3, 0, 0, 0}}, {[&] { return slots.numbered18(5); }, 18, {5, 0, 0, 0}},
  };
  for (const auto& c : kCases) {
    // Clears the records of the previous row, so that index 0 is this command and index 1 its
    // stop.
    Device().State().ClearReceived();
    ASSERT_EQ(c.fnCommand(), 0) << int(c.byCode);
    // The SDK sends the command and, 100 ms later, the stop (code 0).
    ASSERT_TRUE(WaitFor([&] { return Device().State().ReceivedCount(VexoTLV::TLV_T_PTZ_CONTROL_REQ) >= 2; }));
    const auto vecRecords = Device().State().Received(VexoTLV::TLV_T_PTZ_CONTROL_REQ);
    EXPECT_EQ(vecRecords[1].vecValue.at(5), 0) << "the stop that follows";
    const auto vecValue = vecRecords[0].vecValue;
    // The channel is byte 4, the code byte 5, and four 32-bit words start at byte 8: 8 + 16 makes
    // the 24 bytes required here.
    ASSERT_GE(vecValue.size(), 24u);
    EXPECT_EQ(vecValue[4], 1) << "channel";
    EXPECT_EQ(vecValue[5], c.byCode);
    int32_t aiParams[4];
    std::memcpy(aiParams, vecValue.data() + 8, sizeof(aiParams));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(aiParams[i], c.aiParams[i]) << int(c.byCode) << " word " << i;
  }
  ptz.stop();
  pPlayer->stop();
}

TEST_F(LivePlayer, StreamTypeOneRestartsThePreviewOfAStartedPlayerOnly) {
  StartDevice();
  ControlTest::CStatusLog log;
  PictureCounter counter;
  auto pPlayer = MakePlayer(ControlTest::kDeviceId, log, &counter);
  // Before the start there is no preview to restart, so the type is only remembered; it shows in
  // the session's flag after openAndPlay().
  EXPECT_EQ(pPlayer->setStreamType(2), 0);
  ASSERT_EQ(pPlayer->openAndPlay(), 0);
  ASSERT_TRUE(WaitFor([&] { return counter.iPictures > 0; }));
  auto pSession = WmPhoneManageService::instance().find(ControlTest::kDeviceId, 1);
  ASSERT_NE(pSession, nullptr);
  EXPECT_TRUE(pSession->streamFlag());
  // Taken while the preview runs: the restart is recognised by a login beyond this number.
  uint32_t dwLogins = Device().State().dwLogins;
  pPlayer->setStreamType(1);
  EXPECT_FALSE(pSession->streamFlag());
  EXPECT_TRUE(WaitFor([&] { return Device().State().dwLogins > dwLogins; })) << "a new preview login";
  // Read after the new login, so the pictures waited for next belong to the time after the
  // restart.
  int iBefore = counter.iPictures;
  EXPECT_TRUE(WaitFor([&] { return counter.iPictures > iBefore + 3; }));
  pPlayer->stop();
  EXPECT_EQ(pPlayer->getStreamType(), 1);
}

TEST(ConnectionRecordTexts, LongTextsAreRefusedNeverCut) {
  // The first row fills all four texts to their limits of 31, 15, 37 and 127 characters. Each
  // other row makes exactly one of them a character longer, so a refusal points to that field.
  const struct {
    const char* pszName;
    std::size_t user, password, deviceId, token;
    bool bFits;
  } kCases[] = {{"AllAtTheirLimit", 31, 15, 37, 127, true},
                {"Password16", 31, 16, 37, 127, false},
                {"DeviceId38", 31, 15, 38, 127, false},
                {"Token128", 31, 15, 37, 128, false},
                {"User32", 32, 15, 37, 127, false}};
  for (const auto& c : kCases) {
    CameraSessionLogin login;
    login.strUserName.assign(c.user, 'u');
    login.strPassword.assign(c.password, 'p');
    login.strDeviceId.assign(c.deviceId, 'd');
    login.bHasToken = true;
    login.strToken.assign(c.token, 't');
    EXPECT_EQ(WmPhoneCam::fitsConnectionRecord(login), c.bFits) << c.pszName;
  }
}

}  // namespace
