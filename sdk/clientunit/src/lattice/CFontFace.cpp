#include "CFontFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "SdkLog.h"

namespace System {

namespace {

struct PatternDeleter {
  void operator()(FcPattern* pPattern) const { FcPatternDestroy(pPattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

struct FaceDeleter {
  void operator()(FT_Face pFace) const { FT_Done_Face(pFace); }
};
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

// Rounds a non-negative quotient up.
int64_t DivideUp(int64_t numerator, int64_t denominator) {
  return (numerator + denominator - 1) / denominator;
}

// Rounds a non-negative quotient to the nearest whole number.
int64_t DivideNearest(int64_t numerator, int64_t denominator) {
  return (numerator + denominator / 2) / denominator;
}

// The fontconfig pattern for the description; null when fontconfig has no memory.
PatternPtr MakePattern(const LogFontA& font, int64_t pixelHeight) {
  PatternPtr pattern(FcPatternCreate());
  if (!pattern) return nullptr;
  // The face name fills the whole field without a terminator when it is 32 bytes long.
  char acFamily[sizeof font.m_szFaceName + 1] = {};
  std::memcpy(acFamily, font.m_szFaceName, strnlen(font.m_szFaceName, sizeof font.m_szFaceName));
  // An empty name leaves the family to fontconfig's default (sans-serif).
  bool bAdded = acFamily[0] == '\0' ||
                FcPatternAddString(pattern.get(), FC_FAMILY,
                                   reinterpret_cast<const FcChar8*>(acFamily)) != FcFalse;
  // Weights are on the OpenType scale (400 regular, 700 bold); 0 asks for the regular weight.
  int weight = font.m_nWeight <= 0 ? 400 : std::min(font.m_nWeight, 1000);
  bAdded = bAdded &&
           FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight)) != FcFalse;
  bAdded = bAdded && FcPatternAddInteger(pattern.get(), FC_SLANT,
                                         font.m_byItalic != 0 ? FC_SLANT_ITALIC : FC_SLANT_ROMAN) !=
                         FcFalse;
  bAdded = bAdded && FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE,
                                        static_cast<double>(pixelHeight)) != FcFalse;
  if (!bAdded) return nullptr;
  return pattern;
}

}  // namespace

CFontFace::~CFontFace() { Release(); }

void CFontFace::Release() {
  if (m_pFace != nullptr) FT_Done_Face(m_pFace);
  m_pFace = nullptr;
  m_iAscent = 0;
  m_iLineHeight = 0;
  m_bEmboldened = false;
}

int CFontFace::Create(FT_LibraryRec_* pLibrary, const LogFontA& font) {
  Release();
  if (pLibrary == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  // In 64 bits: the most negative height has no 32-bit opposite.
  int64_t pixelHeight = font.m_nHeight == 0 ? kDefaultCharacterHeight : std::llabs(font.m_nHeight);
  bool bCellHeight = font.m_nHeight > 0;
  if (pixelHeight > kMaxPixelsPerEm) {
    SDK_LOG_FAILED();
    return 1;
  }

  PatternPtr pattern = MakePattern(font, pixelHeight);
  if (!pattern || FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern) == FcFalse) {
    SDK_LOG_FAILED();
    return 1;
  }
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
  FcChar8* pszFile = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &pszFile) != FcResultMatch) {
    SDK_LOG_FAILED();
    return 1;
  }
  int faceIndex = 0;
  if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &faceIndex) != FcResultMatch) faceIndex = 0;

  FT_Face pOpened = nullptr;
  FT_Error error =
      FT_New_Face(pLibrary, reinterpret_cast<const char*>(pszFile), faceIndex, &pOpened);
  if (error != 0) {
    SDK_LOG_SYSERR_CODE(error);
    return 1;
  }
  FacePtr face(pOpened);

  int64_t ascent = 0;
  int64_t lineHeight = 0;
  if (FT_IS_SCALABLE(pOpened)) {
    int64_t unitsPerEm = pOpened->units_per_EM;
    int64_t ascender = std::max<int64_t>(pOpened->ascender, 0);
    int64_t descender = std::max<int64_t>(-static_cast<int64_t>(pOpened->descender), 0);
    int64_t cell = ascender + descender;
    if (unitsPerEm <= 0 || cell <= 0) {
      SDK_LOG_FAILED();
      return 1;
    }
    int64_t pixelsPerEm = pixelHeight;
    if (bCellHeight) {
      // The cell is exactly the asked height; the em is scaled from the font's own cell.
      pixelsPerEm = std::max<int64_t>(DivideNearest(pixelHeight * unitsPerEm, cell), 1);
      ascent = DivideNearest(pixelHeight * ascender, cell);
      lineHeight = pixelHeight;
    } else {
      ascent = DivideUp(ascender * pixelsPerEm, unitsPerEm);
      lineHeight = ascent + DivideUp(descender * pixelsPerEm, unitsPerEm);
    }
    if (pixelsPerEm > kMaxPixelsPerEm) {
      SDK_LOG_FAILED();
      return 1;
    }
    error = FT_Set_Pixel_Sizes(pOpened, 0, static_cast<FT_UInt>(pixelsPerEm));
  } else if (pOpened->num_fixed_sizes > 0) {
    // A bitmap font: the strike nearest the asked height.
    int nearest = 0;
    for (int i = 1; i < pOpened->num_fixed_sizes; ++i) {
      if (std::llabs(pOpened->available_sizes[i].height - pixelHeight) <
          std::llabs(pOpened->available_sizes[nearest].height - pixelHeight)) {
        nearest = i;
      }
    }
    error = FT_Select_Size(pOpened, nearest);
    if (error == 0) {
      // The strike's metrics are in 26.6 pixels.
      ascent = DivideUp(std::max<int64_t>(pOpened->size->metrics.ascender, 0), 64);
      lineHeight = ascent + DivideUp(std::max<int64_t>(-pOpened->size->metrics.descender, 0), 64);
      if (lineHeight <= 0) lineHeight = ascent = pOpened->available_sizes[nearest].height;
    }
  } else {
    SDK_LOG_FAILED();
    return 1;
  }
  if (error != 0) {
    SDK_LOG_SYSERR_CODE(error);
    return 1;
  }
  // fontconfig's rules slant a face that has no italic and embolden one that has no bold.
  FcMatrix* pMatrix = nullptr;
  if (FcPatternGetMatrix(match.get(), FC_MATRIX, 0, &pMatrix) == FcResultMatch &&
      pMatrix != nullptr) {
    // 16.16 fixed point; FreeType's y axis points up as fontconfig's does.
    FT_Matrix matrix;
    matrix.xx = static_cast<FT_Fixed>(pMatrix->xx * 0x10000);
    matrix.xy = static_cast<FT_Fixed>(pMatrix->xy * 0x10000);
    matrix.yx = static_cast<FT_Fixed>(pMatrix->yx * 0x10000);
    matrix.yy = static_cast<FT_Fixed>(pMatrix->yy * 0x10000);
    FT_Set_Transform(pOpened, &matrix, nullptr);
  }
  FcBool bEmbolden = FcFalse;
  m_bEmboldened = FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &bEmbolden) == FcResultMatch &&
                  bEmbolden != FcFalse;
  m_pFace = face.release();
  m_iAscent = static_cast<int32_t>(ascent);
  m_iLineHeight = static_cast<int32_t>(lineHeight);
  return 0;
}

}  // namespace System
