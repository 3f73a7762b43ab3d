/*
 * Carries the login block of a configuration request and checks a received one. SetLogin stores
 * the plain password, and encoding replaces it with its MD5 text. Decoding stores the field as it
 * came, so CheckLogin must run on a decoded object, and a decoded object must not be encoded
 * again, or the digest itself would be digested.
 */
#include "CPacketProbeUserAuth.h"

#include <openssl/crypto.h>

#include <cstring>

#include "CCodecMD5.h"
#include "CPartnerProbeDatagram.h"
#include "SdkLog.h"

namespace NWPartnerProbe {

namespace {

std::size_t BoundedLength(const char* pszText, std::size_t capacity) {
  const void* pEnd = std::memchr(pszText, '\0', capacity);
  return pEnd != nullptr ? static_cast<std::size_t>(static_cast<const char*>(pEnd) - pszText)
                         : capacity;
}

}  // namespace

CPacketProbeUserAuth::CPacketProbeUserAuth(const CPacketProbeUserAuth& other)
    : ISerializeBinaryObject(other) {
  *this = other;
}

// The copy constructor relies on this member list, so a new field has to be added here to be
// copied at all.
CPacketProbeUserAuth& CPacketProbeUserAuth::operator=(const CPacketProbeUserAuth& other) {
  if (this == &other) return *this;
  std::memcpy(m_acUserName, other.m_acUserName, sizeof m_acUserName);
  std::memcpy(m_acPassword, other.m_acPassword, sizeof m_acPassword);
  std::memcpy(m_adwWord, other.m_adwWord, sizeof m_adwWord);
  return *this;
}

CPacketProbeUserAuth::~CPacketProbeUserAuth() {
  OPENSSL_cleanse(m_acPassword, sizeof m_acPassword);
}

int CPacketProbeUserAuth::Serialize(SerializeObject::CSerializeBinary& binary) {
  if (!CPartnerProbeDatagram::Fits(binary, CPartnerProbeDatagram::kUserAuthSize)) return 1;
  CPartnerProbeDatagram::Text(binary, m_acUserName);
  if (binary.GetMode() != SerializeObject::CSerializeBinary::eModeEncode) {
    binary & m_acPassword;
    // A field that arrives without a terminator is cut at its last byte.
    m_acPassword[kPasswordFieldSize - 1] = '\0';
  } else {
    char acField[kPasswordFieldSize] = {};
    int nResult = 0;
    // An empty password has no digest: the field goes out as zeros, which is what CheckLogin
    // expects for it.
    std::size_t length = BoundedLength(m_acPassword, kPasswordFieldSize);
    if (length != 0) {
      char acHex[CommonKit::CCodecMD5::kHexDigits + 1];
      nResult = CommonKit::CCodecMD5::Encode(m_acPassword, length, acHex);
      if (nResult == 0) std::memcpy(acField, acHex, sizeof acHex);
      OPENSSL_cleanse(acHex, sizeof acHex);
    }
    binary & acField;
    OPENSSL_cleanse(acField, sizeof acField);
    // After a failed digest the zero field has already been written, so the caller must discard
    // the encoded bytes.
    if (nResult != 0) {
      SDK_LOG_FAILED();
      return 1;
    }
  }
  binary & m_adwWord;
  return 0;
}

void CPacketProbeUserAuth::SetLogin(const ProbeAuthInfo& stAuth) {
  std::memset(m_acUserName, 0, sizeof m_acUserName);
  // At most kUserNameSize - 1 characters are copied over the zeroed field, which keeps the
  // terminator.
  std::memcpy(m_acUserName, stAuth.m_szUserName,
              BoundedLength(stAuth.m_szUserName, kUserNameSize - 1));
  OPENSSL_cleanse(m_acPassword, sizeof m_acPassword);
  std::memcpy(m_acPassword, stAuth.m_szPassword,
              BoundedLength(stAuth.m_szPassword, sizeof stAuth.m_szPassword));
  std::memcpy(m_adwWord, stAuth.m_adwWord, sizeof m_adwWord);
}

int CPacketProbeUserAuth::CheckLogin(const char* pszUser, const char* pszPassword) const {
  if (pszUser == nullptr || pszPassword == nullptr) return 1;
  std::size_t userLength = std::strlen(pszUser);
  // Lengths are compared first, so "adm" does not match a stored "admin" although its three
  // characters agree.
  if (userLength >= kUserNameSize || BoundedLength(m_acUserName, kUserNameSize) != userLength ||
      std::memcmp(m_acUserName, pszUser, userLength) != 0) {
    return 1;
  }
  char acExpected[kPasswordFieldSize] = {};
  std::size_t passwordLength = std::strlen(pszPassword);
  if (passwordLength != 0) {
    char acHex[CommonKit::CCodecMD5::kHexDigits + 1];
    if (CommonKit::CCodecMD5::Encode(pszPassword, passwordLength, acHex) != 0) return 1;
    std::memcpy(acExpected, acHex, sizeof acHex);
  }
  // The whole field is compared in constant time, so the answer's timing says nothing of how
  // much of the digest matched.
  int nResult = CRYPTO_memcmp(acExpected, m_acPassword, sizeof acExpected) == 0 ? 0 : 1;
  OPENSSL_cleanse(acExpected, sizeof acExpected);
  return nResult;
}

}  // namespace NWPartnerProbe
