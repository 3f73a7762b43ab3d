#pragma once

// The probe of the library's own protocol: a command connection to the device and the login
// challenge request; any answer in time means the device speaks this protocol. With an owner it
// runs on a thread of its own and reports there; Cancel ends a wait under way (from another
// thread) by closing the connection.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "CCommandClient.h"
#include "IProbeSDKVersionEvent.h"

namespace ApplicationLayer {

class CProbeNewbornSDK {
 public:
  explicit CProbeNewbornSDK(IProbeSDKVersionEvent* pOwner = nullptr) : m_pOwner(pOwner) {}
  ~CProbeNewbornSDK();
  CProbeNewbornSDK(const CProbeNewbornSDK&) = delete;
  CProbeNewbornSDK& operator=(const CProbeNewbornSDK&) = delete;

  // 4 without an address or with port 0. With an owner: 0 when the thread started, 1 when it
  // could not. Without one: the probe's own result, on the calling thread.
  int Probe(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs);
  // Ends a wait under way; the thread then finishes at once.
  void Cancel();
  // Waits for the thread.
  void Join();
  bool FoundDevice() const { return m_bFound.load(); }

 private:
  // 0 after an answer or none (the result says which); the connect's code when it failed.
  int ImplProbe();

  IProbeSDKVersionEvent* m_pOwner;
  std::string m_strAddress;
  uint32_t m_dwPort = 0;
  uint32_t m_dwTimeoutMs = 0;
  std::atomic<bool> m_bFound{false};
  std::mutex m_lock;
  bool m_bCancelled = false;
  bool m_bConnected = false;
  NWCommunicationEngine::CCommandClient m_cClient;
  std::thread m_thread;
};

}  // namespace ApplicationLayer
