#ifndef KESTO_CFG_ALARM_SERVER_H
#define KESTO_CFG_ALARM_SERVER_H

/*
 * The alarm server block: main command 231 (get) and 232 (set). The whole block
 * (AlarmServerCfgStruct), or one part whose record then starts at byte 0 of the buffer:
 *   0x1 AlarmServerDefenceStateStruct ("DefenceState")
 *   0x2 AlarmServerDefenceAreasStateStruct ("DefenceAreasState")
 *   0x4 AlarmServerAlarmSignalControlStruct ("AlarmSignalControl")
 *   0x8 AlarmServerRelayControlStruct ("RelayControl")
 * The state and control codes are the device's. Include ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The overall defence state, and one defence area's state (an entry of "DefenceAreaState"). */
typedef struct AlarmServerDefenceStateStruct {
  uint32_t Valid;
  int32_t State;
} AlarmServerDefenceStateStruct;
KESTO_API_STATIC_ASSERT(sizeof(AlarmServerDefenceStateStruct) == 8,
                        "AlarmServerDefenceStateStruct is 8 bytes");

typedef struct AlarmServerDefenceAreaStateStruct {
  uint32_t Valid;
  int32_t State;
} AlarmServerDefenceAreaStateStruct;
KESTO_API_STATIC_ASSERT(sizeof(AlarmServerDefenceAreaStateStruct) == 8,
                        "AlarmServerDefenceAreaStateStruct is 8 bytes");

typedef struct AlarmServerDefenceAreasStateStruct {
  uint32_t Valid;
  AlarmServerDefenceAreaStateStruct DefenceAreaState[16];
} AlarmServerDefenceAreasStateStruct;
KESTO_API_STATIC_ASSERT(sizeof(AlarmServerDefenceAreasStateStruct) == 132,
                        "AlarmServerDefenceAreasStateStruct is 132 bytes");

typedef struct AlarmServerAlarmSignalControlStruct {
  uint32_t Valid;
  int32_t Control;
} AlarmServerAlarmSignalControlStruct;
KESTO_API_STATIC_ASSERT(sizeof(AlarmServerAlarmSignalControlStruct) == 8,
                        "AlarmServerAlarmSignalControlStruct is 8 bytes");

typedef struct AlarmServerRelayControlStruct {
  uint32_t Valid;
  int32_t Control;
} AlarmServerRelayControlStruct;
KESTO_API_STATIC_ASSERT(sizeof(AlarmServerRelayControlStruct) == 8,
                        "AlarmServerRelayControlStruct is 8 bytes");

/* The whole block (160 bytes). */
typedef struct AlarmServerCfgStruct {
  uint32_t Valid;
  AlarmServerDefenceStateStruct DefenceState;
  AlarmServerDefenceAreasStateStruct DefenceAreasState;
  AlarmServerAlarmSignalControlStruct AlarmSignalControl;
  AlarmServerRelayControlStruct RelayControl;
} AlarmServerCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(AlarmServerCfgStruct) == 160, "AlarmServerCfgStruct is 160 bytes");
KESTO_API_STATIC_ASSERT(offsetof(AlarmServerCfgStruct, DefenceAreasState) == 12,
                        "DefenceAreasState at 12");
KESTO_API_STATIC_ASSERT(offsetof(AlarmServerCfgStruct, AlarmSignalControl) == 144,
                        "AlarmSignalControl at 144");
KESTO_API_STATIC_ASSERT(offsetof(AlarmServerCfgStruct, RelayControl) == 152, "RelayControl at 152");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_ALARM_SERVER_H */
