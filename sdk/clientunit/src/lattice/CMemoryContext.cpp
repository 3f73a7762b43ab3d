#include "CMemoryContext.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <new>

#include "CFontFace.h"
#include "LogFontA.h"
#include "SdkLog.h"

namespace System {

namespace {

constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Decodes the UTF-8 character at p and moves past it. A malformed sequence (a stray continuation
// byte, a cut or overlong sequence, a surrogate, a value beyond U+10FFFF) gives U+FFFD for its
// first byte, and decoding goes on at the next byte.
uint32_t NextCodePoint(const unsigned char*& p, const unsigned char* pEnd) {
  unsigned char lead = *p++;
  if (lead < 0x80) return lead;
  int count = 0;
  uint32_t codePoint = 0;
  uint32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    count = 1;
    codePoint = lead & 0x1Fu;
    smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    count = 2;
    codePoint = lead & 0x0Fu;
    smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    count = 3;
    codePoint = lead & 0x07u;
    smallest = 0x10000;
  } else {
    return kReplacementCharacter;
  }
  if (pEnd - p < count) return kReplacementCharacter;
  for (int i = 0; i < count; ++i) {
    if ((p[i] & 0xC0) != 0x80) return kReplacementCharacter;
    codePoint = (codePoint << 6) | (p[i] & 0x3Fu);
  }
  if (codePoint < smallest || codePoint > 0x10FFFF ||
      (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return kReplacementCharacter;
  }
  p += count;
  return codePoint;
}

// The grey level of a 0x00BBGGRR colour (luminance weights of 1000).
uint8_t GreyOf(uint32_t dwColour) {
  uint32_t red = dwColour & 0xFF;
  uint32_t green = (dwColour >> 8) & 0xFF;
  uint32_t blue = (dwColour >> 16) & 0xFF;
  return static_cast<uint8_t>((red * 299 + green * 587 + blue * 114 + 500) / 1000);
}

// Lays a rendered glyph over the surface with its top-left dot at (left, top): each dot moves
// from its grey towards the text's grey by the glyph's coverage. Any coverage above 0 changes a
// white dot, so the grey edges of a letter count.
void BlendGlyph(const FT_Bitmap& bitmap, int64_t qwLeft, int64_t qwTop,
                const CMemoryContext::tagSurface& surface, uint8_t byTextGrey) {
  if (bitmap.buffer == nullptr) return;
  int64_t pitch = bitmap.pitch;
  // A negative pitch stores the rows from the bottom up; the top row is then the last one.
  const unsigned char* pTopRow =
      pitch >= 0 ? bitmap.buffer : bitmap.buffer - pitch * (static_cast<int64_t>(bitmap.rows) - 1);
  for (int64_t row = 0; row < bitmap.rows; ++row) {
    int64_t y = qwTop + row;
    if (y < 0 || y >= surface.m_nHeight) continue;
    const unsigned char* pSource = pTopRow + row * pitch;
    uint8_t* pTarget = surface.pPixels + static_cast<std::size_t>(y) * surface.m_nWidth;
    for (int64_t column = 0; column < bitmap.width; ++column) {
      int64_t x = qwLeft + column;
      if (x < 0 || x >= surface.m_nWidth) continue;
      uint32_t coverage = 0;
      if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        coverage = pSource[column];
      } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        coverage = (pSource[column >> 3] & (0x80 >> (column & 7))) != 0 ? 255 : 0;
      }
      if (coverage == 0) continue;
      uint32_t old = pTarget[x];
      pTarget[x] = static_cast<uint8_t>((old * (255 - coverage) + byTextGrey * coverage + 127) / 255);
    }
  }
}

// Walks the line's characters in the font: adds each advance to the pen (26.6 pixels) and, with
// a surface, draws the character at its pen position on the baseline. 0 or FreeType's error.
int WalkLine(const CFontFace& font, const CMemoryContext::tagSurface* pSurface,
             uint8_t byTextGrey, const char* pText, uint32_t dwLength, int64_t qwOriginX,
             int64_t qwBaseline, int64_t& qwPen) {
  FT_Face pFace = font.GetFace();
  const auto* p = reinterpret_cast<const unsigned char*>(pText);
  const unsigned char* pEnd = p + dwLength;
  while (p < pEnd) {
    uint32_t codePoint = NextCodePoint(p, pEnd);
    // An empty line reaches here as one NUL character; it is drawn as nothing.
    if (codePoint == 0) continue;
    FT_UInt glyph = FT_Get_Char_Index(pFace, codePoint);
    FT_Error error = FT_Load_Glyph(pFace, glyph, FT_LOAD_DEFAULT);
    if (error != 0) return error;
    FT_GlyphSlot pSlot = pFace->glyph;
    // Emboldening widens the advance too, so a line is measured as it is drawn.
    if (font.IsEmboldened()) FT_GlyphSlot_Embolden(pSlot);
    if (pSurface != nullptr) {
      error = FT_Render_Glyph(pSlot, FT_RENDER_MODE_NORMAL);
      if (error != 0) return error;
      BlendGlyph(pSlot->bitmap, qwOriginX + (qwPen >> 6) + pSlot->bitmap_left,
                 qwBaseline - pSlot->bitmap_top, *pSurface, byTextGrey);
    }
    qwPen += pSlot->advance.x;
  }
  return 0;
}

}  // namespace

CMemoryContext::~CMemoryContext() {
  m_pFont = nullptr;
  m_pStockFont.reset();
  if (m_pLibrary != nullptr) FT_Done_FreeType(m_pLibrary);
}

int CMemoryContext::Create() {
  if (m_pLibrary != nullptr) return 0;
  FT_Library pLibrary = nullptr;
  FT_Error error = FT_Init_FreeType(&pLibrary);
  if (error != 0) {
    SDK_LOG_SYSERR_CODE(error);
    return 1;
  }
  std::unique_ptr<CFontFace> pStock(new (std::nothrow) CFontFace);
  if (!pStock) {
    SDK_LOG_SYSERR_CODE(ENOMEM);
    FT_Done_FreeType(pLibrary);
    return 1;
  }
  const LogFontA stockDescription{};
  if (pStock->Create(pLibrary, stockDescription) != 0) {
    pStock.reset();  // the face goes before its library
    FT_Done_FreeType(pLibrary);
    return 1;
  }
  m_pLibrary = pLibrary;
  m_pStockFont = std::move(pStock);
  m_pFont = m_pStockFont.get();
  return 0;
}

CFontFace* CMemoryContext::SelectFont(CFontFace* pFont) {
  if (pFont == nullptr) return nullptr;
  CFontFace* pOld = m_pFont;
  m_pFont = pFont;
  return pOld;
}

CMemoryContext::tagSurface CMemoryContext::SelectSurface(const tagSurface& surface) {
  tagSurface old = m_surface;
  m_surface = surface;
  return old;
}

int CMemoryContext::GetTextExtent(const char* pText, uint32_t dwLength, int32_t& iWidth,
                                  int32_t& iHeight) const {
  if (m_pFont == nullptr || m_pFont->GetFace() == nullptr || (pText == nullptr && dwLength > 0)) {
    return 1;
  }
  int64_t qwPen = 0;
  int error = WalkLine(*m_pFont, nullptr, 0, pText, dwLength, 0, 0, qwPen);
  if (error != 0) return error;
  int64_t qwWidth = (std::max<int64_t>(qwPen, 0) + 63) >> 6;
  if (qwWidth > INT32_MAX) return 1;
  iWidth = static_cast<int32_t>(qwWidth);
  iHeight = m_pFont->GetLineHeight();
  return 0;
}

int CMemoryContext::TextOut(int32_t iX, int32_t iY, const char* pText, uint32_t dwLength) {
  if (m_pFont == nullptr || m_pFont->GetFace() == nullptr || (pText == nullptr && dwLength > 0)) {
    return 1;
  }
  if (m_surface.pPixels == nullptr) return 0;
  if (m_eBackgroundMode == eBackgroundOpaque) {
    int32_t iWidth = 0;
    int32_t iHeight = 0;
    int error = GetTextExtent(pText, dwLength, iWidth, iHeight);
    if (error != 0) return error;
    FillRect(iX, iY, static_cast<int32_t>(std::min<int64_t>(int64_t{iX} + iWidth, INT32_MAX)),
             static_cast<int32_t>(std::min<int64_t>(int64_t{iY} + iHeight, INT32_MAX)),
             m_dwBackgroundColour);
  }
  int64_t qwPen = 0;
  return WalkLine(*m_pFont, &m_surface, GreyOf(m_dwTextColour), pText, dwLength, iX,
                  int64_t{iY} + m_pFont->GetAscent(), qwPen);
}

void CMemoryContext::FillRect(int32_t iLeft, int32_t iTop, int32_t iRight, int32_t iBottom,
                              uint32_t dwColour) {
  if (m_surface.pPixels == nullptr) return;
  int32_t left = std::max(iLeft, 0);
  int32_t top = std::max(iTop, 0);
  int32_t right = std::min(iRight, m_surface.m_nWidth);
  int32_t bottom = std::min(iBottom, m_surface.m_nHeight);
  uint8_t grey = GreyOf(dwColour);
  for (int32_t y = top; y < bottom; ++y) {
    uint8_t* pRow = m_surface.pPixels + static_cast<std::size_t>(y) * m_surface.m_nWidth;
    for (int32_t x = left; x < right; ++x) pRow[x] = grey;
  }
}

uint32_t CMemoryContext::GetPixel(int32_t iX, int32_t iY) const {
  if (m_surface.pPixels == nullptr || iX < 0 || iY < 0 || iX >= m_surface.m_nWidth ||
      iY >= m_surface.m_nHeight) {
    return kColourInvalid;
  }
  uint32_t grey = m_surface.pPixels[static_cast<std::size_t>(iY) * m_surface.m_nWidth + iX];
  return grey | (grey << 8) | (grey << 16);
}

}  // namespace System
