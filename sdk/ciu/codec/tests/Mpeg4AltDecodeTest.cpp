// Picture decoding of the second MPEG-4 decoder in both builds: the worked rows of the DC and AC
// prediction, vectors and their range, escapes and DC sizes, the fixed values of invalid codes,
// skipped pictures, byte orders, fill pictures, null outputs, Emit, the intake of the SSE build,
// the size-aware entry, the inverse transforms and the motion compensation primitives.

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Mpeg4AltContent.h"
#include "Mpeg4AltTestSupport.h"
#include "Mpeg4V2Tables.h"

namespace {

using namespace Mpeg4AltTest;

class Mpeg4AltDecodeTest : public CMpeg4AltFixture {};

int Scale(eMpeg4AltBuild build) { return build == MPEG4_ALT_SSE ? 16 : 1; }

// The prediction record of block `block` of macroblock column `col` after a picture of one
// macroblock row (the row's records are then in the previous-row buffer).
const Mpeg4V2PredRecord& RecordOf(const CDecoder& decoder, int col, int block) {
  return *reinterpret_cast<const Mpeg4V2PredRecord*>(decoder.Core().predRowPrev + 128 * col +
                                                     32 * (5 - block));
}

uint16_t EntryOf(const CDecoder& decoder, int col, int row) {
  return decoder.Core().mvState[row * (decoder.Core().mbCols + 2) + col];
}

uint16_t EntryFor(int x, int y) {
  return static_cast<uint16_t>((static_cast<uint32_t>(y) << 9) | 0x100u | (x & 0xFF));
}

// A container picture from a hand-written bit string after the header (big-endian words).
std::vector<uint8_t> HandWritten(const std::string& bits, bool bPredicted) {
  std::vector<uint8_t> bytes(4, 0);
  std::size_t count = 0;
  for (char bit : bits) {
    if (bit != '0' && bit != '1') continue;
    if (count % 8 == 0) bytes.push_back(0);
    if (bit == '1') bytes.back() |= static_cast<uint8_t>(0x80 >> (count % 8));
    ++count;
  }
  while (bytes.size() % 4 != 0) bytes.push_back(0);
  auto length = static_cast<uint32_t>(bytes.size());
  uint32_t header = length | (bPredicted ? 2u : 0u) | 1u;
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(header >> (24 - 8 * i));
  return bytes;
}

// The prediction the decoder must form, sample by sample from the frame with its edges
// replicated: plane 0 luma, 1 U, 2 V; (x0, y0) the block's first sample; the luma vector.
std::vector<uint8_t> Predicted(const tagFrame& reference, int plane, int x0, int y0, int size,
                               int vectorX, int vectorY) {
  const std::vector<uint8_t>& samples = plane == 0 ? reference.y : (plane == 1 ? reference.u : reference.v);
  int width = plane == 0 ? reference.width : reference.width / 2;
  int height = plane == 0 ? reference.height : reference.height / 2;
  int vx = plane == 0 ? vectorX : (vectorX >> 1) | (vectorX & 1);
  int vy = plane == 0 ? vectorY : (vectorY >> 1) | (vectorY & 1);
  auto at = [&](int x, int y) {
    return static_cast<int>(samples[static_cast<std::size_t>(std::clamp(y, 0, height - 1)) * width +
                                    std::clamp(x, 0, width - 1)]);
  };
  std::vector<uint8_t> block;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int sx = x0 + x + (vx >> 1);
      int sy = y0 + y + (vy >> 1);
      int a = at(sx, sy), b = at(sx + 1, sy), c = at(sx, sy + 1), d = at(sx + 1, sy + 1);
      int value = a;
      if ((vx & 1) != 0 && (vy & 1) != 0) {
        value = (((a + b + 1) >> 1) + ((c + d + 1) >> 1) + 1) >> 1;
      } else if ((vx & 1) != 0) {
        value = (a + b + 1) >> 1;
      } else if ((vy & 1) != 0) {
        value = (a + c + 1) >> 1;
      }
      block.push_back(static_cast<uint8_t>(value));
    }
  }
  return block;
}

std::vector<uint8_t> BlockOf(const tagFrame& frame, int plane, int x0, int y0, int size) {
  const std::vector<uint8_t>& samples = plane == 0 ? frame.y : (plane == 1 ? frame.u : frame.v);
  int width = plane == 0 ? frame.width : frame.width / 2;
  std::vector<uint8_t> block;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      block.push_back(samples[static_cast<std::size_t>(y0 + y) * width + x0 + x]);
    }
  }
  return block;
}

// An intra picture of random content as the reference of the predicted pictures that follow.
std::vector<uint8_t> RandomIntraPicture(const CStreamWriter& writer, uint32_t seed) {
  std::mt19937 random(seed);
  tagRandomOptions options;
  return writer.Container(RandomPicture(writer, false, options, random), false);
}

TEST_F(Mpeg4AltDecodeTest, TheFirstIntraMacroblockPredictsFromTheDefaultRecords) {
  // Quantiser 8: levels 64 (luma scaler 16) and 102 (chroma scaler 10), differentials 0.
  CStreamWriter writer(16, 16);
  for (eMpeg4AltBuild build : kBuilds) {
    CDecoder decoder(build, 16, 16);
    tagFrame frame = decoder.DecodeRaw(
        writer.Container(UniformPicture(writer, false, 8, eMacroblockKind::Intra), false));
    for (int block = 0; block < 6; ++block) {
      const Mpeg4V2PredRecord& record = RecordOf(decoder, 0, block);
      EXPECT_EQ(record.values[8], block < 4 ? 64 : 102) << BuildName(build) << " block " << block;
      EXPECT_EQ(record.values[0], (block < 4 ? 1024 : 1020) * Scale(build));
    }
    // DC 1024 (and 1020) transform to flat 128.
    EXPECT_EQ(frame.y, std::vector<uint8_t>(256, 128)) << BuildName(build);
    EXPECT_EQ(frame.u, std::vector<uint8_t>(64, 128));
  }
}

TEST_F(Mpeg4AltDecodeTest, AcPredictionAddsTheQuantisedLevels) {
  // Quantiser 10 (Q' = 9): the left macroblock's block 1 holds 29 (level 1) at coefficient 8;
  // the next block 0 codes 29 there with AC prediction from the left and gets 49 (level 2).
  CStreamWriter writer(32, 16);
  tagPicture picture = UniformPicture(writer, false, 10, eMacroblockKind::Intra);
  picture.macroblocks[0].blocks[1].coefs = {{1, 1}};  // scan position 2: coefficient 8
  picture.macroblocks[1].acPrediction = true;
  picture.macroblocks[1].blocks[0].coefs = {{0, 1}};  // alternate vertical position 1: 8
  for (eMpeg4AltBuild build : kBuilds) {
    CDecoder decoder(build, 32, 16);
    decoder.DecodeRaw(writer.Container(picture, false));
    EXPECT_EQ(RecordOf(decoder, 1, 0).values[9], 49 * Scale(build)) << BuildName(build);
  }
  // A block with its cbp bit 0 and AC prediction on still takes the neighbour's column.
  picture.macroblocks[1].blocks[0].coefs.clear();
  for (eMpeg4AltBuild build : kBuilds) {
    CDecoder decoder(build, 32, 16);
    decoder.DecodeRaw(writer.Container(picture, false));
    EXPECT_EQ(RecordOf(decoder, 1, 0).values[9], 29 * Scale(build)) << BuildName(build);
  }
}

TEST_F(Mpeg4AltDecodeTest, ANegativeDcLevelReconstructsToZeroAndPredictsTheNextBlock) {
  // Quantiser 28: default level 26 (scaler 40), differential -31 -> level -5, DC -200.
  CStreamWriter writer(16, 16);
  tagPicture picture = UniformPicture(writer, false, 28, eMacroblockKind::Intra);
  picture.macroblocks[0].blocks[0].dcLevel = -5;
  picture.macroblocks[0].blocks[1].dcLevel = -2;  // predicted from the left: -5, differential 3
  for (eMpeg4AltBuild build : kBuilds) {
    CDecoder decoder(build, 16, 16);
    tagFrame frame = decoder.DecodeRaw(writer.Container(picture, false));
    EXPECT_EQ(RecordOf(decoder, 0, 0).values[8], -5) << BuildName(build);
    EXPECT_EQ(RecordOf(decoder, 0, 0).values[0], -200 * Scale(build));
    EXPECT_EQ(RecordOf(decoder, 0, 1).values[8], -2);
    EXPECT_EQ(BlockOf(frame, 0, 0, 0, 8), std::vector<uint8_t>(64, 0));
  }
}

TEST_F(Mpeg4AltDecodeTest, EveryDcSizeCarriesItsDifferential) {
  // Quantiser 4 (scaler 8, default level 128): block 0's differential is the level minus 128,
  // one size per row, its flat block the level clipped.
  CStreamWriter writer(16, 16);
  const int kDifferentials[] = {0, 1, -1, 2, -3, 4, -7, 8, -15, 16, -31, 32, 63, -64, 127, -128,
                                128, -255, 255};
  for (eMpeg4AltBuild build : kBuilds) {
    CDecoder decoder(build, 16, 16);
    for (int differential : kDifferentials) {
      tagPicture picture = UniformPicture(writer, false, 4, eMacroblockKind::Intra);
      picture.macroblocks[0].blocks[0].dcLevel = 128 + differential;
      picture.macroblocks[0].acPrediction = (differential & 1) != 0;
      tagFrame frame = decoder.DecodeRaw(writer.Container(picture, differential < 0));
      int level = 128 + differential;
      EXPECT_EQ(RecordOf(decoder, 0, 0).values[8], level) << BuildName(build) << " " << differential;
      if (level * 8 <= 2047) {
        EXPECT_EQ(BlockOf(frame, 0, 0, 0, 8),
                  std::vector<uint8_t>(64, static_cast<uint8_t>(std::clamp(level, 0, 255))))
            << BuildName(build) << " " << differential;
      }
    }
  }
}

struct tagVectorRow {
  int firstX, firstY;            // the first macroblock's vector
  int differenceX, differenceY;  // coded for the second macroblock, predicted from the first
  int plainX, plainY;            // the second macroblock's vector in each build
  int sseX, sseY;
};

TEST_F(Mpeg4AltDecodeTest, AVectorOutsideTheRangeBecomesZeroPlainAndTheLimitSse) {
  const tagVectorRow kRows[] = {
      {30, 0, 2, 0, 0, 0, 31, 0},          // 30 + 2: 0 plain, 31 SSE
      {30, 30, 5, 1, 0, 31, 31, 31},       // 31 vertical: the half-sample vertical routine
      {-30, -30, -5, -5, 0, 0, -31, -31},  // -30 - 5
      {31, 31, 0, 0, 31, 31, 31, 31},      // inside: the same
      {-31, 31, -33, 1, 0, 0, -31, 31}};
  CStreamWriter writer(48, 32);
  std::vector<uint8_t> intra = RandomIntraPicture(writer, 7);
  for (eMpeg4AltBuild build : kBuilds) {
    for (const tagVectorRow& row : kRows) {
      CDecoder decoder(build, 48, 32);
      tagFrame reference = decoder.DecodeRaw(intra);
      // Row 0: the first macroblock with its vector, the second with the coded difference, the
      // third with difference 0 (it takes the second's stored vector).
      tagPicture picture = UniformPicture(writer, true, 8, eMacroblockKind::Skip);
      picture.macroblocks[0].kind = eMacroblockKind::Inter;
      picture.macroblocks[0].vectorX = row.firstX;
      picture.macroblocks[0].vectorY = row.firstY;
      for (int i : {1, 2}) {
        picture.macroblocks[i].kind = eMacroblockKind::Inter;
        picture.macroblocks[i].bRawDifference = true;
      }
      picture.macroblocks[1].differenceX = row.differenceX;
      picture.macroblocks[1].differenceY = row.differenceY;
      tagFrame frame = decoder.DecodeRaw(writer.Container(picture, false));
      int x = build == MPEG4_ALT_SSE ? row.sseX : row.plainX;
      int y = build == MPEG4_ALT_SSE ? row.sseY : row.plainY;
      SCOPED_TRACE(std::string(BuildName(build)) + " row " + std::to_string(row.firstX) + "," +
                   std::to_string(row.firstY) + " + " + std::to_string(row.differenceX) + "," +
                   std::to_string(row.differenceY));
      EXPECT_EQ(EntryOf(decoder, 1, 0), EntryFor(x, y));
      EXPECT_EQ(EntryOf(decoder, 2, 0), EntryFor(x, y));
      for (int mb : {1, 2}) {
        // The last macroblock of the row reads up to 16 luma and 8 chroma samples right of the
        // picture, inside the borders.
        EXPECT_EQ(BlockOf(frame, 0, 16 * mb, 0, 16), Predicted(reference, 0, 16 * mb, 0, 16, x, y))
            << "luma of macroblock " << mb;
        EXPECT_EQ(BlockOf(frame, 1, 8 * mb, 0, 8), Predicted(reference, 1, 8 * mb, 0, 8, x, y));
        EXPECT_EQ(BlockOf(frame, 2, 8 * mb, 0, 8), Predicted(reference, 2, 8 * mb, 0, 8, x, y));
      }
    }
  }
}

TEST_F(Mpeg4AltDecodeTest, VectorsArePredictedFromTheirNeighboursMedian) {
  // Row 0: a vector, then difference 0 takes the left vector; row 1: an intra macroblock left
  // of a difference-0 one, whose median of (0, 0), (6, -4) and the right border (0, 0) is (0, 0).
  CStreamWriter writer(32, 32);
  std::vector<uint8_t> intra = RandomIntraPicture(writer, 3);
  tagPicture picture = UniformPicture(writer, true, 6, eMacroblockKind::Inter);
  for (tagMacroblock& mb : picture.macroblocks) mb.bRawDifference = true;
  picture.macroblocks[0].differenceX = 6;
  picture.macroblocks[0].differenceY = -4;
  picture.macroblocks[2] = UniformPicture(writer, true, 6, eMacroblockKind::Intra).macroblocks[2];
  for (eMpeg4AltBuild build : kBuilds) {
    CDecoder decoder(build, 32, 32);
    decoder.DecodeRaw(intra);
    decoder.DecodeRaw(writer.Container(picture, true));
    EXPECT_EQ(EntryOf(decoder, 0, 0), EntryFor(6, -4)) << BuildName(build);
    EXPECT_EQ(EntryOf(decoder, 1, 0), EntryFor(6, -4));
    EXPECT_EQ(EntryOf(decoder, 0, 1), 0);
    EXPECT_EQ(EntryOf(decoder, 1, 1), EntryFor(0, 0));
  }
  // The first inter macroblock with differences "1" "1" gets (0, 0).
  tagPicture zero = UniformPicture(writer, true, 6, eMacroblockKind::Inter);
  for (eMpeg4AltBuild build : kBuilds) {
    CDecoder decoder(build, 32, 32);
    decoder.DecodeRaw(intra);
    decoder.DecodeRaw(writer.Container(zero, false));
    EXPECT_EQ(EntryOf(decoder, 0, 0), EntryFor(0, 0)) << BuildName(build);
  }
}

TEST_F(Mpeg4AltDecodeTest, TheChromaVectorMovesQuarterPositionsToTheHalfSample) {
  // Luma x 3 -> chroma 1, -3 -> -1, 5 -> 3, 4 -> 2 (a full sample), -1 -> -1.
  CStreamWriter writer(32, 32);
  std::vector<uint8_t> intra = RandomIntraPicture(writer, 11);
  for (eMpeg4AltBuild build : kBuilds) {
    for (int vector : {3, -3, 5, 4, -1, 31}) {
      CDecoder decoder(build, 32, 32);
      tagFrame reference = decoder.DecodeRaw(intra);
      tagPicture picture = UniformPicture(writer, true, 8, eMacroblockKind::Skip);
      picture.macroblocks[3].kind = eMacroblockKind::Inter;
      picture.macroblocks[3].vectorX = vector;
      picture.macroblocks[3].vectorY = -vector;
      tagFrame frame = decoder.DecodeRaw(writer.Container(picture, false));
      for (int plane : {1, 2}) {
        EXPECT_EQ(BlockOf(frame, plane, 8, 8, 8), Predicted(reference, plane, 8, 8, 8, vector, -vector))
            << BuildName(build) << " vector " << vector << " plane " << plane;
      }
    }
  }
}

// One coefficient of the expected block: raster index and dequantised value.
struct tagPlaced {
  int raster;
  int value;
};

struct tagCoefRow {
  const char* name;
  int quant;
  std::vector<tagCoef> coefs;
  std::vector<tagPlaced> expected;
  int escapeMarker = 1;
};

TEST_F(Mpeg4AltDecodeTest, CoefficientCodesEscapesAndDequantisationPlaceTheirValues) {
  const tagCoefRow kRows[] = {
      {"q7 level 1 and -2", 7, {{0, 1}, {0, -2}}, {{0, 21}, {1, -35}}},
      {"q8 level 1", 8, {{1, 1}}, {{1, 23}}},
      {"escape 3, last 1, run 63", 7, {{63, 1, eCoefCode::Escape3}}, {{63, 21}}},
      {"escape 3 level 111111111111", 7, {{0, -1, eCoefCode::Escape3}}, {{0, -21}}},
      {"escape 3 with zero markers", 7, {{2, 5, eCoefCode::Escape3}}, {{8, 77}}, 0},
      {"escape 1: level 5 of run 0, last", 7, {{0, 5, eCoefCode::Escape1}}, {{0, 77}}},
      {"escape 1: level 14 of run 0", 7, {{0, 14, eCoefCode::Escape1}, {0, 1}},
       {{0, 203}, {1, 21}}},
      {"escape 2: run 27 of level 1", 7, {{27, 1, eCoefCode::Escape2}, {0, 2}},
       {{6, 21}, {7, 35}}},
      {"the shortest coding of level -20 is escape 1", 5, {{0, -20}, {0, 1}},
       {{0, -205}, {1, 15}}},
      {"a run past 63 wraps inside the block", 7,
       {{60, 1, eCoefCode::Escape3}, {5, 1, eCoefCode::Escape3}}, {{47, 21}, {8, 21}}},
  };
  CStreamWriter writer(32, 16);
  for (eMpeg4AltBuild build : kBuilds) {
    for (const tagCoefRow& row : kRows) {
      CDecoder decoder(build, 32, 16);
      decoder.DecodeRaw(writer.Container(UniformPicture(writer, false, row.quant,
                                                        eMacroblockKind::Intra), false));
      // Block 0 of the first macroblock carries the codes; block 1 of the second macroblock a
      // normal code after them, which decodes only if the reader stayed in step.
      tagPicture picture = UniformPicture(writer, true, row.quant, eMacroblockKind::Inter);
      picture.escapeMarker = row.escapeMarker;
      picture.macroblocks[0].blocks[0].coefs = row.coefs;
      picture.macroblocks[1].blocks[1].coefs = {{0, 3}};
      tagFrame frame = decoder.DecodeRaw(writer.Container(picture, false));
      alignas(16) int16_t block[64] = {};
      for (const tagPlaced& placed : row.expected) block[placed.raster] = static_cast<int16_t>(placed.value);
      int16_t temp[64];
      Mpeg4V2Idct(block, temp);
      std::vector<uint8_t> expected;
      for (int16_t residual : block) expected.push_back(static_cast<uint8_t>(std::clamp(128 + residual, 0, 255)));
      EXPECT_EQ(BlockOf(frame, 0, 0, 0, 8), expected) << BuildName(build) << " " << row.name;
      alignas(16) int16_t follower[64] = {};
      follower[0] = static_cast<int16_t>(2 * row.quant * 3 + (row.quant % 2 == 1 ? row.quant : row.quant - 1));
      Mpeg4V2Idct(follower, temp);
      EXPECT_EQ(BlockOf(frame, 0, 24, 0, 8)[0], std::clamp(128 + follower[0], 0, 255))
          << BuildName(build) << " " << row.name;
    }
  }
}

struct tagHandRow {
  const char* name;
  bool bPredicted;
  std::string bits;
};

TEST_F(Mpeg4AltDecodeTest, InvalidPrefixesDecodeToTheirFixedValues) {
  // 16x16 pictures written bit by bit; quantiser 4 (00100).
  for (eMpeg4AltBuild build : kBuilds) {
    // DC size prefix 0000000: the two-bit code 00, flag 0, size 1, differential bit 0 -> -1.
    // Block 1 then starts with the remaining 000 + 1 (size 5, flag 0, 5 bits 10000 -> 16), blocks
    // 2..5 are size 0 (011 0).
    CDecoder intra(build, 16, 16);
    intra.DecodeRaw(HandWritten("00100 1 0011 0000000 1 0 10000 0110 0110 0110 0110", false));
    EXPECT_EQ(RecordOf(intra, 0, 0).values[8], 127) << BuildName(build);
    EXPECT_EQ(RecordOf(intra, 0, 1).values[8], 127 + 16);
    EXPECT_EQ(RecordOf(intra, 0, 5).values[8], 128);

    // Motion code prefix of twelve zeros: eight bits, difference -7; y then reads 000011 0 0 = 7.
    CDecoder inter(build, 16, 16);
    inter.DecodeRaw(HandWritten("00100 1 0011 0110 0110 0110 0110 0110 0110", false));
    inter.DecodeRaw(HandWritten("00100 0 1 11 000000000000 11 00", true));
    EXPECT_EQ(EntryOf(inter, 0, 0), EntryFor(-7, 7)) << BuildName(build);

    // Coefficient prefix of nine zeros in an inter block, the bit after them 0: (0, 1, 3), then
    // 0111 0 (last, run 0, level 1) -> coefficient 1 = dequant(3), coefficient 8 = dequant(1);
    // the bit 1: (0, 0, 5), then 10 0 (run 0, level 1) and 0111 0.
    for (const char* pTail : {"000000000 0111 0", "000000000 1 0 0 0111 0"}) {
      CDecoder coefs(build, 16, 16);
      tagFrame flat = coefs.DecodeRaw(HandWritten("00100 1 0011 0110 0110 0110 0110 0110 0110", false));
      // Inter, cbpc 00, cbpy for block 0 only (inter 1000 -> code of 0111: 1011), vector 1 1.
      tagFrame frame = coefs.DecodeRaw(HandWritten(std::string("00100 0 1 1011 1 1 ") + pTail, true));
      alignas(16) int16_t block[64] = {};
      if (pTail[10] == '0') {
        block[1] = 2 * 4 * 3 + 3;
        block[8] = 2 * 4 * 1 + 3;
      } else {
        block[0] = 2 * 4 * 5 + 3;
        block[1] = 2 * 4 * 1 + 3;
        block[8] = 2 * 4 * 1 + 3;
      }
      int16_t temp[64];
      Mpeg4V2Idct(block, temp);
      std::vector<uint8_t> expected;
      for (int i = 0; i < 64; ++i) {
        expected.push_back(static_cast<uint8_t>(std::clamp(flat.y[(i / 8) * 16 + i % 8] + block[i], 0, 255)));
      }
      EXPECT_EQ(BlockOf(frame, 0, 0, 0, 8), expected) << BuildName(build) << " " << pTail;
    }
  }
}

TEST_F(Mpeg4AltDecodeTest, AnAllSkippedPredictedPictureCopiesTheReference) {
  CStreamWriter writer(64, 48);
  std::vector<uint8_t> intra = RandomIntraPicture(writer, 21);
  std::vector<uint8_t> skipped =
      writer.Container(UniformPicture(writer, true, 8, eMacroblockKind::Skip), false);
  for (eMpeg4AltBuild build : kBuilds) {
    CDecoder decoder(build, 64, 48);
    tagFrame first = decoder.DecodeRaw(intra);
    uint32_t result = 0;
    EXPECT_EQ(decoder.DecodeRaw(skipped, &result), first) << BuildName(build);
    EXPECT_EQ(result, skipped.size());
    EXPECT_EQ(decoder.Reference(), first);
  }
}

TEST_F(Mpeg4AltDecodeTest, BothByteOrdersDecodeAlike) {
  CStreamWriter writer(96, 64);
  std::mt19937 random(31);
  tagRandomOptions options;
  std::vector<tagPicture> pictures;
  for (int i = 0; i < 4; ++i) pictures.push_back(RandomPicture(writer, i > 0, options, random));
  for (eMpeg4AltBuild build : kBuilds) {
    CDecoder big(build, 96, 64);
    CDecoder little(build, 96, 64);
    for (const tagPicture& picture : pictures) {
      uint32_t bigResult = 0;
      uint32_t littleResult = 0;
      tagFrame bigFrame = big.DecodeRaw(writer.Container(picture, false), &bigResult);
      EXPECT_EQ(little.DecodeRaw(writer.Container(picture, true), &littleResult), bigFrame)
          << BuildName(build);
      EXPECT_EQ(littleResult, bigResult);
    }
  }
}

TEST_F(Mpeg4AltDecodeTest, FillPicturesFillTheOutputAndLeaveTheReference) {
  CStreamWriter writer(32, 32);
  std::vector<uint8_t> intra = RandomIntraPicture(writer, 41);
  std::vector<uint8_t> skipped =
      writer.Container(UniformPicture(writer, true, 8, eMacroblockKind::Skip), false);
  tagPicture fill;
  fill.quant = 0;
  fill.fillLevel = 16;
  for (eMpeg4AltBuild build : kBuilds) {
    for (uint32_t statedLength : {0u, 12u}) {
      fill.statedLength = statedLength;
      std::vector<uint8_t> bytes = writer.Container(fill, statedLength == 12);
      bytes.resize(std::max<std::size_t>(bytes.size(), statedLength), 0);
      CDecoder decoder(build, 32, 32);
      tagFrame first = decoder.DecodeRaw(intra);
      Mpeg4AltConfigure(decoder.Instance(), 32, kMpeg4V2I420);
      std::vector<uint8_t> output(32 * 32 * 3 / 2, 0);
      uint32_t result = decoder.Decode(bytes, output.data());
      // 8 in the plain build, the picture's length in the SSE build.
      uint32_t length = statedLength == 0 ? 8 : statedLength;
      EXPECT_EQ(result, build == MPEG4_ALT_SSE ? length : 8u) << BuildName(build);
      EXPECT_TRUE(std::all_of(output.begin(), output.begin() + 1024, [](uint8_t s) { return s == 16; }));
      EXPECT_TRUE(std::all_of(output.begin() + 1024, output.end(), [](uint8_t s) { return s == 128; }));
      // Raw output gets the fill with the frame pitch.
      tagFrame filled = decoder.DecodeRaw(bytes);
      EXPECT_EQ(filled.y, std::vector<uint8_t>(1024, 16));
      EXPECT_EQ(filled.v, std::vector<uint8_t>(256, 128));
      // The next predicted picture still predicts from the picture before the fill.
      EXPECT_EQ(decoder.DecodeRaw(skipped), first) << BuildName(build);
    }
  }
}

TEST_F(Mpeg4AltDecodeTest, ADecodeWithoutOutputStillMakesTheReference) {
  CStreamWriter writer(48, 32);
  std::vector<uint8_t> intra = RandomIntraPicture(writer, 51);
  std::vector<uint8_t> skipped =
      writer.Container(UniformPicture(writer, true, 8, eMacroblockKind::Skip), true);
  for (eMpeg4AltBuild build : kBuilds) {
    CDecoder shown(build, 48, 32);
    CDecoder hidden(build, 48, 32);
    tagFrame first = shown.DecodeRaw(intra);
    EXPECT_EQ(hidden.Decode(intra, nullptr), intra.size());
    EXPECT_EQ(hidden.DecodeRaw(skipped), first) << BuildName(build);
  }
}

TEST_F(Mpeg4AltDecodeTest, EmitOfARawPictureEqualsTheFilteredDecode) {
  CStreamWriter writer(64, 48);
  std::mt19937 random(61);
  tagRandomOptions options;
  options.quant = 9;
  std::vector<tagPicture> pictures = {RandomPicture(writer, false, options, random),
                                      RandomPicture(writer, true, options, random)};
  for (eMpeg4AltBuild build : kBuilds) {
    for (uint32_t format : {kMpeg4V2I420, kMpeg4V2Bgrx32, kMpeg4V2Yuy2}) {
      // Three decoders in step: filtered output, raw output then Emit, unfiltered output.
      CDecoder direct(build, 64, 48);
      CDecoder emitted(build, 64, 48);
      CDecoder unfiltered(build, 64, 48);
      int32_t pitch = 64 * static_cast<int32_t>(format & 7);
      for (CDecoder* pDecoder : {&direct, &emitted, &unfiltered}) {
        Mpeg4AltConfigure(pDecoder->Instance(), pitch, format);
      }
      std::size_t outputBytes = static_cast<std::size_t>(pitch) * 48 * 3 / 2;
      for (const tagPicture& picture : pictures) {
        std::vector<uint8_t> bytes = writer.Container(picture, false);
        std::vector<uint8_t> filtered(outputBytes, 1);
        direct.Decode(bytes, filtered.data());
        std::vector<uint8_t> raw(emitted.RawBytes());
        // Flags 3 behave as flags 2.
        emitted.Decode(bytes, raw.data(), 3);
        std::vector<uint8_t> output(outputBytes, 1);
        Mpeg4AltEmit(emitted.Instance(), raw.data(), output.data());
        EXPECT_EQ(output, filtered) << BuildName(build) << " format " << std::hex << format;
        // The filter changes the picture, or the comparison would not show it ran.
        std::vector<uint8_t> plain(outputBytes, 1);
        unfiltered.Decode(bytes, plain.data(), kMpeg4V2NoPostFilter);
        EXPECT_NE(plain, filtered) << BuildName(build);
      }
    }
  }
}

TEST_F(Mpeg4AltDecodeTest, TheSseBuildRejectsBadHeadersAndKeepsItsReference) {
  CStreamWriter writer(32, 32);
  std::vector<uint8_t> intra = RandomIntraPicture(writer, 71);
  std::vector<uint8_t> other = RandomIntraPicture(writer, 72);
  // Length field 4; a little-endian header with bit 24 set; a big-endian header without its
  // marker bit.
  std::vector<uint8_t> shortLength = {0x05, 0x00, 0x00, 0x00, 0, 0, 0, 0};
  std::vector<uint8_t> bit24 = writer.Container(
      UniformPicture(writer, false, 8, eMacroblockKind::Intra), true);
  bit24[3] |= 0x01;
  std::vector<uint8_t> noMarker = other;
  noMarker[3] &= 0xFE;
  for (const std::vector<uint8_t>* pRejected : {&shortLength, &bit24, &noMarker}) {
    CDecoder decoder(MPEG4_ALT_SSE, 32, 32);
    // Before any accepted picture the answer is 0.
    EXPECT_EQ(decoder.Decode(*pRejected), 0u);
    tagFrame first = decoder.DecodeRaw(intra);
    std::vector<uint8_t> raw(decoder.RawBytes(), 0x33);
    EXPECT_EQ(decoder.Decode(*pRejected, raw.data(), kMpeg4V2RawOutput), intra.size());
    EXPECT_TRUE(std::all_of(raw.begin(), raw.end(), [](uint8_t b) { return b == 0x33; }));
    EXPECT_EQ(decoder.Reference(), first);
    // Null data changes nothing and repeats the length too.
    EXPECT_EQ(Mpeg4V2SseDecode(decoder.Instance(), nullptr, raw.data(), 0), intra.size());
    EXPECT_EQ(decoder.Reference(), first);
  }
  // The plain build answers a length field below 8 with that field, without decoding, and reads
  // neither bit 24 nor the marker bit.
  CDecoder plain(MPEG4_ALT_PLAIN, 32, 32);
  tagFrame first = plain.DecodeRaw(intra);
  EXPECT_EQ(plain.Decode(shortLength), 4u);
  EXPECT_EQ(plain.Reference(), first);
  EXPECT_EQ(plain.Decode(noMarker), other.size());
  EXPECT_NE(plain.Reference(), first);
  EXPECT_EQ(Mpeg4V2Decode(plain.Instance(), nullptr, nullptr, 0), 0u);
}

TEST_F(Mpeg4AltDecodeTest, OnlyTheStatedLengthIsReadAndALongerOneIsRefused) {
  CStreamWriter writer(64, 32);
  std::vector<uint8_t> intra = RandomIntraPicture(writer, 81);
  for (eMpeg4AltBuild build : kBuilds) {
    // A length field of 12 on a longer picture: the bits past 12 bytes read 0, so the picture
    // decodes as its first 12 bytes followed by zeros would, and nothing past them is touched
    // (the buffer holds exactly 12 bytes here).
    std::vector<uint8_t> cut(intra.begin(), intra.begin() + 12);
    cut[3] = static_cast<uint8_t>((cut[3] & 0x03) | 12);
    cut[2] = 0;
    std::vector<uint8_t> padded = cut;
    padded.resize(intra.size(), 0);
    CDecoder first(build, 64, 32);
    CDecoder second(build, 64, 32);
    EXPECT_EQ(first.DecodeRaw(cut), second.DecodeRaw(padded)) << BuildName(build);
    // A picture stating more bytes than given is refused and changes nothing.
    CDecoder refused(build, 64, 32);
    tagFrame reference = refused.DecodeRaw(intra);
    std::vector<uint8_t> truncated(intra.begin(), intra.end() - 4);
    EXPECT_EQ(refused.Decode(truncated), 0u) << BuildName(build);
    EXPECT_EQ(refused.Decode(std::vector<uint8_t>(intra.begin(), intra.begin() + 3)), 0u);
    EXPECT_EQ(Mpeg4AltDecode(refused.Instance(), nullptr, 64, nullptr, 0), 0u);
    EXPECT_EQ(refused.Reference(), reference);
  }
}

struct tagIdctRow {
  const char* name;
  int raster;
  int value;
  std::vector<int> firstRow;     // row 0 of the result
  std::vector<int> firstColumn;  // column 0 of the result
};

TEST_F(Mpeg4AltDecodeTest, TheInverseTransformsGiveTheWorkedBlocks) {
  const tagIdctRow kRows[] = {
      {"DC 1024", 0, 1024, {128, 128, 128, 128, 128, 128, 128, 128}, {128, 128, 128, 128, 128, 128, 128, 128}},
      {"coefficient 1 = 100", 1, 100, {17, 15, 10, 3, -3, -10, -15, -17}, {17, 17, 17, 17, 17, 17, 17, 17}},
      {"coefficient 8 = 100", 8, 100, {17, 17, 17, 17, 17, 17, 17, 17}, {17, 15, 10, 3, -3, -10, -15, -17}}};
  for (const tagIdctRow& row : kRows) {
    for (eMpeg4AltBuild build : kBuilds) {
      alignas(16) int16_t block[64] = {};
      int16_t temp[64];
      block[row.raster] = static_cast<int16_t>(row.value * Scale(build));
      (build == MPEG4_ALT_SSE ? Mpeg4V2SseIdct : Mpeg4V2Idct)(block, temp);
      for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(block[i], row.firstRow[i]) << BuildName(build) << " " << row.name << " " << i;
        EXPECT_EQ(block[8 * i], row.firstColumn[i]) << BuildName(build) << " " << row.name;
      }
      // Every row equals the first (or every column the first).
      for (int y = 1; y < 8; ++y) {
        for (int x = 1; x < 8; ++x) {
          ASSERT_EQ(block[8 * y + x], row.raster == 8 ? block[8 * y] : block[x]) << row.name;
        }
      }
    }
  }
}

TEST_F(Mpeg4AltDecodeTest, TheSseTransformEqualsThePlainOneUntilItsCoefficientsWrap) {
  // Kind 0: sparse values within -1023..1023; kind 1: dense values of 1024..2047, whose scaled row
  // sums leave 32 bits, yet bits 16-31 of the wrapped sum are the plain pass's truncated result;
  // kind 2: any 16-bit input in units of 1/16, against the SSE arithmetic; kind 3: values of 2048
  // and more, which no 16-bit value in units of 1/16 holds: there the builds part.
  std::mt19937 random(1180);
  int differing = 0;
  for (int n = 0; n < 8000; ++n) {
    int kind = n % 4;
    alignas(16) int16_t plain[64];
    alignas(16) int16_t sse[64];
    for (int i = 0; i < 64; ++i) {
      int value;
      if (kind == 0) {
        value = std::uniform_int_distribution<int>(0, 3)(random) == 0
                    ? std::uniform_int_distribution<int>(-1023, 1023)(random)
                    : 0;
      } else if (kind == 1) {
        value = std::uniform_int_distribution<int>(1024, 2047)(random);
      } else if (kind == 2) {
        value = std::uniform_int_distribution<int>(-32768, 32767)(random);
      } else {
        value = i == n % 64 || std::uniform_int_distribution<int>(0, 7)(random) == 0
                    ? std::uniform_int_distribution<int>(2048, 4000)(random)
                    : 0;
      }
      plain[i] = static_cast<int16_t>(value);
      sse[i] = static_cast<int16_t>(static_cast<uint16_t>(kind == 2 ? value : value * 16));
    }
    alignas(16) int16_t model[64];
    std::memcpy(model, sse, sizeof model);
    int16_t temp[64];
    Mpeg4V2Idct(plain, temp);
    Mpeg4V2SseIdct(sse, temp);
    SseIdctModel(model);
    ASSERT_EQ(std::memcmp(sse, model, sizeof sse), 0) << "block " << n;
    if (kind <= 1) {
      ASSERT_EQ(std::memcmp(sse, plain, sizeof sse), 0) << "block " << n;
    } else if (kind == 3) {
      differing += std::memcmp(sse, plain, sizeof sse) != 0;
    }
  }
  EXPECT_EQ(differing, 2000);
}

TEST_F(Mpeg4AltDecodeTest, TheMotionCompensationPrimitivesMatchTheirSamples) {
  // The Part's diagonal row: 0, 1 above 0, 0 gives 1 (the exact bilinear average would give 0).
  for (const Mpeg4V2McFunction* pTable : {Mpeg4V2McTable, Mpeg4V2SseMcTable}) {
    std::vector<uint8_t> source(64 * 40, 0);
    for (int y = 0; y < 40; y += 2) {
      for (int x = 1; x < 64; x += 2) source[y * 64 + x] = 1;
    }
    std::vector<uint8_t> destination(64 * 40, 9);
    pTable[3](destination.data(), source.data(), 8, 16, 64);
    EXPECT_EQ(destination[0], 1);
  }
  std::mt19937 random(7);
  std::vector<uint8_t> source(96 * 40);
  for (uint8_t& sample : source) sample = static_cast<uint8_t>(random());
  for (int kind = 0; kind < 4; ++kind) {
    for (std::pair<int, int> shape : {std::pair{8, 16}, std::pair{48, 8}}) {
      std::vector<uint8_t> expected(96 * 40, 0);
      for (int column : {0, shape.first}) {
        for (int y = 0; y < shape.second; ++y) {
          for (int x = column; x < column + 8; ++x) {
            const uint8_t* a = &source[y * 96 + x];
            int h0 = (a[0] + a[1] + 1) >> 1, h1 = (a[96] + a[97] + 1) >> 1;
            int values[4] = {a[0], h0, (a[0] + a[96] + 1) >> 1, (h0 + h1 + 1) >> 1};
            expected[y * 96 + x] = static_cast<uint8_t>(values[kind]);
          }
        }
      }
      for (const Mpeg4V2McFunction* pTable : {Mpeg4V2McTable, Mpeg4V2SseMcTable}) {
        std::vector<uint8_t> destination(96 * 40, 0);
        pTable[kind](destination.data(), source.data(), shape.first, shape.second, 96);
        EXPECT_EQ(destination, expected) << "kind " << kind << " offset " << shape.first;
      }
    }
  }
}

TEST_F(Mpeg4AltDecodeTest, TheCodeTablesAreCompletePrefixCodes) {
  // Each distinct code occupies 2^(12 - length) indexes; with the escape and the nine-zero region
  // they fill the 4096 exactly, so no two codes overlap.
  for (const Mpeg4V2CoefTable* pTable : {&Mpeg4V2IntraCoefs, &Mpeg4V2InterCoefs}) {
    int codes = 0;
    uint32_t covered = 0;
    for (uint32_t i = 0; i < 4096;) {
      const Mpeg4V2CoefCode& code = pTable->codes[i];
      if (i < 8) {  // nine zeros: the fixed 8-bit reading
        EXPECT_EQ(code.length, 8);
        ++i;
        continue;
      }
      ++codes;
      covered += 1u << (12 - code.length);
      i += 1u << (12 - code.length);
    }
    EXPECT_EQ(codes, 103);  // 102 codes and the escape
    EXPECT_EQ(covered, 4096u - 8u);
  }
  int motionCodes = 0;
  for (uint32_t i = 0; i < 4096;) {
    const Mpeg4V2ShortCode& code = Mpeg4V2MotionCodes[i];
    if (code.length == 0) {
      ++i;
      continue;
    }
    ++motionCodes;
    i += 1u << (12 - code.length);
  }
  EXPECT_EQ(motionCodes, 33);
}

}  // namespace
