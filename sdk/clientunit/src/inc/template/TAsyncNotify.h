#pragma once

// A worker thread that hands queued parameters to its owner one by one, in posting order:
// Post copies the parameter into the queue from any thread; the worker calls the owner's
// HandleNotify(P&) with its own copy, without the queue's lock, so a handler may post again.
// Parameters still queued at Stop are dropped.

#include <atomic>
#include <deque>
#include <optional>

#include "CGuard.h"
#include "CMutex.h"
#include "CSignal.h"
#include "SdkLog.h"
#include "SystemPlatform.h"
#include "TThread.h"

namespace System {

template <typename T, typename P>
class TAsyncNotify {
 public:
  TAsyncNotify() = default;
  ~TAsyncNotify() {
    if (m_bRunning.load()) {
      SDK_LOG_FAILED();
      Stop();
    }
  }
  TAsyncNotify(const TAsyncNotify&) = delete;
  TAsyncNotify& operator=(const TAsyncNotify&) = delete;

  // 0; 1 when already running or a resource or the thread cannot be made (undone).
  int Start(T* pOwner) {
    if (m_bRunning.load()) return 1;
    m_bRunning.store(true);
    if (m_lock.create() != 0) {
      m_bRunning.store(false);
      return 1;
    }
    m_lock.lock();
    if (m_wake.create() != 0) {
      m_lock.unlock();
      m_lock.destroy();
      m_bRunning.store(false);
      return 1;
    }
    m_pOwner = pOwner;
    m_queue.clear();
    if (m_thread.Start(this) != 0) {
      m_wake.destroy();
      m_lock.unlock();
      m_lock.destroy();
      m_bRunning.store(false);
      m_pOwner = nullptr;
      return 1;
    }
    m_lock.unlock();
    return 0;
  }

  // 0; 1 when not running, when called from a handler (with a "Failed" line; nothing is changed),
  // or when the thread did not end within the stop time-out (the lock and signal are left to it).
  int Stop() {
    if (!m_bRunning.load()) return 1;
    if (m_thread.IsCurrentThread()) {
      SDK_LOG_FAILED();
      return 1;
    }
    m_bRunning.store(false);
    m_wake.signal();
    int result = m_thread.Stop();
    if (result == 0) m_wake.destroy();
    {
      CGuard guard(m_lock);
      m_queue.clear();
      m_pOwner = nullptr;
    }
    if (result != 0) {
      m_wake.Abandon();
      m_lock.Abandon();
      return result;
    }
    m_lock.destroy();
    return 0;
  }

  // Queues a copy and wakes the worker; 0. 1 with a "Failed" line when the notifier is stopped
  // (the parameter is not queued).
  int Post(const P& parameter) {
    if (!m_bRunning.load()) {
      SDK_LOG_FAILED();
      return 1;
    }
    CGuard guard(m_lock);
    m_queue.push_back(parameter);
    m_wake.signal();
    return 0;
  }

  // The thread's cycle; it returns only when the notifier stops.
  int Run() {
    while (m_bRunning.load() && m_pOwner != nullptr) {
      m_wake.wait(kInfiniteWait);
      if (!m_bRunning.load() || m_pOwner == nullptr) break;
      for (;;) {
        std::optional<P> parameter;
        {
          CGuard guard(m_lock);
          if (!m_bRunning.load() || m_queue.empty()) break;
          parameter.emplace(m_queue.front());
          m_queue.pop_front();
        }
        T* pOwner = m_pOwner.load();
        if (pOwner == nullptr) break;
        pOwner->HandleNotify(*parameter);
      }
    }
    return 1;
  }

  bool IsRunning() const { return m_bRunning.load(); }
  void SetStopTimeout(uint32_t dwMilliseconds) { m_thread.SetStopTimeout(dwMilliseconds); }

 private:
  std::atomic<bool> m_bRunning{false};
  // Atomic: Stop clears it under the lock while a worker it gave up on may still read it.
  std::atomic<T*> m_pOwner{nullptr};
  std::deque<P> m_queue;
  CMutex m_lock;
  CSignal m_wake;
  TThread<TAsyncNotify> m_thread;
};

}  // namespace System
