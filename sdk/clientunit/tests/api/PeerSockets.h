#pragma once

// The sockets of this process connected to a port of the loopback device: the client's ends of
// the connections to a virtual device's port, found through the process's descriptor list.

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace ClientTestKit {

inline std::vector<int> SocketsToPort(uint16_t wPort) {
  std::vector<int> vecSockets;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const int hFile = std::atoi(entry.path().filename().c_str());
    sockaddr_in stPeer{};
    socklen_t nLength = sizeof stPeer;
    if (getpeername(hFile, reinterpret_cast<sockaddr*>(&stPeer), &nLength) == 0 &&
        stPeer.sin_family == AF_INET && ntohs(stPeer.sin_port) == wPort)
      vecSockets.push_back(hFile);
  }
  return vecSockets;
}

}  // namespace ClientTestKit
