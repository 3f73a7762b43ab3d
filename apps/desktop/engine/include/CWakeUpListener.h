#pragma once

// The wake-up datagram: one UDP datagram of the single byte "1" to 127.0.0.1 brings a running
// program's main window to the front. Orvane listens on 3797, the record player Ostrel on 3798,
// the P2P viewer Scopewell on 3799. Any datagram of 1 to 1,024 bytes is a wake-up; its content is
// not looked at. The listener binds the loopback address only.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace Orvane {

class CWakeUpListener {
 public:
  static constexpr uint16_t kOrvanePort = 3797;
  static constexpr uint16_t kOstrelPort = 3798;
  static constexpr uint16_t kScopewellPort = 3799;
  static constexpr std::size_t kMaxDatagram = 1024;

  using Callback = std::function<void(const char* pszBuffer, int nLength)>;

  CWakeUpListener() = default;
  ~CWakeUpListener();
  CWakeUpListener(const CWakeUpListener&) = delete;
  CWakeUpListener& operator=(const CWakeUpListener&) = delete;

  // Sends the wake-up datagram to 127.0.0.1:port through the socket (a socket of its own when
  // hSocket is -1). Returns 1 whatever the send reports.
  static int SendWakeUp(uint16_t wPort, int hSocket = -1);

  // Makes the socket (SO_REUSEADDR), binds it to 127.0.0.1:port (0: a port the system picks) and
  // starts the receive thread; false when the socket cannot be made or bound (no thread then).
  bool Open(uint16_t wPort = kOrvanePort);
  // Called on the receive thread for every datagram; may be set before or after Open.
  void SetCallBack(Callback fnCallBack);
  // The longest datagram that still wakes (at most kMaxDatagram, the default). The record player
  // takes 1,023: its 1,024-byte buffer keeps the last byte for the terminating zero. Before Open.
  void SetLongestDatagram(std::size_t nLongest) { m_nLongest = nLongest < kMaxDatagram ? nLongest : kMaxDatagram; }
  // Ends the receive loop (it polls with a time-out, so it sees the stop within a fraction of a
  // second), waits for the thread and closes the socket.
  void Stop();
  uint16_t Port() const { return m_wPort.load(); }

 private:
  void Run();

  int m_hSocket = -1;
  std::atomic<uint16_t> m_wPort{0};
  std::atomic<bool> m_bStop{false};
  std::size_t m_nLongest = kMaxDatagram;
  std::mutex m_lockCallBack;
  Callback m_fnCallBack;
  std::thread m_thread;
};

}  // namespace Orvane
