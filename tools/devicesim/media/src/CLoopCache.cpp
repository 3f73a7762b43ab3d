#include "CLoopCache.h"

#include <utility>

#include "CH264LoopEncoder.h"

namespace DeviceSimMedia {

CLoopCache::CLoopCache(uint64_t qwByteBudget) : m_qwByteBudget(qwByteBudget) {}

CLoopCache& CLoopCache::Instance() {
  static CLoopCache cache;
  return cache;
}

std::shared_ptr<const CEncodedLoop> CLoopCache::Get(const VideoLoopKey& key,
                                                    std::string* pstrError) {
  std::promise<LoopPointer> promise;
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    auto it = m_mapEntries.find(key);
    if (it != m_mapEntries.end()) {
      Entry& entry = it->second;
      if (entry.pLoop) {
        m_listRecent.splice(m_listRecent.begin(), m_listRecent, entry.itRecent);
        return entry.pLoop;
      }
      if (entry.futureEncoding.valid()) {
        // Another thread encodes it; wait for that outside the lock.
        std::shared_future<LoopPointer> future = entry.futureEncoding;
        lock.unlock();
        LoopPointer pLoop = future.get();
        if (!pLoop && pstrError != nullptr) *pstrError = "encoding failed in another thread";
        return pLoop;
      }
      if (LoopPointer pLoop = entry.pWeakLoop.lock()) {
        // Dropped from the cache but still held by a stream: keep it again instead of encoding.
        KeepLocked(key, entry, pLoop);
        TrimLocked();
        return pLoop;
      }
    }
    Entry& entry = m_mapEntries[key];
    entry.futureEncoding = promise.get_future().share();
  }

  std::string strError;
  LoopPointer pLoop = CH264LoopEncoder::Encode(key, strError);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_qwEncodeCount;
    auto it = m_mapEntries.find(key);
    if (it != m_mapEntries.end()) {
      Entry& entry = it->second;
      entry.futureEncoding = {};
      if (pLoop) {
        entry.pWeakLoop = pLoop;
        KeepLocked(key, entry, pLoop);
        TrimLocked();
      } else {
        m_mapEntries.erase(it);  // the next Get tries again
      }
    }
  }
  promise.set_value(pLoop);
  if (!pLoop && pstrError != nullptr) *pstrError = strError;
  return pLoop;
}

void CLoopCache::KeepLocked(const VideoLoopKey& key, Entry& entry, LoopPointer pLoop) {
  entry.qwBytes = pLoop->MemoryBytes();
  entry.pLoop = std::move(pLoop);
  m_listRecent.push_front(key);
  entry.itRecent = m_listRecent.begin();
  m_qwCachedBytes += entry.qwBytes;
}

void CLoopCache::TrimLocked() {
  // Drops from the least recently used end. A loop larger than the whole budget is dropped as well:
  // its users keep it alive, and the budget stays a true bound of what the cache itself holds.
  while (m_qwCachedBytes > m_qwByteBudget && !m_listRecent.empty()) {
    auto it = m_mapEntries.find(m_listRecent.back());
    m_listRecent.pop_back();
    if (it == m_mapEntries.end()) continue;
    Entry& entry = it->second;
    m_qwCachedBytes -= entry.qwBytes;
    entry.pLoop.reset();
    entry.qwBytes = 0;
    if (entry.pWeakLoop.expired() && !entry.futureEncoding.valid()) m_mapEntries.erase(it);
  }
  // Entries whose loops nobody holds any longer.
  for (auto it = m_mapEntries.begin(); it != m_mapEntries.end();) {
    const Entry& entry = it->second;
    if (!entry.pLoop && !entry.futureEncoding.valid() && entry.pWeakLoop.expired()) {
      it = m_mapEntries.erase(it);
    } else {
      ++it;
    }
  }
}

void CLoopCache::SetByteBudget(uint64_t qwByteBudget) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_qwByteBudget = qwByteBudget;
  TrimLocked();
}

uint64_t CLoopCache::ByteBudget() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_qwByteBudget;
}

uint64_t CLoopCache::CachedBytes() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_qwCachedBytes;
}

std::size_t CLoopCache::CachedLoops() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_listRecent.size();
}

uint64_t CLoopCache::EncodeCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_qwEncodeCount;
}

void CLoopCache::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  const uint64_t qwBudget = m_qwByteBudget;
  m_qwByteBudget = 0;
  TrimLocked();
  m_qwByteBudget = qwBudget;
}

}  // namespace DeviceSimMedia
