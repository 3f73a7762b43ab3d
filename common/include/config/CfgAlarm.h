#ifndef KESTO_CFG_ALARM_H
#define KESTO_CFG_ALARM_H

/*
 * The alarm block: main command 117 (get) and 118 (set), whole block only (AlarmCfgStruct,
 * 91,608 bytes): 16 alarm inputs, 8 alarm outputs, 8 system exceptions, the capture policy and
 * the names of inputs and outputs in two text forms. The values of AlarmInType, HandleType, the
 * exception kinds behind the eight indexes and MonitorMask's bits are the device's. Include
 * ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"
#include "CfgPicture.h"
#include "CfgShared.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct AlarmInChannelStruct {
  uint32_t Valid;
  int32_t AlarmInType;
  HandleExceptionStruct HandleException;
  TimeSchedule AlarmInChannelTime;
} AlarmInChannelStruct;
KESTO_API_STATIC_ASSERT(sizeof(AlarmInChannelStruct) == 2184, "AlarmInChannelStruct is 2184 bytes");
KESTO_API_STATIC_ASSERT(offsetof(AlarmInChannelStruct, AlarmInChannelTime) == 160,
                        "AlarmInChannelTime at 160");

typedef struct AlarmOutChannelStruct {
  uint32_t Valid;
  int32_t AlarmOutDelay;
  TimeSchedule AlarmOutChannelTime;
} AlarmOutChannelStruct;
KESTO_API_STATIC_ASSERT(sizeof(AlarmOutChannelStruct) == 2032,
                        "AlarmOutChannelStruct is 2032 bytes");

typedef struct AlarmCapturePicStruct {
  uint32_t Valid;
  int32_t CapPicCount;
  int32_t CapPicIntervalTime;
} AlarmCapturePicStruct;
KESTO_API_STATIC_ASSERT(sizeof(AlarmCapturePicStruct) == 12, "AlarmCapturePicStruct is 12 bytes");

typedef struct SystemExceptionStruct {
  uint32_t Valid;
  int32_t Enable;
  int32_t CheckTime;
  HandleExceptionStruct HandleException;
} SystemExceptionStruct;
KESTO_API_STATIC_ASSERT(sizeof(SystemExceptionStruct) == 164, "SystemExceptionStruct is 164 bytes");

/* The capture policy comes before the inputs here, after the outputs in the XML. */
typedef struct AlarmCfgStruct {
  uint32_t Valid;
  WorkModeStruct WorkMode;
  AlarmCapturePicStruct AlarmCapturePic;
  AlarmInChannelStruct AlarmIn[16];
  AlarmOutChannelStruct AlarmOut[8];
  SystemExceptionStruct SystemException[8];
  AliasNameStruct AlarmInAlias[16];
  AliasNameStruct AlarmOutAlias[8];
  AliasName1Struct AlarmInAlias_1[16];
  AliasName1Struct AlarmOutAlias_1[8];
} AlarmCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(AlarmCfgStruct) == 91608, "AlarmCfgStruct is 91608 bytes");
KESTO_API_STATIC_ASSERT(offsetof(AlarmCfgStruct, AlarmCapturePic) == 12, "AlarmCapturePic at 12");
KESTO_API_STATIC_ASSERT(offsetof(AlarmCfgStruct, AlarmIn) == 24, "AlarmIn at 24");
KESTO_API_STATIC_ASSERT(offsetof(AlarmCfgStruct, AlarmOut) == 34968, "AlarmOut at 34968");
KESTO_API_STATIC_ASSERT(offsetof(AlarmCfgStruct, SystemException) == 51224,
                        "SystemException at 51224");
KESTO_API_STATIC_ASSERT(offsetof(AlarmCfgStruct, AlarmInAlias) == 52536, "AlarmInAlias at 52536");
KESTO_API_STATIC_ASSERT(offsetof(AlarmCfgStruct, AlarmOutAlias) == 65400, "AlarmOutAlias at 65400");
KESTO_API_STATIC_ASSERT(offsetof(AlarmCfgStruct, AlarmInAlias_1) == 71832,
                        "AlarmInAlias_1 at 71832");
KESTO_API_STATIC_ASSERT(offsetof(AlarmCfgStruct, AlarmOutAlias_1) == 85016,
                        "AlarmOutAlias_1 at 85016");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_ALARM_H */
