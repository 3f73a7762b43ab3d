#ifndef KESTO_CFG_STORAGE_H
#define KESTO_CFG_STORAGE_H

/*
 * The storage block: main command 127 (get) and 128 (set), whole block only (StorageCfgStruct,
 * 9,552 bytes): up to 8 disks of 15 partitions, 8 disk groups and 8 disk types. The codes of the
 * states, group and disk types, the units of Capacity and DataKeepTime and the bit order of
 * BindChannelMask are the device's. Include ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"
#include "CfgShared.h"
#include "CfgStorageShared.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The XML carries "Capacity", "Spare", "DevNode", "StartCHS", "EndtCHS" (so spelled). */
typedef struct DiskPartitionStruct {
  uint32_t Valid;
  char DevNode[16];
  uint32_t Capacity;
  uint32_t Spare;
  uint32_t StartCHS;
  uint32_t EndtCHS;
} DiskPartitionStruct;
KESTO_API_STATIC_ASSERT(sizeof(DiskPartitionStruct) == 36, "DiskPartitionStruct is 36 bytes");

/* The disk mark's record sits among the disk's own fields. */
typedef struct DiskStruct {
  uint32_t Valid;
  int32_t Enable;
  DiskMarkStruct DiskMark;
  int32_t RestState;
  int32_t WriteState;
  char SerialNum[32];
  char TypeName[32];
  int32_t BusNum;
  uint32_t Capacity;
  int32_t PartitionCount;
  DiskPartitionStruct PartitionInfo[15];
  DiskTypeStruct DiskType;
} DiskStruct;
KESTO_API_STATIC_ASSERT(sizeof(DiskStruct) == 648, "DiskStruct is 648 bytes");
KESTO_API_STATIC_ASSERT(offsetof(DiskStruct, RestState) == 16, "RestState at 16");
KESTO_API_STATIC_ASSERT(offsetof(DiskStruct, BusNum) == 88, "BusNum at 88");
KESTO_API_STATIC_ASSERT(offsetof(DiskStruct, PartitionInfo) == 100, "PartitionInfo at 100");
KESTO_API_STATIC_ASSERT(offsetof(DiskStruct, DiskType) == 640, "DiskType at 640");

typedef struct DiskTypeCfgStruct {
  uint32_t Valid;
  DiskTypeStruct DiskType[8];
} DiskTypeCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(DiskTypeCfgStruct) == 68, "DiskTypeCfgStruct is 68 bytes");

typedef struct StorageCfgStruct {
  uint32_t Valid;
  WorkModeStruct WorkMode;
  DiskStruct Disk[8];
  DiskGroupStruct DiskGroup[8];
  DiskTypeCfgStruct DiskTypeCfg;
} StorageCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(StorageCfgStruct) == 9552, "StorageCfgStruct is 9552 bytes");
KESTO_API_STATIC_ASSERT(offsetof(StorageCfgStruct, Disk) == 12, "Disk at 12");
KESTO_API_STATIC_ASSERT(offsetof(StorageCfgStruct, DiskGroup) == 5196, "DiskGroup at 5196");
KESTO_API_STATIC_ASSERT(offsetof(StorageCfgStruct, DiskTypeCfg) == 9484, "DiskTypeCfg at 9484");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_STORAGE_H */
