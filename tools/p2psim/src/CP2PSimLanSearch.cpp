#include "CP2PSimLanSearch.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "VexoTLVRecords.h"
#include "VexoTLVWalker.h"
#include "VexoWire.h"

namespace P2PSim {

bool CP2PSimLanSearch::Start(uint16_t wPort, std::string strDeviceId) {
  if (m_fd >= 0) return true;
  m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (m_fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(wPort);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(m_fd);
    m_fd = -1;
    return false;
  }
  m_wPort = ntohs(address.sin_port);
  m_strDeviceId = std::move(strDeviceId);
  m_bStop.store(false);
  m_thread = std::thread(&CP2PSimLanSearch::Loop, this);
  return true;
}

void CP2PSimLanSearch::Stop() {
  if (m_fd < 0) return;
  m_bStop.store(true);
  if (m_thread.joinable()) m_thread.join();
  ::close(m_fd);
  m_fd = -1;
}

void CP2PSimLanSearch::Loop() {
  std::vector<uint8_t> vecDatagram(2048);
  uint32_t dwSequence = 1;
  while (!m_bStop.load()) {
    pollfd entry{m_fd, POLLIN, 0};
    if (::poll(&entry, 1, 100) <= 0) continue;
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    const ssize_t n = ::recvfrom(m_fd, vecDatagram.data(), vecDatagram.size(), 0,
                                 reinterpret_cast<sockaddr*>(&peer), &peerLength);
    if (n < static_cast<ssize_t>(VexoTLV::kPacketHeaderSize)) continue;
    const uint32_t dwLength = VexoWire::GetU32BigEndian(vecDatagram.data());
    if (dwLength < VexoTLV::kMinPacketLength || dwLength + 4 != static_cast<uint32_t>(n)) continue;
    std::vector<VexoRawRecord> vecRecords;
    if (!VexoSplitRecords(vecDatagram.data() + VexoTLV::kPacketHeaderSize, dwLength - 4, vecRecords) ||
        vecRecords.empty() || vecRecords.front().wType != VexoTLV::TLV_T_VERSION_INFO) {
      continue;
    }
    VexoTlvGidNotify notify;
    notify.m_header.m_wType = VexoTLV::TLV_T_GID_NOTIFY;
    std::strncpy(notify.m_payload.deviceId, m_strDeviceId.c_str(), sizeof notify.m_payload.deviceId - 1);
    const VexoTLVCmd* apRecords[] = {&notify};
    const std::vector<uint8_t> vecAnswer = VexoBuildPacket(apRecords, 1, dwSequence++);
    if (::sendto(m_fd, vecAnswer.data(), vecAnswer.size(), 0, reinterpret_cast<sockaddr*>(&peer),
                 peerLength) == static_cast<ssize_t>(vecAnswer.size())) {
      ++m_dwAnswered;
    }
  }
}

}  // namespace P2PSim
