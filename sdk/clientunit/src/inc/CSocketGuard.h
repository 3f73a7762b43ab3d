#pragma once

// A timer that cuts sockets out of sends that have blocked too long. Senders that pass the guard
// flag to CSocketFacade::Send register the socket for the length of each send call; every tick
// (10 s) the guard looks at the registered sockets, and while its work state is on, each socket
// that has spent more ticks in its send than the tolerance (0: any socket found inside a send) is
// cut: the send then fails with 1. The work state is off after Start; only the debug console
// switches it.
//
// Cutting means shutting the socket down in both directions, not closing it: on Linux a thread
// blocked in send is not woken when another thread closes the descriptor, while a shutdown makes
// the send fail at once and shows the owner's select loop the end of the connection. The
// descriptor stays open and belongs to its owner, who closes it once, as always, when it learns of
// the loss (the failed send or the end of the stream). So the guard never closes a descriptor
// number that the system may already have handed to another socket, and the owner never closes a
// number twice. The guard only touches sockets while they are inside a guarded send, during which
// their owner must not close them.
//
// The library holds one guard for its lifetime and makes it the one that guarded sends use with
// SetLibraryGuard; it starts it with the service and stops it with the service stop.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CMutex.h"
#include "CTracePoint.h"
#include "TTimer.h"

namespace System {

class CSocketGuard {
 public:
  static constexpr uint32_t kTimerPeriodMs = 10000;

  // dwPeriodMs is the tick; the library's guard uses the 10 s default.
  explicit CSocketGuard(uint32_t dwPeriodMs = kTimerPeriodMs);
  // Stops a guard that is still started.
  virtual ~CSocketGuard();
  CSocketGuard(const CSocketGuard&) = delete;
  CSocketGuard& operator=(const CSocketGuard&) = delete;

  // Work state off, no entries, the timer running. 0; 1 ("Failed") when already started or the
  // lock or the timer cannot be made (nothing stays started).
  int Start();
  // Work state off, the timer stopped, the entries dropped. 0; 1 ("Failed") when not started.
  int Stop();

  // Called by the sending thread right before and right after each guarded send call. Insert
  // appends {socket, 0 ticks}; Remove drops the first entry of the socket (none: nothing). Both
  // do nothing while the guard is stopped. Always 0.
  int Insert(int hSocket);
  int Remove(int hSocket);

  // The timer's task, on the timer's thread; see the comment at the top. Always 0.
  int RunTask();

  void SetWorkState(bool bWorkState) { m_bWorkState.store(bWorkState); }
  bool GetWorkState() const { return m_bWorkState.load(); }
  bool IsStarted() const { return m_bStarted.load(); }
  uint32_t GetTolerance() const { return m_dwTolerance; }
  uint32_t GetPeriod() const { return m_dwPeriodMs; }
  // The number of sockets inside a guarded send now.
  std::size_t GetEntryCount();
  // Set by Insert and Remove (value: the socket's low 16 bits) and by RunTask; the debug console
  // prints them.
  const CTracePoint& GetControlTrace() const { return m_controlTrace; }
  const CTracePoint& GetThreadTrace() const { return m_threadTrace; }

  // The guard that guarded sends use; null: sends run unguarded. Set by the library's global
  // object when it is made and cleared before it goes, while no send runs.
  static void SetLibraryGuard(CSocketGuard* pGuard);
  static CSocketGuard* GetLibraryGuard();

 private:
  struct CEntry {
    int hSocket;
    uint32_t dwTicks;
  };

  std::atomic<bool> m_bStarted{false};
  std::atomic<bool> m_bWorkState{false};
  // Ticks a socket may spend in a send before it is cut; fixed at 0.
  const uint32_t m_dwTolerance = 0;
  const uint32_t m_dwPeriodMs;
  // Made by the first Start and kept until the guard goes: a sender that saw the guard started
  // may still be on its way into Insert when Stop runs.
  CMutex m_lock;
  std::vector<CEntry> m_entries;
  CTracePoint m_threadTrace;
  CTracePoint m_controlTrace;
  TTimer<CSocketGuard> m_timer;
};

}  // namespace System
