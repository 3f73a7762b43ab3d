/*
 * Classifies address texts, resolves the ones that are not literals, and fills the device login
 * records. The dotted IPv4 form is tried first, then the IPv6 form; a text that fits neither goes
 * to getaddrinfo, which can block the calling thread. connectionAddress picks one of the login's
 * texts, resolves it, then takes port and family from the login.
 */
#include "AddressRecord.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace Technic {
namespace {

// Empty parts are kept so that callers can reject or count them: "1..2" gives "1", "" and "2", and
// an empty text gives one empty part.
std::vector<std::string> splitAt(const std::string& strText, char cSeparator) {
  std::vector<std::string> vecParts;
  std::string strPart;
  for (char c : strText) {
    if (c == cSeparator) {
      vecParts.push_back(strPart);
      strPart.clear();
    } else {
      strPart += c;
    }
  }
  vecParts.push_back(strPart);
  return vecParts;
}

// An empty text fails, so std::stoi in isDottedQuad never gets one, which would throw.
bool allDigits(const std::string& str) {
  if (str.empty()) return false;
  for (char c : str) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool isDottedQuad(const std::string& strText) {
  std::vector<std::string> vecParts = splitAt(strText, '.');
  if (vecParts.size() != 4) return false;
  // The fourth part may carry ":port".
  std::string& strLast = vecParts[3];
  std::size_t colon = strLast.find(':');
  if (colon != std::string::npos) {
    const std::string strPort = strLast.substr(colon + 1);
    if (!allDigits(strPort) || strPort.size() > 5) return false;
    const int iPort = std::stoi(strPort);
    if (iPort < 1 || iPort > 65535) return false;
    strLast.resize(colon);
  }
  for (const std::string& strPart : vecParts) {
    if (!allDigits(strPart) || strPart.size() > 3) return false;
    if (std::stoi(strPart) > 255) return false;
  }
  return true;
}

bool isIPv6Text(const std::string& strText) {
  if (strText.find(':') == std::string::npos) return false;
  std::vector<std::string> vecParts = splitAt(strText, ':');
  if (vecParts.size() > 8 + 1) return false;  // "::" at an end makes one empty part more
  std::size_t filled = 0;
  for (const std::string& strPart : vecParts) {
    if (strPart.size() > 4) return false;
    for (char c : strPart) {
      if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    if (!strPart.empty()) ++filled;
  }
  return filled <= 8;
}

// maxChars leaves out the terminator, so the target needs maxChars + 1 bytes. Null empties the
// target.
void copyCut(char* pszTarget, std::size_t maxChars, const char* pszText) {
  if (pszText == nullptr) {
    pszTarget[0] = '\0';
    return;
  }
  std::size_t length = std::strlen(pszText);
  if (length > maxChars) length = maxChars;
  std::memcpy(pszTarget, pszText, length);
  pszTarget[length] = '\0';
}

}  // namespace

uint16_t literalAddressFamily(const char* pszText) {
  if (pszText == nullptr) return 0;
  const std::string strText(pszText);
  if (isDottedQuad(strText)) return kFamilyIPv4;
  if (isIPv6Text(strText)) return kFamilyIPv6;
  return 0;
}

bool resolveAddress(const char* pszText, AddressRecord& record) {
  if (pszText == nullptr) return false;
  std::string strAddress;
  uint16_t wFamily = literalAddressFamily(pszText);
  if (wFamily != 0) {
    strAddress = pszText;
  } else {
    addrinfo* pResult = nullptr;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type getaddrinfo may list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    if (getaddrinfo(pszText, nullptr, &hints, &pResult) != 0 || pResult == nullptr) return false;
    char szText[INET6_ADDRSTRLEN] = {};
    const addrinfo& first = *pResult;
    // An IPv6 result is written as IPv6 text (reading it as an IPv4 address would give a wrong
    // address).
    if (first.ai_family == AF_INET) {
      inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(first.ai_addr)->sin_addr, szText, sizeof szText);
      wFamily = kFamilyIPv4;
    } else if (first.ai_family == AF_INET6) {
      inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(first.ai_addr)->sin6_addr, szText, sizeof szText);
      wFamily = kFamilyIPv6;
    }
    // The reference first points into this list, so the address is turned into text before the
    // list is freed.
    freeaddrinfo(pResult);
    if (wFamily == 0) return false;
    strAddress = szText;
  }
  // Set only after every failing return, so a failed call leaves the record as it was. A ":port"
  // in a literal stays in the copied text; wPort is not touched here.
  record.wFamily = wFamily;
  if (strAddress.size() <= AddressRecord::kMaxAddressChars) {
    std::memcpy(record.szAddress, strAddress.c_str(), strAddress.size() + 1);
  }
  return true;
}

void DeviceLoginRecord::setServerAddress(const char* pszText) {
  copyCut(server.szAddress, AddressRecord::kMaxAddressChars, pszText);
}
void DeviceLoginRecord::setUser(const char* pszText) { copyCut(szUser, 32, pszText); }
void DeviceLoginRecord::setPassword(const char* pszText) { copyCut(szPassword, 20, pszText); }
void DeviceLoginRecord::setDeviceId(const char* pszText) { copyCut(szDeviceId, 32, pszText); }
void DeviceLoginRecord::setDeviceName(const char* pszText) { copyCut(szDeviceName, 32, pszText); }
void DeviceLoginRecord::setHostName(const char* pszText) { copyCut(szHostName, 48, pszText); }

bool connectionAddress(const DeviceLoginRecord& login, AddressRecord& out) {
  // Filled locally first, so out keeps its old contents when resolving fails.
  AddressRecord record;
  const bool bHost = login.byHostNameFlag != 0;
  if (!resolveAddress(bHost ? login.szHostName : login.server.szAddress, record)) return false;
  record.wPort = bHost ? login.wHostPort : login.server.wPort;
  record.wFamily = login.server.wFamily;
  out = record;
  return true;
}

}  // namespace Technic
