// The worked values of the H.264 kernels, row by row, in every variant: edge filter lines with
// their thresholds and bounds, transform blocks, chroma fractions, rounded averages and plane
// predictions that saturate.

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "CodecTestSupport.h"
#include "H264ChromaMc.h"
#include "H264ClipTable.h"
#include "H264EdgeFilters.h"
#include "H264IdctAdd.h"
#include "H264IntraPred.h"
#include "H264Qpel.h"

namespace {

// One line p3 p2 p1 p0 | q0 q1 q2 q3 before and after the filter.
struct tagEdgeLine {
  const char* pszWhat;
  bool bChroma;
  bool bStrong;
  int alpha;
  int beta;
  int bound;  // tC0 for luma, tC for chroma
  std::array<uint8_t, 8> before;
  std::array<uint8_t, 8> after;
};

const tagEdgeLine kEdgeLines[] = {
    {"tc 3 clamps the step of 4", false, false, 20, 5, 1,
     {10, 10, 10, 10, 20, 20, 20, 20}, {10, 10, 11, 13, 17, 19, 20, 20}},
    {"tC0 -1 leaves the line", false, false, 20, 5, -1,
     {10, 10, 10, 10, 20, 20, 20, 20}, {10, 10, 10, 10, 20, 20, 20, 20}},
    {"|p0 - q0| = alpha leaves the line", false, false, 10, 5, 1,
     {10, 10, 10, 10, 20, 20, 20, 20}, {10, 10, 10, 10, 20, 20, 20, 20}},
    {"the step rounds towards minus infinity", false, false, 20, 5, 5,
     {20, 20, 20, 20, 10, 10, 10, 10}, {20, 20, 17, 16, 14, 12, 10, 10}},
    {"p2 too far: p1 stays", false, false, 20, 5, 1,
     {30, 30, 10, 10, 20, 20, 20, 20}, {30, 30, 10, 12, 18, 19, 20, 20}},
    {"tC0 0 still moves p0 and q0", false, false, 20, 5, 0,
     {10, 10, 10, 10, 20, 20, 20, 20}, {10, 10, 10, 12, 18, 20, 20, 20}},
    {"tC0 2", false, false, 20, 5, 2,
     {10, 10, 10, 10, 20, 20, 20, 20}, {10, 10, 12, 14, 16, 18, 20, 20}},
    {"tC0 25", false, false, 20, 5, 25,
     {10, 10, 10, 10, 20, 20, 20, 20}, {10, 10, 12, 14, 16, 17, 20, 20}},
    {"alpha 1 admits p0 = q0 only", false, false, 1, 7, 2,
     {0, 12, 14, 20, 20, 26, 28, 0}, {0, 12, 14, 19, 21, 26, 28, 0}},
    {"alpha 0 filters nothing", false, false, 0, 5, 3,
     {10, 10, 10, 10, 20, 20, 20, 20}, {10, 10, 10, 10, 20, 20, 20, 20}},
    {"beta 0 filters nothing", false, true, 20, 0, 0,
     {10, 10, 10, 10, 20, 20, 20, 20}, {10, 10, 10, 10, 20, 20, 20, 20}},
    {"chroma tC 1", true, false, 20, 5, 1,
     {0, 0, 10, 10, 20, 20, 0, 0}, {0, 0, 10, 11, 19, 20, 0, 0}},
    {"chroma tC 0 leaves the line", true, false, 20, 5, 0,
     {0, 0, 10, 10, 20, 20, 0, 0}, {0, 0, 10, 10, 20, 20, 0, 0}},
    {"chroma strength 4", true, true, 20, 5, 0,
     {0, 0, 10, 10, 20, 20, 0, 0}, {0, 0, 10, 13, 18, 20, 0, 0}},
    // |p0 - q0| = (alpha >> 2) + 2 = 7: the 3-tap forms on p0 and q0 only.
    {"luma strength 4 at the gap limit", false, true, 20, 5, 0,
     {10, 10, 10, 10, 17, 17, 17, 17}, {10, 10, 10, 12, 15, 17, 17, 17}},
    {"luma strength 4 within the gap", false, true, 20, 5, 0,
     {10, 10, 10, 10, 14, 14, 14, 14}, {10, 11, 11, 12, 13, 13, 14, 14}},
};

TEST(H264KernelWorkedValuesTest, EdgeFilterLines) {
  for (bool bVectorSet : {false, true}) {
  for (const tagEdgeLine& line : kEdgeLines) {
    // The vector kernels take thresholds of at least 1: the deblocking pass never hands them an
    // edge with 0.
    if (bVectorSet && (line.alpha == 0 || line.beta == 0)) {
      continue;
    }
    for (bool bVertical : {false, true}) {
      // Every line of the edge holds the same samples; the bound serves all groups.
      const int lines = line.bChroma ? 8 : 16;
      const int32_t stride = 32;
      std::vector<uint8_t> plane(static_cast<std::size_t>(stride) * 32, 0x77);
      uint8_t* pQ0 = plane.data() + 8 * stride + 8;
      auto sample = [&](int l, int k) -> uint8_t& {
        return bVertical ? pQ0[l * stride + k] : pQ0[k * stride + l];
      };
      for (int l = 0; l < lines; ++l) {
        for (int k = -4; k < 4; ++k) {
          sample(l, k) = line.before[static_cast<std::size_t>(k + 4)];
        }
      }
      const int8_t bounds[4] = {static_cast<int8_t>(line.bound), static_cast<int8_t>(line.bound),
                                static_cast<int8_t>(line.bound), static_cast<int8_t>(line.bound)};
      const H264EdgeFilters filters =
          bVectorSet ? H264VectorEdgeFilters() : H264PortableEdgeFilters();
      const int entry = (line.bChroma ? 2 : 0) + (bVertical ? 1 : 0);
      if (line.bStrong) {
        filters.strong[entry](pQ0, stride, line.alpha, line.beta);
      } else {
        filters.normal[entry](pQ0, stride, line.alpha, line.beta, bounds);
      }
      for (int l = 0; l < lines; ++l) {
        for (int k = -4; k < 4; ++k) {
          ASSERT_EQ(sample(l, k), line.after[static_cast<std::size_t>(k + 4)])
              << line.pszWhat << (bVertical ? ", vertical" : ", horizontal")
              << (bVectorSet ? ", vector set" : ", portable set") << ", line " << l
              << ", sample " << k;
        }
      }
    }
  }
  }
}

TEST(H264KernelWorkedValuesTest, LumaEdgeGroupsKeepTheirOwnBounds) {
  // 16 lines of 10 10 10 10 | 20 20 20 20 with tC0 -1, 0, 2 and 25 by group of four lines.
  const std::array<uint8_t, 8> kAfter[4] = {{10, 10, 10, 10, 20, 20, 20, 20},
                                            {10, 10, 10, 12, 18, 20, 20, 20},
                                            {10, 10, 12, 14, 16, 18, 20, 20},
                                            {10, 10, 12, 14, 16, 17, 20, 20}};
  const int32_t stride = 32;
  std::vector<uint8_t> plane(static_cast<std::size_t>(stride) * 24);
  uint8_t* pQ0 = plane.data() + 4 * stride + 8;
  for (int l = 0; l < 16; ++l) {
    for (int k = -4; k < 4; ++k) {
      pQ0[l * stride + k] = k < 0 ? 10 : 20;
    }
  }
  const int8_t bounds[4] = {-1, 0, 2, 25};
  for (H264EdgeFilterFunction pfnFilter : {LumaVerticalEdgeFilter, H264FilterLumaEdgeVectorV}) {
    for (int l = 0; l < 16; ++l) {
      for (int k = -4; k < 4; ++k) {
        pQ0[l * stride + k] = k < 0 ? 10 : 20;
      }
    }
    pfnFilter(pQ0, stride, 20, 5, bounds);
    for (int l = 0; l < 16; ++l) {
      for (int k = -4; k < 4; ++k) {
        ASSERT_EQ(pQ0[l * stride + k], kAfter[l / 4][static_cast<std::size_t>(k + 4)])
            << (pfnFilter == LumaVerticalEdgeFilter ? "portable" : "vector") << ", line " << l
            << ", sample " << k;
      }
    }
  }
}

TEST(H264KernelWorkedValuesTest, VectorChromaBoundsAreUnsigned) {
  // p1 p0 | q0 q1 = 10 10 | 200 200 with alpha 255: the step is 574 >> 3 = 71, within a bound of
  // 200 (which as a signed byte would be negative and leave the line), and 1 with a bound of 1.
  struct tagBoundRow {
    uint8_t bound;
    uint8_t p0;
    uint8_t q0;
  };
  const tagBoundRow kRows[] = {{200, 81, 129}, {1, 11, 199}, {0, 10, 200}};
  for (const tagBoundRow& row : kRows) {
    for (bool bVertical : {false, true}) {
      const int32_t stride = 16;
      std::vector<uint8_t> plane(static_cast<std::size_t>(stride) * 16, 0);
      uint8_t* pQ0 = plane.data() + 4 * stride + 4;
      auto sample = [&](int l, int k) -> uint8_t& {
        return bVertical ? pQ0[l * stride + k] : pQ0[k * stride + l];
      };
      for (int l = 0; l < 8; ++l) {
        sample(l, -2) = sample(l, -1) = 10;
        sample(l, 0) = sample(l, 1) = 200;
      }
      const uint8_t bounds[4] = {row.bound, row.bound, row.bound, row.bound};
      if (bVertical) {
        H264FilterChromaEdgeVectorV(pQ0, stride, 255, 5, bounds);
      } else {
        H264FilterChromaEdgeVectorH(pQ0, stride, 255, 5, bounds);
      }
      for (int l = 0; l < 8; ++l) {
        EXPECT_EQ(sample(l, -2), 10);
        EXPECT_EQ(sample(l, -1), row.p0) << "bound " << int{row.bound} << ", line " << l;
        EXPECT_EQ(sample(l, 0), row.q0) << "bound " << int{row.bound} << ", line " << l;
        EXPECT_EQ(sample(l, 1), 200);
      }
    }
  }
}

struct tagIdctRow {
  const char* pszWhat;
  int16_t dc;
  uint8_t prediction;
  uint8_t result;
};

TEST(H264KernelWorkedValuesTest, TransformBlocks) {
  const tagIdctRow kRows[] = {
      {"no coefficient", 0, 77, 77},     {"DC 64 adds 1", 64, 77, 78},
      {"DC -32 adds 0", -32, 77, 77},    {"DC -33 takes 1", -33, 77, 76},
      {"clamps at 255", 20 * 64, 250, 255}, {"clamps at 0", -10 * 64, 3, 0},
  };
  for (H264IdctAddFunction pfnIdctAdd : {H264IdctAddPortable, H264IdctAddSse2}) {
    for (const tagIdctRow& row : kRows) {
      alignas(16) int16_t coefficients[16] = {row.dc};
      uint8_t block[4 * 8];
      std::memset(block, row.prediction, sizeof block);
      pfnIdctAdd(block, coefficients, 8);
      for (int i = 0; i < 16; ++i) {
        ASSERT_EQ(block[(i / 4) * 8 + i % 4], row.result) << row.pszWhat << ", sample " << i;
      }
      EXPECT_EQ(block[4], row.prediction) << "outside the block";
    }
  }
}

TEST(H264KernelWorkedValuesTest, ChromaFractionsAndAverages) {
  for (const auto* pMembers : {&H264ChromaMcPortableMembers, &H264ChromaMcSse2Members}) {
    // A row of alternating 100 and 200 over a row of 0 and 50.
    uint8_t source[2 * 16];
    for (int x = 0; x < 16; ++x) {
      source[x] = static_cast<uint8_t>(x % 2 == 0 ? 100 : 200);
      source[16 + x] = static_cast<uint8_t>(x % 2 == 0 ? 0 : 50);
    }
    uint8_t destination[2 * 16] = {};
    // x = 4, y = 0: (32 A + 32 B + 32) >> 6, the rounded average of the neighbours.
    (*pMembers)[0](destination, source, 16, 1, 4, 0);
    EXPECT_EQ(destination[0], 150);
    // x = y = 0 copies.
    (*pMembers)[1](destination, source, 16, 1, 0, 0);
    EXPECT_EQ(std::memcmp(destination, source, 4), 0);
    // 255 averaged with a prediction of 0 is 128; with x = y = 0 the average of dst and src.
    std::memset(destination, 255, sizeof destination);
    uint8_t zeros[2 * 16] = {};
    (*pMembers)[5](destination, zeros, 16, 1, 3, 6);
    EXPECT_EQ(destination[0], 128);
    EXPECT_EQ(destination[1], 128);
    EXPECT_EQ(destination[2], 255);
    std::memset(destination, 10, sizeof destination);
    (*pMembers)[4](destination, source, 16, 1, 0, 0);
    EXPECT_EQ(destination[0], 55);
    EXPECT_EQ(destination[1], 105);
  }
}

TEST(H264KernelWorkedValuesTest, AveragesRoundUpAndAverageTwice) {
  for (const auto* pMembers : {&H264QpelPortableMembers, &H264QpelSse2Members}) {
    for (int run : {kH264QpelAvg16, kH264QpelAvg8, kH264QpelAvg4}) {
      const int32_t stride = 32;
      const int n = H264QpelBlockSize(run);
      // A flat source of 1 over a destination of 0: every position predicts 1, and the average
      // rounds up to 1; a source of 255 over 0 gives 128.
      for (auto [sourceValue, expected] : {std::pair{1, 1}, std::pair{255, 128}}) {
        std::vector<uint8_t> source(static_cast<std::size_t>(stride) * 32,
                                    static_cast<uint8_t>(sourceValue));
        for (int position = 0; position < kH264QpelRunSlots; ++position) {
          std::vector<uint8_t> destination(static_cast<std::size_t>(stride) * 16, 0);
          (*pMembers)[static_cast<std::size_t>(run + position)](
              destination.data(), source.data() + 8 * stride + 8, stride);
          EXPECT_EQ(destination[0], expected) << H264QpelMemberName(run + position);
          EXPECT_EQ(destination[static_cast<std::size_t>(n - 1) * stride + n - 1], expected);
          EXPECT_EQ(destination[static_cast<std::size_t>(n)], 0) << "right of the block";
        }
      }
      // Slot 1 with G = 0 and b = 1 predicts (0 + 1 + 1) >> 1 = 1, and over a destination of 0
      // the average stores 1 again, where one three-way rounding would give 0. The taps of the
      // first sample are 0, 0, 0, 2, 0, 0: b = (40 + 16) >> 5 = 1.
      std::vector<uint8_t> source(static_cast<std::size_t>(stride) * 32, 0);
      source[8 * stride + 8 + 1] = 2;
      std::vector<uint8_t> destination(static_cast<std::size_t>(stride) * 16, 0);
      (*pMembers)[static_cast<std::size_t>(run + 1)](destination.data(),
                                                     source.data() + 8 * stride + 8, stride);
      EXPECT_EQ(destination[0], 1) << H264QpelMemberName(run + 1);
    }
  }
}

TEST(H264KernelWorkedValuesTest, PlanePredictionsSaturate) {
  for (int size : {16, 8}) {
    const int32_t stride = 32;
    std::vector<uint8_t> plane(static_cast<std::size_t>(stride) * 24, 128);
    uint8_t* pBlock = plane.data() + 2 * stride + 4;
    auto predict = [&] {
      (size == 16 ? H264Pred16x16Plane : H264PredChromaPlane)(pBlock, stride);
    };
    // Neighbours of 128: every sample 128.
    predict();
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        ASSERT_EQ(pBlock[y * stride + x], 128) << size << ": " << x << ", " << y;
      }
    }
    // 255 above the right half, 0 above the left half and to the left: 0 at the left end of
    // every row, 255 at the right end.
    for (int x = -1; x < size; ++x) {
      pBlock[x - stride] = static_cast<uint8_t>(x >= size / 2 ? 255 : 0);
    }
    for (int y = -1; y < size; ++y) {
      pBlock[y * stride - 1] = 0;
    }
    predict();
    for (int y = 0; y < size; ++y) {
      EXPECT_EQ(pBlock[y * stride], 0) << size << ": row " << y;
      EXPECT_EQ(pBlock[y * stride + size - 1], 255) << size << ": row " << y;
    }
  }
}

TEST(H264KernelWorkedValuesTest, TheClipTableClampsItsWholeRange) {
  for (auto [index, value] : {std::pair{-1024, 0}, std::pair{-1, 0}, std::pair{0, 0},
                              std::pair{128, 128}, std::pair{255, 255}, std::pair{256, 255},
                              std::pair{1279, 255}}) {
    EXPECT_EQ(H264ClipTable[index], value) << index;
  }
}

}  // namespace
