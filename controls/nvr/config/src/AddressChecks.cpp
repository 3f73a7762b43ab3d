/*
 * Checks typed e-mail and MAC address texts character by character with plain ASCII tests; the MAC
 * check also converts the text to its six bytes.
 */
#include "AddressChecks.h"

#include <cstring>

namespace NvrConfig {

namespace {

// Spelled-out ranges keep the result independent of the locale, and bytes of UTF-8 multi-byte
// characters simply fail.
bool IsAsciiLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Knows upper-case digits only, so ParseMacAddress must raise the letters first; -1 marks anything
// else.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool IsValidEmailAddress(const char* pszText) {
  if (pszText == nullptr) return false;
  if (*pszText == '\0') return true;
  const char* pAt = std::strchr(pszText, '@');
  if (pAt == nullptr || pAt == pszText) return false;
  // At least three characters after the at sign.
  if (std::strlen(pAt) <= 3) return false;
  for (const char* p = pszText; p < pAt; ++p) {
    const bool bMark = *p == '_' || *p == '-' || *p == '.';
    if (!IsAsciiLetterOrDigit(*p) && !bMark) return false;
    if (bMark && (p == pszText || p + 1 == pAt)) return false;
  }
  const char* pDomain = pAt + 1;
  if (std::strchr(pDomain, '@') != nullptr || std::strchr(pDomain, '.') == nullptr) return false;
  char cLast = '.';  // a dot first counts as two dots in a row
  for (const char* p = pDomain; *p != '\0'; ++p) {
    if (*p == '.') {
      if (cLast == '.') return false;
    } else if (!IsAsciiLetterOrDigit(*p)) {
      return false;
    }
    cLast = *p;
  }
  // The loop catches doubled dots only, so a trailing one, as in "a@bc.", is refused here.
  return cLast != '.';
}

bool ParseMacAddress(char* pszText, uint8_t abyMac[6]) {
  if (pszText == nullptr || std::strlen(pszText) != 17) return false;
  for (int nSeparator = 2; nSeparator < 17; nSeparator += 3)
    if (pszText[nSeparator] != ':' && pszText[nSeparator] != '-') return false;
  for (int i = 0; i < 6; ++i) {
    char* pDigits = pszText + 3 * i;
    // Rewrites the caller's buffer, which must therefore be writable.
    for (int k = 0; k < 2; ++k)
      if (pDigits[k] >= 'a' && pDigits[k] <= 'z') pDigits[k] = static_cast<char>(pDigits[k] - 'a' + 'A');
    const int nHigh = HexValue(pDigits[0]);
    const int nLow = HexValue(pDigits[1]);
    if (nHigh < 0 || nLow < 0) return false;
    // "1A" gives 16 * 1 + 10 = 26.
    abyMac[i] = static_cast<uint8_t>(16 * nHigh + nLow);
  }
  return true;
}

}  // namespace NvrConfig
