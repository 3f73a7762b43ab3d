/*
 * On a thread of its own, sends one UDP request and turns the datagrams that come back within two
 * seconds into listener calls. Search owns the socket and the parser, and ReadAnswer refuses a
 * datagram as a whole when its lengths do not agree. Start and Stop share m_mutex and m_bStop, and
 * both end and join a search under way, so one object runs at most one at a time.
 */
#include "CVexoCLanSearch.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "VexoLog.h"
#include "VexoTLVCmdParser.h"
#include "VexoTLVRecords.h"
#include "VexoThread.h"
#include "VexoWire.h"

namespace VexoC {

namespace {

// The search address from the variable ("host:port", dotted IPv4), else the broadcast address.
sockaddr_in SearchTarget(bool& bBroadcast) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(CLanSearch::kDefaultPort);
  address.sin_addr.s_addr = htonl(INADDR_BROADCAST);
  bBroadcast = true;
  const char* pszTarget = std::getenv(CLanSearch::kTargetVariable);
  if (pszTarget == nullptr) return address;
  const std::string strTarget = pszTarget;
  const std::size_t colon = strTarget.rfind(':');
  in_addr host{};
  // A text ending in ":9000" gives port 9000. One without a colon gives 0, which the range check
  // below refuses together with 65536 and above.
  const long lPort = colon == std::string::npos ? 0 : std::strtol(strTarget.c_str() + colon + 1, nullptr, 10);
  if (colon == std::string::npos || lPort <= 0 || lPort > 65535 ||
      inet_pton(AF_INET, strTarget.substr(0, colon).c_str(), &host) != 1) {
    VEXO_LOG("VexoCLanSearch", "%s is not host:port; the broadcast address is searched",
             CLanSearch::kTargetVariable);
    return address;
  }
  address.sin_addr = host;
  address.sin_port = htons(static_cast<uint16_t>(lPort));
  // The variable may itself name the broadcast address, and the socket then needs the same
  // permission as for the default target.
  bBroadcast = host.s_addr == htonl(INADDR_BROADCAST);
  return address;
}

}  // namespace

CLanSearch::CLanSearch(const VexoCLanSearchListenerTable* pTable, void* pListener)
    : m_pListener(pListener) {
  if (pTable != nullptr) m_table = *pTable;
}

int32_t CLanSearch::Start() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Raised so that a running search leaves its loop, and lowered only after the join; lowered
  // earlier, the old thread could miss it and go on beside the new one.
  m_bStop.store(true);
  if (m_thread.joinable()) m_thread.join();
  m_bStop.store(false);
  m_thread = std::thread(&CLanSearch::Search, this);
  return 0;
}

void CLanSearch::Stop() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_bStop.store(true);
  // After the join no further listener call comes from this search. The join also means that Stop
  // has to be called from a thread other than the search's own.
  if (m_thread.joinable()) m_thread.join();
}

std::vector<std::string> CLanSearch::ReadAnswer(VexoTLVCmdParser& parser, const uint8_t* pbyDatagram,
                                                std::size_t size) {
  std::vector<std::string> vecIds;
  // Every length is checked against the datagram before the body is parsed.
  if (size < VexoTLV::kPacketHeaderSize) return vecIds;
  VexoOWSPPacketHeader header;
  // The header's length counts 4 bytes more than the body that follows: a length of 104 needs
  // exactly 100 bytes after the header. A cut datagram and one with extra bytes both fail this
  // test.
  if (header.unmarshal(pbyDatagram, size) < 0 || header.m_dwLength < VexoTLV::kMinPacketLength ||
      header.m_dwLength - 4 != size - VexoTLV::kPacketHeaderSize) {
    return vecIds;
  }
  VexoTLVCmdList list;
  if (parser.parse(pbyDatagram + VexoTLV::kPacketHeaderSize, header.m_dwLength - 4, list) < 0) {
    return vecIds;
  }
  for (const auto& pRecord : list) {
    const auto* pNotify = VexoRecordAs<VexoTlvGidNotify>(pRecord.get());
    if (pNotify == nullptr) continue;
    // The identifier may fill its field without a terminating zero, so the length is bounded by
    // the field's size.
    std::string strId(pNotify->m_payload.deviceId,
                      strnlen(pNotify->m_payload.deviceId, sizeof pNotify->m_payload.deviceId));
    if (!strId.empty()) vecIds.push_back(std::move(strId));
  }
  return vecIds;
}

void CLanSearch::Search() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    VEXO_LOG("VexoCLanSearch", "no socket for the search");
    return;
  }
  bool bBroadcast = false;
  const sockaddr_in target = SearchTarget(bBroadcast);
  const int one = 1;
  if (bBroadcast) ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
  VexoTLVVersionInfo version;
  version.m_payload.versionMajor = 5;
  const VexoTLVCmd* apRecords[] = {&version};
  const std::vector<uint8_t> vecRequest = VexoBuildPacket(apRecords, 1, 1);
  if (::sendto(fd, vecRequest.data(), vecRequest.size(), 0, reinterpret_cast<const sockaddr*>(&target),
               sizeof target) != static_cast<ssize_t>(vecRequest.size())) {
    // A failed send does not end the search: the window still runs out and the listener still gets
    // its end call.
    VEXO_LOG("VexoCLanSearch", "the search datagram could not be sent");
  }
  std::vector<uint8_t> vecAnswer(4096);
  VexoTLVCmdParser parser;
  const uint64_t qwEndMs = VexoTickMs() + kWindowMs;
  while (!m_bStop.load()) {
    const uint64_t qwNowMs = VexoTickMs();
    if (qwNowMs >= qwEndMs) break;
    pollfd entry{fd, POLLIN, 0};
    // Waits in slices of at most 100 ms so that a stop is noticed soon: with 500 ms left it waits
    // 100, with 30 left it waits 30.
    const int iWaitMs = static_cast<int>(std::min<uint64_t>(qwEndMs - qwNowMs, 100));
    if (::poll(&entry, 1, iWaitMs) <= 0) continue;
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    const ssize_t n = ::recvfrom(fd, vecAnswer.data(), vecAnswer.size(), 0,
                                 reinterpret_cast<sockaddr*>(&peer), &peerLength);
    if (n < 0) continue;
    const std::vector<std::string> vecIds =
        ReadAnswer(parser, vecAnswer.data(), static_cast<std::size_t>(n));
    if (vecIds.empty() || m_table.pfnDeviceFound == nullptr) continue;
    char acAddress[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &peer.sin_addr, acAddress, sizeof acAddress);
    for (const std::string& strId : vecIds) {
      // Nothing filters repeats, so a device that answers twice is reported twice.
      m_table.pfnDeviceFound(m_pListener, strId.c_str(), acAddress);
    }
  }
  ::close(fd);
  // The end is reported when the window ran out, not when Stop or a new Start cut the search
  // short.
  if (!m_bStop.load() && m_table.pfnSearchEnded != nullptr) m_table.pfnSearchEnded(m_pListener);
}

}  // namespace VexoC
