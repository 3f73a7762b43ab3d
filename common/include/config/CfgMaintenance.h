#ifndef KESTO_CFG_MAINTENANCE_H
#define KESTO_CFG_MAINTENANCE_H

/*
 * The maintenance block: main command 131 (get) and 132 (set), whole block only: the automatic
 * maintenance schedule. The codes of Mode, the bit order of WeekDayMask and which of the time
 * fields count are the device's. Include ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"
#include "CfgTime.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MaintenanceCommonStruct {
  uint32_t Valid;
  int32_t Enable;
  int32_t Mode;
  int32_t WeekDayMask;
  TimeStruct Time;
} MaintenanceCommonStruct;
KESTO_API_STATIC_ASSERT(sizeof(MaintenanceCommonStruct) == 40,
                        "MaintenanceCommonStruct is 40 bytes");

/* Valid is 1 after every get whose reply carries the element, also an empty one. */
typedef struct MaintenanceStruct {
  uint32_t Valid;
  MaintenanceCommonStruct MaintenanceCommon;
} MaintenanceStruct;
KESTO_API_STATIC_ASSERT(sizeof(MaintenanceStruct) == 44, "MaintenanceStruct is 44 bytes");
KESTO_API_STATIC_ASSERT(offsetof(MaintenanceStruct, MaintenanceCommon) == 4,
                        "MaintenanceCommon at 4");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_MAINTENANCE_H */
