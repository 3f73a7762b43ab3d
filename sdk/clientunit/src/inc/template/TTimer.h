#pragma once

// A thread that calls its owner's RunTask once per period: the first call one period after Start,
// each further one a period after the previous call came back. RunTask runs without any lock of
// the timer. Stop wakes the waiting thread, so it returns at once unless a RunTask is under way.

#include <atomic>
#include <cstdint>

#include "CSignal.h"
#include "SdkLog.h"
#include "TThread.h"

namespace System {

template <typename T>
class TTimer {
 public:
  TTimer() = default;
  ~TTimer() {
    if (m_dwPeriodMs.load() != 0) {
      SDK_LOG_FAILED();
      Stop();
    }
  }
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  // 0, or 1 with a "Failed" line when the signal or the thread cannot be made. A period of 0 and a
  // Start of a running timer are refused the same way: the first would call RunTask without pause
  // and could not be stopped, the second would lose the running thread.
  int Start(T* pOwner, uint32_t dwPeriodMs) {
    if (dwPeriodMs == 0 || m_dwPeriodMs.load() != 0) {
      SDK_LOG_FAILED();
      return 1;
    }
    if (m_wake.create() != 0) {
      SDK_LOG_FAILED();
      return 1;
    }
    m_pOwner = pOwner;
    m_bRunning.store(true);
    m_dwPeriodMs.store(dwPeriodMs);
    if (m_thread.Start(this) != 0) {
      m_bRunning.store(false);
      m_dwPeriodMs.store(0);
      m_wake.destroy();
      SDK_LOG_FAILED();
      return 1;
    }
    return 0;
  }

  // 0; 1 with a "Failed" line when the timer is not running, when called from RunTask (nothing is
  // changed), or when the thread did not end within the stop time-out (the signal is left to it).
  int Stop() {
    if (m_dwPeriodMs.load() == 0) {
      SDK_LOG_FAILED();
      return 1;
    }
    if (m_thread.IsCurrentThread()) {
      SDK_LOG_FAILED();
      return 1;
    }
    m_bRunning.store(false);
    m_wake.signal();
    int result = m_thread.Stop();
    m_dwPeriodMs.store(0);
    if (result != 0) {
      m_wake.Abandon();
      return result;
    }
    m_wake.destroy();
    return 0;
  }

  // The thread's cycle; it returns only when the timer stops.
  int Run() {
    while (m_bRunning.load() && m_pOwner != nullptr) {
      // Woken early only by Stop; the result does not matter, the running flag does.
      m_wake.wait(m_dwPeriodMs.load());
      if (!m_bRunning.load()) break;
      m_pOwner->RunTask();
    }
    return 1;
  }

  bool IsRunning() const { return m_bRunning.load(); }
  // The period in milliseconds; 0 while stopped.
  uint32_t GetPeriod() const { return m_dwPeriodMs.load(); }
  void SetStopTimeout(uint32_t dwMilliseconds) { m_thread.SetStopTimeout(dwMilliseconds); }

 private:
  std::atomic<bool> m_bRunning{false};
  T* m_pOwner = nullptr;
  std::atomic<uint32_t> m_dwPeriodMs{0};
  CSignal m_wake;
  TThread<TTimer> m_thread;
};

}  // namespace System
