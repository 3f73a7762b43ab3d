/*
 * Accepts media connections on one thread and hands each to the handler registered for its
 * session. A client first sends a 36-byte identifier; the answer is 0 when a handler is found and
 * 1 when not, and after a 0 the handler receives the socket. The handler map and the held sockets
 * are shared under m_lock, while the stop flag and the fault setting are atomics. A handler must
 * be registered before its client connects. A separate helper turns milliseconds into the calendar
 * form used in streams.
 */
#include "CDeviceMediaServer.h"

#include <ctime>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "CMediaPacketFlag.h"
#include "CMediaPacketFlagReply.h"
#include "CMediaPacketHeader.h"
#include "CSerializeBinary.h"
#include "SdkLog.h"

namespace DeviceSim {

namespace {

// Reads exactly dwSize bytes within the time; false on a close, an error or the time-out.
bool ReadExactly(int hSocket, uint8_t* pbyOut, uint32_t dwSize, uint32_t dwTimeoutMs) {
  // One deadline covers the whole read, so a client that sends byte by byte cannot extend it. If
  // 10 of 36 bytes arrive first, the next recv asks for 26 within the time left.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwTimeoutMs);
  uint32_t dwGot = 0;
  while (dwGot < dwSize) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd pfd{hSocket, POLLIN, 0};
    if (poll(&pfd, 1, static_cast<int>(left.count())) <= 0) return false;
    const ssize_t n = recv(hSocket, pbyOut + dwGot, dwSize - dwGot, 0);
    if (n <= 0) return false;
    dwGot += static_cast<uint32_t>(n);
  }
  return true;
}

bool SendAnswer(int hSocket, uint32_t dwResult) {
  NWCommunicationEngine::CMediaPacketHeader header;
  header.SetDepictLength(NWCommunicationEngine::CMediaPacketFlagReply::kSize);
  NWCommunicationEngine::CMediaPacketFlagReply reply;
  reply.m_dwResult = dwResult;
  uint8_t aby[36];
  SerializeObject::CSerializeBinary binary;
  binary.Initialize(SerializeObject::CSerializeBinary::eModeEncode, aby, sizeof aby);
  header.SerializeEntry(binary);
  reply.SerializeEntry(binary);
  // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that could end the
  // process. A partly sent answer counts as failure.
  return send(hSocket, aby, sizeof aby, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof aby);
}

}  // namespace

CDeviceMediaServer::~CDeviceMediaServer() { Stop(); }

int CDeviceMediaServer::Start(uint32_t dwLocalAddress, uint16_t wPort) {
  if (m_thread.joinable()) return 1;
  m_hListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_hListen < 0) return 1;
  int iOn = 1;
  setsockopt(m_hListen, SOL_SOCKET, SO_REUSEADDR, &iOn, sizeof iOn);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  // The address is expected in host byte order: 0x7F000001 is 127.0.0.1.
  addr.sin_addr.s_addr = htonl(dwLocalAddress);
  addr.sin_port = htons(wPort);
  socklen_t len = sizeof addr;
  if (bind(m_hListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(m_hListen, 128) != 0 ||
      getsockname(m_hListen, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(m_hListen);
    m_hListen = -1;
    return 1;
  }
  m_hWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // With wPort 0 the system picks a free port, so the real one is taken from getsockname.
  m_wPort.store(ntohs(addr.sin_port));
  m_bStopping.store(false);
  m_thread = std::thread([this] { AcceptLoop(); });
  return 0;
}

void CDeviceMediaServer::Stop() {
  // Must not be called from a handler: handlers run on the very thread that is joined here.
  if (!m_thread.joinable()) return;
  // Set before the wake-up is written, so the loop finds the flag when poll returns.
  m_bStopping.store(true);
  uint64_t one = 1;
  if (write(m_hWake, &one, sizeof one) < 0) SDK_LOG_SYSERR();
  // Joined before the descriptors are closed, so the loop can never poll or accept on a closed or
  // reused number.
  m_thread.join();
  close(m_hListen);
  close(m_hWake);
  m_hListen = m_hWake = -1;
  std::lock_guard<std::mutex> guard(m_lock);
  for (int hSocket : m_vecHeld) close(hSocket);
  m_vecHeld.clear();
  m_mapHandlers.clear();
}

uint32_t CDeviceMediaServer::NewSessionID() {
  uint32_t dwID = m_dwNextID.fetch_add(1);
  // Skips 0 when the counter wraps: after 4294967295 the counter yields 0, and 1 is returned
  // instead.
  return dwID == 0 ? m_dwNextID.fetch_add(1) : dwID;
}

void CDeviceMediaServer::Register(uint32_t dwID, Handler fnHandler) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapHandlers[dwID] = std::move(fnHandler);
}

void CDeviceMediaServer::Unregister(uint32_t dwID) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapHandlers.erase(dwID);
}

void CDeviceMediaServer::AcceptLoop() {
  while (!m_bStopping.load()) {
    // Waits without a time limit for a client or for Stop, whose write to m_hWake is what ends an
    // idle wait.
    pollfd afd[2] = {{m_hWake, POLLIN, 0}, {m_hListen, POLLIN, 0}};
    if (poll(afd, 2, -1) < 0) continue;
    if (m_bStopping.load()) break;
    if ((afd[1].revents & POLLIN) == 0) continue;
    const int hSocket = accept4(m_hListen, nullptr, nullptr, SOCK_CLOEXEC);
    if (hSocket < 0) continue;
    int iOn = 1;
    setsockopt(hSocket, IPPROTO_TCP, TCP_NODELAY, &iOn, sizeof iOn);
    Handshake(hSocket);
  }
}

void CDeviceMediaServer::Handshake(int hSocket) {
  // Clients send the identifier right after connecting, so one short wait on this thread keeps
  // the listener simple; a silent client is dropped after the time-out.
  uint8_t aby[36];
  if (!ReadExactly(hSocket, aby, sizeof aby, kIdentifierTimeoutMs)) {
    close(hSocket);
    return;
  }
  NWCommunicationEngine::CMediaPacketHeader header;
  NWCommunicationEngine::CMediaPacketFlag flag;
  SerializeObject::CSerializeBinary binary;
  binary.Initialize(SerializeObject::CSerializeBinary::eModeDecode, aby, sizeof aby);
  header.SerializeEntry(binary);
  flag.SerializeEntry(binary);
  uint32_t dwDepictLength = 0;
  uint32_t dwDataLength = 0;
  header.GetDepictLength(dwDepictLength);
  header.GetDataLength(dwDataLength);
  if (header.CheckMagic() != 0 || dwDepictLength != 4 || dwDataLength != 0) {
    close(hSocket);
    return;
  }
  // Counts every well-formed identifier, including those for unknown sessions and those met by a
  // fault.
  m_dwIdentifiers.fetch_add(1);
  const eIdentifierFault eFault = m_eFault.load();
  // The socket stays open with no answer, so the client has to run into its own time-out; Stop
  // closes it.
  if (eFault == eIdentifierFault::eNoAnswer) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_vecHeld.push_back(hSocket);
    return;
  }
  Handler fnHandler;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_mapHandlers.find(flag.m_dwMediaSession);
    if (it != m_mapHandlers.end() && eFault == eIdentifierFault::eNone) {
      // Each registration serves one connection: a second client with the same session is answered
      // 1. Moving the handler out also lets it run without m_lock, so it may call Register or
      // Unregister itself.
      fnHandler = std::move(it->second);
      m_mapHandlers.erase(it);
    }
  }
  if (!fnHandler) {
    SendAnswer(hSocket, 1);
    close(hSocket);
    return;
  }
  if (!SendAnswer(hSocket, 0)) {
    close(hSocket);
    return;
  }
  // From here the socket belongs to the handler, which must see to its closing. It runs on the
  // accept thread, so no other client is served until it returns.
  fnHandler(hSocket);
}

NWRealStream::CMediaPacketStreamTime StreamTimeOf(uint64_t qwTimeMs) {
  // Whole seconds go through gmtime_r as UTC and the rest becomes milliseconds: 1500 gives second
  // 1 and 500 ms.
  const std::time_t tSeconds = static_cast<std::time_t>(qwTimeMs / 1000);
  std::tm stTm{};
  gmtime_r(&tSeconds, &stTm);
  NWRealStream::CMediaPacketStreamTime cTime;
  cTime.m_wYear = static_cast<uint16_t>(stTm.tm_year + 1900);
  cTime.m_wMonth = static_cast<uint16_t>(stTm.tm_mon + 1);
  cTime.m_wDayOfWeek = static_cast<uint16_t>(stTm.tm_wday);
  cTime.m_wDay = static_cast<uint16_t>(stTm.tm_mday);
  cTime.m_wHour = static_cast<uint16_t>(stTm.tm_hour);
  cTime.m_wMinute = static_cast<uint16_t>(stTm.tm_min);
  cTime.m_wSecond = static_cast<uint16_t>(stTm.tm_sec);
  cTime.m_wMilliseconds = static_cast<uint16_t>(qwTimeMs % 1000);
  return cTime;
}

}  // namespace DeviceSim
