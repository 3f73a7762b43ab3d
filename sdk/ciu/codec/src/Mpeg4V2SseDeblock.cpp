// The SSE build's post filter, in SSE2 intrinsics on 16-bit lanes. Its rules (against the plain
// build's filter): the threshold r is quantRound, not quant; a vertical 4-row segment takes the DC
// offset mode when its 4 rows hold at least 16 flat pairs and the sum of their |s1 - s8| is at most
// 8r; a horizontal 8-column group when its columns hold at least 32 flat pairs and the sum of
// their |s1 - s8| is at most 16r; the end samples p0, p9 take s0, s9 when they differ from s1, s8
// by less than r; the DC offset sum is truncated; and s9 of a horizontal edge is read from the
// source, before any filtering.
//
// The vertical pass works on 8 rows at once (two 4-row segments, one per half of each register),
// on the columns of the band transposed into lanes; the horizontal pass on 8 columns, one per lane.

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "Mpeg4V2Decoder.h"
#include "Sse2Lanes.h"

namespace {

__m128i Load8(const uint8_t* p) {
  return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                           _mm_setzero_si128());
}

void Store8(uint8_t* p, __m128i words) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(words, words));
}

__m128i Abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

__m128i Select(__m128i mask, __m128i whenSet, __m128i otherwise) {
  return _mm_or_si128(_mm_and_si128(mask, whenSet), _mm_andnot_si128(mask, otherwise));
}

// Each lane gets the sum of the four lanes of its half.
__m128i HalfSums(__m128i v) {
  v = _mm_add_epi16(v, _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1));
  return _mm_add_epi16(v, _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x4E), 0x4E));
}

// Each lane gets the sum of all eight lanes.
__m128i FullSums(__m128i v) {
  v = HalfSums(v);
  return _mm_add_epi16(v, _mm_shuffle_epi32(v, 0x4E));
}

// The thresholds of one call: r, 8r, 16r in every lane.
struct tagThresholds {
  __m128i r;
  __m128i r8;
  __m128i r16;
};

// The DC offset mode on all lanes: p0 and p9, then the 9-tap sums of the old values, truncated.
inline __attribute__((always_inline)) void Smooth(const __m128i* s, const tagThresholds& t, __m128i* smoothed) {
  __m128i p0 = Select(_mm_cmpgt_epi16(t.r, Abs16(_mm_sub_epi16(s[0], s[1]))), s[0], s[1]);
  __m128i p9 = Select(_mm_cmpgt_epi16(t.r, Abs16(_mm_sub_epi16(s[8], s[9]))), s[9], s[8]);
  __m128i p[18];
  for (int m = -4; m <= 13; ++m) {
    p[m + 4] = m < 1 ? p0 : (m > 8 ? p9 : s[m]);
  }
  for (int n = 1; n <= 8; ++n) {
    const __m128i* q = p + n + 4;
    __m128i ones = _mm_add_epi16(_mm_add_epi16(q[-4], q[-3]), _mm_add_epi16(q[3], q[4]));
    __m128i twos = _mm_add_epi16(_mm_add_epi16(q[-2], q[-1]), _mm_add_epi16(q[1], q[2]));
    __m128i sum = _mm_add_epi16(_mm_add_epi16(ones, _mm_slli_epi16(twos, 1)), _mm_slli_epi16(q[0], 2));
    smoothed[n] = _mm_srai_epi16(sum, 4);
  }
}

// The default mode on all lanes: the new s4 and s5.
inline __attribute__((always_inline)) void DefaultMode(const __m128i* s, const tagThresholds& t, __m128i& defaultS4, __m128i& defaultS5) {
  const __m128i zero = _mm_setzero_si128();
  auto weighted = [](__m128i a, __m128i b, __m128i c, __m128i d) {
    // 2a - 5b + 5c - 2d
    __m128i outer = _mm_slli_epi16(_mm_sub_epi16(a, d), 1);
    __m128i inner = _mm_sub_epi16(c, b);
    return _mm_add_epi16(outer, _mm_add_epi16(_mm_slli_epi16(inner, 2), inner));
  };
  __m128i a0 = weighted(s[3], s[4], s[5], s[6]);
  __m128i a1 = weighted(s[1], s[2], s[3], s[4]);
  __m128i a2 = weighted(s[5], s[6], s[7], s[8]);
  __m128i absA0 = Abs16(a0);
  __m128i limit = _mm_srai_epi16(Abs16(_mm_sub_epi16(s[4], s[5])), 1);
  __m128i excess = _mm_sub_epi16(absA0, _mm_min_epi16(Abs16(a1), Abs16(a2)));
  __m128i c = _mm_srai_epi16(
      _mm_add_epi16(_mm_add_epi16(_mm_slli_epi16(excess, 2), excess), _mm_set1_epi16(32)), 6);
  c = _mm_min_epi16(_mm_max_epi16(c, zero), limit);
  // The line changes only when |a0| < 8r and a0 is negative exactly when s4 >= s5.
  __m128i s4AtLeastS5 = _mm_cmpeq_epi16(_mm_cmpgt_epi16(s[5], s[4]), zero);
  __m128i a0Negative = _mm_cmpgt_epi16(zero, a0);
  __m128i acts = _mm_andnot_si128(_mm_xor_si128(s4AtLeastS5, a0Negative),
                                  _mm_cmpgt_epi16(t.r8, absA0));
  c = _mm_and_si128(c, acts);
  __m128i delta = _mm_sub_epi16(_mm_xor_si128(c, s4AtLeastS5), s4AtLeastS5);  // -c when s4 >= s5
  defaultS4 = _mm_add_epi16(s[4], delta);
  defaultS5 = _mm_sub_epi16(s[5], delta);
}

// Filters the ten lines s[0..9] held in lanes, decisions per group of lanes: `groupSum` sums a
// value over a lane's group (a 4-row segment or an 8-column group), `minimumFlat` is the number of
// flat pairs that selects the DC offset mode, `dcLimit` the bound of the sum of |s1 - s8|.
template <__m128i (*kGroupSum)(__m128i)>
void FilterLines(__m128i* s, int16_t minimumFlat, __m128i dcLimit, const tagThresholds& t) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi16(1);
  // Flat pairs: (s1, s2) .. (s7, s8) that differ by at most 1. Each flat pair adds -1.
  __m128i flatNegated = zero;
  for (int k = 1; k < 8; ++k) {
    flatNegated = _mm_add_epi16(
        flatNegated, _mm_cmpgt_epi16(one, _mm_sub_epi16(Abs16(_mm_sub_epi16(s[k], s[k + 1])), one)));
  }
  __m128i flat = _mm_sub_epi16(zero, kGroupSum(flatNegated));
  __m128i dcMode = _mm_cmpgt_epi16(flat, _mm_set1_epi16(static_cast<int16_t>(minimumFlat - 1)));
  __m128i dcSmall = _mm_cmpgt_epi16(_mm_add_epi16(dcLimit, one),
                                    kGroupSum(Abs16(_mm_sub_epi16(s[1], s[8]))));
  __m128i dcApplies = _mm_and_si128(dcMode, dcSmall);
  // Most groups take one mode only: the other mode's arithmetic is skipped then.
  const bool bAnySmoothing = _mm_movemask_epi8(dcApplies) != 0;
  const bool bAnyDefault = _mm_movemask_epi8(dcMode) != 0xFFFF;
  __m128i smoothed[9];
  if (bAnySmoothing) {
    Smooth(s, t, smoothed);
  }
  __m128i defaultS4 = s[4];
  __m128i defaultS5 = s[5];
  if (bAnyDefault) {
    DefaultMode(s, t, defaultS4, defaultS5);
  }
  for (int n = 1; n <= 8; ++n) {
    __m128i byDefault = n == 4 ? defaultS4 : (n == 5 ? defaultS5 : s[n]);
    s[n] = Select(dcMode, bAnySmoothing ? Select(dcApplies, smoothed[n], s[n]) : s[n], byDefault);
  }
}

// Eight columns of eight rows as 16-bit lanes: register c holds column c, lane r row r.
void LoadColumns(const uint8_t* pFirst, int32_t pitch, __m128i* columns) {
  for (int r = 0; r < 8; ++r) {
    columns[r] = Load8(pFirst + static_cast<std::ptrdiff_t>(r) * pitch);
  }
  Sse2Lanes::Transpose8x8(columns);
}

void StoreColumns(uint8_t* pFirst, int32_t pitch, __m128i* columns) {
  Sse2Lanes::Transpose8x8(columns);
  for (int r = 0; r < 8; ++r) {
    Store8(pFirst + static_cast<std::ptrdiff_t>(r) * pitch, columns[r]);
  }
}

// The vertical edges of 8 rows (two 4-row segments), left to right: each edge sees what the edge
// to its left changed. Rows come from the source and go to the destination.
void FilterVerticalBand(const uint8_t* pSource, uint8_t* pDestination, int32_t planeWidth,
                        int32_t pitch, const tagThresholds& t) {
  __m128i window[16];  // two column groups: the 8 columns left of the edge, then the 8 right
  LoadColumns(pSource, pitch, window);
  for (int32_t x = 8; x < planeWidth; x += 8) {
    LoadColumns(pSource + x, pitch, window + 8);
    // s0..s9 are columns x - 5 .. x + 4.
    FilterLines<HalfSums>(window + 3, 16, t.r8, t);
    StoreColumns(pDestination + x - 8, pitch, window);
    std::memcpy(window, window + 8, sizeof(__m128i) * 8);
  }
  // A plane 8 samples wide has no inner edge: its rows are only copied.
  StoreColumns(pDestination + planeWidth - 8, pitch, window);
}

// The horizontal edge above the destination row pBelow, 8 columns at a time; s9 (row 4 below the
// edge) comes from the source row pSourceBelow + 4 rows.
void FilterHorizontalEdge(uint8_t* pBelow, const uint8_t* pSourceBelow, int32_t planeWidth,
                          int32_t pitch, const tagThresholds& t) {
  for (int32_t x = 0; x < planeWidth; x += 8) {
    __m128i s[10];
    for (int k = 0; k < 9; ++k) {
      s[k] = Load8(pBelow + x + static_cast<std::ptrdiff_t>(k - 5) * pitch);
    }
    s[9] = Load8(pSourceBelow + x + static_cast<std::ptrdiff_t>(4) * pitch);
    FilterLines<FullSums>(s, 32, t.r16, t);
    for (int k = 1; k < 9; ++k) {
      Store8(pBelow + x + static_cast<std::ptrdiff_t>(k - 5) * pitch, s[k]);
    }
  }
}

}  // namespace

void Mpeg4V2SseDeblockPlane(const uint8_t* pSource, uint8_t* pDestination, int32_t planeWidth,
                            int32_t planeHeight, int32_t pitch, int32_t r) {
  const tagThresholds t = {_mm_set1_epi16(static_cast<int16_t>(r)),
                           _mm_set1_epi16(static_cast<int16_t>(8 * r)),
                           _mm_set1_epi16(static_cast<int16_t>(16 * r))};
  for (int32_t y = 0; y < planeHeight; y += 8) {
    std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(y) * pitch;
    FilterVerticalBand(pSource + offset, pDestination + offset, planeWidth, pitch, t);
  }
  for (int32_t y = 8; y <= planeHeight - 8; y += 8) {
    std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(y) * pitch;
    FilterHorizontalEdge(pDestination + offset, pSource + offset, planeWidth, pitch, t);
  }
}

void Mpeg4V2SseDeblock(const Mpeg4V2Planes& source, const Mpeg4V2Frame& destination,
                       int32_t width, int32_t height, int32_t r) {
  const int32_t pitch = source.pitch;
  Mpeg4V2SseDeblockPlane(source.luma, destination.luma, width, height, pitch, r);
  Mpeg4V2SseDeblockPlane(source.chroma, destination.chroma, width / 2, height / 2, pitch, r);
  Mpeg4V2SseDeblockPlane(source.chroma + pitch / 2, destination.chroma + pitch / 2, width / 2,
                         height / 2, pitch, r);
}
