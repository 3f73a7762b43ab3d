#ifndef KESTO_CFG_STORAGE_EX_H
#define KESTO_CFG_STORAGE_EX_H

/*
 * The extended storage block: main command 221 (get) and 222 (set), whole block only; the same
 * element "StorageCfg" as the storage block in its larger layout: 32 disks of 16 partitions with
 * 64-bit capacities, 32 disk groups and 32 disk types. The record's order differs from the XML's
 * ("WorkMode", "DiskArray", "DiskGroupArray", "DiskTypeCfg"). The codes and units are the
 * device's. Include ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"
#include "CfgShared.h"
#include "CfgStorageShared.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One partition, an entry of a disk's "PartitionInfoArray" (56 bytes). */
typedef struct DiskPartitionEXStruct {
  uint32_t Valid;
  int32_t iReserved;
  char DevNode[16];
  uint64_t Capacity;
  uint64_t Spare;
  uint64_t StartCHS;
  uint64_t EndtCHS;
} DiskPartitionEXStruct;
KESTO_API_STATIC_ASSERT(sizeof(DiskPartitionEXStruct) == 56, "DiskPartitionEXStruct is 56 bytes");
KESTO_API_STATIC_ASSERT(offsetof(DiskPartitionEXStruct, Capacity) == 24, "Capacity at 24");
KESTO_API_STATIC_ASSERT(offsetof(DiskPartitionEXStruct, EndtCHS) == 48, "EndtCHS at 48");

/* One disk, an entry of "DiskArray" (1,008 bytes). */
typedef struct DiskEXStruct {
  uint32_t Valid;
  int32_t Enable;
  DiskMarkStruct DiskMark;
  int32_t RestState;
  int32_t WriteState;
  char SerialNum[32];
  char TypeName[32];
  int32_t BusNum;
  int32_t PartitionCount;
  uint64_t Capacity;
  DiskPartitionEXStruct PartitionInfoArray[16];
  DiskTypeStruct DiskType;
} DiskEXStruct;
KESTO_API_STATIC_ASSERT(sizeof(DiskEXStruct) == 1008, "DiskEXStruct is 1008 bytes");
KESTO_API_STATIC_ASSERT(offsetof(DiskEXStruct, DiskMark) == 8, "DiskMark at 8");
KESTO_API_STATIC_ASSERT(offsetof(DiskEXStruct, SerialNum) == 24, "SerialNum at 24");
KESTO_API_STATIC_ASSERT(offsetof(DiskEXStruct, BusNum) == 88, "BusNum at 88");
KESTO_API_STATIC_ASSERT(offsetof(DiskEXStruct, Capacity) == 96, "Capacity at 96");
KESTO_API_STATIC_ASSERT(offsetof(DiskEXStruct, PartitionInfoArray) == 104,
                        "PartitionInfoArray at 104");
KESTO_API_STATIC_ASSERT(offsetof(DiskEXStruct, DiskType) == 1000, "DiskType at 1000");

/* The disk types ("DiskTypeCfg"): 32 entries, all named "DiskType" in the XML. */
typedef struct DiskTypeCfgEXStruct {
  uint32_t Valid;
  DiskTypeStruct DiskType[32];
} DiskTypeCfgEXStruct;
KESTO_API_STATIC_ASSERT(sizeof(DiskTypeCfgEXStruct) == 260, "DiskTypeCfgEXStruct is 260 bytes");

/* The whole block (49,680 bytes). */
typedef struct StorageCfgEXStruct {
  uint32_t Valid;
  DiskTypeCfgEXStruct DiskTypeCfg;
  WorkModeStruct WorkMode;
  DiskEXStruct DiskArray[32];
  DiskGroupStruct DiskGroupArray[32];
} StorageCfgEXStruct;
KESTO_API_STATIC_ASSERT(sizeof(StorageCfgEXStruct) == 49680, "StorageCfgEXStruct is 49680 bytes");
KESTO_API_STATIC_ASSERT(offsetof(StorageCfgEXStruct, DiskTypeCfg) == 4, "DiskTypeCfg at 4");
KESTO_API_STATIC_ASSERT(offsetof(StorageCfgEXStruct, WorkMode) == 264, "WorkMode at 264");
KESTO_API_STATIC_ASSERT(offsetof(StorageCfgEXStruct, DiskArray) == 272, "DiskArray at 272");
KESTO_API_STATIC_ASSERT(offsetof(StorageCfgEXStruct, DiskGroupArray) == 32528,
                        "DiskGroupArray at 32528");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_STORAGE_EX_H */
