#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "MediaStreamFormat.h"
#include "PlayerTestSupport.h"

namespace {

using namespace PlayerTest;

constexpr int32_t kPort = 5;
constexpr uint32_t kBigBuffer = 8192000;

void OpenLive(int32_t port, uint32_t buffer = kBigBuffer, int mode = MP4PLAY_STREAM_LIVE) {
  ASSERT_EQ(1, MP4Play_SetStreamOpenMode(port, mode));
  ASSERT_EQ(1, MP4Play_OpenStream(port, MediaStreamFormat::kFileHeaderTemplate, 19, buffer));
}

std::vector<uint32_t> ShownChecksums(int32_t port) {
  std::vector<uint32_t> sums;
  for (const auto& shown : CDisplayRecorder::Shown(port)) sums.push_back(shown.dwChecksum);
  return sums;
}

struct StreamCase {
  const char* pszName;
  bool bIsMpeg4;
  uint8_t byCodec;
  bool bExtendedHeader;
  std::size_t nSkippedBytes;  // the stream begins this far into its first bytes
  int iFirstShown;            // the first picture the player can show then
};

void PrintTo(const StreamCase& c, std::ostream* pOut) { *pOut << c.pszName; }

class StreamInChunks : public testing::TestWithParam<StreamCase> {};

// A stream fed in 20,480-byte blocks, which cut frames anywhere, shows exactly the pictures a
// direct decode gives; one that begins inside a frame starts at the next key frame.
TEST_P(StreamInChunks, ShowsThePicturesOfADirectDecode) {
  const StreamCase& c = GetParam();
  const tagMedia& media = c.bIsMpeg4 ? Mpeg4() : H264();
  TestMedia::tagStreamOptions options;
  options.byVideoCodec = c.byCodec;
  options.bExtendedHeader = c.bExtendedHeader;
  std::vector<uint8_t> stream = TestMedia::BuildStream(media.frames, options, G711Audio());
  stream.erase(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(c.nSkippedBytes));

  CDisplayRecorder::Install(kPort);
  OpenLive(kPort);
  ASSERT_EQ(1, MP4Play_Play(kPort, 0));
  ASSERT_TRUE(Feed(kPort, stream, 20480));
  const std::size_t expected = kFrames - static_cast<std::size_t>(c.iFirstShown);
  EXPECT_TRUE(CDisplayRecorder::WaitForCount(kPort, expected));
  const std::vector<uint32_t> reference(media.checksums.begin() + c.iFirstShown,
                                        media.checksums.end());
  EXPECT_EQ(reference, ShownChecksums(kPort));
  for (const auto& shown : CDisplayRecorder::Shown(kPort)) {
    EXPECT_EQ(kWidth, shown.iWidth);
    EXPECT_EQ(kHeight, shown.iHeight);
  }
  // The port counts a picture once it has been drawn, which ends after its display callback.
  EXPECT_TRUE(WaitUntil([&] { return MP4Play_GetCurrentFrameNum(kPort) == expected; }))
      << MP4Play_GetCurrentFrameNum(kPort);
  EXPECT_EQ(1, MP4Play_CloseStream(kPort));
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, StreamInChunks,
    testing::Values(StreamCase{"H264_ExtendedHeader", false, 4, true, 0, 0},
                    StreamCase{"H264_ShortHeader", false, 1, false, 0, 0},
                    StreamCase{"H264_SecondP2PCodecByte", false, 5, true, 0, 0},
                    StreamCase{"Mpeg4_Recordings", true, 0, false, 0, 0},
                    StreamCase{"H264_StartsInsideTheFirstFrame", false, 4, true, 19 + 30, 10},
                    StreamCase{"Mpeg4_StartsInsideTheFirstFrame", true, 0, false, 19 + 30, 10}),
    [](const testing::TestParamInfo<StreamCase>& info) { return info.param.pszName; });

// Garbage of every kind around and between the frames is skipped to the next magic and costs no
// real picture.
TEST(PlayerStream, GarbageBetweenFramesIsSkipped) {
  const tagMedia& media = H264();
  std::mt19937 random(77);
  const auto noise = [&](std::size_t size) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(2 + random() % 250);  // no 00 00 01 inside
    return bytes;
  };
  auto hugeLength = TestMedia::BuildFrame(1, 4, 0, noise(40), true);
  MediaStreamFormat::PutLE32(hugeLength.data() + 14, 0xFFFFFF00u);
  const auto truncatedHeader = std::vector<uint8_t>(hugeLength.begin(), hugeLength.begin() + 11);
  const auto fakeKeyFrame = TestMedia::BuildFrame(1, 4, 0, noise(3000), true);

  std::vector<uint8_t> stream = noise(5000);
  stream.insert(stream.end(), fakeKeyFrame.begin(), fakeKeyFrame.end());
  TestMedia::tagStreamOptions options;
  for (std::size_t i = 0; i < media.frames.size(); ++i) {
    const auto frame =
        TestMedia::BuildFrame(media.frames[i].bIsKey ? 1 : 2, 4,
                              90000 + 3600 * static_cast<uint32_t>(i), media.frames[i].bytes, true);
    stream.insert(stream.end(), frame.begin(), frame.end());
    const std::vector<uint8_t>* pJunk[] = {&hugeLength, &truncatedHeader};
    if (i % 3 == 1) {
      const auto bytes = noise(1 + random() % 700);
      stream.insert(stream.end(), bytes.begin(), bytes.end());
    }
    if (i % 5 == 2) stream.insert(stream.end(), pJunk[i % 2]->begin(), pJunk[i % 2]->end());
  }

  CDisplayRecorder::Install(kPort);
  OpenLive(kPort);
  ASSERT_EQ(1, MP4Play_Play(kPort, 0));
  ASSERT_TRUE(Feed(kPort, stream, 4096));
  EXPECT_TRUE(CDisplayRecorder::WaitForCount(kPort, kFrames));
  EXPECT_EQ(media.checksums, ShownChecksums(kPort));
  EXPECT_EQ(1, MP4Play_CloseStream(kPort));
}

// Random bytes, and frames with plausible headers but random bodies (start codes included, so the
// decoders parse them), must not crash the port nor keep it from closing promptly.
TEST(PlayerStream, RandomInputIsSurvived) {
  std::mt19937 random(4242);
  std::vector<uint8_t> stream;
  for (int i = 0; i < 400; ++i) {
    std::vector<uint8_t> body(random() % 3000);
    for (uint8_t& b : body) b = static_cast<uint8_t>(random());
    for (std::size_t at = 0; at + 4 < body.size(); at += 1 + random() % 300) {
      body[at] = 0;
      body[at + 1] = 0;
      body[at + 2] = 1;
    }
    const uint8_t types[] = {1, 2, 4, 8, 32, 0x81, 77};
    const uint8_t codecs[] = {0, 1, 3, 4, 5, 6, 200};
    auto frame = TestMedia::BuildFrame(types[random() % 7], codecs[random() % 7],
                                       static_cast<uint32_t>(random()), body, random() % 2 == 0);
    if (random() % 4 == 0)
      MediaStreamFormat::PutLE32(frame.data() + 14, static_cast<uint32_t>(random()));
    if (random() % 6 == 0) frame.resize(frame.size() / 2);
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  CDisplayRecorder::Install(kPort);
  OpenLive(kPort, 1 << 20);
  ASSERT_EQ(1, MP4Play_PlaySound(kPort));  // the audio decoders get their share too
  ASSERT_EQ(1, MP4Play_Play(kPort, 0));
  ASSERT_TRUE(Feed(kPort, stream, 1 + random() % 30000));
  EXPECT_TRUE(WaitUntil([] { return MP4Play_GetSourceBufferRemain(kPort) < 100000; }));
  // The close returns (a hang would end the test program); how soon is the machine's business.
  EXPECT_EQ(1, MP4Play_CloseStream(kPort));
  EXPECT_EQ(1, MP4Play_StopSound());
}

// A recorded stream as the record player feeds it: the source-buffer callback asks for data once
// per re-arm, blocks of 20,480 bytes follow, and the pictures come paced by their time stamps.
TEST(PlayerStream, RecordedStreamAsksForDataAndIsPaced) {
  static std::atomic<int> s_calls{0};
  static std::atomic<bool> s_needsData{false};
  s_calls = 0;
  s_needsData = false;
  const auto callback = [](int32_t port, uint32_t remain, uintptr_t user, void* pReserved) {
    EXPECT_EQ(kPort, port);
    EXPECT_LT(remain, 2730666u);
    EXPECT_EQ(0x55u, user);
    EXPECT_EQ(nullptr, pReserved);
    ++s_calls;
    s_needsData = true;
  };
  const std::vector<uint8_t> stream = TestMedia::BuildStream(H264().frames, {}, G711Audio());
  CDisplayRecorder::Install(kPort);
  OpenLive(kPort, kBigBuffer, MP4PLAY_STREAM_RECORDED);
  ASSERT_EQ(1, MP4Play_SetSourceBufCallBack(kPort, 2730666, callback, 0x55, nullptr));
  ASSERT_TRUE(WaitUntil([] { return s_calls.load() == 1; }));
  // Without a re-arm the callback stays quiet however empty the buffer is.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(1, s_calls.load());

  ASSERT_EQ(1, MP4Play_SetPlaySpeed(kPort, 2));  // 4 x: 50 pictures in half a second
  ASSERT_EQ(1, MP4Play_Play(kPort, 0));
  const auto start = std::chrono::steady_clock::now();
  std::size_t fed = 0;
  int blocks = 0;
  while (fed < stream.size() &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
    if (!s_needsData.exchange(false)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    ASSERT_EQ(1, MP4Play_ResetSourceBufFlag(kPort));
    const std::size_t size = std::min<std::size_t>(20480, stream.size() - fed);
    ASSERT_EQ(1, MP4Play_InputData(kPort, stream.data() + fed, static_cast<uint32_t>(size)));
    fed += size;
    ++blocks;
  }
  EXPECT_EQ(stream.size(), fed);
  EXPECT_EQ(static_cast<int>((stream.size() + 20479) / 20480), blocks);
  ASSERT_TRUE(CDisplayRecorder::WaitForCount(kPort, kFrames));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(H264().checksums, ShownChecksums(kPort));
  // 49 steps of 40 ms at 4 x are 490 ms: paced, so not much faster than that. A loaded machine
  // only makes them later; the pace of each speed is checked on a clock of the test's own
  // (PlayClockTest).
  EXPECT_GE(elapsed, std::chrono::milliseconds(350));
  EXPECT_EQ(1, MP4Play_CloseStream(kPort));
}

TEST(PlayerStream, InputIsRefusedWhileTheBufferIsFull) {
  const std::vector<uint8_t> stream = TestMedia::BuildStream(H264().frames, {});
  ASSERT_GT(stream.size(), 100000u);
  OpenLive(kPort, 65536);
  std::size_t fed = 0;
  for (int i = 0; i < 3; ++i, fed += 20480) {
    ASSERT_EQ(1, MP4Play_InputData(kPort, stream.data() + fed, 20480));
  }
  EXPECT_EQ(0, MP4Play_InputData(kPort, stream.data() + fed, 20480));
  EXPECT_EQ(MP4PLAY_ERR_BUFFER_FULL, MP4Play_GetLastError(kPort));
  EXPECT_EQ(61440u, MP4Play_GetSourceBufferRemain(kPort));
  EXPECT_EQ(1, MP4Play_InputData(kPort, stream.data() + fed, 4096)) << "a block that fits";
  fed += 4096;
  // A block larger than the whole buffer can never be taken.
  EXPECT_EQ(0, MP4Play_InputData(kPort, stream.data(), 70000));

  EXPECT_EQ(1, MP4Play_ResetSourceBuffer(kPort));
  EXPECT_EQ(0u, MP4Play_GetSourceBufferRemain(kPort));

  // Playing drains the buffer, so all of the stream goes in by and by.
  CDisplayRecorder::Install(kPort);
  ASSERT_EQ(1, MP4Play_Play(kPort, 0));
  EXPECT_TRUE(Feed(kPort, stream, 20480));
  EXPECT_TRUE(CDisplayRecorder::WaitForCount(kPort, kFrames));
  EXPECT_EQ(1, MP4Play_CloseStream(kPort));
}

TEST(PlayerStream, TimesOfALiveStream) {
  CDisplayRecorder::Install(kPort);
  OpenLive(kPort);
  ASSERT_EQ(1, MP4Play_Play(kPort, 0));
  EXPECT_EQ(0u, MP4Play_GetCurrentFrameNum(kPort)) << "nothing shown yet";
  EXPECT_EQ(0u, MP4Play_GetAbsoluteTime(kPort));
  TestMedia::tagStreamOptions options;
  options.dwFirstStamp90kHz = 900000;  // 10 s
  ASSERT_TRUE(Feed(kPort, TestMedia::BuildStream(H264().frames, options), 20480));
  ASSERT_TRUE(CDisplayRecorder::WaitForCount(kPort, kFrames));
  // The port counts a picture once it has been drawn, which ends after its display callback.
  EXPECT_TRUE(WaitUntil([] { return MP4Play_GetCurrentFrameNum(kPort) == kFrames; }))
      << MP4Play_GetCurrentFrameNum(kPort);
  EXPECT_EQ(10000u + 49 * 40, MP4Play_GetAbsoluteTime(kPort));
  EXPECT_EQ(1u, MP4Play_GetPlayedTime(kPort)) << "1,960 ms of time stamps played";
  const auto shown = CDisplayRecorder::Shown(kPort);
  for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(10000u + 40 * i, shown[i].dwStampMs);
  EXPECT_EQ(1, MP4Play_CloseStream(kPort));
}

// A callback may call into the library for its own port, but it cannot close it: that would wait
// for the very thread it runs on.
TEST(PlayerStream, ACallbackCannotCloseItsOwnPort) {
  CDisplayRecorder::Install(kPort);
  OpenLive(kPort);
  std::atomic<int> closeResult{-1};
  std::atomic<int> closeError{-1};
  CDisplayRecorder::RunInNextCallback(kPort, [&] {
    closeResult = MP4Play_CloseStream(kPort);
    closeError = MP4Play_GetLastError(kPort);
    MP4Play_Pause(kPort, 0);  // other calls are fine
  });
  ASSERT_EQ(1, MP4Play_Play(kPort, 0));
  ASSERT_TRUE(Feed(kPort, TestMedia::BuildStream(H264().frames, {}), 20480));
  ASSERT_TRUE(WaitUntil([&] { return closeResult.load() != -1; }));
  EXPECT_EQ(0, closeResult.load());
  EXPECT_EQ(MP4PLAY_ERR_WRONG_ORDER, closeError.load());
  EXPECT_EQ(1, MP4Play_CloseStream(kPort));
}

TEST(PlayerStream, OpenRefusesBadHeadersAndBusyPorts) {
  const uint8_t notAHeader[19] = {1, 2, 3};
  EXPECT_EQ(0, MP4Play_OpenStream(kPort, notAHeader, 19, kBigBuffer));
  EXPECT_EQ(MP4PLAY_ERR_BAD_ARGUMENT, MP4Play_GetLastError(kPort));
  EXPECT_EQ(0, MP4Play_OpenStream(kPort, MediaStreamFormat::kFileHeaderTemplate, 10, kBigBuffer));
  EXPECT_EQ(0, MP4Play_SetStreamOpenMode(kPort, 2));
  EXPECT_EQ(0, MP4Play_InputData(kPort, MediaStreamFormat::kFileHeaderTemplate, 19))
      << "no input before the port is open";
  EXPECT_EQ(MP4PLAY_ERR_WRONG_ORDER, MP4Play_GetLastError(kPort));

  ASSERT_EQ(1, MP4Play_OpenStream(kPort, nullptr, 0, kBigBuffer)) << "the header is optional";
  EXPECT_EQ(0, MP4Play_OpenStream(kPort, MediaStreamFormat::kFileHeaderTemplate, 19, kBigBuffer));
  EXPECT_EQ(MP4PLAY_ERR_PORT_BUSY, MP4Play_GetLastError(kPort));
  EXPECT_EQ(0, MP4Play_CloseFile(kPort)) << "a stream is not closed as a file";
  EXPECT_EQ(0, MP4Play_InputData(kPort, nullptr, 10));
  EXPECT_EQ(1, MP4Play_CloseStream(kPort));
  EXPECT_EQ(0, MP4Play_CloseStream(kPort)) << "closed already";
}

}  // namespace

// What the record player relies on: a recorded stream port that is stepped shows one picture per
// step and holds, also when the step comes before the data.
TEST(PlayerStream, RecordedStreamStepsOnePictureAtATime) {
  const std::vector<uint8_t> stream = TestMedia::BuildStream(H264().frames, {}, G711Audio());
  CDisplayRecorder::Install(kPort);
  OpenLive(kPort, kBigBuffer, MP4PLAY_STREAM_RECORDED);
  ASSERT_EQ(1, MP4Play_Play(kPort, 0));
  ASSERT_EQ(1, MP4Play_OneByOne(kPort));
  ASSERT_TRUE(Feed(kPort, stream, 20480));
  for (std::size_t nStep = 1; nStep <= 4; ++nStep) {
    ASSERT_TRUE(CDisplayRecorder::WaitForCount(kPort, nStep)) << nStep;
    EXPECT_EQ(nStep, CDisplayRecorder::Count(kPort));
    if (nStep < 4) {
      ASSERT_EQ(1, MP4Play_OneByOne(kPort));
    }
  }
  const std::vector<uint32_t> shown = ShownChecksums(kPort);
  ASSERT_EQ(4u, shown.size());
  EXPECT_EQ(std::vector<uint32_t>(H264().checksums.begin(), H264().checksums.begin() + 4), shown);
  EXPECT_EQ(1, MP4Play_CloseStream(kPort));
}

// A seek of the record player: the buffer is dropped and input starts again inside a frame in the
// middle of the file; the port goes on from there to the end instead of stalling or starting over.
TEST(PlayerStream, MidFileInputAfterResetSourceBuffer) {
  const std::vector<uint8_t> stream = TestMedia::BuildStream(H264().frames, {}, G711Audio());
  CDisplayRecorder::Install(kPort);
  OpenLive(kPort, kBigBuffer, MP4PLAY_STREAM_RECORDED);
  ASSERT_EQ(1, MP4Play_Play(kPort, 0));
  const std::vector<uint8_t> first(stream.begin(), stream.begin() + stream.size() / 5);
  ASSERT_TRUE(Feed(kPort, first, 20480));
  ASSERT_TRUE(CDisplayRecorder::WaitForCount(kPort, 1));
  ASSERT_EQ(1, MP4Play_ResetSourceBuffer(kPort));
  const std::size_t nShownBefore = CDisplayRecorder::Count(kPort);
  // 60 % into the file plus 7 bytes: inside some frame.
  const std::vector<uint8_t> rest(stream.begin() + stream.size() * 3 / 5 + 7, stream.end());
  ASSERT_TRUE(Feed(kPort, rest, 20480));
  ASSERT_TRUE(WaitUntil([] {
    const std::vector<uint32_t> shown = ShownChecksums(kPort);
    return !shown.empty() && shown.back() == H264().checksums.back();
  }));
  const std::vector<uint32_t> shown = ShownChecksums(kPort);
  // What was buffered before the reset is gone: after it only pictures of the last 40 % show.
  EXPECT_LE(shown.size() - nShownBefore, static_cast<std::size_t>(kFrames * 2 / 5 + 1));
  EXPECT_EQ(1, MP4Play_CloseStream(kPort));
}

// The record player's 16 panes at 4 x: every port shows every picture in order.
TEST(PlayerStream, SixteenRecordedPortsAtFourTimesShowEveryPicture) {
  const std::vector<uint8_t> stream = TestMedia::BuildStream(H264().frames, {}, G711Audio());
  constexpr int32_t kFirst = 40;
  for (int32_t port = kFirst; port < kFirst + 16; ++port) {
    CDisplayRecorder::Install(port);
    OpenLive(port, kBigBuffer, MP4PLAY_STREAM_RECORDED);
    ASSERT_EQ(1, MP4Play_SetPlaySpeed(port, 2));
    ASSERT_TRUE(Feed(port, stream, 20480));
  }
  for (int32_t port = kFirst; port < kFirst + 16; ++port) ASSERT_EQ(1, MP4Play_Play(port, 0));
  for (int32_t port = kFirst; port < kFirst + 16; ++port) {
    ASSERT_TRUE(CDisplayRecorder::WaitForCount(port, kFrames)) << port;
    EXPECT_EQ(H264().checksums, ShownChecksums(port)) << port;
  }
  for (int32_t port = kFirst; port < kFirst + 16; ++port) EXPECT_EQ(1, MP4Play_CloseStream(port));
}
