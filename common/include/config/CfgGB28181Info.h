#ifndef KESTO_CFG_GB28181_INFO_H
#define KESTO_CFG_GB28181_INFO_H

/*
 * The GB28181 platform information block: main command 203 (get) and 204 (set), whole block
 * only. GB28181 identifiers are 20-digit decimal texts. A get reports every identifier entry with
 * Valid 1, and a set sends every identifier whatever its entry's Valid; the entries' Reserved
 * bytes are neither read nor written. sServerPassword is the SIP server's password: it travels as
 * the protocol carries it and is never logged. Include ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One identifier (48 bytes). */
typedef struct GB28181IDInfoStruct {
  uint32_t Valid;
  char sID[32];
  uint8_t Reserved[12];
} GB28181IDInfoStruct;
KESTO_API_STATIC_ASSERT(sizeof(GB28181IDInfoStruct) == 48, "GB28181IDInfoStruct is 48 bytes");

/* The whole block (2,596 bytes). */
typedef struct GB28181InfoCfgStruct {
  uint32_t Valid;
  char sServerPassword[64];
  GB28181IDInfoStruct cDeviceID;
  GB28181IDInfoStruct cServerID;
  GB28181IDInfoStruct cChannelID[16];
  GB28181IDInfoStruct cAlarminID[16];
  GB28181IDInfoStruct cAlarmoutID[8];
  char sOwner[128];
  char sCivilCode[128];
  char sAddress[128];
  char sBlock[128];
} GB28181InfoCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(GB28181InfoCfgStruct) == 2596, "GB28181InfoCfgStruct is 2596 bytes");
KESTO_API_STATIC_ASSERT(offsetof(GB28181InfoCfgStruct, cDeviceID) == 68, "cDeviceID at 68");
KESTO_API_STATIC_ASSERT(offsetof(GB28181InfoCfgStruct, cServerID) == 116, "cServerID at 116");
KESTO_API_STATIC_ASSERT(offsetof(GB28181InfoCfgStruct, cChannelID) == 164, "cChannelID at 164");
KESTO_API_STATIC_ASSERT(offsetof(GB28181InfoCfgStruct, cAlarminID) == 932, "cAlarminID at 932");
KESTO_API_STATIC_ASSERT(offsetof(GB28181InfoCfgStruct, cAlarmoutID) == 1700,
                        "cAlarmoutID at 1700");
KESTO_API_STATIC_ASSERT(offsetof(GB28181InfoCfgStruct, sOwner) == 2084, "sOwner at 2084");
KESTO_API_STATIC_ASSERT(offsetof(GB28181InfoCfgStruct, sBlock) == 2468, "sBlock at 2468");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_GB28181_INFO_H */
