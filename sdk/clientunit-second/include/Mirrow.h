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

/* The records that embed the login block, each 4 bytes shorter per block than KestoClientUnit's;
 * their fields are otherwise the same, in the same order. */
typedef struct MirrowDecoderPrivateServerInfo { /* 440 bytes */
  uint32_t m_dwEnable;
  uint32_t m_dwDeviceProtocolValue;
  uint32_t m_dwStreamSourceValue;
  MirrowUserLoginPara m_stUserLogin;
  DecoderRealStreamPara m_stRealStream;
  DecoderHistoryStreamPara m_stHistoryStream;
  uint8_t m_abyUnused[24];
} MirrowDecoderPrivateServerInfo;
KESTO_API_STATIC_ASSERT(sizeof(MirrowDecoderPrivateServerInfo) == 440,
                        "MirrowDecoderPrivateServerInfo is 440 bytes");

typedef struct MirrowDecoderDynamicConnectPara { /* 948 bytes */
  DecoderMediaServerInfo m_stMediaServer;
  MirrowDecoderPrivateServerInfo m_stPrivateServer;
  DecoderLocalHistoryInfo m_stLocalHistory;
} MirrowDecoderDynamicConnectPara;
KESTO_API_STATIC_ASSERT(sizeof(MirrowDecoderDynamicConnectPara) == 948,
                        "MirrowDecoderDynamicConnectPara is 948 bytes");

typedef struct MirrowDecoderSourceConfig { /* 924 bytes */
  DecoderMediaServerInfo m_stMediaServer;
  MirrowDecoderPrivateServerInfo m_stPrivateServer;
  uint8_t m_abyUnused[12];
} MirrowDecoderSourceConfig;
KESTO_API_STATIC_ASSERT(sizeof(MirrowDecoderSourceConfig) == 924,
                        "MirrowDecoderSourceConfig is 924 bytes");

typedef struct MirrowDecoderLoopConfig { /* 14792 bytes */
  uint32_t m_dwEnable;
  uint32_t m_dwPoolTime;
  MirrowDecoderSourceConfig m_astSource[16];
} MirrowDecoderLoopConfig;
KESTO_API_STATIC_ASSERT(sizeof(MirrowDecoderLoopConfig) == 14792,
                        "MirrowDecoderLoopConfig is 14792 bytes");

typedef struct MirrowDecoderChannelInfo { /* 1060 bytes */
  uint32_t m_dwDecoderState;
  uint32_t m_dwGetStreamMode;
  uint32_t m_dwConnectState;
  DecoderMediaServerInfo m_stMediaServer;
  MirrowDecoderPrivateServerInfo m_stPrivateServer;
  DecoderLocalHistoryInfo m_stLocalHistory;
  uint8_t m_abyUnused[12];
  uint32_t m_dwTransferMode;
  uint32_t m_dwStreamSourceValue;
  uint32_t m_dwVideoCodecValue;
  uint32_t m_dwVoiceCodecValue;
  uint32_t m_dwResolutionValue;
  uint32_t m_dwOsdEnable;
  char m_szOsdText[64];
} MirrowDecoderChannelInfo;
KESTO_API_STATIC_ASSERT(sizeof(MirrowDecoderChannelInfo) == 1060,
                        "MirrowDecoderChannelInfo is 1060 bytes");

typedef struct MirrowTransmitHistoryQueryPara { /* 396 bytes */
  char m_szServerIP[256];
  uint32_t m_dwCommandPort;
  char m_szUserName[32];
  char m_szPassword[32];
  uint8_t m_abyUnused1[12];
  uint32_t m_dwDevProtocolType;
  uint32_t m_dwChannel;
  uint32_t m_dwDiskGroup;
  uint32_t m_dwStreamType;
  char m_szBeginTime[15];
  char m_szEndTime[15];
  uint8_t m_abyUnused2[14];
} MirrowTransmitHistoryQueryPara;
KESTO_API_STATIC_ASSERT(sizeof(MirrowTransmitHistoryQueryPara) == 396,
                        "MirrowTransmitHistoryQueryPara is 396 bytes");

/// Logs in to a device and writes the new user handle. A ProtocolType other than 1 or 2 first
/// finds the protocol: the private protocol's probe, waiting up to the connect time-out, then,
/// when nothing answered, both probes in turn. Returns as KestoClientUnit's KestoClient_UserLogin.
int32_t KestoClient_UserLogin(int32_t* phUser, const MirrowUserLoginPara* pPara);

/// As KestoClientUnit's functions of the same names, on the records above.
int32_t KestoClient_TransmitHistoryStreamQueryConnect(int32_t* phQuery, uint32_t hUser,
                                                      const MirrowTransmitHistoryQueryPara* pPara);
int32_t KestoClient_DecoderDynamicConnect(int32_t hUser, uint32_t dwChannel,
                                          const MirrowDecoderDynamicConnectPara* pPara);
int32_t KestoClient_DecoderGetChannelLoopConfig(int32_t hUser, uint32_t dwDecoderChannel,
                                                MirrowDecoderLoopConfig* pConfig);
int32_t KestoClient_DecoderSetChannelLoopConfig(int32_t hUser, uint32_t dwChannel,
                                                const MirrowDecoderLoopConfig* pConfig);
int32_t KestoClient_DecoderGetChannelInformation(int32_t hUser, uint32_t dwChannel,
                                                 MirrowDecoderChannelInfo* pInfo);

#ifdef __cplusplus
}
#endif

#endif /* MIRROW_H */
