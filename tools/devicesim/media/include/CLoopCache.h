#pragma once

// The process-wide cache of encoded video loops. Encoding 128 streams live would take the whole
// machine, so each (size, rate, bit rate, look) loop is encoded once, on first use, and replayed.
//
// Thread-safe: any thread may call Get. A loop asked for by several threads at once is encoded
// once; the others wait for it. The loops the cache keeps add up to at most the byte budget; the
// least recently used are dropped first. A dropped loop that a source or reader still holds is
// taken back when asked for again instead of being encoded a second time, so memory beyond the
// budget is only what active streams hold.

#include <cstddef>
#include <cstdint>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "CEncodedLoop.h"
#include "VideoLoopKey.h"

namespace DeviceSimMedia {

class CLoopCache {
 public:
  static constexpr uint64_t kDefaultByteBudget = 512ull * 1024 * 1024;

  explicit CLoopCache(uint64_t qwByteBudget = kDefaultByteBudget);
  CLoopCache(const CLoopCache&) = delete;
  CLoopCache& operator=(const CLoopCache&) = delete;

  // The cache every source uses unless it is given another.
  static CLoopCache& Instance();

  // The loop for the key, encoded now when no one holds it; null when encoding failed (the reason
  // in pstrError). Encoding runs on the calling thread.
  std::shared_ptr<const CEncodedLoop> Get(const VideoLoopKey& key,
                                          std::string* pstrError = nullptr);

  // A smaller budget drops loops at once.
  void SetByteBudget(uint64_t qwByteBudget);
  uint64_t ByteBudget() const;
  uint64_t CachedBytes() const;
  std::size_t CachedLoops() const;
  // Loops encoded by this cache so far.
  uint64_t EncodeCount() const;
  // Drops every kept loop (loops in use stay alive with their users).
  void Clear();

 private:
  using LoopPointer = std::shared_ptr<const CEncodedLoop>;
  struct Entry {
    LoopPointer pLoop;                               // set while the cache keeps the loop
    std::weak_ptr<const CEncodedLoop> pWeakLoop;     // set once encoded, outlives a drop
    std::shared_future<LoopPointer> futureEncoding;  // valid while an encoding runs
    std::list<VideoLoopKey>::iterator itRecent;      // valid while pLoop is set
    uint64_t qwBytes = 0;
  };

  // Called with m_mutex held.
  void KeepLocked(const VideoLoopKey& key, Entry& entry, LoopPointer pLoop);
  void TrimLocked();

  mutable std::mutex m_mutex;
  uint64_t m_qwByteBudget;
  uint64_t m_qwCachedBytes = 0;
  uint64_t m_qwEncodeCount = 0;
  std::map<VideoLoopKey, Entry> m_mapEntries;
  std::list<VideoLoopKey> m_listRecent;  // most recently used first
};

}  // namespace DeviceSimMedia
