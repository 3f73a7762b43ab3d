#pragma once

// Helpers of the media connection tests: media messages written byte by byte (independently of
// the classes under test), a device end on 127.0.0.1 that answers the session identifier, a
// receive action that records what it is handed, and fixed time-outs.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "CMediaPacketRealStreamDepict.h"
#include "IAttributeProxy.h"
#include "IMediaSession.h"
#include "IMediaSessionReceiveAction.h"

namespace MediaTestKit {

using Bytes = std::vector<uint8_t>;

inline void PutBE32(Bytes& v, uint32_t dw) {
  for (int i = 3; i >= 0; --i) v.push_back(static_cast<uint8_t>(dw >> (8 * i)));
}
inline void PutBE16(Bytes& v, uint16_t w) {
  v.push_back(static_cast<uint8_t>(w >> 8));
  v.push_back(static_cast<uint8_t>(w));
}
inline uint32_t GetBE32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
inline void Append(Bytes& v, const Bytes& w) { v.insert(v.end(), w.begin(), w.end()); }

// The 32-byte media header.
inline Bytes Header(uint32_t dwVersion, uint32_t dwDepictLength, uint32_t dwDataLength,
                    uint32_t dwSegments = 0, uint32_t dwMagic = 0x05011150, uint32_t dwCount = 3) {
  Bytes v;
  PutBE32(v, dwMagic);
  PutBE32(v, dwVersion);
  PutBE32(v, dwDepictLength);
  PutBE32(v, dwDataLength);
  PutBE32(v, dwCount);
  PutBE32(v, dwSegments);
  PutBE32(v, 0);
  PutBE32(v, 0);
  return v;
}

inline Bytes Segment(uint32_t dwTypeID, uint32_t dwDepictLength, uint32_t dwDataLength) {
  Bytes v;
  PutBE32(v, dwTypeID);
  PutBE32(v, dwDepictLength);
  PutBE32(v, dwDataLength);
  PutBE32(v, 3);
  PutBE32(v, 0);
  PutBE32(v, 0);
  PutBE32(v, 0);
  return v;
}

// The 48-byte live descriptor: word A, serial, word B, time on the wire (year, month, day, hour,
// minute, second, millisecond, day of week), frame type, count 3, three words.
inline Bytes LiveDepict(uint32_t dwSerial, uint32_t dwFrameType, uint32_t dwWordA = 0,
                        uint16_t wYear = 2026, uint16_t wDayOfWeek = 2,
                        uint32_t dwReserved0 = 0) {
  Bytes v;
  PutBE32(v, dwWordA);
  PutBE32(v, dwSerial);
  PutBE32(v, 0xB0B0B0B0);
  const uint16_t awTime[8] = {wYear, 12, 15, 8, 30, 45, 123, wDayOfWeek};
  for (uint16_t w : awTime) PutBE16(v, w);
  PutBE32(v, dwFrameType);
  PutBE32(v, 3);
  PutBE32(v, dwReserved0);
  PutBE32(v, 0);
  PutBE32(v, 0);
  return v;
}

inline Bytes Payload(uint32_t dwLength, uint8_t bySeed) {
  Bytes v(dwLength);
  for (uint32_t i = 0; i < dwLength; ++i) v[i] = static_cast<uint8_t>(bySeed + i * 7);
  return v;
}

// An item message (0x1001) with a live descriptor.
inline Bytes LiveItem(uint32_t dwSerial, const Bytes& data, uint32_t dwFrameType = 2) {
  Bytes v = Header(0x1001, 48, static_cast<uint32_t>(data.size()));
  Append(v, LiveDepict(dwSerial, dwFrameType));
  Append(v, data);
  return v;
}

// A batch (0x1002) of live items.
inline Bytes LiveBatch(uint32_t dwFirstSerial, const std::vector<Bytes>& vecData) {
  Bytes body;
  uint32_t dwSerial = dwFirstSerial;
  for (const Bytes& data : vecData) {
    Append(body, Segment(2, 48, static_cast<uint32_t>(data.size())));
    Append(body, LiveDepict(dwSerial++, 2));
    Append(body, data);
  }
  Bytes v = Header(0x1002, 0, static_cast<uint32_t>(body.size()),
                   static_cast<uint32_t>(vecData.size()));
  Append(v, body);
  return v;
}

// The identifier answer: a message whose descriptor is the 4-byte result.
inline Bytes IdentifierReply(uint32_t dwResult, uint32_t dwVersion = 0x1001) {
  Bytes v = Header(dwVersion, 4, 0);
  PutBE32(v, dwResult);
  return v;
}

inline bool SendAll(int hSocket, const Bytes& v) {
  std::size_t sent = 0;
  while (sent < v.size()) {
    ssize_t n = send(hSocket, v.data() + sent, v.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

inline bool ReceiveAll(int hSocket, uint8_t* p, std::size_t size, int iTimeoutMs = 60000) {
  std::size_t got = 0;
  while (got < size) {
    pollfd pfd{hSocket, POLLIN, 0};
    if (poll(&pfd, 1, iTimeoutMs) <= 0) return false;
    ssize_t n = recv(hSocket, p + got, size - got, 0);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// The device's end: a listening socket on 127.0.0.1 and the connections accepted on it.
class CMediaPeer {
 public:
  CMediaPeer() {
    m_hListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(m_hListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(m_hListen, 16);
    socklen_t len = sizeof addr;
    getsockname(m_hListen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_wPort = ntohs(addr.sin_port);
  }
  ~CMediaPeer() {
    CloseConnection();
    if (m_hListen >= 0) close(m_hListen);
  }
  CMediaPeer(const CMediaPeer&) = delete;
  CMediaPeer& operator=(const CMediaPeer&) = delete;

  uint16_t Port() const { return m_wPort; }

  // Accepts the next connection and reads its first message (the 36-byte identifier message);
  // false when none came in time.
  bool AcceptIdentifier(Bytes& first, int iTimeoutMs = 60000) {
    pollfd pfd{m_hListen, POLLIN, 0};
    if (poll(&pfd, 1, iTimeoutMs) <= 0) return false;
    CloseConnection();
    m_hConnection = accept4(m_hListen, nullptr, nullptr, SOCK_CLOEXEC);
    if (m_hConnection < 0) return false;
    first.assign(36, 0);
    return ReceiveAll(m_hConnection, first.data(), first.size(), iTimeoutMs);
  }
  // Accepts the next connection without reading from it.
  bool Accept(int iTimeoutMs = 60000) {
    pollfd pfd{m_hListen, POLLIN, 0};
    if (poll(&pfd, 1, iTimeoutMs) <= 0) return false;
    CloseConnection();
    m_hConnection = accept4(m_hListen, nullptr, nullptr, SOCK_CLOEXEC);
    return m_hConnection >= 0;
  }
  // A client socket connected to this peer (the caller owns it); -1 on failure.
  int Connect() {
    int hSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(m_wPort);
    if (connect(hSocket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(hSocket);
      return -1;
    }
    return hSocket;
  }
  // Whether a connection is waiting to be accepted.
  bool HasPendingConnection(int iTimeoutMs) {
    pollfd pfd{m_hListen, POLLIN, 0};
    return poll(&pfd, 1, iTimeoutMs) > 0;
  }
  // Reads exactly size bytes from the connection.
  bool Read(Bytes& v, std::size_t size, int iTimeoutMs = 60000) {
    v.assign(size, 0);
    return m_hConnection >= 0 && ReceiveAll(m_hConnection, v.data(), size, iTimeoutMs);
  }
  // Whether anything arrives within the time.
  bool HasData(int iTimeoutMs) {
    pollfd pfd{m_hConnection, POLLIN, 0};
    return poll(&pfd, 1, iTimeoutMs) > 0;
  }
  bool Send(const Bytes& v) { return m_hConnection >= 0 && SendAll(m_hConnection, v); }
  // True once the client has closed its end (a read gives 0 or fails).
  bool WaitClosedByClient(int iTimeoutMs = 60000) {
    uint8_t by = 0;
    pollfd pfd{m_hConnection, POLLIN, 0};
    if (poll(&pfd, 1, iTimeoutMs) <= 0) return false;
    return recv(m_hConnection, &by, 1, 0) <= 0;
  }
  void CloseConnection() {
    if (m_hConnection >= 0) close(m_hConnection);
    m_hConnection = -1;
  }
  int Connection() const { return m_hConnection; }

 private:
  int m_hListen = -1;
  int m_hConnection = -1;
  uint16_t m_wPort = 0;
};

// What one receive call was handed.
struct tagReceivedItem {
  uint32_t dwSerial;
  uint32_t dwFrameType;
  uint32_t dwWordA;
  KestoSystemTime stTime;
  Bytes data;
  std::thread::id thread;
};

// Records every item and every disconnect it is told of.
class CRecordingAction : public NWCommunicationEngine::IMediaSessionReceiveAction {
 public:
  int ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase* pDepict,
                         const MediaDataBlock* pBlock,
                         NWCommunicationEngine::IMediaSession*) override {
    tagReceivedItem stItem{};
    if (auto* pLive = dynamic_cast<NWRealStream::CMediaPacketRealStreamDepict*>(pDepict)) {
      stItem.dwSerial = pLive->m_dwPacketSerial;
      stItem.dwFrameType = pLive->m_dwFrameType;
      stItem.dwWordA = pLive->m_dwDescriptorA;
      stItem.stTime = pLive->m_cFrameTime.ToSystemTime();
    }
    stItem.data.assign(pBlock->m_pbyData, pBlock->m_pbyData + pBlock->m_dwLength);
    stItem.thread = std::this_thread::get_id();
    std::lock_guard<std::mutex> guard(m_lock);
    m_vecItems.push_back(std::move(stItem));
    return 0;
  }
  int SessionDisconnect(NWCommunicationEngine::IMediaSession*) override {
    m_dwDisconnects.fetch_add(1);
    m_disconnectThread = std::this_thread::get_id();
    return 0;
  }
  std::vector<tagReceivedItem> Items() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecItems;
  }
  std::size_t ItemCount() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecItems.size();
  }
  uint32_t Disconnects() const { return m_dwDisconnects.load(); }
  void Reset() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_vecItems.clear();
    m_dwDisconnects.store(0);
  }
  std::thread::id DisconnectThread() const { return m_disconnectThread; }

 private:
  std::mutex m_lock;
  std::vector<tagReceivedItem> m_vecItems;
  std::atomic<uint32_t> m_dwDisconnects{0};
  std::thread::id m_disconnectThread;
};

// Connect and identifier time-outs of the test's choosing.
class CFixedAttributes : public Attribute::IAttributeProxy {
 public:
  CFixedAttributes(uint32_t dwConnectMs, uint32_t dwMediaMs)
      : m_dwConnectMs(dwConnectMs), m_dwMediaMs(dwMediaMs) {}
  int Get(uint32_t dwIndex, uint32_t& dwValue) const override {
    if (dwIndex == eAttributeConnectTimeout) dwValue = m_dwConnectMs;
    else if (dwIndex == eAttributeMediaTimeout) dwValue = m_dwMediaMs;
    else return 1;
    return 0;
  }

 private:
  uint32_t m_dwConnectMs;
  uint32_t m_dwMediaMs;
};

}  // namespace MediaTestKit
