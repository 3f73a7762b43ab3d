// The plain build's output routines: converters from the decoded frame to the six pixel formats,
// with the colour conversion of ITU-R BT.601 (studio range) in fixed point with 6 fraction bits
// from three tables, and the uniform grey fills of fill pictures.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Mpeg4V2Decoder.h"

namespace {

// trunc(k x (value - offset) + 0.5), k given in thousandths; C++ division truncates toward zero.
// For the two negative terms the sign is applied after the rounding.
constexpr int16_t Term(int32_t kThousandths, int32_t value, int32_t offset, bool bNegative) {
  int32_t rounded = (kThousandths * (value - offset) + 500) / 1000;
  return static_cast<int16_t>(bNegative ? -rounded : rounded);
}

struct tagYuvTables {
  std::array<int16_t, 256> yt{};
  std::array<int16_t, 256> bu{};
  std::array<int16_t, 256> gu{};
  std::array<int16_t, 256> gv{};
  std::array<int16_t, 256> rv{};
  constexpr tagYuvTables() {
    for (int32_t i = 0; i < 256; ++i) {
      yt[i] = Term(74496, i, 16, false);    // 1.164 x 64
      bu[i] = Term(129152, i, 128, false);  // 2.018 x 64
      gu[i] = Term(25024, i, 128, true);    // -(0.391 x 64)
      gv[i] = Term(52032, i, 128, true);    // -(0.813 x 64)
      rv[i] = Term(102144, i, 128, false);  // 1.596 x 64
    }
  }
};

constexpr tagYuvTables kYuv;

uint8_t Clip(int32_t value) {
  return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

struct tagRgbx {
  uint8_t b, g, r, x;
};

tagRgbx ToRgb(uint8_t y, uint8_t u, uint8_t v) {
  int32_t yt = kYuv.yt[y];
  return {Clip((yt + kYuv.bu[u]) >> 6), Clip((yt + kYuv.gu[u] + kYuv.gv[v]) >> 6),
          Clip((yt + kYuv.rv[v]) >> 6), Clip(yt >> 6)};
}

void Store16(uint8_t* pOut, uint32_t value) {
  pOut[0] = static_cast<uint8_t>(value);
  pOut[1] = static_cast<uint8_t>(value >> 8);
}

// Calls pixel(outRow, x, y, u, v) for every pixel; each chroma sample serves a 2x2 luma block.
template <class TPixel>
void ForEachPixel(const Mpeg4V2Planes& source, int32_t width, int32_t height, uint8_t* pFirstRow,
                  int32_t outStride, TPixel pixel) {
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* pY = source.luma + static_cast<std::ptrdiff_t>(y) * source.pitch;
    const uint8_t* pU = source.chroma + static_cast<std::ptrdiff_t>(y / 2) * source.pitch;
    const uint8_t* pV = pU + source.pitch / 2;
    uint8_t* pOut = pFirstRow + static_cast<std::ptrdiff_t>(y) * outStride;
    for (int32_t x = 0; x < width; ++x) {
      pixel(pOut, x, pY[x], pU[x / 2], pV[x / 2]);
    }
  }
}

void ToYuy2(const Mpeg4V2Planes& source, int32_t width, int32_t height, uint8_t* pFirstRow,
            int32_t outStride) {
  ForEachPixel(source, width, height, pFirstRow, outStride,
               [](uint8_t* pOut, int32_t x, uint8_t y, uint8_t u, uint8_t v) {
                 pOut[2 * x] = y;
                 pOut[2 * x + 1] = (x & 1) == 0 ? u : v;
               });
}

void ToBgrx32(const Mpeg4V2Planes& source, int32_t width, int32_t height, uint8_t* pFirstRow,
              int32_t outStride) {
  ForEachPixel(source, width, height, pFirstRow, outStride,
               [](uint8_t* pOut, int32_t x, uint8_t y, uint8_t u, uint8_t v) {
                 tagRgbx c = ToRgb(y, u, v);
                 pOut[4 * x] = c.b;
                 pOut[4 * x + 1] = c.g;
                 pOut[4 * x + 2] = c.r;
                 pOut[4 * x + 3] = c.x;
               });
}

void ToBgr24(const Mpeg4V2Planes& source, int32_t width, int32_t height, uint8_t* pFirstRow,
             int32_t outStride) {
  ForEachPixel(source, width, height, pFirstRow, outStride,
               [](uint8_t* pOut, int32_t x, uint8_t y, uint8_t u, uint8_t v) {
                 tagRgbx c = ToRgb(y, u, v);
                 pOut[3 * x] = c.b;
                 pOut[3 * x + 1] = c.g;
                 pOut[3 * x + 2] = c.r;
               });
}

// 16-bit RGB: red shifted by 11 with 6 green bits (565), by 10 with 5 (555); low bits dropped.
template <int kRedShift, int kGreenBits>
void ToRgb16(const Mpeg4V2Planes& source, int32_t width, int32_t height, uint8_t* pFirstRow,
             int32_t outStride) {
  ForEachPixel(source, width, height, pFirstRow, outStride,
               [](uint8_t* pOut, int32_t x, uint8_t y, uint8_t u, uint8_t v) {
                 tagRgbx c = ToRgb(y, u, v);
                 Store16(pOut + 2 * x, (c.r >> 3) << kRedShift | (c.g >> (8 - kGreenBits)) << 5 |
                                           (c.b >> 3));
               });
}

// Fills every pixel of every row with the same bytes.
void FillPixels(uint8_t* pFirstRow, int32_t width, int32_t height, int32_t pitch,
                const uint8_t* pPixel, int32_t pixelBytes) {
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* pRow = pFirstRow + static_cast<std::ptrdiff_t>(y) * pitch;
    for (int32_t x = 0; x < width; ++x) {
      std::memcpy(pRow + static_cast<std::ptrdiff_t>(x) * pixelBytes, pPixel, pixelBytes);
    }
  }
}

void FillYuy2(uint8_t* pFirstRow, int32_t width, int32_t height, int32_t pitch, uint8_t level) {
  const uint8_t pair[4] = {level, 128, level, 128};
  FillPixels(pFirstRow, width / 2, height, pitch, pair, 4);
}

void FillBgrx32(uint8_t* pFirstRow, int32_t width, int32_t height, int32_t pitch, uint8_t level) {
  const uint8_t pixel[4] = {level, level, level, 0};
  FillPixels(pFirstRow, width, height, pitch, pixel, 4);
}

void FillBgr24(uint8_t* pFirstRow, int32_t width, int32_t height, int32_t pitch, uint8_t level) {
  const uint8_t pixel[3] = {level, level, level};
  FillPixels(pFirstRow, width, height, pitch, pixel, 3);
}

void FillRgb565(uint8_t* pFirstRow, int32_t width, int32_t height, int32_t pitch, uint8_t level) {
  uint8_t pixel[2];
  Store16(pixel, (level >> 3) * 0x0841u);
  FillPixels(pFirstRow, width, height, pitch, pixel, 2);
}

void FillRgb555(uint8_t* pFirstRow, int32_t width, int32_t height, int32_t pitch, uint8_t level) {
  uint8_t pixel[2];
  Store16(pixel, (level >> 3) * 0x0421u);
  FillPixels(pFirstRow, width, height, pitch, pixel, 2);
}

}  // namespace

void Mpeg4V2ToI420(const Mpeg4V2Planes& source, int32_t width, int32_t height, uint8_t* pFirstRow,
                   int32_t outStride) {
  for (int32_t y = 0; y < height; ++y) {
    std::memcpy(pFirstRow + static_cast<std::ptrdiff_t>(y) * outStride,
                source.luma + static_cast<std::ptrdiff_t>(y) * source.pitch, width);
  }
  uint8_t* pU = pFirstRow + static_cast<std::ptrdiff_t>(height) * outStride;
  uint8_t* pV = pU + static_cast<std::ptrdiff_t>(height) * outStride / 4;
  for (int32_t y = 0; y < height / 2; ++y) {
    const uint8_t* pChroma = source.chroma + static_cast<std::ptrdiff_t>(y) * source.pitch;
    std::memcpy(pU + static_cast<std::ptrdiff_t>(y) * (outStride / 2), pChroma, width / 2);
    std::memcpy(pV + static_cast<std::ptrdiff_t>(y) * (outStride / 2), pChroma + source.pitch / 2,
                width / 2);
  }
}

void Mpeg4V2FillPlanar(uint8_t* pOutput, int32_t width, int32_t height, int32_t pitch,
                       uint8_t level) {
  for (int32_t y = 0; y < height; ++y) {
    std::memset(pOutput + static_cast<std::ptrdiff_t>(y) * pitch, level, width);
  }
  // Chroma rows of pitch bytes: with the raw layout U and V halves of one row, with the planar
  // layout two U (or V) rows each; every chroma sample becomes 128 either way.
  uint8_t* pChroma = pOutput + static_cast<std::ptrdiff_t>(height) * pitch;
  for (int32_t y = 0; y < height / 2; ++y) {
    uint8_t* pRow = pChroma + static_cast<std::ptrdiff_t>(y) * pitch;
    std::memset(pRow, 128, width / 2);
    std::memset(pRow + pitch / 2, 128, width / 2);
  }
}

const Mpeg4V2ConvertFunction Mpeg4V2ConvertTable[8] = {
    nullptr, ToYuy2, ToBgrx32, ToBgr24, ToRgb16<11, 6>, ToRgb16<10, 5>, Mpeg4V2ToI420, nullptr};
const Mpeg4V2FillFunction Mpeg4V2FillTable[8] = {
    nullptr, FillYuy2, FillBgrx32, FillBgr24, FillRgb565, FillRgb555, Mpeg4V2FillPlanar, nullptr};
