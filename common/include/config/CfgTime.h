#ifndef KESTO_CFG_TIME_H
#define KESTO_CFG_TIME_H

/*
 * The time block: main command 111 (get) and 112 (set), whole block only. The values are the
 * device's calendar values as it reports and takes them: no time zone, no range check. The record
 * has no valid flag; a set always sends all six values. Include ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TimeStruct {
  int32_t Year;
  int32_t Month;
  int32_t Day;
  int32_t Hour;
  int32_t Minute;
  int32_t Second;
} TimeStruct;
KESTO_API_STATIC_ASSERT(sizeof(TimeStruct) == 24, "TimeStruct is 24 bytes");
KESTO_API_STATIC_ASSERT(offsetof(TimeStruct, Second) == 20, "Second at 20");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_TIME_H */
