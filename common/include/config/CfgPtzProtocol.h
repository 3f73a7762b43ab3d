#ifndef KESTO_CFG_PTZ_PROTOCOL_H
#define KESTO_CFG_PTZ_PROTOCOL_H

/*
 * The PTZ protocol block: main command 113 (get) and 114 (set). The whole block is the
 * device-wide list (PTZProCfgStruct, 30,728 bytes); assist 0x1 is one list per channel for 16
 * channels (PTZProChCfgStruct, 491,652 bytes: the caller's buffer must hold all of it). A list is
 * always 512 entries long whatever PtzCount says. Include ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One protocol; the XML carries "System", "Useable", "PTZName" in this order. */
typedef struct PTZProStruct {
  uint32_t Valid;
  int32_t Useable;
  int32_t System;
  char PTZName[48];
} PTZProStruct;
KESTO_API_STATIC_ASSERT(sizeof(PTZProStruct) == 60, "PTZProStruct is 60 bytes");
KESTO_API_STATIC_ASSERT(offsetof(PTZProStruct, PTZName) == 12, "PTZName at 12");

typedef struct PTZProCfgStruct {
  uint32_t Valid;
  int32_t PtzCount;
  PTZProStruct PTZPro[512];
} PTZProCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(PTZProCfgStruct) == 30728, "PTZProCfgStruct is 30728 bytes");
KESTO_API_STATIC_ASSERT(offsetof(PTZProCfgStruct, PTZPro) == 8, "PTZPro at 8");

/* Channel k's list at 4 + 30,728 k. */
typedef struct PTZProChCfgStruct {
  uint32_t Valid;
  PTZProCfgStruct PTZProtocolCh[16];
} PTZProChCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(PTZProChCfgStruct) == 491652, "PTZProChCfgStruct is 491652 bytes");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_PTZ_PROTOCOL_H */
