#pragma once

// The probe of the classic protocol: a TCP connection to the device, the 5 bytes of a classic
// video-input query (a header announcing a 1-byte body, and that byte), and one receive: a device
// that answers with the classic reply header 01 00 02 00 speaks the classic protocol. With an
// owner it runs on a thread of its own and reports there; Cancel ends a wait under way (from
// another thread) by shutting the socket down.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "IProbeSDKVersionEvent.h"

namespace ApplicationLayer {

class CProbeClassicSDK {
 public:
  explicit CProbeClassicSDK(IProbeSDKVersionEvent* pOwner = nullptr) : m_pOwner(pOwner) {}
  ~CProbeClassicSDK();
  CProbeClassicSDK(const CProbeClassicSDK&) = delete;
  CProbeClassicSDK& operator=(const CProbeClassicSDK&) = delete;

  // As CProbeNewbornSDK::Probe.
  int Probe(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs);
  void Cancel();
  void Join();
  bool FoundDevice() const { return m_bFound.load(); }

 private:
  int ImplProbe();

  IProbeSDKVersionEvent* m_pOwner;
  std::string m_strAddress;
  uint32_t m_dwPort = 0;
  uint32_t m_dwTimeoutMs = 0;
  std::atomic<bool> m_bFound{false};
  std::mutex m_lock;
  bool m_bCancelled = false;
  int m_hSocket = -1;
  std::thread m_thread;
};

}  // namespace ApplicationLayer
