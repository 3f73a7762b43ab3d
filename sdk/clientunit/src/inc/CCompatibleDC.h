#pragma once

// The drawing context of the text lattice: a memory context with the caller's font, which draws a
// text line by line from the left edge and keeps the size of what it drew last. Used by one thread
// at a time.

#include <cstdint>
#include <memory>
#include <string>

#include "CFontFace.h"
#include "CMemoryContext.h"
#include "LogFontA.h"

namespace System {

class CCompatibleDC {
 public:
  CCompatibleDC() = default;
  // Selects the stock font back before the font made for the context is freed, and frees the
  // context last. Bitmaps selected into it must be gone first.
  virtual ~CCompatibleDC();
  CCompatibleDC(const CCompatibleDC&) = delete;
  CCompatibleDC& operator=(const CCompatibleDC&) = delete;

  // Makes the memory context. 0; 1 with the error logged.
  int Initialize();
  // Makes a font from the description and selects it in place of the one made before. 0; 1
  // ("Failed" for a null description or no context, else the font's own error line).
  int SetTextFont(const LogFontA* pFont);
  // Draws the first dwLength bytes of the UTF-8 text line by line (lines as GetLineText cuts
  // them), each line's cell below the one before, starting at the top-left corner. Afterwards the
  // width is the widest line's and the height the sum of the line heights. Note: 1 for success, 0
  // on failure (with a log line).
  int TextOutA(const char* pText, uint32_t dwLength);

  // Copies line iIndex (from 0) of the first iLength bytes of pText into line and gives its
  // length; -1 when there is no such line. A line ends at the first "\r\n" after its start, or,
  // when the rest of the text has none, at its first "\n"; the last line ends with the text, and a
  // line break at the very end starts no further line. An empty line is given as one NUL
  // character (length 1), so that it still takes a line's height.
  static int32_t GetLineText(int32_t iLength, int32_t iIndex, const char* pText,
                             std::string& line);

  CMemoryContext* GetContext() const { return m_pContext.get(); }
  // The size of the text drawn last, in pixels.
  int32_t GetWidth() const { return m_iWidth; }
  int32_t GetHeight() const { return m_iHeight; }

 private:
  // Walks the text's lines in order without copying them.
  struct tagLineCursor {
    uint32_t dwPosition = 0;
    // Set once the rest of the text has no "\r\n": from then on only "\n" is looked for, so
    // that cutting a text into lines stays linear in its length.
    bool bNoMoreCrLf = false;
  };
  // The next line as [begin, end); false when the text is used up.
  static bool NextLine(const char* pText, uint32_t dwLength, tagLineCursor& cursor,
                       uint32_t& dwBegin, uint32_t& dwEnd);

  std::unique_ptr<CMemoryContext> m_pContext;
  std::unique_ptr<CFontFace> m_pFont;
  CFontFace* m_pOldFont = nullptr;
  int32_t m_iWidth = 0;
  int32_t m_iHeight = 0;
};

}  // namespace System
