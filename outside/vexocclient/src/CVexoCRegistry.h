#pragma once

// The library's handle tables: each open object under a small positive number that is never
// reused, so that a stale handle finds nothing. A call holds the object (shared) for its length,
// so a release on another thread frees it only after that call is over.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace VexoC {

template <class T> class CRegistry {
 public:
  int32_t Add(std::shared_ptr<T> pObject) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_nNext <= 0) return 0;  // every number was given out
    const int32_t nHandle = m_nNext++;
    m_mapObjects.emplace(nHandle, std::move(pObject));
    return nHandle;
  }
  std::shared_ptr<T> Find(int32_t nHandle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapObjects.find(nHandle);
    return it == m_mapObjects.end() ? nullptr : it->second;
  }
  std::shared_ptr<T> Remove(int32_t nHandle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapObjects.find(nHandle);
    if (it == m_mapObjects.end()) return nullptr;
    std::shared_ptr<T> pObject = std::move(it->second);
    m_mapObjects.erase(it);
    return pObject;
  }

 private:
  mutable std::mutex m_mutex;
  std::map<int32_t, std::shared_ptr<T>> m_mapObjects;
  int32_t m_nNext = 1;
};

}  // namespace VexoC
