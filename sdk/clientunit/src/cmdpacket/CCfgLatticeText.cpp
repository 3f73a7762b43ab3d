#include "CCfgLatticeText.h"

#include "SdkLog.h"

namespace CmdPacket {

namespace {

// The value of one hexadecimal digit; -1 for any other character.
int DigitValue(char cDigit) {
  if (cDigit >= '0' && cDigit <= '9') return cDigit - '0';
  if (cDigit >= 'a' && cDigit <= 'f') return cDigit - 'a' + 10;
  if (cDigit >= 'A' && cDigit <= 'F') return cDigit - 'A' + 10;
  return -1;
}

constexpr char kDigits[] = "0123456789abcdef";

}  // namespace

void CCfgLatticeText::Decode(const char* pszText, uint8_t (&abyLattice)[kLatticeSize],
                             const char* pszClass) {
  std::size_t i = 0;
  for (const char* p = pszText; *p != '\0'; p += (p[1] != '\0' ? 2 : 1), ++i) {
    if (i >= kLatticeSize) {
      SdkLog("%s::Serialize Read i>=DVR_MAX_LATTICE_BUFSIZE\n", pszClass);
      return;
    }
    // A pair is read as a base-16 number of up to two digits; it ends at a character that is no
    // digit.
    int iValue = 0;
    int iHigh = DigitValue(p[0]);
    if (iHigh >= 0) {
      iValue = iHigh;
      int iLow = p[1] != '\0' ? DigitValue(p[1]) : -1;
      if (iLow >= 0) iValue = iValue * 16 + iLow;
    }
    abyLattice[i] = static_cast<uint8_t>(iValue);
  }
}

void CCfgLatticeText::Encode(const uint8_t (&abyLattice)[kLatticeSize], int32_t iWidth,
                             int32_t iHeight, char (&acText)[kTextCapacity], const char* pszClass) {
  // 64 bits: two device values multiplied.
  int64_t llBytes = 0;
  if (iWidth > 0 && iHeight > 0) {
    llBytes = (static_cast<int64_t>(iWidth) + 7) / 8 * static_cast<int64_t>(iHeight);
  }
  if (llBytes > static_cast<int64_t>(kLatticeSize)) {
    SdkLog("%s::Serialize Write i>=DVR_MAX_LATTICE_BUFSIZE\n", pszClass);
    llBytes = static_cast<int64_t>(kLatticeSize);
  }
  std::size_t length = 0;
  for (int64_t i = 0; i < llBytes; ++i) {
    acText[length++] = kDigits[abyLattice[i] >> 4];
    acText[length++] = kDigits[abyLattice[i] & 0x0F];
  }
  acText[length] = '\0';
}

}  // namespace CmdPacket
