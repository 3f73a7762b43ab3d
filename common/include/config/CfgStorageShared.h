#ifndef KESTO_CFG_STORAGE_SHARED_H
#define KESTO_CFG_STORAGE_SHARED_H

/*
 * Sub-records that the storage block and the extended storage block share (the elements
 * "DiskMark", "DiskType" and the entries of "DiskGroupArray"). Include ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DiskMarkStruct {
  uint32_t Valid;
  int32_t VerifyMark;
} DiskMarkStruct;
KESTO_API_STATIC_ASSERT(sizeof(DiskMarkStruct) == 8, "DiskMarkStruct is 8 bytes");

typedef struct DiskTypeStruct {
  uint32_t Valid;
  int32_t Type;
} DiskTypeStruct;
KESTO_API_STATIC_ASSERT(sizeof(DiskTypeStruct) == 8, "DiskTypeStruct is 8 bytes");

/* One disk group (536 bytes): the channels bound to a set of partitions, named in the 32
 * partition-list texts ("PartitionList00" to "PartitionList31" in the XML). */
typedef struct DiskGroupStruct {
  uint32_t Valid;
  int32_t Enable;
  int32_t GroupType;
  int32_t BindChannelMask;
  int32_t DataKeepTime;
  int32_t PartitionCount;
  char PartitionList[32][16];
} DiskGroupStruct;
KESTO_API_STATIC_ASSERT(sizeof(DiskGroupStruct) == 536, "DiskGroupStruct is 536 bytes");
KESTO_API_STATIC_ASSERT(offsetof(DiskGroupStruct, PartitionList) == 24, "PartitionList at 24");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_STORAGE_SHARED_H */
