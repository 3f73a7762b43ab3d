#include "CCompatibleDC.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "SdkLog.h"

namespace System {

CCompatibleDC::~CCompatibleDC() {
  // The context must not be left holding the font that is freed here.
  if (m_pContext && m_pFont) m_pContext->SelectFont(m_pOldFont);
  m_pFont.reset();
  m_pContext.reset();
}

int CCompatibleDC::Initialize() {
  if (m_pContext) {
    // The context made before stays: bitmaps and fonts selected into it keep pointing at it, and
    // a second context would leave them pointing at freed memory.
    SdkLog("CCompatibleDC::Initialize The DC Already Init\n");
    return 0;
  }
  std::unique_ptr<CMemoryContext> pContext(new (std::nothrow) CMemoryContext);
  if (!pContext) {
    SDK_LOG_SYSERR_CODE(ENOMEM);
    return 1;
  }
  if (pContext->Create() != 0) return 1;
  m_pContext = std::move(pContext);
  return 0;
}

int CCompatibleDC::SetTextFont(const LogFontA* pFont) {
  if (pFont == nullptr || !m_pContext) {
    SDK_LOG_FAILED();
    return 1;
  }
  std::unique_ptr<CFontFace> pMade(new (std::nothrow) CFontFace);
  if (!pMade) {
    SDK_LOG_SYSERR_CODE(ENOMEM);
    return 1;
  }
  if (pMade->Create(m_pContext->GetLibrary(), *pFont) != 0) return 1;
  CFontFace* pPrevious = m_pContext->SelectFont(pMade.get());
  // The font to select back is the one from before the first font made here.
  if (!m_pFont) m_pOldFont = pPrevious;
  // A font made before is no longer selected and goes now.
  m_pFont = std::move(pMade);
  return 0;
}

bool CCompatibleDC::NextLine(const char* pText, uint32_t dwLength, tagLineCursor& cursor,
                             uint32_t& dwBegin, uint32_t& dwEnd) {
  if (cursor.dwPosition >= dwLength) return false;
  dwBegin = cursor.dwPosition;
  if (!cursor.bNoMoreCrLf) {
    for (uint32_t i = dwBegin; i + 1 < dwLength; ++i) {
      if (pText[i] == '\r' && pText[i + 1] == '\n') {
        dwEnd = i;
        cursor.dwPosition = i + 2;
        return true;
      }
    }
    cursor.bNoMoreCrLf = true;
  }
  const void* pNewLine = std::memchr(pText + dwBegin, '\n', dwLength - dwBegin);
  if (pNewLine != nullptr) {
    dwEnd = static_cast<uint32_t>(static_cast<const char*>(pNewLine) - pText);
    cursor.dwPosition = dwEnd + 1;
  } else {
    dwEnd = dwLength;
    cursor.dwPosition = dwLength;
  }
  return true;
}

int32_t CCompatibleDC::GetLineText(int32_t iLength, int32_t iIndex, const char* pText,
                                   std::string& line) {
  if (pText == nullptr || iLength < 0 || iIndex < 0) return -1;
  tagLineCursor cursor;
  uint32_t dwBegin = 0;
  uint32_t dwEnd = 0;
  for (int32_t i = 0; i <= iIndex; ++i) {
    if (!NextLine(pText, static_cast<uint32_t>(iLength), cursor, dwBegin, dwEnd)) return -1;
  }
  try {
    if (dwBegin == dwEnd) {
      line.assign(1, '\0');
      return 1;
    }
    line.assign(pText + dwBegin, dwEnd - dwBegin);
  } catch (const std::bad_alloc&) {
    SDK_LOG_FAILED();
    return -1;
  }
  return static_cast<int32_t>(dwEnd - dwBegin);
}

int CCompatibleDC::TextOutA(const char* pText, uint32_t dwLength) {
  if (!m_pContext || (pText == nullptr && dwLength > 0)) {
    SDK_LOG_FAILED();
    return 0;
  }
  // An empty line is drawn as one NUL character, which takes a line's height and no width.
  static const char kEmptyLine[1] = {'\0'};
  int64_t qwWidest = 0;
  int64_t qwTop = 0;
  tagLineCursor cursor;
  uint32_t dwBegin = 0;
  uint32_t dwEnd = 0;
  // The lines are drawn where they stand in the text; no copy of a line is needed.
  while (NextLine(pText, dwLength, cursor, dwBegin, dwEnd)) {
    const char* pLine = pText + dwBegin;
    uint32_t dwLineLength = dwEnd - dwBegin;
    if (dwLineLength == 0) {
      pLine = kEmptyLine;
      dwLineLength = 1;
    }
    int32_t iLineWidth = 0;
    int32_t iLineHeight = 0;
    int error = m_pContext->GetTextExtent(pLine, dwLineLength, iLineWidth, iLineHeight);
    if (error != 0) {
      SdkLog("The GetTextExtentPoint32 Failed, syserr:%d, x:%d y:%d\n", error, 0,
             static_cast<int>(qwTop));
      return 0;
    }
    error = m_pContext->TextOut(0, static_cast<int32_t>(qwTop), pLine, dwLineLength);
    if (error != 0) {
      SDK_LOG_SYSERR_CODE(error);
      return 0;
    }
    qwWidest = std::max<int64_t>(qwWidest, iLineWidth);
    qwTop += iLineHeight;
    if (qwTop > INT32_MAX) {
      SDK_LOG_FAILED();
      return 0;
    }
  }
  m_iWidth = static_cast<int32_t>(qwWidest);
  m_iHeight = static_cast<int32_t>(qwTop);
  return 1;
}

}  // namespace System
