#pragma once

// The 84-byte user block of every configuration datagram:
//   0 user name (32) | 32 password field (40) | 72 three u32 (the words of ProbeAuthInfo)
// The password field holds the caller's plain password in memory; what travels is the 32
// lowercase hexadecimal digits of its MD5 digest (an empty password travels empty). The device
// compares that text, so the digest stays MD5. A decoded block holds the digest as it came.

#include <cstdint>

#include "ClientApiTypes.h"
#include "ISerializeBinaryObject.h"

namespace NWPartnerProbe {

class CPacketProbeUserAuth : public SerializeObject::ISerializeBinaryObject {
 public:
  static constexpr uint32_t kUserNameSize = 32;
  static constexpr uint32_t kPasswordFieldSize = 40;

  CPacketProbeUserAuth() = default;
  CPacketProbeUserAuth(const CPacketProbeUserAuth& other);
  CPacketProbeUserAuth& operator=(const CPacketProbeUserAuth& other);
  // The password does not stay in freed memory.
  ~CPacketProbeUserAuth() override;

  // Encodes with the digest in place of a non-empty password (the field itself keeps the plain
  // text, so a second encode sends the same digest); decodes the fields as they are. A body
  // shorter than the block decodes nothing and gives 1; a failed digest gives 1 (logged).
  int Serialize(SerializeObject::CSerializeBinary& binary) override;

  // Takes the user name (at most 31 characters) and the plain password (the caller's field of 32
  // bytes, read up to its terminator or its end) and the three words.
  void SetLogin(const ProbeAuthInfo& stAuth);

  // The device's check of a decoded block: the user name is the user's and the password field
  // holds the digest of the password (or is empty for an empty password). 0 on a match, else 1.
  int CheckLogin(const char* pszUser, const char* pszPassword) const;

  char m_acUserName[kUserNameSize] = {};
  char m_acPassword[kPasswordFieldSize] = {};
  uint32_t m_adwWord[3] = {};
};

}  // namespace NWPartnerProbe
