#pragma once

// A fixed table of (id, object) pairs with a free/used state per entry, the ground of the factory
// tables and the packet processors. Any id fits any entry (ids above 255 too); the order is the
// entry index alone. Adding takes the lowest free entry without looking for the id, so an id
// registered twice occupies two entries and look-ups find the lower one. A look-up scans at most
// Capacity entries and allocates nothing. Filled by its owner's constructor and then only read,
// so it takes no lock.

#include <cstdint>

#include "TValuePair.h"

namespace CommonKit {

template <typename TValue, int Capacity = 256>
class TValuePairTable {
 public:
  enum eEntryState : uint32_t { eEntryFree = 1, eEntryUsed = 2 };
  static constexpr int kNotFound = -1;

  TValuePairTable() { Clear(); }
  ~TValuePairTable() { Clear(); }
  TValuePairTable(const TValuePairTable&) = delete;
  TValuePairTable& operator=(const TValuePairTable&) = delete;

  // 0, or 1 when every entry is used.
  int Add(uint32_t dwKey, TValue value) {
    for (int i = 0; i < Capacity; ++i) {
      if (m_adwState[i] != eEntryFree) continue;
      m_adwState[i] = eEntryUsed;
      m_aPairs[i].m_key = dwKey;
      m_aPairs[i].m_value = value;
      return 0;
    }
    return 1;
  }
  // The first used entry whose key is dwKey or whose value is `value` (a null value matches no
  // entry's value, so a look-up by id alone passes null).
  int Find(uint32_t dwKey, TValue value) const {
    for (int i = 0; i < Capacity; ++i) {
      if (m_adwState[i] != eEntryUsed) continue;
      if (m_aPairs[i].m_key == dwKey || (value != nullptr && m_aPairs[i].m_value == value)) {
        return i;
      }
    }
    return kNotFound;
  }
  // Frees the entry Find gives; 1 when nothing matches. Key and value stay until reused.
  int Remove(uint32_t dwKey, TValue value) {
    int iEntry = Find(dwKey, value);
    if (iEntry == kNotFound || iEntry >= Capacity || m_adwState[iEntry] != eEntryUsed) return 1;
    m_adwState[iEntry] = eEntryFree;
    return 0;
  }
  TValue ValueAt(int iEntry) const { return m_aPairs[iEntry].m_value; }
  void Clear() {
    for (int i = 0; i < Capacity; ++i) m_adwState[i] = eEntryFree;
  }
  int UsedCount() const {
    int iCount = 0;
    for (int i = 0; i < Capacity; ++i) iCount += m_adwState[i] == eEntryUsed ? 1 : 0;
    return iCount;
  }

 private:
  TValuePair<uint32_t, TValue> m_aPairs[Capacity];
  uint32_t m_adwState[Capacity];
};

}  // namespace CommonKit
