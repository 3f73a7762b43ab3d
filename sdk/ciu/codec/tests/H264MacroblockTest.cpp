// What a stream does not isolate, row by row on one decoder instance: motion vector prediction on
// filled block caches, CAVLC residual blocks written bit by bit (the nC choice, the long level
// codes, scaling, and the blocks that must fail instead of writing past their end), and the
// boundary strengths of the deblocking filter from the records macroblocks leave behind.

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CodecTestSupport.h"
#include "H264BitWriter.h"
#include "H264Cavlc.h"
#include "H264Decoder.h"
#include "H264PictureDecoding.h"

namespace {

// Lets the smart pointer release the instance through H264DecoderFree, so it is also freed when an
// assertion ends a test early.
struct tagDecoderDeleter {
  void operator()(H264Decoder* pDecoder) const { H264DecoderFree(pDecoder); }
};
using DecoderPointer = std::unique_ptr<H264Decoder, tagDecoderDeleter>;

// A 176 x 144 instance (11 x 9 macroblocks), made anew for every case.
class H264MacroblockFixture : public CodecTest::CCodecStateFixture {
 protected:
  void SetUp() override {
    CodecTest::CCodecStateFixture::SetUp();
    // The rows of a table run on this one instance, so a row has to reset whatever state it
    // depends on.
    m_decoder.reset(H264DecoderCreate(176, 144));
    // A fatal failure in SetUp keeps the test body from running, so D() never dereferences a null
    // pointer there.
    ASSERT_NE(m_decoder, nullptr);
  }

 public:
  // Public because the boundary strength cases reach it through a reference to the fixture class,
  // which protected access from the derived test class would not permit.
  H264Decoder& D() { return *m_decoder; }

 private:
  DecoderPointer m_decoder;
};

// ---- Motion vector prediction --------------------------------------------------------------

// One block cache entry: its reference index and vector.
struct tagCacheEntry {
  // Index into refCache and mvCache. The caches have eight entries to a row, so the left neighbour
  // is at -1 and the upper one at -8: entry 12 has 11 and 4.
  int entry;
  // 0 and above names a reference picture, -1 is an available neighbour without one (intra), and
  // -2 is a neighbour that is not available.
  int8_t ref;
  int16_t x;
  int16_t y;
};

enum ePrediction { kMedian, kPartition16x8, kPartition8x16, kSkip };

struct tagMvCase {
  const char* pszWhat;
  ePrediction prediction;
  int32_t block;  // first luma block of the partition
  int32_t width;  // in 4x4 blocks (median only)
  // Not passed on for kSkip, whose prediction is for reference 0.
  int32_t ref;
  std::vector<tagCacheEntry> entries;  // every other entry: not available, (0, 0)
  int32_t x;
  int32_t y;
};

class H264MotionVectorTest : public H264MacroblockFixture {};

// Blocks count in decoding order, so block 3 is entry 21, block 4 is entry 14 and block 8 is entry
// 28; the neighbour entries in the rows follow from that. The median is taken for x and y
// separately: (1, 9), (5, -2) and (3, 4) give (3, 4), with x from 1, 3, 5 and y from -2, 4, 9. A
// single neighbour with the wanted reference wins without a median.
TEST_F(H264MotionVectorTest, PredictionsOnFilledCaches) {
  // Entries around block 0 (entry 12): left 11, above 4, above-right 4 + width, above-left 3.
  const tagMvCase kCases[] = {
      {"top row 16x16: the left vector whatever its reference", kMedian, 0, 4, 0,
       {{11, 1, 5, -7}}, 5, -7},
      {"three matches: the median", kMedian, 0, 4, 0,
       {{11, 0, 1, 9}, {4, 0, 5, -2}, {8, 0, 3, 4}}, 3, 4},
      {"two matches: the median of all three", kMedian, 0, 4, 0,
       {{11, 0, 1, 1}, {4, 0, 10, -4}, {8, 1, 4, 20}}, 4, 1},
      {"only the above-right neighbour matches", kMedian, 0, 4, 0,
       {{11, 1, 7, 7}, {4, 1, 9, 9}, {8, 0, -3, 2}}, -3, 2},
      {"no match, all available: the median", kMedian, 0, 4, 0,
       {{11, 1, 2, 0}, {4, 1, 8, 8}, {8, 1, 4, -2}}, 4, 0},
      {"an intra neighbour counts as (0, 0)", kMedian, 0, 4, 0,
       {{11, 1, 6, 6}, {4, -1, 0, 0}, {8, 1, 2, -8}}, 2, 0},
      {"above-right not available: the above-left one stands in", kMedian, 0, 4, 0,
       {{11, 0, 1, 1}, {4, 1, 10, 10}, {3, 0, 6, 6}}, 6, 6},
      {"a 4x4 block inside the macroblock (block 3, width 1)", kMedian, 3, 1, 0,
       {{20, 0, 2, 2}, {13, 0, 8, 8}, {14, -2, 0, 0}, {12, 1, 5, 5}}, 5, 5},
      {"16x8 upper: the above neighbour's vector when it matches", kPartition16x8, 0, 4, 0,
       {{11, 0, 1, 1}, {4, 0, 3, 3}, {8, 0, 9, 9}}, 3, 3},
      {"16x8 lower: the left neighbour's vector when it matches", kPartition16x8, 8, 4, 0,
       {{27, 0, -5, 4}, {20, 0, 7, 7}, {19, 0, 9, 9}}, -5, 4},
      {"16x8 upper without a match above: the median rule", kPartition16x8, 0, 4, 0,
       {{11, 0, 2, 3}, {4, 1, 3, 3}, {8, 1, 9, 9}}, 2, 3},
      {"8x16 left: the left neighbour's vector when it matches", kPartition8x16, 0, 2, 0,
       {{11, 0, 7, -1}, {4, 0, 1, 1}, {6, 0, 2, 2}}, 7, -1},
      {"8x16 right: the above-right neighbour's vector", kPartition8x16, 4, 2, 0,
       {{8, 0, 2, 5}, {5, 0, 9, 9}, {13, 0, 1, 1}}, 2, 5},
      {"8x16 right at the right edge: the above-left neighbour's vector", kPartition8x16, 4, 2, 0,
       {{5, 0, -4, 3}, {6, 1, 9, 9}, {13, 1, 1, 1}}, -4, 3},
      {"P_Skip without a left neighbour: (0, 0)", kSkip, 0, 4, 0,
       {{4, 0, 5, 5}, {8, 0, 5, 5}}, 0, 0},
      {"P_Skip without an above neighbour: (0, 0)", kSkip, 0, 4, 0,
       {{11, 0, 5, 5}}, 0, 0},
      {"P_Skip with a still above neighbour: (0, 0)", kSkip, 0, 4, 0,
       {{11, 0, 5, 5}, {4, 0, 0, 0}, {8, 0, 5, 5}}, 0, 0},
      {"P_Skip with a still left neighbour: (0, 0)", kSkip, 0, 4, 0,
       {{11, 0, 0, 0}, {4, 0, 5, 5}, {8, 0, 5, 5}}, 0, 0},
      {"P_Skip otherwise: the prediction for reference 0", kSkip, 0, 4, 0,
       {{11, 0, 4, 4}, {4, 1, 8, 8}, {8, 1, 2, 2}}, 4, 4},
      {"P_Skip with a still neighbour of another reference: the median", kSkip, 0, 4, 0,
       {{11, 0, 4, -4}, {4, 1, 0, 0}, {8, 0, 12, 2}}, 4, 0},
  };
  H264Decoder& d = D();
  for (const tagMvCase& mvCase : kCases) {
    // Clears what the previous row left. Without this an old neighbour would still count as
    // available and change the number of matches.
    for (int entry = 0; entry < 40; ++entry) {
      d.refCache[entry] = -2;
      d.mvCache[entry] = {0, 0};
    }
    for (const tagCacheEntry& entry : mvCase.entries) {
      d.refCache[entry.entry] = entry.ref;
      d.mvCache[entry.entry] = {entry.x, entry.y};
    }
    // No row expects 1000, so a predictor that leaves an output unwritten fails the comparison.
    int32_t x = 1000;
    int32_t y = 1000;
    switch (mvCase.prediction) {
      case kMedian:
        H264PredictMv(&d, mvCase.block, mvCase.width, mvCase.ref, &x, &y);
        break;
      case kPartition16x8:
        H264PredictMv16x8(&d, mvCase.block, mvCase.ref, &x, &y);
        break;
      case kPartition8x16:
        H264PredictMv8x16(&d, mvCase.block, mvCase.ref, &x, &y);
        break;
      case kSkip:
        // Takes no block, width or reference. A neighbour that is missing, or that has reference 0
        // and a zero vector, forces (0, 0). In the last row the still neighbour has reference 1,
        // so the median applies: x from 4, 0, 12 is 4 and y from -4, 0, 2 is 0.
        H264PredictSkipMv(&d, &x, &y);
        break;
    }
    EXPECT_EQ(x, mvCase.x) << mvCase.pszWhat;
    EXPECT_EQ(y, mvCase.y) << mvCase.pszWhat;
  }
}

// ---- CAVLC residual blocks -----------------------------------------------------------------

// Build positions of the code tables (H264CavlcTableAt).
constexpr int kChromaDcToken = 0;
constexpr int kTokenNc0 = 1;  // nC 0-1; 2 for 2-3, 3 for 4-7, 4 for 8 and above
// The table depends on the number of coefficients, so cases with two coefficients add 1 to this
// position and those with four add 3.
constexpr int kTotalZeros1 = 8;  // total_zeros for TotalCoeff 1; TotalCoeff t at 7 + t
// The run_before table for more than six zeros left; the last case uses it with 14 left.
constexpr int kRunBeforeOver6 = 29;

// Writes the code of `symbol` in table `table` (coeff_token symbols: 4 x TotalCoeff +
// TrailingOnes).
void WriteCode(H264Test::CBitWriter& writer, int table, int symbol) {
  // A failed assertion below returns from this function only. The calling case then goes on
  // without the code, but the test is already marked as failed.
  const H264CavlcSource source = H264CavlcSourceAt(table);
  ASSERT_LT(symbol, source.count);
  // A length of 0 marks a combination the table has no code for, such as more trailing ones than
  // coefficients.
  ASSERT_NE(source.pLengths[symbol], 0) << "table " << table << " symbol " << symbol;
  writer.U(source.pLengths[symbol], source.pCodes[symbol]);
}

// TrailingOnes is 0 to 3 and so fits below the factor of 4: Token(4, 3) is 19 and Token(1, 1) is
// 5.
int Token(int totalCoeff, int trailingOnes) { return 4 * totalCoeff + trailingOnes; }

struct tagResidualCase {
  const char* pszWhat;
  // With both neighbours available nC is their rounded mean, (3 + 4 + 1) >> 1 = 4; with one it is
  // that count alone, and with none it is 0.
  uint8_t left;   // nonZeroCache left of and above block 0 (64: not available)
  uint8_t above;
  // A luma block index, or one of the two DC constants, which also select the scan table and leave
  // the levels unscaled.
  int32_t blockCode;
  int32_t qp;
  // 16 for a full block, 15 for an AC block whose DC value is coded elsewhere, 4 for chroma DC.
  int32_t maxCoefficients;
  // Writes the block's own bits and nothing after them, because the test compares their count with
  // what the decoder consumed.
  std::function<void(H264Test::CBitWriter&)> write;
  // 0 for a decoded block, otherwise kH264SyntaxError; the coefficients are compared only for 0.
  int32_t result;
  std::vector<std::pair<int, int>> coefficients;  // offset and value; every other stays 0
};

class H264ResidualTest : public H264MacroblockFixture {};

TEST_F(H264ResidualTest, BlocksFromWrittenBits) {
  using Writer = H264Test::CBitWriter;
  // One coefficient -1 with two zeros before it in the scan, coded with the coeff_token table
  // `table`: read with another table it would come out otherwise.
  auto oneTrailingOne = [](int table) {
    // The table is captured by value because the returned function runs after this call has ended.
    return [table](Writer& w) {
      WriteCode(w, table, Token(1, 1));
      // The sign bit of the trailing one: 1 is negative. The total_zeros of 2 that follows puts
      // the value at scan position 2.
      w.Bit(1);
      WriteCode(w, kTotalZeros1, 2);
    };
  };
  // Zig-zag entry 2 is raster position 4; row 0 of the dequantisation table has 13 there.
  const std::vector<std::pair<int, int>> kMinusOneAtEntry2 = {{4, -13}};
  const tagResidualCase kCases[] = {
      {"no neighbour: nC 0, the 0-1 table", 64, 64, 0, 0, 16, oneTrailingOne(1), 0,
       kMinusOneAtEntry2},
      {"left 1 and above 2: nC 2, the 2-3 table", 1, 2, 0, 0, 16, oneTrailingOne(2), 0,
       kMinusOneAtEntry2},
      {"only the block above, with 5: nC 5, the 4-7 table", 64, 5, 0, 0, 16, oneTrailingOne(3), 0,
       kMinusOneAtEntry2},
      {"neighbours 3 and 4: nC 4, the 4-7 table", 3, 4, 0, 0, 16, oneTrailingOne(3), 0,
       kMinusOneAtEntry2},
      {"only the left block, with 8: the table of 8 and above", 8, 64, 0, 0, 16, oneTrailingOne(4),
       0, kMinusOneAtEntry2},
      {"the luma DC block takes block 0's neighbours", 3, 4, kH264LumaDcBlock, 0, 16,
       oneTrailingOne(3), 0, {{32, -1}}},
      {"-3 at zig-zag entry 0 with qp 28 is stored as -768", 64, 64, 0, 28, 16,
       [](Writer& w) {
         WriteCode(w, kTokenNc0, Token(1, 0));
         // The 2 is added because fewer than three trailing ones were sent, so this level cannot
         // be 1 or -1. Odd codes are negative: (-5 - 1) / 2 = -3. With qp 28 the scale is 16
         // shifted left by 28 / 6 = 4, and -3 x 256 = -768.
         w.U(4, 1);  // level_prefix 3: levelCode 3 + 2 = 5, level -3
         WriteCode(w, kTotalZeros1, 0);
       },
       0, {{0, -768}}},
      {"level_prefix 15 after no trailing one: levelCode 30 + 2, level 17", 64, 64,
       kH264LumaDcBlock, 0, 16,
       [](Writer& w) {
         WriteCode(w, kTokenNc0, Token(1, 0));
         // Prefix 15 carries a 12-bit suffix here. The code is 15 + 0 + 15 + 2 = 32, and an even
         // code gives (32 + 2) / 2 = 17.
         w.Zeros(15).Bit(1).U(12, 0);
         WriteCode(w, kTotalZeros1, 0);
       },
       0, {{0, 17}}},
      {"level_prefix 15 after three trailing ones: levelCode 30, level 16", 64, 64,
       kH264LumaDcBlock, 0, 16,
       [](Writer& w) {
         WriteCode(w, kTokenNc0, Token(4, 3));
         w.U(3, 0b010);  // +1, -1, +1 from the highest frequency down
         // After three trailing ones the 2 is not added, so the same bits give code 30 and level
         // (30 + 2) / 2 = 16. Being read last, it lands at scan position 0.
         w.Zeros(15).Bit(1).U(12, 0);
         WriteCode(w, kTotalZeros1 + 3, 0);
       },
       0, {{0, 16}, {16, 1}, {32, -1}, {128, 1}}},
      {"level_prefix 15 with a 12-bit suffix of 4095 after the trailing ones", 64, 64,
       kH264LumaDcBlock, 0, 16,
       [](Writer& w) {
         WriteCode(w, kTokenNc0, Token(2, 1));
         w.Bit(0);
         w.Zeros(15).Bit(1).U(12, 4095);  // levelCode 15 + 4095 + 15 + 2 = 4127: level -2064
         WriteCode(w, kTotalZeros1 + 1, 0);
       },
       0, {{0, -2064}, {16, 1}}},
      {"a chroma DC block of four coefficients reads no total_zeros", 64, 64, kH264ChromaDcBlock,
       0, 4,
       [](Writer& w) {
         // Four coefficients fill the block, so no zeros can lie between them and no total_zeros
         // code is written. A decoder that read one anyway would fail the bit count below.
         WriteCode(w, kChromaDcToken, Token(4, 3));
         w.U(3, 0b101);  // -1, +1, -1
         w.U(3, 1);      // level_prefix 2: level 2
       },
       0, {{0, 2}, {16, -1}, {32, 1}, {48, -1}}},
      {"total_zeros 15 fits a block of 16", 64, 64, 0, 0, 16,
       [](Writer& w) {
         WriteCode(w, kTokenNc0, Token(1, 1));
         w.Bit(0);
         // One coefficient after 15 zeros sits at scan position 15, the last one. Its value there
         // is 1 x 16 at qp 0.
         WriteCode(w, kTotalZeros1, 15);
       },
       0, {{15, 16}}},
      {"total_coeff plus total_zeros beyond an AC block's 15", 64, 64, 0, 0, 15,
       [](Writer& w) {
         WriteCode(w, kTokenNc0, Token(1, 1));
         w.Bit(0);
         // The same bits as in the previous case, but 1 + 15 = 16 positions exceed the 15 of the
         // block, so decoding has to fail before a coefficient is placed.
         WriteCode(w, kTotalZeros1, 15);
       },
       kH264SyntaxError, {}},
      {"total_coeff 16 in an AC block", 64, 64, 0, 0, 15,
       [](Writer& w) { WriteCode(w, kTokenNc0, Token(16, 0)); }, kH264SyntaxError, {}},
      {"no coeff_token starts with 16 zeros", 64, 64, 0, 0, 16,
       [](Writer& w) { w.Zeros(16).U(16, 0xFFFF); }, kH264SyntaxError, {}},
      {"level_prefix 16", 64, 64, 0, 0, 16,
       [](Writer& w) {
         WriteCode(w, kTokenNc0, Token(1, 0));
         // One zero more than the longest prefix the cases above accept; the suffix bits are
         // present, so the failure does not come from running out of data.
         w.Zeros(16).Bit(1).U(12, 0);
       },
       kH264SyntaxError, {}},
      {"no run_before starts with 11 zeros", 64, 64, 0, 0, 16,
       [](Writer& w) {
         WriteCode(w, kTokenNc0, Token(2, 2));
         w.U(2, 0);
         WriteCode(w, kTotalZeros1 + 1, 14);
         // With two coefficients and 14 zeros left a run_before must be read, and these bits match
         // none of its codes even though ones follow.
         w.Zeros(11);
       },
       kH264SyntaxError, {}},
      {"run_before of 14 zeros left", 64, 64, 0, 0, 16,
       [](Writer& w) {
         WriteCode(w, kTokenNc0, Token(2, 2));
         w.U(2, 0b01);  // +1 (last in scan order), -1
         WriteCode(w, kTotalZeros1 + 1, 14);
         // The first coefficient goes to position 2 + 14 - 1 = 15 and is stored as 1 x 16. The run
         // of 14 moves the second to position 0, stored as -1 x 10. The last coefficient needs no
         // run_before of its own.
         WriteCode(w, kRunBeforeOver6, 14);  // every zero between the two
       },
       0, {{0, -10}, {15, 16}}},
  };
  H264Decoder& d = D();
  for (const tagResidualCase& residualCase : kCases) {
    SCOPED_TRACE(residualCase.pszWhat);
    H264Test::CBitWriter writer;
    residualCase.write(writer);
    // Taken before the padding is added, since that would raise the count.
    const int bits = writer.Bits();
    writer.U(32, 0xFFFFFFFF).U(32, 0xFFFFFFFF);  // what follows the block
    // 0x55 is a marker: it shows below whether entry 12 was written, and it keeps the counts of
    // the previous case from staying in the cache.
    std::memset(d.nonZeroCache, 0x55, sizeof d.nonZeroCache);
    // Entries 11 and 4 are left of and above entry 12, the place of block 0, as in the vector
    // caches.
    d.nonZeroCache[11] = residualCase.left;
    d.nonZeroCache[4] = residualCase.above;
    // Room for sixteen blocks of 16 values. The DC placements spread their values over the first
    // entry of different blocks, hence the expected offsets 16, 32, 48 and 128.
    alignas(16) int16_t coefficients[256] = {};
    // An AC block starts at the second zig-zag entry, because the first belongs to the DC value.
    // The DC blocks use placement tables of their own.
    const uint8_t* pScan =
        residualCase.blockCode == kH264LumaDcBlock    ? H264LumaDcPlacement
        : residualCase.blockCode == kH264ChromaDcBlock ? H264ChromaDcPlacement
        : residualCase.maxCoefficients == 15           ? H264ZigzagScan + 1
                                                       : H264ZigzagScan;
    const std::vector<uint8_t>& bytes = writer.Bytes();
    H264ReaderStart(&d.reader, bytes.data(), static_cast<int32_t>(bytes.size()));
    const int32_t result =
        H264DecodeResidualBlock(&d, coefficients, residualCase.blockCode, pScan, residualCase.qp,
                                residualCase.maxCoefficients);
    ASSERT_EQ(result, residualCase.result);
    if (result != 0) {
      continue;
    }
    // An exact match matters because the next block would start here; one bit too many or too few
    // would corrupt everything after it.
    EXPECT_EQ(H264BitsRead(&d.reader), bits);
    std::vector<int> expected(256, 0);
    for (auto [offset, value] : residualCase.coefficients) {
      expected[static_cast<std::size_t>(offset)] = value;
    }
    // Comparing the whole array also finds values written outside the expected places.
    for (int offset = 0; offset < 256; ++offset) {
      EXPECT_EQ(coefficients[offset], expected[static_cast<std::size_t>(offset)])
          << "coefficient " << offset;
    }
    // total_coeff is kept for the blocks that are neighbours of others, not for the DC blocks.
    const int kept = residualCase.blockCode < kH264LumaDcBlock
                         ? static_cast<int>(residualCase.coefficients.size())
                         : 0x55;
    // Counting the expected pairs works because each listed value is nonzero. For a DC block the
    // marker must still be there.
    EXPECT_EQ(d.nonZeroCache[12], kept);
  }
}

// ---- Boundary strengths --------------------------------------------------------------------

// Two macroblocks of the picture's arrays: q at (1, 1) and p, its left or upper neighbour.
class H264BoundaryStrengthTest : public H264MacroblockFixture {
 public:
  // Column 1, row 1, so that both a left and an upper neighbour exist inside the picture.
  int32_t Q() { return 1 + D().mbStride; }
  int32_t P(int32_t direction) { return direction == 0 ? Q() - 1 : Q() - D().mbStride; }
  // Both macroblocks inter, one 8x8 sub-macroblock each quarter, reference 0, vectors (0, 0) and
  // no coefficients.
  void Reset() {
    H264Decoder& d = D();
    // Covers both neighbours whatever direction the case uses, so nothing set by an earlier case
    // remains.
    for (int32_t m : {Q(), P(0), P(1)}) {
      // The 8x8 type allows vectors and references to differ inside the macroblock, which the
      // cases for inner edges rely on.
      d.mbTypes[m] = kH264Mb8x8 | kH264MbPartition0List0 | kH264MbPartition1List0;
      std::memset(d.mbNonZeroCounts + 24 * m, 0, 24);
      for (int32_t row = 0; row < 4; ++row) {
        for (int32_t column = 0; column < 4; ++column) {
          Vector(m, row, column) = {0, 0};
        }
      }
      for (int32_t k = 0; k < 4; ++k) {
        Ref(m, k / 2, k % 2) = 0;
      }
    }
  }
  // Returns a reference into the picture-wide array, where a macroblock's rows lie block4Stride
  // apart, so cases can write through it.
  H264MotionVector& Vector(int32_t m, int32_t row, int32_t column) {
    H264Decoder& d = D();
    return d.motionVectors[d.mbToBlock4[m] + row * d.block4Stride + column];
  }
  // One reference index serves a whole 8x8 block, that is two segments of an edge.
  int8_t& Ref(int32_t m, int32_t row8, int32_t column8) {
    H264Decoder& d = D();
    return d.refIndices[d.mbToBlock8[m] + row8 * d.block8Stride + column8];
  }
  // The total_coeff record of the 4x4 block at raster (row, column).
  uint8_t& Count(int32_t m, int32_t row, int32_t column) {
    // Converts raster position to decoding order: (0, 3) is block 5, (1, 1) is block 3 and (3, 2)
    // is block 4 x 3 + 2 = 14.
    const int32_t block = 4 * ((row / 2) * 2 + column / 2) + (row % 2) * 2 + column % 2;
    return D().mbNonZeroCounts[24 * m + block];
  }
};

struct tagStrengthCase {
  const char* pszWhat;
  int32_t direction;  // 0: vertical edges, 1: horizontal edges
  std::function<void(H264BoundaryStrengthTest&, int32_t q, int32_t p)> set;
  // Edge 0 is the one shared with p; the segments run top to bottom for vertical edges and left to
  // right for horizontal ones.
  int32_t bS[4][4];   // edges 0 to 3, segments 0 to 3
};

TEST_F(H264BoundaryStrengthTest, StrengthsFromTheMacroblockRecords) {
  using T = H264BoundaryStrengthTest;
  const tagStrengthCase kCases[] = {
      {"an intra macroblock: 4 on its macroblock edge, 3 inside", 0,
       [](T& t, int32_t q, int32_t) { t.D().mbTypes[q] = kH264MbIntra4x4; },
       {{4, 4, 4, 4}, {3, 3, 3, 3}, {3, 3, 3, 3}, {3, 3, 3, 3}}},
      {"an inter macroblock beside an intra one: 4 on the shared edge only", 1,
       [](T& t, int32_t, int32_t p) { t.D().mbTypes[p] = kH264MbIntra16x16; },
       {{4, 4, 4, 4}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
      {"vectors 4 quarter samples apart horizontally: 1", 0,
       [](T& t, int32_t q, int32_t) {
         // Column 1 differs from columns 0 and 2, so the edges on both of its sides, 1 and 2, get
         // strength 1. A difference of 4 is the smallest that counts.
         for (int32_t row = 0; row < 4; ++row) t.Vector(q, row, 1) = {4, 0};
       },
       {{0, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}}},
      {"vectors 3 quarter samples apart: 0", 0,
       [](T& t, int32_t q, int32_t) {
         // Each component is judged by itself, so 3 in both directions stays below the limit.
         for (int32_t row = 0; row < 4; ++row) t.Vector(q, row, 1) = {-3, 3};
       },
       {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
      {"vertical components 4 apart, one segment", 1,
       [](T& t, int32_t q, int32_t) { t.Vector(q, 2, 3) = {0, -4}; },
       {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}}},
      {"coefficients on either side: 2, over a vector difference", 0,
       [](T& t, int32_t q, int32_t) {
         // Coefficients take precedence: segment 0 is 2 on both sides of the block, while the
         // other rows keep the 1 from their vectors.
         t.Count(q, 0, 1) = 3;
         for (int32_t row = 0; row < 4; ++row) t.Vector(q, row, 1) = {8, 0};
       },
       {{0, 0, 0, 0}, {2, 1, 1, 1}, {2, 1, 1, 1}, {0, 0, 0, 0}}},
      {"another reference in one 8x8 block: 1 where it borders", 0,
       [](T& t, int32_t q, int32_t) { t.Ref(q, 0, 1) = 1; },
       {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}}},
      {"another reference below: the horizontal edge between the 8x8 rows", 1,
       [](T& t, int32_t q, int32_t) { t.Ref(q, 1, 0) = 1; },
       {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}}},
      {"the left neighbour's last column: its coefficients and its vectors", 0,
       [](T& t, int32_t, int32_t p) {
         // Column 3 of p touches edge 0. Its count gives 2 in segment 0, and the vector in row 2
         // gives 1 in segment 2.
         t.Count(p, 0, 3) = 1;
         t.Vector(p, 2, 3) = {0, 4};
         t.Vector(p, 3, 2) = {0, 40};  // not against the edge
       },
       {{2, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
      {"the upper neighbour's bottom row and its reference", 1,
       [](T& t, int32_t, int32_t p) {
         // The count at column 2 gives segment 2 its 2. The reference of the lower left 8x8 block
         // covers columns 0 and 1, hence 1 in segments 0 and 1.
         t.Count(p, 3, 2) = 2;
         t.Ref(p, 1, 0) = 1;
       },
       {{1, 1, 2, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
      {"a 16x16 macroblock against its neighbour's vectors", 0,
       [](T& t, int32_t q, int32_t) {
         // All vectors inside are equal, so only edge 0, where 16 meets 0, gets a strength.
         t.D().mbTypes[q] = kH264Mb16x16 | kH264MbPartition0List0;
         for (int32_t row = 0; row < 4; ++row) {
           for (int32_t column = 0; column < 4; ++column) t.Vector(q, row, column) = {16, 0};
         }
       },
       {{1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
      {"a skipped macroblock beside one with coefficients", 1,
       [](T& t, int32_t q, int32_t p) {
         t.D().mbTypes[q] = kH264MbSkip | kH264Mb16x16 | kH264MbPartition0List0 |
                            kH264MbPartition1List0;
         t.Count(p, 3, 0) = 16;
         t.Count(q, 1, 1) = 1;  // inside: edges 1 and 2, segment 1
       },
       {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 2, 0, 0}, {0, 0, 0, 0}}},
  };
  for (const tagStrengthCase& strengthCase : kCases) {
    // Has to come before the case's own changes, which state only the differences from this base.
    Reset();
    strengthCase.set(*this, Q(), P(strengthCase.direction));
    for (int32_t edge = 0; edge < 4; ++edge) {
      const H264EdgeStrengths strengths = H264EdgeStrength(&D(), Q(), strengthCase.direction, edge);
      for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(strengths.bS[k], strengthCase.bS[edge][k])
            << strengthCase.pszWhat << ": edge " << edge << ", segment " << k;
      }
    }
  }
}

}  // namespace
