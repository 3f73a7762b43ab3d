#pragma once

// An auto-reset event that starts unsignalled: one signal releases exactly one wait (the one under
// way, or the next one), and signals do not add up. Waits are measured on the monotonic clock, so
// setting the wall clock does not lengthen or shorten them.
//
// create and destroy are called by the object's owner while no other thread uses the object.

#include <cstdint>

#include "SystemPlatform.h"

namespace System {

class CSignal {
 public:
  CSignal() = default;
  // Closes the event when the owner did not call destroy.
  virtual ~CSignal();
  CSignal(const CSignal&) = delete;
  CSignal& operator=(const CSignal&) = delete;

  // 0, or 1 with the system error logged. On a created event it logs "Warning" and replaces it.
  int create();
  // 0; 1 when not created (logged).
  int signal();
  // Waits up to dwMilliseconds (kInfiniteWait: without limit): 0 signalled, 9 time-out, 1 not
  // created or the wait failed (logged). wait(0) only looks.
  int wait(uint32_t dwMilliseconds);
  // Always 0; closes the event once, however often it is called.
  int destroy();

  bool IsCreated() const { return m_bCreated; }

  // Forgets the event without closing it. Used only when a worker thread could not be joined and
  // may still wait on it.
  void Abandon();

 private:
  struct CEventObject;
  CEventObject* m_hEvent = nullptr;
  bool m_bCreated = false;
};

}  // namespace System
