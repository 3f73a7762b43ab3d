#ifndef KESTO_CFG_SOURCE_DEVICES_H
#define KESTO_CFG_SOURCE_DEVICES_H

/*
 * The source devices block: main command 139 (get) and 140 (set), whole block only. The up to 16
 * devices a recorder takes its IP channels from. UPass is the source device's login password: it
 * travels as the protocol carries it and is never logged. Include ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* How to log in to one source device ("UserLoginInfo"). Reserved is not in the XML. */
typedef struct UserLoginInfoStruct {
  uint32_t Valid;
  char ServerIP[256];
  uint32_t CommandPort;
  char UName[32];
  char UPass[32];
  int32_t ProtocolType;
  uint8_t Reserved[12];
} UserLoginInfoStruct;
KESTO_API_STATIC_ASSERT(sizeof(UserLoginInfoStruct) == 344, "UserLoginInfoStruct is 344 bytes");
KESTO_API_STATIC_ASSERT(offsetof(UserLoginInfoStruct, CommandPort) == 260, "CommandPort at 260");
KESTO_API_STATIC_ASSERT(offsetof(UserLoginInfoStruct, UPass) == 296, "UPass at 296");
KESTO_API_STATIC_ASSERT(offsetof(UserLoginInfoStruct, ProtocolType) == 328, "ProtocolType at 328");

/* One source device, an entry of the "SourceDevInfo" array. Reserved is neither read nor
 * written. */
typedef struct SourceDevInfoStruct {
  uint32_t Valid;
  int32_t Enable;
  UserLoginInfoStruct UserLoginInfo;
  uint32_t VideoInNumber;
  uint8_t Reserved[12];
} SourceDevInfoStruct;
KESTO_API_STATIC_ASSERT(sizeof(SourceDevInfoStruct) == 368, "SourceDevInfoStruct is 368 bytes");
KESTO_API_STATIC_ASSERT(offsetof(SourceDevInfoStruct, UserLoginInfo) == 8, "UserLoginInfo at 8");
KESTO_API_STATIC_ASSERT(offsetof(SourceDevInfoStruct, VideoInNumber) == 352,
                        "VideoInNumber at 352");

/* The whole block (5,892 bytes). */
typedef struct SourceDevInfoCfgStruct {
  uint32_t Valid;
  SourceDevInfoStruct SourceDevInfo[16];
} SourceDevInfoCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(SourceDevInfoCfgStruct) == 5892,
                        "SourceDevInfoCfgStruct is 5892 bytes");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_SOURCE_DEVICES_H */
