#include "CHttpContentReader.h"

#include <poll.h>
#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CHttpUrl.h"
#include "CSocketFacade.h"
#include "SdkLog.h"
#include "SystemPlatform.h"

namespace ApplicationLayer {

namespace {

// Holds the connection for the length of the call: the socket is closed on every path.
class CConnection {
 public:
  ~CConnection() { m_cFacade.Close(&m_hSocket); }
  System::CSocketFacade m_cFacade;
  int m_hSocket = System::CSocketFacade::kInvalidSocket;
};

// A wait for the answer that ran out (ETIMEDOUT) names the time-out it waited for.
void LogOpenUrlFailed(int nError, uint32_t dwTimeoutMs = 0) {
  if (nError == ETIMEDOUT && dwTimeoutMs > 0) {
    SdkLog("Sarvu GetHttpContent InternetOpenUrl Failed:%d timeout:%ums.\n", nError,
           static_cast<unsigned>(dwTimeoutMs));
    return;
  }
  SdkLog("Sarvu GetHttpContent InternetOpenUrl Failed:%d.\n", nError);
}
void LogReadFailed(int nError, uint32_t dwTimeoutMs) {
  if (nError == ETIMEDOUT) {
    SdkLog("Sarvu GetHttpContent InternetReadFile Failed:%d timeout:%ums.\n", nError,
           static_cast<unsigned>(dwTimeoutMs));
    return;
  }
  SdkLog("Sarvu GetHttpContent InternetReadFile Failed:%d.\n", nError);
}

// Milliseconds left until the deadline (tick count), 0 when it has passed.
uint32_t Remaining(uint32_t dwStart, uint32_t dwTimeoutMs) {
  uint32_t dwElapsed = System::GetTickCount() - dwStart;
  return dwElapsed >= dwTimeoutMs ? 0 : dwTimeoutMs - dwElapsed;
}

// One receive within the time left: 1 with bytes, 0 when the peer closed, -1 on a time-out or an
// error (errno set).
int ReceiveSome(int hSocket, char* pBuffer, uint32_t dwSize, uint32_t dwStart, uint32_t dwTimeoutMs,
                uint32_t& dwReceived) {
  dwReceived = 0;
  for (;;) {
    uint32_t dwLeft = Remaining(dwStart, dwTimeoutMs);
    if (dwLeft == 0) {
      errno = ETIMEDOUT;
      return -1;
    }
    pollfd stWait{hSocket, POLLIN, 0};
    int nReady = poll(&stWait, 1, static_cast<int>(dwLeft > 0x7FFFFFFF ? 0x7FFFFFFF : dwLeft));
    if (nReady < 0 && errno == EINTR) continue;
    if (nReady < 0) return -1;
    if (nReady == 0) continue;
    System::CSocketFacade facade;
    uint32_t dwCount = dwSize;
    if (facade.Receive(hSocket, dwCount, pBuffer) != 0) return -1;
    dwReceived = dwCount;
    return dwCount == 0 ? 0 : 1;
  }
}

// The status code of "HTTP/1.x NNN ...", or 0 when the line is not one.
int StatusCode(const std::string& header) {
  if (header.compare(0, 5, "HTTP/") != 0) return 0;
  std::size_t space = header.find(' ');
  if (space == std::string::npos || space + 4 > header.size()) return 0;
  int nCode = 0;
  for (std::size_t i = space + 1; i < space + 4; ++i) {
    if (header[i] < '0' || header[i] > '9') return 0;
    nCode = nCode * 10 + (header[i] - '0');
  }
  return nCode;
}

// The Content-Length of the header, or -1 when there is none (or it does not read as a number).
long long ContentLength(const std::string& header) {
  static const char kName[] = "\ncontent-length:";
  for (std::size_t i = 0; i + sizeof kName - 1 <= header.size(); ++i) {
    if (strncasecmp(header.c_str() + i, kName, sizeof kName - 1) != 0) continue;
    const char* p = header.c_str() + i + sizeof kName - 1;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p < '0' || *p > '9') return -1;
    long long value = 0;
    while (*p >= '0' && *p <= '9') {
      if (value > (1LL << 40)) return -1;
      value = value * 10 + (*p++ - '0');
    }
    return value;
  }
  return -1;
}

}  // namespace

int CHttpContentReader::GetHttpContent(const char* pszUrl, char* pBuffer, uint32_t dwCapacity,
                                       uint32_t& dwRead, uint32_t dwTimeoutMs,
                                       uint32_t dwConnectTimeoutMs) {
  dwRead = 0;
  if (dwTimeoutMs == 0) dwTimeoutMs = kDefaultTimeoutMs;
  if (dwConnectTimeoutMs == 0) dwConnectTimeoutMs = dwTimeoutMs;
  if (pBuffer == nullptr || dwCapacity == 0) {
    SDK_LOG_FAILED();
    return kResultNoPage;
  }
  pBuffer[0] = '\0';
  CHttpUrl cUrl;
  if (cUrl.Parse(pszUrl) != 0) {
    LogOpenUrlFailed(EINVAL);
    return kResultNoPage;
  }
  CConnection cConnection;
  int nConnect = cConnection.m_cFacade.Connect(cUrl.Host().c_str(), cUrl.Port(), dwConnectTimeoutMs,
                                               cConnection.m_hSocket);
  if (nConnect == System::CSocketFacade::eSocketNotMade) {
    SdkLog("Sarvu GetHttpContent InternetOpen Failed:%d.\n", errno);
    return kResultNoSocket;
  }
  if (nConnect != 0) {
    LogOpenUrlFailed(errno);
    return kResultNoPage;
  }
  // HTTP/1.0 with "Connection: close": the answer ends where the connection ends, and no proxy
  // or cache may answer from a stored copy.
  std::string request = "GET " + cUrl.Path() + " HTTP/1.0\r\nHost: " + cUrl.HostLine() +
                        "\r\nUser-Agent: " + kAgent +
                        "\r\nAccept: */*\r\nPragma: no-cache\r\nCache-Control: no-cache\r\n"
                        "Connection: close\r\n\r\n";
  if (cConnection.m_cFacade.Send(static_cast<uint32_t>(request.size()), cConnection.m_hSocket,
                                 request.data(), false) != 0) {
    LogOpenUrlFailed(errno);
    return kResultNoPage;
  }

  const uint32_t dwStart = System::GetTickCount();
  std::string header;
  std::size_t bodyStart = std::string::npos;
  char acChunk[4096];
  while (bodyStart == std::string::npos) {
    uint32_t dwReceived = 0;
    int nReceive = ReceiveSome(cConnection.m_hSocket, acChunk, sizeof acChunk, dwStart, dwTimeoutMs,
                               dwReceived);
    if (nReceive <= 0) {
      LogOpenUrlFailed(nReceive == 0 ? ECONNRESET : errno, dwTimeoutMs);
      return kResultNoPage;
    }
    header.append(acChunk, dwReceived);
    std::size_t end = header.find("\r\n\r\n");
    std::size_t bareEnd = header.find("\n\n");
    if (end != std::string::npos && (bareEnd == std::string::npos || end < bareEnd)) {
      bodyStart = end + 4;
    } else if (bareEnd != std::string::npos) {
      bodyStart = bareEnd + 2;
    } else if (header.size() > kMaxHeaderBytes) {
      LogOpenUrlFailed(EMSGSIZE);
      return kResultNoPage;
    }
  }
  int nStatus = StatusCode(header);
  if (nStatus < 200 || nStatus > 299) {
    LogOpenUrlFailed(nStatus);
    return kResultNoPage;
  }
  long long qwLength = ContentLength(header.substr(0, bodyStart));
  // Only the start of the page is kept; what lies beyond the room is neither stored nor waited
  // for.
  const uint64_t qwWanted =
      qwLength >= 0 && static_cast<uint64_t>(qwLength) < dwCapacity - 1 ? qwLength : dwCapacity - 1;
  uint64_t qwHave = header.size() - bodyStart;
  if (qwHave > qwWanted) qwHave = qwWanted;
  std::memcpy(pBuffer, header.data() + bodyStart, qwHave);
  while (qwHave < qwWanted) {
    uint32_t dwReceived = 0;
    int nReceive =
        ReceiveSome(cConnection.m_hSocket, pBuffer + qwHave,
                    static_cast<uint32_t>(qwWanted - qwHave), dwStart, dwTimeoutMs, dwReceived);
    if (nReceive == 0) break;
    if (nReceive < 0) {
      LogReadFailed(errno, dwTimeoutMs);
      pBuffer[0] = '\0';
      return kResultNoPage;
    }
    qwHave += dwReceived;
  }
  pBuffer[qwHave] = '\0';
  dwRead = static_cast<uint32_t>(qwHave);
  return 0;
}

}  // namespace ApplicationLayer
