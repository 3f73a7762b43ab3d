#pragma once

// The classic media clients (64, or as many as the build names) of one classic client, each free (1) or in use (2); a service
// takes the lowest free one for each media connection. Every operation takes the manager's
// mutex for the table alone; operator[] hands a client out without holding it.

#include <cstdint>
#include <memory>
#include <mutex>

#include "CMediaClientClassic.h"

namespace NWCommunicationEngine {

class CMediaClientManagerClassic {
 public:
  // The number of clients unless the owner names another (each build chooses its own).
  static constexpr uint32_t kDefaultClientCount = 64;
  enum eSlotState : int32_t { eSlotFree = 1, eSlotUsed = 2 };

  explicit CMediaClientManagerClassic(uint32_t dwClientCount = kDefaultClientCount);
  ~CMediaClientManagerClassic();
  CMediaClientManagerClassic(const CMediaClientManagerClassic&) = delete;
  CMediaClientManagerClassic& operator=(const CMediaClientManagerClassic&) = delete;

  // Every slot free; initialised. A second call logs "Warning" and goes on. 0.
  int Initialize();
  // Not initialised, every slot free. 0; 1 when not initialised.
  int Destroy();
  // The lowest free slot becomes in use. 0; 1 when not initialised or all are in use.
  int Create(uint32_t& dwIndex);
  // Frees a slot in use. 0; 1 for an index beyond the last, a free slot or no initialisation.
  int Destroy(uint32_t dwIndex);
  // The client at an index below the count (null beyond); "Warning" when not initialised.
  CMediaClientClassic* operator[](uint32_t dwIndex);
  // 1 when the slot is in use or the manager is not initialised, 0 when it is free.
  int CheckResourceIdle(uint32_t dwIndex);
  // Stops every client in use and frees its slot (the owning client's stop). 0.
  int StopAll();
  // CMediaClientClassic::CancelStarts on every client (in use or not). Any thread.
  void CancelStarts(bool bCancel);
  bool IsInitialized() const;
  uint32_t UsedCount() const;
  uint32_t ClientCount() const { return m_dwClientCount; }
  // Without the lock and the warning, for quick questions to the clients themselves.
  CMediaClientClassic* At(uint32_t dwIndex) {
    return dwIndex < m_dwClientCount ? &m_acClient[dwIndex] : nullptr;
  }
  CMediaClientManagerClassic* GetObject() { return this; }

 private:
  bool m_bInitialized = false;
  mutable std::mutex m_lock;
  const uint32_t m_dwClientCount;
  std::unique_ptr<CMediaClientClassic[]> m_acClient;
  std::unique_ptr<int32_t[]> m_aiState;
};

}  // namespace NWCommunicationEngine
