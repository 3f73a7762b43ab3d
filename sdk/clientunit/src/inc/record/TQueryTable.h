#pragma once

// The per-client table of one kind of query (record, transmit, log or file query): 8 query
// objects and a state word each (1 free, 2 used). Create hands out the lowest free object; a
// released object is reset. The client initialises the table when it starts and empties it when
// its connection goes (the device forgets its queries with the connection, so nothing is sent).
//
//   uint32_t dwIndex = 0;
//   if (table.Create(dwIndex) != 0) return 8;      // none free
//   TQuery* pQuery = table.Query(dwIndex);
//   ...
//   table.Release(dwIndex);                        // 1 above 7 or when already free
//
// The table has a lock of its own, held only for the state words; one query object is meant for
// one thread at a time.

#include <cstdint>
#include <mutex>

#include "IClientServiceTable.h"

namespace ApplicationLayer {

template <typename TQuery>
class TQueryTable : public IClientServiceTable {
 public:
  static constexpr uint32_t kQueryCount = 8;
  enum eState : uint32_t { eStateFree = 1, eStateUsed = 2 };

  TQueryTable() { FreeAll(); }

  int Create(uint32_t& dwIndex) {
    std::lock_guard<std::mutex> guard(m_lock);
    for (uint32_t i = 0; i < kQueryCount; ++i) {
      if (m_adwState[i] != eStateFree) continue;
      m_adwState[i] = eStateUsed;
      m_aQuery[i].Reset();
      dwIndex = i;
      return 0;
    }
    return 1;
  }
  int Release(uint32_t dwIndex) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (dwIndex >= kQueryCount || m_adwState[dwIndex] != eStateUsed) return 1;
    m_adwState[dwIndex] = eStateFree;
    m_aQuery[dwIndex].Reset();
    return 0;
  }
  bool IsUsed(uint32_t dwIndex) {
    std::lock_guard<std::mutex> guard(m_lock);
    return dwIndex < kQueryCount && m_adwState[dwIndex] == eStateUsed;
  }
  // The object of an index below 8, used or not; null beyond.
  TQuery* Query(uint32_t dwIndex) { return dwIndex < kQueryCount ? &m_aQuery[dwIndex] : nullptr; }

  // IClientServiceTable.
  int Initialize(CClient&) override {
    FreeAll();
    return 0;
  }
  int StopTable(bool bKeepStreams) override {
    // A reconnection keeps the handles; their queries answer with the device's own code then.
    if (!bKeepStreams) FreeAll();
    return 0;
  }
  int UnInitialize() override {
    FreeAll();
    return 0;
  }

 private:
  void FreeAll() {
    std::lock_guard<std::mutex> guard(m_lock);
    for (uint32_t i = 0; i < kQueryCount; ++i) {
      m_adwState[i] = eStateFree;
      m_aQuery[i].Reset();
    }
  }

  std::mutex m_lock;
  uint32_t m_adwState[kQueryCount] = {};
  TQuery m_aQuery[kQueryCount];
};

}  // namespace ApplicationLayer
