#pragma once

// The memory device context of the graphics layer under the text lattice, built on FreeType: it
// holds the selected font and the selected bitmap (one grey level per dot, 255 white, rows from
// the top) and draws UTF-8 text into it in the text colour, over the background colour when the
// background mode is opaque. Colours are 0x00BBGGRR words; a dot reads back as its grey level in
// all three channels. Used by one thread at a time.

#include <cstdint>
#include <memory>

struct FT_LibraryRec_;

namespace System {

class CFontFace;

class CMemoryContext {
 public:
  // A bitmap as the context draws into it; the owner keeps the pixels alive while it is selected.
  struct tagSurface {
    uint8_t* pPixels = nullptr;  // m_nWidth x m_nHeight grey levels, rows from the top
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
  };

  enum eBackgroundMode { eBackgroundTransparent = 1, eBackgroundOpaque = 2 };

  static constexpr uint32_t kColourWhite = 0xFFFFFF;
  static constexpr uint32_t kColourBlack = 0x000000;
  // What GetPixel answers for a dot outside the selected bitmap.
  static constexpr uint32_t kColourInvalid = 0xFFFFFFFF;

  CMemoryContext() = default;
  // Releases the stock font and then the FreeType library, which every face opened with it needs.
  ~CMemoryContext();
  CMemoryContext(const CMemoryContext&) = delete;
  CMemoryContext& operator=(const CMemoryContext&) = delete;

  // Opens the FreeType library and the stock font (the description with every field 0), which
  // becomes the selected font; no bitmap is selected, so text is only measured. 0; 1 with the
  // error logged (FreeType's as the system error).
  int Create();

  FT_LibraryRec_* GetLibrary() const { return m_pLibrary; }

  // Selects a font and returns the one selected before. The caller keeps the font and selects the
  // old one back before it frees it. A null font is refused (the selection stays, null returned).
  CFontFace* SelectFont(CFontFace* pFont);
  // Selects a bitmap and returns the one selected before (an empty surface selects none).
  tagSurface SelectSurface(const tagSurface& surface);
  const tagSurface& GetSurface() const { return m_surface; }

  void SetBkMode(eBackgroundMode eMode) { m_eBackgroundMode = eMode; }
  void SetBkColor(uint32_t dwColour) { m_dwBackgroundColour = dwColour; }
  void SetTextColor(uint32_t dwColour) { m_dwTextColour = dwColour; }

  // Measures one line of UTF-8 text in the selected font: the width is the sum of the characters'
  // advances, the height the font's line height. A NUL character takes no room. 0, or FreeType's
  // error (1 without a font, or for a line wider than 32 bits).
  int GetTextExtent(const char* pText, uint32_t dwLength, int32_t& iWidth, int32_t& iHeight) const;
  // Draws one line with the top-left corner of its cell at (x, y), clipped to the selected bitmap;
  // with none selected nothing is drawn. In the opaque mode the line's cell is filled with the
  // background colour first. 0, or FreeType's error (1 without a font).
  int TextOut(int32_t iX, int32_t iY, const char* pText, uint32_t dwLength);
  // Fills the rectangle (right and bottom excluded), clipped to the selected bitmap.
  void FillRect(int32_t iLeft, int32_t iTop, int32_t iRight, int32_t iBottom, uint32_t dwColour);
  // The colour of one dot of the selected bitmap; kColourInvalid outside it.
  uint32_t GetPixel(int32_t iX, int32_t iY) const;

 private:
  FT_LibraryRec_* m_pLibrary = nullptr;
  std::unique_ptr<CFontFace> m_pStockFont;
  CFontFace* m_pFont = nullptr;
  tagSurface m_surface;
  eBackgroundMode m_eBackgroundMode = eBackgroundOpaque;
  uint32_t m_dwBackgroundColour = kColourWhite;
  uint32_t m_dwTextColour = kColourBlack;
};

}  // namespace System
