#ifndef KESTO_CFG_RECORD_SCHEDULE_H
#define KESTO_CFG_RECORD_SCHEDULE_H

/*
 * The record schedule block: main command 109 (get) and 110 (set), 16 channels. The whole block
 * is RecordScheduleStruct; the parts 0x1 (RecordCtlStateStruct) and 0x2 (RecordStreamStruct)
 * start at byte 0 of the buffer. The control states and stream choices are the device's values,
 * carried unchanged. Include ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"
#include "CfgShared.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct RecordCtlStateStruct {
  uint32_t Valid;
  uint32_t CtlState[16];
} RecordCtlStateStruct;
KESTO_API_STATIC_ASSERT(sizeof(RecordCtlStateStruct) == 68, "RecordCtlStateStruct is 68 bytes");

typedef struct RecordStreamStruct {
  uint32_t Valid;
  uint32_t Stream[16];
} RecordStreamStruct;
KESTO_API_STATIC_ASSERT(sizeof(RecordStreamStruct) == 68, "RecordStreamStruct is 68 bytes");

/* The whole block (32,524 bytes): one weekly schedule per channel, then the two parts. */
typedef struct RecordScheduleStruct {
  uint32_t Valid;
  TimeSchedule RecordTime[16];
  RecordCtlStateStruct RecordCtlState;
  RecordStreamStruct RecordStream;
} RecordScheduleStruct;
KESTO_API_STATIC_ASSERT(sizeof(RecordScheduleStruct) == 32524,
                        "RecordScheduleStruct is 32524 bytes");
KESTO_API_STATIC_ASSERT(offsetof(RecordScheduleStruct, RecordCtlState) == 32388,
                        "RecordCtlState at 32388");
KESTO_API_STATIC_ASSERT(offsetof(RecordScheduleStruct, RecordStream) == 32456,
                        "RecordStream at 32456");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_RECORD_SCHEDULE_H */
