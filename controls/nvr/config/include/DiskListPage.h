#pragma once

// The disk list page: one row per disk record the device filled, and what its buttons send.

#include <cstdint>
#include <string>
#include <vector>

#include "DiskOperation.h"
#include "ICiu.h"

namespace NvrConfig {

struct tagDiskRow {
  int32_t nSlot = 0;
  std::string strNumber, strModel, strCapacity, strFree, strBus;
  // The state: a language key for states 0..3, else the text "UNKNOWN" (pszStateKey null).
  const char* pszStateKey = nullptr;
};
// From copy A of the block in force; empty when the block is not valid.
std::vector<tagDiskRow> DiskListRows();

// The parameters of unmount or initialise for a disk slot: false when the slot holds no disk.
struct tagDiskRequest {
  eDiskOperation eOperation = eDiskOperation::eUnmount;
  uint32_t dwParam1 = 0, dwParam2 = 0, dwParam3 = 0;
  std::string strName;
};
bool DiskRequest(eDiskOperation eOperation, int32_t nSlot, tagDiskRequest& stRequest);

// Operation 5 for a group: sent only when the time changed; on success the group record of copy A
// takes it. False when the device refused (the record keeps its time).
bool SetKeepTime(NCL::ICiu& ciu, int32_t hUser, int32_t nGroupSlot, int32_t nGroupType, int32_t nSeconds);

}  // namespace NvrConfig
