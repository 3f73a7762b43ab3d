#include "CWakeUpListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace Orvane {

namespace {

constexpr int kPollMs = 200;

}  // namespace

CWakeUpListener::~CWakeUpListener() { Stop(); }

int CWakeUpListener::SendWakeUp(uint16_t wPort, int hSocket) {
  const bool bOwnSocket = hSocket < 0;
  if (bOwnSocket) hSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (hSocket < 0) return 1;
  sockaddr_in stAddress{};
  stAddress.sin_family = AF_INET;
  stAddress.sin_port = htons(wPort);
  stAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const char cWake = '1';
  sendto(hSocket, &cWake, 1, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&stAddress),
         sizeof stAddress);
  if (bOwnSocket) close(hSocket);
  return 1;
}

bool CWakeUpListener::Open(uint16_t wPort) {
  if (m_hSocket >= 0) return true;
  const int hSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (hSocket < 0) return false;
  const int nOn = 1;
  setsockopt(hSocket, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
  sockaddr_in stAddress{};
  stAddress.sin_family = AF_INET;
  stAddress.sin_port = htons(wPort);
  stAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(hSocket, reinterpret_cast<const sockaddr*>(&stAddress), sizeof stAddress) != 0) {
    close(hSocket);
    return false;
  }
  socklen_t nLength = sizeof stAddress;
  getsockname(hSocket, reinterpret_cast<sockaddr*>(&stAddress), &nLength);
  m_wPort.store(ntohs(stAddress.sin_port));
  m_hSocket = hSocket;
  m_bStop.store(false);
  m_thread = std::thread(&CWakeUpListener::Run, this);
  return true;
}

void CWakeUpListener::SetCallBack(Callback fnCallBack) {
  std::lock_guard<std::mutex> guard(m_lockCallBack);
  m_fnCallBack = std::move(fnCallBack);
}

void CWakeUpListener::Stop() {
  m_bStop.store(true);
  if (m_thread.joinable()) m_thread.join();
  if (m_hSocket >= 0) {
    close(m_hSocket);
    m_hSocket = -1;
  }
}

void CWakeUpListener::Run() {
  char acBuffer[kMaxDatagram + 1];
  while (!m_bStop.load()) {
    // A time-out, not a blocking receive: the loop sees the stop, and an error never makes it
    // spin (the next poll waits again).
    pollfd stPoll{m_hSocket, POLLIN, 0};
    const int nReady = poll(&stPoll, 1, kPollMs);
    if (nReady <= 0 || (stPoll.revents & POLLIN) == 0) continue;
    // MSG_TRUNC gives the datagram's real length: one longer than the longest is no wake-up.
    const ssize_t nLength = recv(m_hSocket, acBuffer, kMaxDatagram, MSG_DONTWAIT | MSG_TRUNC);
    if (nLength < 1 || static_cast<std::size_t>(nLength) > m_nLongest) continue;
    acBuffer[nLength] = '\0';
    Callback fnCallBack;
    {
      std::lock_guard<std::mutex> guard(m_lockCallBack);
      fnCallBack = m_fnCallBack;
    }
    if (fnCallBack) fnCallBack(acBuffer, static_cast<int>(nLength));
  }
}

}  // namespace Orvane
