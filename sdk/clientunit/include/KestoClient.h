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

/* The functions whose records embed this build's login block. */

/// Opens a query of recordings of another device that the queried device reaches. Private
/// protocol only. Returns 0, 1, 2, 4, 8, 18, 19, or 20.
int32_t KestoClient_TransmitHistoryStreamQueryConnect(int32_t* phQuery, uint32_t hUser,
                                                      const TransmitHistoryQueryPara* pPara);

/// Makes a decoder channel pull a stream at once. Returns 0, 1, 2, 4, or 18.
int32_t KestoClient_DecoderDynamicConnect(int32_t hUser, uint32_t dwChannel,
                                          const DecoderDynamicConnectPara* pPara);

/// Reads the source tour of a decoder channel (all 16 sources). Returns 0, 1, 2, 4, or 18.
int32_t KestoClient_DecoderGetChannelLoopConfig(int32_t hUser, uint32_t dwDecoderChannel,
                                                DecoderLoopConfig* pConfig);

/// Writes the source tour of a decoder channel. Returns 0, 1, 2, 4, or 18.
int32_t KestoClient_DecoderSetChannelLoopConfig(int32_t hUser, uint32_t dwChannel,
                                                const DecoderLoopConfig* pConfig);

/// Reads what a decoder channel shows and from where. Returns 0, 1, 2, 4, or 18.
int32_t KestoClient_DecoderGetChannelInformation(int32_t hUser, uint32_t dwChannel,
                                                 DecoderChannelInfo* pInfo);

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CLIENT_H */
