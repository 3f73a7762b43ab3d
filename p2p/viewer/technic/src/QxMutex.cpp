/*
 * Wraps a mutex with a validity marker, an owner and a depth, so that misuse gives an error code,
 * which QxMutex::lock() turns into an exception and unlock() passes back.
 */
#include "QxMutex.h"

#include <cstdio>
#include <stdexcept>

namespace Technic {

int32_t MutexObject::create() {
  if (isValid()) return -1;
  m_dwMarker = kValidMarker;
  return 0;
}

int32_t MutexObject::wait() {
  if (!isValid()) return -2;
  m_mutex.lock();
  // Checked again because the marker may have changed while this thread was blocked.
  if (!isValid()) {
    m_mutex.unlock();
    return -2;
  }
  m_owner = std::this_thread::get_id();
  ++m_iDepth;
  return 0;
}

int32_t MutexObject::release() {
  if (!isValid()) return -2;
  // Only the owner may release: another thread's release would corrupt the owner's lock.
  if (m_owner.load() != std::this_thread::get_id() || m_iDepth == 0) return -2;
  // Owner and depth are updated before the unlock; afterwards they may already belong to the next
  // thread.
  if (--m_iDepth == 0) m_owner = std::thread::id{};
  m_mutex.unlock();
  return 0;
}

void QxMutex::lock(const char* pszFile, int iLine) {
  if (m_object.wait() != 0) {
    char acText[256];
    std::snprintf(acText, sizeof acText, "Mutex(0x%llx) not initialized,lock at line %d of %s ",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)), iLine,
                  pszFile != nullptr ? pszFile : "");
    throw std::runtime_error(acText);
  }
}

int32_t QxMutex::unlock(const char*, int) { return m_object.release(); }

}  // namespace Technic
