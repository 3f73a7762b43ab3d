#include <emmintrin.h>

#include <cstring>

#include "H264ChromaMc.h"

// The weights are broadcast to 16-bit lanes once per call; each row multiplies the widened samples
// of its row and the row below (the largest sum, 64 x 255 + 32, fits the lanes) and shifts by 6.
// Loads are exactly width + 1 samples wide.

namespace {

// `width` samples at p in the low bytes.
template <int width>
inline __m128i LoadSamples(const uint8_t* p) {
  if constexpr (width == 8) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  } else if constexpr (width == 4) {
    int32_t word;
    std::memcpy(&word, p, sizeof word);
    return _mm_cvtsi32_si128(word);
  } else {
    uint16_t pair;
    std::memcpy(&pair, p, sizeof pair);
    return _mm_cvtsi32_si128(pair);
  }
}

template <int width>
inline __m128i LoadWidened(const uint8_t* p) {
  return _mm_unpacklo_epi8(LoadSamples<width>(p), _mm_setzero_si128());
}

template <int width>
inline void StoreSamples(uint8_t* p, __m128i samples) {
  if constexpr (width == 8) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), samples);
  } else if constexpr (width == 4) {
    int32_t word = _mm_cvtsi128_si32(samples);
    std::memcpy(p, &word, sizeof word);
  } else {
    auto pair = static_cast<uint16_t>(_mm_cvtsi128_si32(samples));
    std::memcpy(p, &pair, sizeof pair);
  }
}

template <int width, bool bAverage>
void ChromaMc(uint8_t* pDst, const uint8_t* pSrc, int32_t pitch, int32_t rows, int32_t xFrac,
              int32_t yFrac) {
  if (xFrac == 0 && yFrac == 0) {
    // Whole-sample vectors, as still areas have them: (64 x s + 32) >> 6 is s, so the rows are
    // copied (or averaged), and the row below is not read.
    for (int32_t y = 0; y < rows; ++y) {
      const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(y) * pitch;
      __m128i samples = LoadSamples<width>(pSrc + offset);
      if constexpr (bAverage) {
        samples = _mm_avg_epu8(samples, LoadSamples<width>(pDst + offset));
      }
      StoreSamples<width>(pDst + offset, samples);
    }
    return;
  }
  const __m128i a = _mm_set1_epi16(static_cast<int16_t>((8 - xFrac) * (8 - yFrac)));
  const __m128i b = _mm_set1_epi16(static_cast<int16_t>(xFrac * (8 - yFrac)));
  const __m128i c = _mm_set1_epi16(static_cast<int16_t>((8 - xFrac) * yFrac));
  const __m128i d = _mm_set1_epi16(static_cast<int16_t>(xFrac * yFrac));
  const __m128i thirtyTwo = _mm_set1_epi16(32);
  __m128i left = LoadWidened<width>(pSrc);
  __m128i right = LoadWidened<width>(pSrc + 1);
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* pBelow = pSrc + static_cast<std::ptrdiff_t>(y + 1) * pitch;
    __m128i belowLeft = LoadWidened<width>(pBelow);
    __m128i belowRight = LoadWidened<width>(pBelow + 1);
    __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, left), _mm_mullo_epi16(b, right));
    sum = _mm_add_epi16(sum, _mm_mullo_epi16(c, belowLeft));
    sum = _mm_add_epi16(sum, _mm_mullo_epi16(d, belowRight));
    sum = _mm_srli_epi16(_mm_add_epi16(sum, thirtyTwo), 6);
    __m128i samples = _mm_packus_epi16(sum, sum);
    uint8_t* pOut = pDst + static_cast<std::ptrdiff_t>(y) * pitch;
    if constexpr (bAverage) {
      samples = _mm_avg_epu8(samples, LoadSamples<width>(pOut));
    }
    StoreSamples<width>(pOut, samples);
    left = belowLeft;
    right = belowRight;
  }
}

}  // namespace

const std::array<H264ChromaMcFunction, kH264ChromaMcSlots> H264ChromaMcSse2Members = {
    ChromaMc<8, false>, ChromaMc<4, false>, ChromaMc<2, false>,
    ChromaMc<8, true>,  ChromaMc<4, true>,  ChromaMc<2, true>,
};
