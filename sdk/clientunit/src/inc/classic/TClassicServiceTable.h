#pragma once

// The per-client table of one classic service (32 live streams, 8 playbacks, 1 record-file
// query, 8 log queries, 8 downloads, 8 uploads, 8 talk-back sessions, 8 transparent channels):
// N service objects, built once with the client, and a state word each (1 free, 2 in use).
// Create takes the lowest free slot; a slot stays in use until Destroy, whatever its object does.
//
//   uint32_t dwIndex = 0;
//   if (table.Create(dwIndex) != 0) return 8;       // all in use
//   CRealStreamClassic* pStream = nullptr;
//   table.Get(dwIndex, pStream);                    // 1 for a free slot
//   ...
//   table.Destroy(dwIndex);                         // 1 beyond the table or for a free slot
//
// The table's mutex guards the state words only; an object found in use is used without it (its
// own lock serialises its operations).

#include <cstdint>
#include <mutex>
#include <vector>

namespace ApplicationLayer {

template <typename TObject, uint32_t N>
class TClassicServiceTable {
 public:
  static constexpr uint32_t kSlotCount = N;
  enum eSlotState : int32_t { eSlotFree = 1, eSlotUsed = 2 };

  TClassicServiceTable() {
    for (int32_t& iState : m_aiState) iState = eSlotFree;
  }
  TClassicServiceTable(const TClassicServiceTable&) = delete;
  TClassicServiceTable& operator=(const TClassicServiceTable&) = delete;

  // 0 with the lowest free slot, now in use; 1 when every slot is in use.
  int Create(uint32_t& dwIndex) {
    std::lock_guard<std::mutex> guard(m_lock);
    for (uint32_t i = 0; i < N; ++i) {
      if (m_aiState[i] != eSlotFree) continue;
      m_aiState[i] = eSlotUsed;
      dwIndex = i;
      return 0;
    }
    return 1;
  }
  // 0; 1 for an index beyond the table or a free slot.
  int Destroy(uint32_t dwIndex) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (dwIndex >= N || m_aiState[dwIndex] != eSlotUsed) return 1;
    m_aiState[dwIndex] = eSlotFree;
    return 0;
  }
  // 0 with the object of a slot in use; 1 (pObject null) otherwise.
  int Get(uint32_t dwIndex, TObject*& pObject) {
    std::lock_guard<std::mutex> guard(m_lock);
    pObject = dwIndex < N && m_aiState[dwIndex] == eSlotUsed ? &m_aObject[dwIndex] : nullptr;
    return pObject != nullptr ? 0 : 1;
  }
  bool IsUsed(uint32_t dwIndex) {
    std::lock_guard<std::mutex> guard(m_lock);
    return dwIndex < N && m_aiState[dwIndex] == eSlotUsed;
  }
  // The slots in use now, lowest first.
  std::vector<uint32_t> UsedSlots() {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<uint32_t> vecUsed;
    for (uint32_t i = 0; i < N; ++i) {
      if (m_aiState[i] == eSlotUsed) vecUsed.push_back(i);
    }
    return vecUsed;
  }
  // Runs fnStop(object) for every slot in use, without the table's mutex (a stop waits for
  // connection threads whose services may look their table up), then frees those slots.
  template <typename TStop>
  void StopAll(TStop&& fnStop) {
    const std::vector<uint32_t> vecUsed = UsedSlots();
    for (uint32_t dwIndex : vecUsed) fnStop(m_aObject[dwIndex]);
    std::lock_guard<std::mutex> guard(m_lock);
    for (uint32_t dwIndex : vecUsed) m_aiState[dwIndex] = eSlotFree;
  }
  // The object of any index below N, in use or not; null beyond.
  TObject* At(uint32_t dwIndex) { return dwIndex < N ? &m_aObject[dwIndex] : nullptr; }

 private:
  std::mutex m_lock;
  TObject m_aObject[N];
  int32_t m_aiState[N];
};

}  // namespace ApplicationLayer
