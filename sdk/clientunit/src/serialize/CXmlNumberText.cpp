/*
 * Converts numbers to and from XML text. Integer parsing skips leading white space, stops at the
 * first character that is not a digit and holds values out of range at the type's limits.
 * Formatting fills a caller's array of kTextSize and terminates it.
 */
#include "CXmlNumberText.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace SerializeObject {

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads sign and digits with saturation at [minimum, maximum].
template <typename T>
T ParseSaturating(const char* pszText) {
  if (pszText == nullptr) return 0;
  const char* p = pszText;
  while (IsSpace(*p)) ++p;
  bool bNegative = false;
  if (*p == '+' || *p == '-') {
    bNegative = (*p == '-');
    ++p;
  }
  // Accumulate the magnitude as a negative number, whose range is one larger.
  constexpr T kMinimum = std::numeric_limits<T>::min();
  T value = 0;
  bool bSaturated = false;
  for (; *p >= '0' && *p <= '9'; ++p) {
    T digit = static_cast<T>(*p - '0');
    if (bSaturated) continue;
    // Tested before multiplying, because signed overflow is undefined. For 32 bits with value
    // -214748364, digit 8 passes and gives -2147483648, while digit 9 compares against -214748363
    // and saturates.
    if (value < (kMinimum + digit) / 10) {
      bSaturated = true;
      continue;
    }
    value = static_cast<T>(value * 10 - digit);
  }
  if (bSaturated) return bNegative ? kMinimum : std::numeric_limits<T>::max();
  if (bNegative) return value;
  // The minimum has no positive counterpart, so "2147483648" becomes 2147483647 here.
  return value == kMinimum ? std::numeric_limits<T>::max() : static_cast<T>(-value);
}

locale_t CLocale() {
  // Created once, on first use, so that the decimal point is "." whatever locale the process has
  // set. If creation fails it stays null and ParseFloat falls back to strtod.
  static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

int32_t CXmlNumberText::ParseInt32(const char* pszText) {
  return ParseSaturating<int32_t>(pszText);
}

int64_t CXmlNumberText::ParseInt64(const char* pszText) {
  return ParseSaturating<int64_t>(pszText);
}

float CXmlNumberText::ParseFloat(const char* pszText) {
  if (pszText == nullptr) return 0.0f;
  locale_t locale = CLocale();
  double dValue = locale != static_cast<locale_t>(nullptr) ? strtod_l(pszText, nullptr, locale)
                                                           : std::strtod(pszText, nullptr);
  // Narrowing a finite double beyond the float range is undefined, so 1e39 is turned into infinity
  // by hand.
  if (std::isfinite(dValue) && std::fabs(dValue) > FLT_MAX) {
    return dValue > 0 ? std::numeric_limits<float>::infinity()
                      : -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(dValue);
}

void CXmlNumberText::FormatInt32(int32_t iValue, char (&acText)[kTextSize]) {
  // to_chars writes no terminator, so the last byte is kept back for it.
  auto result = std::to_chars(acText, acText + kTextSize - 1, iValue);
  *result.ptr = '\0';
}

void CXmlNumberText::FormatInt64(int64_t llValue, char (&acText)[kTextSize]) {
  auto result = std::to_chars(acText, acText + kTextSize - 1, llValue);
  *result.ptr = '\0';
}

void CXmlNumberText::FormatFloat(float fValue, char (&acText)[kTextSize]) {
  // A float's largest value has 39 integer digits; with six decimals it fits the text.
  auto result = std::to_chars(acText, acText + kTextSize - 1, static_cast<double>(fValue),
                              std::chars_format::fixed, 6);
  if (result.ec != std::errc()) {
    acText[0] = '0';
    acText[1] = '\0';
    return;
  }
  *result.ptr = '\0';
}

}  // namespace SerializeObject
