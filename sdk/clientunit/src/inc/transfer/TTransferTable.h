#pragma once

// A client's table of one kind of transfer: N objects, each free or in use, taken lowest free
// first. The stream handle entry of a transfer names its slot, so that a handle leads to the
// object without a pointer in the 32-bit entry. The lock guards only the slot states.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "SdkLog.h"

namespace NWTransfer {

template <typename T, uint32_t N>
class TTransferTable {
 public:
  static constexpr uint32_t kSlotCount = N;

  // Objects are made when a slot is taken: a client that never transfers holds none.
  TTransferTable() = default;

  // The lowest free slot becomes in use. 0; 1 (logged) when every slot is in use.
  int Create(uint32_t& dwIndex) {
    std::lock_guard<std::mutex> guard(m_lock);
    for (uint32_t i = 0; i < N; ++i) {
      if (m_abUsed[i]) continue;
      m_abUsed[i] = true;
      // A slot starts each use as a new object: nothing of the previous transfer stays in it.
      // The previous one lives until then, so a late call through an old handle finds an object.
      m_apObject[i] = std::make_shared<T>();
      dwIndex = i;
      return 0;
    }
    SDK_LOG_FAILED();
    return 1;
  }
  // Frees a slot in use. 0; 1 (logged) beyond the table or for a free slot.
  int Destroy(uint32_t dwIndex) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (dwIndex >= N || !m_abUsed[dwIndex]) {
      SDK_LOG_FAILED();
      return 1;
    }
    m_abUsed[dwIndex] = false;
    return 0;
  }
  // The object of a slot in use; null otherwise.
  T* Get(uint32_t dwIndex) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (dwIndex >= N || !m_abUsed[dwIndex]) return nullptr;
    return m_apObject[dwIndex].get();
  }
  // The object of a slot in use, held for as long as the caller keeps it (a recovery on the
  // reconnect list's thread, while the caller may close the slot and take it again); null
  // otherwise.
  std::shared_ptr<T> Share(uint32_t dwIndex) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (dwIndex >= N || !m_abUsed[dwIndex]) return nullptr;
    return m_apObject[dwIndex];
  }
  // Whether a slot is in use.
  bool IsUsed(uint32_t dwIndex) {
    std::lock_guard<std::mutex> guard(m_lock);
    return dwIndex < N && m_abUsed[dwIndex];
  }
  // Calls fn for each slot in use, outside the lock.
  void ForEachUsed(const std::function<void(uint32_t, T&)>& fn) {
    for (uint32_t i = 0; i < N; ++i) {
      T* pObject = Get(i);
      if (pObject != nullptr) fn(i, *pObject);
    }
  }
  // Every slot free.
  void FreeAll() {
    std::lock_guard<std::mutex> guard(m_lock);
    for (uint32_t i = 0; i < N; ++i) m_abUsed[i] = false;
  }

 private:
  std::mutex m_lock;
  bool m_abUsed[N] = {};
  std::shared_ptr<T> m_apObject[N];
};

}  // namespace NWTransfer
