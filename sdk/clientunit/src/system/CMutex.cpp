#include "CMutex.h"

#include <cerrno>
#include <new>

#include "SdkLog.h"

namespace System {

namespace {

int MakeMutex(pthread_mutex_t* pMutex) {
  pthread_mutexattr_t attributes;
  int result = pthread_mutexattr_init(&attributes);
  if (result != 0) return result;
  result = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  // Robust: when the owner thread ends while holding the mutex, the next lock gets EOWNERDEAD
  // and the ownership instead of waiting for ever.
  if (result == 0) result = pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  if (result == 0) result = pthread_mutex_init(pMutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
  return result;
}

void FreeMutex(pthread_mutex_t* pMutex) {
  pthread_mutex_destroy(pMutex);
  delete pMutex;
}

}  // namespace

CMutex::~CMutex() {
  if (m_hMutex != nullptr) FreeMutex(m_hMutex);
}

int CMutex::create() {
  if (m_bCreated) {
    SDK_LOG_WARNING();
    // Nobody else uses the object during create, so the old mutex can be closed here.
    FreeMutex(m_hMutex);
    m_hMutex = nullptr;
    m_bCreated = false;
  }
  pthread_mutex_t* pMutex = new (std::nothrow) pthread_mutex_t;
  if (pMutex == nullptr) {
    SDK_LOG_SYSERR_CODE(ENOMEM);
    return 1;
  }
  int result = MakeMutex(pMutex);
  if (result != 0) {
    delete pMutex;
    SDK_LOG_SYSERR_CODE(result);
    return 1;
  }
  m_hMutex = pMutex;
  m_bCreated = true;
  return 0;
}

int CMutex::lock() {
  if (!m_bCreated) {
    SDK_LOG_FAILED();
    return 1;
  }
  int result = pthread_mutex_lock(m_hMutex);
  if (result == 0) return 0;
  if (result == EOWNERDEAD) {
    // The caller owns the mutex now; marking it consistent keeps it usable after the unlock.
    pthread_mutex_consistent(m_hMutex);
  }
  SDK_LOG_SYSERR_CODE(result);
  return 1;
}

int CMutex::unlock() {
  if (!m_bCreated) {
    SDK_LOG_FAILED();
    return 1;
  }
  int result = pthread_mutex_unlock(m_hMutex);
  if (result != 0) {
    SDK_LOG_SYSERR_CODE(result);
    return 1;
  }
  return 0;
}

int CMutex::destroy() {
  if (m_bCreated && m_hMutex != nullptr) {
    m_bCreated = false;
    FreeMutex(m_hMutex);
    m_hMutex = nullptr;
  }
  return 0;
}

void CMutex::Abandon() {
  m_bCreated = false;
  m_hMutex = nullptr;
}

}  // namespace System
