#include "CPacketOSDUserAllCfg.h"

#include "SdkLog.h"

namespace CmdPacket::OSDLattice {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void ToText(const uint8_t (&abyLattice)[kMaxBytes], int32_t nLength, Text& acText, const char* pszLimitLine) {
  static constexpr char kDigits[] = "0123456789abcdef";
  int32_t i = 0;
  for (; i < nLength; ++i) {
    if (i >= kMaxBytes) {
      ::SdkLog("%s", pszLimitLine);
      break;
    }
    acText[2 * i] = kDigits[abyLattice[i] >> 4];
    acText[2 * i + 1] = kDigits[abyLattice[i] & 0xF];
  }
  acText[2 * (i < kMaxBytes ? i : kMaxBytes)] = '\0';
}

void FromText(const Text& acText, int32_t nLength, uint8_t (&abyLattice)[kMaxBytes], const char* pszLimitLine) {
  // Each byte reads its two digits as a base-16 number would: up to the first character that is
  // none; digits past the end of the text read as 0.
  bool bEnded = false;
  for (int32_t j = 0; j < nLength; ++j) {
    if (j >= kMaxBytes) {
      ::SdkLog("%s", pszLimitLine);
      break;
    }
    int iValue = 0;
    for (int k = 0; k < 2 && !bEnded; ++k) {
      const char c = acText[2 * j + k];
      if (c == '\0') {
        bEnded = true;
        break;
      }
      const int iDigit = HexDigit(c);
      if (iDigit < 0) break;
      iValue = iValue * 16 + iDigit;
    }
    abyLattice[j] = static_cast<uint8_t>(iValue);
  }
}

}  // namespace CmdPacket::OSDLattice
