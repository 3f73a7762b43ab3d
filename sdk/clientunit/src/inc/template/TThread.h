#pragma once

// A worker thread embedded in its owner: it calls the owner's cycle operation `int Run()` again and
// again while it runs; a non-zero result ends the thread. The selector, timer and notifier of the
// kit are such owners themselves.

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <new>

#include "CSignal.h"
#include "SdkLog.h"
#include "SystemPlatform.h"

namespace System {

template <typename T>
class TThread {
 public:
  // How long Stop waits for the thread to end before it gives up on it.
  static constexpr uint32_t kDefaultStopTimeoutMs = 10000;

  TThread() = default;
  ~TThread() {
    if (m_bHasHandle.load(std::memory_order_acquire)) {
      // The owner went without Stop; the thread must not outlive the object it calls.
      SDK_LOG_FAILED();
      Stop();
    }
  }
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Starts the thread (default stack size) that calls pOwner->Run(). 0, or 1 when the exit signal
  // or the thread cannot be made (the thread failure logged with the system error), or when a
  // thread of this object still runs (logged).
  int Start(T* pOwner) {
    if (m_bHasHandle.load(std::memory_order_acquire)) {
      // A thread whose cycle ended on its own is joined here, so that its owner can start again.
      if (m_pState->bRunning.load()) {
        SDK_LOG_FAILED();
        return 1;
      }
      Stop();
    }
    m_pOwner = pOwner;
    m_bRunning.store(true);
    std::shared_ptr<CState> pState(new (std::nothrow) CState);
    if (!pState || pState->exitSignal.create() != 0) {
      m_bRunning.store(false);
      m_pOwner = nullptr;
      return 1;
    }
    pState->pOwner = pOwner;
    // The thread holds its own reference to the state, so that a thread that Stop had to give up
    // on still finds its running flag and exit signal when its cycle comes back.
    auto* pThreadReference = new (std::nothrow) std::shared_ptr<CState>(pState);
    int result = ENOMEM;
    pthread_t hThread{};
    if (pThreadReference != nullptr) {
      result = pthread_create(&hThread, nullptr, &TThread::ThreadBody, pThreadReference);
    }
    if (result != 0) {
      delete pThreadReference;
      SDK_LOG_SYSERR_CODE(result);
      pState->exitSignal.destroy();
      // Cleared, so that a Stop after the failed Start returns at once.
      m_bRunning.store(false);
      m_pOwner = nullptr;
      return 1;
    }
    m_hThread = hThread;
    m_pState = std::move(pState);
    m_bHasHandle.store(true, std::memory_order_release);
    return 0;
  }

  // Ends the thread: clears the running flag and waits for the thread to finish its cycle. 0 when
  // it ended (or none ran). 1 with a "Failed" line when called on the thread itself (that wait
  // could never end; nothing is changed), or when the thread did not end within the stop time-out
  // (the line then reads "timeout:<ms>ms Failed").
  int Stop() {
    // A Stop on another thread right after Start may come before Start has stored the handle.
    for (int i = 0; i < 10 && !m_bHasHandle.load(std::memory_order_acquire) && m_bRunning.load();
         ++i) {
      System::Sleep(10);
    }
    if (!m_bHasHandle.load(std::memory_order_acquire)) return 0;
    if (IsCurrentThread()) {
      SDK_LOG_FAILED();
      return 1;
    }
    std::shared_ptr<CState> pState = std::move(m_pState);
    pthread_t hThread = m_hThread;
    m_bHasHandle.store(false, std::memory_order_release);
    m_bRunning.store(false);
    pState->bRunning.store(false);
    if (pState->exitSignal.wait(m_dwStopTimeoutMs) != 0) {
      // The cycle has not come back (an owner blocked in its own code). Waiting without limit
      // would hang whoever stops us, typically the service stop, so the thread is let go instead.
      // Hazard: when its cycle comes back it returns into the owner's code, which may be gone by
      // then; after that it touches only its own state and ends. The line names the time-out
      // that was waited for.
      char acWord[40];
      std::snprintf(acWord, sizeof acWord, "timeout:%ums Failed",
                    static_cast<unsigned>(m_dwStopTimeoutMs));
      SDK_LOG_WORD(acWord);
      pthread_detach(hThread);
      m_pOwner = nullptr;
      m_pGivenUp = std::move(pState);
      return 1;
    }
    pthread_join(hThread, nullptr);
    m_pOwner = nullptr;
    return 0;
  }

  // True from Start until the thread's cycle asked to end or Stop was called.
  bool IsRunning() const {
    return m_bHasHandle.load(std::memory_order_acquire) && m_pState->bRunning.load();
  }
  // True on the thread of this object.
  bool IsCurrentThread() const {
    return m_bHasHandle.load(std::memory_order_acquire) &&
           m_pState->dwThreadId.load() == System::GetCurrentThreadId();
  }
  // The kernel thread id; 0 when no thread runs or the new thread has not begun yet.
  uint32_t GetThreadId() const {
    return m_bHasHandle.load(std::memory_order_acquire) ? m_pState->dwThreadId.load() : 0;
  }
  void SetStopTimeout(uint32_t dwMilliseconds) { m_dwStopTimeoutMs = dwMilliseconds; }
  // Whether a thread that Stop gave up on may still be in its owner's code, waiting up to
  // dwMilliseconds for it to come out: the owner must not be freed while this is true. False
  // when Stop never gave up on one. From the owner's control calls only.
  bool IsGivenUpThreadInside(uint32_t dwMilliseconds = 0) {
    if (!m_pGivenUp) return false;
    if (m_pGivenUp->exitSignal.wait(dwMilliseconds) != 0) return true;
    m_pGivenUp.reset();
    return false;
  }

 private:
  struct CState {
    std::atomic<bool> bRunning{true};
    std::atomic<uint32_t> dwThreadId{0};
    T* pOwner = nullptr;
    CSignal exitSignal;
  };

  static void* ThreadBody(void* pRecord) {
    std::shared_ptr<CState> pState;
    {
      auto* pThreadReference = static_cast<std::shared_ptr<CState>*>(pRecord);
      if (pThreadReference == nullptr) return nullptr;
      pState = std::move(*pThreadReference);
      delete pThreadReference;
    }
    pState->dwThreadId.store(System::GetCurrentThreadId());
    while (pState->bRunning.load() && pState->pOwner != nullptr) {
      if (pState->pOwner->Run() != 0) pState->bRunning.store(false);
    }
    pState->bRunning.store(false);
    // The last act: after this the object may be stopped and its owner freed.
    pState->exitSignal.signal();
    return nullptr;
  }

  std::atomic<bool> m_bRunning{false};
  T* m_pOwner = nullptr;
  std::shared_ptr<CState> m_pState;
  // The state of the last thread Stop gave up on, until it is seen to have ended.
  std::shared_ptr<CState> m_pGivenUp;
  pthread_t m_hThread{};
  std::atomic<bool> m_bHasHandle{false};
  uint32_t m_dwStopTimeoutMs = kDefaultStopTimeoutMs;
};

}  // namespace System
