// The vector edge kernels of H.264 deblocking: the filters of clauses 8.7.2.3 (bS 1 to 3, luma and
// chroma) and 8.7.2.4 (bS 4, chroma) on many sample lines at once, in unsigned 8-bit lanes only.
// Nothing is widened: Δ comes from two rounded averages and a one-bit correction, and saturating
// additions and subtractions clamp to 0..255. Every per-line decision is a byte mask, so lines
// that fail keep their samples by arithmetic, without branches.

#include <emmintrin.h>

#include <cstring>

#include "H264EdgeFilters.h"

namespace {

inline __m128i Load8(const uint8_t* p) {
  return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}
inline void Store8(uint8_t* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }
inline __m128i Load16(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store16(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i Load4(const uint8_t* p) {
  int32_t value;
  std::memcpy(&value, p, sizeof value);
  return _mm_cvtsi32_si128(value);
}
inline void Store4(uint8_t* p, __m128i v) {
  const int32_t value = _mm_cvtsi128_si32(v);
  std::memcpy(p, &value, sizeof value);
}

inline __m128i Bytes(int32_t value) { return _mm_set1_epi8(static_cast<char>(value)); }

inline __m128i AbsoluteDifference(__m128i a, __m128i b) {
  return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
}

// 255 where |a - b| < limit + 1, that is where |a - b| saturated down by `limit` is 0.
inline __m128i Below(__m128i a, __m128i b, __m128i limitMinus1) {
  return _mm_cmpeq_epi8(_mm_subs_epu8(AbsoluteDifference(a, b), limitMinus1),
                        _mm_setzero_si128());
}

// Bit 0 of each byte.
inline __m128i LowBit(__m128i x) { return _mm_and_si128(x, Bytes(1)); }

// (a + b) >> 1 per byte, rounded down.
inline __m128i AverageDown(__m128i a, __m128i b) {
  return _mm_sub_epi8(_mm_avg_epu8(a, b), LowBit(_mm_xor_si128(a, b)));
}

// x >> 2 per byte.
inline __m128i QuarterBytes(__m128i x) { return _mm_and_si128(_mm_srli_epi16(x, 2), Bytes(0x3F)); }

// The lines that pass |p0 - q0| < alpha, |p1 - p0| < beta and |q1 - q0| < beta.
inline __m128i LineMask(__m128i p1, __m128i p0, __m128i q0, __m128i q1, __m128i alphaMinus1,
                        __m128i betaMinus1) {
  return _mm_and_si128(Below(p0, q0, alphaMinus1),
                       _mm_and_si128(Below(p1, p0, betaMinus1), Below(q1, q0, betaMinus1)));
}

// p0 + Δ and q0 - Δ clamped to 0..255, with Δ = ((q0 - p0) * 4 + (p1 - q1) + 4) >> 3 limited to
// ±tc per lane (tc is 0 where a line is not filtered).
inline void FilterP0Q0(__m128i p1, __m128i& p0, __m128i& q0, __m128i q1, __m128i tc) {
  const __m128i r = QuarterBytes(p1);
  const __m128i s = QuarterBytes(q1);
  const __m128i g = LowBit(_mm_srli_epi16(_mm_sub_epi8(p1, q1), 2));  // bit 2 of p1 - q1
  __m128i a = _mm_avg_epu8(r, q0);
  __m128i b = _mm_avg_epu8(s, p0);
  const __m128i e = LowBit(_mm_xor_si128(_mm_xor_si128(r, q0), _mm_xor_si128(s, p0)));
  const __m128i c = _mm_andnot_si128(_mm_xor_si128(_mm_xor_si128(s, q0), g), e);
  const __m128i m = _mm_xor_si128(g, LowBit(_mm_xor_si128(p0, q0)));
  a = _mm_add_epi8(a, _mm_and_si128(c, m));
  b = _mm_add_epi8(b, _mm_andnot_si128(m, c));
  // Now a - b is Δ before its limit, and both lie within 0..160.
  const __m128i up = _mm_min_epu8(_mm_subs_epu8(a, b), tc);
  const __m128i down = _mm_min_epu8(_mm_subs_epu8(b, a), tc);
  p0 = _mm_subs_epu8(_mm_adds_epu8(p0, up), down);
  q0 = _mm_subs_epu8(_mm_adds_epu8(q0, down), up);
}

// The luma filter for bS below 4 on every lane, tc0 holding each lane's signed tC0 (negative: the
// lane is left alone).
inline void FilterLumaLanes(__m128i p2, __m128i& p1, __m128i& p0, __m128i& q0, __m128i& q1,
                            __m128i q2, int32_t alpha, int32_t beta, __m128i tc0) {
  const __m128i betaMinus1 = Bytes(beta - 1);
  const __m128i mask =
      _mm_andnot_si128(_mm_cmplt_epi8(tc0, _mm_setzero_si128()),
                       LineMask(p1, p0, q0, q1, Bytes(alpha - 1), betaMinus1));
  const __m128i ap = _mm_and_si128(Below(p2, p0, betaMinus1), mask);
  const __m128i aq = _mm_and_si128(Below(q2, q0, betaMinus1), mask);
  const __m128i tc0Masked = _mm_and_si128(tc0, mask);
  // ap and aq are 255 (-1) where they hold: subtracting them adds 1.
  const __m128i tc = _mm_sub_epi8(_mm_sub_epi8(tc0Masked, ap), aq);
  const __m128i average = _mm_avg_epu8(p0, q0);
  const __m128i tP = _mm_and_si128(tc0Masked, ap);
  const __m128i tQ = _mm_and_si128(tc0Masked, aq);
  const __m128i newP1 = _mm_min_epu8(_mm_max_epu8(AverageDown(p2, average), _mm_subs_epu8(p1, tP)),
                                     _mm_adds_epu8(p1, tP));
  const __m128i newQ1 = _mm_min_epu8(_mm_max_epu8(AverageDown(q2, average), _mm_subs_epu8(q1, tQ)),
                                     _mm_adds_epu8(q1, tQ));
  FilterP0Q0(p1, p0, q0, q1, tc);
  p1 = newP1;
  q1 = newQ1;
}

inline void FilterChromaLanes(__m128i p1, __m128i& p0, __m128i& q0, __m128i q1, int32_t alpha,
                              int32_t beta, __m128i tc) {
  const __m128i mask = LineMask(p1, p0, q0, q1, Bytes(alpha - 1), Bytes(beta - 1));
  FilterP0Q0(p1, p0, q0, q1, _mm_and_si128(tc, mask));
}

inline void FilterChromaStrongLanes(__m128i p1, __m128i& p0, __m128i& q0, __m128i q1,
                                    int32_t alpha, int32_t beta) {
  const __m128i mask = LineMask(p1, p0, q0, q1, Bytes(alpha - 1), Bytes(beta - 1));
  // (2 p1 + p0 + q1 + 2) >> 2 as ((p0 + q1) >> 1 + p1 + 1) >> 1, and the same for q0.
  const __m128i newP0 = _mm_avg_epu8(AverageDown(p0, q1), p1);
  const __m128i newQ0 = _mm_avg_epu8(AverageDown(q0, p1), q1);
  p0 = _mm_or_si128(_mm_and_si128(mask, newP0), _mm_andnot_si128(mask, p0));
  q0 = _mm_or_si128(_mm_and_si128(mask, newQ0), _mm_andnot_si128(mask, q0));
}

// Each of the four bytes at p repeated over lanesPerEntry lanes (4 or 2).
inline __m128i SpreadEntries4(const void* p) {
  const __m128i entries = Load4(static_cast<const uint8_t*>(p));
  const __m128i doubled = _mm_unpacklo_epi8(entries, entries);
  return _mm_unpacklo_epi16(doubled, doubled);
}
inline __m128i SpreadEntries2(const void* p) {
  const __m128i entries = Load4(static_cast<const uint8_t*>(p));
  return _mm_unpacklo_epi8(entries, entries);
}

// Sixteen lines of 8 samples to 8 registers of 16 lanes: register k holds sample k of each line.
void Transpose16x8(const uint8_t* pFirst, int32_t pitch, __m128i* pColumns) {
  __m128i a[8];
  for (int32_t i = 0; i < 8; ++i) {
    a[i] = _mm_unpacklo_epi8(Load8(pFirst + (2 * i) * static_cast<std::ptrdiff_t>(pitch)),
                             Load8(pFirst + (2 * i + 1) * static_cast<std::ptrdiff_t>(pitch)));
  }
  __m128i b[8];
  for (int32_t i = 0; i < 4; ++i) {
    b[2 * i] = _mm_unpacklo_epi16(a[2 * i], a[2 * i + 1]);
    b[2 * i + 1] = _mm_unpackhi_epi16(a[2 * i], a[2 * i + 1]);
  }
  // b[0]: lines 0-3, samples 0-3; b[1]: lines 0-3, samples 4-7; b[2], b[3]: lines 4-7; and so on.
  __m128i c[8];
  for (int32_t half = 0; half < 2; ++half) {
    const __m128i* pB = b + 4 * half;
    __m128i* pC = c + 4 * half;
    pC[0] = _mm_unpacklo_epi32(pB[0], pB[2]);  // lines 0-7 (of this half), samples 0 and 1
    pC[1] = _mm_unpackhi_epi32(pB[0], pB[2]);  // samples 2 and 3
    pC[2] = _mm_unpacklo_epi32(pB[1], pB[3]);  // samples 4 and 5
    pC[3] = _mm_unpackhi_epi32(pB[1], pB[3]);  // samples 6 and 7
  }
  for (int32_t k = 0; k < 4; ++k) {
    pColumns[2 * k] = _mm_unpacklo_epi64(c[k], c[4 + k]);
    pColumns[2 * k + 1] = _mm_unpackhi_epi64(c[k], c[4 + k]);
  }
}

// Four registers of `lines` lanes back to 4 samples of each line, stored from pFirst.
void StoreTransposed4(uint8_t* pFirst, int32_t pitch, int32_t lines, __m128i r0, __m128i r1,
                      __m128i r2, __m128i r3) {
  const __m128i lo01 = _mm_unpacklo_epi8(r0, r1);
  const __m128i lo23 = _mm_unpacklo_epi8(r2, r3);
  __m128i quads[4] = {_mm_unpacklo_epi16(lo01, lo23), _mm_unpackhi_epi16(lo01, lo23),
                      _mm_setzero_si128(), _mm_setzero_si128()};
  if (lines > 8) {
    const __m128i hi01 = _mm_unpackhi_epi8(r0, r1);
    const __m128i hi23 = _mm_unpackhi_epi8(r2, r3);
    quads[2] = _mm_unpacklo_epi16(hi01, hi23);
    quads[3] = _mm_unpackhi_epi16(hi01, hi23);
  }
  for (int32_t line = 0; line < lines; ++line) {
    __m128i quad = quads[line / 4];
    switch (line % 4) {
      case 1:
        quad = _mm_srli_si128(quad, 4);
        break;
      case 2:
        quad = _mm_srli_si128(quad, 8);
        break;
      case 3:
        quad = _mm_srli_si128(quad, 12);
        break;
      default:
        break;
    }
    Store4(pFirst + static_cast<std::ptrdiff_t>(line) * pitch, quad);
  }
}

// Eight lines of 4 samples (p1 p0 q0 q1) to four registers of 8 lanes.
void LoadTransposed8x4(const uint8_t* pFirst, int32_t pitch, __m128i& p1, __m128i& p0,
                       __m128i& q0, __m128i& q1) {
  __m128i a[4];
  for (int32_t i = 0; i < 4; ++i) {
    a[i] = _mm_unpacklo_epi8(Load4(pFirst + (2 * i) * static_cast<std::ptrdiff_t>(pitch)),
                             Load4(pFirst + (2 * i + 1) * static_cast<std::ptrdiff_t>(pitch)));
  }
  const __m128i lines0To3 = _mm_unpacklo_epi16(a[0], a[1]);  // sample k of lines 0-3 at 4k
  const __m128i lines4To7 = _mm_unpacklo_epi16(a[2], a[3]);
  const __m128i samples01 = _mm_unpacklo_epi32(lines0To3, lines4To7);
  const __m128i samples23 = _mm_unpackhi_epi32(lines0To3, lines4To7);
  p1 = samples01;
  p0 = _mm_srli_si128(samples01, 8);
  q0 = samples23;
  q1 = _mm_srli_si128(samples23, 8);
}

inline const uint8_t* Above(const uint8_t* p, int32_t pitch, int32_t rows) {
  return p - static_cast<std::ptrdiff_t>(rows) * pitch;
}
inline uint8_t* Above(uint8_t* p, int32_t pitch, int32_t rows) {
  return p - static_cast<std::ptrdiff_t>(rows) * pitch;
}

// The 16 columns of a luma horizontal edge in one pass: the same samples as two calls of
// H264FilterLumaEdgeVectorH8, lanes being independent.
void LumaHorizontalEdge16(uint8_t* pQ0, int32_t pitch, int32_t alpha, int32_t beta,
                          const int8_t* pTc0) {
  __m128i p2 = Load16(Above(pQ0, pitch, 3));
  __m128i p1 = Load16(Above(pQ0, pitch, 2));
  __m128i p0 = Load16(Above(pQ0, pitch, 1));
  __m128i q0 = Load16(pQ0);
  __m128i q1 = Load16(pQ0 + pitch);
  __m128i q2 = Load16(pQ0 + 2 * static_cast<std::ptrdiff_t>(pitch));
  FilterLumaLanes(p2, p1, p0, q0, q1, q2, alpha, beta, SpreadEntries4(pTc0));
  Store16(Above(pQ0, pitch, 2), p1);
  Store16(Above(pQ0, pitch, 1), p0);
  Store16(pQ0, q0);
  Store16(pQ0 + pitch, q1);
}

// The strength-0 to 3 chroma filters take the signed bounds of the edge-filter table; a bound of
// 0 or below leaves its lines alone, as an unsigned bound of 0 does.
void UnsignedBounds(const int8_t* pBounds, uint8_t* pTc) {
  for (int32_t k = 0; k < 4; ++k) {
    pTc[k] = pBounds[k] > 0 ? static_cast<uint8_t>(pBounds[k]) : 0;
  }
}

void ChromaHorizontalEdgeVector(uint8_t* pQ0, int32_t pitch, int32_t alpha, int32_t beta,
                                const int8_t* pBounds) {
  uint8_t tc[4];
  UnsignedBounds(pBounds, tc);
  H264FilterChromaEdgeVectorH(pQ0, pitch, alpha, beta, tc);
}

void ChromaVerticalEdgeVector(uint8_t* pQ0, int32_t pitch, int32_t alpha, int32_t beta,
                              const int8_t* pBounds) {
  uint8_t tc[4];
  UnsignedBounds(pBounds, tc);
  H264FilterChromaEdgeVectorV(pQ0, pitch, alpha, beta, tc);
}

}  // namespace

void H264FilterLumaEdgeVectorH8(uint8_t* pQ0, int32_t pitch, int32_t alpha, int32_t beta,
                                const int8_t* pTc0) {
  __m128i p2 = Load8(Above(pQ0, pitch, 3));
  __m128i p1 = Load8(Above(pQ0, pitch, 2));
  __m128i p0 = Load8(Above(pQ0, pitch, 1));
  __m128i q0 = Load8(pQ0);
  __m128i q1 = Load8(pQ0 + pitch);
  __m128i q2 = Load8(pQ0 + 2 * static_cast<std::ptrdiff_t>(pitch));
  int8_t entries[4] = {pTc0[0], pTc0[1], pTc0[1], pTc0[1]};
  FilterLumaLanes(p2, p1, p0, q0, q1, q2, alpha, beta, SpreadEntries4(entries));
  Store8(Above(pQ0, pitch, 2), p1);
  Store8(Above(pQ0, pitch, 1), p0);
  Store8(pQ0, q0);
  Store8(pQ0 + pitch, q1);
}

void H264FilterLumaEdgeVectorV(uint8_t* pQ0, int32_t pitch, int32_t alpha, int32_t beta,
                               const int8_t* pTc0) {
  __m128i samples[8];  // p3 p2 p1 p0 q0 q1 q2 q3, one line per lane
  Transpose16x8(pQ0 - 4, pitch, samples);
  FilterLumaLanes(samples[1], samples[2], samples[3], samples[4], samples[5], samples[6], alpha,
                  beta, SpreadEntries4(pTc0));
  StoreTransposed4(pQ0 - 2, pitch, 16, samples[2], samples[3], samples[4], samples[5]);
}

void H264FilterChromaEdgeVectorH(uint8_t* pQ0, int32_t pitch, int32_t alpha, int32_t beta,
                                 const uint8_t* pTc) {
  const __m128i p1 = Load8(Above(pQ0, pitch, 2));
  __m128i p0 = Load8(Above(pQ0, pitch, 1));
  __m128i q0 = Load8(pQ0);
  const __m128i q1 = Load8(pQ0 + pitch);
  FilterChromaLanes(p1, p0, q0, q1, alpha, beta, SpreadEntries2(pTc));
  Store8(Above(pQ0, pitch, 1), p0);
  Store8(pQ0, q0);
}

void H264FilterChromaEdgeVectorV(uint8_t* pQ0, int32_t pitch, int32_t alpha, int32_t beta,
                                 const uint8_t* pTc) {
  __m128i p1, p0, q0, q1;
  LoadTransposed8x4(pQ0 - 2, pitch, p1, p0, q0, q1);
  FilterChromaLanes(p1, p0, q0, q1, alpha, beta, SpreadEntries2(pTc));
  StoreTransposed4(pQ0 - 2, pitch, 8, p1, p0, q0, q1);
}

void H264FilterChromaEdgeVectorHBs4(uint8_t* pQ0, int32_t pitch, int32_t alpha, int32_t beta) {
  const __m128i p1 = Load8(Above(pQ0, pitch, 2));
  __m128i p0 = Load8(Above(pQ0, pitch, 1));
  __m128i q0 = Load8(pQ0);
  const __m128i q1 = Load8(pQ0 + pitch);
  FilterChromaStrongLanes(p1, p0, q0, q1, alpha, beta);
  Store8(Above(pQ0, pitch, 1), p0);
  Store8(pQ0, q0);
}

void H264FilterChromaEdgeVectorVBs4(uint8_t* pQ0, int32_t pitch, int32_t alpha, int32_t beta) {
  __m128i p1, p0, q0, q1;
  LoadTransposed8x4(pQ0 - 2, pitch, p1, p0, q0, q1);
  FilterChromaStrongLanes(p1, p0, q0, q1, alpha, beta);
  StoreTransposed4(pQ0 - 2, pitch, 8, p1, p0, q0, q1);
}

H264EdgeFilters H264VectorEdgeFilters() {
  return {{LumaHorizontalEdge16, H264FilterLumaEdgeVectorV, ChromaHorizontalEdgeVector,
           ChromaVerticalEdgeVector},
          {LumaHorizontalEdgeFilterStrong, LumaVerticalEdgeFilterStrong,
           H264FilterChromaEdgeVectorHBs4, H264FilterChromaEdgeVectorVBs4}};
}
