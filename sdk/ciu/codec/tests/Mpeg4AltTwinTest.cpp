// The second MPEG-4 decoder against libavcodec's mpeg4 decoder on the MPEG-4 Part 2 twin of the
// same pictures (within a PSNR bound: the inverse transforms differ by design), and a corpus of
// pictures through both builds: identical frames where vectors stay within -31..31 and
// coefficients within -1023..1023, elsewhere the SSE build's defined differences.

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Mpeg4AltContent.h"
#include "Mpeg4AltTestSupport.h"

namespace {

using namespace Mpeg4AltTest;

class Mpeg4AltTwinTest : public CMpeg4AltFixture {};

// Set from the first run, which measured at worst 59.2 dB for the intra pictures (quantisers 2 to
// 31) and 54.8 dB after 12 predicted pictures without diagonal vectors (random content at
// 176 x 144, whose mismatch of the two transforms accumulates most). A misread code costs the rest
// of its picture and falls far below; a single wrong level in one block of an intra picture falls
// below the intra bound.
constexpr double kIntraPsnrBound = 57.0;
constexpr double kChainPsnrBound = 52.0;

// Decodes the twin of `pictures` with ffmpeg (one thread) into frames.
std::vector<tagFrame> FfmpegFrames(const CStreamWriter& writer,
                                   const std::vector<tagPicture>& pictures, int width, int height) {
  CScratchFolder folder;
  std::vector<uint8_t> stream = writer.TwinHeaders();
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    std::vector<uint8_t> vop = writer.TwinVop(pictures[i], static_cast<int>(i));
    stream.insert(stream.end(), vop.begin(), vop.end());
  }
  WriteFile(folder.Path() + "/twin.m4v", stream);
  std::vector<tagFrame> frames;
  if (!RunFfmpeg("-threads 1 -f m4v -i " + folder.Path() + "/twin.m4v -f rawvideo -pix_fmt yuv420p " +
                 folder.Path() + "/twin.yuv")) {
    return frames;
  }
  std::vector<uint8_t> yuv = ReadFile(folder.Path() + "/twin.yuv");
  std::size_t lumaBytes = static_cast<std::size_t>(width) * height;
  std::size_t frameBytes = lumaBytes * 3 / 2;
  for (std::size_t offset = 0; offset + frameBytes <= yuv.size(); offset += frameBytes) {
    tagFrame frame;
    frame.width = width;
    frame.height = height;
    frame.y.assign(yuv.begin() + offset, yuv.begin() + offset + lumaBytes);
    frame.u.assign(yuv.begin() + offset + lumaBytes, yuv.begin() + offset + lumaBytes * 5 / 4);
    frame.v.assign(yuv.begin() + offset + lumaBytes * 5 / 4, yuv.begin() + offset + frameBytes);
    frames.push_back(frame);
  }
  return frames;
}

std::vector<tagFrame> DecodedFrames(eMpeg4AltBuild build, const CStreamWriter& writer,
                                    const std::vector<tagPicture>& pictures, int width, int height) {
  CDecoder decoder(build, width, height);
  std::vector<tagFrame> frames;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    uint32_t result = 0;
    std::vector<uint8_t> bytes = writer.Container(pictures[i], i % 2 == 1);
    frames.push_back(decoder.DecodeRaw(bytes, &result));
    EXPECT_EQ(result, bytes.size());
  }
  return frames;
}

struct tagTwinRow {
  const char* name;
  int width, height;
  std::vector<tagPicture> pictures;
};

std::vector<tagTwinRow> TwinRows() {
  std::vector<tagTwinRow> rows;
  CStreamWriter big(704, 576);
  std::mt19937 random(2024);
  tagRandomOptions options;
  options.bNoDiagonal = true;
  // Intra pictures of four quantisers in one stream (each picture carries its own quantiser).
  std::vector<tagPicture> intra;
  for (int quant : {2, 8, 17, 31}) {
    options.quant = quant;
    // libavcodec's transform keeps 16-bit row results: large DC and AC values in one row overflow
    // there. Dequantised values stay below about 1,400 (DC) and 700 (AC).
    options.maxDcLevel = 1400 / (quant <= 4 ? 8 : (quant <= 8 ? 2 * quant : (quant <= 24 ? quant + 8 : 2 * quant - 16)));
    options.maxLevel = std::min(6, 700 / (2 * quant));
    options.maxEscapeLevel = std::min(30, 700 / (2 * quant));
    intra.push_back(RandomPicture(big, false, options, random));
  }
  rows.push_back({"intra pictures", 704, 576, intra});
  options.quant = 6;
  options.maxDcLevel = 127;
  options.maxLevel = 6;
  options.maxEscapeLevel = 30;
  CStreamWriter cif(352, 288);
  std::vector<tagPicture> chain;
  for (int i = 0; i < 12; ++i) chain.push_back(RandomPicture(cif, i > 0, options, random));
  rows.push_back({"12 random pictures 352x288", 352, 288, chain});
  rows.push_back({"12 pictures of the scene", 704, 576, SceneSequence(big, 12, 7, 1)});
  CStreamWriter small(176, 144);
  options.quant = 12;
  options.maxVector = 31;
  chain.clear();
  for (int i = 0; i < 12; ++i) chain.push_back(RandomPicture(small, i > 0, options, random));
  rows.push_back({"12 random pictures 176x144", 176, 144, chain});
  return rows;
}

TEST_F(Mpeg4AltTwinTest, LibavcodecDecodesTheTwinWithinThePsnrBound) {
  KESTO_NEEDS(HasFfmpeg(), "ffmpeg (package ffmpeg)");
  for (const tagTwinRow& row : TwinRows()) {
    CStreamWriter writer(row.width, row.height);
    std::vector<tagFrame> reference = FfmpegFrames(writer, row.pictures, row.width, row.height);
    ASSERT_EQ(reference.size(), row.pictures.size()) << row.name;
    for (eMpeg4AltBuild build : kBuilds) {
      std::vector<tagFrame> frames = DecodedFrames(build, writer, row.pictures, row.width, row.height);
      double worst = 99;
      for (std::size_t i = 0; i < frames.size(); ++i) {
        worst = std::min(worst, Psnr(frames[i], reference[i]));
      }
      EXPECT_GE(worst, row.pictures.size() > 1 && row.pictures[1].predicted ? kChainPsnrBound
                                                                            : kIntraPsnrBound)
          << BuildName(build) << " " << row.name;
      RecordProperty(std::string(BuildName(build)) + " " + row.name, std::to_string(worst));
    }
  }
}

TEST_F(Mpeg4AltTwinTest, AWrongLevelOrAMisreadCodeBreaksTheBounds) {
  KESTO_NEEDS(HasFfmpeg(), "ffmpeg (package ffmpeg)");
  CStreamWriter writer(176, 144);
  std::mt19937 random(5);
  tagRandomOptions options;
  std::vector<tagPicture> pictures = {RandomPicture(writer, false, options, random)};
  std::vector<tagFrame> reference = FfmpegFrames(writer, pictures, 176, 144);
  ASSERT_EQ(reference.size(), 1u);
  CDecoder decoder(MPEG4_ALT_PLAIN, 176, 144);
  EXPECT_GE(Psnr(decoder.DecodeRaw(writer.Container(pictures[0], false)), reference[0]),
            kIntraPsnrBound);
  // One level more in one block of the container than in the twin.
  tagPicture changed = pictures[0];
  tagBlockCoding& block = changed.macroblocks[40].blocks[0];
  block.coefs.insert(block.coefs.begin(), tagCoef{0, 7});
  double wrongLevel = Psnr(decoder.DecodeRaw(writer.Container(changed, false)), reference[0]);
  EXPECT_LT(wrongLevel, kIntraPsnrBound);
  // One bit of the stream flipped in the middle of the picture: every code after it is misread.
  std::vector<uint8_t> flipped = writer.Container(pictures[0], false);
  flipped[flipped.size() / 2] ^= 0x10;
  double misread = Psnr(decoder.DecodeRaw(flipped), reference[0]);
  EXPECT_LT(misread, kChainPsnrBound);
  RecordProperty("wrong level", std::to_string(wrongLevel));
  RecordProperty("misread code", std::to_string(misread));
}

// Pictures of every kind within the range where both builds must agree.
std::vector<tagTwinRow> CorpusRows() {
  std::vector<tagTwinRow> rows;
  std::mt19937 random(4096);
  const std::pair<int, int> kSizes[] = {{704, 576}, {176, 144}, {48, 32}, {16, 16}, {112, 64}};
  for (auto size : kSizes) {
    CStreamWriter writer(size.first, size.second);
    for (int quant : {1, 4, 9, 12}) {
      tagRandomOptions options;
      options.quant = quant;
      // Dequantised values within -1023..1023: |2 q L + q| <= 1023, DC levels x scaler <= 1023.
      options.maxLevel = std::min(6, 1023 / (2 * quant) - 1);
      options.maxEscapeLevel = std::min(60, 1023 / (2 * quant) - 1);
      options.maxDcLevel = 1023 / (quant <= 4 ? 8 : quant + 8);
      options.acPredictionPercent = 30;
      options.intraPercent = 15;
      int count = size.first == 704 ? 3 : 8;
      std::vector<tagPicture> pictures;
      for (int i = 0; i < count; ++i) pictures.push_back(RandomPicture(writer, i > 0, options, random));
      rows.push_back({"corpus", size.first, size.second, pictures});
    }
  }
  return rows;
}

TEST_F(Mpeg4AltTwinTest, TheCorpusDecodesToIdenticalFramesInBothBuilds) {
  for (const tagTwinRow& row : CorpusRows()) {
    CStreamWriter writer(row.width, row.height);
    std::vector<tagFrame> plain = DecodedFrames(MPEG4_ALT_PLAIN, writer, row.pictures, row.width, row.height);
    std::vector<tagFrame> sse = DecodedFrames(MPEG4_ALT_SSE, writer, row.pictures, row.width, row.height);
    ASSERT_EQ(plain.size(), sse.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
      EXPECT_EQ(plain[i], sse[i]) << row.width << "x" << row.height << " q "
                                  << row.pictures[i].quant << " picture " << i;
    }
  }
}

TEST_F(Mpeg4AltTwinTest, BeyondTheRangeTheBuildsDifferExactlyAsDefined) {
  // One intra macroblock at quantiser 31 (scaler 46, default level 22, DC 1012), block 0 with
  // escape-3 levels up to 2047: each build's block is its own dequantisation (16-bit values, in
  // units of 1/16 for the SSE build) through its own transform.
  CStreamWriter writer(16, 16);
  const std::vector<tagCoef> kCoefs[] = {
      {{0, 20, eCoefCode::Escape3}, {0, -17, eCoefCode::Escape3}},
      {{0, 2047, eCoefCode::Escape3}},
      {{2, 30, eCoefCode::Escape3}, {3, -33, eCoefCode::Escape3}, {1, 40, eCoefCode::Escape3}},
  };
  const int kRasters[][3] = {{1, 8, 0}, {1, 0, 0}, {16, 10, 24}};  // zigzag positions 1, 2 / 1 / 3, 7, 9
  int differing = 0;
  for (std::size_t n = 0; n < std::size(kCoefs); ++n) {
    tagPicture picture = UniformPicture(writer, false, 31, eMacroblockKind::Intra);
    picture.macroblocks[0].blocks[0].coefs = kCoefs[n];
    std::vector<uint8_t> bytes = writer.Container(picture, false);
    std::vector<uint8_t> samples[2];
    for (eMpeg4AltBuild build : kBuilds) {
      int scale = build == MPEG4_ALT_SSE ? 16 : 1;
      alignas(16) int16_t block[64] = {};
      block[0] = static_cast<int16_t>(22 * 46 * scale);
      for (std::size_t i = 0; i < kCoefs[n].size(); ++i) {
        int level = kCoefs[n][i].level;
        int value = 62 * level + (level >= 0 ? 31 : -31);
        block[kRasters[n][i]] = static_cast<int16_t>(static_cast<uint16_t>(value * scale));
      }
      int16_t temp[64];
      if (build == MPEG4_ALT_SSE) {
        SseIdctModel(block);
      } else {
        Mpeg4V2Idct(block, temp);
      }
      CDecoder decoder(build, 16, 16);
      tagFrame frame = decoder.DecodeRaw(bytes);
      for (int i = 0; i < 64; ++i) {
        samples[build].push_back(frame.y[(i / 8) * 16 + i % 8]);
        EXPECT_EQ(frame.y[(i / 8) * 16 + i % 8], std::clamp<int>(block[i], 0, 255))
            << BuildName(build) << " row " << n << " sample " << i;
      }
    }
    differing += samples[0] != samples[1];
  }
  EXPECT_GT(differing, 0);
}

}  // namespace
