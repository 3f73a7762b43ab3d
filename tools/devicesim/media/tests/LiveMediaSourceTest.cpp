#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "CLiveMediaSource.h"
#include "CLoopCache.h"
#include "MediaCodecValues.h"
#include "MediaStreamFormat.h"
#include "MediaTestSupport.h"

namespace {

using namespace DeviceSimMedia;
using DeviceSimMediaTest::CH264TestDecoder;
using DeviceSimMediaTest::DecodedPicture;
using DeviceSimMediaTest::NalTypes;
using DeviceSimMediaTest::SmallSettings;

constexpr uint64_t kStartMs = 1767225600000;  // 2026-01-01 00:00:00 UTC

// Collects the next dwCount video frames of a source (audio frames are skipped).
std::vector<std::vector<uint8_t>> VideoPayloads(CLiveMediaSource& source, uint32_t dwCount,
                                                std::vector<uint8_t>* pvecTypes = nullptr) {
  std::vector<std::vector<uint8_t>> vecPayloads;
  MediaFrame frame;
  while (vecPayloads.size() < dwCount && source.Next(frame)) {
    if (!frame.IsVideo()) continue;
    vecPayloads.emplace_back(frame.pbyPayload, frame.pbyPayload + frame.dwPayloadSize);
    if (pvecTypes != nullptr) pvecTypes->push_back(frame.byFrameType);
  }
  return vecPayloads;
}

std::vector<DecodedPicture> DecodeAll(const std::vector<std::vector<uint8_t>>& vecPayloads,
                                      std::size_t* pnFailedAt = nullptr) {
  CH264TestDecoder decoder;
  std::vector<DecodedPicture> vecPictures;
  if (!decoder.IsOpen()) return vecPictures;
  for (std::size_t i = 0; i < vecPayloads.size(); ++i) {
    if (!decoder.Decode(vecPayloads[i].data(), vecPayloads[i].size(), vecPictures)) {
      if (pnFailedAt != nullptr) *pnFailedAt = i;
      return vecPictures;
    }
  }
  decoder.Flush(vecPictures);
  return vecPictures;
}

TEST(LiveMediaSource, EveryFrameDecodesAcrossTheLoopBoundary) {
  CLoopCache cache;
  CLiveMediaSource source(SmallSettings(3), kStartMs, cache);
  std::string strError;
  ASSERT_TRUE(source.Open(&strError)) << strError;
  // One and a half loops: the replay must go on decoding after the last frame of the loop.
  const auto vecPayloads = VideoPayloads(source, 150);
  ASSERT_EQ(150u, vecPayloads.size());
  std::size_t nFailedAt = SIZE_MAX;
  const auto vecPictures = DecodeAll(vecPayloads, &nFailedAt);
  EXPECT_EQ(SIZE_MAX, nFailedAt) << "decoder error at video frame " << nFailedAt;
  ASSERT_EQ(150u, vecPictures.size());
  for (const DecodedPicture& picture : vecPictures) {
    EXPECT_EQ(176, picture.nWidth);
    EXPECT_EQ(144, picture.nHeight);
  }
  // Frame 100 replays loop frame 0 from its IDR picture, so it decodes to the same picture.
  EXPECT_EQ(vecPictures[0].vecY, vecPictures[100].vecY);
  EXPECT_EQ(vecPictures[49].vecY, vecPictures[149].vecY);
  EXPECT_EQ(1u, cache.EncodeCount());
}

TEST(LiveMediaSource, KeyFramesComeEveryIntervalWithSpsAndPps) {
  CLoopCache cache;
  CLiveMediaSource source(SmallSettings(0), kStartMs, cache);
  std::vector<uint8_t> vecTypes;
  const auto vecPayloads = VideoPayloads(source, 160, &vecTypes);
  ASSERT_EQ(160u, vecPayloads.size());
  for (std::size_t i = 0; i < vecPayloads.size(); ++i) {
    const std::vector<int> vecNals = NalTypes(vecPayloads[i].data(), vecPayloads[i].size());
    ASSERT_FALSE(vecNals.empty()) << "frame " << i;
    if (i % 50 == 0) {
      EXPECT_EQ(MediaStreamFormat::kFrameKey, vecTypes[i]) << "frame " << i;
      ASSERT_GE(vecNals.size(), 3u) << "frame " << i;
      EXPECT_EQ(7, vecNals[0]) << "SPS first, frame " << i;
      EXPECT_EQ(8, vecNals[1]) << "PPS second, frame " << i;
      EXPECT_EQ(5, vecNals[2]) << "IDR slice, frame " << i;
    } else {
      EXPECT_EQ(MediaStreamFormat::kFramePredicted, vecTypes[i]) << "frame " << i;
      for (int nType : vecNals) EXPECT_EQ(1, nType) << "only non-IDR slices, frame " << i;
    }
  }
  // Constrained baseline: profile_idc 66 with constraint_set1 in the SPS after its start code.
  const std::vector<uint8_t>& vecKey = vecPayloads[0];
  std::size_t nSps = 0;
  while (nSps + 3 < vecKey.size() &&
         !(vecKey[nSps] == 0 && vecKey[nSps + 1] == 0 && vecKey[nSps + 2] == 1))
    ++nSps;
  ASSERT_LT(nSps + 5, vecKey.size());
  EXPECT_EQ(66, vecKey[nSps + 4]);
  EXPECT_NE(0, vecKey[nSps + 5] & 0x40);
}

struct HeaderCase {
  const char* pszName;
  uint64_t qwStartMs;
  eAudioCodec eAudio;
};
void PrintTo(const HeaderCase& testCase, std::ostream* pStream) { *pStream << testCase.pszName; }

class LiveMediaSourceHeaders : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(LiveMediaSourceHeaders, FramesCarryTimesStampsAndCounters) {
  const HeaderCase& testCase = GetParam();
  CLoopCache cache;
  MediaSourceSettings settings = SmallSettings(1);
  settings.eAudio = testCase.eAudio;
  CLiveMediaSource source(settings, testCase.qwStartMs, cache);
  MediaFrame frame;
  int nVideo = 0;
  int nAudio = 0;
  uint32_t dwLastVideoStamp = 0;
  uint64_t qwLastVideoMs = 0;
  uint64_t qwLastTimeMs = 0;
  bool bLastWasVideo = false;
  for (int i = 0; i < 240; ++i) {
    ASSERT_TRUE(source.Next(frame));
    const std::vector<uint8_t> vecBytes = frame.Bytes();
    MediaStreamFormat::StreamFrameHeader header;
    ASSERT_TRUE(MediaStreamFormat::DecodeFrameHeader(vecBytes.data(), vecBytes.size(), header));
    EXPECT_EQ(vecBytes.size(), MediaStreamFormat::kFrameHeaderSize + header.dwLength);
    EXPECT_EQ(TimeStamp90kHz(frame.qwTimeMs), header.dwTimeStamp90kHz);
    EXPECT_GE(frame.qwTimeMs, qwLastTimeMs);
    if (frame.qwTimeMs == qwLastTimeMs && i > 0) {
      EXPECT_TRUE(bLastWasVideo) << "video goes first";
    }
    qwLastTimeMs = frame.qwTimeMs;
    bLastWasVideo = frame.IsVideo();
    if (frame.IsVideo()) {
      EXPECT_EQ(kCodecH264, header.byCodec);
      EXPECT_EQ(frame.dwPayloadSize + 4, header.dwLength);
      EXPECT_EQ(header.dwTimeStamp90kHz, MediaStreamFormat::GetLE32(vecBytes.data() + 18));
      EXPECT_EQ(static_cast<uint32_t>(nVideo), header.dwSourceValue);
      if (nVideo == 0) {
        EXPECT_EQ(testCase.qwStartMs, frame.qwTimeMs);
        EXPECT_TRUE(frame.IsKeyFrame());
      } else {
        EXPECT_EQ(3600u, header.dwTimeStamp90kHz - dwLastVideoStamp) << "video frame " << nVideo;
        EXPECT_EQ(40u, frame.qwTimeMs - qwLastVideoMs);
      }
      dwLastVideoStamp = header.dwTimeStamp90kHz;
      qwLastVideoMs = frame.qwTimeMs;
      ++nVideo;
    } else {
      EXPECT_EQ(MediaStreamFormat::kFrameAudio, header.byFrameType);
      EXPECT_EQ(
          testCase.eAudio == eAudioCodec::G711ALaw ? kCodecAudioG711ALaw : kCodecAudioImaAdpcm,
          header.byCodec);
      EXPECT_EQ(testCase.eAudio == eAudioCodec::G711ALaw ? kG711FrameBytes : kImaAdpcmFrameBytes,
                header.dwLength);
      EXPECT_EQ(testCase.qwStartMs + 40u * static_cast<uint64_t>(nAudio), frame.qwTimeMs);
      EXPECT_EQ(static_cast<uint32_t>(nAudio), header.dwSourceValue);
      ++nAudio;
    }
  }
  EXPECT_EQ(120, nVideo);
  EXPECT_EQ(120, nAudio);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, LiveMediaSourceHeaders,
    ::testing::Values(HeaderCase{"OnTheSecond", kStartMs, eAudioCodec::G711ALaw},
                      HeaderCase{"OddMillisecond", kStartMs + 123, eAudioCodec::ImaAdpcm},
                      // 90 kHz stamps wrap 2^32 within the first frames.
                      HeaderCase{"StampWraps", (uint64_t{1} << 32) / 90 * 3 - 100,
                                 eAudioCodec::G711ALaw}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(LiveMediaSource, WithoutAudioOnlyVideoComes) {
  CLoopCache cache;
  MediaSourceSettings settings = SmallSettings(1);
  settings.eAudio = eAudioCodec::None;
  CLiveMediaSource source(settings, kStartMs, cache);
  MediaFrame frame;
  for (int i = 0; i < 60; ++i) {
    ASSERT_TRUE(source.Next(frame));
    EXPECT_TRUE(frame.IsVideo());
  }
}

TEST(LiveMediaSource, ChannelsAndTimesGiveDifferentPictures) {
  CLoopCache cache;
  CLiveMediaSource first(SmallSettings(1), kStartMs, cache);
  CLiveMediaSource second(SmallSettings(2), kStartMs, cache);
  const auto vecFirst = DecodeAll(VideoPayloads(first, 30));
  const auto vecSecond = DecodeAll(VideoPayloads(second, 30));
  ASSERT_EQ(30u, vecFirst.size());
  ASSERT_EQ(30u, vecSecond.size());
  // Another tint (chroma) and another caption (luma) for another channel.
  EXPECT_GT(DeviceSimMediaTest::MeanAbsoluteDifference(vecFirst[0].vecU, vecSecond[0].vecU), 20.0);
  EXPECT_NE(vecFirst[0].vecY, vecSecond[0].vecY);
  // Within one channel, the picture moves over time.
  EXPECT_GT(DeviceSimMediaTest::MeanAbsoluteDifference(vecFirst[0].vecY, vecFirst[25].vecY), 5.0);
  EXPECT_EQ(2u, cache.EncodeCount());
}

TEST(LiveMediaSource, KeyFrameRequestStartsAGroupThatStillDecodes) {
  CLoopCache cache;
  CLiveMediaSource source(SmallSettings(0), kStartMs, cache);
  std::vector<uint8_t> vecTypes;
  auto vecPayloads = VideoPayloads(source, 7, &vecTypes);
  const uint64_t qwTimeBefore = source.NextFrameTimeMs();
  source.RequestKeyFrame();
  EXPECT_EQ(qwTimeBefore, source.NextFrameTimeMs()) << "time goes on without a jump";
  auto vecAfter = VideoPayloads(source, 60, &vecTypes);
  EXPECT_EQ(MediaStreamFormat::kFrameKey, vecTypes[7]);
  // The jump was to loop frame 50: the next key frame after it is loop frame 0, 50 frames on.
  EXPECT_EQ(MediaStreamFormat::kFrameKey, vecTypes[57]);
  vecPayloads.insert(vecPayloads.end(), vecAfter.begin(), vecAfter.end());
  std::size_t nFailedAt = SIZE_MAX;
  EXPECT_EQ(67u, DecodeAll(vecPayloads, &nFailedAt).size());
  EXPECT_EQ(SIZE_MAX, nFailedAt);
}

struct InvalidCase {
  const char* pszName;
  uint16_t wWidth;
  uint16_t wHeight;
  uint8_t byFrameRate;
  uint32_t dwKeyFrameInterval;
};
void PrintTo(const InvalidCase& testCase, std::ostream* pStream) { *pStream << testCase.pszName; }

class LiveMediaSourceInvalid : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(LiveMediaSourceInvalid, OpenRefusesWithAReason) {
  MediaSourceSettings settings = SmallSettings(0);
  settings.wWidth = GetParam().wWidth;
  settings.wHeight = GetParam().wHeight;
  settings.byFrameRate = GetParam().byFrameRate;
  settings.dwKeyFrameInterval = GetParam().dwKeyFrameInterval;
  CLoopCache cache;
  CLiveMediaSource source(settings, kStartMs, cache);
  std::string strError;
  EXPECT_FALSE(source.Open(&strError));
  EXPECT_FALSE(strError.empty());
  MediaFrame frame;
  EXPECT_FALSE(source.Next(frame));
  EXPECT_EQ(0u, cache.EncodeCount());
}

INSTANTIATE_TEST_SUITE_P(Settings, LiveMediaSourceInvalid,
                         ::testing::Values(InvalidCase{"OddWidth", 175, 144, 25, 50},
                                           InvalidCase{"TooSmall", 8, 8, 25, 50},
                                           InvalidCase{"ThirtyFps", 176, 144, 30, 50},
                                           InvalidCase{"NoKeyFrames", 176, 144, 25, 0}),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST(MediaSourceSettings, PresetsAndLoopRounding) {
  const MediaSourceSettings main = MediaSourceSettings::MainStream(4);
  EXPECT_EQ(1280, main.wWidth);
  EXPECT_EQ(720, main.wHeight);
  EXPECT_EQ(4000000u, main.dwBitRateBps);
  const MediaSourceSettings sub = MediaSourceSettings::SubStream(4);
  EXPECT_EQ(640, sub.wWidth);
  EXPECT_EQ(360, sub.wHeight);
  EXPECT_EQ(512000u, sub.dwBitRateBps);
  EXPECT_EQ(1920, MediaSourceSettings::MainStream(0, true).wWidth);
  EXPECT_EQ(576, MediaSourceSettings::SubStream(0, true).wHeight);
  EXPECT_TRUE(main.IsValid());
  MediaSourceSettings odd = main;
  odd.dwLoopFrames = 120;  // rounds up to whole groups of pictures
  EXPECT_EQ(150u, odd.LoopFrames());
  EXPECT_EQ(4u, odd.LoopKey().dwLook);
  odd.dwLook = 9;
  EXPECT_EQ(9u, odd.LoopKey().dwLook);
}

}  // namespace
