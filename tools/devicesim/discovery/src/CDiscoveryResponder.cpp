#include "CDiscoveryResponder.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "CSocketFacade.h"
#include "SystemPlatform.h"

namespace DeviceSim {

namespace {

constexpr const char* kGroup = "239.239.239.51";
constexpr uint32_t kDatagramCapacity = 131072;

}  // namespace

int CDiscoveryResponder::StartOnDiscoveryPort() {
  if (m_hSocket >= 0) return 1;
  System::CSocketFacade facade;
  uint32_t adwInterfaces[System::CSocketFacade::kMaxLocalAddresses] = {};
  uint32_t dwCount = 0;
  if (facade.GetLocalAddress(dwCount, adwInterfaces) != 0) dwCount = 0;
  // Bound to port 8060 on every address with the group joined: broadcasts to the port and the
  // group's datagrams both arrive here.
  if (facade.Multicast(adwInterfaces, dwCount, kGroup, m_hSocket) != 0) return 1;
  m_bMulticast = true;
  return StartThread();
}

int CDiscoveryResponder::StartUnicast(uint32_t dwAddress, uint16_t wPort) {
  if (m_hSocket >= 0) return 1;
  System::CSocketFacade facade;
  if (facade.Server(wPort, System::CSocketFacade::eServerUdp, dwAddress, m_hSocket) != 0) return 1;
  m_bMulticast = false;
  return StartThread();
}

int CDiscoveryResponder::StartThread() {
  m_hWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (m_hWake < 0 || m_cThread.Start(this) != 0) {
    if (m_hWake >= 0) close(m_hWake);
    m_hWake = -1;
    System::CSocketFacade facade;
    facade.Close(&m_hSocket, m_bMulticast ? kGroup : nullptr);
    return 1;
  }
  return 0;
}

int CDiscoveryResponder::Stop() {
  if (m_hSocket < 0) return 0;
  // The thread ends before its socket closes: a closed socket does not wake a waiting thread.
  // A counter that is already full wakes the thread all the same.
  uint64_t qwOne = 1;
  ssize_t written = write(m_hWake, &qwOne, sizeof qwOne);
  (void)written;
  m_cThread.Stop();
  close(m_hWake);
  m_hWake = -1;
  System::CSocketFacade facade;
  facade.Close(&m_hSocket, m_bMulticast ? kGroup : nullptr);
  return 0;
}

uint16_t CDiscoveryResponder::Port() const {
  if (m_hSocket < 0) return 0;
  sockaddr_in local{};
  socklen_t length = sizeof local;
  if (getsockname(m_hSocket, reinterpret_cast<sockaddr*>(&local), &length) != 0) return 0;
  return ntohs(local.sin_port);
}

int CDiscoveryResponder::Run() {
  pollfd astWait[2] = {{m_hWake, POLLIN, 0}, {m_hSocket, POLLIN, 0}};
  if (poll(astWait, 2, -1) < 0) return errno == EINTR ? 0 : 1;
  // The stop's wake: the cycle ends.
  if (astWait[0].revents != 0) return 1;
  if (astWait[1].revents == 0) return 0;
  std::vector<uint8_t> vecDatagram(kDatagramCapacity);
  System::CSocketFacade facade;
  uint16_t wPort = 0;
  uint32_t dwAddress = 0;
  uint32_t dwSize = kDatagramCapacity;
  if (facade.ReceiveFrom(wPort, dwSize, dwAddress, m_hSocket, vecDatagram.data()) != 0) {
    System::Sleep(10);
    return 0;
  }
  std::vector<uint8_t> vecReply;
  if (m_device.HandleDatagram(vecDatagram.data(), dwSize, vecReply) && !vecReply.empty()) {
    facade.SendTo(static_cast<uint32_t>(vecReply.size()), wPort, m_hSocket, vecReply.data(),
                  dwAddress);
  }
  return 0;
}

}  // namespace DeviceSim
