#ifndef KESTO_CFG_QUORRA_H
#define KESTO_CFG_QUORRA_H

/*
 * The Quorra platform blocks, each whole block only: the guard block, main command 402 (get) and
 * 403 (set); the FTP block, 404 and 405; the time block, 406 and 407. The status and time mode
 * codes are the device's. A port the device reports above 65535 keeps its low 16 bits. The FTP
 * passwords travel as the protocol carries them and are never logged. Include
 * ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One guard status (8 bytes). */
typedef struct QuorraGuardStatuStruct {
  uint32_t Valid;
  int32_t status;
} QuorraGuardStatuStruct;
KESTO_API_STATIC_ASSERT(sizeof(QuorraGuardStatuStruct) == 8, "QuorraGuardStatuStruct is 8 bytes");

/* The guard block (332 bytes). */
typedef struct QuorraGuardStruct {
  uint32_t Valid;
  QuorraGuardStatuStruct Device;
  QuorraGuardStatuStruct Channel[16];
  QuorraGuardStatuStruct Alarmin[16];
  QuorraGuardStatuStruct Alarmout[8];
} QuorraGuardStruct;
KESTO_API_STATIC_ASSERT(sizeof(QuorraGuardStruct) == 332, "QuorraGuardStruct is 332 bytes");
KESTO_API_STATIC_ASSERT(offsetof(QuorraGuardStruct, Channel) == 12, "Channel at 12");
KESTO_API_STATIC_ASSERT(offsetof(QuorraGuardStruct, Alarmin) == 140, "Alarmin at 140");
KESTO_API_STATIC_ASSERT(offsetof(QuorraGuardStruct, Alarmout) == 268, "Alarmout at 268");

/* One FTP server (648 bytes). */
typedef struct QuorraFTPInfoStruct {
  uint32_t Valid;
  char sAddress[256];
  uint16_t nPort;
  char sUsername[64];
  char sPassword[64];
  char sPath[256];
  uint8_t Padding[2];
} QuorraFTPInfoStruct;
KESTO_API_STATIC_ASSERT(sizeof(QuorraFTPInfoStruct) == 648, "QuorraFTPInfoStruct is 648 bytes");
KESTO_API_STATIC_ASSERT(offsetof(QuorraFTPInfoStruct, nPort) == 260, "nPort at 260");
KESTO_API_STATIC_ASSERT(offsetof(QuorraFTPInfoStruct, sUsername) == 262, "sUsername at 262");
KESTO_API_STATIC_ASSERT(offsetof(QuorraFTPInfoStruct, sPassword) == 326, "sPassword at 326");
KESTO_API_STATIC_ASSERT(offsetof(QuorraFTPInfoStruct, sPath) == 390, "sPath at 390");

/* The FTP block (10,372 bytes). */
typedef struct QuorraFTPStruct {
  uint32_t Valid;
  QuorraFTPInfoStruct ftp[16];
} QuorraFTPStruct;
KESTO_API_STATIC_ASSERT(sizeof(QuorraFTPStruct) == 10372, "QuorraFTPStruct is 10372 bytes");

/* The time block (8 bytes). */
typedef struct QuorraTimeStruct {
  uint32_t Valid;
  uint32_t nMode;
} QuorraTimeStruct;
KESTO_API_STATIC_ASSERT(sizeof(QuorraTimeStruct) == 8, "QuorraTimeStruct is 8 bytes");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_QUORRA_H */
