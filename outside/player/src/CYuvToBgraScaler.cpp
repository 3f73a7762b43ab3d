#include "CYuvToBgraScaler.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace MP4Play {

namespace {

// Room behind every row buffer: the vector code loads 32 bytes from any sample position.
constexpr int kRowPadding = 64;
// A line is halved while it is at least this many times the target (and never below 2).
constexpr double kHalveFrom = 2.0;

inline int16_t Saturate16(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}
// What the vector multiply-high with rounding gives.
inline int16_t MulHighRound(int16_t a, int16_t b) {
  return static_cast<int16_t>((static_cast<int32_t>(a) * b + 0x4000) >> 15);
}

// ---------------------------------------------------------------- portable kernels

void BlendPortable(const uint8_t* pA, const uint8_t* pB, int weight, int length, uint8_t* pOut) {
  const int keep = 64 - weight;
  for (int x = 0; x < length; ++x)
    pOut[x] = static_cast<uint8_t>((pA[x] * keep + pB[x] * weight + 32) >> 6);
}

void AveragePortable(const uint8_t* pA, const uint8_t* pB, int length, uint8_t* pOut) {
  for (int x = 0; x < length; ++x) pOut[x] = static_cast<uint8_t>((pA[x] + pB[x] + 1) >> 1);
}

void HalvePortable(const uint8_t* pIn, int outLength, uint8_t* pOut) {
  for (int x = 0; x < outLength; ++x)
    pOut[x] = static_cast<uint8_t>((pIn[2 * x] + pIn[2 * x + 1] + 1) >> 1);
}

void ResamplePortable(const uint8_t* pLine, const CYuvToBgraScaler::tagAxis& axis, int count,
                      int16_t* pOut) {
  for (int x = 0; x < count; ++x) {
    const int weight = axis.vecWeight[static_cast<std::size_t>(x)];
    pOut[x] = static_cast<int16_t>((pLine[axis.vecFirst[static_cast<std::size_t>(x)]] * (64 - weight) +
                                    pLine[axis.vecSecond[static_cast<std::size_t>(x)]] * weight + 32) >>
                                   6);
  }
}

struct tagKernelCoefficients {
  int16_t iLumaOffset, iLuma, iRedFromCr, iGreenFromCb, iGreenFromCr, iBlueFromCb;
};

// The chroma terms of a pixel pair, each doubled for the two pixels: what is added to the
// luma for red, taken from it for green, added for blue (in 1/64).
void ChromaTermsPortable(const int16_t* pCb, const int16_t* pCr, int pairs,
                         const tagKernelCoefficients& c, int16_t* pRed, int16_t* pGreen,
                         int16_t* pBlue) {
  for (int x = 0; x < pairs; ++x) {
    const auto cb = static_cast<int16_t>((pCb[x] - 128) * 256);
    const auto cr = static_cast<int16_t>((pCr[x] - 128) * 256);
    const int16_t red = MulHighRound(cr, c.iRedFromCr);
    const int16_t green = Saturate16(MulHighRound(cb, c.iGreenFromCb) + MulHighRound(cr, c.iGreenFromCr));
    const int16_t blue = MulHighRound(cb, c.iBlueFromCb);
    pRed[2 * x] = pRed[2 * x + 1] = red;
    pGreen[2 * x] = pGreen[2 * x + 1] = green;
    pBlue[2 * x] = pBlue[2 * x + 1] = blue;
  }
}

inline uint8_t ToByte(int16_t value) {
  return static_cast<uint8_t>(std::clamp<int16_t>(static_cast<int16_t>(value >> 6), 0, 255));
}

void ConvertPortable(const int16_t* pLuma, const int16_t* pRed, const int16_t* pGreen,
                     const int16_t* pBlue, int count, const tagKernelCoefficients& c,
                     uint32_t* pOut) {
  for (int x = 0; x < count; ++x) {
    // The rounding half (32) rides on the luma term.
    const int16_t luma = Saturate16(
        MulHighRound(static_cast<int16_t>((pLuma[x] - c.iLumaOffset) * 128), c.iLuma) + 32);
    const int16_t red = Saturate16(luma + pRed[x]);
    const int16_t green = Saturate16(luma - pGreen[x]);
    const int16_t blue = Saturate16(luma + pBlue[x]);
    pOut[x] = 0xFF000000u | (static_cast<uint32_t>(ToByte(red)) << 16) |
              (static_cast<uint32_t>(ToByte(green)) << 8) | ToByte(blue);
  }
}

// ---------------------------------------------------------------- AVX2 kernels (same results)

__attribute__((target("avx2"))) void BlendVector(const uint8_t* pA, const uint8_t* pB, int weight,
                                                 int length, uint8_t* pOut) {
  const __m256i weights = _mm256_set1_epi16(static_cast<int16_t>((weight << 8) | (64 - weight)));
  const __m256i half = _mm256_set1_epi16(32);
  int x = 0;
  for (; x + 32 <= length; x += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pA + x));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pB + x));
    __m256i low = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), weights);
    __m256i high = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), weights);
    low = _mm256_srai_epi16(_mm256_add_epi16(low, half), 6);
    high = _mm256_srai_epi16(_mm256_add_epi16(high, half), 6);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut + x), _mm256_packus_epi16(low, high));
  }
  BlendPortable(pA + x, pB + x, weight, length - x, pOut + x);
}

__attribute__((target("avx2"))) void AverageVector(const uint8_t* pA, const uint8_t* pB,
                                                   int length, uint8_t* pOut) {
  int x = 0;
  for (; x + 32 <= length; x += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pA + x));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pB + x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut + x), _mm256_avg_epu8(a, b));
  }
  AveragePortable(pA + x, pB + x, length - x, pOut + x);
}

__attribute__((target("avx2"))) void HalveVector(const uint8_t* pIn, int outLength,
                                                 uint8_t* pOut) {
  const __m256i ones = _mm256_set1_epi8(1);
  const __m256i one = _mm256_set1_epi16(1);
  int x = 0;
  for (; x + 32 <= outLength; x += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pIn + 2 * x));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pIn + 2 * x + 32));
    const __m256i sumA = _mm256_srli_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(a, ones), one), 1);
    const __m256i sumB = _mm256_srli_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(b, ones), one), 1);
    // The pack works per 128-bit lane: put the quarters back in order.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(sumA, sumB), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut + x), packed);
  }
  HalvePortable(pIn + 2 * x, outLength - x, pOut + x);
}

__attribute__((target("avx2"))) void ResampleVector(const uint8_t* pLine,
                                                    const CYuvToBgraScaler::tagAxis& axis,
                                                    int count, int16_t* pOut) {
  // count is a multiple of 8; two blocks of 8 outputs per step, one in each 128-bit lane.
  const __m256i half = _mm256_set1_epi16(32);
  const int blocks = count / 8;
  const int32_t* pStart = axis.vecBlockStart.data();
  const uint8_t* pShuffle = axis.vecBlockShuffle.data();
  const int8_t* pWeights = axis.vecBlockWeights.data();
  int block = 0;
  for (; block + 2 <= blocks; block += 2) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pLine + pStart[block]));
    const __m128i high =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(pLine + pStart[block + 1]));
    const __m256i source = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    const __m256i shuffle =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pShuffle + 16 * block));
    const __m256i weights =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pWeights + 16 * block));
    __m256i value = _mm256_maddubs_epi16(_mm256_shuffle_epi8(source, shuffle), weights);
    value = _mm256_srai_epi16(_mm256_add_epi16(value, half), 6);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut + 8 * block), value);
  }
  for (; block < blocks; ++block) {
    const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pLine + pStart[block]));
    const __m128i shuffle =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(pShuffle + 16 * block));
    const __m128i weights =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(pWeights + 16 * block));
    __m128i value = _mm_maddubs_epi16(_mm_shuffle_epi8(source, shuffle), weights);
    value = _mm_srai_epi16(_mm_add_epi16(value, _mm_set1_epi16(32)), 6);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + 8 * block), value);
  }
}

// Eight chroma samples doubled into sixteen: quads [q0 q0 | q1 q1], then each word twice.
__attribute__((target("avx2"))) inline __m256i Doubled(__m128i value) {
  const __m256i quads = _mm256_permute4x64_epi64(_mm256_castsi128_si256(value), 0x50);
  return _mm256_unpacklo_epi16(quads, quads);
}

__attribute__((target("avx2"))) void ChromaTermsVector(const int16_t* pCb, const int16_t* pCr,
                                                       int pairs, const tagKernelCoefficients& c,
                                                       int16_t* pRed, int16_t* pGreen,
                                                       int16_t* pBlue) {
  // pairs is a multiple of 8.
  const __m256i redFromCr = _mm256_set1_epi16(c.iRedFromCr);
  const __m256i greenFromCb = _mm256_set1_epi16(c.iGreenFromCb);
  const __m256i greenFromCr = _mm256_set1_epi16(c.iGreenFromCr);
  const __m256i blueFromCb = _mm256_set1_epi16(c.iBlueFromCb);
  const __m128i middle = _mm_set1_epi16(128);
  for (int x = 0; x < pairs; x += 8) {
    const __m128i cb8 = _mm_slli_epi16(
        _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pCb + x)), middle), 8);
    const __m128i cr8 = _mm_slli_epi16(
        _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pCr + x)), middle), 8);
    const __m256i cb = Doubled(cb8);
    const __m256i cr = Doubled(cr8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pRed + 2 * x), _mm256_mulhrs_epi16(cr, redFromCr));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pGreen + 2 * x),
                        _mm256_adds_epi16(_mm256_mulhrs_epi16(cb, greenFromCb),
                                          _mm256_mulhrs_epi16(cr, greenFromCr)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pBlue + 2 * x), _mm256_mulhrs_epi16(cb, blueFromCb));
  }
}

__attribute__((target("avx2"))) void ConvertVector(const int16_t* pLuma, const int16_t* pRed,
                                                   const int16_t* pGreen, const int16_t* pBlue,
                                                   int count, const tagKernelCoefficients& c,
                                                   uint32_t* pOut) {
  // count is a multiple of 16.
  const __m256i lumaOffset = _mm256_set1_epi16(c.iLumaOffset);
  const __m256i lumaGain = _mm256_set1_epi16(c.iLuma);
  const __m256i half = _mm256_set1_epi16(32);
  const __m256i opaque = _mm256_set1_epi16(255);
  for (int x = 0; x < count; x += 16) {
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pLuma + x));
    const __m256i luma = _mm256_adds_epi16(
        _mm256_mulhrs_epi16(_mm256_slli_epi16(_mm256_sub_epi16(y, lumaOffset), 7), lumaGain), half);
    const __m256i red = _mm256_srai_epi16(
        _mm256_adds_epi16(luma, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pRed + x))), 6);
    const __m256i green = _mm256_srai_epi16(
        _mm256_subs_epi16(luma, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pGreen + x))), 6);
    const __m256i blue = _mm256_srai_epi16(
        _mm256_adds_epi16(luma, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pBlue + x))), 6);
    // The packs clamp to 0 .. 255. Per lane (pixels 0-7, 8-15): [b0..7 r0..7], [g0..7 ff..],
    // then [b g] and [r ff] byte pairs, then the four bytes of each pixel.
    const __m256i blueRed = _mm256_packus_epi16(blue, red);
    const __m256i greenAlpha = _mm256_packus_epi16(green, opaque);
    const __m256i blueGreen = _mm256_unpacklo_epi8(blueRed, greenAlpha);
    const __m256i redAlpha = _mm256_unpackhi_epi8(blueRed, greenAlpha);
    const __m256i low = _mm256_unpacklo_epi16(blueGreen, redAlpha);   // pixels 0-3, 8-11
    const __m256i high = _mm256_unpackhi_epi16(blueGreen, redAlpha);  // pixels 4-7, 12-15
    const __m256i first = _mm256_permute2x128_si256(low, high, 0x20);
    const __m256i second = _mm256_permute2x128_si256(low, high, 0x31);
    // Plain stores: streaming stores that bypass the caches measured slower here, the memory's
    // write bandwidth being what limits them, and the widget's thread reads the lines from this
    // core's cache when it copies the picture soon after.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut + x), first);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut + x + 8), second);
  }
}

bool ProcessorHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}

}  // namespace

CYuvToBgraScaler::CYuvToBgraScaler(eKernel eWhich)
    : m_bVector(eWhich == eKernel::Auto && ProcessorHasAvx2()) {}

CYuvToBgraScaler::tagCoefficients CYuvToBgraScaler::MakeCoefficients(bool isFullRange,
                                                                      bool isBt709) {
  // R = Y + a V, G = Y - b U - c V, B = Y + d U for full-range Y, U, V (U, V centred on 0).
  const double a = isBt709 ? 1.5748 : 1.402;
  const double b = isBt709 ? 0.187324 : 0.344136;
  const double c = isBt709 ? 0.468124 : 0.714136;
  const double d = isBt709 ? 1.8556 : 1.772;
  const double lumaGain = isFullRange ? 1.0 : 255.0 / 219.0;
  const double chromaGain = isFullRange ? 1.0 : 255.0 / 224.0;
  const auto gain = [](double value, double unit) {
    return static_cast<int16_t>(std::lround(value * unit));
  };
  tagCoefficients coefficients{};
  coefficients.iLumaOffset = isFullRange ? 0 : 16;
  coefficients.iLuma = gain(lumaGain, 16384.0);
  coefficients.iRedFromCr = gain(a * chromaGain, 8192.0);
  coefficients.iGreenFromCb = gain(b * chromaGain, 8192.0);
  coefficients.iGreenFromCr = gain(c * chromaGain, 8192.0);
  coefficients.iBlueFromCb = gain(d * chromaGain, 8192.0);
  return coefficients;
}

void CYuvToBgraScaler::BuildAxis(int sourceLength, int targetLength, int paddedTargetLength,
                                 tagAxis& axis) {
  axis.iSourceLength = sourceLength;
  axis.iTargetLength = targetLength;
  axis.iHalvings = 0;
  int halved = sourceLength;
  double step = static_cast<double>(sourceLength) / targetLength;
  while (step >= kHalveFrom && halved >= 4) {
    halved /= 2;
    step /= 2;
    ++axis.iHalvings;
  }
  axis.iHalvedLength = halved;
  const auto padded = static_cast<std::size_t>(paddedTargetLength);
  axis.vecFirst.assign(padded, 0);
  axis.vecSecond.assign(padded, 0);
  axis.vecWeight.assign(padded, 0);
  for (int x = 0; x < paddedTargetLength; ++x) {
    // Outputs past the target repeat the last one, so that whole blocks stay inside the line.
    const int at = std::min(x, targetLength - 1);
    const double position = std::max(0.0, (at + 0.5) * step - 0.5);
    int first = static_cast<int>(position);
    int weight = static_cast<int>((position - first) * 64.0);
    if (first >= halved - 1) {
      first = halved - 1;
      weight = 0;
    }
    axis.vecFirst[static_cast<std::size_t>(x)] = first;
    axis.vecSecond[static_cast<std::size_t>(x)] = std::min(first + 1, halved - 1);
    axis.vecWeight[static_cast<std::size_t>(x)] = static_cast<int16_t>(std::clamp(weight, 0, 63));
  }
  const std::size_t blocks = padded / 8;
  axis.vecBlockStart.assign(blocks, 0);
  axis.vecBlockShuffle.assign(blocks * 16, 0);
  axis.vecBlockWeights.assign(blocks * 16, 0);
  for (std::size_t block = 0; block < blocks; ++block) {
    const int32_t start = axis.vecFirst[block * 8];
    axis.vecBlockStart[block] = start;
    for (std::size_t k = 0; k < 8; ++k) {
      const std::size_t x = block * 8 + k;
      // A step below 2 keeps the 8 outputs' neighbours within 16 bytes from the first.
      axis.vecBlockShuffle[block * 16 + 2 * k] = static_cast<uint8_t>(axis.vecFirst[x] - start);
      axis.vecBlockShuffle[block * 16 + 2 * k + 1] = static_cast<uint8_t>(axis.vecSecond[x] - start);
      axis.vecBlockWeights[block * 16 + 2 * k] = static_cast<int8_t>(64 - axis.vecWeight[x]);
      axis.vecBlockWeights[block * 16 + 2 * k + 1] = static_cast<int8_t>(axis.vecWeight[x]);
    }
  }
}

bool CYuvToBgraScaler::PrepareShape(int width, int height, int targetWidth, int targetHeight) {
  if (width == m_iWidth && height == m_iHeight && targetWidth == m_iTargetWidth &&
      targetHeight == m_iTargetHeight) {
    return true;
  }
  m_iWidth = width;
  m_iHeight = height;
  m_iTargetWidth = targetWidth;
  m_iTargetHeight = targetHeight;
  m_iPaddedWidth = (targetWidth + 15) / 16 * 16;
  const int chromaWidth = (width + 1) / 2;
  const int chromaHeight = (height + 1) / 2;
  const int chromaTargetWidth = (targetWidth + 1) / 2;
  const int chromaTargetHeight = (targetHeight + 1) / 2;
  BuildAxis(width, targetWidth, m_iPaddedWidth, m_aHorizontal[0]);
  BuildAxis(chromaWidth, chromaTargetWidth, m_iPaddedWidth / 2, m_aHorizontal[1]);
  BuildAxis(height, targetHeight, targetHeight, m_aVertical[0]);
  BuildAxis(chromaHeight, chromaTargetHeight, chromaTargetHeight, m_aVertical[1]);
  for (int plane = 0; plane < 3; ++plane) {
    const int lineLength = plane == 0 ? width : chromaWidth;
    tagPlaneRows& rows = m_aRows[plane];
    for (auto& cached : rows.vecCached) cached.assign(static_cast<std::size_t>(lineLength + kRowPadding), 0);
    rows.aiCachedRow[0] = rows.aiCachedRow[1] = -1;
    rows.vecBlended.assign(static_cast<std::size_t>(lineLength + kRowPadding), 0);
    rows.vecNarrow.assign(static_cast<std::size_t>(lineLength + kRowPadding), 0);
    const int halvings = m_aVertical[plane == 0 ? 0 : 1].iHalvings;
    rows.vecLevels.assign(halvings > 1 ? (static_cast<std::size_t>(1) << (halvings - 1)) *
                                             static_cast<std::size_t>(lineLength)
                                       : 0,
                          0);
  }
  m_vecLuma.assign(static_cast<std::size_t>(m_iPaddedWidth), 0);
  m_vecCb.assign(static_cast<std::size_t>(m_iPaddedWidth / 2 + 16), 0);
  m_vecCr.assign(static_cast<std::size_t>(m_iPaddedWidth / 2 + 16), 0);
  for (std::vector<int16_t>* pTerms : {&m_vecRed, &m_vecGreen, &m_vecBlue})
    pTerms->assign(static_cast<std::size_t>(m_iPaddedWidth), 0);
  return true;
}

const uint8_t* CYuvToBgraScaler::HalvedRow(int plane, const uint8_t* pPlane, int stride,
                                           int planeHeight, int row, int keepRow) {
  const tagAxis& vertical = m_aVertical[plane == 0 ? 0 : 1];
  const int halvings = vertical.iHalvings;
  if (halvings == 0) return pPlane + static_cast<std::ptrdiff_t>(row) * stride;
  tagPlaneRows& rows = m_aRows[plane];
  for (int slot = 0; slot < 2; ++slot) {
    if (rows.aiCachedRow[slot] == row) return rows.vecCached[slot].data();
  }
  // Never the slot of the row the caller still holds.
  const int slot = rows.aiCachedRow[0] == keepRow ? 1 : 0;
  rows.aiCachedRow[slot] = row;
  uint8_t* pOut = rows.vecCached[slot].data();
  const int length = plane == 0 ? m_iWidth : (m_iWidth + 1) / 2;
  // The 2^halvings source rows of the halved row, averaged pairwise level by level (a binary
  // tree), as the horizontal halving averages neighbours.
  const int count = 1 << halvings;
  const int first = row * count;
  const auto source = [&](int index) {
    return pPlane + static_cast<std::ptrdiff_t>(std::min(first + index, planeHeight - 1)) * stride;
  };
  const auto line = [&](int index) {
    return rows.vecLevels.data() + static_cast<std::size_t>(index) * static_cast<std::size_t>(length);
  };
  const auto average = [&](const uint8_t* pA, const uint8_t* pB, uint8_t* pAt) {
    if (m_bVector) {
      AverageVector(pA, pB, length, pAt);
    } else {
      AveragePortable(pA, pB, length, pAt);
    }
  };
  // The source rows of the next halved row are asked for now: a picture just decoded has partly
  // left the caches, and the rows then arrive while this one is worked on.
  if (first + count < planeHeight) {
    const int nextRows = std::min(count, planeHeight - first - count);
    for (int index = 0; index < nextRows; ++index) {
      const uint8_t* pRow = source(count + index);
      for (int x = 0; x < length; x += 64) _mm_prefetch(reinterpret_cast<const char*>(pRow + x), _MM_HINT_T0);
    }
  }
  if (count == 2) {
    average(source(0), source(1), pOut);
    return pOut;
  }
  for (int pair = 0; pair < count / 2; ++pair) average(source(2 * pair), source(2 * pair + 1), line(pair));
  for (int width = count / 2; width > 2; width /= 2) {
    for (int pair = 0; pair < width / 2; ++pair) average(line(2 * pair), line(2 * pair + 1), line(pair));
  }
  average(line(0), line(1), pOut);
  return pOut;
}

void CYuvToBgraScaler::PlaneRow(int plane, const uint8_t* pPlane, int stride, int planeHeight,
                                int targetRow, int16_t* pOut) {
  const int axisIndex = plane == 0 ? 0 : 1;
  const tagAxis& vertical = m_aVertical[axisIndex];
  const tagAxis& horizontal = m_aHorizontal[axisIndex];
  tagPlaneRows& rows = m_aRows[plane];
  const int length = horizontal.iSourceLength;
  const auto at = static_cast<std::size_t>(targetRow);
  const int weight = vertical.vecWeight[at];
  const int firstRow = vertical.vecFirst[at];
  const uint8_t* pFirst = HalvedRow(plane, pPlane, stride, planeHeight, firstRow, -1);
  uint8_t* pBlended = rows.vecBlended.data();
  if (weight == 0) {
    std::memcpy(pBlended, pFirst, static_cast<std::size_t>(length));
  } else {
    const uint8_t* pSecond =
        HalvedRow(plane, pPlane, stride, planeHeight, vertical.vecSecond[at], firstRow);
    if (m_bVector) {
      BlendVector(pFirst, pSecond, weight, length, pBlended);
    } else {
      BlendPortable(pFirst, pSecond, weight, length, pBlended);
    }
  }
  const uint8_t* pLine = pBlended;
  int lineLength = length;
  for (int halving = 0; halving < horizontal.iHalvings; ++halving) {
    lineLength /= 2;
    if (m_bVector) {
      HalveVector(pLine, lineLength, rows.vecNarrow.data());
    } else {
      HalvePortable(pLine, lineLength, rows.vecNarrow.data());
    }
    pLine = rows.vecNarrow.data();
  }
  const int count = static_cast<int>(horizontal.vecFirst.size());
  if (m_bVector) {
    ResampleVector(pLine, horizontal, count, pOut);
  } else {
    ResamplePortable(pLine, horizontal, count, pOut);
  }
}

bool CYuvToBgraScaler::Convert(const uint8_t* const apPlane[3], const int aiStride[3], int width,
                               int height, bool isFullRange, bool isBt709, uint8_t* pTarget,
                               int targetStride, int targetWidth, int targetHeight) {
  if (width < 2 || height < 2 || targetWidth < 1 || targetHeight < 1 || pTarget == nullptr ||
      targetStride < MinimumTargetStride(targetWidth)) {
    return false;
  }
  for (int plane = 0; plane < 3; ++plane) {
    if (apPlane[plane] == nullptr) return false;
  }
  PrepareShape(width, height, targetWidth, targetHeight);
  for (int plane = 0; plane < 3; ++plane) {
    // Cached halved rows belong to the picture they came from.
    m_aRows[plane].aiCachedRow[0] = m_aRows[plane].aiCachedRow[1] = -1;
  }
  const tagCoefficients c = MakeCoefficients(isFullRange, isBt709);
  const tagKernelCoefficients kernel{c.iLumaOffset,   c.iLuma,         c.iRedFromCr,
                                     c.iGreenFromCb,  c.iGreenFromCr,  c.iBlueFromCb};
  const int chromaHeight = (height + 1) / 2;
  int chromaRow = -1;
  for (int y = 0; y < targetHeight; ++y) {
    PlaneRow(0, apPlane[0], aiStride[0], height, y, m_vecLuma.data());
    if (y / 2 != chromaRow) {
      chromaRow = y / 2;
      PlaneRow(1, apPlane[1], aiStride[1], chromaHeight, chromaRow, m_vecCb.data());
      PlaneRow(2, apPlane[2], aiStride[2], chromaHeight, chromaRow, m_vecCr.data());
      if (m_bVector) {
        ChromaTermsVector(m_vecCb.data(), m_vecCr.data(), m_iPaddedWidth / 2, kernel,
                          m_vecRed.data(), m_vecGreen.data(), m_vecBlue.data());
      } else {
        ChromaTermsPortable(m_vecCb.data(), m_vecCr.data(), m_iPaddedWidth / 2, kernel,
                            m_vecRed.data(), m_vecGreen.data(), m_vecBlue.data());
      }
    }
    auto* pRow = reinterpret_cast<uint32_t*>(pTarget + static_cast<std::ptrdiff_t>(y) * targetStride);
    if (m_bVector) {
      ConvertVector(m_vecLuma.data(), m_vecRed.data(), m_vecGreen.data(), m_vecBlue.data(),
                    m_iPaddedWidth, kernel, pRow);
    } else {
      ConvertPortable(m_vecLuma.data(), m_vecRed.data(), m_vecGreen.data(), m_vecBlue.data(),
                      m_iPaddedWidth, kernel, pRow);
    }
  }
  return true;
}

}  // namespace MP4Play
