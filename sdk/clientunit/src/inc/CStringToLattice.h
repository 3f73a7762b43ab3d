#pragma once

// Renders a text in a font black on white and reads it back as a dot matrix, for the on-screen
// titles of devices: a dot is set wherever the drawing is not white, grey letter edges included.
// Used by one thread at a time per object; objects on different threads do not meet.

#include <cstdint>

#include "CCompatibleDC.h"
#include "LogFontA.h"
#include "TSerial2DArray.h"

namespace System {

class CStringToLattice {
 public:
  // Draws the NUL-terminated UTF-8 text in the font and keeps every dot, rows from the top, in
  // dots (1 set, 0 clear), an array of the measured width and height (either may be 0). 0; 1
  // ("Failed") for a null text or font, or when a drawing step fails.
  int ChangeLattice(const char* pszText, const LogFontA* pFont,
                    CommonKit::TSerial2DArray<unsigned char>& dots);

  // The packed form. *pdwLength holds the buffer's capacity in bytes. On 0 the buffer holds
  // height rows of (width + 7) / 8 bytes from the top, eight dots a byte with the leftmost dot in
  // the lowest bit, *pdwLength is width x height (dots, not bytes) and dwWidth and dwHeight the
  // size in dots; a text without dots gives length 0 and the measured size. 1 ("Failed") for a
  // null text, font, buffer or length, a capacity of 0, or a failed drawing step; 5 when the
  // packed dots do not fit the capacity (nothing is written).
  int ChangeLattice(const char* pszText, const LogFontA* pFont, unsigned char* pBuffer,
                    uint32_t* pdwLength, uint32_t& dwWidth, uint32_t& dwHeight);

  // Measures the text in the context's stock font, makes a bitmap of that size, selects a font
  // made from the description and draws the text again: the context's width and height are then
  // the lattice's size. The bitmap is released again; the font stays selected. 0; 1 with the
  // failing step's line.
  int RefreshCompatibleDimension(CCompatibleDC& dc, const char* pText, uint32_t dwLength,
                                 const LogFontA& font);

  // Packs the dots as the packed form of ChangeLattice does; *pdwLength is the capacity in bytes
  // and becomes width x height on 0. 1 ("Failed") for a null buffer or length; 5 with the
  // dimension line when the packed dots do not fit (nothing is written).
  static int PackLattice(const CommonKit::TSerial2DArray<unsigned char>& dots,
                         unsigned char* pBuffer, uint32_t* pdwLength);
};

// Everything the exported call does: 4 ("Failed") for a null text, font, buffer or length (the
// service need not be started); otherwise the packed form of ChangeLattice, whose failure (1 or
// 5) is returned after a "Failed" line; on 0 the width and height in dots are written when both
// pointers are given. The lines name KestoClient_StringToLattice. Throws nothing.
int StringToLattice(const char* pszText, const LogFontA* pFont, unsigned char* pBuffer,
                    uint32_t* pdwLength, uint32_t* pdwWidth, uint32_t* pdwHeight);

}  // namespace System
