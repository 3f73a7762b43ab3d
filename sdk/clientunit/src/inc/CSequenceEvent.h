#pragma once

// The wake-up of one waiting request: its serial and an auto-reset signal. Held through a shared
// pointer by the request event set, by the pending request and by the waiting caller, so that the
// caller can still wait on it after the set has let it go (a Stop that releases every event while
// a caller is on its way into the wait). Destroy marks it (serial 0) and wakes its waiter; the
// signal itself is closed only when the last holder drops it, never under a waiting thread.

#include <atomic>
#include <cstdint>

#include "CSignal.h"

namespace NWCommunicationEngine {

class CSequenceEvent {
 public:
  CSequenceEvent() = default;
  ~CSequenceEvent() { m_signal.destroy(); }
  CSequenceEvent(const CSequenceEvent&) = delete;
  CSequenceEvent& operator=(const CSequenceEvent&) = delete;

  // Creates the signal (not signalled) and keeps the serial. 0, or 1 when the signal cannot be
  // made.
  int Create(uint32_t dwSerial);
  // 0; 1 (logged) for an event that has been destroyed.
  int Signal();
  // 0 signalled, 9 time-out, 1 destroyed (logged) or a failed wait.
  int Wait(uint32_t dwTimeoutMs);
  // Serial 0 and the signal set once more, so that a waiter wakes and finds the event gone.
  // 0; 1 (logged) when already destroyed.
  int Destroy();

  uint32_t GetSerial() const { return m_dwSerial.load(); }
  bool IsDestroyed() const { return m_bDestroyed.load(); }

 private:
  std::atomic<uint32_t> m_dwSerial{0};
  std::atomic<bool> m_bDestroyed{false};
  System::CSignal m_signal;
};

}  // namespace NWCommunicationEngine
