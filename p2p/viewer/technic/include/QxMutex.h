#pragma once

// Locks of the base library: a recursive mutex that knows its owner. Only the owning thread may
// unlock it, and a mutex that was closed refuses every operation.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace Technic {

class MutexObject {
 public:
  static constexpr uint32_t kValidMarker = 0x55AA55AA;

  ~MutexObject() { close(); }
  // 0; -1 when already created.
  int32_t create();
  void close() { m_dwMarker = 0; }
  bool isValid() const { return m_dwMarker == kValidMarker; }
  // 0, or -2 when not valid (also when it was closed while waiting).
  int32_t wait();
  // 0, or -2 when not valid or not held by the calling thread.
  int32_t release();

 private:
  std::atomic<uint32_t> m_dwMarker{0};
  std::recursive_mutex m_mutex;
  std::atomic<std::thread::id> m_owner{};
  int32_t m_iDepth = 0;
};

class QxMutex {
 public:
  QxMutex() { m_object.create(); }
  // Throws std::runtime_error "Mutex(0x%x) not initialized,lock at line %d of %s " when invalid.
  void lock(const char* pszFile, int iLine);
  int32_t unlock(const char* pszFile, int iLine);
  MutexObject& object() { return m_object; }

 private:
  MutexObject m_object;
};

// Holds a QxMutex for a scope.
class QxLockGuard {
 public:
  QxLockGuard(QxMutex& mutex, const char* pszFile, int iLine) : m_mutex(mutex), m_pszFile(pszFile), m_iLine(iLine) {
    m_mutex.lock(pszFile, iLine);
  }
  ~QxLockGuard() { m_mutex.unlock(m_pszFile, m_iLine); }
  QxLockGuard(const QxLockGuard&) = delete;
  QxLockGuard& operator=(const QxLockGuard&) = delete;

 private:
  QxMutex& m_mutex;
  const char* m_pszFile;
  int m_iLine;
};

}  // namespace Technic
