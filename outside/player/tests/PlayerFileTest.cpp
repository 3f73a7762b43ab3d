#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "MediaStreamFormat.h"
#include "PlayerTestSupport.h"

namespace {

using namespace PlayerTest;

constexpr int32_t kPort = 31;  // the file player port of the browser control's file dialog

class PlayerFile : public testing::Test {
 protected:
  void SetUp() override {
    CDisplayRecorder::Install(kPort);
    ASSERT_EQ(1, MP4Play_OpenFile(kPort, m_file.Path().c_str()));
  }
  void TearDown() override {
    MP4Play_Stop(kPort);
    MP4Play_CloseFile(kPort);
  }
  uint32_t LastShownChecksum() {
    const auto shown = CDisplayRecorder::Shown(kPort);
    return shown.empty() ? 0 : shown.back().dwChecksum;
  }
  // Pauses once the first picture is shown.
  void PlayAndHoldFirstPicture() {
    ASSERT_EQ(1, MP4Play_Play(kPort, 0));
    ASSERT_TRUE(CDisplayRecorder::WaitForCount(kPort, 1));
    ASSERT_EQ(1, MP4Play_Pause(kPort, 1));
  }
  // Runs an action that shows exactly one more picture, and returns that picture's checksum.
  uint32_t ShowOneMore(const std::function<int32_t()>& action) {
    const std::size_t before = CDisplayRecorder::Count(kPort);
    EXPECT_EQ(1, action());
    EXPECT_TRUE(CDisplayRecorder::WaitForCount(kPort, before + 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(before + 1, CDisplayRecorder::Count(kPort)) << "exactly one picture";
    return LastShownChecksum();
  }

  CRecordFile m_file{"file_test.mp4"};
};

TEST_F(PlayerFile, TellsItsLengthAndPlaysEveryPictureInOrder) {
  EXPECT_EQ(static_cast<uint32_t>(kFrames), MP4Play_GetFileTotalFrames(kPort));
  EXPECT_EQ(2u, MP4Play_GetFileTime(kPort));
  EXPECT_EQ(19u, MP4Play_GetFileHeadLength());
  ASSERT_EQ(1, MP4Play_SetPlaySpeed(kPort, 2));
  ASSERT_EQ(1, MP4Play_Play(kPort, 0));
  ASSERT_TRUE(CDisplayRecorder::WaitForCount(kPort, kFrames));
  std::vector<uint32_t> sums;
  for (const auto& shown : CDisplayRecorder::Shown(kPort)) sums.push_back(shown.dwChecksum);
  EXPECT_EQ(H264().checksums, sums);
  // At the end the played time is the file's length, so a progress bar reaches 100 %.
  EXPECT_TRUE(WaitUntil([] { return MP4Play_GetPlayedTime(kPort) == 2; }));
  EXPECT_EQ(static_cast<uint32_t>(kFrames), MP4Play_GetCurrentFrameNum(kPort));

  // Playing again after the end starts from the beginning.
  ASSERT_EQ(1, MP4Play_Play(kPort, 0));
  EXPECT_TRUE(CDisplayRecorder::WaitForCount(kPort, kFrames + 3));
  EXPECT_EQ(H264().checksums[0], CDisplayRecorder::Shown(kPort)[kFrames].dwChecksum);
}

struct SpeedCase {
  const char* pszName;
  int iSpeed;
  double dRate;           // pictures per 40 ms
  std::size_t nPictures;  // counted after the first
};

void PrintTo(const SpeedCase& c, std::ostream* pOut) { *pOut << c.pszName; }

class PlayerFileSpeed : public PlayerFile, public testing::WithParamInterface<SpeedCase> {};

// Timed at the display callback. A loaded machine only makes pictures come later, so pacing is
// checked from below only: never more pictures than the speed allows since playing began
// (measured from the call, since the first picture alone may be shown late and the rest keep the
// clock). That a speed plays no slower than asked is checked on a clock of the test's own
// (PlayClockTest): on the wall clock a busy machine may make any speed slow.
TEST_P(PlayerFileSpeed, ShowsPicturesAtTheSpeedAsked) {
  using Ms = std::chrono::duration<double, std::milli>;
  const SpeedCase& c = GetParam();
  ASSERT_EQ(1, MP4Play_SetPlaySpeed(kPort, c.iSpeed));
  const auto played = std::chrono::steady_clock::now();
  ASSERT_EQ(1, MP4Play_Play(kPort, 0));
  ASSERT_TRUE(CDisplayRecorder::WaitForCount(kPort, 1 + c.nPictures));
  const auto vecShown = CDisplayRecorder::Shown(kPort);
  const double dIntervalMs = 40.0 / c.dRate;
  // One picture of slack for the first interval's start.
  EXPECT_GE(Ms(vecShown[c.nPictures].shownAt - played).count(),
            (static_cast<double>(c.nPictures) - 1) * dIntervalMs);
}

INSTANTIATE_TEST_SUITE_P(Speeds, PlayerFileSpeed,
                         testing::Values(SpeedCase{"Quarter", -2, 0.25, 4},
                                         SpeedCase{"Normal", 0, 1, 15},
                                         SpeedCase{"Fourfold", 2, 4, 45}),
                         [](const testing::TestParamInfo<SpeedCase>& info) {
                           return info.param.pszName;
                         });

TEST_F(PlayerFile, SpeedStepsStopAtTheEnds) {
  for (int i = 0; i < 4; ++i) EXPECT_EQ(1, MP4Play_Fast(kPort));
  EXPECT_EQ(0, MP4Play_Fast(kPort));
  EXPECT_EQ(MP4PLAY_ERR_BAD_ARGUMENT, MP4Play_GetLastError(kPort));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(1, MP4Play_Slow(kPort));
  EXPECT_EQ(0, MP4Play_Slow(kPort));
  EXPECT_EQ(0, MP4Play_SetPlaySpeed(kPort, 5));
  EXPECT_EQ(0, MP4Play_SetPlaySpeed(kPort, -5));
}

TEST_F(PlayerFile, KeyFramePositionsByTimeAndByNumber) {
  struct Case {
    const char* pszName;
    bool bNext;
    uint32_t value;
    uint32_t type;
    bool bFound;
    uint32_t keyNumber;
  } cases[] = {
      {"at or before 1,000 ms", false, 1000, MP4PLAY_BY_TIME_MS, true, 20},
      {"at or after 1,000 ms", true, 1000, MP4PLAY_BY_TIME_MS, true, 30},
      {"at or before 800 ms, a key frame's time", false, 800, MP4PLAY_BY_TIME_MS, true, 20},
      {"at or after 800 ms", true, 800, MP4PLAY_BY_TIME_MS, true, 20},
      {"at or before the start", false, 0, MP4PLAY_BY_TIME_MS, true, 0},
      {"at or before a time past the end", false, 999999, MP4PLAY_BY_TIME_MS, true, 40},
      {"at or after a time past the last key frame", true, 1700, MP4PLAY_BY_TIME_MS, false, 0},
      {"at or before picture 25", false, 25, MP4PLAY_BY_FRAME_NUMBER, true, 20},
      {"at or after picture 25", true, 25, MP4PLAY_BY_FRAME_NUMBER, true, 30},
      {"at or after picture 41", true, 41, MP4PLAY_BY_FRAME_NUMBER, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    FramePos pos{7, 7, 7};
    const int32_t ok = c.bNext ? MP4Play_GetNextKeyFramePos(kPort, c.value, c.type, &pos)
                               : MP4Play_GetKeyFramePos(kPort, c.value, c.type, &pos);
    ASSERT_EQ(c.bFound ? 1 : 0, ok);
    if (!c.bFound) {
      EXPECT_EQ(MP4PLAY_ERR_NOT_FOUND, MP4Play_GetLastError(kPort));
      continue;
    }
    EXPECT_EQ(c.keyNumber, pos.nFrameNum);
    EXPECT_EQ(c.keyNumber * 40, pos.nFrameTime);
    // The offset is that of the key frame's header in the file.
    const auto& bytes = m_file.Bytes();
    ASSERT_LT(pos.nFilePos + 18u, bytes.size());
    MediaStreamFormat::StreamFrameHeader header;
    ASSERT_TRUE(MediaStreamFormat::DecodeFrameHeader(bytes.data() + pos.nFilePos, 18, header));
    EXPECT_EQ(1, header.byFrameType);
    EXPECT_EQ(90000u + 3600u * c.keyNumber, header.dwTimeStamp90kHz);
  }
  FramePos pos{};
  EXPECT_EQ(0, MP4Play_GetKeyFramePos(kPort, 0, 3, &pos));
  EXPECT_EQ(0, MP4Play_GetKeyFramePos(kPort, 0, MP4PLAY_BY_TIME_MS, nullptr));
}

// A seek lands on the key frame at or before the position and shows it even while paused.
TEST_F(PlayerFile, SeekByFractionLandsOnAKeyFrameAtOrBefore) {
  PlayAndHoldFirstPicture();
  struct Case {
    float fraction;
    int keyNumber;
  } cases[] = {{0.5f, 20}, {0.0f, 0}, {0.99f, 40}, {1.0f, 40}, {0.25f, 10}, {0.42f, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fraction);
    const uint32_t sum = ShowOneMore([&] { return MP4Play_SetPlayPos(kPort, c.fraction); });
    EXPECT_EQ(H264().checksums[static_cast<std::size_t>(c.keyNumber)], sum);
    EXPECT_EQ(static_cast<uint32_t>(c.keyNumber + 1), MP4Play_GetCurrentFrameNum(kPort));
    EXPECT_EQ(static_cast<uint32_t>(c.keyNumber * 40 / 1000), MP4Play_GetPlayedTime(kPort));
  }
  for (float bad : {-0.1f, 1.5f, std::nanf("")}) {
    EXPECT_EQ(0, MP4Play_SetPlayPos(kPort, bad));
    EXPECT_EQ(MP4PLAY_ERR_BAD_ARGUMENT, MP4Play_GetLastError(kPort));
  }
}

TEST_F(PlayerFile, StepsForwardAndBackOnePictureAtATime) {
  PlayAndHoldFirstPicture();
  // Go to picture 9, just before a key frame.
  ShowOneMore([] { return MP4Play_SetPlayPos(kPort, 0.0f); });
  for (int i = 1; i <= 9; ++i) {
    EXPECT_EQ(H264().checksums[static_cast<std::size_t>(i)],
              ShowOneMore([] { return MP4Play_OneByOne(kPort); }));
  }
  EXPECT_EQ(H264().checksums[10], ShowOneMore([] { return MP4Play_OneByOne(kPort); }));
  EXPECT_EQ(H264().checksums[11], ShowOneMore([] { return MP4Play_OneByOne(kPort); }));
  // Back across the key frame: picture 9 is decoded from key frame 0 without being shown.
  EXPECT_EQ(H264().checksums[10], ShowOneMore([] { return MP4Play_OneByOneBack(kPort); }));
  EXPECT_EQ(H264().checksums[9], ShowOneMore([] { return MP4Play_OneByOneBack(kPort); }));
  EXPECT_EQ(H264().checksums[8], ShowOneMore([] { return MP4Play_OneByOneBack(kPort); }));
  EXPECT_EQ(9u, MP4Play_GetCurrentFrameNum(kPort));
  // Resuming plays on from there.
  ASSERT_EQ(1, MP4Play_Pause(kPort, 0));
  EXPECT_TRUE(WaitUntil([] { return MP4Play_GetCurrentFrameNum(kPort) >= 12; }));
}

TEST_F(PlayerFile, ClosingWhilePlayingSlowlyReturns) {
  ASSERT_EQ(1, MP4Play_SetPlaySpeed(kPort, -4));
  ASSERT_EQ(1, MP4Play_Play(kPort, 0));
  ASSERT_TRUE(CDisplayRecorder::WaitForCount(kPort, 2));  // 640 ms a picture now
  // Stop and close return while the port's thread waits for the next picture's time (a close that
  // waited on it for good would hang the test). How soon is not measured: on a loaded machine
  // any bound below the 640 ms pace could fail.
  EXPECT_EQ(1, MP4Play_Stop(kPort));
  EXPECT_EQ(1, MP4Play_CloseFile(kPort));
  EXPECT_EQ(0u, MP4Play_GetFileTotalFrames(kPort));
}

TEST_F(PlayerFile, StopGoesBackToTheStart) {
  ASSERT_EQ(1, MP4Play_SetPlaySpeed(kPort, 2));
  ASSERT_EQ(1, MP4Play_Play(kPort, 0));
  ASSERT_TRUE(CDisplayRecorder::WaitForCount(kPort, 15));
  ASSERT_EQ(1, MP4Play_Stop(kPort));
  EXPECT_EQ(0u, MP4Play_GetCurrentFrameNum(kPort));
  const std::size_t before = CDisplayRecorder::Count(kPort);
  ASSERT_EQ(1, MP4Play_Play(kPort, 0));
  ASSERT_TRUE(CDisplayRecorder::WaitForCount(kPort, before + 1));
  EXPECT_EQ(H264().checksums[0], CDisplayRecorder::Shown(kPort)[before].dwChecksum);
}

TEST(PlayerFileOpen, RefusesWhatIsNoRecordFileAndReportsTheIndex) {
  static constexpr int32_t port = 40;
  EXPECT_EQ(0, MP4Play_OpenFile(port, "/nonexistent/folder/file.mp4"));
  EXPECT_EQ(MP4PLAY_ERR_OPEN_FILE, MP4Play_GetLastError(port));
  EXPECT_EQ(0, MP4Play_OpenFile(port, "/tmp"));
  EXPECT_EQ(MP4PLAY_ERR_OPEN_FILE, MP4Play_GetLastError(port));
  const std::string text = TestMedia::WriteTempFile("text.mp4", std::vector<uint8_t>(500, 'x'));
  EXPECT_EQ(0, MP4Play_OpenFile(port, text.c_str()));
  EXPECT_EQ(MP4PLAY_ERR_NOT_RECORD_FILE, MP4Play_GetLastError(port));
  ::unlink(text.c_str());
  EXPECT_EQ(0, MP4Play_OpenFile(port, nullptr));
  EXPECT_EQ(0, MP4Play_OpenFile(port, ""));

  static std::atomic<int> s_indexed{0};
  s_indexed = 0;
  ASSERT_EQ(1, MP4Play_SetFileRefCallBack(
                   port,
                   [](int32_t p, uintptr_t user) {
                     EXPECT_EQ(port, p);
                     EXPECT_EQ(0xABCu, user);
                     // The index is there when the callback comes.
                     EXPECT_EQ(static_cast<uint32_t>(kFrames), MP4Play_GetFileTotalFrames(p));
                     ++s_indexed;
                   },
                   0xABC));
  CRecordFile file("open_test.mp4", false);
  ASSERT_EQ(1, MP4Play_OpenFile(port, file.Path().c_str()));
  EXPECT_TRUE(WaitUntil([] { return s_indexed.load() == 1; }));
  EXPECT_EQ(0, MP4Play_OpenFile(port, file.Path().c_str()));
  EXPECT_EQ(MP4PLAY_ERR_PORT_BUSY, MP4Play_GetLastError(port));
  EXPECT_EQ(0, MP4Play_CloseStream(port)) << "a file is not closed as a stream";
  EXPECT_EQ(0, MP4Play_InputData(port, file.Bytes().data(), 100)) << "files take no input";
  EXPECT_EQ(0, MP4Play_OneByOne(port)) << "not playing yet";
  EXPECT_EQ(1, MP4Play_CloseFile(port));
  EXPECT_EQ(1, s_indexed.load());
  MP4Play_SetFileRefCallBack(port, nullptr, 0);
}

}  // namespace
