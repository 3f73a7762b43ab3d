#pragma once

// The device's answer to LAN searches: a UDP socket on 127.0.0.1 and a thread that answers every
// search datagram (a packet whose first record is the version record, TLV_T_VERSION_INFO) with a
// packet holding the device's id (TLV_T_GID_NOTIFY). Other datagrams are ignored.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace P2PSim {

class CP2PSimLanSearch {
 public:
  ~CP2PSimLanSearch() { Stop(); }

  // Binds the port (0: the system's choice) and starts answering with the id. False when the port
  // cannot be bound.
  bool Start(uint16_t wPort, std::string strDeviceId);
  void Stop();
  uint16_t Port() const { return m_wPort; }
  // Search datagrams answered so far.
  uint32_t Answered() const { return m_dwAnswered.load(); }

 private:
  void Loop();

  int m_fd = -1;
  uint16_t m_wPort = 0;
  std::string m_strDeviceId;
  std::atomic<bool> m_bStop{false};
  std::atomic<uint32_t> m_dwAnswered{0};
  std::thread m_thread;
};

}  // namespace P2PSim
