#pragma once

// A peer on the loop-back address that never answers, as a device that went away without a word
// or one that hangs after taking the connection:
//
//   eFullBacklog: a listening socket whose queue of finished connections is full, so the SYN of
//     every further connect to it is dropped and such a connect never completes.
//   eAcceptsSilently: a listening socket that is never accepted from; the system finishes every
//     connect to it, and nothing is ever sent or read there.
//
// WaitingConnects counts the connections of this host that wait for the peer (sockets in SYN-SENT
// or ESTABLISHED towards its port, the filler of the full queue left out), read from
// /proc/net/tcp, so that a test sees the connect or the connection that waited go away.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace SilentPeerKit {

class CSilentPeer {
 public:
  enum class eKind { eFullBacklog, eAcceptsSilently };

  explicit CSilentPeer(eKind eHow = eKind::eFullBacklog) {
    sockaddr_in stLocal{};
    stLocal.sin_family = AF_INET;
    stLocal.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t nLength = sizeof stLocal;
    m_hListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A backlog of 0 holds one finished connection: the filler's. The silent listener keeps room
    // for more connections than any test makes.
    m_bReady = m_hListen >= 0 &&
               bind(m_hListen, reinterpret_cast<sockaddr*>(&stLocal), sizeof stLocal) == 0 &&
               getsockname(m_hListen, reinterpret_cast<sockaddr*>(&stLocal), &nLength) == 0 &&
               listen(m_hListen, eHow == eKind::eFullBacklog ? 0 : 16) == 0;
    m_wPort = ntohs(stLocal.sin_port);
    if (m_bReady && eHow == eKind::eFullBacklog) {
      sockaddr_in stFiller{};
      socklen_t nFiller = sizeof stFiller;
      m_hFiller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      m_bReady = m_hFiller >= 0 &&
                 connect(m_hFiller, reinterpret_cast<sockaddr*>(&stLocal), sizeof stLocal) == 0 &&
                 getsockname(m_hFiller, reinterpret_cast<sockaddr*>(&stFiller), &nFiller) == 0;
      m_wFillerPort = ntohs(stFiller.sin_port);
    }
  }
  ~CSilentPeer() {
    if (m_hFiller >= 0) close(m_hFiller);
    if (m_hListen >= 0) close(m_hListen);
  }
  CSilentPeer(const CSilentPeer&) = delete;
  CSilentPeer& operator=(const CSilentPeer&) = delete;

  bool IsReady() const { return m_bReady; }
  uint16_t Port() const { return m_wPort; }

  // How many connections of this host wait for the peer: connects under way towards it
  // (SYN-SENT) and connections it holds without a word (ESTABLISHED on this host's side).
  uint32_t WaitingConnects() const {
    FILE* pFile = std::fopen("/proc/net/tcp", "r");
    if (pFile == nullptr) return 0;
    uint32_t dwCount = 0;
    char acLine[512];
    // The heading line first.
    bool bHeading = std::fgets(acLine, sizeof acLine, pFile) != nullptr;
    while (bHeading && std::fgets(acLine, sizeof acLine, pFile) != nullptr) {
      unsigned uLocalAddress = 0, uLocalPort = 0, uRemoteAddress = 0, uRemotePort = 0, uState = 0;
      if (std::sscanf(acLine, " %*u: %x:%x %x:%x %x", &uLocalAddress, &uLocalPort, &uRemoteAddress,
                      &uRemotePort, &uState) == 5 &&
          uRemotePort == m_wPort && (uState == kSynSent || uState == kEstablished) &&
          !(m_hFiller >= 0 && uLocalPort == m_wFillerPort)) {
        ++dwCount;
      }
    }
    std::fclose(pFile);
    return dwCount;
  }

 private:
  static constexpr unsigned kEstablished = 1;
  static constexpr unsigned kSynSent = 2;
  int m_hListen = -1;
  int m_hFiller = -1;
  uint16_t m_wPort = 0;
  uint16_t m_wFillerPort = 0;
  bool m_bReady = false;
};

}  // namespace SilentPeerKit
