#pragma once

// The virtual device's media port: a TCP listener beside the command port, which every media
// connection (live, playback, transfers, voice) reaches. A service that hands out a media
// session identifier in a create reply registers it here with what to do with the connection;
// when a client connects and sends that identifier first, the server answers it (result 0) and
// passes the connected socket to the service, which owns it from then on. An identifier nobody
// registered is answered with 1 and the connection closed.
//
//   uint32_t dwID = device.MediaServer().NewSessionID();
//   device.MediaServer().Register(dwID, [](int hSocket) { /* send frames on hSocket */ });
//   reply.m_dwMediaSession = dwID;
//   ...
//   device.MediaServer().Unregister(dwID);   // a stream destroyed before its connection came
//
// Faults for tests: identifiers refused (every answer 1) or never answered (the connection is
// held open without an answer until the device stops). Any thread; one lock.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "CMediaPacketStreamTime.h"

namespace DeviceSim {

class CDeviceMediaServer {
 public:
  using Handler = std::function<void(int hSocket)>;
  enum class eIdentifierFault { eNone, eRefuse, eNoAnswer };
  static constexpr uint32_t kIdentifierTimeoutMs = 5000;

  CDeviceMediaServer() = default;
  ~CDeviceMediaServer();
  CDeviceMediaServer(const CDeviceMediaServer&) = delete;
  CDeviceMediaServer& operator=(const CDeviceMediaServer&) = delete;

  // Listens on a port of the local address (host order), 0: the system picks one. 0, or 1.
  int Start(uint32_t dwLocalAddress, uint16_t wPort = 0);
  // Ends the listener; connections already handed to services are theirs to close.
  void Stop();
  uint16_t GetPort() const { return m_wPort.load(); }

  // A fresh identifier (never 0).
  uint32_t NewSessionID();
  void Register(uint32_t dwID, Handler fnHandler);
  void Unregister(uint32_t dwID);
  void SetIdentifierFault(eIdentifierFault eFault) { m_eFault.store(eFault); }
  // Media connections that have sent an identifier so far.
  uint32_t IdentifierCount() const { return m_dwIdentifiers.load(); }

 private:
  void AcceptLoop();
  void Handshake(int hSocket);

  std::mutex m_lock;
  std::map<uint32_t, Handler> m_mapHandlers;
  std::vector<int> m_vecHeld;  // connections held unanswered (eNoAnswer)
  std::atomic<uint32_t> m_dwNextID{0x1000};
  std::atomic<eIdentifierFault> m_eFault{eIdentifierFault::eNone};
  std::atomic<uint32_t> m_dwIdentifiers{0};
  std::atomic<uint16_t> m_wPort{0};
  std::atomic<bool> m_bStopping{false};
  int m_hListen = -1;
  int m_hWake = -1;
  std::thread m_thread;
};

// The frame time a media item carries for a frame of the given UTC time in milliseconds.
NWRealStream::CMediaPacketStreamTime StreamTimeOf(uint64_t qwTimeMs);

}  // namespace DeviceSim
