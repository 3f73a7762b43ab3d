/*
 * Draws a string into an in-memory device context and turns the pixels into a dot matrix. One
 * ChangeLattice overload does the drawing and fills an array with a byte per dot; the other calls
 * it, then has PackLattice squeeze the array to a bit per dot in the caller's buffer.
 * StringToLattice checks the pointers and forwards to that second overload. Zero means success,
 * and other results pass up unchanged.
 */
#include "CStringToLattice.h"

#include <cstring>

#include "CCompatibleBitmap.h"
#include "CMemoryContext.h"
#include "SdkLog.h"

namespace System {

int CStringToLattice::ChangeLattice(const char* pszText, const LogFontA* pFont,
                                    CommonKit::TSerial2DArray<unsigned char>& dots) {
  if (pszText == nullptr || pFont == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  std::size_t textLength = std::strlen(pszText);
  if (textLength > INT32_MAX) {
    SDK_LOG_FAILED();
    return 1;
  }
  auto dwLength = static_cast<uint32_t>(textLength);

  // Declared before the bitmap, so that the bitmap is selected out and freed before the context.
  CCompatibleDC dc;
  if (dc.Initialize() != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  // Sets the font on dc, which the drawing below relies on, so it has to run before the final
  // bitmap and text.
  if (RefreshCompatibleDimension(dc, pszText, dwLength, *pFont) != 0) return 1;

  CCompatibleBitmap bitmap;
  if (bitmap.Initialize(dc) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  CMemoryContext* pContext = dc.GetContext();
  pContext->SetBkMode(CMemoryContext::eBackgroundOpaque);
  pContext->SetBkColor(CMemoryContext::kColourWhite);
  pContext->SetTextColor(CMemoryContext::kColourBlack);
  // The background is painted first, or it would cover the text. TextOutA reports success with 1,
  // the other calls with 0.
  if (bitmap.RedrawBackground(dc) != 0 || dc.TextOutA(pszText, dwLength) != 1) {
    SDK_LOG_FAILED();
    return 1;
  }

  int32_t iWidth = dc.GetWidth();
  int32_t iHeight = dc.GetHeight();
  if (dots.Initialize(static_cast<uint32_t>(iHeight), static_cast<uint32_t>(iWidth)) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  for (int32_t y = 0; y < iHeight; ++y) {
    unsigned char* pRow = dots.GetRow(static_cast<uint32_t>(y))->pData;
    for (int32_t x = 0; x < iWidth; ++x) {
      // A dot that cannot be read stays clear.
      uint32_t dwColour = pContext->GetPixel(x, y);
      // Any shade other than pure white counts as a set dot, not just black.
      if (dwColour != CMemoryContext::kColourWhite && dwColour != CMemoryContext::kColourInvalid) {
        pRow[x] = 1;
      }
    }
  }
  return 0;
}

// On entry *pdwLength is the buffer size in bytes; on success it is the number of dots. The width
// and height are written only on success.
int CStringToLattice::ChangeLattice(const char* pszText, const LogFontA* pFont,
                                    unsigned char* pBuffer, uint32_t* pdwLength,
                                    uint32_t& dwWidth, uint32_t& dwHeight) {
  if (pszText == nullptr || pFont == nullptr || pBuffer == nullptr || pdwLength == nullptr ||
      *pdwLength == 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  CommonKit::TSerial2DArray<unsigned char> dots;
  if (ChangeLattice(pszText, pFont, dots) != 0) return 1;
  // An empty drawing is a success with length 0, and the buffer is left untouched.
  if (dots.GetWidth() < 1 || dots.GetHeight() < 1) {
    *pdwLength = 0;
  } else {
    int result = PackLattice(dots, pBuffer, pdwLength);
    if (result != 0) return result;
  }
  dwWidth = dots.GetWidth();
  dwHeight = dots.GetHeight();
  return 0;
}

// Draws the text twice, the second time with a temporary bitmap and the requested font in place.
int CStringToLattice::RefreshCompatibleDimension(CCompatibleDC& dc, const char* pText,
                                                 uint32_t dwLength, const LogFontA& font) {
  // Each step logs its own failure; the bitmap goes when this function returns.
  if (dc.TextOutA(pText, dwLength) != 1) return 1;
  CCompatibleBitmap bitmap;
  if (bitmap.Initialize(dc) != 0) return 1;
  if (dc.SetTextFont(&font) != 0) return 1;
  if (dc.TextOutA(pText, dwLength) != 1) return 1;
  return 0;
}

int CStringToLattice::PackLattice(const CommonKit::TSerial2DArray<unsigned char>& dots,
                                  unsigned char* pBuffer, uint32_t* pdwLength) {
  if (pBuffer == nullptr || pdwLength == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  uint64_t qwWidth = dots.GetWidth();
  uint64_t qwHeight = dots.GetHeight();
  // Rows start on a byte boundary, so the width is rounded up: 10 dots take (10 + 7) / 8 = 2
  // bytes, and 3 such rows take 6.
  uint64_t qwRowBytes = (qwWidth + 7) / 8;
  uint64_t qwPacked = qwRowBytes * qwHeight;
  // Tested before any write, so result 5 leaves the buffer and *pdwLength as they were.
  if (*pdwLength < qwPacked) {
    SdkLogging::CFunctionName function(__PRETTY_FUNCTION__);
    SdkLog("[%s : %d] Parameter Dimension Small:%d size:%d x:%d y:%d.\n", function.c_str(),
           __LINE__, static_cast<int>(*pdwLength), static_cast<int>(qwPacked),
           static_cast<int>(qwWidth), static_cast<int>(qwHeight));
    return 5;
  }
  for (uint64_t y = 0; y < qwHeight; ++y) {
    const unsigned char* pDots = dots.GetRow(static_cast<uint32_t>(y))->pData;
    unsigned char* pOut = pBuffer + y * qwRowBytes;
    // The bits past the last dot of a row stay clear.
    std::memset(pOut, 0, qwRowBytes);
    for (uint64_t x = 0; x < qwWidth; ++x) {
      // The leftmost dot goes into the lowest bit: x = 10 sets bit 2 (0x04) of byte 1.
      if (pDots[x] != 0) pOut[x >> 3] |= static_cast<unsigned char>(1u << (x & 7));
    }
  }
  // The count of dots, not of the bytes written: width x height fits, as the array's cells do.
  *pdwLength = static_cast<uint32_t>(qwWidth * qwHeight);
  return 0;
}

int StringToLattice(const char* pszText, const LogFontA* pFont, unsigned char* pBuffer,
                    uint32_t* pdwLength, uint32_t* pdwWidth, uint32_t* pdwHeight) {
  static constexpr const char* kExportName = "KestoClient_StringToLattice";
  // A null pointer gives 4 here, while a zero *pdwLength gets through and comes back from
  // ChangeLattice as 1.
  if (pszText == nullptr || pFont == nullptr || pBuffer == nullptr || pdwLength == nullptr) {
    SDK_LOG_WORD_AS(kExportName, "Failed");
    return 4;
  }
  CStringToLattice lattice;
  uint32_t dwWidth = 0;
  uint32_t dwHeight = 0;
  int result = lattice.ChangeLattice(pszText, pFont, pBuffer, pdwLength, dwWidth, dwHeight);
  if (result != 0) {
    SDK_LOG_WORD_AS(kExportName, "Failed");
    return result;
  }
  // The size is optional, but is stored only when both pointers are given.
  if (pdwWidth != nullptr && pdwHeight != nullptr) {
    *pdwWidth = dwWidth;
    *pdwHeight = dwHeight;
  }
  return 0;
}

}  // namespace System
