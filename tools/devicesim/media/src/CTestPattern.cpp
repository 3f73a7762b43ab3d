/*
 * Draws one frame of a moving test picture into planar YUV with halved chroma, from nothing but
 * the look, the frame number, the loop length and the frame rate. Draw paints in layers, each over
 * the one before: grainy diagonal stripes, a tint for the look, a box that moves to and fro, and
 * two lines of text. The stripes and the box end the loop where they began it, so the repeat shows
 * no jump in them. The fill helpers clip to the picture, which lets the text run over the edge of
 * a small one.
 */
#include "CTestPattern.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace DeviceSimMedia {

namespace {

// 5x7 glyphs, one byte a row, bit 4 the leftmost pixel.
struct Glyph {
  char cCharacter;
  uint8_t abyRows[7];
};

constexpr Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
};

const uint8_t* GlyphRows(char cCharacter) {
  for (const Glyph& glyph : kGlyphs) {
    if (glyph.cCharacter == cCharacter) return glyph.abyRows;
  }
  return nullptr;  // a blank
}

constexpr uint8_t kBlack = 16;
// Grain of 0..7 luma levels (the top three bits of the generator).
constexpr int kGrainShift = 29;
constexpr uint8_t kWhite = 235;

// Clips both edges of the rectangle to the picture: x -4 with width 10 fills columns 0 to 5, and a
// rectangle wholly outside fills nothing. Rows are found by the stride, which may be larger than
// the width.
void FillLuma(const PlanarPicture& picture, int nX, int nY, int nWidth, int nHeight,
              uint8_t byValue) {
  const int nX0 = std::clamp(nX, 0, picture.nWidth);
  const int nX1 = std::clamp(nX + nWidth, 0, picture.nWidth);
  const int nY0 = std::clamp(nY, 0, picture.nHeight);
  const int nY1 = std::clamp(nY + nHeight, 0, picture.nHeight);
  for (int y = nY0; y < nY1; ++y) {
    std::memset(picture.apbyPlane[0] + static_cast<std::ptrdiff_t>(y) * picture.anStride[0] + nX0,
                byValue, static_cast<std::size_t>(std::max(0, nX1 - nX0)));
  }
}

// Takes luma coordinates. A chroma sample covers 2x2 pixels, so the start rounds down and the end
// up: x 3 with width 4 fills samples 1 to 3, which colour pixels 2 to 7.
void FillChroma(const PlanarPicture& picture, int nX, int nY, int nWidth, int nHeight, uint8_t byU,
                uint8_t byV) {
  const int nChromaWidth = (picture.nWidth + 1) / 2;
  const int nChromaHeight = (picture.nHeight + 1) / 2;
  const int nX0 = std::clamp(nX / 2, 0, nChromaWidth);
  const int nX1 = std::clamp((nX + nWidth + 1) / 2, 0, nChromaWidth);
  const int nY0 = std::clamp(nY / 2, 0, nChromaHeight);
  const int nY1 = std::clamp((nY + nHeight + 1) / 2, 0, nChromaHeight);
  const std::size_t nCount = static_cast<std::size_t>(std::max(0, nX1 - nX0));
  for (int y = nY0; y < nY1; ++y) {
    std::memset(picture.apbyPlane[1] + static_cast<std::ptrdiff_t>(y) * picture.anStride[1] + nX0,
                byU, nCount);
    std::memset(picture.apbyPlane[2] + static_cast<std::ptrdiff_t>(y) * picture.anStride[2] + nX0,
                byV, nCount);
  }
}

// Draws the text with its top left corner at (nX, nY), each font pixel nScale picture pixels,
// white on a black box one glyph pixel wider on each side.
void DrawText(const PlanarPicture& picture, const char* pszText, int nX, int nY, int nScale) {
  const int nLength = static_cast<int>(std::strlen(pszText));
  // Five columns of glyph and one blank.
  const int nAdvance = 6 * nScale;
  // The blank column of the last glyph serves as the right margin, so only the left one is added.
  // Four characters at scale 2 give a box 4 * 12 + 2 = 50 wide and 18 high.
  FillLuma(picture, nX - nScale, nY - nScale, nLength * nAdvance + nScale, 9 * nScale, kBlack);
  // 128 is neutral chroma; without it the tint would show through the box.
  FillChroma(picture, nX - nScale, nY - nScale, nLength * nAdvance + nScale, 9 * nScale, 128, 128);
  for (int i = 0; i < nLength; ++i) {
    const uint8_t* pbyRows = GlyphRows(pszText[i]);
    if (pbyRows == nullptr) continue;
    for (int row = 0; row < 7; ++row) {
      for (int column = 0; column < 5; ++column) {
        // Column 0 tests bit 4 and column 4 tests bit 0.
        if ((pbyRows[row] >> (4 - column)) & 1) {
          FillLuma(picture, nX + i * nAdvance + column * nScale, nY + row * nScale, nScale, nScale,
                   kWhite);
        }
      }
    }
  }
}

// 0 .. nRange .. 0 over one loop.
int Triangle(uint32_t dwFrame, uint32_t dwLoopFrames, int nRange) {
  if (dwLoopFrames == 0 || nRange <= 0) return 0;
  // The phase runs from 0 to just below 2 * nRange and is folded back at nRange. With 100 frames
  // and a range of 500, frames 25, 50 and 75 give 250, 500 and 250. The product is formed in 64
  // bits so that it cannot overflow.
  const uint64_t qwPhase =
      (uint64_t{dwFrame % dwLoopFrames} * 2 * static_cast<uint64_t>(nRange)) / dwLoopFrames;
  const int nPhase = static_cast<int>(qwPhase);
  return nPhase <= nRange ? nPhase : 2 * nRange - nPhase;
}

}  // namespace

// Both values stay within 128 +/- 56, that is 72 to 184, so Draw can form 256 minus either one in
// a byte. Looks 360 apart share a tint.
void CTestPattern::LookTint(uint32_t dwLook, uint8_t& byU, uint8_t& byV) {
  // The golden angle keeps neighbouring looks far apart on the hue circle.
  const double dAngle = static_cast<double>(dwLook % 360) * 137.508 * 3.14159265358979 / 180.0;
  byU = static_cast<uint8_t>(128 + std::lround(56.0 * std::cos(dAngle)));
  byV = static_cast<uint8_t>(128 + std::lround(56.0 * std::sin(dAngle)));
}

void CTestPattern::Draw(const PlanarPicture& picture, uint32_t dwLook, uint32_t dwFrame,
                        uint32_t dwLoopFrames, uint32_t dwFrameRate) {
  const int nWidth = picture.nWidth;
  const int nHeight = picture.nHeight;
  const uint32_t dwLoop = dwLoopFrames == 0 ? 1 : dwLoopFrames;
  // Two stripe periods of 256 pixels pass per loop.
  const int nShift = static_cast<int>((uint64_t{dwFrame % dwLoop} * 512) / dwLoop);
  // A little sensor-like grain that changes every frame, so that the encoder spends about the bit
  // rate it is given, as on a real camera; a clean synthetic picture would need a fraction of it.
  uint32_t dwGrain = 0x9E3779B9u * (dwFrame + 1) ^ (dwLook * 0x85EBCA6Bu);
  for (int y = 0; y < nHeight; ++y) {
    uint8_t* pbyRow = picture.apbyPlane[0] + static_cast<std::ptrdiff_t>(y) * picture.anStride[0];
    // Half a pixel of shift per row slants the stripes. nShift would reach 512 at the end of the
    // loop, two whole periods, which is the same picture as at 0.
    const int nRowPhase = (y >> 1) + nShift;
    for (int x = 0; x < nWidth; ++x) {
      // The generator steps once per pixel and carries on across rows, so the order of the two
      // loops is part of the picture.
      dwGrain ^= dwGrain << 13;
      dwGrain ^= dwGrain >> 17;
      dwGrain ^= dwGrain << 5;
      // The ramp gives at most 255 * 11 >> 4 = 175, so luma lies between 40 and 222 and does not
      // wrap in the byte.
      pbyRow[x] = static_cast<uint8_t>(40 + ((((x + nRowPhase) & 255) * 11) >> 4) +
                                       (dwGrain >> kGrainShift));
    }
  }
  uint8_t byU = 128;
  uint8_t byV = 128;
  LookTint(dwLook, byU, byV);
  FillChroma(picture, 0, 0, nWidth, nHeight, byU, byV);

  // Sizes and positions of the box are made even, so that its edges fall between chroma samples
  // and luma and colour cover the same area.
  const int nBoxWidth = std::max(2, nWidth / 6) & ~1;
  const int nBoxHeight = std::max(2, nHeight / 4) & ~1;
  const int nBoxX = Triangle(dwFrame, dwLoop, nWidth - nBoxWidth) & ~1;
  const int nBoxY = (nHeight - nBoxHeight) / 2 & ~1;
  FillLuma(picture, nBoxX, nBoxY, nBoxWidth, nBoxHeight, 200);
  // Mirrors the tint around 128, for example 184 to 72, which gives the box the opposite hue.
  FillChroma(picture, nBoxX, nBoxY, nBoxWidth, nBoxHeight, static_cast<uint8_t>(256 - byU),
             static_cast<uint8_t>(256 - byV));

  // One font pixel per 120 lines: 4 at a height of 480, and 1 for anything below 240.
  const int nScale = std::max(1, nHeight / 120);
  char acLine[32];
  std::snprintf(acLine, sizeof acLine, "CH%02u", dwLook % 1000);
  DrawText(picture, acLine, 2 * nScale, 2 * nScale, nScale);
  const uint32_t dwRate = dwFrameRate == 0 ? 1 : dwFrameRate;
  const uint32_t dwFrameInLoop = dwFrame % dwLoop;
  const uint32_t dwSeconds = dwFrameInLoop / dwRate;
  // The last field is the frame within the second, not hundredths: frame 55 at 25 frames a second
  // shows 00:02.05. The clock starts again with each loop.
  std::snprintf(acLine, sizeof acLine, "%02u:%02u.%02u", (dwSeconds / 60) % 100, dwSeconds % 60,
                dwFrameInLoop % dwRate);
  // The box of the first line ends at 10 * nScale and this one begins at 11 * nScale, so the two
  // do not overlap.
  DrawText(picture, acLine, 2 * nScale, 12 * nScale, nScale);
}

}  // namespace DeviceSimMedia
