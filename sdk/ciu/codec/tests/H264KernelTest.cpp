// The H.264 sample kernels, every member of every variant, against per-sample references written
// from the standard's clauses: luma and chroma sample interpolation (8.4.2.2.1, 8.4.2.2.2), the 4x4
// transform and picture construction (8.5.12, 8.5.14), intra prediction (8.3), border replication
// and the deblocking edge filters (8.7.2). Sources are random planes, planes of only 0 and 255,
// flat planes and the extreme patterns where the filters' sums reach their bounds; destinations
// start random. Reads run on rows whose footprint ends at a faulting page, once aligned to the
// right edge and once to the left, so a read outside a kernel's footprint crashes the test.
// Writes outside a kernel's block are caught by comparing the whole destination.

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CodecTestSupport.h"
#include "H264ChromaMc.h"
#include "H264Decoder.h"
#include "H264EdgeFilters.h"
#include "H264IdctAdd.h"
#include "H264IntraPred.h"
#include "H264Qpel.h"
#include "Mpeg4BlockPrimitives.h"

namespace {

using CodecTest::CGuardedRows;
using CodecTest::Random;
using CodecTest::RandomIn;

int Clip1(int value) { return std::clamp(value, 0, 255); }

// ---- Source planes -------------------------------------------------------------------------

enum eFill {
  kRandom,
  kZeroOr255,  // every sample 0 or 255 at random
  kAllZero,
  kAll255,
  kHorizontalLow,   // b = -80 before clipping at the block's first sample
  kHorizontalHigh,  // b = 319 before clipping
  kCentreHigh,      // the vertical sums of j at 10710 and -2550: j = 255
  kCentreLow,       // the same patterns swapped: j = 0
};

const eFill kFills[] = {kAllZero,       kAll255,    kHorizontalLow, kHorizontalHigh,
                        kCentreHigh,    kCentreLow, kZeroOr255,     kZeroOr255,
                        kRandom,        kRandom,    kRandom,        kRandom};

// The sample at column u, row v relative to the block's first sample, for the structured fills.
int PatternSample(eFill fill, int u, int v, Random& random) {
  // Column offsets of the first sample's taps: the outer pair -2, +3, the middle pair -1, +2, the
  // inner pair 0, +1.
  auto isMiddle = [](int c) { return c == -1 || c == 2; };
  auto isInner = [](int c) { return c == 0 || c == 1; };
  const bool bInsideTaps = u >= -2 && u <= 3 && v >= -2 && v <= 3;
  switch (fill) {
    case kAllZero:
      return 0;
    case kAll255:
      return 255;
    case kZeroOr255:
      return RandomIn(random, 0, 1) * 255;
    case kHorizontalLow:
      return v == 0 && u >= -2 && u <= 3 ? (isMiddle(u) ? 255 : 0) : RandomIn(random, 0, 255);
    case kHorizontalHigh:
      return v == 0 && u >= -2 && u <= 3 ? (isInner(u) ? 255 : 0) : RandomIn(random, 0, 255);
    case kCentreHigh:
    case kCentreLow: {
      if (!bInsideTaps) {
        return RandomIn(random, 0, 255);
      }
      // Down the rows -2..+3: 255 0 255 255 0 255 sums to 10710, 0 255 0 0 255 0 to -2550.
      const bool bHighColumn = !isMiddle(u) == (fill == kCentreHigh);
      const bool bHighRow = !isMiddle(v);
      return bHighColumn == bHighRow ? 255 : 0;
    }
    case kRandom:
      break;
  }
  return RandomIn(random, 0, 255);
}

// A guarded source area for a footprint of columns x0..x1 and rows y0..y1 around the block.
struct tagSource {
  CGuardedRows rows;
  int x0;
  int y0;
  tagSource(int x0In, int x1, int y0In, int y1, CGuardedRows::eAlignment alignment)
      : rows(x1 - x0In + 1, y1 - y0In + 1, alignment), x0(x0In), y0(y0In) {}
  int32_t Stride() const { return rows.Stride(); }
  uint8_t* Origin() const { return rows.Row(-y0) - x0; }
  uint8_t& At(int u, int v) const { return Origin()[static_cast<std::ptrdiff_t>(v) * Stride() + u]; }
  void Fill(int x1, int y1, eFill fill, Random& random) const {
    for (int v = y0; v <= y1; ++v) {
      for (int u = x0; u <= x1; ++u) {
        At(u, v) = static_cast<uint8_t>(PatternSample(fill, u, v, random));
      }
    }
  }
};

// A destination with the source's stride and random content around the block.
struct tagDestination {
  static constexpr int kMarginRows = 2;
  static constexpr int kMarginColumns = 8;
  int32_t stride;
  std::vector<uint8_t> bytes;
  // Random samples over the block and its margins, one fixed value beyond.
  tagDestination(int32_t strideIn, int rows, Random& random)
      : stride(strideIn),
        bytes(static_cast<std::size_t>(strideIn) * (rows + 2 * kMarginRows), 0x5A) {
    for (int y = 0; y < rows + 2 * kMarginRows; ++y) {
      for (int x = 0; x < 16 + 2 * kMarginColumns; ++x) {
        bytes[static_cast<std::size_t>(y) * stride + x] = static_cast<uint8_t>(RandomIn(random, 0, 255));
      }
    }
  }
  uint8_t* Block() { return bytes.data() + kMarginRows * stride + kMarginColumns; }
  uint8_t& At(int x, int y) { return Block()[static_cast<std::ptrdiff_t>(y) * stride + x]; }
};

std::string FirstDifference(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected,
                            int32_t stride, int originOffset) {
  // Called for every trial: the unoptimised test build walks iterators slowly, memcmp does not.
  if (actual.size() <= expected.size() &&
      std::memcmp(actual.data(), expected.data(), actual.size()) == 0) {
    return "";
  }
  auto difference = std::mismatch(actual.begin(), actual.end(), expected.begin());
  if (difference.first == actual.end()) {
    return "";
  }
  auto offset = static_cast<int>(difference.first - actual.begin()) - originOffset;
  int y = offset >= 0 ? offset / stride : -((-offset + stride - 1) / stride);
  int x = offset - y * stride;
  return "first difference at block column " + std::to_string(x) + ", row " + std::to_string(y) +
         ": " + std::to_string(*difference.first) + " instead of " +
         std::to_string(*difference.second);
}

// ---- Luma sample interpolation, clause 8.4.2.2.1 -------------------------------------------

struct tagLumaReference {
  const tagSource& source;
  int Tap(int e, int f, int g, int h, int i, int j) const {
    return e - 5 * f + 20 * g + 20 * h - 5 * i + j;
  }
  int G(int u, int v) const { return source.At(u, v); }
  int B1(int u, int v) const {
    return Tap(G(u - 2, v), G(u - 1, v), G(u, v), G(u + 1, v), G(u + 2, v), G(u + 3, v));
  }
  int H1(int u, int v) const {
    return Tap(G(u, v - 2), G(u, v - 1), G(u, v), G(u, v + 1), G(u, v + 2), G(u, v + 3));
  }
  int b(int u, int v) const { return Clip1((B1(u, v) + 16) >> 5); }
  int h(int u, int v) const { return Clip1((H1(u, v) + 16) >> 5); }
  int j(int u, int v) const {
    int j1 = Tap(B1(u, v - 2), B1(u, v - 1), B1(u, v), B1(u, v + 1), B1(u, v + 2), B1(u, v + 3));
    return Clip1((j1 + 512) >> 10);
  }
  int s(int u, int v) const { return b(u, v + 1); }
  int m(int u, int v) const { return h(u + 1, v); }
  static int Avg(int p, int q) { return (p + q + 1) >> 1; }

  // The sample of position (xFrac, yFrac) at the block's sample (u, v) (Table 8-12).
  int Sample(int u, int v, int xFrac, int yFrac) const {
    switch (4 * yFrac + xFrac) {
      case 0: return G(u, v);
      case 1: return Avg(G(u, v), b(u, v));          // a
      case 2: return b(u, v);
      case 3: return Avg(b(u, v), G(u + 1, v));      // c
      case 4: return Avg(G(u, v), h(u, v));          // d
      case 5: return Avg(b(u, v), h(u, v));          // e
      case 6: return Avg(b(u, v), j(u, v));          // f
      case 7: return Avg(b(u, v), m(u, v));          // g
      case 8: return h(u, v);
      case 9: return Avg(h(u, v), j(u, v));          // i
      case 10: return j(u, v);
      case 11: return Avg(j(u, v), m(u, v));         // k
      case 12: return Avg(h(u, v), G(u, v + 1));     // n
      case 13: return Avg(h(u, v), s(u, v));         // p
      case 14: return Avg(j(u, v), s(u, v));         // q
      default: return Avg(m(u, v), s(u, v));         // r
    }
  }
};

struct tagQpelVariant {
  const char* pszName;
  const std::array<H264QpelFunction, kH264QpelSlots>* pMembers;
};

const tagQpelVariant kQpelVariants[] = {{"Portable", &H264QpelPortableMembers},
                                        {"Sse2", &H264QpelSse2Members}};

void CheckQpelMember(H264QpelFunction pfnMember, int slot, Random& random) {
  const int n = H264QpelBlockSize(slot);
  const int xFrac = slot % 4;
  const int yFrac = (slot % kH264QpelRunSlots) / 4;
  const bool bAverage = H264QpelAverages(slot);
  const int x0 = xFrac == 0 ? 0 : -2;
  const int x1 = xFrac == 0 ? n - 1 : n + 2;
  const int y0 = yFrac == 0 ? 0 : -2;
  const int y1 = yFrac == 0 ? n - 1 : n + 2;
  for (auto alignment : {CGuardedRows::kRight, CGuardedRows::kLeft}) {
    tagSource source(x0, x1, y0, y1, alignment);
    for (eFill fill : kFills) {
      source.Fill(x1, y1, fill, random);
      tagDestination destination(source.Stride(), n, random);
      std::vector<uint8_t> expected = destination.bytes;
      tagLumaReference reference{source};
      for (int v = 0; v < n; ++v) {
        for (int u = 0; u < n; ++u) {
          int prediction = reference.Sample(u, v, xFrac, yFrac);
          std::size_t index = static_cast<std::size_t>(destination.Block() -
                                                       destination.bytes.data()) +
                              static_cast<std::size_t>(v) * source.Stride() + u;
          expected[index] = static_cast<uint8_t>(
              bAverage ? tagLumaReference::Avg(expected[index], prediction) : prediction);
        }
      }
      pfnMember(destination.Block(), source.Origin(), source.Stride());
      ASSERT_EQ(FirstDifference(destination.bytes, expected, source.Stride(),
                                static_cast<int>(destination.Block() - destination.bytes.data())),
                "")
          << "fill " << fill << (alignment == CGuardedRows::kLeft ? ", left-aligned" : "");
      // The worked extremes of the half-sample filters, at the block's first sample.
      if (!bAverage && fill == kHorizontalLow && xFrac == 2 && yFrac == 0) {
        EXPECT_EQ(destination.At(0, 0), 0);
      }
      if (!bAverage && fill == kHorizontalHigh && xFrac == 2 && yFrac == 0) {
        EXPECT_EQ(destination.At(0, 0), 255);
      }
      if (!bAverage && (fill == kCentreHigh || fill == kCentreLow) && xFrac == 2 && yFrac == 2) {
        EXPECT_EQ(destination.At(0, 0), fill == kCentreHigh ? 255 : 0);
      }
    }
  }
}

// ---- Chroma sample interpolation, clause 8.4.2.2.2 -----------------------------------------

struct tagChromaVariant {
  const char* pszName;
  const std::array<H264ChromaMcFunction, kH264ChromaMcSlots>* pMembers;
};

const tagChromaVariant kChromaVariants[] = {{"Portable", &H264ChromaMcPortableMembers},
                                            {"Sse2", &H264ChromaMcSse2Members}};

void CheckChromaMember(H264ChromaMcFunction pfnMember, int slot, Random& random) {
  const int width = H264ChromaMcWidth(slot);
  const bool bAverage = slot >= 3;
  for (int rows : {2, 4, 8}) {
    for (auto alignment : {CGuardedRows::kRight, CGuardedRows::kLeft}) {
      tagSource source(0, width, 0, rows, alignment);
      for (int fraction = 0; fraction < 64; ++fraction) {
        const int x = fraction % 8;
        const int y = fraction / 8;
        eFill fill = fraction % 4 == 0 ? kZeroOr255 : (fraction % 7 == 0 ? kAll255 : kRandom);
        source.Fill(width, rows, fill, random);
        tagDestination destination(source.Stride(), rows, random);
        std::vector<uint8_t> expected = destination.bytes;
        const auto blockOffset =
            static_cast<std::size_t>(destination.Block() - destination.bytes.data());
        for (int v = 0; v < rows; ++v) {
          for (int u = 0; u < width; ++u) {
            int prediction = ((8 - x) * (8 - y) * source.At(u, v) + x * (8 - y) * source.At(u + 1, v) +
                              (8 - x) * y * source.At(u, v + 1) + x * y * source.At(u + 1, v + 1) +
                              32) >> 6;
            uint8_t& sample = expected[blockOffset + static_cast<std::size_t>(v) * source.Stride() + u];
            sample = static_cast<uint8_t>(bAverage ? (sample + prediction + 1) >> 1 : prediction);
          }
        }
        pfnMember(destination.Block(), source.Origin(), source.Stride(), rows, x, y);
        ASSERT_EQ(FirstDifference(destination.bytes, expected, source.Stride(),
                                  static_cast<int>(blockOffset)),
                  "")
            << rows << " rows, fractions " << x << ", " << y;
      }
    }
  }
  // No rows: nothing is written.
  tagSource source(0, width, 0, 1, CGuardedRows::kRight);
  source.Fill(width, 1, kRandom, random);
  tagDestination destination(source.Stride(), 1, random);
  std::vector<uint8_t> before = destination.bytes;
  pfnMember(destination.Block(), source.Origin(), source.Stride(), 0, 3, 5);
  EXPECT_EQ(destination.bytes, before);
}

// ---- 4x4 transform and picture construction, clauses 8.5.12.2 and 8.5.14 ------------------

struct tagIdctVariant {
  const char* pszName;
  H264IdctAddFunction pfnIdctAdd;
};

const tagIdctVariant kIdctVariants[] = {{"Portable", H264IdctAddPortable},
                                        {"Sse2", H264IdctAddSse2}};

// The exact transform: d[i][j] in raster order, residuals r[i][j] = (h + 32) >> 6.
std::array<int, 16> ExactResiduals(const std::array<int16_t, 16>& d) {
  int f[4][4];
  for (int i = 0; i < 4; ++i) {
    const int16_t* row = &d[4 * static_cast<std::size_t>(i)];
    int e0 = row[0] + row[2], e1 = row[0] - row[2];
    int e2 = (row[1] >> 1) - row[3], e3 = row[1] + (row[3] >> 1);
    f[i][0] = e0 + e3;
    f[i][1] = e1 + e2;
    f[i][2] = e1 - e2;
    f[i][3] = e0 - e3;
  }
  std::array<int, 16> r{};
  for (int j = 0; j < 4; ++j) {
    int g0 = f[0][j] + f[2][j], g1 = f[0][j] - f[2][j];
    int g2 = (f[1][j] >> 1) - f[3][j], g3 = f[1][j] + (f[3][j] >> 1);
    const int h[4] = {g0 + g3, g1 + g2, g1 - g2, g0 - g3};
    for (int i = 0; i < 4; ++i) {
      r[static_cast<std::size_t>(4 * i + j)] = (h[i] + 32) >> 6;
    }
  }
  return r;
}

// Whether every value of the row pass fits 16 bits, and whether the column pass does too.
std::pair<bool, bool> PassesFit(const std::array<int16_t, 16>& d) {
  auto fits = [](int value) { return value >= -32768 && value <= 32767; };
  int f[4][4];
  bool bRowsFit = fits(d[0] + 32);
  for (int i = 0; i < 4; ++i) {
    const int16_t* row = &d[4 * static_cast<std::size_t>(i)];
    int e0 = row[0] + row[2], e1 = row[0] - row[2];
    int e2 = (row[1] >> 1) - row[3], e3 = row[1] + (row[3] >> 1);
    const int out[4] = {e0 + e3, e1 + e2, e1 - e2, e0 - e3};
    for (int k = 0; k < 4; ++k) {
      f[i][k] = out[k];
      bRowsFit = bRowsFit && fits(out[k]) && fits(e0) && fits(e1) && fits(e2) && fits(e3);
    }
  }
  bool bColumnsFit = true;
  for (int j = 0; j < 4; ++j) {
    int g0 = f[0][j] + f[2][j], g1 = f[0][j] - f[2][j];
    int g2 = (f[1][j] >> 1) - f[3][j], g3 = f[1][j] + (f[3][j] >> 1);
    for (int value : {g0, g1, g2, g3, g0 + g3, g1 + g2, g1 - g2, g0 - g3, g0 + g3 + 32,
                      g1 + g2 + 32, g1 - g2 + 32, g0 - g3 + 32}) {
      bColumnsFit = bColumnsFit && fits(value);
    }
  }
  return {bRowsFit, bColumnsFit};
}

void CheckIdctAdd(const tagIdctVariant& variant, Random& random) {
  const bool bPortable = variant.pfnIdctAdd == H264IdctAddPortable;
  int compared = 0;
  for (int trial = 0; trial < 600; ++trial) {
    std::array<int16_t, 16> coefficients{};
    const int kind = trial % 5;
    for (int16_t& c : coefficients) {
      switch (kind) {
        case 0:  // conforming coefficients of any magnitude up to 2000
          c = static_cast<int16_t>(RandomIn(random, -2000, 2000));
          break;
        case 1:  // sparse, as real residuals are
          c = static_cast<int16_t>(RandomIn(random, 0, 3) == 0 ? RandomIn(random, -300, 300) : 0);
          break;
        case 2:  // the extremes of 16 bits
          c = static_cast<int16_t>(RandomIn(random, 0, 1) != 0 ? 32767 : -32768);
          break;
        default:  // rows within 16 bits whose column sums pass them, where a table would end
          c = static_cast<int16_t>(RandomIn(random, -9000, 9000));
          break;
      }
    }
    auto fit = PassesFit(coefficients);
    // Each variant is exact where its lanes hold the sums: the portable one needs the row pass
    // in 16 bits, the vector one both passes. Beyond that only the footprint is checked.
    const bool bExact = fit.first && (bPortable || fit.second);
    for (auto alignment : {CGuardedRows::kRight, CGuardedRows::kLeft}) {
      CGuardedRows block(4, 4, alignment);
      uint8_t prediction[16];
      for (int i = 0; i < 16; ++i) {
        prediction[i] = static_cast<uint8_t>(RandomIn(random, 0, 1) != 0 && kind == 1
                                                 ? RandomIn(random, 0, 1) * 255
                                                 : RandomIn(random, 0, 255));
        block.Row(i / 4)[i % 4] = prediction[i];
      }
      std::array<int, 16> residuals = ExactResiduals(coefficients);
      alignas(16) int16_t work[16];
      std::memcpy(work, coefficients.data(), sizeof work);
      variant.pfnIdctAdd(block.Row(0), work, block.Stride());
      if (!bExact) {
        continue;
      }
      for (int i = 0; i < 16; ++i) {
        ASSERT_EQ(block.Row(i / 4)[i % 4],
                  Clip1(prediction[i] + residuals[static_cast<std::size_t>(i)]))
            << "sample " << i << " of trial " << trial;
      }
    }
    compared += bExact ? 1 : 0;
  }
  // Conforming blocks are always compared, and the portable variant also compares most of the
  // blocks whose column sums pass 16 bits.
  EXPECT_GT(compared, bPortable ? 450 : 240);
}

// ---- Intra prediction, clause 8.3 ----------------------------------------------------------

// Neighbours of a block as the clauses name them: p(x, -1) above, p(-1, y) to the left, p(-1, -1)
// the corner. Above-right samples of a 4x4 block come through their own pointer.
struct tagNeighbours {
  const uint8_t* pBlock;
  int32_t pitch;
  const uint8_t* pTopRight;
  int p(int x, int y) const {
    if (y == -1 && x >= 4 && pTopRight != nullptr) {
      return pTopRight[x - 4];
    }
    return pBlock[static_cast<std::ptrdiff_t>(y) * pitch + x];
  }
};

int Reference4x4(const tagNeighbours& n, int mode, int x, int y) {
  auto p = [&n](int px, int py) { return n.p(px, py); };
  switch (mode) {
    case 0: return p(x, -1);
    case 1: return p(-1, y);
    case 2: return (p(0, -1) + p(1, -1) + p(2, -1) + p(3, -1) + p(-1, 0) + p(-1, 1) + p(-1, 2) +
                    p(-1, 3) + 4) >> 3;
    case 3:
      if (x == 3 && y == 3) return (p(6, -1) + 3 * p(7, -1) + 2) >> 2;
      return (p(x + y, -1) + 2 * p(x + y + 1, -1) + p(x + y + 2, -1) + 2) >> 2;
    case 4:
      if (x > y) return (p(x - y - 2, -1) + 2 * p(x - y - 1, -1) + p(x - y, -1) + 2) >> 2;
      if (x < y) return (p(-1, y - x - 2) + 2 * p(-1, y - x - 1) + p(-1, y - x) + 2) >> 2;
      return (p(0, -1) + 2 * p(-1, -1) + p(-1, 0) + 2) >> 2;
    case 5: {
      int z = 2 * x - y;
      if (z >= 0 && z % 2 == 0) return (p(x - (y >> 1) - 1, -1) + p(x - (y >> 1), -1) + 1) >> 1;
      if (z > 0) {
        return (p(x - (y >> 1) - 2, -1) + 2 * p(x - (y >> 1) - 1, -1) + p(x - (y >> 1), -1) + 2) >>
               2;
      }
      if (z == -1) return (p(-1, 0) + 2 * p(-1, -1) + p(0, -1) + 2) >> 2;
      return (p(-1, y - 1) + 2 * p(-1, y - 2) + p(-1, y - 3) + 2) >> 2;
    }
    case 6: {
      int z = 2 * y - x;
      if (z >= 0 && z % 2 == 0) return (p(-1, y - (x >> 1) - 1) + p(-1, y - (x >> 1)) + 1) >> 1;
      if (z > 0) {
        return (p(-1, y - (x >> 1) - 2) + 2 * p(-1, y - (x >> 1) - 1) + p(-1, y - (x >> 1)) + 2) >>
               2;
      }
      if (z == -1) return (p(-1, 0) + 2 * p(-1, -1) + p(0, -1) + 2) >> 2;
      return (p(x - 1, -1) + 2 * p(x - 2, -1) + p(x - 3, -1) + 2) >> 2;
    }
    case 7:
      if (y % 2 == 0) return (p(x + (y >> 1), -1) + p(x + (y >> 1) + 1, -1) + 1) >> 1;
      return (p(x + (y >> 1), -1) + 2 * p(x + (y >> 1) + 1, -1) + p(x + (y >> 1) + 2, -1) + 2) >> 2;
    case 8: {
      int z = x + 2 * y;
      if (z > 5) return p(-1, 3);
      if (z == 5) return (p(-1, 2) + 3 * p(-1, 3) + 2) >> 2;
      if (z % 2 == 0) return (p(-1, y + (x >> 1)) + p(-1, y + (x >> 1) + 1) + 1) >> 1;
      return (p(-1, y + (x >> 1)) + 2 * p(-1, y + (x >> 1) + 1) + p(-1, y + (x >> 1) + 2) + 2) >> 2;
    }
    case 9: return (p(-1, 0) + p(-1, 1) + p(-1, 2) + p(-1, 3) + 2) >> 2;
    case 10: return (p(0, -1) + p(1, -1) + p(2, -1) + p(3, -1) + 2) >> 2;
    default: return 128;
  }
}

// The chroma and 16x16 groups share their order: DC, horizontal, vertical, plane, then the DC of
// the left samples, of the top samples, and 128.
int ReferenceBlock(const tagNeighbours& n, int size, int mode, int x, int y) {
  auto p = [&n](int px, int py) { return n.p(px, py); };
  // The DC rule of the 4x4 chroma block or of the whole 16x16 block that holds (x, y).
  auto sumTop = [&](int first, int count) {
    int sum = 0;
    for (int k = first; k < first + count; ++k) sum += p(k, -1);
    return sum;
  };
  auto sumLeft = [&](int first, int count) {
    int sum = 0;
    for (int k = first; k < first + count; ++k) sum += p(-1, k);
    return sum;
  };
  const int xO = size == 8 ? x & ~3 : 0;
  const int yO = size == 8 ? y & ~3 : 0;
  const int span = size == 8 ? 4 : 16;
  const int shift = size == 8 ? 2 : 4;
  switch (mode) {
    case 0:
      if (size == 16) return (sumTop(0, 16) + sumLeft(0, 16) + 16) >> 5;
      // Clause 8.3.4.3 with both neighbours present.
      if ((xO == 0 && yO == 0) || (xO > 0 && yO > 0)) {
        return (sumTop(xO, 4) + sumLeft(yO, 4) + 4) >> 3;
      }
      if (xO > 0) return (sumTop(xO, 4) + 2) >> 2;
      return (sumLeft(yO, 4) + 2) >> 2;
    case 1: return p(-1, y);
    case 2: return p(x, -1);
    case 3: {
      const int half = size / 2;
      int h = 0, v = 0;
      for (int k = 0; k < half; ++k) {
        h += (k + 1) * (p(half + k, -1) - p(half - 2 - k, -1));
        v += (k + 1) * (p(-1, half + k) - p(-1, half - 2 - k));
      }
      const int a = 16 * (p(-1, size - 1) + p(size - 1, -1));
      const int b = size == 16 ? (5 * h + 32) >> 6 : (34 * h + 32) >> 6;
      const int c = size == 16 ? (5 * v + 32) >> 6 : (34 * v + 32) >> 6;
      return Clip1((a + b * (x - (half - 1)) + c * (y - (half - 1)) + 16) >> 5);
    }
    case 4: return (sumLeft(yO, span) + (1 << (shift - 1))) >> shift;
    case 5: return (sumTop(xO, span) + (1 << (shift - 1))) >> shift;
    default: return 128;
  }
}

void CheckIntra(int slot, Random& random) {
  H264IntraPredTable table{};
  H264FillIntraPredTable(&table);
  const bool b4x4 = slot < kH264Pred4x4Modes;
  const bool bChroma = !b4x4 && slot < kH264Pred4x4Modes + kH264PredChromaModes;
  const int size = b4x4 ? 4 : (bChroma ? 8 : 16);
  const int mode = b4x4 ? slot : slot - kH264Pred4x4Modes - (bChroma ? 0 : kH264PredChromaModes);
  const bool bUsesTopRight = b4x4 && (mode == 3 || mode == 7);
  // The footprint: the row above (with the top-right samples for 4x4 blocks), the column to the
  // left and the corner.
  const int x1 = b4x4 ? size + 3 : size - 1;
  for (auto alignment : {CGuardedRows::kRight, CGuardedRows::kLeft}) {
    tagSource area(-1, x1, -1, size - 1, alignment);
    for (int trial = 0; trial < 24; ++trial) {
      eFill fill = trial < 2 ? (trial == 0 ? kAllZero : kAll255)
                             : (trial < 8 ? kZeroOr255 : kRandom);
      area.Fill(x1, size - 1, fill, random);
      // Extreme gradients for the plane modes: 0 left of the middle, 255 right of it.
      if (trial == 2 || trial == 3) {
        for (int k = -1; k < size; ++k) {
          area.At(k, -1) = static_cast<uint8_t>((k >= size / 2) == (trial == 2) ? 255 : 0);
          area.At(-1, k) = static_cast<uint8_t>(trial == 2 ? 0 : 255);
        }
      }
      // Half the 4x4 trials pass a substitute for the above-right samples, as the caller does
      // when they do not exist: four copies of the last sample above.
      uint8_t substitute[4];
      std::memset(substitute, area.At(3, -1), sizeof substitute);
      const uint8_t* pTopRight =
          bUsesTopRight ? (trial % 2 == 0 ? &area.At(4, -1) : substitute) : nullptr;
      tagNeighbours neighbours{area.Origin(), area.Stride(), pTopRight};
      int expected[16][16];
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          expected[y][x] = b4x4 ? Reference4x4(neighbours, mode, x, y)
                                : ReferenceBlock(neighbours, size, mode, x, y);
        }
      }
      uint8_t aboveBefore[24];
      std::memcpy(aboveBefore, &area.At(-1, -1), static_cast<std::size_t>(x1 + 2));
      if (b4x4) {
        table.pred4x4[mode](area.Origin(), pTopRight, area.Stride());
      } else if (bChroma) {
        table.predChroma[mode](area.Origin(), area.Stride());
      } else {
        table.pred16x16[mode](area.Origin(), area.Stride());
      }
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          ASSERT_EQ(area.At(x, y), expected[y][x])
              << "sample " << x << ", " << y << " of trial " << trial;
        }
      }
      EXPECT_EQ(std::memcmp(aboveBefore, &area.At(-1, -1), static_cast<std::size_t>(x1 + 2)), 0);
    }
  }
}

// ---- Border extension ----------------------------------------------------------------------

struct tagBorderVariant {
  const char* pszName;
  H264ExtendBordersFunction pfnExtend;
};

// What the decoder installs in its extendBorders slot.
const tagBorderVariant kBorderVariants[] = {{"Portable", Mpeg4ExtendEdgesPortable},
                                            {"Sse2", Mpeg4ExtendEdgesMmx}};

void CheckBorders(const tagBorderVariant& variant, Random& random) {
  struct tagPlane {
    int width, height, border;
  };
  // The decoder's planes: luma 704x576 and 176x144 with border 16, chroma with border 8.
  const tagPlane kPlanes[] = {{704, 576, 16}, {352, 288, 8}, {176, 144, 16},
                              {88, 72, 8},    {16, 16, 16},  {8, 8, 8}};
  for (const tagPlane& plane : kPlanes) {
    const int32_t stride = plane.width + 2 * plane.border;
    const int rows = plane.height + 2 * plane.border;
    // One row of guard bytes before and after the bordered plane.
    std::vector<uint8_t> buffer(static_cast<std::size_t>(stride) * (rows + 2));
    for (uint8_t& byte : buffer) {
      byte = static_cast<uint8_t>(RandomIn(random, 0, 255));
    }
    std::vector<uint8_t> expected = buffer;
    uint8_t* pOrigin = buffer.data() + stride * (1 + plane.border) + plane.border;
    const std::size_t origin = static_cast<std::size_t>(pOrigin - buffer.data());
    for (int y = -plane.border; y < plane.height + plane.border; ++y) {
      for (int x = -plane.border; x < plane.width + plane.border; ++x) {
        int sourceY = std::clamp(y, 0, plane.height - 1);
        int sourceX = std::clamp(x, 0, plane.width - 1);
        expected[origin + static_cast<std::ptrdiff_t>(y) * stride + x] =
            buffer[origin + static_cast<std::ptrdiff_t>(sourceY) * stride + sourceX];
      }
    }
    variant.pfnExtend(pOrigin, stride, plane.width, plane.height, plane.border);
    ASSERT_EQ(FirstDifference(buffer, expected, stride, static_cast<int>(origin)), "")
        << plane.width << " x " << plane.height << ", border " << plane.border;
  }
}

// ---- Deblocking edge filters, clause 8.7.2 -------------------------------------------------

// One line p3..p0 | q0..q3, filtered as the clause does for boundary strength bS (1 to 4).
void ReferenceEdgeLine(int* p, int* q, bool bChroma, int bS, int alpha, int beta, int tc0) {
  if (!(std::abs(p[0] - q[0]) < alpha && std::abs(p[1] - p[0]) < beta &&
        std::abs(q[1] - q[0]) < beta)) {
    return;
  }
  const int ap = std::abs(p[2] - p[0]);
  const int aq = std::abs(q[2] - q[0]);
  int np[4] = {p[0], p[1], p[2], p[3]};
  int nq[4] = {q[0], q[1], q[2], q[3]};
  if (bS < 4) {
    const int tc = bChroma ? tc0 + 1 : tc0 + (ap < beta) + (aq < beta);
    const int delta = std::clamp((((q[0] - p[0]) << 2) + (p[1] - q[1]) + 4) >> 3, -tc, tc);
    np[0] = Clip1(p[0] + delta);
    nq[0] = Clip1(q[0] - delta);
    if (!bChroma && ap < beta) {
      np[1] = p[1] + std::clamp((p[2] + ((p[0] + q[0] + 1) >> 1) - (p[1] << 1)) >> 1, -tc0, tc0);
    }
    if (!bChroma && aq < beta) {
      nq[1] = q[1] + std::clamp((q[2] + ((p[0] + q[0] + 1) >> 1) - (q[1] << 1)) >> 1, -tc0, tc0);
    }
  } else if (!bChroma && ap < beta && std::abs(p[0] - q[0]) < ((alpha >> 2) + 2)) {
    np[0] = (p[2] + 2 * p[1] + 2 * p[0] + 2 * q[0] + q[1] + 4) >> 3;
    np[1] = (p[2] + p[1] + p[0] + q[0] + 2) >> 2;
    np[2] = (2 * p[3] + 3 * p[2] + p[1] + p[0] + q[0] + 4) >> 3;
  } else {
    np[0] = (2 * p[1] + p[0] + q[1] + 2) >> 2;
  }
  if (bS == 4 && !bChroma && aq < beta && std::abs(p[0] - q[0]) < ((alpha >> 2) + 2)) {
    nq[0] = (p[1] + 2 * p[0] + 2 * q[0] + 2 * q[1] + q[2] + 4) >> 3;
    nq[1] = (p[0] + q[0] + q[1] + q[2] + 2) >> 2;
    nq[2] = (2 * q[3] + 3 * q[2] + q[1] + q[0] + p[0] + 4) >> 3;
  } else if (bS == 4) {
    nq[0] = (2 * q[1] + q[0] + p[1] + 2) >> 2;
  }
  std::copy(np, np + 4, p);
  std::copy(nq, nq + 4, q);
}

struct tagEdgeFilter {
  const char* pszName;
  bool bChroma;
  bool bVertical;
  bool bStrong;
  int sidesRead;  // samples read on each side of the edge
  H264EdgeFilterFunction pfnNormal;
  H264StrongEdgeFilterFunction pfnStrong;
  // A vector kernel: alpha and beta of 1 to 255 only, chroma bounds 0 and up; each is checked
  // against the portable filter of the same edge as well as against the clause.
  bool bVector = false;
  int portableIndex = -1;  // the portable filter in kEdgeFilters
};

const H264EdgeFilters kVectorSet = H264VectorEdgeFilters();

const tagEdgeFilter kEdgeFilters[] = {
    {"LumaHorizontalEdgeFilter", false, false, false, 3, LumaHorizontalEdgeFilter, nullptr},
    {"LumaVerticalEdgeFilter", false, true, false, 3, LumaVerticalEdgeFilter, nullptr},
    {"ChromaHorizontalEdgeFilter", true, false, false, 2, ChromaHorizontalEdgeFilter, nullptr},
    {"ChromaVerticalEdgeFilter", true, true, false, 2, ChromaVerticalEdgeFilter, nullptr},
    {"LumaHorizontalEdgeFilterStrong", false, false, true, 4, nullptr,
     LumaHorizontalEdgeFilterStrong},
    {"LumaVerticalEdgeFilterStrong", false, true, true, 4, nullptr, LumaVerticalEdgeFilterStrong},
    {"ChromaHorizontalEdgeFilterStrong", true, false, true, 2, nullptr,
     ChromaHorizontalEdgeFilterStrong},
    {"ChromaVerticalEdgeFilterStrong", true, true, true, 2, nullptr,
     ChromaVerticalEdgeFilterStrong},
    // The SSE2 set: the luma horizontal member is two eight-column kernel calls; the luma
    // vertical kernel reads p3 and q3 as well (and leaves them).
    {"VectorLumaHorizontalEdge", false, false, false, 3, kVectorSet.normal[0], nullptr, true, 0},
    {"VectorLumaVerticalEdge", false, true, false, 4, kVectorSet.normal[1], nullptr, true, 1},
    {"VectorChromaHorizontalEdge", true, false, false, 2, kVectorSet.normal[2], nullptr, true, 2},
    {"VectorChromaVerticalEdge", true, true, false, 2, kVectorSet.normal[3], nullptr, true, 3},
    {"VectorChromaHorizontalEdgeBs4", true, false, true, 2, nullptr, kVectorSet.strong[2], true, 6},
    {"VectorChromaVerticalEdgeBs4", true, true, true, 2, nullptr, kVectorSet.strong[3], true, 7},
};

// The samples of an edge in a guarded area: line i, side sample k (negative: p side, k = -1 is
// p0; 0 and up: q side).
struct tagEdgeArea {
  tagSource area;
  bool bVertical;
  tagEdgeArea(int lines, int sides, bool bVerticalIn, CGuardedRows::eAlignment alignment)
      : area(bVerticalIn ? -sides : 0, bVerticalIn ? sides - 1 : lines - 1,
             bVerticalIn ? 0 : -sides, bVerticalIn ? lines - 1 : sides - 1, alignment),
        bVertical(bVerticalIn) {}
  uint8_t& Sample(int line, int k) { return bVertical ? area.At(k, line) : area.At(line, k); }
};

void RunEdgeFilter(const tagEdgeFilter& filter, uint8_t* pPix, int32_t stride, int alpha, int beta,
                   const int8_t* pBounds) {
  if (filter.bStrong) {
    filter.pfnStrong(pPix, stride, alpha, beta);
  } else {
    filter.pfnNormal(pPix, stride, alpha, beta, pBounds);
  }
}

void CheckEdgeFilter(const tagEdgeFilter& filter, Random& random) {
  const int lines = filter.bChroma ? 8 : 16;
  const int linesPerBound = filter.bChroma ? 2 : 4;
  for (auto alignment : {CGuardedRows::kRight, CGuardedRows::kLeft}) {
    tagEdgeArea edge(lines, filter.sidesRead, filter.bVertical, alignment);
    for (int trial = 0; trial < 400; ++trial) {
      // Steps small enough that most lines pass the thresholds, and now and then 0/255 lines.
      const int base = RandomIn(random, 0, 255);
      const int spread = trial % 5 == 0 ? 255 : RandomIn(random, 0, 24);
      // The vector kernels take thresholds of at least 1 (the deblocking pass filters nothing
      // with 0) and, now and then, betas up to 255.
      const int lowest = filter.bVector ? 1 : 0;
      const int alpha = trial % 50 == 0 ? lowest : RandomIn(random, lowest, 255);
      const int beta = trial % 50 == 1   ? lowest
                       : trial % 4 == 2 ? RandomIn(random, lowest, 255)
                                         : RandomIn(random, lowest, 18);
      int8_t bounds[4];
      for (int8_t& bound : bounds) {
        bound = static_cast<int8_t>(filter.bChroma ? RandomIn(random, filter.bVector ? 0 : -1, 26)
                                                   : RandomIn(random, -1, 25));
      }
      std::vector<std::array<int, 8>> lineSamples(static_cast<std::size_t>(lines));
      for (int line = 0; line < lines; ++line) {
        for (int k = -filter.sidesRead; k < filter.sidesRead; ++k) {
          int value = trial % 7 == 3 ? RandomIn(random, 0, 1) * 255
                                     : std::clamp(base + RandomIn(random, -spread, spread), 0, 255);
          edge.Sample(line, k) = static_cast<uint8_t>(value);
        }
      }
      for (int line = 0; line < lines; ++line) {
        int p[4] = {}, q[4] = {};
        for (int k = 0; k < filter.sidesRead; ++k) {
          p[k] = edge.Sample(line, -1 - k);
          q[k] = edge.Sample(line, k);
        }
        const int bound = bounds[line / linesPerBound];
        // A luma bound below 0 and a chroma bound of 0 or below leave their lines alone.
        const bool bSkipped = !filter.bStrong && (filter.bChroma ? bound <= 0 : bound < 0);
        if (!bSkipped) {
          ReferenceEdgeLine(p, q, filter.bChroma, filter.bStrong ? 4 : 1, alpha, beta,
                            filter.bChroma ? bound - 1 : bound);
        }
        for (int k = 0; k < filter.sidesRead; ++k) {
          lineSamples[static_cast<std::size_t>(line)][static_cast<std::size_t>(3 - k)] = p[k];
          lineSamples[static_cast<std::size_t>(line)][static_cast<std::size_t>(4 + k)] = q[k];
        }
      }
      // The portable filter of the same edge on a copy of the lines, for the vector kernels.
      constexpr int32_t kCopyStride = 32;
      std::vector<uint8_t> copy(static_cast<std::size_t>(kCopyStride) * 32);
      auto copySample = [&](int line, int k) -> uint8_t& {
        const int offset = filter.bVertical ? (line + 8) * kCopyStride + 8 + k
                                            : (k + 8) * kCopyStride + 8 + line;
        return copy[static_cast<std::size_t>(offset)];
      };
      if (filter.bVector) {
        for (int line = 0; line < lines; ++line) {
          for (int k = -4; k < 4; ++k) {
            copySample(line, k) = k >= -filter.sidesRead && k < filter.sidesRead
                                      ? edge.Sample(line, k)
                                      : static_cast<uint8_t>(RandomIn(random, 0, 255));
          }
        }
        RunEdgeFilter(kEdgeFilters[filter.portableIndex], &copySample(0, 0), kCopyStride, alpha,
                      beta, bounds);
      }
      RunEdgeFilter(filter, &edge.Sample(0, 0), edge.area.Stride(), alpha, beta, bounds);
      for (int line = 0; line < lines && filter.bVector; ++line) {
        for (int k = -filter.sidesRead; k < filter.sidesRead; ++k) {
          ASSERT_EQ(edge.Sample(line, k), copySample(line, k))
              << "against the portable filter: line " << line << ", sample " << k << ", alpha "
              << alpha << ", beta " << beta << ", bound "
              << static_cast<int>(bounds[line / linesPerBound]);
        }
      }
      for (int line = 0; line < lines; ++line) {
        for (int k = -filter.sidesRead; k < filter.sidesRead; ++k) {
          ASSERT_EQ(edge.Sample(line, k), lineSamples[static_cast<std::size_t>(line)]
                                                     [static_cast<std::size_t>(4 + k)])
              << "line " << line << ", sample " << k << ", alpha " << alpha << ", beta " << beta
              << ", bound " << static_cast<int>(bounds[line / linesPerBound]);
        }
      }
    }
  }
}

// ---- The parameterised test ----------------------------------------------------------------

struct tagKernelCase {
  std::string name;
  std::function<void(Random&)> check;
};

std::vector<tagKernelCase> AllKernelCases() {
  std::vector<tagKernelCase> cases;
  for (const tagQpelVariant& variant : kQpelVariants) {
    for (int slot = 0; slot < kH264QpelSlots; ++slot) {
      H264QpelFunction pfnMember = (*variant.pMembers)[static_cast<std::size_t>(slot)];
      cases.push_back({H264QpelMemberName(slot) + variant.pszName,
                       [pfnMember, slot](Random& random) {
                         CheckQpelMember(pfnMember, slot, random);
                       }});
    }
  }
  for (const tagChromaVariant& variant : kChromaVariants) {
    for (int slot = 0; slot < kH264ChromaMcSlots; ++slot) {
      H264ChromaMcFunction pfnMember = (*variant.pMembers)[static_cast<std::size_t>(slot)];
      cases.push_back({std::string(H264ChromaMcMemberName(slot)) + variant.pszName,
                       [pfnMember, slot](Random& random) {
                         CheckChromaMember(pfnMember, slot, random);
                       }});
    }
  }
  for (const tagIdctVariant& variant : kIdctVariants) {
    cases.push_back({std::string("H264IdctAdd") + variant.pszName,
                     [&variant](Random& random) { CheckIdctAdd(variant, random); }});
  }
  for (int slot = 0; slot < kH264IntraPredSlots; ++slot) {
    cases.push_back({H264IntraPredName(slot),
                     [slot](Random& random) { CheckIntra(slot, random); }});
  }
  for (const tagBorderVariant& variant : kBorderVariants) {
    cases.push_back({std::string("H264ExtendBorders") + variant.pszName,
                     [&variant](Random& random) { CheckBorders(variant, random); }});
  }
  for (const tagEdgeFilter& filter : kEdgeFilters) {
    cases.push_back({filter.pszName, [&filter](Random& random) { CheckEdgeFilter(filter, random); }});
  }
  return cases;
}

void PrintTo(const tagKernelCase& kernelCase, std::ostream* pStream) { *pStream << kernelCase.name; }

class H264KernelTest : public ::testing::TestWithParam<tagKernelCase> {};

TEST_P(H264KernelTest, MatchesTheClauseReference) {
  Random random(static_cast<unsigned>(std::hash<std::string>{}(GetParam().name)));
  GetParam().check(random);
}

INSTANTIATE_TEST_SUITE_P(Kernels, H264KernelTest, ::testing::ValuesIn(AllKernelCases()),
                         [](const ::testing::TestParamInfo<tagKernelCase>& info) {
                           return info.param.name;
                         });

}  // namespace
