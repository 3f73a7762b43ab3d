// kestoinfo [address:port [time-out ms]]
//
// Starts libKestoClientUnit.so, prints the protocol generation it reports for a user handle and
// its four time-out attributes, tests whether address:port accepts TCP connections when one is
// given, and stops the library. Exits 0 when every step answered as expected, 1 otherwise.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "KestoClient.h"

namespace {

struct tagAttributeName {
  uint32_t dwIndex;
  const char* pszName;
};

constexpr tagAttributeName kAttributes[] = {
    {KESTO_ATTRIBUTE_CONNECT_TIMEOUT, "connect time-out"},
    {KESTO_ATTRIBUTE_REPLY_TIMEOUT, "reply time-out"},
    {KESTO_ATTRIBUTE_MEDIA_TIMEOUT, "media time-out"},
    {KESTO_ATTRIBUTE_PROBE_TIMEOUT, "probe time-out"},
};

const char* ProtocolName(int32_t nVersion) {
  switch (nVersion) {
    case 1:
      return "classic protocol";
    case 2:
      return "private protocol";
    default:
      return "unknown";
  }
}

// Splits "address:port" at its last colon; false when there is no valid port.
bool SplitAddress(const std::string& text, std::string& address, uint32_t& dwPort) {
  std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  char* pszEnd = nullptr;
  unsigned long port = std::strtoul(text.c_str() + colon + 1, &pszEnd, 10);
  if (pszEnd == text.c_str() + colon + 1 || *pszEnd != '\0' || port == 0 || port > 65535)
    return false;
  address = text.substr(0, colon);
  dwPort = static_cast<uint32_t>(port);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 3 ||
      (argc > 1 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0))) {
    std::printf("usage: %s [address:port [time-out ms]]\n", argv[0]);
    return argc > 3 ? 1 : 0;
  }
  std::string address;
  uint32_t dwPort = 0;
  uint32_t dwTimeoutMs = 3000;
  if (argc > 1 && !SplitAddress(argv[1], address, dwPort)) {
    std::fprintf(stderr, "kestoinfo: '%s' is not address:port\n", argv[1]);
    return 1;
  }
  if (argc > 2) dwTimeoutMs = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));

  bool bOk = true;
  int32_t nResult = KestoClient_Start();
  std::printf("KestoClient_Start: %d\n", nResult);
  if (nResult != 0) return 1;

  const int32_t hUser = 0;
  int32_t nVersion = 0;
  nResult = KestoClient_GetSDKVersionByHandle(hUser, &nVersion);
  std::printf("version for user handle %d: %d (%s), result %d\n", hUser, nVersion,
              ProtocolName(nVersion), nResult);
  bOk = bOk && nResult == 0;

  for (const tagAttributeName& stAttribute : kAttributes) {
    uint32_t dwValue = 0;
    nResult = KestoClient_GetAttribute(stAttribute.dwIndex, &dwValue);
    std::printf("attribute %u %s: %u ms, result %d\n", stAttribute.dwIndex, stAttribute.pszName,
                dwValue, nResult);
    bOk = bOk && nResult == 0;
  }

  if (!address.empty()) {
    nResult = KestoClient_DeviceIsOnline(address.c_str(), dwPort, dwTimeoutMs);
    std::printf("device %s:%u within %u ms: %s (result %d)\n", address.c_str(), dwPort, dwTimeoutMs,
                nResult == 0 ? "online" : "not reachable", nResult);
  }

  nResult = KestoClient_Stop();
  std::printf("KestoClient_Stop: %d\n", nResult);
  bOk = bOk && nResult == 0;
  return bOk ? 0 : 1;
}
