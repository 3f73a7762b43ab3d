/*
 * Wraps the IPv4 socket calls of Linux: opening, connecting, sending, receiving, closing and
 * address look-up. Functions that open a socket work on a local handle and store it in the
 * caller's variable as the last step, so a failure leaves kInvalidSocket there and the half-made
 * socket closed. Addresses and ports cross the interface in host byte order, but lists of local
 * interfaces are in network order, as GetLocalAddress delivers them. Connect chooses between the
 * blocking and the timed connect, and both build on OpenClientSocket, which resolves the host
 * through GetIpByName.
 */
#include "CSocketFacade.h"

#include "CConnectCancel.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <netpacket/packet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "CSocketGuard.h"
#include "SdkLog.h"
#include "SystemPlatform.h"

// "function line connect:host port Failed syserr:error" for a connect that failed.
#define SOCKET_LOG_CONNECT_FAILED(host, port, error)                                           \
  do {                                                                                         \
    ::SdkLogging::CFunctionName kestoLogFunction_(__PRETTY_FUNCTION__);                        \
    ::SdkSysLog("%s %d connect:%s %d Failed syserr:%d\n", kestoLogFunction_.c_str(), __LINE__, \
                host, static_cast<int>(port), static_cast<int>(error));                        \
  } while (0)

// "function line connect:host port timeout:<ms>ms syserr:error" for a connect that timed out.
#define SOCKET_LOG_CONNECT_TIMEOUT(host, port, timeout, error)                             \
  do {                                                                                     \
    ::SdkLogging::CFunctionName kestoLogFunction_(__PRETTY_FUNCTION__);                    \
    ::SdkSysLog("%s %d connect:%s %d timeout:%dms syserr:%d\n", kestoLogFunction_.c_str(), \
                __LINE__, host, static_cast<int>(port), static_cast<int>(timeout),         \
                static_cast<int>(error));                                                  \
  } while (0)

// From the kernel's <linux/in.h>, which cannot be included beside <netinet/in.h>.
#ifndef IP_BIND_ADDRESS_NO_PORT
#define IP_BIND_ADDRESS_NO_PORT 24
#endif

namespace System {

namespace {

// A close-on-exec socket that is never descriptor 0: the facade and its callers take 0 for "no
// socket", which a host process that closed its standard input would otherwise get back.
int MakeSocket(int iType) {
  int hSocket = socket(AF_INET, iType | SOCK_CLOEXEC, 0);
  if (hSocket == 0) {
    // Asks for the lowest free descriptor from 1 upwards. If that fails, hMoved is -1 and the
    // error is kept across the close, so the caller sees an ordinary failed socket call.
    int hMoved = fcntl(hSocket, F_DUPFD_CLOEXEC, 1);
    int iError = errno;
    close(hSocket);
    errno = iError;
    hSocket = hMoved;
  }
  return hSocket;
}

// Closes a socket that never left the facade, keeping the error of the step that failed.
void DiscardSocket(int& hSocket) {
  int iError = errno;
  close(hSocket);
  hSocket = CSocketFacade::kInvalidSocket;
  errno = iError;
}

sockaddr_in MakeAddress(uint32_t dwAddress, uint16_t wPort) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(dwAddress);
  address.sin_port = htons(wPort);
  return address;
}

int SetFlag(int hSocket, int iLevel, int iOption, int iValue) {
  return setsockopt(hSocket, iLevel, iOption, &iValue, sizeof iValue);
}

// A time-out in milliseconds as poll() takes it: kInfiniteWait waits without limit.
int PollTimeout(uint32_t dwTimeoutMs) {
  if (dwTimeoutMs == kInfiniteWait) return -1;
  // A larger value would become negative as an int, and poll takes a negative time as no limit.
  return dwTimeoutMs > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(dwTimeoutMs);
}

// Waits for the events on one descriptor; a signal does not cut the wait short. With a wake
// descriptor (else -1), its becoming readable ends the wait as a failure with ECANCELED. The poll
// result: above 0 ready, 0 time-out, below 0 failure (errno set).
int WaitForSocket(int hSocket, short iEvents, uint32_t dwTimeoutMs, int hWake = -1) {
  uint32_t dwStart = GetTickCount();
  for (;;) {
    int iWaitMs = PollTimeout(dwTimeoutMs);
    if (dwTimeoutMs != kInfiniteWait) {
      // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
      // gives 32 ms.
      uint32_t dwElapsedMs = GetTickCount() - dwStart;
      // After an interruption only the rest is waited for: with a time-out of 1000 ms and 300 ms
      // gone, poll gets 700.
      iWaitMs = dwElapsedMs >= dwTimeoutMs ? 0 : PollTimeout(dwTimeoutMs - dwElapsedMs);
    }
    pollfd aDescriptors[2] = {{hSocket, iEvents, 0}, {hWake, POLLIN, 0}};
    int result = poll(aDescriptors, hWake >= 0 ? 2 : 1, iWaitMs);
    // The wake descriptor is looked at first, so a cancel wins over a socket that became ready in
    // the same poll. When it is not polled, its revents keeps the 0 set above.
    if (result > 0 && aDescriptors[1].revents != 0) {
      errno = ECANCELED;
      return -1;
    }
    if (result >= 0 || errno != EINTR) return result;
  }
}

// The send errors after which the connection is of no further use: these fail at once. EBADF is
// the counterpart here of a handle that is no socket.
bool IsConnectionGone(int iError) {
  switch (iError) {
    case EBADF:
    case ENOTSOCK:
    case EMSGSIZE:
    case ECONNABORTED:
    case ECONNRESET:
    case ENOTCONN:
    case ESHUTDOWN:
    case ETIMEDOUT:
    case EPIPE:
      return true;
    // Anything else, such as EAGAIN, EINTR or ENOBUFS, may pass, and Send tries again after a
    // pause.
    default:
      return false;
  }
}

// Turns loop-back of own datagrams to this host off and lets them cross up to 255 routers. The
// number of options that could not be set (errno tells the last failure).
int SetMulticastScope(int hSocket) {
  const unsigned char byLoop = 0;
  const unsigned char byTimeToLive = 255;
  int failures = 0;
  if (setsockopt(hSocket, IPPROTO_IP, IP_MULTICAST_LOOP, &byLoop, sizeof byLoop) != 0) ++failures;
  if (setsockopt(hSocket, IPPROTO_IP, IP_MULTICAST_TTL, &byTimeToLive, sizeof byTimeToLive) != 0) {
    ++failures;
  }
  return failures;
}

// Joins the group on the interface (network order; any: the system's choice).
bool JoinGroup(int hSocket, in_addr group, in_addr localInterface) {
  ip_mreq membership{};
  membership.imr_multiaddr = group;
  membership.imr_interface = localInterface;
  return setsockopt(hSocket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) == 0;
}

// The address of one end of a socket (getsockname or getpeername) as dotted text.
bool EndpointText(int (*pfnName)(int, sockaddr*, socklen_t*), int hSocket, char* pszAddress) {
  // getsockname and getpeername share one signature, so the caller picks the end by passing the
  // function. The text buffer must hold kAddressTextSize bytes.
  sockaddr_in endpoint{};
  socklen_t endpointLength = sizeof endpoint;
  return pfnName(hSocket, reinterpret_cast<sockaddr*>(&endpoint), &endpointLength) == 0 &&
         endpoint.sin_family == AF_INET &&
         inet_ntop(AF_INET, &endpoint.sin_addr, pszAddress, CSocketFacade::kAddressTextSize) !=
             nullptr;
}

// True for text made of digits and dots only.
bool IsNumericText(const char* pszText) {
  if (*pszText == '\0') return false;
  for (const char* p = pszText; *p != '\0'; ++p) {
    if ((*p < '0' || *p > '9') && *p != '.') return false;
  }
  return true;
}

// Text that is too long is cut, and the result is still terminated.
void CopyText(char* pszTarget, std::size_t capacity, const char* pszSource) {
  std::snprintf(pszTarget, capacity, "%s", pszSource);
}

void FormatMac(char* pszMac, const sockaddr_ll* pLink) {
  // The zeros remain when there is no link entry or its hardware address is not 6 bytes long; the
  // text is then "00:00:00:00:00:00".
  unsigned char abyMac[6] = {0, 0, 0, 0, 0, 0};
  if (pLink != nullptr && pLink->sll_halen == 6) std::memcpy(abyMac, pLink->sll_addr, 6);
  std::snprintf(pszMac, CSocketFacade::kMacTextSize, "%02x:%02x:%02x:%02x:%02x:%02x", abyMac[0],
                abyMac[1], abyMac[2], abyMac[3], abyMac[4], abyMac[5]);
}

// The link-layer entry of the named interface, or null.
const sockaddr_ll* FindLink(const ifaddrs* pList, const char* pszName) {
  // The result points into the list, so it must be used before freeifaddrs.
  for (const ifaddrs* p = pList; p != nullptr; p = p->ifa_next) {
    if (p->ifa_addr != nullptr && p->ifa_addr->sa_family == AF_PACKET &&
        std::strcmp(p->ifa_name, pszName) == 0) {
      return reinterpret_cast<const sockaddr_ll*>(p->ifa_addr);
    }
  }
  return nullptr;
}

}  // namespace

// Makes a listening TCP socket or a bound UDP socket. The local address is in host order, and the
// backlog matters for TCP alone.
int CSocketFacade::Server(uint16_t wPort, int iKind, uint32_t dwLocalAddress, int& hSocket,
                          int iBacklog) {
  hSocket = kInvalidSocket;
  if (iKind != eServerTcp && iKind != eServerUdp) {
    SDK_LOG_FAILED();
    return eSocketFailed;
  }
  int hNew = MakeSocket(iKind == eServerTcp ? SOCK_STREAM : SOCK_DGRAM);
  if (hNew < 0) {
    SDK_LOG_SYSERR();
    return eSocketFailed;
  }
  // Has to come before bind: it lets a restarted server take its port again while old connections
  // are still in TIME_WAIT. A UDP server goes without it, so a port already in use is reported by
  // bind.
  if (iKind == eServerTcp && SetFlag(hNew, SOL_SOCKET, SO_REUSEADDR, 1) != 0) {
    // Logged before the discard, as the log macro is given the handle.
    SDK_LOG_SOCKERR(hNew);
    DiscardSocket(hNew);
    return eSocketFailed;
  }
  sockaddr_in local = MakeAddress(dwLocalAddress, wPort);
  if (bind(hNew, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    SDK_LOG_SOCKERR(hNew);
    DiscardSocket(hNew);
    return eSocketFailed;
  }
  if (iKind == eServerTcp && listen(hNew, iBacklog) != 0) {
    SDK_LOG_SOCKERR(hNew);
    DiscardSocket(hNew);
    return eSocketFailed;
  }
  hSocket = hNew;
  return eSocketSuccess;
}

// Waits for the next connection on a blocking listener. The peer's port and address are set on
// success only, in host order.
int CSocketFacade::Accept(int hListenSocket, int& hSocket, uint16_t& wPeerPort,
                          uint32_t& dwPeerAddress) {
  hSocket = kInvalidSocket;
  sockaddr_in peer{};
  socklen_t peerLength = sizeof peer;
  int hNew = -1;
  do {
    hNew = accept4(hListenSocket, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC);
  } while (hNew < 0 && errno == EINTR);
  if (hNew == 0) {
    // Descriptor 0 means "no socket" to the library; see MakeSocket.
    int hMoved = fcntl(hNew, F_DUPFD_CLOEXEC, 1);
    // Closes descriptor 0 but keeps the error of the duplication. The handle is overwritten by the
    // next line, where a negative value leads into the common failure path.
    DiscardSocket(hNew);
    hNew = hMoved;
  }
  if (hNew < 0) {
    SDK_LOG_SOCKERR(hListenSocket);
    // Keeps a caller that accepts in a loop from spinning when the failure persists, for example
    // when no descriptors are left.
    Sleep(kAcceptFailurePauseMs);
    return eSocketFailed;
  }
  SetSessionKeepalive(hNew);
  hSocket = hNew;
  wPeerPort = ntohs(peer.sin_port);
  dwPeerAddress = ntohl(peer.sin_addr.s_addr);
  return eSocketSuccess;
}

// Delivers a bound but unconnected TCP socket together with the host's address in host order. The
// result separates a socket that could not be made from a name that could not be resolved, and the
// connect functions pass it on unchanged.
int CSocketFacade::OpenClientSocket(const char* pszHost, int& hSocket, uint32_t& dwAddress) {
  hSocket = kInvalidSocket;
  int hNew = MakeSocket(SOCK_STREAM);
  if (hNew < 0) {
    SDK_LOG_SYSERR();
    return eSocketNotMade;
  }
  // A failure of this option or the next one is logged and tolerated; the connect can work without
  // them.
  if (SetFlag(hNew, SOL_SOCKET, SO_REUSEADDR, 1) != 0) SDK_LOG_SOCKERR(hNew);
  // Binding to port 0 makes the kernel search the ephemeral ports for one that no socket holds,
  // in TIME_WAIT or not, for every connect (most of a login's time once thousands of closed
  // connections linger). Deferring the port to connect lets it choose one that is free for this
  // peer, as a plain connect does; the socket is still bound to the unspecified address first.
  if (SetFlag(hNew, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, 1) != 0) SDK_LOG_SOCKERR(hNew);
  sockaddr_in local = MakeAddress(INADDR_ANY, 0);
  if (bind(hNew, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    SDK_LOG_SOCKERR(hNew);
    DiscardSocket(hNew);
    return eSocketNotMade;
  }
  // The name is resolved after the socket exists, so a failed look-up has to close it again.
  int result = GetIpByName(pszHost, dwAddress);
  if (result != eSocketSuccess) {
    DiscardSocket(hNew);
    return result;
  }
  hSocket = hNew;
  return eSocketSuccess;
}

// Connects without a time limit of its own; the system's connect time-out applies.
int CSocketFacade::BlockClient(const char* pszHost, uint16_t wPort, int& hSocket) {
  hSocket = kInvalidSocket;
  int hNew = kInvalidSocket;
  uint32_t dwAddress = 0;
  int result = OpenClientSocket(pszHost, hNew, dwAddress);
  if (result != eSocketSuccess) return result;
  sockaddr_in remote = MakeAddress(dwAddress, wPort);
  int iConnect = connect(hNew, reinterpret_cast<sockaddr*>(&remote), sizeof remote);
  // A signal does not abandon a blocking connect: it goes on in the background, and waiting for
  // the socket to become writable ends it.
  if (iConnect != 0 && errno == EINTR) {
    int iError = 0;
    socklen_t errorLength = sizeof iError;
    // Being writable means that the connect has ended, not that it succeeded; SO_ERROR holds the
    // outcome. If the wait or the query fails, iConnect keeps its failure.
    if (WaitForSocket(hNew, POLLOUT, kInfiniteWait) > 0 &&
        getsockopt(hNew, SOL_SOCKET, SO_ERROR, &iError, &errorLength) == 0) {
      iConnect = iError == 0 ? 0 : -1;
      errno = iError;
    }
  }
  if (iConnect != 0) {
    SOCKET_LOG_CONNECT_FAILED(pszHost, wPort, errno);
    DiscardSocket(hNew);
    return eSocketNoConnection;
  }
  SetSessionKeepalive(hNew);
  hSocket = hNew;
  return eSocketSuccess;
}

// Starts the connect in non-blocking mode, waits for its end with a time limit, reads the outcome
// and returns the socket to blocking mode. Failures after the socket was opened close it.
int CSocketFacade::NoBlockClient(const char* pszHost, uint16_t wPort, uint32_t dwTimeoutMs,
                                 int& hSocket, CConnectCancel* pCancel) {
  hSocket = kInvalidSocket;
  int hNew = kInvalidSocket;
  uint32_t dwAddress = 0;
  int result = OpenClientSocket(pszHost, hNew, dwAddress);
  if (result != eSocketSuccess) return result;
  // Without this, connect itself would block and neither the time-out nor a cancel could end it.
  if (SetSessionBlock(hNew, false) != 0) {
    DiscardSocket(hNew);
    return eSocketNotMade;
  }
  int hWake = kInvalidSocket;
  // A cancel that came before this point makes BeginWait fail with ECANCELED, so the connect is
  // not started.
  if (pCancel != nullptr && (hWake = pCancel->BeginWait()) < 0) {
    SOCKET_LOG_CONNECT_FAILED(pszHost, wPort, errno);
    DiscardSocket(hNew);
    return eSocketNoConnection;
  }
  sockaddr_in remote = MakeAddress(dwAddress, wPort);
  int iReady = 0;
  // EINPROGRESS is the normal answer here. After EINTR the connect also goes on in the background,
  // so both are waited for; other errors end the attempt at once.
  if (connect(hNew, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 &&
      errno != EINPROGRESS && errno != EINTR) {
    iReady = -1;
  } else {
    iReady = WaitForSocket(hNew, POLLIN | POLLOUT, dwTimeoutMs, hWake);
  }
  // EndWait closes a descriptor and may change errno, which the log below still needs.
  const int iWaitError = errno;
  // Stands before the returns that follow, so that a wait begun above is ended on success, failure
  // and time-out alike.
  if (pCancel != nullptr) pCancel->EndWait(hWake);
  errno = iWaitError;
  if (iReady < 0) {
    SOCKET_LOG_CONNECT_FAILED(pszHost, wPort, errno);
    DiscardSocket(hNew);
    return eSocketNoConnection;
  }
  if (iReady == 0) {
    // A poll that times out sets no errno, so the reason is supplied here for the log.
    errno = ETIMEDOUT;
    SOCKET_LOG_CONNECT_TIMEOUT(pszHost, wPort, dwTimeoutMs, errno);
    DiscardSocket(hNew);
    return eSocketNoConnection;
  }
  // The socket also becomes ready when the connect failed (refused, unreachable); only its
  // pending error tells the two apart, and a failed connect must not be handed out as a
  // connection.
  int iError = 0;
  socklen_t errorLength = sizeof iError;
  if (getsockopt(hNew, SOL_SOCKET, SO_ERROR, &iError, &errorLength) != 0) iError = errno;
  if (iError != 0) {
    SOCKET_LOG_CONNECT_FAILED(pszHost, wPort, iError);
    DiscardSocket(hNew);
    return eSocketNoConnection;
  }
  // The caller gets a blocking socket, as from BlockClient. Left non-blocking, a Receive without
  // data would fail with EAGAIN instead of waiting.
  if (SetSessionBlock(hNew, true) != 0) {
    SDK_LOG_FAILED();
    DiscardSocket(hNew);
    return eSocketNotMade;
  }
  SetSessionKeepalive(hNew);
  hSocket = hNew;
  return eSocketSuccess;
}

// A time-out of 0 means no limit, not an immediate answer.
int CSocketFacade::Connect(const char* pszHost, uint16_t wPort, uint32_t dwTimeoutMs,
                           int& hSocket, CConnectCancel* pCancel) {
  if (dwTimeoutMs != 0) return NoBlockClient(pszHost, wPort, dwTimeoutMs, hSocket, pCancel);
  // Without a time-out a connect that can be cancelled still waits in non-blocking mode.
  if (pCancel != nullptr) return NoBlockClient(pszHost, wPort, kInfiniteWait, hSocket, pCancel);
  return BlockClient(pszHost, wPort, hSocket);
}

// Lets the kernel notice a peer that vanished without closing. The options take whole seconds, so
// the constants are divided by 1000 and must be at least 1000 ms: a 0 would be refused. Accept and
// the connect functions ignore the result, so a connection is used even if this fails.
int CSocketFacade::SetSessionKeepalive(int hSocket) {
  if (SetFlag(hSocket, SOL_SOCKET, SO_KEEPALIVE, 1) != 0 ||
      SetFlag(hSocket, IPPROTO_TCP, TCP_KEEPIDLE, kKeepaliveIdleMs / 1000) != 0 ||
      SetFlag(hSocket, IPPROTO_TCP, TCP_KEEPINTVL, kKeepaliveIntervalMs / 1000) != 0) {
    SDK_LOG_SOCKERR(hSocket);
    return eSocketFailed;
  }
  return eSocketSuccess;
}

int CSocketFacade::SetSessionBlock(int hSocket, bool bBlocking) {
  // The flags are read first so that the other status flags survive; F_SETFL replaces the whole
  // set.
  int iFlags = fcntl(hSocket, F_GETFL);
  if (iFlags < 0 ||
      fcntl(hSocket, F_SETFL, bBlocking ? (iFlags & ~O_NONBLOCK) : (iFlags | O_NONBLOCK)) != 0) {
    SDK_LOG_SOCKERR(hSocket);
    return eSocketFailed;
  }
  return eSocketSuccess;
}

int CSocketFacade::Broadcast(int& hSocket) {
  hSocket = kInvalidSocket;
  int hNew = MakeSocket(SOCK_DGRAM);
  if (hNew < 0) {
    SDK_LOG_SYSERR();
    return eSocketFailed;
  }
  // Bound to all local addresses, so discovery datagrams arrive through each interface.
  sockaddr_in local = MakeAddress(INADDR_ANY, kDiscoveryPort);
  // The order matters: the reuse option has to be set before bind, so that other sockets which
  // also set it can share the discovery port. The first failing step skips the rest and leaves its
  // error for the log.
  if (SetFlag(hNew, SOL_SOCKET, SO_REUSEADDR, 1) != 0 ||
      SetFlag(hNew, SOL_SOCKET, SO_BROADCAST, 1) != 0 ||
      bind(hNew, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    SDK_LOG_SOCKERR(hNew);
    DiscardSocket(hNew);
    return eSocketFailed;
  }
  hSocket = hNew;
  return eSocketSuccess;
}

// Opens a UDP socket on the discovery port and joins the group, once for each interface given or
// once on the system's choice. The interface addresses are in network order and go into the
// options without conversion.
int CSocketFacade::Multicast(const uint32_t* pdwInterfaces, uint32_t dwCount, const char* pszGroup,
                             int& hSocket) {
  hSocket = kInvalidSocket;
  in_addr group{};
  if (pszGroup == nullptr || inet_pton(AF_INET, pszGroup, &group) != 1) {
    SDK_LOG_FAILED();
    return eSocketFailed;
  }
  int hNew = MakeSocket(SOCK_DGRAM);
  if (hNew < 0) {
    SDK_LOG_SYSERR();
    return eSocketFailed;
  }
  if (SetFlag(hNew, SOL_SOCKET, SO_REUSEADDR, 1) != 0) SDK_LOG_SOCKERR(hNew);
  sockaddr_in local = MakeAddress(INADDR_ANY, kDiscoveryPort);
  in_addr anyInterface{};
  anyInterface.s_addr = htonl(INADDR_ANY);
  if (bind(hNew, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      setsockopt(hNew, IPPROTO_IP, IP_MULTICAST_IF, &anyInterface, sizeof anyInterface) != 0) {
    SDK_LOG_SOCKERR(hNew);
    DiscardSocket(hNew);
    return eSocketFailed;
  }
  if (pdwInterfaces != nullptr && dwCount != 0) {
    // One interface that fails is logged and the others are still tried. Success therefore does
    // not promise that the group was joined on each of them. After the loop the outgoing interface
    // is the last one that could be set.
    for (uint32_t i = 0; i < dwCount; ++i) {
      in_addr outgoing{};
      outgoing.s_addr = pdwInterfaces[i];
      if (setsockopt(hNew, IPPROTO_IP, IP_MULTICAST_IF, &outgoing, sizeof outgoing) != 0) {
        SDK_LOG_SOCKERR(hNew);
      }
      if (SetMulticastScope(hNew) != 0) SDK_LOG_SOCKERR(hNew);
      if (!JoinGroup(hNew, group, outgoing)) SDK_LOG_SOCKERR(hNew);
    }
  } else {
    if (SetMulticastScope(hNew) != 0) SDK_LOG_SOCKERR(hNew);
    // Here there is no other interface to fall back on, so a failed join fails the call.
    if (!JoinGroup(hNew, group, anyInterface)) {
      SDK_LOG_SOCKERR(hNew);
      DiscardSocket(hNew);
      return eSocketFailed;
    }
  }
  hSocket = hNew;
  return eSocketSuccess;
}

// Lists the IPv4 addresses of the interfaces that are up, without loop-back. The array must have
// room for kMaxLocalAddresses entries; further addresses are dropped. Success with a count of 0 is
// possible.
int CSocketFacade::GetLocalAddress(uint32_t& dwCount, uint32_t* pdwAddresses) {
  dwCount = 0;
  if (pdwAddresses == nullptr) {
    SDK_LOG_FAILED();
    return eSocketFailed;
  }
  ifaddrs* pList = nullptr;
  if (getifaddrs(&pList) != 0) {
    SDK_LOG_SYSERR();
    return eSocketFailed;
  }
  for (const ifaddrs* p = pList; p != nullptr && dwCount < kMaxLocalAddresses; p = p->ifa_next) {
    // An interface without an address has a null pointer here, so that is tested before the
    // family.
    if (p->ifa_addr == nullptr || p->ifa_addr->sa_family != AF_INET) continue;
    if ((p->ifa_flags & IFF_UP) == 0 || (p->ifa_flags & IFF_LOOPBACK) != 0) continue;
    uint32_t dwAddress = reinterpret_cast<const sockaddr_in*>(p->ifa_addr)->sin_addr.s_addr;
    if (dwAddress == htonl(INADDR_LOOPBACK)) continue;
    // Stays in network order, ready for Multicast and for the SendTo that takes interfaces.
    pdwAddresses[dwCount++] = dwAddress;
  }
  freeifaddrs(pList);
  return eSocketSuccess;
}

int CSocketFacade::GetNextPort(uint16_t& wPort) {
  // The counter is wider than a port: a 16-bit one would wrap to 0 after 65535 and, with that as
  // the last port, the loop would not end.
  for (uint32_t dwPort = kFirstNextPort; dwPort <= kLastNextPort; ++dwPort) {
    if (LocalPortIdle(static_cast<uint16_t>(dwPort)) == eSocketSuccess) {
      wPort = static_cast<uint16_t>(dwPort);
      return eSocketSuccess;
    }
  }
  wPort = 0;
  SDK_LOG_FAILED();
  return eSocketFailed;
}

// Tests a port by binding a UDP socket to it on all local addresses and closing it again. The
// answer covers UDP alone, and the port is not held for the caller.
int CSocketFacade::LocalPortIdle(uint16_t wPort) {
  int hProbe = MakeSocket(SOCK_DGRAM);
  if (hProbe < 0) {
    SDK_LOG_SYSERR();
    return eSocketFailed;
  }
  // SO_REUSEADDR is left unset on purpose of the test: with it, bind could succeed beside another
  // socket that also sets it.
  sockaddr_in local = MakeAddress(INADDR_ANY, wPort);
  if (bind(hProbe, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    SDK_LOG_SOCKERR(hProbe);
    DiscardSocket(hProbe);
    return eSocketFailed;
  }
  close(hProbe);
  return eSocketSuccess;
}

// Sends the whole length, in several calls if the kernel takes less at a time. A failure may come
// after part of the data has gone out, and the amount is not reported. A length of 0 succeeds
// without a call, even with null data.
int CSocketFacade::Send(uint32_t dwLength, int hSocket, const void* pData, bool bGuarded) {
  if (hSocket == kInvalidSocket || (pData == nullptr && dwLength != 0)) {
    SDK_LOG_FAILED();
    return eSocketFailed;
  }
  CSocketGuard* pGuard = bGuarded ? CSocketGuard::GetLibraryGuard() : nullptr;
  const char* pNext = static_cast<const char*>(pData);
  uint32_t dwLeft = dwLength;
  uint32_t dwRetries = 0;
  while (dwLeft != 0) {
    // The guard holds the socket just for the length of one send, so it is not held during the
    // retry pause.
    if (pGuard != nullptr) pGuard->Insert(hSocket);
    // MSG_NOSIGNAL turns a closed peer into EPIPE; otherwise SIGPIPE would by default end the host
    // process.
    ssize_t sent = send(hSocket, pNext, dwLeft, MSG_NOSIGNAL);
    // Saved before Remove, which may change errno.
    int iError = errno;
    if (pGuard != nullptr) pGuard->Remove(hSocket);
    if (sent > 0) {
      pNext += sent;
      dwLeft -= static_cast<uint32_t>(sent);
      // The limit counts failures in a row, so progress starts it afresh.
      dwRetries = 0;
      continue;
    }
    if (sent == 0) iError = EAGAIN;
    errno = iError;
    // A lost connection fails without a pause. Otherwise, with a limit of 3, three failures are
    // each followed by a pause and the fourth gives up.
    if (IsConnectionGone(iError) || ++dwRetries > kSendRetryLimit) {
      SDK_LOG_SOCKERR(hSocket);
      return eSocketFailed;
    }
    Sleep(kSendRetryPauseMs);
  }
  return eSocketSuccess;
}

// Sends one datagram to an address and port in host order. A length of 0 sends nothing and
// succeeds. Apart from an interruption by a signal, errors are not retried, unlike in Send.
int CSocketFacade::SendTo(uint32_t dwLength, uint16_t wPort, int hSocket, const void* pData,
                          uint32_t dwAddress) {
  if (hSocket == kInvalidSocket || (pData == nullptr && dwLength != 0)) {
    SDK_LOG_FAILED();
    return eSocketFailed;
  }
  sockaddr_in remote = MakeAddress(dwAddress, wPort);
  const char* pNext = static_cast<const char*>(pData);
  uint32_t dwLeft = dwLength;
  while (dwLeft != 0) {
    ssize_t sent = sendto(hSocket, pNext, dwLeft, MSG_NOSIGNAL,
                          reinterpret_cast<sockaddr*>(&remote), sizeof remote);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) {
      SDK_LOG_SOCKERR(hSocket);
      return eSocketFailed;
    }
    pNext += sent;
    dwLeft -= static_cast<uint32_t>(sent);
  }
  return eSocketSuccess;
}

// Sends the same datagram once through each interface given, whose addresses are in network order.
// Without a list it goes out once with the socket's present setting.
int CSocketFacade::SendTo(const uint32_t* pdwInterfaces, uint16_t wPort, int hSocket,
                          const void* pData, uint32_t dwLength, const char* pszHost,
                          uint32_t dwCount) {
  if (pszHost == nullptr) {
    SDK_LOG_FAILED();
    return eSocketFailed;
  }
  uint32_t dwAddress = 0;
  if (GetIpByName(pszHost, dwAddress) != eSocketSuccess) {
    SDK_LOG_FAILED();
    return eSocketFailed;
  }
  if (pdwInterfaces == nullptr || dwCount == 0) {
    return SendTo(dwLength, wPort, hSocket, pData, dwAddress);
  }
  for (uint32_t i = 0; i < dwCount; ++i) {
    in_addr outgoing{};
    outgoing.s_addr = pdwInterfaces[i];
    // The choice of outgoing interface belongs to the socket and stays in force after this call.
    if (setsockopt(hSocket, IPPROTO_IP, IP_MULTICAST_IF, &outgoing, sizeof outgoing) != 0) {
      SDK_LOG_SOCKERR(hSocket);
    }
    // Stops at the first failure; the interfaces before it have already sent their copy.
    if (SendTo(dwLength, wPort, hSocket, pData, dwAddress) != eSocketSuccess) {
      return eSocketFailed;
    }
  }
  return eSocketSuccess;
}

// dwSize is the buffer's capacity on entry and the number of bytes received on success; a failure
// leaves it unchanged. On a TCP socket, success with 0 bytes means that the peer closed the
// connection. One call may deliver less than was asked for, so a caller that needs a full message
// has to repeat it.
int CSocketFacade::Receive(int hSocket, uint32_t& dwSize, void* pBuffer) {
  // A receive of 0 bytes would read as "peer closed".
  if (hSocket == kInvalidSocket || pBuffer == nullptr || dwSize == 0) {
    SDK_LOG_FAILED();
    return eSocketFailed;
  }
  ssize_t received = -1;
  do {
    received = recv(hSocket, pBuffer, dwSize, 0);
  } while (received < 0 && errno == EINTR);
  if (received < 0) {
    SDK_LOG_SOCKERR(hSocket);
    return eSocketFailed;
  }
  dwSize = static_cast<uint32_t>(received);
  return eSocketSuccess;
}

int CSocketFacade::Receive(uint32_t dwTimeoutMs, int hSocket, uint32_t& dwSize, void* pBuffer) {
  if (hSocket == kInvalidSocket) {
    SDK_LOG_FAILED();
    return eSocketFailed;
  }
  // A time-out of 0 asks once without waiting, and kInfiniteWait waits without limit.
  int iReady = WaitForSocket(hSocket, POLLIN, dwTimeoutMs);
  if (iReady <= 0) {
    // poll leaves errno alone on a time-out, so the log would otherwise show an older error.
    if (iReady == 0) errno = ETIMEDOUT;
    SDK_LOG_SOCKERR(hSocket);
    return eSocketFailed;
  }
  return Receive(hSocket, dwSize, pBuffer);
}

// Receives one datagram. The sender's address and port come back in host order, so they can be
// passed to SendTo for a reply.
int CSocketFacade::ReceiveFrom(uint16_t& wPort, uint32_t& dwSize, uint32_t& dwAddress, int hSocket,
                               void* pBuffer) {
  if (hSocket == kInvalidSocket || pBuffer == nullptr) {
    SDK_LOG_FAILED();
    return eSocketFailed;
  }
  sockaddr_in sender{};
  socklen_t senderLength = sizeof sender;
  ssize_t received = -1;
  do {
    // MSG_TRUNC gives the datagram's real length, so that a cut datagram is seen.
    received = recvfrom(hSocket, pBuffer, dwSize, MSG_TRUNC, reinterpret_cast<sockaddr*>(&sender),
                        &senderLength);
  } while (received < 0 && errno == EINTR);
  // For a datagram of 1500 bytes and a buffer of 1024, received is 1500 and the call fails with
  // EMSGSIZE. The datagram has been taken from the queue and cannot be read again.
  if (received >= 0 && static_cast<uint64_t>(received) > dwSize) {
    errno = EMSGSIZE;
    received = -1;
  }
  if (received < 0) {
    SDK_LOG_SOCKERR(hSocket);
    return eSocketFailed;
  }
  dwSize = static_cast<uint32_t>(received);
  dwAddress = ntohl(sender.sin_addr.s_addr);
  wPort = ntohs(sender.sin_port);
  return eSocketSuccess;
}

int CSocketFacade::Close(int hSocket) { return Close(hSocket, nullptr); }

int CSocketFacade::Close(int hSocket, const char* pszGroup) {
  // Having no socket counts as closed, so a caller may close without testing first.
  if (hSocket <= 0) return eSocketSuccess;
  SdkLog("[Sarvo] %s %s %d h:%d.\n", SdkLogging::BaseName(__FILE__), "System::CSocketFacade::Close",
         __LINE__, hSocket);
  // A failed leave is logged and the close goes on, which ends the socket's memberships in any
  // case.
  if (pszGroup != nullptr) {
    ip_mreq membership{};
    membership.imr_interface.s_addr = htonl(INADDR_ANY);
    if (inet_pton(AF_INET, pszGroup, &membership.imr_multiaddr) != 1 ||
        setsockopt(hSocket, IPPROTO_IP, IP_DROP_MEMBERSHIP, &membership, sizeof membership) != 0) {
      SDK_LOG_SOCKERR(hSocket);
    }
  }
  // The shutdown wakes a thread of the owner that still waits in a receive on this socket, which
  // closing alone would not; its result does not matter (an unconnected UDP socket answers
  // ENOTCONN and is woken all the same).
  shutdown(hSocket, SHUT_RDWR);
  close(hSocket);
  return eSocketSuccess;
}

int CSocketFacade::Close(int* phSocket) { return Close(phSocket, nullptr); }

int CSocketFacade::Close(int* phSocket, const char* pszGroup) {
  if (phSocket == nullptr || *phSocket == kInvalidSocket) return eSocketSuccess;
  // The variable is cleared before the close, so another call through the same pointer does
  // nothing. A number left there could by then belong to a newly opened descriptor.
  int hSocket = *phSocket;
  *phSocket = kInvalidSocket;
  return Close(hSocket, pszGroup);
}

// Writes the local address as dotted text; the buffer must hold kAddressTextSize bytes.
int CSocketFacade::GetSocketAddress(char* pszAddress, int hSocket) {
  if (hSocket <= 0 || pszAddress == nullptr) {
    SDK_LOG_FAILED();
    return eSocketFailed;
  }
  if (!EndpointText(&getsockname, hSocket, pszAddress)) {
    SDK_LOG_SOCKERR(hSocket);
    return eSocketFailed;
  }
  return eSocketSuccess;
}

// Needs a connected socket; without a peer getpeername fails with ENOTCONN. The buffer rule is
// that of GetSocketAddress.
int CSocketFacade::GetPeerAddress(int hSocket, char* pszAddress) {
  if (hSocket <= 0 || pszAddress == nullptr) {
    SDK_LOG_FAILED();
    return eSocketFailed;
  }
  if (!EndpointText(&getpeername, hSocket, pszAddress)) {
    SDK_LOG_SOCKERR(hSocket);
    return eSocketFailed;
  }
  return eSocketSuccess;
}

int CSocketFacade::GetIpByName(const char* pszHost, uint32_t& dwAddress) {
  if (pszHost == nullptr) {
    SDK_LOG_FAILED();
    return eSocketHostUnresolved;
  }
  in_addr dotted{};
  // Dotted addresses are converted directly, without asking the resolver.
  if (inet_pton(AF_INET, pszHost, &dotted) == 1) {
    dwAddress = ntohl(dotted.s_addr);
    return eSocketSuccess;
  }
  if (IsNumericText(pszHost)) {
    SDK_LOG_FAILED();
    return eSocketHostUnresolved;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* pAnswer = nullptr;
  // The first answer is taken; the length test makes sure that it can be read as a sockaddr_in.
  if (getaddrinfo(pszHost, nullptr, &hints, &pAnswer) != 0 || pAnswer == nullptr ||
      pAnswer->ai_addr == nullptr || pAnswer->ai_addrlen < sizeof(sockaddr_in)) {
    if (pAnswer != nullptr) freeaddrinfo(pAnswer);
    SDK_LOG_FAILED();
    return eSocketHostUnresolved;
  }
  dwAddress = ntohl(reinterpret_cast<const sockaddr_in*>(pAnswer->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(pAnswer);
  return eSocketSuccess;
}

uint32_t CSocketFacade::ChangeIpAddress(const char* pszAddress) {
  // inet_pton takes exactly four decimal parts and has a separate error result, so the broadcast
  // address "255.255.255.255" needs no special case.
  in_addr converted{};
  if (pszAddress == nullptr || inet_pton(AF_INET, pszAddress, &converted) != 1) {
    SDK_LOG_FAILED();
    return 0;
  }
  return ntohl(converted.s_addr);
}

int CSocketFacade::ChangeIpAddress(char* pszAddress, uint32_t dwAddress) {
  if (pszAddress == nullptr) {
    SDK_LOG_FAILED();
    return eSocketFailed;
  }
  std::snprintf(pszAddress, kAddressTextSize, "%d.%d.%d.%d", static_cast<int>(dwAddress >> 24),
                static_cast<int>((dwAddress >> 16) & 0xFF),
                static_cast<int>((dwAddress >> 8) & 0xFF), static_cast<int>(dwAddress & 0xFF));
  return eSocketSuccess;
}

// Finds the adapter that holds the address and gives its name and hardware address. The result is
// 1 when found and 0 otherwise. When the address is not found, the outputs still carry the default
// set below, so a caller must look at the result to know which it got.
int CSocketFacade::IP_to_MAC(char* pszAdapterName, const char* pszAddress, char* pszMac) {
  if (pszAdapterName == nullptr || pszAddress == nullptr || pszMac == nullptr) {
    SDK_LOG_FAILED();
    return 0;
  }
  ifaddrs* pList = nullptr;
  if (getifaddrs(&pList) != 0) {
    SDK_LOG_FAILED();
    return 0;
  }
  // The default: the first adapter's name and hardware address (none: empty name, zero MAC).
  pszAdapterName[0] = '\0';
  FormatMac(pszMac, nullptr);
  for (const ifaddrs* p = pList; p != nullptr; p = p->ifa_next) {
    if (p->ifa_addr != nullptr && p->ifa_addr->sa_family == AF_PACKET &&
        (p->ifa_flags & IFF_LOOPBACK) == 0) {
      CopyText(pszAdapterName, kAdapterNameSize, p->ifa_name);
      FormatMac(pszMac, reinterpret_cast<const sockaddr_ll*>(p->ifa_addr));
      break;
    }
  }
  in_addr wanted{};
  bool bFound = false;
  // Text that is no IPv4 address skips the search and ends as not found.
  if (inet_pton(AF_INET, pszAddress, &wanted) == 1) {
    for (const ifaddrs* p = pList; p != nullptr && !bFound; p = p->ifa_next) {
      if (p->ifa_addr == nullptr || p->ifa_addr->sa_family != AF_INET ||
          (p->ifa_flags & IFF_LOOPBACK) != 0) {
        continue;
      }
      if (reinterpret_cast<const sockaddr_in*>(p->ifa_addr)->sin_addr.s_addr != wanted.s_addr) {
        continue;
      }
      CopyText(pszAdapterName, kAdapterNameSize, p->ifa_name);
      // The IPv4 entry carries no hardware address, so the link-layer entry of the same name is
      // looked up in the list. Without one the MAC is all zeros, though the adapter counts as
      // found.
      FormatMac(pszMac, FindLink(pList, p->ifa_name));
      bFound = true;
    }
  }
  // Freed after the last use, since the names and link entries read above lie inside the list.
  freeifaddrs(pList);
  if (!bFound) {
    SDK_LOG_FAILED();
    return 0;
  }
  return 1;
}

}  // namespace System
