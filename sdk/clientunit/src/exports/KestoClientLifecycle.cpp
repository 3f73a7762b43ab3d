// Start, stop, version and online test of the library.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

#include "CExportFrame.h"
#include "CGlobalObject.h"
#include "CProbeSDKVersion.h"
#include "KestoExport.h"
#include "SdkLog.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

namespace {

constexpr uint32_t kMaxPort = 0xFFFF;
// Below this many milliseconds the caller's time-out is taken as "use the connect time-out".
constexpr uint32_t kMinOnlineTimeoutMs = 100;

// The IPv4 address of a dotted address or a host name; false when it has none.
bool ResolveIpv4(const char* pszAddress, in_addr& stAddress) {
  if (inet_pton(AF_INET, pszAddress, &stAddress) == 1) return true;
  addrinfo stHints{};
  stHints.ai_family = AF_INET;
  stHints.ai_socktype = SOCK_STREAM;
  addrinfo* pResult = nullptr;
  if (getaddrinfo(pszAddress, nullptr, &stHints, &pResult) != 0 || pResult == nullptr) return false;
  stAddress = reinterpret_cast<const sockaddr_in*>(pResult->ai_addr)->sin_addr;
  freeaddrinfo(pResult);
  return true;
}

// Waits until the started connect completes; 0 waits without a time-out. Returns the connect's
// error number (0 connected, ETIMEDOUT when the time ran out).
int WaitForConnect(int hSocket, uint32_t dwTimeoutMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point tpDeadline = Clock::now() + std::chrono::milliseconds(dwTimeoutMs);
  for (;;) {
    int nWaitMs = -1;
    if (dwTimeoutMs != 0) {
      auto remaining =
          std::chrono::duration_cast<std::chrono::milliseconds>(tpDeadline - Clock::now());
      if (remaining.count() <= 0) return ETIMEDOUT;
      nWaitMs = remaining.count() > INT_MAX ? INT_MAX : static_cast<int>(remaining.count());
    }
    pollfd stPoll{hSocket, POLLOUT, 0};
    int nReady = poll(&stPoll, 1, nWaitMs);
    if (nReady < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (nReady == 0) return ETIMEDOUT;
    int nError = 0;
    socklen_t nLength = sizeof nError;
    if (getsockopt(hSocket, SOL_SOCKET, SO_ERROR, &nError, &nLength) != 0) return errno;
    return nError;
  }
}

// Opens and at once closes a TCP connection; true when something accepted it. A time-out of 0
// makes it a blocking connect.
bool CanConnect(const char* pszAddress, uint16_t wPort, uint32_t dwTimeoutMs) {
  sockaddr_in stPeer{};
  stPeer.sin_family = AF_INET;
  stPeer.sin_port = htons(wPort);
  if (!ResolveIpv4(pszAddress, stPeer.sin_addr)) {
    SDK_LOG_FAILED();
    return false;
  }
  int hSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (hSocket < 0) {
    SDK_LOG_SYSERR();
    return false;
  }
  int nError = 0;
  if (connect(hSocket, reinterpret_cast<const sockaddr*>(&stPeer), sizeof stPeer) != 0) {
    nError = errno == EINPROGRESS ? WaitForConnect(hSocket, dwTimeoutMs) : errno;
  }
  close(hSocket);
  if (nError != 0) {
    SDK_LOG_SYSERR_CODE(nError);
    return false;
  }
  return true;
}

}  // namespace

KESTO_EXPORT int32_t KestoClient_Start(void) {
  return RunExport(__func__, [](const CExportFrame& frame) -> int {
    int nResult = CGlobalObject::Instance().Service().Start();
    if (nResult == CLIENT_RESULT_ALREADY_STARTED) return frame.Fail(CLIENT_RESULT_ALREADY_STARTED);
    if (nResult != 0) return frame.Fail(CLIENT_RESULT_FAILED);
    return CLIENT_RESULT_SUCCESS;
  });
}

KESTO_EXPORT int32_t KestoClient_Stop(void) {
  return RunExport(__func__, [](const CExportFrame& frame) -> int {
    int nResult = CGlobalObject::Instance().Service().Stop();
    if (nResult == CLIENT_RESULT_NOT_STARTED) return frame.Fail(CLIENT_RESULT_NOT_STARTED);
    if (nResult != 0) return frame.Fail(CLIENT_RESULT_FAILED);
    return CLIENT_RESULT_SUCCESS;
  });
}

KESTO_EXPORT int32_t KestoClient_GetSDKVersion(const char* pszAddress, uint32_t dwPort,
                                               uint32_t dwTimeoutMs,
                                               int32_t* pnVersion) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    // The probe needs no started library.
    if (pszAddress == nullptr || dwPort > kMaxPort || pnVersion == nullptr)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    *pnVersion = 0;
    ApplicationLayer::CProbeSDKVersion cProbe;
    int32_t nProtocol = 0;
    if (int nResult = cProbe.Probe(pszAddress, dwPort, dwTimeoutMs, nProtocol))
      return frame.Fail(nResult);
    *pnVersion = nProtocol;
    return CLIENT_RESULT_SUCCESS;
  });
}

KESTO_EXPORT int32_t KestoClient_GetSDKVersionByHandle(int32_t hUser, int32_t* pnVersion) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (pnVersion == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // The handle range alone tells the protocol; the handle is not looked up.
    *pnVersion = CExportFrame::IsClassicHandle(static_cast<uint32_t>(hUser)) ? 1 : 2;
    return CLIENT_RESULT_SUCCESS;
  });
}

KESTO_EXPORT int32_t KestoClient_DeviceIsOnline(const char* pszAddress, uint32_t dwPort,
                                                uint32_t dwTimeoutMs) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    // A port above 65535 is refused rather than cut to 16 bits, which would test another port.
    if (pszAddress == nullptr || pszAddress[0] == '\0' || dwPort == 0 || dwPort > kMaxPort)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    uint32_t dwConnectTimeoutMs = dwTimeoutMs;
    if (dwTimeoutMs < kMinOnlineTimeoutMs &&
        CGlobalObject::Instance().AttributeProxy().Get(KESTO_ATTRIBUTE_CONNECT_TIMEOUT,
                                                       dwConnectTimeoutMs) != 0)
      return frame.Fail(CLIENT_RESULT_FAILED);
    if (!CanConnect(pszAddress, static_cast<uint16_t>(dwPort), dwConnectTimeoutMs))
      return frame.Fail(CLIENT_RESULT_FAILED);
    return CLIENT_RESULT_SUCCESS;
  });
}
