/*
 * Implements an event that resets itself, from a mutex, a condition variable and a flag. After
 * create, signal sets the flag and wakes a waiter, and wait consumes the flag. wait answers 0 for
 * a signal, 9 for a time-out and 1 for a failure. destroy frees the event without waking waiters,
 * so no thread may still be using it.
 */
#include "CSignal.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>
#include <new>

#include "SdkLog.h"

namespace System {

struct CSignal::CEventObject {
  pthread_mutex_t mutex;
  pthread_cond_t condition;
  bool bSignalled = false;
};

namespace {

template <typename TEvent>
int MakeEvent(TEvent* pEvent) {
  int result = pthread_mutex_init(&pEvent->mutex, nullptr);
  if (result != 0) return result;
  pthread_condattr_t attributes;
  result = pthread_condattr_init(&attributes);
  if (result == 0) {
    // The deadline in wait is a monotonic time, so the condition has to measure by the same clock;
    // setting the system time then does not shift a wait.
    result = pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    if (result == 0) result = pthread_cond_init(&pEvent->condition, &attributes);
    pthread_condattr_destroy(&attributes);
  }
  // The caller merely deletes the object after a failure, so the mutex made above is undone here.
  if (result != 0) pthread_mutex_destroy(&pEvent->mutex);
  return result;
}

template <typename TEvent>
void FreeEvent(TEvent* pEvent) {
  pthread_cond_destroy(&pEvent->condition);
  pthread_mutex_destroy(&pEvent->mutex);
  delete pEvent;
}

}  // namespace

CSignal::~CSignal() {
  if (m_hEvent != nullptr) FreeEvent(m_hEvent);
}

int CSignal::create() {
  if (m_bCreated) {
    SDK_LOG_WARNING();
    // Nobody else uses the object during create, so the old event can be closed here.
    FreeEvent(m_hEvent);
    m_hEvent = nullptr;
    m_bCreated = false;
  }
  CEventObject* pEvent = new (std::nothrow) CEventObject;
  if (pEvent == nullptr) {
    SDK_LOG_SYSERR_CODE(ENOMEM);
    return 1;
  }
  int result = MakeEvent(pEvent);
  if (result != 0) {
    delete pEvent;
    SDK_LOG_SYSERR_CODE(result);
    return 1;
  }
  m_hEvent = pEvent;
  m_bCreated = true;
  return 0;
}

int CSignal::signal() {
  if (!m_bCreated) {
    SDK_LOG_FAILED();
    return 1;
  }
  pthread_mutex_lock(&m_hEvent->mutex);
  m_hEvent->bSignalled = true;
  // One waiter is enough: the first one to take the flag resets it, so a second signal that comes
  // before any wait changes nothing.
  pthread_cond_signal(&m_hEvent->condition);
  pthread_mutex_unlock(&m_hEvent->mutex);
  return 0;
}

int CSignal::wait(uint32_t dwMilliseconds) {
  if (!m_bCreated) {
    SDK_LOG_FAILED();
    return 1;
  }
  CEventObject* pEvent = m_hEvent;
  int failure = 0;
  pthread_mutex_lock(&pEvent->mutex);
  if (dwMilliseconds == kInfiniteWait) {
    while (!pEvent->bSignalled && failure == 0) {
      failure = pthread_cond_wait(&pEvent->condition, &pEvent->mutex);
    }
  } else if (dwMilliseconds != 0) {
    timespec deadline = MonotonicDeadline(dwMilliseconds);
    // A wake-up without the flag waits again. The deadline is absolute, so repeating does not
    // lengthen the wait.
    while (!pEvent->bSignalled) {
      int result = pthread_cond_timedwait(&pEvent->condition, &pEvent->mutex, &deadline);
      if (result == ETIMEDOUT) break;
      if (result != 0) {
        failure = result;
        break;
      }
    }
  }
  // Read and reset under one lock, so one signal releases one wait. A flag set just as the time
  // ran out still counts as a signal.
  bool bSignalled = pEvent->bSignalled;
  pEvent->bSignalled = false;
  pthread_mutex_unlock(&pEvent->mutex);
  if (bSignalled) return 0;
  if (failure != 0) {
    SDK_LOG_SYSERR_CODE(failure);
    return 1;
  }
  return 9;
}

int CSignal::destroy() {
  if (m_bCreated) {
    m_bCreated = false;
    FreeEvent(m_hEvent);
    m_hEvent = nullptr;
  }
  return 0;
}

// Forgets the event without freeing it; the destructor then has nothing to release.
void CSignal::Abandon() {
  m_bCreated = false;
  m_hEvent = nullptr;
}

}  // namespace System
