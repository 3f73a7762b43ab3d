#pragma once

// The MD5 digest as the probe protocol's user block carries a password: 32 lowercase hexadecimal
// digits. The peer compares exactly this text, so the digest stays MD5.

#include <cstddef>

namespace CommonKit {

class CCodecMD5 {
 public:
  static constexpr std::size_t kHexDigits = 32;

  // The digest of the bytes as 32 lowercase hexadecimal digits and a terminator. 0, or 1
  // ("Failed", the text left empty) when the digest cannot be made.
  static int Encode(const void* pData, std::size_t length, char (&acHex)[kHexDigits + 1]);
};

}  // namespace CommonKit
