#pragma once

// A font of the graphics layer under the text lattice: the face that fontconfig matches for a
// LogFontA, opened with FreeType at the description's pixel size, with the line metrics that text
// measuring uses. Used by one thread at a time; the FreeType library it was opened with must
// outlive it.

#include <cstdint>

#include "LogFontA.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace System {

class CFontFace {
 public:
  // The character height in pixels that a height of 0 asks for (12 points on a 96-dpi screen).
  static constexpr int32_t kDefaultCharacterHeight = 16;
  // FreeType sizes a face to at most this many pixels per em.
  static constexpr int64_t kMaxPixelsPerEm = 0xFFFF;

  CFontFace() = default;
  ~CFontFace();
  CFontFace(const CFontFace&) = delete;
  CFontFace& operator=(const CFontFace&) = delete;

  // Matches the description's face name, weight and italic flag through fontconfig (the nearest
  // installed font when the name is not there; a weight or slant the family lacks is made up as
  // fontconfig's rules ask) and sizes the face: a negative height is the em in
  // pixels, a positive one the cell (ascent plus descent), 0 the default character height. A face
  // held before is closed first. 0; 1 when no font matches or the size is beyond the face
  // ("Failed"), or when FreeType cannot open or size the face (its error logged as the system
  // error).
  int Create(FT_LibraryRec_* pLibrary, const LogFontA& font);

  FT_FaceRec_* GetFace() const { return m_pFace; }
  // Pixels from the top of a line to the baseline.
  int32_t GetAscent() const { return m_iAscent; }
  // Pixels from one line's top to the next one's: ascent plus descent, no extra gap.
  int32_t GetLineHeight() const { return m_iLineHeight; }
  // Set when the installed family has no face of the asked weight and its glyphs are made bolder
  // when they are loaded. (A missing italic face is slanted by the face's transform instead.)
  bool IsEmboldened() const { return m_bEmboldened; }

 private:
  void Release();

  FT_FaceRec_* m_pFace = nullptr;
  int32_t m_iAscent = 0;
  int32_t m_iLineHeight = 0;
  bool m_bEmboldened = false;
};

}  // namespace System
