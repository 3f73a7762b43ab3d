/*
 * Converts text between UTF-8 and UTF-16 in a single pass each way. Reading UTF-8 is strict and
 * stops at the first bad sequence with a message, whereas reading UTF-16 cannot fail because what
 * has no encoding is replaced.
 */
#include "NpTextCodec.h"

namespace NpLumiraView {

bool Utf8ToUtf16(const char* pBytes, uint32_t dwCount, std::u16string& strOut, std::string& strError) {
  // After a failure the output holds the characters decoded before the bad sequence, so callers
  // must discard it.
  strOut.clear();
  const auto* p = reinterpret_cast<const uint8_t*>(pBytes);
  uint32_t i = 0;
  while (i < dwCount) {
    uint8_t byLead = p[i];
    uint32_t dwFollow = 0, dwCode = 0, dwMinimum = 0;
    if (byLead < 0x80) {
      strOut += char16_t(byLead);
      ++i;
      continue;
    } else if ((byLead & 0xE0) == 0xC0) {
      // The minimum is the smallest code point that needs this length. The bytes C0 80 decode to
      // 0, which is below 0x80, so they are refused further down.
      dwFollow = 1, dwCode = byLead & 0x1F, dwMinimum = 0x80;
    } else if ((byLead & 0xF0) == 0xE0) {
      dwFollow = 2, dwCode = byLead & 0x0F, dwMinimum = 0x800;
    } else if ((byLead & 0xF8) == 0xF0) {
      dwFollow = 3, dwCode = byLead & 0x07, dwMinimum = 0x10000;
    } else {
      // A continuation byte in lead position, or a byte from F8 up, starts no sequence.
      strError = kNotConvertible;
      return false;
    }
    for (uint32_t k = 1; k <= dwFollow; ++k) {
      if (i + k >= dwCount) {
        strError = kIncompleteUtf8;
        return false;
      }
      if ((p[i + k] & 0xC0) != 0x80) {
        strError = kInvalidUtf8;
        return false;
      }
      // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      dwCode = dwCode << 6 | (p[i + k] & 0x3F);
    }
    // Overlong forms, encoded surrogates and values past U+10FFFF are no characters.
    if (dwCode < dwMinimum || (dwCode >= 0xD800 && dwCode <= 0xDFFF) || dwCode > 0x10FFFF) {
      strError = kInvalidUtf8;
      return false;
    }
    if (dwCode >= 0x10000) {
      // U+1F600 leaves 0xF600, which splits into 0x3D and 0x200 and gives the pair D83D DE00.
      dwCode -= 0x10000;
      strOut += char16_t(0xD800 + (dwCode >> 10));
      strOut += char16_t(0xDC00 + (dwCode & 0x3FF));
    } else {
      strOut += char16_t(dwCode);
    }
    i += dwFollow + 1;
  }
  return true;
}

std::string Utf16ToUtf8(const std::u16string& strText) {
  std::string strOut;
  for (std::size_t i = 0; i < strText.size(); ++i) {
    uint32_t dwCode = strText[i];
    if (dwCode >= 0xD800 && dwCode <= 0xDBFF && i + 1 < strText.size() && strText[i + 1] >= 0xDC00 &&
        strText[i + 1] <= 0xDFFF) {
      // The reverse step: D83D DE00 becomes 0x1F600, and the extra increment skips the low half.
      dwCode = 0x10000 + ((dwCode - 0xD800) << 10) + (strText[i + 1] - 0xDC00);
      ++i;
    } else if (dwCode >= 0xD800 && dwCode <= 0xDFFF) {
      dwCode = 0xFFFD;
    }
    if (dwCode < 0x80) {
      strOut += char(dwCode);
    } else if (dwCode < 0x800) {
      strOut += char(0xC0 | dwCode >> 6);
      strOut += char(0x80 | (dwCode & 0x3F));
    } else if (dwCode < 0x10000) {
      strOut += char(0xE0 | dwCode >> 12);
      strOut += char(0x80 | ((dwCode >> 6) & 0x3F));
      strOut += char(0x80 | (dwCode & 0x3F));
    } else {
      strOut += char(0xF0 | dwCode >> 18);
      strOut += char(0x80 | ((dwCode >> 12) & 0x3F));
      strOut += char(0x80 | ((dwCode >> 6) & 0x3F));
      strOut += char(0x80 | (dwCode & 0x3F));
    }
  }
  return strOut;
}

}  // namespace NpLumiraView
