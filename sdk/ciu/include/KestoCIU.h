#ifndef KESTO_CIU_H
#define KESTO_CIU_H

/*
 * KestoCIU: the client interface unit. It offers the browser controls the common client API of
 * the private-protocol client SDK (KestoClientUnit, whose functions it links), and on top of it
 * local players that decode and show streams in windows, playback control, download to file and
 * the decoder card's display regions.
 *
 * Results: the forwarded functions answer the client SDK's ClientResult codes (all below 10000)
 * unchanged; the unit's own functions answer 0 or a KestoCIUResult code below, or the client
 * SDK's code of the call that failed. Handles are the client SDK's: hUser from
 * KestoCIU_UserLogin, hStream from the stream openers. A window handle is a video-surface handle
 * (VideoSurface.h of platform/videosurface); 0 is no window.
 *
 * Threads: every function may be called on any thread. Frame, draw and download callbacks run on
 * the client SDK's media threads or the player library's threads; they must return quickly and
 * must not close the stream they are called for.
 */

#include <stdint.h>

#include "ClientApiTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ----- Results ------------------------------------------------------------------------------ */

typedef enum KestoCIUResult {
  KESTO_CIU_SUCCESS = 0,
  KESTO_CIU_BAD_ARGUMENT = 10001,       /* a NULL window, a mode or value out of range */
  KESTO_CIU_STREAM_NOT_USABLE = 10002,  /* not in the unit's table, already bound, no player */
  KESTO_CIU_NO_MEMORY = 10003,          /* a player or codec object could not be made */
  KESTO_CIU_NOT_SUPPORTED = 10100,      /* not supported, or a player library is not there */
  KESTO_CIU_NO_ENTRY = 10101,           /* table full, no player bound, no free player or port */
  KESTO_CIU_FUNCTION_MISSING = 10200,   /* the player or card library lacks the function */
  KESTO_CIU_LIBRARY_FAILED = 10201,     /* the player or card library refused the call */
  KESTO_CIU_SNAP_NOT_CREATED = 10202,   /* snapshot taken, but its file cannot be created */
  KESTO_CIU_SNAP_NOT_WRITTEN = 10203,   /* snapshot file not fully written */
  KESTO_CIU_VOICE_CODEC = 10204,        /* voice codec not supported */
  KESTO_CIU_AUDIO_OUTPUT = 10205,       /* the audio output device cannot be opened */
  KESTO_CIU_UNKNOWN_TALK = 10206        /* unknown talk-back handle */
} KestoCIUResult;

/* ----- Modes and callback shapes ------------------------------------------------------------ */

/* Decode modes of KestoCIU_StreamOpen: the software player (decoding on the PC into a window) or
 * the decoder card (decoding on the card, shown on its display outputs). */
#define KESTO_CIU_DECODE_SOFT 1
#define KESTO_CIU_DECODE_CARD 2
#define KESTO_CIU_DECODE_CARD_SECOND 3

/* Show modes: 1 normal, 2 overlay with the colour key. */
#define KESTO_CIU_SHOW_NORMAL 1
#define KESTO_CIU_SHOW_OVERLAY 2

/* Draw modes of the software player: 0 no drawing on the picture; 1 and 2 the draw callback is
 * called for every shown picture (the player library's first and second draw hook). */
#define KESTO_CIU_DRAW_NONE 0
#define KESTO_CIU_DRAW_FIRST 1
#define KESTO_CIU_DRAW_SECOND 2

/* Decode-mode choice of KestoCIU_SetDecodeMode: which player libraries later start-ups load. */
#define KESTO_CIU_LOAD_BOTH 0
#define KESTO_CIU_LOAD_SOFT_ONLY 1
#define KESTO_CIU_LOAD_CARD_ONLY 2

/* Called for every picture the software player shows, on the player library's thread, with the
 * library's drawing context (for the suite's player an MP4PlayDrawContext: the picture's pixels
 * that may be painted on before they are shown). The result is not used. */
typedef int32_t (*StreamDrawCallBack)(int32_t hStream, void* pDrawContext, void* pUser);

/* The caller's callback of the download exports, called on the client SDK's media thread of the
 * download with (hStream, status, file name buffer, time, bytes low word, bytes high word):
 *   status 0: a new file is to be opened; write its path (at most 255 bytes and a NUL) into the
 *             256-byte name buffer and answer 1; time is the frame time of the key frame that
 *             starts the file; the bytes are the length of the file just closed;
 *   status -1: after each written frame; name and time NULL; the bytes written so far;
 *   status 1: the download ended, or no file could be opened; the bytes of the current file;
 *   status 2: an AVI download dropped a frame larger than 16 MiB (logged); the file stays open and
 *             the download goes on; the bytes of the current file. */
typedef int32_t (*RecordDownloadCB)(int32_t hStream, int32_t nStatus, char* pszFileName,
                                    const KestoSystemTime* pTime, uint32_t dwBytesLow,
                                    uint32_t dwBytesHigh);

/* The voice codec of a talk-back session: CodecID 1 G.726 at 24 kbit/s, 4 IMA ADPCM; talk-back
 * always codes one channel of 16-bit samples at 8,000 a second. */
typedef struct CodecParam {
  int32_t CodecID;         /* 1 .. 17 */
  uint32_t nChannel;       /* 1 .. 16 */
  uint32_t nBitsPerSample; /* 1 .. 32 */
  uint32_t nSampleRate;    /* 8,000 .. 44,100 */
} CodecParam;
KESTO_API_STATIC_ASSERT(sizeof(CodecParam) == 16, "CodecParam is 16 bytes");

/* Called with (hVoice, the session's codec, 2, the device's coded voice, its length in bytes,
 * user data) on the client SDK's voice thread, before the unit decodes and plays the voice. It
 * must not close the session it is called for. The result is not used. */
typedef int32_t (*VoiceDataCallBack)(int32_t hVoice, const CodecParam* pParam, int32_t nDataType,
                                     const uint8_t* pbyData, uint32_t dwLength, void* pUser);

/* What KestoCIU_Initialize reads. */
typedef struct KestoCIUInitializePara {
  uint32_t m_dwFlags;    /* bit 0: set the decoder card's work mode */
  uint32_t m_dwWorkMode; /* handed to the card library unchanged */
} KestoCIUInitializePara;
KESTO_API_STATIC_ASSERT(sizeof(KestoCIUInitializePara) == 8, "KestoCIUInitializePara is 8 bytes");

/* The number of stream handles a playback's sync list holds. */
#define KESTO_CIU_MAX_SYNC_STREAMS 128

/* ----- Start-up ----------------------------------------------------------------------------- */

/// Starts the client SDK (KestoClient_Start) and then loads the enabled player libraries from the
/// host program's folder (a library that is not there only leaves its decode mode unusable);
/// prepares the decoder card when its library is there. Returns 0, or the SDK's start result (13
/// when it was started already) after which nothing is loaded.
int32_t KestoCIU_StartUp(void);

/// Loads the enabled player libraries without starting the client SDK; with bit 0 of the flags set
/// also hands the work mode to the decoder card library. pPara may be NULL. Returns 0.
int32_t KestoCIU_Initialize(const KestoCIUInitializePara* pPara);

/// Chooses which player libraries later start-ups load (KESTO_CIU_LOAD_*; any other value loads
/// both). A library once loaded stays loaded. Returns 0.
int32_t KestoCIU_SetDecodeMode(int32_t nMode);

/// Gives every feeder that waits in a player back to its media thread and stops the client SDK
/// (KestoClient_Stop). Players and table entries stay until they are closed. Returns Stop's result.
int32_t KestoCIU_CleanUp(void);

/* ----- Forwarded functions -------------------------------------------------------------------
 * Each calls the client SDK's function of the same name (KestoClient_ in place of KestoCIU_;
 * KestoCIU_PtzControl calls KestoClient_PTZControl) with the same arguments and returns its
 * result. KestoClient.h tells what they do, their threads and results. */

/* Session */
int32_t KestoCIU_UserLogin(int32_t* phUser, const UserLoginPara* pPara);
int32_t KestoCIU_UserLogout(int32_t hUser);
int32_t KestoCIU_DeviceIsOnline(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs);
int32_t KestoCIU_GetSDKVersion(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs,
                               int32_t* pnVersion);
int32_t KestoCIU_GetSDKVersionByHandle(int32_t hUser, int32_t* pnVersion);

/* Events */
int32_t KestoCIU_SubscribeEvent(int32_t hUser, uint32_t dwEventMask, EventCallBack pfnCallBack,
                                void* pUser);
int32_t KestoCIU_UnSubscribeEvent(int32_t hUser, uint32_t dwEventMask);
int32_t KestoCIU_DeleteUserForceCB(DeleteUserForceCallBack pfnCallBack, void* pUser);

/* Configuration */
int32_t KestoCIU_GetConfig(int32_t hUser, CfgInfoBuffer* pBuffer);
int32_t KestoCIU_SetConfig(int32_t hUser, CfgInfoBuffer* pBuffer);
int32_t KestoCIU_GetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer);
int32_t KestoCIU_SetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer);
int32_t KestoCIU_GetConfigV3(int32_t hUser, CfgInfoBufferV2* pBuffer);
int32_t KestoCIU_SetConfigV3(int32_t hUser, CfgInfoBufferV2* pBuffer);
int32_t KestoCIU_GetAttribute(uint32_t dwIndex, uint32_t* pdwValue);
int32_t KestoCIU_SetAttribute(uint32_t dwIndex, uint32_t dwValue);
int32_t KestoCIU_GetDeviceConfigFromHttp(const char* pszAddress, DeviceHttpConfig* pConfig);

/* Device control */
int32_t KestoCIU_DeviceControl(int32_t hUser, uint32_t dwOperation);
int32_t KestoCIU_ForceIFrame(int32_t hUser, uint32_t dwChannel);
int32_t KestoCIU_SetChromaDefault(int32_t hUser, uint32_t dwChannel, uint32_t dwTimeSection);
int32_t KestoCIU_AlarmClear(int32_t hUser, uint32_t dwChannel, uint32_t dwAlarmType);
int32_t KestoCIU_ImageCapture(int32_t hUser, uint32_t dwChannel, uint32_t dwImageFormat,
                              ImageCaptureResult* pResult);
int32_t KestoCIU_FileLock(int32_t hUser, const char* pszFileName, uint32_t dwOperation);
int32_t KestoCIU_RecordControl(int32_t hUser, uint32_t dwChannel, uint32_t dwRecordType);
int32_t KestoCIU_AlarmoutControl(int32_t hUser, uint32_t dwChannel, uint32_t dwSwitch);
int32_t KestoCIU_AlarmoutStateGet(int32_t hUser, uint32_t* pdwChannelCount, uint32_t* pdwStateBits);
int32_t KestoCIU_AlarminStateGet(int32_t hUser, uint32_t* pdwChannelCount, uint32_t* pdwStateBits);
int32_t KestoCIU_PtzControl(int32_t hUser, uint32_t dwChannel, uint32_t dwCommand,
                            uint32_t dwParam1, uint32_t dwParam2, uint32_t dwParam3,
                            uint32_t dwParam4);
int32_t KestoCIU_DiskGroupManage(int32_t hUser, uint32_t dwOperation, uint32_t dwParam1,
                                 uint32_t dwParam2, uint32_t dwParam3);
int32_t KestoCIU_DataExistCheck(int32_t hUser, uint32_t dwChannel, uint32_t dwMajorType,
                                uint32_t dwMinorType, const char* pszYearMonth,
                                uint32_t* pdwResult);
int32_t KestoCIU_GetDataSize(int32_t hUser, uint32_t dwChannelBits, uint32_t dwDiskGroupType,
                             uint32_t dwStreamType, const char* pszStartTime,
                             const char* pszEndTime, uint32_t dwUserData, uint32_t* pdwSize);
int32_t KestoCIU_GetMultiTypeDataSize(int32_t hUser, uint32_t dwChannelBits,
                                      uint32_t dwDiskGroupType, uint32_t dwStreamType,
                                      const char* pszStartTime, const char* pszEndTime,
                                      uint32_t dwUserData, uint32_t* pdwSize);
int32_t KestoCIU_StringToLattice(const char* pszText, const LatticeFont* pFont, uint8_t* pbyBuffer,
                                 uint32_t* pdwLength, uint32_t* pdwWidth, uint32_t* pdwHeight);
int32_t KestoCIU_SetScreenSplitMode(int32_t hUser, uint32_t dwScreenDev, uint32_t dwSplitNum,
                                    const uint32_t* pdwChanList);

/* Live stream control */
int32_t KestoCIU_StreamMediaRawCB(uint32_t hStream, StreamMediaRawCallBack pfnCallBack,
                                  void* pUser);
int32_t KestoCIU_StreamMediaControl(uint32_t hStream, uint32_t dwCommand);
int32_t KestoCIU_SetStreamMediaLinkID(uint32_t hStream, int32_t nLinkID);
int32_t KestoCIU_QueryStreamMediaLinkID(int32_t hUser, uint32_t dwMediaType, int32_t* pnResult);

/* Record queries */
int32_t KestoCIU_HistoryStreamQueryConnect(int32_t* phQuery, uint32_t hUser,
                                           const HistoryQueryPara* pPara);
int32_t KestoCIU_HistoryStreamMultiTypeQueryConnect(int32_t* phQuery, uint32_t hUser,
                                                    const HistoryQueryPara* pPara);
int32_t KestoCIU_HistoryStreamQueryDisconnect(uint32_t hQuery);
int32_t KestoCIU_HistoryStreamQueryNext(uint32_t hQuery, HistoryQueryResult* pResult);
int32_t KestoCIU_HistoryStreamMultiTypeQueryNext(uint32_t hQuery, HistoryQueryResult* pResult);
int32_t KestoCIU_TransmitHistoryStreamQueryConnect(int32_t* phQuery, uint32_t hUser,
                                                   const TransmitHistoryQueryPara* pPara);
int32_t KestoCIU_TransmitHistoryStreamQueryDisconnect(uint32_t hQuery);
int32_t KestoCIU_TransmitHistoryStreamQueryNext(uint32_t hQuery, HistoryQueryResult* pResult);

/* Device log */
int32_t KestoCIU_HistoryLogQueryConnect(int32_t* phQuery, uint32_t hUser,
                                        const LogQueryPara* pPara);
int32_t KestoCIU_HistoryLogQueryDisconnect(uint32_t hQuery);
int32_t KestoCIU_HistoryLogQueryNext(uint32_t hQuery, LogQueryEntry* pEntry);

/* Files: query, upload and download */
int32_t KestoCIU_FileQueryConnect(int32_t* phQuery, int32_t hUser, const FileQueryPara* pPara);
int32_t KestoCIU_FileQueryDisconnect(int32_t hQuery);
int32_t KestoCIU_FileQueryNext(int32_t hQuery, FileQueryResult* pResult);
int32_t KestoCIU_FileUploadConnect(int32_t* phStream, int32_t hUser, const FileUploadPara* pPara);
int32_t KestoCIU_FileUploadControl(int32_t hStream, int32_t nControl);
int32_t KestoCIU_FileUploadDisconnect(int32_t hStream);
int32_t KestoCIU_FileUploadCB(int32_t hStream, FileUploadCallBack pfnCallBack, void* pUser);
int32_t KestoCIU_FileDownloadConnect(int32_t* phStream, int32_t hUser,
                                     const FileDownloadPara* pPara);
int32_t KestoCIU_FileDownloadControl(int32_t hStream, int32_t nControl);
int32_t KestoCIU_FileDownloadDisconnect(int32_t hStream);
int32_t KestoCIU_FileDownloadCB(int32_t hStream, FileDownloadCallBack pfnCallBack, void* pUser);

/* Transparent channel */
int32_t KestoCIU_TransparentChannelConnect(int32_t* phChannel, uint32_t hUser,
                                           const TransparentChannelPara* pPara);
int32_t KestoCIU_TransparentChannelDisconnect(uint32_t hChannel);
int32_t KestoCIU_TransparentChannelWrite(uint32_t hChannel, const MediaDataBlock* pData);
int32_t KestoCIU_TransparentChannelCB(uint32_t hChannel, TransparentChannelCallBack pfnCallBack,
                                      void* pUser);

/* Stream transfer */
int32_t KestoCIU_StreamTransferConnect(int32_t* phTransfer, int32_t hUser, int32_t nChannel,
                                       const StreamTransferConnectPara* pPara);
int32_t KestoCIU_StreamTransferSend(int32_t hTransfer, const StreamTransferSendPara* pData);
int32_t KestoCIU_StreamTransferDisconnect(int32_t hTransfer);

/* Device registration listener */
int32_t KestoCIU_DeviceRegisterListenStart(uint32_t dwUnused, int32_t nPort);
int32_t KestoCIU_DeviceRegisterListenStop(void);
int32_t KestoCIU_DeviceRegisterCB(DeviceRegisterCallBack pfnCallBack);

/* Device probe */
int32_t KestoCIU_DeviceProbeStart(const ProbePortRange* pPorts, DeviceProbeCallBack pfnCallBack);
int32_t KestoCIU_DeviceProbeStop(void);
int32_t KestoCIU_DeviceProbeSetDeviceConfig(const uint8_t* pbyMacAddress, int32_t nPort,
                                            const DeviceProbeInfo* pInfo);
int32_t KestoCIU_DeviceProbeSetAllDeviceConfig(const ProbePortRange* pPorts,
                                               const DeviceProbeInfo* pInfo);

/* Front panel */
int32_t KestoCIU_PanelGetStatus(int32_t hUser, PanelStatus* pStatus);
int32_t KestoCIU_PanelSetStatus(int32_t hUser, const PanelStatus* pStatus);
int32_t KestoCIU_PanelControl(int32_t hUser, const PanelControlPara* pControl);

/* Decoder devices */
int32_t KestoCIU_DecoderDynamicConnect(int32_t hUser, uint32_t dwChannel,
                                       const DecoderDynamicConnectPara* pPara);
int32_t KestoCIU_DecoderDynamicDisconnect(int32_t hUser, uint32_t dwDecoderChannel,
                                          uint32_t dwStreamType);
int32_t KestoCIU_DecoderGetChannelLoopConfig(int32_t hUser, uint32_t dwDecoderChannel,
                                             DecoderLoopConfig* pConfig);
int32_t KestoCIU_DecoderSetChannelLoopConfig(int32_t hUser, uint32_t dwChannel,
                                             const DecoderLoopConfig* pConfig);
int32_t KestoCIU_DecoderChannelGetLoopEnable(int32_t hUser, uint32_t dwDecoderChannel,
                                             uint32_t* pdwStatus);
int32_t KestoCIU_DecoderChannelSetLoopEnable(int32_t hUser, uint32_t dwDecoderChannel,
                                             uint32_t dwStatus);
int32_t KestoCIU_DecoderGetLoopEnable(int32_t hUser, DecoderLoopStatusList* pList);
int32_t KestoCIU_DecoderSetConfig(int32_t hUser, const DecoderConfigPara* pConfig);
int32_t KestoCIU_DecoderGetConfig(int32_t hUser, DecoderConfigPara* pConfig);
int32_t KestoCIU_DecoderSetChannelConfig(int32_t hUser, uint32_t dwChannel,
                                         const DecoderChannelConfigPara* pConfig);
int32_t KestoCIU_DecoderGetChannelConfig(int32_t hUser, uint32_t dwChannel,
                                         DecoderChannelConfigPara* pConfig);
int32_t KestoCIU_DecoderSetVideoStandard(int32_t hUser, uint32_t dwChannel,
                                         const uint32_t* pdwStandard);
int32_t KestoCIU_DecoderGetVideoStandard(int32_t hUser, uint32_t dwChannel, uint32_t* pdwStandard);
int32_t KestoCIU_DecoderGetChannelInformation(int32_t hUser, uint32_t dwChannel,
                                              DecoderChannelInfo* pInfo);
int32_t KestoCIU_DecoderChannelGetStatus(int32_t hUser, DecoderStatusList* pList);
int32_t KestoCIU_DecoderChannelSetPlayStatus(int32_t hUser, uint32_t dwChannel,
                                             const DecoderPlayControlPara* pControl);
int32_t KestoCIU_DecoderChannelGetPlayStatus(int32_t hUser, DecoderPlayStatusList* pList);
int32_t KestoCIU_UploadLogo(uint32_t hUser, int32_t nChannel, const LogoUploadPara* pLogo);
int32_t KestoCIU_DecoderChannelLogoSwitch(int32_t hUser, uint32_t dwChannel, uint32_t dwOperation);
int32_t KestoCIU_DecoderChannelDisplayControl(int32_t hUser, uint32_t dwDisplayChannel,
                                              const DecoderDisplayControlPara* pControl);
int32_t KestoCIU_DecoderSetDisplayConfig(int32_t hUser, uint32_t dwDisplay,
                                         const DecoderDisplayConfigPara* pConfig);
int32_t KestoCIU_DecoderGetDisplayConfig(int32_t hUser, uint32_t dwDisplay,
                                         DecoderDisplayConfigPara* pConfig);

/* ----- Live, playback and download streams ---------------------------------------------------
 * Each opener asks the client SDK for the stream and enters it in the unit's table of 128
 * streams; frames then flow to the unit, which passes them to the bound player and then to the
 * caller's frame callback (KestoCIU_StreamMediaCB). A full table closes the SDK stream again and
 * answers 10101. */

/// Connects a live stream (KestoClient_RealStreamConnect) and takes it into the table. Delivery
/// starts with KestoCIU_StreamPlay or KestoCIU_StreamMediaControl (1). Returns 0, the SDK's
/// result, or 10101.
int32_t KestoCIU_RealStreamConnect(int32_t* phStream, uint32_t hUser,
                                   const StreamConnectPara* pPara);

/// Disconnects a live stream and closes its player. Returns 0, 10101 when the unit does not hold
/// the stream, or the player's close result.
int32_t KestoCIU_RealStreamDisconnect(int32_t hStream);

/// Sets the caller's frame callback of a stream (NULL removes it); it runs on the SDK's media
/// thread after the bound player has taken the frame; control frames never reach it. Returns 0 or
/// 10002.
int32_t KestoCIU_StreamMediaCB(int32_t hStream, StreamMediaCallBack pfnCallBack, void* pUser);

/// Opens a playback of one record type and starts it. Returns 0, the SDK's result of the create or
/// the start (the stream is then closed again), or 10101.
int32_t KestoCIU_HistoryStreamCreate(int32_t* phStream, uint32_t hUser,
                                     const HistoryStreamCreatePara* pPara);

/// As KestoCIU_HistoryStreamCreate with a bit set of record types.
int32_t KestoCIU_HistoryStreamMultiTypeCreate(int32_t* phStream, uint32_t hUser,
                                              const HistoryStreamCreatePara* pPara);

/// Closes a playback and its player. Returns 0, the SDK's result (nothing is closed then), or
/// 10101 when the unit does not hold the stream.
int32_t KestoCIU_HistoryStreamDestroy(int32_t hStream);

/// Downloads the recordings of one record type into files whose names the callback gives, a new
/// file after dwMaxFileBytes (0: 524,288,000) at the next key frame. Returns 0, the SDK's result,
/// or 10101.
int32_t KestoCIU_HistoryStreamDownload(int32_t* phStream, uint32_t hUser,
                                       const HistoryStreamCreatePara* pPara,
                                       RecordDownloadCB pfnCallBack, uint32_t dwMaxFileBytes);

/// As KestoCIU_HistoryStreamDownload with a bit set of record types; a maximum of 0 starts a new
/// file at every key frame after written data.
int32_t KestoCIU_HistoryStreamMultiTypeDownload(int32_t* phStream, uint32_t hUser,
                                                const HistoryStreamCreatePara* pPara,
                                                RecordDownloadCB pfnCallBack,
                                                uint32_t dwMaxFileBytes);

/// As KestoCIU_HistoryStreamMultiTypeDownload, writing record files (format 0) or AVI files (1).
/// Returns 10001 for another format before anything is asked of the SDK.
int32_t KestoCIU_HistoryStreamDownloadFormat(int32_t* phStream, uint32_t hUser,
                                             const HistoryStreamCreatePara* pPara,
                                             RecordDownloadCB pfnCallBack,
                                             uint32_t dwMaxFileBytes, int32_t nFormat);

/// Ends a download: closes the SDK stream, then the current file. Returns 0, the SDK's result, or
/// 10101 when the unit does not hold the stream.
int32_t KestoCIU_HistoryStreamDownloadDestory(int32_t hStream);

/* ----- Players ------------------------------------------------------------------------------- */

/// Binds a player to a stream: decode mode 1 the software player, 2 and 3 the decoder card; show
/// mode 1 or 2; draw mode 0 to 2 (software player only) with the draw callback. Returns 0, 10001,
/// 10002 (stream not held, or already bound), 10003, 10101 (no free player or port), or the
/// player's open result (10200, 10201).
int32_t KestoCIU_StreamOpen(int32_t hStream, int32_t nDecodeMode, int32_t nShowMode,
                            uint32_t dwColorKey, int32_t nDrawMode, StreamDrawCallBack pfnDraw,
                            void* pDrawUser);

/// Shows the stream's player in the window and starts the stream's media at normal speed.
/// Returns 0, 10001 for window 0, 10101 without a player, or the failing call's result.
int32_t KestoCIU_StreamPlay(int32_t hStream, uintptr_t hWnd);

/// Pauses (1) or resumes (0) the player; a playback's device stream pauses and resumes with it.
/// Returns 0, 10101, 10002, the player's result, or the SDK's result.
int32_t KestoCIU_StreamPause(int32_t hStream, int32_t nPause);

/// Stops the player and the stream's media. Returns 0, 10101, 10002, or the SDK's result.
int32_t KestoCIU_StreamStop(int32_t hStream);

/* Operations of the stream's player. Each returns 0, 10101 (no player bound), 10002 (no player in
 * the bound slot), or the player's result: 10001 (NULL out address), 10100 (the player kind lacks
 * it), 10200, 10201 (also for a getter whose library answers 0). */
int32_t KestoCIU_StreamPlaySound(int32_t hStream);
int32_t KestoCIU_StreamStopSound(int32_t hStream);
int32_t KestoCIU_StreamSetVolume(int32_t hStream, uint32_t dwVolume);
int32_t KestoCIU_StreamChangeBright(int32_t hStream, int32_t nLevel);
int32_t KestoCIU_StreamChangeContrast(int32_t hStream, int32_t nLevel);
/// Quality 2 is the high picture quality, any other value the normal one.
int32_t KestoCIU_StreamSetPicQuality(int32_t hStream, int32_t nQuality);
/// Writes the shown picture as a BMP file; 10202 when the file cannot be created, 10203 when it
/// is not fully written.
int32_t KestoCIU_StreamSnapShot(int32_t hStream, const char* pszBmpPath);
int32_t KestoCIU_HistoryStreamOneByOne(int32_t hStream);
int32_t KestoCIU_HistoryStreamOneByOneBack(int32_t hStream);
int32_t KestoCIU_StreamGetPlayedFrameNum(int32_t hStream, uint32_t* pdwFrames);
int32_t KestoCIU_StreamGetPlayedTime(int32_t hStream, uint32_t* pdwSeconds);
/// The frame time of the shown picture in seconds since 1970, its calendar fields counted as
/// they stand (no time zone shift). The decoder card answers 10100.
int32_t KestoCIU_StreamGetAbsoluteTime(int32_t hStream, uint32_t* pdwSeconds);
/// The decoder card's video output; the software player answers 10100.
int32_t KestoCIU_StreamSetDecVideoOut(int32_t hStream, uint32_t dwValue1, uint32_t dwValue2,
                                      uint32_t dwValue3, uint32_t dwValue4);
/// Any of the four may be NULL, not all (10001).
int32_t KestoCIU_GetImageColor(int32_t hStream, int32_t* pnBrightness, int32_t* pnContrast,
                               int32_t* pnSaturation, int32_t* pnHue);

/* ----- Playback control ---------------------------------------------------------------------- */

/// One speed step faster, up to four steps (16 times); the device is asked for a faster stream
/// from the third step on. Returns 0 (also at the top step), 10101, 10002, or the player's result.
int32_t KestoCIU_HistoryStreamFast(int32_t hStream);

/// One speed step slower, down to four steps below normal; from the third step down to the second
/// the device goes back to normal speed and is moved to the shown picture. Returns as
/// KestoCIU_HistoryStreamFast.
int32_t KestoCIU_HistoryStreamSlow(int32_t hStream);

/// Mode 2 moves the playback to the time (the player is emptied and the device stream restarted);
/// any other mode is KestoClient_HistoryStreamPosition (mode 1 reads the newest frame's time).
/// Returns 0, 10101, 10002, or the SDK's result of the step that failed.
int32_t KestoCIU_HistoryStreamPosition(int32_t hStream, int32_t nMode, HistoryStreamTime* pTime);

/// Plays hStream2 in step with hStream1 (both need a player); the players are emptied. Returns 0,
/// 10101, or the SDK's result.
int32_t KestoCIU_HistoryStreamSync(int32_t hStream1, int32_t hStream2);

/// Ends what KestoCIU_HistoryStreamSync began. Returns as KestoCIU_HistoryStreamSync.
int32_t KestoCIU_HistoryStreamUnsync(int32_t hStream1, int32_t hStream2);

/// Copies the streams synchronised with hStream into the array (room for 128) and their number
/// into *pdwCount. Returns 0, or 10002 when the unit does not hold the stream.
int32_t KestoCIU_HistoryStreamGetSyncList(int32_t hStream, int32_t* phStreams,
                                          uint32_t* pdwCount);

/* ----- Display regions ----------------------------------------------------------------------
 * The decoder card's display outputs, and the part of the picture the software player shows.
 * The values pass to the library unchanged. Each returns 0, 10200 when the library lacks the
 * function (or is not loaded), or 10201 when it refused the call. */
int32_t KestoCIU_MatrixFillRegion(uint32_t dwDisplayChannel, uint32_t dwRegion,
                                  const char* pszPictureFile);
int32_t KestoCIU_MatrixSetDisplayPosition(uint32_t dwDisplayChannel, uint32_t dwRegion,
                                          uint32_t dwLeft, uint32_t dwTop);
int32_t KestoCIU_MatrixSetDisplayRegion(uint32_t dwDisplayChannel, uint32_t dwRegionCount,
                                        uint32_t dwLayout);
int32_t KestoCIU_MatrixSetDisplaySignalStandard(uint32_t dwDisplayChannel, uint32_t dwStandard);
int32_t KestoCIU_MatrixClearRegion(uint32_t dwDisplayChannel, uint32_t dwRegion);
/// Left, top, right (exclusive), bottom (exclusive) of the decoded picture; four zeros show the
/// whole picture. Also 10101 without a player, 10100 for a decoder-card player.
int32_t KestoCIU_SoftSetDisplayRegion(int32_t hStream, int32_t nLeft, int32_t nTop,
                                      int32_t nRight, int32_t nBottom);

/* ----- Not supported: each answers 10100 and does nothing ------------------------------------ */
int32_t KestoCIU_StreamStartDecode(int32_t hStream);
int32_t KestoCIU_StreamStopDecode(int32_t hStream);
int32_t KestoCIU_VerifyVersion(uint32_t dwVersion);
int32_t KestoCIU_StreamCaptureFile(int32_t hStream, const char* pszFileName);
int32_t KestoCIU_StreamThrowBFrame(int32_t hStream, uint32_t dwCount);

/* ----- Talk-back ----------------------------------------------------------------------------- */

/// Opens a talk-back session: the second word of the record (m_nVoiceMode) names the device's
/// voice codec, 1 G.726 or 5 IMA ADPCM (any other answers 10001 before anything is opened). The
/// unit opens the PC's default sound input once (a failed opening is tried again by the next
/// connect), opens the client SDK's voice session (KestoClient_VoiceStreamConnect) and then its own
/// session: the microphone's 40 ms blocks are coded and sent, the device's voice is decoded and
/// played on the default sound output. Returns 0; 10001; the SDK's result; or, with the SDK's
/// session closed again, 10101 (ten sessions are open), 10204, 10003 or 10205 (no sound output).
int32_t KestoCIU_VoiceStreamConnect(int32_t* phVoice, uint32_t hUser,
                                    const VoiceStreamConnectPara* pPara);
/// Closes the SDK's voice session, then the unit's session of the handle (its sound output
/// stops). Returns 0 or the SDK's result.
int32_t KestoCIU_VoiceStreamDisconnect(int32_t hVoice);
/// Sets the callback that sees the device's coded voice of the session. Returns 0 or 10206.
int32_t KestoCIU_VoiceStreamCB(int32_t hVoice, VoiceDataCallBack pfnCallBack, void* pUser);
/// Does nothing. Returns 0.
int32_t KestoCIU_SetVoiceStreamVolume(int32_t hVoice, uint32_t dwVolume);

/* ----- Other --------------------------------------------------------------------------------- */

/// Writes the default 19-byte StreamFileHeader and 19 (KestoClient_GetFileHeader). Returns 0 or 4.
int32_t KestoCIU_GetFileHeader(uint8_t* pbyHeader, uint32_t* pdwLength);

/// KestoClient_DecoderChannelGetOSDTime with the same arguments.
int32_t KestoCIU_DecoderChannelGetOSDTime(int32_t hUser, uint32_t dwChannel, DecoderOsdTime* pTime,
                                          uint32_t dwReserve);

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CIU_H */
