#ifndef KESTO_CLIENT_H
#define KESTO_CLIENT_H

/*
 * KestoClientUnit: the client SDK of the devices' private protocol. KestoClientApi.h holds the
 * functions it shares with the second build of the library; here are those of this build alone,
 * or with this build's records.
 */

#include <stdint.h>

#include "ClientApiTypes.h"
#include "KestoClientApi.h"

#ifdef __cplusplus
extern "C" {
#endif

/// Logs in to a device (protocol chosen by para->ProtocolType, or probed) and writes the new
/// user handle. Blocks for the connect and the login exchange. Returns 0, 1, 2, 4, 14, 18, 19,
/// the login refusals 21 to 28, or the probe's failure.
int32_t KestoClient_UserLogin(int32_t* phUser, const UserLoginPara* pPara);

/// As KestoClient_SetConfig with a CfgInfoBufferV2 head (up to 0x80000 bytes).
int32_t KestoClient_SetConfigV3(int32_t hUser, CfgInfoBufferV2* pBuffer);

/// As KestoClient_GetConfig with a CfgInfoBufferV2 head (up to 0x80000 bytes).
int32_t KestoClient_GetConfigV3(int32_t hUser, CfgInfoBufferV2* pBuffer);

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CLIENT_H */
