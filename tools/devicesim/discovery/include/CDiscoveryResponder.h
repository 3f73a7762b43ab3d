#pragma once

// Puts a CDiscoveryDevice on the network: one UDP socket and a receive thread that hands every
// datagram to the device and sends its answer back to the sender.
//
// StartOnDiscoveryPort is the device as the library's probes find it: port 8060 on every address
// (shared with other devices of the same host through address reuse), the probe group
// "239.239.239.51" joined on every interface, broadcasts received. It sends to and hears from the
// real network, so tests run it only inside a network namespace of their own. StartUnicast binds
// a plain socket (for example 127.0.0.1, port 0) for the loop-back form of the same exchange.

#include <cstdint>

#include "CDiscoveryDevice.h"
#include "TThread.h"

namespace DeviceSim {

class CDiscoveryResponder {
 public:
  explicit CDiscoveryResponder(CDiscoveryDevice& device) : m_device(device) {}
  ~CDiscoveryResponder() { Stop(); }
  CDiscoveryResponder(const CDiscoveryResponder&) = delete;
  CDiscoveryResponder& operator=(const CDiscoveryResponder&) = delete;

  // 0, or 1 when the socket or the thread cannot be made (or the responder runs already).
  int StartOnDiscoveryPort();
  // Address in host order; port 0 lets the system choose.
  int StartUnicast(uint32_t dwAddress, uint16_t wPort);
  // Ends the thread, then closes the socket. Always 0.
  int Stop();

  bool IsRunning() const { return m_hSocket >= 0; }
  // The bound local port (host order); 0 when not running.
  uint16_t Port() const;

  // The receive thread's cycle.
  int Run();

 private:
  int StartThread();

  CDiscoveryDevice& m_device;
  int m_hSocket = -1;
  bool m_bMulticast = false;
  int m_hWake = -1;
  System::TThread<CDiscoveryResponder> m_cThread;
};

}  // namespace DeviceSim
