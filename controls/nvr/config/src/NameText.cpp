/*
 * Converts UTF-8 text to UTF-16, measures it in GBK and stores it in fixed-size fields without
 * splitting a character. CharLength decodes one character at a time and is the shared base of the
 * UTF-16 conversion and the UTF-8 cut. Both step over a malformed byte singly, so they always
 * reach the end of the text.
 */
#include "NameText.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace NvrConfig {

namespace {

// The length of the UTF-8 character at the start, or 0 when it is not a valid one.
std::size_t CharLength(std::string_view strText, char32_t& cOut) {
  const auto by = [&](std::size_t i) { return static_cast<uint8_t>(strText[i]); };
  // The text must not be empty; both callers test that in their loops.
  const uint8_t byLead = by(0);
  std::size_t nLength = 0;
  char32_t c = 0;
  if (byLead < 0x80) {
    cOut = byLead;
    return 1;
  }
  if ((byLead & 0xE0) == 0xC0) {
    nLength = 2;
    c = byLead & 0x1F;
  } else if ((byLead & 0xF0) == 0xE0) {
    nLength = 3;
    c = byLead & 0x0F;
  } else if ((byLead & 0xF8) == 0xF0) {
    nLength = 4;
    c = byLead & 0x07;
  } else {
    return 0;
  }
  if (strText.size() < nLength) return 0;
  for (std::size_t i = 1; i < nLength; ++i) {
    if ((by(i) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (by(i) & 0x3F);
  }
  // Smallest value allowed for each length, indexed by the length. It refuses overlong forms: C0
  // 80 decodes to 0, below 0x80.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[nLength] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  cOut = c;
  return nLength;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view strText) {
  std::u16string strOut;
  while (!strText.empty()) {
    char32_t c = 0;
    std::size_t nLength = CharLength(strText, c);
    if (nLength == 0) {
      c = 0xFFFD;
      nLength = 1;
    }
    if (c >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper bits give D83D and lower ten bits DE00.
      strOut.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      strOut.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      strOut.push_back(static_cast<char16_t>(c));
    }
    strText.remove_prefix(nLength);
  }
  return strOut;
}

std::string CutUtf8(const std::string& strText, std::size_t nBytes) {
  std::size_t nEnd = 0;
  std::string_view strRest(strText);
  while (!strRest.empty()) {
    char32_t c = 0;
    std::size_t nLength = CharLength(strRest, c);
    if (nLength == 0) nLength = 1;
    // A character that would pass the limit ends the cut: a one-byte letter and a two-byte one
    // with a limit of 2 keep only the first.
    if (nEnd + nLength > nBytes) break;
    nEnd += nLength;
    strRest.remove_prefix(nLength);
  }
  return strText.substr(0, nEnd);
}

// Returns -1 when the converter cannot be opened or the text is malformed or has no GBK form;
// empty text gives 0.
int32_t GbkByteCount(const std::string& strText) {
  iconv_t hCodec = iconv_open("GBK", "UTF-8");
  if (hCodec == reinterpret_cast<iconv_t>(-1)) return -1;
  std::string strIn = strText;
  char acOut[256];
  char* pIn = strIn.data();
  std::size_t nIn = strIn.size();
  int64_t nTotal = 0;
  bool bFailed = false;
  while (nIn > 0 && !bFailed) {
    char* pOut = acOut;
    std::size_t nOut = sizeof acOut;
    const std::size_t nResult = iconv(hCodec, &pIn, &nIn, &pOut, &nOut);
    nTotal += static_cast<int64_t>(sizeof acOut - nOut);
    // E2BIG only means that acOut is full. Its bytes are already counted, so the next pass reuses
    // the buffer.
    if (nResult == static_cast<std::size_t>(-1) && errno != E2BIG) bFailed = true;
  }
  iconv_close(hCodec);
  if (bFailed || nTotal > std::numeric_limits<int32_t>::max()) return -1;
  return static_cast<int32_t>(nTotal);
}

void StoreUtf8Field(char* pField, std::size_t nSize, const std::string& strText) {
  if (nSize == 0) return;
  // Clearing the whole field removes the old tail and supplies the terminator, for which one byte
  // is held back below.
  std::memset(pField, 0, nSize);
  const std::string strCut = CutUtf8(strText, nSize - 1);
  std::memcpy(pField, strCut.data(), strCut.size());
}

void StoreUtf16Field(char16_t* pField, std::size_t nUnits, const std::string& strText) {
  if (nUnits == 0) return;
  std::memset(pField, 0, nUnits * sizeof(char16_t));
  const std::u16string strWide = Utf8ToUtf16(strText);
  // nUnits counts 16-bit units, not bytes; a field of 4 holds three and the terminator.
  std::size_t nCount = std::min(strWide.size(), nUnits - 1);
  // A surrogate pair is kept whole or left out.
  if (nCount > 0 && nCount < strWide.size() && strWide[nCount - 1] >= 0xD800 && strWide[nCount - 1] <= 0xDBFF) --nCount;
  std::memcpy(pField, strWide.data(), nCount * sizeof(char16_t));
}

}  // namespace NvrConfig
