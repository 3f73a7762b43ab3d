#pragma once

// Finds which protocol a device speaks: the probes of the library's own protocol and of the
// classic protocol run at once on their own threads, and the first answer decides. Built on the
// caller's stack for one probe; the caller's thread waits.

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "IProbeSDKVersionEvent.h"

namespace ApplicationLayer {

class CProbeSDKVersion : public IProbeSDKVersionEvent {
 public:
  static constexpr uint32_t kDefaultTimeoutMs = 10000;

  // A time-out of 0 takes the connect time-out (attribute 1; 10000 ms when it cannot be read or
  // is 0). 0 with nProtocol 1 (classic) or 2 (this library's); 9 when neither answered within the
  // time-out (also when both gave up earlier); 1 when no probe could start. Waits for both
  // probes' threads before it returns.
  int Probe(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs, int32_t& nProtocol);
  // The same time-out. First the library's own probe on its thread (the classic probe runs there
  // only when that thread cannot start), waiting as Probe does; when that finds nothing, the
  // library's own probe and then the classic probe, each to its end on the calling thread. 0 with
  // nProtocol 1 or 2; 1 when no probe found the device.
  int ProbeInPhases(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs,
                    int32_t& nProtocol);

  int SetResult(int32_t nProtocol) override;
  void ProbeFinished() override;

 private:
  // A time-out of 0 stands for the connect time-out (10000 ms when it cannot be read or is 0).
  static uint32_t ResolveTimeout(uint32_t dwTimeoutMs);
  // Probe's threads and wait; with bClassicOnlyInstead the classic probe starts only when the
  // library's own probe cannot.
  int ProbeOnThreads(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs,
                     bool bClassicOnlyInstead, int32_t& nProtocol);

  std::mutex m_lock;
  std::condition_variable m_cvDone;
  int32_t m_nResult = eProtocolNone;
  int m_iRunning = 0;
};

// The protocol of a device, found the way the library's edition probes (Probe or ProbeInPhases).
int ProbeDeviceProtocol(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs,
                        int32_t& nProtocol);

}  // namespace ApplicationLayer
