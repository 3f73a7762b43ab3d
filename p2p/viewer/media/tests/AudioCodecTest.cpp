#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "AudioCodec.h"
#include "KestoTestEnvironment.h"
#include "LumiraCodec.h"
#include "ViewerMediaTestSupport.h"

using namespace LumiraView;
using namespace ViewerMediaTest;

namespace {

std::vector<uint8_t> Decode(AudioCodec& codec, const std::vector<uint8_t>& vecIn, std::size_t room, bool* pbOk) {
  std::vector<uint8_t> vecOut(room);
  std::size_t length = room;
  *pbOk = codec.decode(vecIn.data(), vecIn.size(), vecOut.data(), length);
  vecOut.resize(*pbOk ? length : 0);
  return vecOut;
}

// ffmpeg's decode of a file as 16-bit mono PCM.
std::vector<uint8_t> FfmpegPcm(const std::string& strInputOptions, const std::string& strPath,
                               const ScratchFolder& folder) {
  RunCommand("ffmpeg -v error -y " + strInputOptions + " -i '" + strPath + "' -f s16le -ac 1 '" +
             folder.File("ref.pcm") + "' 2>&1");
  return ReadFile(folder.File("ref.pcm"));
}

}  // namespace

TEST(AudioCodecFactory, MembersByCodecId) {
  const struct {
    int32_t codecId;
    bool bMember;
  } kCases[] = {{kCodecG7231, true}, {kCodecG711A, true}, {kCodecG711U, true}, {kCodecAmr, true},
                {kCodecRawPcm, true}, {kCodecAac, true},  {kCodecG722, false}, {kCodecG726, false},
                {kCodecG729, false},  {kCodecH264B, false}, {255, false}};
  for (const auto& c : kCases) EXPECT_EQ(c.bMember, AudioCodecFactory(c.codecId) != nullptr) << c.codecId;
}

TEST(AudioCodecG711, EveryCodeDecodesAsFfmpegDoes) {
  KESTO_NEEDS(HaveFfmpeg(), "ffmpeg (package ffmpeg)");
  ScratchFolder folder;
  std::vector<uint8_t> vecCodes(256);
  for (int i = 0; i < 256; ++i) vecCodes[i] = static_cast<uint8_t>(i);
  WriteFile(folder.File("codes.raw"), vecCodes);
  const struct {
    int32_t codecId;
    const char* pszFormat;
  } kCases[] = {{kCodecG711A, "alaw"}, {kCodecG711U, "mulaw"}};
  for (const auto& c : kCases) {
    auto pCodec = AudioCodecFactory(c.codecId);
    bool bOk = false;
    const std::vector<uint8_t> vecOurs = Decode(*pCodec, vecCodes, 512, &bOk);
    ASSERT_TRUE(bOk);
    EXPECT_EQ(FfmpegPcm(std::string("-f ") + c.pszFormat + " -ar 8000 -ac 1", folder.File("codes.raw"), folder),
              vecOurs)
        << c.pszFormat;
    // Too little room fails; encoding needs an even count.
    std::size_t room = 511;
    std::vector<uint8_t> vecOut(512);
    EXPECT_FALSE(pCodec->decode(vecCodes.data(), 256, vecOut.data(), room));
    room = 10;
    EXPECT_FALSE(pCodec->encode(vecOut.data(), 3, vecCodes.data(), room));
    // Every code survives a decode and encode.
    std::vector<uint8_t> vecBack(256);
    room = 256;
    ASSERT_TRUE(pCodec->encode(vecOurs.data(), vecOurs.size(), vecBack.data(), room));
    ASSERT_EQ(256u, room);
    for (int i = 0; i < 256; ++i) {
      // mu-law has two codes for zero (0x7F and 0xFF); both decode to 0.
      if (c.codecId == kCodecG711U && (i == 0x7F)) continue;
      EXPECT_EQ(i, vecBack[i]) << c.pszFormat << " " << i;
    }
  }
}

TEST(AudioCodecG7231, FramesFromFfmpegsEncoderDecodeAsFfmpegDoes) {
  KESTO_NEEDS(HaveFfmpeg(), "ffmpeg (package ffmpeg)");
  ScratchFolder folder;
  ASSERT_EQ("", RunCommand("ffmpeg -v error -y -f lavfi -i sine=frequency=440:sample_rate=8000 -t 0.3 -c:a g723_1 "
                           "-b:a 6300 -f g723_1 '" + folder.File("a.tco") + "' 2>&1"));
  const std::vector<uint8_t> vecCoded = ReadFile(folder.File("a.tco"));
  ASSERT_EQ(0u, vecCoded.size() % 24);
  ASSERT_GE(vecCoded.size(), 24u * 10);
  auto pCodec = AudioCodecFactory(kCodecG7231);
  bool bOk = false;
  const std::vector<uint8_t> vecOurs = Decode(*pCodec, vecCoded, vecCoded.size() / 24 * 480, &bOk);
  ASSERT_TRUE(bOk);
  EXPECT_EQ(vecCoded.size() / 24 * 480, vecOurs.size());
  const std::vector<uint8_t> vecReference = FfmpegPcm("-f g723_1", folder.File("a.tco"), folder);
  ASSERT_EQ(vecReference.size(), vecOurs.size());
  std::size_t firstDifference = 0;
  while (firstDifference < vecOurs.size() && vecOurs[firstDifference] == vecReference[firstDifference]) ++firstDifference;
  EXPECT_EQ(vecOurs.size(), firstDifference) << "first difference at byte " << firstDifference;
  // A frame announcing 24 bytes with 23 present fails; so does too little room.
  auto pFresh = AudioCodecFactory(kCodecG7231);
  std::vector<uint8_t> vecShort(vecCoded.begin(), vecCoded.begin() + 23);
  Decode(*pFresh, vecShort, 480, &bOk);
  EXPECT_FALSE(bOk);
  std::vector<uint8_t> vecTwo(vecCoded.begin(), vecCoded.begin() + 48);
  Decode(*pFresh, vecTwo, 959, &bOk);
  EXPECT_FALSE(bOk);
}

TEST(AudioCodecAmr, OurFramesOfMode3DecodeAsFfmpegDoes) {
  KESTO_NEEDS(HaveFfmpeg(), "ffmpeg (package ffmpeg)");
  ScratchFolder folder;
  // 0.5 s of a 440 Hz tone, encoded by our codec in pieces that do not fall on frame boundaries.
  std::vector<uint8_t> vecPcm(8000);
  for (std::size_t i = 0; i < vecPcm.size() / 2; ++i) {
    int16_t sample = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / 8000.0));
    vecPcm[2 * i] = static_cast<uint8_t>(sample);
    vecPcm[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8);
  }
  auto pCodec = AudioCodecFactory(kCodecAmr);
  std::vector<uint8_t> vecCoded;
  for (std::size_t offset = 0; offset < vecPcm.size(); offset += 500) {
    std::size_t piece = std::min<std::size_t>(500, vecPcm.size() - offset);
    std::vector<uint8_t> vecOut(64);
    std::size_t length = vecOut.size();
    ASSERT_TRUE(pCodec->encode(vecPcm.data() + offset, piece, vecOut.data(), length));
    vecCoded.insert(vecCoded.end(), vecOut.begin(), vecOut.begin() + static_cast<std::ptrdiff_t>(length));
  }
  ASSERT_EQ(25u * 18, vecCoded.size());  // 8,000 bytes = 25 blocks of 320
  for (std::size_t f = 0; f < 25; ++f) {
    EXPECT_EQ(3, (vecCoded[f * 18] >> 3) & 0x0F) << f;  // mode 3
    EXPECT_EQ(0x04, vecCoded[f * 18] & 0x04);
  }
  std::vector<uint8_t> vecFile = {'#', '!', 'A', 'M', 'R', '\n'};
  vecFile.insert(vecFile.end(), vecCoded.begin(), vecCoded.end());
  WriteFile(folder.File("a.amr"), vecFile);
  bool bOk = false;
  const std::vector<uint8_t> vecOurs = Decode(*AudioCodecFactory(kCodecAmr), vecCoded, 25 * 320, &bOk);
  ASSERT_TRUE(bOk);
  EXPECT_EQ(FfmpegPcm("", folder.File("a.amr"), folder), vecOurs);
  // Two frames decode to 640 bytes.
  std::vector<uint8_t> vecTwo(vecCoded.begin(), vecCoded.begin() + 36);
  EXPECT_EQ(640u, Decode(*AudioCodecFactory(kCodecAmr), vecTwo, 640, &bOk).size());
}

TEST(AudioCodecAac, AdtsFromFfmpegDecodesWithItsOwnRateAndChannels) {
  KESTO_NEEDS(HaveFfmpeg(), "ffmpeg (package ffmpeg)");
  ScratchFolder folder;
  ASSERT_EQ("", RunCommand("ffmpeg -v error -y -f lavfi -i sine=frequency=440:sample_rate=16000 -t 0.5 -c:a aac "
                           "-b:a 32000 -f adts '" + folder.File("a.aac") + "' 2>&1"));
  const std::vector<uint8_t> vecAdts = ReadFile(folder.File("a.aac"));
  // The frames of the file.
  std::vector<std::pair<std::size_t, std::size_t>> vecFrames;
  std::size_t offset = 0, frameLength = 0;
  while (getADTSFrame(vecAdts.data(), vecAdts.size(), offset, frameLength)) {
    vecFrames.emplace_back(offset, frameLength);
    offset += frameLength;
  }
  ASSERT_GE(vecFrames.size(), 6u);
  EXPECT_EQ(vecAdts.size(), vecFrames.back().first + vecFrames.back().second);

  auto pCodec = AudioCodecFactory(kCodecAac);
  WaveFormat format;
  pCodec->getFormat(format);
  EXPECT_EQ(8000u, format.nSamplesPerSec);  // unchanged before the first frame
  bool bOk = false;
  // Two whole frames and the start of a third: the partial one is left alone.
  const std::size_t twoFrames = vecFrames[2].first;
  std::vector<uint8_t> vecPart(vecAdts.begin(), vecAdts.begin() + static_cast<std::ptrdiff_t>(twoFrames + 10));
  const std::vector<uint8_t> vecPcm = Decode(*pCodec, vecPart, 1 << 20, &bOk);
  ASSERT_TRUE(bOk);
  pCodec->getFormat(format);
  EXPECT_EQ(16000u, format.nSamplesPerSec);
  // FAAD2 gives mono streams as two channels (a parametric-stereo part may follow): the format is
  // what the decoder gives.
  const uint32_t channels = format.nChannels;
  ASSERT_TRUE(channels == 1 || channels == 2) << channels;
  EXPECT_EQ(16000u * 2 * channels, format.nAvgBytesPerSec);
  EXPECT_EQ(2 * channels, format.nBlockAlign);
  // FAAD2 gives no samples for the very first frame (the decoder's delay), 1,024 for the next.
  EXPECT_LE(vecPcm.size(), 2u * 1024 * channels);
  EXPECT_GE(vecPcm.size(), 2u * 1024 * channels / 2);

  // The whole file against ffmpeg's decode of it: the same tone, sample for sample close.
  const std::vector<uint8_t> vecAll = Decode(*AudioCodecFactory(kCodecAac), vecAdts, 1 << 20, &bOk);
  ASSERT_TRUE(bOk);
  const std::vector<uint8_t> vecReference = FfmpegPcm("", folder.File("a.aac"), folder);
  ASSERT_GT(vecAll.size(), 10'000u);
  // The first channel of ours against ffmpeg's mono. FAAD2 leaves out the first frame where ffmpeg
  // keeps it: the two are lined up by their ends.
  std::vector<int> vecOurs, vecTheirs;
  for (std::size_t i = 0; i + 1 < vecAll.size(); i += 2 * channels) vecOurs.push_back(int16_t(vecAll[i] | vecAll[i + 1] << 8));
  for (std::size_t i = 0; i + 1 < vecReference.size(); i += 2) vecTheirs.push_back(int16_t(vecReference[i] | vecReference[i + 1] << 8));
  const std::size_t compared = std::min(vecOurs.size(), vecTheirs.size()) - 2048;
  double dError = 0, dSignal = 0;
  for (std::size_t i = 0; i < compared; ++i) {
    int a = vecOurs[vecOurs.size() - compared + i];
    int b = vecTheirs[vecTheirs.size() - compared + i];
    dError += double(a - b) * (a - b);
    dSignal += double(b) * b;
  }
  EXPECT_GT(10 * std::log10(dSignal / std::max(dError, 1.0)), 30.0) << "SNR against ffmpeg's decode";
}

TEST(AdtsScan, ZeroAndShortLengthsAreSkippedNotLoopedOn) {
  // A header whose length field is 0, then one of 3, then a real 9-byte frame.
  std::vector<uint8_t> vecBytes = {0xFF, 0xF1, 0x50, 0x80, 0x00, 0x1F, 0xFC,  // length 0
                                   0xFF, 0xF1, 0x50, 0x80, 0x00, 0x7F, 0xFC,  // length 3
                                   0xFF, 0xF1, 0x50, 0x80, 0x01, 0x3F, 0xFC, 0xAA, 0xBB};  // length 9
  std::size_t offset = 0, frameLength = 0;
  ASSERT_TRUE(getADTSFrame(vecBytes.data(), vecBytes.size(), offset, frameLength));
  EXPECT_EQ(14u, offset);
  EXPECT_EQ(9u, frameLength);
  offset += frameLength;
  EXPECT_FALSE(getADTSFrame(vecBytes.data(), vecBytes.size(), offset, frameLength));
  // A frame longer than what is there is no frame.
  offset = 14;
  EXPECT_FALSE(getADTSFrame(vecBytes.data(), vecBytes.size() - 1, offset, frameLength));
}
