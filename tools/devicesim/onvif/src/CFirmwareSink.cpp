/*
 * Takes in a firmware image piece by piece and sums it up as a SHA-256 hash, a byte count and a
 * short copy of its beginning, without keeping the whole image. The order is construction, any
 * number of Add calls, then one Finish, which closes the hash.
 */
#include <openssl/evp.h>

#include <cstdio>

#include "CVirtualOnvifDeviceImpl.h"

namespace DeviceSim {

CFirmwareSink::CFirmwareSink(const char* pszId, const char* pszType) : m_pDigest(EVP_MD_CTX_new()) {
  EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(m_pDigest), EVP_sha256(), nullptr);
  // Building a std::string from a null pointer is undefined, so a missing id or type becomes an
  // empty string.
  m_stFirmware.strContentId = pszId != nullptr ? pszId : "";
  m_stFirmware.strContentType = pszType != nullptr ? pszType : "";
}

CFirmwareSink::~CFirmwareSink() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(m_pDigest)); }

void CFirmwareSink::Add(const char* pData, std::size_t length) {
  EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(m_pDigest), pData, length);
  m_stFirmware.size += length;
  // The kept head never outgrows its limit, so this subtraction cannot wrap. With a limit of 8 and
  // 5 bytes held, a piece of 6 adds only 3; later pieces add none but still count in the size and
  // hash.
  const std::size_t room = tagOnvifFirmware::kFirmwareHeadBytes - m_stFirmware.strHead.size();
  m_stFirmware.strHead.append(pData, length < room ? length : room);
}

tagOnvifFirmware CFirmwareSink::Finish(std::size_t attachments) {
  unsigned char abyDigest[EVP_MAX_MD_SIZE];
  unsigned int digestLength = 0;
  EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(m_pDigest), abyDigest, &digestLength);
  m_stFirmware.strSha256.clear();
  for (unsigned int i = 0; i < digestLength; ++i) {
    // Room for two hex digits and the closing null: byte 10 becomes "0a", so the 32 bytes of
    // SHA-256 give 64 characters.
    char acHex[3];
    std::snprintf(acHex, sizeof acHex, "%02x", abyDigest[i]);
    m_stFirmware.strSha256 += acHex;
  }
  m_stFirmware.bReceived = true;
  m_stFirmware.attachments = attachments;
  return m_stFirmware;
}

}  // namespace DeviceSim
