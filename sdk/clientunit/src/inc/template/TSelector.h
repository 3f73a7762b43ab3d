#pragma once

// A receive loop with one socket slot: its thread waits until the registered socket is readable or
// has an error condition and then calls the owner's handle_recv on that thread. handle_recv
// returns 0 to stay registered and non-zero to have the loop drop the registration (the socket
// stays open). Owners call either handle_recv(int socket) or handle_recv().
//
// The loop waits in poll() on the socket and on an eventfd of its own, which Insert, Remove and
// Stop write: on Linux closing a socket does not wake a thread that waits on it, and select()
// cannot watch descriptors numbered 1024 or above.

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include "CGuard.h"
#include "CMutex.h"
#include "CTracePoint.h"
#include "SdkLog.h"
#include "SystemPlatform.h"
#include "TThread.h"

namespace System {

template <typename T, unsigned N = 1>
class TSelector {
  static_assert(N == 1, "the loop watches one socket");

 public:
  enum eSlotState { eSlotFree = 1, eSlotInUse = 2 };

  TSelector() {
    m_controlTrace.Set(0, __LINE__);
    m_threadTrace.Set(0, __LINE__);
  }
  ~TSelector() {
    if (m_bRunning.load()) {
      SDK_LOG_FAILED();
      Stop();
    }
  }
  TSelector(const TSelector&) = delete;
  TSelector& operator=(const TSelector&) = delete;

  // Starts the loop with a free slot. 0, or 1 when a resource or the thread cannot be made (what
  // was made is undone). A second Start of a running loop logs "Warning" and returns 1, changing
  // nothing.
  int Start() {
    if (m_bRunning.load()) {
      SDK_LOG_WARNING();
      return 1;
    }
    m_bRunning.store(true);
    m_dwCounter = 0;
    if (m_lock.create() != 0) {
      m_bRunning.store(false);
      return 1;
    }
    m_lock.lock();
    int hWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (hWake < 0) {
      SDK_LOG_SYSERR();
      m_bRunning.store(false);
      m_lock.unlock();
      m_lock.destroy();
      return 1;
    }
    m_hWake = hWake;
    m_controlTrace.Set(0, __LINE__);
    FreeSlot();
    if (m_thread.Start(this) != 0) {
      m_bRunning.store(false);
      close(m_hWake);
      m_hWake = -1;
      m_lock.unlock();
      m_lock.destroy();
      m_controlTrace.Set(0, __LINE__);
      return 1;
    }
    m_controlTrace.Set(0, __LINE__);
    m_lock.unlock();
    return 0;
  }

  // Ends the loop and waits for its thread. 0; a stopped loop logs "Warning" and returns 0. 1 when
  // called from the loop's own thread (a handle_recv), which changes nothing, or when the thread
  // did not end within the stop time-out (the loop then leaves its lock and wake descriptor to
  // that thread).
  int Stop() {
    if (!m_bRunning.load()) {
      SDK_LOG_WARNING();
      return 0;
    }
    if (m_thread.IsCurrentThread()) {
      SDK_LOG_FAILED();
      return 1;
    }
    m_bRunning.store(false);
    Wake();
    m_controlTrace.Set(0, __LINE__);
    int result = m_thread.Stop();
    m_controlTrace.Set(0, __LINE__);
    if (result != 0) {
      m_lock.Abandon();
      m_hWake = -1;
      return result;
    }
    {
      CGuard guard(m_lock);
      close(m_hWake);
      m_hWake = -1;
    }
    m_lock.destroy();
    return 0;
  }

  // Registers the socket and its owner and wakes the loop. 1 when the loop is stopped (the socket
  // is logged) or the slot is in use (no log).
  int Insert(int hSocket, T* pOwner) {
    if (!m_bRunning.load()) {
      SDK_LOG_NUMBER(hSocket);
      return 1;
    }
    {
      CGuard guard(m_lock);
      if (m_slot.eState.load() == eSlotInUse) return 1;
      m_slot.eState.store(eSlotInUse);
      m_slot.hSocket = hSocket;
      m_slot.dwRegistrationId = ++m_dwCounter;
      m_slot.pOwner = pOwner;
      m_controlTrace.Set(0, __LINE__);
      Wake();
    }
    return 0;
  }

  // Frees the slot when it holds this socket and this owner, and wakes the loop so that it stops
  // watching the socket before the owner closes it. 1 when the loop is stopped (logged) or the
  // slot holds something else. The socket is not closed.
  int Remove(int hSocket, T* pOwner) {
    if (!m_bRunning.load()) {
      SDK_LOG_NUMBER(hSocket);
      return 1;
    }
    CGuard guard(m_lock);
    if (m_slot.eState.load() != eSlotInUse || m_slot.hSocket != hSocket ||
        m_slot.pOwner != pOwner) {
      return 1;
    }
    FreeSlot();
    m_controlTrace.Set(0, __LINE__);
    Wake();
    return 0;
  }

  // One cycle of the loop's thread; 1 ends the thread.
  int Run() {
    if (!m_bRunning.load()) {
      m_threadTrace.Set(0, __LINE__);
      return 1;
    }
    int hSocket = -1;
    T* pOwner = nullptr;
    uint32_t dwRegistrationId = 0;
    {
      CGuard guard(m_lock);
      if (m_slot.eState.load() == eSlotInUse && m_slot.pOwner != nullptr) {
        hSocket = m_slot.hSocket;
        pOwner = m_slot.pOwner;
        dwRegistrationId = m_slot.dwRegistrationId;
      }
    }

    pollfd descriptors[2] = {{m_hWake, POLLIN, 0}, {hSocket, POLLIN | POLLPRI, 0}};
    if (pOwner == nullptr) {
      m_threadTrace.Set(0, __LINE__);
      WaitForWake(descriptors, 1);
      if (!m_bRunning.load()) {
        m_threadTrace.Set(0, __LINE__);
        return 1;
      }
      m_threadTrace.Set(0, __LINE__);
      return 0;
    }

    m_threadTrace.Set(1, __LINE__);
    if (!WaitForWake(descriptors, 2)) {
      m_threadTrace.Set(1, __LINE__);
      return 0;
    }
    m_threadTrace.Set(1, __LINE__);
    if (!m_bRunning.load()) {
      m_threadTrace.Set(0, __LINE__);
      return 1;
    }
    // Readable, urgent data, an error or a hang-up all go to the owner, whose receive then
    // learns what happened (a socket that the socket guard cut out of a stuck send reads as
    // ended). POLLNVAL means the descriptor was closed while registered: the owner is told once,
    // then the registration is dropped, since nothing can ever arrive on a closed descriptor and
    // its number may be reused.
    short revents = descriptors[1].revents;
    if ((revents & (POLLIN | POLLPRI | POLLERR | POLLHUP | POLLNVAL)) != 0) {
      {
        // Remove (and maybe a new Insert) may have come while we waited.
        CGuard guard(m_lock);
        if (m_slot.eState.load() != eSlotInUse || m_slot.dwRegistrationId != dwRegistrationId) {
          m_threadTrace.Set(1, __LINE__);
          return 0;
        }
      }
      m_threadTrace.Set(static_cast<uint32_t>(hSocket), __LINE__);
      int result = CallOwner(pOwner, hSocket);
      bool bClosed = (revents & POLLNVAL) != 0;
      if (result != 0 || bClosed) {
        CGuard guard(m_lock);
        // A Remove and Insert during the callback leave the new registration in place.
        if (m_slot.eState.load() == eSlotInUse && m_slot.dwRegistrationId == dwRegistrationId) {
          FreeSlot();
        }
      }
      if (bClosed) SDK_LOG_NUMBER(hSocket);
      m_threadTrace.Set(static_cast<uint32_t>(hSocket), __LINE__);
    }
    m_threadTrace.Set(1, __LINE__);
    return 0;
  }

  bool IsRunning() const { return m_bRunning.load(); }
  // True on the loop's own thread (inside a handle_recv), where Stop is refused.
  bool IsCurrentThread() const { return m_thread.IsCurrentThread(); }
  // eSlotFree or eSlotInUse.
  int GetSlotState() const { return m_slot.eState.load(); }
  const CTracePoint& GetControlTrace() const { return m_controlTrace; }
  const CTracePoint& GetThreadTrace() const { return m_threadTrace; }
  void SetStopTimeout(uint32_t dwMilliseconds) { m_thread.SetStopTimeout(dwMilliseconds); }
  // Whether the thread a Stop gave up on may still be in the loop (or a handle_recv), waiting up
  // to dwMilliseconds for it to end.
  bool IsGivenUpThreadInside(uint32_t dwMilliseconds = 0) {
    return m_thread.IsGivenUpThreadInside(dwMilliseconds);
  }

 private:
  struct CSlot {
    uint32_t dwRegistrationId = 0;
    T* pOwner = nullptr;
    int hSocket = -1;
    std::atomic<int> eState{eSlotFree};
  };

  static int CallOwner(T* pOwner, int hSocket) {
    if constexpr (requires { pOwner->handle_recv(hSocket); }) {
      return static_cast<int>(pOwner->handle_recv(hSocket));
    } else {
      return static_cast<int>(pOwner->handle_recv());
    }
  }

  // Called under the lock.
  void FreeSlot() {
    m_slot.dwRegistrationId = 0;
    m_slot.pOwner = nullptr;
    m_slot.hSocket = -1;
    m_slot.eState.store(eSlotFree);
  }

  void Wake() {
    uint64_t one = 1;
    if (write(m_hWake, &one, sizeof one) < 0 && errno != EAGAIN) SDK_LOG_SYSERR();
  }

  // Waits without time-out; true when poll answered (the wake descriptor is drained then).
  bool WaitForWake(pollfd* pDescriptors, nfds_t count) {
    int result = poll(pDescriptors, count, -1);
    if (result < 0) {
      if (errno != EINTR) {
        SDK_LOG_SYSERR();
        // A failing poll would otherwise spin; the cycle simply comes round again.
        System::Sleep(10);
      }
      return false;
    }
    if ((pDescriptors[0].revents & POLLIN) != 0) {
      uint64_t count64 = 0;
      while (read(m_hWake, &count64, sizeof count64) > 0) {
      }
    }
    return true;
  }

  std::atomic<bool> m_bRunning{false};
  uint32_t m_dwCounter = 0;
  int m_hWake = -1;
  CMutex m_lock;
  CSlot m_slot;
  CTracePoint m_controlTrace;
  CTracePoint m_threadTrace;
  TThread<TSelector> m_thread;
};

}  // namespace System
