#pragma once

// The text form of numbers in attributes. Independent of the process locale (a host program may
// switch it), so that a body reads the same everywhere.

#include <cstdint>

namespace SerializeObject {

class CXmlNumberText {
 public:
  // Room for any text the Format functions produce, terminator included.
  static constexpr int kTextSize = 80;

  // Base 10, leading white space skipped, an optional sign, digits up to the first other
  // character; no digits give 0; the value saturates at the signed 32-bit limits.
  static int32_t ParseInt32(const char* pszText);
  // The same, saturating at the signed 64-bit limits.
  static int64_t ParseInt64(const char* pszText);
  // A decimal floating-point number as the C library reads one; text that is no number gives 0.
  // Values beyond the float range become infinities rather than undefined conversions.
  static float ParseFloat(const char* pszText);

  // "%d", "%lld" and "%f" (six decimals) in the C locale.
  static void FormatInt32(int32_t iValue, char (&acText)[kTextSize]);
  static void FormatInt64(int64_t llValue, char (&acText)[kTextSize]);
  static void FormatFloat(float fValue, char (&acText)[kTextSize]);
};

}  // namespace SerializeObject
