#include "CClassicMediaLink.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "CClassicMediaServer.h"
#include "CClassicMediaWriter.h"

namespace DeviceSim {

CClassicMediaLink::CClassicMediaLink(int hSocket, uint32_t dwLinkID)
    : m_hSocket(hSocket), m_dwLinkID(dwLinkID) {
  if (m_hSocket >= 0) {
    int iOn = 1;
    setsockopt(m_hSocket, IPPROTO_TCP, TCP_NODELAY, &iOn, sizeof iOn);
  }
}

std::shared_ptr<CClassicMediaLink> CClassicMediaLink::Take(CClassicMediaServer& cServer,
                                                           uint32_t dwLinkID, bool bRefuse) {
  const int hSocket = cServer.TakeConnection(dwLinkID);
  if (hSocket < 0) return nullptr;
  auto pLink = std::make_shared<CClassicMediaLink>(hSocket, dwLinkID);
  if (!bRefuse) return pLink;
  pLink->Close();
  return nullptr;
}

void CClassicMediaLink::StartReader(Receive fnReceive) {
  m_fnReceive = std::move(fnReceive);
  m_threadReader = std::thread([this] { ReaderLoop(); });
}

void CClassicMediaLink::ReaderLoop() {
  std::vector<uint8_t> vecBuffer(64 * 1024);
  while (m_bOpen.load()) {
    const ssize_t nRead = recv(m_hSocket, vecBuffer.data(), vecBuffer.size(), 0);
    if (nRead <= 0) break;
    if (m_fnReceive) m_fnReceive(vecBuffer.data(), static_cast<uint32_t>(nRead));
  }
  m_bOpen.store(false);
}

int CClassicMediaLink::WriteFrame(const uint8_t* pbyFrame, uint32_t dwLength,
                                  uint32_t dwFragmentSize) {
  std::lock_guard<std::mutex> guard(m_lockWrite);
  if (!m_bOpen.load()) return 1;
  return CClassicMediaWriter(m_hSocket).WriteFrame(pbyFrame, dwLength, dwFragmentSize);
}

int CClassicMediaLink::WriteRaw(const uint8_t* pbyBytes, uint32_t dwLength) {
  std::lock_guard<std::mutex> guard(m_lockWrite);
  if (!m_bOpen.load()) return 1;
  return CClassicMediaWriter(m_hSocket).WriteRaw(pbyBytes, dwLength);
}

void CClassicMediaLink::Drop() {
  std::lock_guard<std::mutex> guard(m_lockClose);
  m_bOpen.store(false);
  if (m_hSocket >= 0) shutdown(m_hSocket, SHUT_RDWR);
}

void CClassicMediaLink::Close() {
  Drop();
  std::lock_guard<std::mutex> guard(m_lockClose);
  if (m_threadReader.joinable() && m_threadReader.get_id() != std::this_thread::get_id())
    m_threadReader.join();
  std::lock_guard<std::mutex> writeGuard(m_lockWrite);
  if (m_hSocket >= 0) {
    close(m_hSocket);
    m_hSocket = -1;
  }
}

}  // namespace DeviceSim
