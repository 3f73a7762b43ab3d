// The deblocking filter of a picture coded as one slice (clause 8.7): boundary strengths from the
// records each macroblock left, the thresholds of each edge, and the instance's edge filters.

#include <emmintrin.h>

#include <array>
#include <cstring>

#include "H264PictureDecoding.h"

namespace {

// Table 8-16: alpha' and beta' by indexA and indexB.
constexpr uint8_t kAlpha[52] = {0,  0,  0,  0,  0,  0,  0,   0,   0,   0,   0,   0,   0,
                                0,  0,  0,  4,  4,  5,  6,   7,   8,   9,   10,  12,  13,
                                15, 17, 20, 22, 25, 28, 32,  36,  40,  45,  50,  56,  63,
                                71, 80, 90, 101, 113, 127, 144, 162, 182, 203, 226, 255, 255};
constexpr uint8_t kBeta[52] = {0, 0, 0, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  2,  2,
                               2, 3, 3, 3,  3,  4,  4,  4,  6,  6,  7,  7,  8,  8,  9,  9,  10, 10,
                               11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 17, 17, 18, 18};
// Table 8-17: tC0 by indexA for bS 1, 2 and 3.
constexpr int8_t kTc0[52][3] = {
    {0, 0, 0},   {0, 0, 0},   {0, 0, 0},   {0, 0, 0},   {0, 0, 0},    {0, 0, 0},    {0, 0, 0},
    {0, 0, 0},   {0, 0, 0},   {0, 0, 0},   {0, 0, 0},   {0, 0, 0},    {0, 0, 0},    {0, 0, 0},
    {0, 0, 0},   {0, 0, 0},   {0, 0, 0},   {0, 0, 1},   {0, 0, 1},    {0, 0, 1},    {0, 0, 1},
    {0, 1, 1},   {0, 1, 1},   {1, 1, 1},   {1, 1, 1},   {1, 1, 1},    {1, 1, 1},    {1, 1, 2},
    {1, 1, 2},   {1, 1, 2},   {1, 1, 2},   {1, 2, 3},   {1, 2, 3},    {2, 2, 3},    {2, 2, 4},
    {2, 3, 4},   {2, 3, 4},   {3, 3, 5},   {3, 4, 6},   {3, 4, 6},    {4, 5, 7},    {4, 5, 8},
    {4, 6, 9},   {5, 7, 10},  {6, 8, 11},  {6, 8, 13},  {7, 10, 14},  {8, 11, 16},  {9, 12, 18},
    {10, 13, 20}, {11, 15, 23}, {13, 17, 25}};

constexpr int32_t kNonZeroCountsPerMb = 24;
constexpr int32_t kStrongStrength = 4;

inline int32_t ClampIndex(int32_t value) { return value < 0 ? 0 : (value > 51 ? 51 : value); }

struct tagThresholds {
  int32_t indexA;
  int32_t alpha;
  int32_t beta;
};

inline tagThresholds Thresholds(const H264Decoder& d, int32_t qp) {
  const int32_t indexA = ClampIndex(qp + d.filterOffsetA);
  return {indexA, kAlpha[indexA], kBeta[ClampIndex(qp + d.filterOffsetB)]};
}

// The luma filters of one direction: entry 0 of the instance's filters is the horizontal edge,
// entry 1 the vertical one.
void FilterLumaEdge(const H264Decoder& d, int32_t filter, uint8_t* pQ0, int32_t pitch,
                    const int32_t* pBs, int32_t qp) {
  const tagThresholds t = Thresholds(d, qp);
  if (t.alpha == 0 || t.beta == 0) {
    return;  // nothing passes |p0 - q0| < alpha and |p1 - p0| < beta
  }
  if (pBs[0] == kStrongStrength) {
    d.edgeFilters.strong[filter](pQ0, pitch, t.alpha, t.beta);
    return;
  }
  int8_t tc0[4];
  for (int32_t k = 0; k < 4; ++k) {
    tc0[k] = pBs[k] == 0 ? static_cast<int8_t>(-1) : kTc0[t.indexA][pBs[k] - 1];
  }
  d.edgeFilters.normal[filter](pQ0, pitch, t.alpha, t.beta, tc0);
}

// The chroma filters: entry 2 horizontal, entry 3 vertical. The bound is tC0 + 1.
void FilterChromaEdge(const H264Decoder& d, int32_t filter, uint8_t* pQ0, int32_t pitch,
                      const int32_t* pBs, int32_t qp) {
  const tagThresholds t = Thresholds(d, qp);
  if (t.alpha == 0 || t.beta == 0) {
    return;
  }
  if (pBs[0] == kStrongStrength) {
    d.edgeFilters.strong[filter](pQ0, pitch, t.alpha, t.beta);
    return;
  }
  int8_t tc[4];
  for (int32_t k = 0; k < 4; ++k) {
    tc[k] = pBs[k] == 0 ? static_cast<int8_t>(0)
                        : static_cast<int8_t>(kTc0[t.indexA][pBs[k] - 1] + 1);
  }
  d.edgeFilters.normal[filter](pQ0, pitch, t.alpha, t.beta, tc);
}

// The four strengths of an edge between inter blocks, by the nibble of segments with coefficients
// (bit k: segment k) and, above it, the nibble of segments whose motion differs: 2 where there are
// coefficients, else 1 where the motion differs, else 0.
const std::array<std::array<int32_t, 4>, 256> kSegmentStrengths = [] {
  std::array<std::array<int32_t, 4>, 256> table{};
  for (uint32_t index = 0; index < 256; ++index) {
    for (uint32_t k = 0; k < 4; ++k) {
      const bool bCoefficients = ((index >> k) & 1) != 0;
      const bool bMotion = ((index >> (4 + k)) & 1) != 0;
      table[index][k] = bCoefficients ? 2 : (bMotion ? 1 : 0);
    }
  }
  return table;
}();

// Which of a macroblock's 4x4 luma blocks have coefficients, bit 4 row + column.
inline uint32_t CoefficientMask(const H264Decoder& d, int32_t mbIndex) {
  // The counts are in block order; pairs of blocks are neighbours in a row, and swapping the
  // middle pairs of each half puts them in raster order.
  __m128i counts = _mm_loadu_si128(
      reinterpret_cast<const __m128i*>(d.mbNonZeroCounts + kNonZeroCountsPerMb * mbIndex));
  counts = _mm_shufflelo_epi16(counts, _MM_SHUFFLE(3, 1, 2, 0));
  counts = _mm_shufflehi_epi16(counts, _MM_SHUFFLE(3, 1, 2, 0));
  const int zero = _mm_movemask_epi8(_mm_cmpeq_epi8(counts, _mm_setzero_si128()));
  return static_cast<uint32_t>(~zero) & 0xFFFF;
}

// Bit k set where vectors k of q and p (four each) differ by 4 or more in either component; the
// differences saturate, so none wraps below 4.
inline uint32_t VectorsApart(__m128i q, __m128i p) {
  const __m128i difference = _mm_subs_epi16(q, p);
  const __m128i magnitude =
      _mm_max_epi16(difference, _mm_subs_epi16(_mm_setzero_si128(), difference));
  const __m128i far = _mm_cmpgt_epi16(magnitude, _mm_set1_epi16(3));
  const __m128i near = _mm_cmpeq_epi32(far, _mm_setzero_si128());
  return static_cast<uint32_t>(~_mm_movemask_ps(_mm_castsi128_ps(near))) & 0xF;
}

inline __m128i LoadVectors(const H264MotionVector* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The 4 x 4 bit matrix of a coefficient mask (bit 4 row + column) transposed.
inline uint32_t TransposeMask(uint32_t x) {
  uint32_t t = (x ^ (x >> 3)) & 0x0A0A;
  x ^= t ^ (t << 3);
  t = (x ^ (x >> 6)) & 0x00CC;
  x ^= t ^ (t << 6);
  return x;
}

// The four rows of a macroblock's vectors (direction 1), or its four columns (direction 0).
inline void LoadLines(const H264MotionVector* pVectors, int32_t stride, int32_t direction,
                      __m128i* pLines) {
  for (int32_t k = 0; k < 4; ++k) {
    pLines[k] = LoadVectors(pVectors + static_cast<std::ptrdiff_t>(k) * stride);
  }
  if (direction == 0) {
    const __m128i a = _mm_unpacklo_epi32(pLines[0], pLines[1]);
    const __m128i b = _mm_unpacklo_epi32(pLines[2], pLines[3]);
    const __m128i c = _mm_unpackhi_epi32(pLines[0], pLines[1]);
    const __m128i e = _mm_unpackhi_epi32(pLines[2], pLines[3]);
    pLines[0] = _mm_unpacklo_epi64(a, b);
    pLines[1] = _mm_unpackhi_epi64(a, b);
    pLines[2] = _mm_unpacklo_epi64(c, e);
    pLines[3] = _mm_unpackhi_epi64(c, e);
  }
}

// Line `line` of a macroblock's vectors: row `line` (direction 1) or column `line` (direction 0).
inline __m128i LoadLine(const H264MotionVector* pVectors, int32_t stride, int32_t direction,
                        int32_t line) {
  if (direction == 1) {
    return LoadVectors(pVectors + static_cast<std::ptrdiff_t>(line) * stride);
  }
  uint32_t v[4];
  for (int32_t k = 0; k < 4; ++k) {
    std::memcpy(&v[k], pVectors + line + static_cast<std::ptrdiff_t>(k) * stride, sizeof v[k]);
  }
  return _mm_setr_epi32(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                        static_cast<int>(v[3]));
}

// Bit k set where segment k of the edge between the 8x8 blocks of the two reference-index pairs
// (q's first column or row, p's last) changes reference.
inline uint32_t ReferencesDiffer(const int8_t* pRefsQ, const int8_t* pRefsP, int32_t stride,
                                 int32_t direction, int32_t lineQ, int32_t lineP) {
  uint32_t segments = 0;
  for (int32_t half = 0; half < 2; ++half) {
    const int8_t refQ = direction == 0 ? pRefsQ[half * stride + lineQ] : pRefsQ[lineQ * stride + half];
    const int8_t refP = direction == 0 ? pRefsP[half * stride + lineP] : pRefsP[lineP * stride + half];
    segments |= refQ != refP ? 3u << (2 * half) : 0u;
  }
  return segments;
}

// Edges [firstEdge, 4) of one direction of the macroblock at m; edge 0 lies against the left
// (direction 0) or upper (direction 1) macroblock, which must exist when firstEdge is 0.
void MacroblockStrengths(const H264Decoder& d, int32_t m, int32_t direction, int32_t firstEdge,
                         int32_t (*pBs)[4]) {
  const int32_t neighbour = direction == 0 ? m - 1 : m - d.mbStride;
  const uint16_t typeQ = d.mbTypes[m];
  if ((typeQ & kH264MbIntraAny) != 0) {
    for (int32_t edge = firstEdge; edge < 4; ++edge) {
      const int32_t bS = edge == 0 ? kStrongStrength : 3;
      pBs[edge][0] = pBs[edge][1] = pBs[edge][2] = pBs[edge][3] = bS;
    }
    return;
  }
  // Nibble e of `coefficients`: the segments of edge e with coefficients on either side, taking
  // lines (rows, or columns for direction 0) e and e - 1.
  uint32_t maskQ = CoefficientMask(d, m);
  if (direction == 0) {
    maskQ = TransposeMask(maskQ);
  }
  uint32_t coefficients = maskQ | (maskQ << 4);
  uint32_t motion = 0;
  const int32_t s4 = d.block4Stride;
  const int32_t s8 = d.block8Stride;
  // Inside a macroblock of one 16x16 partition every vector and reference index is the same.
  if ((typeQ & kH264Mb16x16) == 0) {
    __m128i lines[4];
    LoadLines(d.motionVectors + d.mbToBlock4[m], s4, direction, lines);
    const int8_t* pRefs = d.refIndices + d.mbToBlock8[m];
    for (int32_t edge = 1; edge < 4; ++edge) {
      motion |= VectorsApart(lines[edge], lines[edge - 1]) << (4 * edge);
    }
    motion |= ReferencesDiffer(pRefs, pRefs, s8, direction, 1, 0) << 8;
  }
  bool bEdgeIntra = false;
  if (firstEdge == 0) {
    const uint16_t typeP = d.mbTypes[neighbour];
    bEdgeIntra = (typeP & kH264MbIntraAny) != 0;
    if (!bEdgeIntra) {
      uint32_t maskP = CoefficientMask(d, neighbour);
      if (direction == 0) {
        maskP = TransposeMask(maskP);
      }
      coefficients |= maskP >> 12;
      // The neighbour's last line against the current macroblock's first.
      const __m128i q = LoadLine(d.motionVectors + d.mbToBlock4[m], s4, direction, 0);
      const __m128i p = LoadLine(d.motionVectors + d.mbToBlock4[neighbour], s4, direction, 3);
      motion |= VectorsApart(q, p);
      motion |= ReferencesDiffer(d.refIndices + d.mbToBlock8[m],
                                 d.refIndices + d.mbToBlock8[neighbour], s8, direction, 0, 1);
    }
  }
  for (int32_t edge = firstEdge; edge < 4; ++edge) {
    if (edge == 0 && bEdgeIntra) {
      pBs[0][0] = pBs[0][1] = pBs[0][2] = pBs[0][3] = kStrongStrength;
      continue;
    }
    const uint32_t c = (coefficients >> (4 * edge)) & 0xF;
    const uint32_t v = (motion >> (4 * edge)) & 0xF;
    std::memcpy(pBs[edge], kSegmentStrengths[c | (v << 4)].data(), sizeof pBs[edge]);
  }
}

inline int32_t ChromaQp(const H264Decoder& d, int32_t mbIndex) {
  return H264ChromaQpTable[ClampIndex(d.mbQp[mbIndex] + d.pps.chromaQpIndexOffset)];
}

}  // namespace

H264EdgeStrengths H264EdgeStrength(const H264Decoder* pDecoder, int32_t mbIndex,
                                   int32_t direction, int32_t edge) {
  int32_t strengths[4][4];
  MacroblockStrengths(*pDecoder, mbIndex, direction, edge == 0 ? 0 : 1, strengths);
  H264EdgeStrengths result;
  for (int32_t k = 0; k < 4; ++k) {
    result.bS[k] = strengths[edge][k];
  }
  return result;
}

void H264FilterLumaEdgeV(const H264Decoder* pDecoder, uint8_t* pQ0, int32_t pitch,
                         const int32_t* pBs, int32_t qp) {
  FilterLumaEdge(*pDecoder, 1, pQ0, pitch, pBs, qp);
}

void H264FilterLumaEdgeH(const H264Decoder* pDecoder, uint8_t* pQ0, int32_t pitch,
                         const int32_t* pBs, int32_t qp) {
  FilterLumaEdge(*pDecoder, 0, pQ0, pitch, pBs, qp);
}

void H264FilterChromaEdgeV(const H264Decoder* pDecoder, uint8_t* pQ0, int32_t pitch,
                           const int32_t* pBs, int32_t qp) {
  FilterChromaEdge(*pDecoder, 3, pQ0, pitch, pBs, qp);
}

void H264FilterChromaEdgeH(const H264Decoder* pDecoder, uint8_t* pQ0, int32_t pitch,
                           const int32_t* pBs, int32_t qp) {
  FilterChromaEdge(*pDecoder, 2, pQ0, pitch, pBs, qp);
}

void H264DeblockPicture(H264Decoder* pDecoder) {
  const H264Decoder& d = *pDecoder;
  const H264Picture& picture = *d.currentPicture;
  const int32_t ls = d.lumaStride;
  const int32_t cs = d.chromaStride;
  for (int32_t mbY = 0; mbY < d.mbHeight; ++mbY) {
    for (int32_t mbX = 0; mbX < d.mbWidth; ++mbX) {
      const int32_t m = mbX + mbY * d.mbStride;
      uint8_t* pLuma = picture.luma + 16 * (static_cast<std::ptrdiff_t>(mbY) * ls + mbX);
      const std::ptrdiff_t chromaOffset = 8 * (static_cast<std::ptrdiff_t>(mbY) * cs + mbX);
      uint8_t* pCb = picture.cb + chromaOffset;
      uint8_t* pCr = picture.cr + chromaOffset;
      // Vertical edges of the macroblock first, then its horizontal edges.
      int32_t strengths[4][4];
      for (int32_t direction = 0; direction < 2; ++direction) {
        const bool bFirstEdgeFiltered = direction == 0 ? mbX > 0 : mbY > 0;
        const int32_t neighbour = direction == 0 ? m - 1 : m - d.mbStride;
        const std::ptrdiff_t lumaStep = direction == 0 ? 4 : 4 * static_cast<std::ptrdiff_t>(ls);
        const std::ptrdiff_t chromaStep =
            direction == 0 ? 2 : 2 * static_cast<std::ptrdiff_t>(cs);
        const int32_t firstEdge = bFirstEdgeFiltered ? 0 : 1;
        int32_t lastEdge = 4;
        if ((d.mbTypes[m] & kH264MbSkip) != 0) {
          // A skipped macroblock has no coefficients and one vector and reference for all its
          // blocks: its inner edges are not filtered.
          if (!bFirstEdgeFiltered) {
            continue;
          }
          lastEdge = 1;
          if ((d.mbTypes[neighbour] & kH264MbSkip) != 0) {
            // Against another skipped macroblock only the two vectors decide, the same for
            // every segment.
            const H264MotionVector q = d.motionVectors[d.mbToBlock4[m]];
            const H264MotionVector p = d.motionVectors[d.mbToBlock4[neighbour]];
            const int32_t dx = q.x - p.x;
            const int32_t dy = q.y - p.y;
            if (dx < 4 && dx > -4 && dy < 4 && dy > -4) {
              continue;
            }
            strengths[0][0] = strengths[0][1] = strengths[0][2] = strengths[0][3] = 1;
          } else {
            MacroblockStrengths(d, m, direction, 0, strengths);
          }
        } else {
          MacroblockStrengths(d, m, direction, firstEdge, strengths);
        }
        for (int32_t edge = firstEdge; edge < lastEdge; ++edge) {
          const int32_t* pBs = strengths[edge];
          if ((pBs[0] | pBs[1] | pBs[2] | pBs[3]) == 0) {
            continue;
          }
          const int32_t p = edge == 0 ? neighbour : m;
          const int32_t qp = (d.mbQp[p] + d.mbQp[m] + 1) >> 1;
          uint8_t* pEdge = pLuma + edge * lumaStep;
          if (direction == 0) {
            H264FilterLumaEdgeV(pDecoder, pEdge, ls, pBs, qp);
          } else {
            H264FilterLumaEdgeH(pDecoder, pEdge, ls, pBs, qp);
          }
          if ((edge & 1) != 0) {
            continue;  // chroma edges lie at luma edges 0 and 2
          }
          const int32_t chromaQp = (ChromaQp(d, p) + ChromaQp(d, m) + 1) >> 1;
          for (uint8_t* pPlane : {pCb, pCr}) {
            uint8_t* pChromaEdge = pPlane + edge * chromaStep;
            if (direction == 0) {
              H264FilterChromaEdgeV(pDecoder, pChromaEdge, cs, pBs, chromaQp);
            } else {
              H264FilterChromaEdgeH(pDecoder, pChromaEdge, cs, pBs, chromaQp);
            }
          }
        }
      }
    }
  }
}
