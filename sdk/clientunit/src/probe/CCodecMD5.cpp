/*
 * Turns a block of bytes into the lower-case hexadecimal text of its MD5 digest, using OpenSSL's
 * one-shot digest call.
 */
#include "CCodecMD5.h"

#include <openssl/evp.h>

#include "SdkLog.h"

namespace CommonKit {

int CCodecMD5::Encode(const void* pData, std::size_t length, char (&acHex)[kHexDigits + 1]) {
  acHex[0] = '\0';
  unsigned char abyDigest[EVP_MAX_MD_SIZE];
  unsigned int dwDigestLength = 0;
  static const unsigned char kEmpty = 0;
  // Null pData counts as empty input whatever length says; acHex stays an empty string on failure.
  if (EVP_Digest(pData != nullptr ? pData : &kEmpty, pData != nullptr ? length : 0, abyDigest,
                 &dwDigestLength, EVP_md5(), nullptr) != 1 ||
      dwDigestLength * 2 != kHexDigits) {
    SDK_LOG_FAILED();
    return 1;
  }
  static const char kDigits[] = "0123456789abcdef";
  for (unsigned int i = 0; i < dwDigestLength; ++i) {
    acHex[2 * i] = kDigits[abyDigest[i] >> 4];
    acHex[2 * i + 1] = kDigits[abyDigest[i] & 0x0F];
  }
  acHex[kHexDigits] = '\0';
  return 0;
}

}  // namespace CommonKit
