#pragma once

// 1000 slots of AdapterHandleRecord, each free or used: the adapter's user table or its stream
// table. The table has no lock of its own; CAdapterTables takes its one lock around every use.

#include <cstdint>

#include "AdapterHandleRecord.h"

namespace Adapter_Handle {

class CAdapterHandleTable {
 public:
  static constexpr int32_t kSlotCount = 1000;

  constexpr CAdapterHandleTable() = default;

  // Takes the lowest-numbered free slot for the record: its index, or -1 when every slot is used.
  int32_t Allocate(const AdapterHandleRecord& stRecord);
  // The record of a used slot; null for a handle outside 0 to 999 or a free slot.
  AdapterHandleRecord* Find(int32_t hHandle);
  // Fills the look-up copy of a used slot; false as Find.
  bool Lookup(int32_t hHandle, AdapterSlot& stSlot) const;
  // Frees a used slot when its generation is still the one looked up; false otherwise.
  bool Release(int32_t hHandle, uint32_t dwGeneration);

  static bool InRange(int32_t hHandle) { return hHandle >= 0 && hHandle < kSlotCount; }

 private:
  AdapterHandleRecord m_astRecord[kSlotCount]{};
  bool m_abUsed[kSlotCount]{};
  uint32_t m_adwGeneration[kSlotCount]{};
};

}  // namespace Adapter_Handle
