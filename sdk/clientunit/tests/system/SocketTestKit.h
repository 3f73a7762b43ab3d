#pragma once

// Small helpers of the socket tests: open descriptors, bound ports, readiness and loop-back TCP
// pairs made with the facade.

#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "CSocketFacade.h"

inline constexpr uint32_t kLoopbackAddress = 0x7F000001u;  // 127.0.0.1, host order

// How many descriptors the process holds now.
inline int OpenDescriptorCount() {
  DIR* pFolder = opendir("/proc/self/fd");
  if (pFolder == nullptr) return -1;
  int count = 0;
  while (readdir(pFolder) != nullptr) ++count;
  closedir(pFolder);
  // ".", ".." and the descriptor of the listing itself.
  return count - 3;
}

inline bool IsOpenDescriptor(int hDescriptor) { return fcntl(hDescriptor, F_GETFD) != -1; }

// The local port a socket is bound to (host order), 0 on failure.
inline uint16_t BoundPort(int hSocket) {
  sockaddr_in local{};
  socklen_t length = sizeof local;
  if (getsockname(hSocket, reinterpret_cast<sockaddr*>(&local), &length) != 0) return 0;
  return ntohs(local.sin_port);
}

inline bool WaitReadable(int hSocket, int iTimeoutMs) {
  pollfd descriptor{hSocket, POLLIN, 0};
  return poll(&descriptor, 1, iTimeoutMs) > 0;
}

// Waits up to 5 s for one datagram of at most 256 bytes and takes it with ReceiveFrom: its text,
// sender address and port. The facade's result (1 also when nothing came).
inline int ReceiveDatagramText(int hSocket, std::string& text, uint32_t& dwAddress,
                               uint16_t& wPort) {
  if (!WaitReadable(hSocket, 60000)) return 1;
  char acBuffer[256] = {};
  uint32_t dwSize = sizeof acBuffer;
  System::CSocketFacade facade;
  int result = facade.ReceiveFrom(wPort, dwSize, dwAddress, hSocket, acBuffer);
  if (result == 0) text.assign(acBuffer, dwSize);
  return result;
}

inline void SetBufferSizes(int hSocket, int iBytes) {
  setsockopt(hSocket, SOL_SOCKET, SO_SNDBUF, &iBytes, sizeof iBytes);
  setsockopt(hSocket, SOL_SOCKET, SO_RCVBUF, &iBytes, sizeof iBytes);
}

// A TCP connection on 127.0.0.1 made with the facade: hClient from Connect, hServer from Accept.
// With a buffer size, both ends' socket buffers are kept that small, so that a sender blocks soon.
class CTcpPair {
 public:
  explicit CTcpPair(int iBufferBytes = 0) {
    System::CSocketFacade facade;
    if (facade.Server(0, System::CSocketFacade::eServerTcp, kLoopbackAddress, hListen) != 0) return;
    if (iBufferBytes != 0) SetBufferSizes(hListen, iBufferBytes);
    if (facade.Connect("127.0.0.1", BoundPort(hListen), 5000, hClient) != 0) return;
    if (iBufferBytes != 0) SetBufferSizes(hClient, iBufferBytes);
    uint16_t wPeerPort = 0;
    uint32_t dwPeerAddress = 0;
    facade.Accept(hListen, hServer, wPeerPort, dwPeerAddress);
  }
  ~CTcpPair() {
    System::CSocketFacade facade;
    facade.Close(&hClient);
    facade.Close(&hServer);
    facade.Close(&hListen);
  }
  CTcpPair(const CTcpPair&) = delete;
  CTcpPair& operator=(const CTcpPair&) = delete;

  bool IsConnected() const { return hClient > 0 && hServer > 0; }

  int hListen = -1;
  int hClient = -1;
  int hServer = -1;
};
