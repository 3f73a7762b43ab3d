#pragma once

// The narrow font description that callers hand to the text lattice: 60 bytes in the callers'
// memory order, the same shape as the font records the device pages keep. Heights are pixels: a
// negative height is the character height (the em), a positive one the cell height (ascent plus
// descent), 0 a default. The face name is UTF-8 and need not be terminated when it fills all 32
// bytes.

#include <cstddef>
#include <cstdint>

struct LogFontA {
  int32_t iHeight;
  int32_t iWidth;
  int32_t iEscapement;
  int32_t iOrientation;
  int32_t iWeight;  // 0 for the default, else 1 to 1000 (400 regular, 700 bold)
  uint8_t byItalic;
  uint8_t byUnderline;
  uint8_t byStrikeOut;
  uint8_t byCharSet;
  uint8_t byOutPrecision;
  uint8_t byClipPrecision;
  uint8_t byQuality;
  uint8_t byPitchAndFamily;
  char acFaceName[32];
};

static_assert(sizeof(LogFontA) == 60, "LogFontA is the callers' 60-byte record");
static_assert(offsetof(LogFontA, byItalic) == 20 && offsetof(LogFontA, acFaceName) == 28,
              "LogFontA keeps the callers' field offsets");
