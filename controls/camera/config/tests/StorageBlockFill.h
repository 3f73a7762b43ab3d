#pragma once

// Disks and partitions written into a storage block (127) for the storage pages' tests.

#include <algorithm>
#include <cstdio>

#include "ClientConfigTypes.h"

namespace CameraConfigTest {

constexpr uint32_t kSectorsPerMb = 2048;

// A valid, present disk of a type word, named "<prefix><slot>".
inline DiskStruct& FillDisk(StorageCfgStruct& stBlock, int32_t nSlot, uint32_t dwCapacityMb, int32_t nType,
                            const char* pszPrefix) {
  DiskStruct& stDisk = stBlock.Disk[nSlot];
  stDisk.Valid = 1;
  stDisk.Enable = 1;
  stDisk.Capacity = dwCapacityMb;
  std::snprintf(stDisk.TypeName, sizeof stDisk.TypeName, "%s%d", pszPrefix, nSlot);
  stBlock.DiskTypeCfg.DiskType[nSlot] = {1, nType};
  return stDisk;
}

// A valid partition record over sectors [dwStart, dwEnd); the disk's count covers it.
inline void FillPartition(DiskStruct& stDisk, int32_t k, const char* pszNode, uint32_t dwStart, uint32_t dwEnd,
                          uint32_t dwSpareMb = 0) {
  DiskPartitionStruct& stPartition = stDisk.PartitionInfo[k];
  stPartition.Valid = 1;
  std::snprintf(stPartition.DevNode, sizeof stPartition.DevNode, "%s", pszNode);
  stPartition.StartCHS = dwStart;
  stPartition.EndtCHS = dwEnd;
  stPartition.Capacity = (dwEnd - dwStart) / kSectorsPerMb;
  stPartition.Spare = dwSpareMb;
  stDisk.PartitionCount = std::max(stDisk.PartitionCount, k + 1);
}

}  // namespace CameraConfigTest
