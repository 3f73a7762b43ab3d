#pragma once

// The media clients (64, or as many as the build names) of one logged-in client (one per stream,
// transfer or channel), each free or in use. The client initialises it when it starts, takes a client with Create for each
// connection, reaches it with operator[], releases it with Destroy(index), and on its own stop
// stops every client in use (StopAll) and destroys the manager. The lock guards only the state
// words; operator[] hands a client out without holding it.

#include <cstdint>
#include <memory>
#include <mutex>

#include "CMediaClient.h"

namespace NWCommunicationEngine {

class CMediaClientManager {
 public:
  // The number of clients unless the owner names another (each build chooses its own).
  static constexpr uint32_t kDefaultClientCount = 64;

  explicit CMediaClientManager(uint32_t dwClientCount = kDefaultClientCount);
  ~CMediaClientManager();
  CMediaClientManager(const CMediaClientManager&) = delete;
  CMediaClientManager& operator=(const CMediaClientManager&) = delete;

  // All clients free; started. A second call logs "Warning" and goes on. 0.
  int Initialize();
  // Not started; all free. 0; 1 (logged) when not started.
  int Destroy();
  // The lowest free client becomes in use. 0; 1 (logged) when not started or all are in use.
  int Create(uint32_t& dwIndex);
  // Frees a client in use. 0; 1 (logged) when not started, the index is beyond the last or free.
  int Destroy(uint32_t dwIndex);
  // 0 free, 1 in use (or not started, logged).
  int CheckResourceIdle(uint32_t dwIndex);
  // Stops every client in use and frees it (the owner's own stop). 0.
  int StopAll();
  // CMediaClient::CancelStarts on every client, in use or not (the clients live as long as the
  // manager).
  void CancelStarts(bool bCancel);
  // The client at an index below the count (null beyond); "Warning" when not started.
  CMediaClient* operator[](uint32_t dwIndex);
  // The same without the lock and the warning, for quick questions to the clients themselves
  // (whether the calling thread is one of theirs).
  CMediaClient* At(uint32_t dwIndex) {
    return dwIndex < m_dwClientCount ? &m_acClient[dwIndex] : nullptr;
  }
  bool IsStarted() const;
  uint32_t UsedCount();
  uint32_t ClientCount() const { return m_dwClientCount; }

 private:
  mutable std::mutex m_lock;
  bool m_bStarted = false;
  const uint32_t m_dwClientCount;
  std::unique_ptr<CMediaClient[]> m_acClient;
  std::unique_ptr<int32_t[]> m_aiState;
};

}  // namespace NWCommunicationEngine
