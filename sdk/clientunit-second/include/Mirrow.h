#ifndef MIRROW_H
#define MIRROW_H

/*
 * Mirrow: the second build of the private-protocol client SDK (libMirrow.so). It exports the
 * functions of KestoClientApi.h with the same records and results, and those below, which differ
 * from KestoClientUnit's: its login block is four bytes shorter, and it finds devices with two more
 * probe kinds. It has no KestoClient_GetConfigV3 or KestoClient_SetConfigV3. A media connection
 * limit of 128 per user handle (KestoClientUnit: 64).
 */

#include <stddef.h>
#include <stdint.h>

#include "ClientApiTypes.h"
#include "KestoClientApi.h"
#include "MirrowProbe.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The login block (336 bytes). */
typedef struct MirrowUserLoginPara {
  char ServerIP[256];    /* device address */
  uint32_t CommandPort;  /* command port of the device */
  char UName[32];        /* user name */
  char UPass[32];        /* password; never logged */
  uint32_t ProtocolType; /* 1 classic protocol, 2 private protocol, other: probe the device */
  uint8_t Reserved[8];   /* not read */
} MirrowUserLoginPara;
KESTO_API_STATIC_ASSERT(sizeof(MirrowUserLoginPara) == 336, "MirrowUserLoginPara is 336 bytes");
KESTO_API_STATIC_ASSERT(offsetof(MirrowUserLoginPara, ProtocolType) == 324, "ProtocolType at 324");

/// Logs in to a device and writes the new user handle. A ProtocolType other than 1 or 2 first
/// finds the protocol: the private protocol's probe, waiting up to the connect time-out, then,
/// when nothing answered, both probes in turn. Returns as KestoClientUnit's KestoClient_UserLogin.
int32_t KestoClient_UserLogin(int32_t* phUser, const MirrowUserLoginPara* pPara);

#ifdef __cplusplus
}
#endif

#endif /* MIRROW_H */
