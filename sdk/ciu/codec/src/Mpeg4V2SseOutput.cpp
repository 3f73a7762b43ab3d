// The SSE build's output routines in SSE2 intrinsics. The RGB converters use their own colour
// arithmetic: each sample's byte repeated into a 16-bit word (257 x sample), multiplied by the
// BT.601 coefficient times 8,192 keeping the high 16 bits, five fraction bits, saturating packs;
// the fourth byte of a 32-bit pixel is 0. YUY2 and planar output give the plain build's bytes. The
// 32-bit fill writes the level into all four bytes.

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Mpeg4V2Decoder.h"

namespace {

__m128i Load4(const uint8_t* p) {
  int32_t value;
  std::memcpy(&value, p, 4);
  return _mm_cvtsi32_si128(value);
}

__m128i Load8(const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }

void Store16Bytes(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// B, G and R of 8 pixels as 16-bit lanes, clipped to 0..255.
struct tagRgbLanes {
  __m128i b, g, r;
};

// The chroma terms of 4 chroma samples, each repeated for the two pixels it serves.
struct tagChromaTerms {
  __m128i bu;    // ((257 U x 16,531) >> 16) - 8,863
  __m128i guGv;  // ((257 U x 3,203) >> 16) + ((257 V x 6,660) >> 16) - 4,335
  __m128i rv;    // ((257 V x 13,074) >> 16) - 7,133
};

// 8 bytes, each repeated into a 16-bit word: 257 x byte.
__m128i Repeated(__m128i bytes) { return _mm_unpacklo_epi8(bytes, bytes); }

tagChromaTerms ChromaTerms(const uint8_t* pU, const uint8_t* pV) {
  // U0 U0 U1 U1 U2 U2 U3 U3: one chroma sample per pixel pair.
  __m128i u = Repeated(Repeated(Load4(pU)));
  __m128i v = Repeated(Repeated(Load4(pV)));
  return {_mm_sub_epi16(_mm_mulhi_epu16(u, _mm_set1_epi16(16531)), _mm_set1_epi16(8863)),
          _mm_sub_epi16(_mm_add_epi16(_mm_mulhi_epu16(u, _mm_set1_epi16(3203)),
                                      _mm_mulhi_epu16(v, _mm_set1_epi16(6660))),
                        _mm_set1_epi16(4335)),
          _mm_sub_epi16(_mm_mulhi_epu16(v, _mm_set1_epi16(13074)), _mm_set1_epi16(7133))};
}

tagRgbLanes ToRgb(const uint8_t* pY, const tagChromaTerms& chroma) {
  const __m128i zero = _mm_setzero_si128();
  __m128i yv = _mm_mulhi_epu16(Repeated(Load8(pY)), _mm_set1_epi16(9535));
  auto clip = [&zero](__m128i sum) {
    __m128i bytes = _mm_packus_epi16(_mm_srai_epi16(sum, 5), zero);
    return _mm_unpacklo_epi8(bytes, zero);
  };
  return {clip(_mm_add_epi16(yv, chroma.bu)), clip(_mm_sub_epi16(yv, chroma.guGv)),
          clip(_mm_add_epi16(yv, chroma.rv))};
}

// Runs `step(outRow, x, rgb)` for every group of 8 pixels, two rows per chroma row; each chroma
// term serves four pixels.
template <class TStep>
void ForEachGroup(const Mpeg4V2Planes& source, int32_t width, int32_t height, uint8_t* pFirstRow,
                  int32_t outStride, TStep step) {
  for (int32_t y = 0; y < height; y += 2) {
    const uint8_t* pU = source.chroma + static_cast<std::ptrdiff_t>(y / 2) * source.pitch;
    const uint8_t* pV = pU + source.pitch / 2;
    const uint8_t* pY0 = source.luma + static_cast<std::ptrdiff_t>(y) * source.pitch;
    const uint8_t* pY1 = pY0 + source.pitch;
    uint8_t* pOut0 = pFirstRow + static_cast<std::ptrdiff_t>(y) * outStride;
    uint8_t* pOut1 = pOut0 + outStride;
    for (int32_t x = 0; x < width; x += 8) {
      tagChromaTerms chroma = ChromaTerms(pU + x / 2, pV + x / 2);
      step(pOut0, x, ToRgb(pY0 + x, chroma));
      step(pOut1, x, ToRgb(pY1 + x, chroma));
    }
  }
}

// B G R 0 of 8 pixels: 32 bytes.
void Bgrx(const tagRgbLanes& c, __m128i* pOut) {
  __m128i bg = _mm_or_si128(c.b, _mm_slli_epi16(c.g, 8));
  __m128i r0 = c.r;
  pOut[0] = _mm_unpacklo_epi16(bg, r0);
  pOut[1] = _mm_unpackhi_epi16(bg, r0);
}

void ToBgrx32(const Mpeg4V2Planes& source, int32_t width, int32_t height, uint8_t* pFirstRow,
              int32_t outStride) {
  ForEachGroup(source, width, height, pFirstRow, outStride,
               [](uint8_t* pOut, int32_t x, const tagRgbLanes& c) {
                 __m128i pixels[2];
                 Bgrx(c, pixels);
                 Store16Bytes(pOut + 4 * x, pixels[0]);
                 Store16Bytes(pOut + 4 * x + 16, pixels[1]);
               });
}

void ToBgr24(const Mpeg4V2Planes& source, int32_t width, int32_t height, uint8_t* pFirstRow,
             int32_t outStride) {
  ForEachGroup(source, width, height, pFirstRow, outStride,
               [](uint8_t* pOut, int32_t x, const tagRgbLanes& c) {
                 alignas(16) uint8_t pixels[32];
                 Bgrx(c, reinterpret_cast<__m128i*>(pixels));
                 uint8_t* pRow = pOut + 3 * x;
                 for (int i = 0; i < 8; ++i) {
                   std::memcpy(pRow + 3 * i, pixels + 4 * i, 3);
                 }
               });
}

// 16-bit RGB: red shifted by 11 with 6 green bits (565), by 10 with 5 (555), packed from the
// clipped B, G and R as the plain build packs them.
template <int kRedShift, int kGreenBits>
void ToRgb16(const Mpeg4V2Planes& source, int32_t width, int32_t height, uint8_t* pFirstRow,
             int32_t outStride) {
  ForEachGroup(source, width, height, pFirstRow, outStride,
               [](uint8_t* pOut, int32_t x, const tagRgbLanes& c) {
                 __m128i packed = _mm_or_si128(
                     _mm_or_si128(_mm_slli_epi16(_mm_srli_epi16(c.r, 3), kRedShift),
                                  _mm_slli_epi16(_mm_srli_epi16(c.g, 8 - kGreenBits), 5)),
                     _mm_srli_epi16(c.b, 3));
                 Store16Bytes(pOut + 2 * x, packed);
               });
}

// Y0 U Y1 V, 16 pixels a step.
void ToYuy2(const Mpeg4V2Planes& source, int32_t width, int32_t height, uint8_t* pFirstRow,
            int32_t outStride) {
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* pY = source.luma + static_cast<std::ptrdiff_t>(y) * source.pitch;
    const uint8_t* pU = source.chroma + static_cast<std::ptrdiff_t>(y / 2) * source.pitch;
    const uint8_t* pV = pU + source.pitch / 2;
    uint8_t* pOut = pFirstRow + static_cast<std::ptrdiff_t>(y) * outStride;
    for (int32_t x = 0; x < width; x += 16) {
      __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pY + x));
      __m128i chroma = _mm_unpacklo_epi8(Load8(pU + x / 2), Load8(pV + x / 2));
      Store16Bytes(pOut + 2 * x, _mm_unpacklo_epi8(luma, chroma));
      Store16Bytes(pOut + 2 * x + 16, _mm_unpackhi_epi8(luma, chroma));
    }
  }
}

// Fills rows of `rowBytes` (a multiple of 16) with a 16-byte pattern.
void FillRows(uint8_t* pFirstRow, int32_t rowBytes, int32_t height, int32_t pitch,
              __m128i pattern) {
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* pRow = pFirstRow + static_cast<std::ptrdiff_t>(y) * pitch;
    for (int32_t x = 0; x < rowBytes; x += 16) {
      Store16Bytes(pRow + x, pattern);
    }
  }
}

void FillYuy2(uint8_t* pFirstRow, int32_t width, int32_t height, int32_t pitch, uint8_t level) {
  FillRows(pFirstRow, 2 * width, height, pitch,
           _mm_set1_epi16(static_cast<int16_t>(level | 128 << 8)));
}

void FillBgrx32(uint8_t* pFirstRow, int32_t width, int32_t height, int32_t pitch, uint8_t level) {
  FillRows(pFirstRow, 4 * width, height, pitch, _mm_set1_epi8(static_cast<char>(level)));
}

void FillBgr24(uint8_t* pFirstRow, int32_t width, int32_t height, int32_t pitch, uint8_t level) {
  FillRows(pFirstRow, 3 * width, height, pitch, _mm_set1_epi8(static_cast<char>(level)));
}

void FillRgb565(uint8_t* pFirstRow, int32_t width, int32_t height, int32_t pitch, uint8_t level) {
  FillRows(pFirstRow, 2 * width, height, pitch,
           _mm_set1_epi16(static_cast<int16_t>((level >> 3) * 0x0841)));
}

void FillRgb555(uint8_t* pFirstRow, int32_t width, int32_t height, int32_t pitch, uint8_t level) {
  FillRows(pFirstRow, 2 * width, height, pitch,
           _mm_set1_epi16(static_cast<int16_t>((level >> 3) * 0x0421)));
}

}  // namespace

const Mpeg4V2ConvertFunction Mpeg4V2SseConvertTable[8] = {
    nullptr, ToYuy2, ToBgrx32, ToBgr24, ToRgb16<11, 6>, ToRgb16<10, 5>, Mpeg4V2ToI420, nullptr};
const Mpeg4V2FillFunction Mpeg4V2SseFillTable[8] = {
    nullptr, FillYuy2, FillBgrx32, FillBgr24, FillRgb565, FillRgb555, Mpeg4V2FillPlanar, nullptr};
