#ifndef KESTO_CFG_SHARED_H
#define KESTO_CFG_SHARED_H

/* Sub-records that several configuration blocks embed. Include ClientConfigTypes.h. */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A week of five-minute slots (2,024 bytes): one row per day of the week, 288 slots a row. */
typedef struct TimeSchedule {
  uint32_t Valid;
  uint8_t Schedule[7][288]; /* small unsigned numbers, row 0 first */
  uint8_t State;
  uint8_t Padding[3];
} TimeSchedule;
KESTO_API_STATIC_ASSERT(sizeof(TimeSchedule) == 2024, "TimeSchedule is 2024 bytes");
KESTO_API_STATIC_ASSERT(offsetof(TimeSchedule, Schedule) == 4, "Schedule at 4");
KESTO_API_STATIC_ASSERT(offsetof(TimeSchedule, State) == 2020, "State at 2020");

/* A work mode (8 bytes). */
typedef struct WorkModeStruct {
  uint32_t Valid;
  int32_t WorkMode;
} WorkModeStruct;
KESTO_API_STATIC_ASSERT(sizeof(WorkModeStruct) == 8, "WorkModeStruct is 8 bytes");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_SHARED_H */
