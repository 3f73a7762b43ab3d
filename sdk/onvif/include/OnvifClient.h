#pragma once

// QWOnvifClient: the common client API over ONVIF (SOAP 1.2 over HTTP with the WS-Security
// UsernameToken digest, WS-Discovery over UDP). Its caller is the protocol adapter, which loads
// libQWOnvifClient.so by name, binds every function as "OnvifClient_" + name (RegisterDetectOver
// without the prefix), starts the library and hands it its IProtocol. The library carries no media:
// a live stream is the RTSP address the device names, opened through IProtocol with protocol
// index 2 (the RTSP library), so frames go from the RTSP library straight to the caller's callback.
//
// Handles: user handles and stream handles are slot indexes 0 to 63.
// Results: 0 success, also for every function ONVIF cannot serve; 1 for every failure of the
// library's own (not started, null pointer, handle outside 0..63 or not in use, no free slot, a
// failed ONVIF exchange, a device being upgraded); the stream functions may pass on an IProtocol
// result. Every function may be called from any thread; callbacks run on the library's threads
// (discovery) or the RTSP library's (frames). No log line carries a password or a URL's user part.

#include <stdint.h>

#include "ClientApiTypes.h"
#include "IProtocol.h"
#include "KestoExport.h"

#define ONVIF_CLIENT_HANDLE_COUNT 64 /* user handles and stream handles are 0 to 63 */

#ifdef __cplusplus
extern "C" {
#endif

/* The record of configuration read id 209, served by this library only: the device's identity,
 * the "urn:uuid:" endpoint text a search announced or, for a device no search found, its device
 * service URL. */
#define ONVIF_CFG_DEVICE_IDENTITY 209
typedef struct DeviceIdentityStruct {
  uint32_t Valid;
  uint32_t IdentityValid;
  char DeviceIdentity[256];
} DeviceIdentityStruct;
KESTO_API_STATIC_ASSERT(sizeof(DeviceIdentityStruct) == 264, "DeviceIdentityStruct is 264 bytes");

#ifdef __cplusplus
}
#endif

/// Starts the library: the client and stream pools. 0, also when already started (logged as a
/// failure); 1 when a pool cannot be created.
KESTO_EXPORT int32_t OnvifClient_Start(void);

/// Stops the library: every live stream is stopped, every session logged out, the pools emptied.
/// 0, also when not started (logged as a failure). OnvifClient_Start may run again.
KESTO_EXPORT int32_t OnvifClient_Stop(void);

/// Keeps the adapter's interface (a later call replaces it); the library opens its RTSP streams
/// through it. 0.
KESTO_EXPORT int32_t OnvifClient_SetProtocolInterface(IProtocol* pProtocol);

/// Keeps the callback called once at the end of every discovery search, after the last device
/// report, on the search thread. 0.
KESTO_EXPORT int32_t RegisterDetectOver(DetectOverCallBack pfnCallBack);

/// Logs in to a device: ServerIP is a dotted IPv4 address (with CommandPort the HTTP port; a device
/// the running search found is reached at the service address it announced), a host name or the
/// device service URL. Asks the device for its capabilities and media profiles, on the caller's
/// thread. 0 with the user handle written; 1 (the handle is not written).
KESTO_EXPORT int32_t OnvifClient_UserLogin(int32_t* phUser, const UserLoginPara* pPara);

/// Stops and frees the user's live streams, then ends the session. 0; 1 when not started or the
/// handle is outside 0..63 or not in use.
KESTO_EXPORT int32_t OnvifClient_UserLogout(int32_t hUser);

/// ONVIF events are not served: 0 when started (nothing is subscribed), else 1.
KESTO_EXPORT int32_t OnvifClient_SubscribeEvent(int32_t hUser, uint32_t dwEventMask,
                                                EventCallBack pfnCallBack, void* pUser);
/// 0 when started, else 1.
KESTO_EXPORT int32_t OnvifClient_UnSubscribeEvent(int32_t hUser, uint32_t dwEventMask);

/// Takes a stream slot for the user's channel and media type (4 and 5 ask for the sub stream);
/// nothing is sent to the device yet. 0 with the stream handle written, or 1.
KESTO_EXPORT int32_t OnvifClient_RealStreamConnect(int32_t* phStream, uint32_t hUser,
                                                   const StreamConnectPara* pPara);
/// Stops the stream and frees its slot. 0; 1 for a bad handle or when not started.
KESTO_EXPORT int32_t OnvifClient_RealStreamDisconnect(uint32_t hStream);
/// Keeps the frame callback and its user data for the next start (a running stream keeps the one
/// it started with). Frames arrive on the RTSP library's threads. 0, or 1.
KESTO_EXPORT int32_t OnvifClient_StreamMediaCB(uint32_t hStream, StreamMediaCallBack pfnCallBack,
                                               void* pUser);
/// 1 starts the stream: asks the device for its RTSP address (RTP over TCP, then UDP) and opens
/// it through IProtocol, on the caller's thread (blocks up to the device's answer and the RTSP
/// open); any other command stops it. 0, 1, or the IProtocol stream connect's result.
KESTO_EXPORT int32_t OnvifClient_StreamMediaControl(uint32_t hStream, uint32_t dwCommand);

/// Starts a WS-Discovery search (the port range is not used), or, on every second call, only
/// clears the start toggle: calls 1, 3, 5, ... search, calls 2, 4, ... return 0 at once. The
/// search sends one multicast Probe from the chosen local address (a dialog chooses among several
/// when the host is a Qt application, else the first is taken), collects the answers and then
/// reports each device once through the callback on the search thread; the DetectOver callback
/// follows the last report. 0; 1 when a search is already running or cannot start.
KESTO_EXPORT int32_t OnvifClient_DeviceProbeStart(const ProbePortRange* pPorts,
                                                  DeviceProbeCallBack pfnCallBack);
/// Stops nothing. 0.
KESTO_EXPORT int32_t OnvifClient_DeviceProbeStop(void);
/// Searches again while a search is started: the device list is emptied first. 0, or 1.
KESTO_EXPORT int32_t OnvifClient_DeviceProbeResearch(const ProbePortRange* pPorts);

/// Reads a configuration record by command id and assist bits (CfgInfoBufferV2 head, then the
/// record; ClientConfigTypes.h): ids 101 (network), 103 (NTP), 105 (picture colours), 107
/// (encoders), 111 (clock), 121 (users), 123 (device information), 125 (daylight saving) and 209
/// (DeviceIdentityStruct) as ONVIF gives them; the valid flag of what was filled is set, every
/// other field stays as the caller passed it. Any other id or assist answers 0 and leaves the
/// record. Runs the ONVIF requests on the caller's thread. 0; 1 no session, a failed request or
/// assist 0x2 of 101; 2 not started; 4 handle -1, no envelope, a length of 0, above 0x40000 or
/// below the record the pair needs.
KESTO_EXPORT int32_t OnvifClient_GetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer);

/// Writes a configuration record by command id and assist bits: ids 102, 104, 106, 108, 112, 122
/// and 126 (126 sets the session's time zone, which 112 converts the local time with; a session
/// starts in the PC's own). Only sub-records whose valid flag is set are sent where a block is
/// written whole. Any other id or assist answers 0 and sends nothing. Runs on the caller's thread.
/// 0; 1 no session, a failed request or a refusal; 2 not started; 4 as for the read, or a value no
/// device can take (a mask that is not a prefix, a time that is no real one, a time-zone number
/// outside 0 to 33, a resolution row outside the table, a user without a name).
KESTO_EXPORT int32_t OnvifClient_SetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer);

/// Sends one PTZ command on the channel's main profile (CPTZControlInfo.h lists the codes;
/// parameters 3 and 4 are not used), on the caller's thread. 0 sent and answered, or nothing had
/// to be sent; 1 no session, a code not served or a failed request; 2 not started; 4 handle -1 or
/// a code of 1 or less.
KESTO_EXPORT int32_t OnvifClient_PTZControl(int32_t hUser, uint32_t dwChannel, uint32_t dwCommand,
                                            uint32_t dwParam1, uint32_t dwParam2,
                                            uint32_t dwParam3, uint32_t dwParam4);

/// Opens an upload slot for a firmware image (m_dwFileUse 1, m_szLocalPath the file) of a
/// logged-in user's device; while it is open, logins and other uploads to that device are
/// refused. 0 with the handle written; 1 no session, another use, or the device has an open slot;
/// 2 not started; 4 handle -1 or a null pointer.
KESTO_EXPORT int32_t OnvifClient_FileUploadConnect(int32_t* phStream, int32_t hUser,
                                                   const FileUploadPara* pPara);
/// Sets the slot's progress callback; later reports use the one set at their moment. 0; 1 for a
/// closed slot or a handle outside the table.
KESTO_EXPORT int32_t OnvifClient_FileUploadCB(int32_t hStream, FileUploadCallBack pfnCallBack,
                                              void* pUser);
/// Command 1 runs the upgrade on the caller's thread and returns when the device has answered:
/// reports {1, 0}, then {10 %, 0} ... each second on a thread of the library, then {1, 5} on
/// success, {1, 6} on failure (or when the session is gone) or {0, 7} for an unreadable file. 0
/// finished; 1 failed, another command, a closed slot or a handle outside the table.
KESTO_EXPORT int32_t OnvifClient_FileUploadControl(int32_t hStream, int32_t nControl);
/// Closes the slot (it is reused by a later connect). 0; 1 for a handle outside the table.
KESTO_EXPORT int32_t OnvifClient_FileUploadDisconnect(int32_t hStream);

/* What ONVIF does not serve: each does nothing and writes nothing through its pointers. Those that
 * would hand out a handle or the next record of a query answer 1, so that a caller never keeps a
 * handle that was not made and a loop over a query ends; the others answer 0, started or not. */

/* Answer 1: no handle is made. */
KESTO_EXPORT int32_t OnvifClient_HistoryStreamCreate(int32_t* phStream, uint32_t hUser,
                                                     const HistoryStreamCreatePara* pPara,
                                                     int32_t nTaskType);
KESTO_EXPORT int32_t OnvifClient_HistoryStreamMultiTypeCreate(int32_t* phStream, uint32_t hUser,
                                                              const HistoryStreamCreatePara* pPara,
                                                              int32_t nTaskType);
KESTO_EXPORT int32_t OnvifClient_VoiceStreamConnect(int32_t* phVoice, uint32_t hUser,
                                                    const VoiceStreamConnectPara* pPara);
KESTO_EXPORT int32_t OnvifClient_HistoryStreamQueryConnect(int32_t* phQuery, uint32_t hUser,
                                                           const HistoryQueryPara* pPara);
KESTO_EXPORT int32_t OnvifClient_HistoryStreamMultiTypeQueryConnect(int32_t* phQuery,
                                                                    uint32_t hUser,
                                                                    const HistoryQueryPara* pPara);
KESTO_EXPORT int32_t OnvifClient_FileQueryConnect(int32_t* phQuery, int32_t hUser,
                                                  const FileQueryPara* pPara);
KESTO_EXPORT int32_t OnvifClient_HistoryLogQueryConnect(int32_t* phQuery, uint32_t hUser,
                                                        const LogQueryPara* pPara);
KESTO_EXPORT int32_t OnvifClient_TransparentChannelConnect(int32_t* phChannel, uint32_t hUser,
                                                           const TransparentChannelPara* pPara);
KESTO_EXPORT int32_t OnvifClient_FileDownloadConnect(int32_t* phStream, int32_t hUser,
                                                     const FileDownloadPara* pPara);
KESTO_EXPORT int32_t OnvifClient_StreamTransferConnect(int32_t* phTransfer, int32_t hUser,
                                                       int32_t nChannel,
                                                       const StreamTransferConnectPara* pPara);
KESTO_EXPORT int32_t OnvifClient_TransmitHistoryStreamQueryConnect(
    int32_t* phQuery, uint32_t hUser, const TransmitHistoryQueryPara* pPara);
/* Answer 1: there is no next record. */
KESTO_EXPORT int32_t OnvifClient_HistoryStreamQueryNext(uint32_t hQuery,
                                                        HistoryQueryResult* pResult);
KESTO_EXPORT int32_t OnvifClient_HistoryStreamMultiTypeQueryNext(uint32_t hQuery,
                                                                 HistoryQueryResult* pResult);
KESTO_EXPORT int32_t OnvifClient_FileQueryNext(int32_t hQuery, FileQueryResult* pResult);
KESTO_EXPORT int32_t OnvifClient_HistoryLogQueryNext(uint32_t hQuery, LogQueryEntry* pEntry);
KESTO_EXPORT int32_t OnvifClient_TransmitHistoryStreamQueryNext(uint32_t hQuery,
                                                                HistoryQueryResult* pResult);
/* Answer 0. */
KESTO_EXPORT int32_t OnvifClient_SetConfig(int32_t hUser, CfgInfoBuffer* pBuffer);
KESTO_EXPORT int32_t OnvifClient_GetConfig(int32_t hUser, CfgInfoBuffer* pBuffer);
KESTO_EXPORT int32_t OnvifClient_GetAttribute(uint32_t dwIndex, uint32_t* pdwValue);
KESTO_EXPORT int32_t OnvifClient_SetAttribute(uint32_t dwIndex, uint32_t dwValue);
KESTO_EXPORT int32_t OnvifClient_DeviceControl(int32_t hUser, uint32_t dwOperation);
KESTO_EXPORT int32_t OnvifClient_ForceIFrame(int32_t hUser, uint32_t dwChannel);
KESTO_EXPORT int32_t OnvifClient_AlarmClear(int32_t hUser, uint32_t dwChannel,
                                            uint32_t dwAlarmType);
KESTO_EXPORT int32_t OnvifClient_ImageCapture(int32_t hUser, uint32_t dwChannel,
                                              uint32_t dwImageFormat, ImageCaptureResult* pResult);
KESTO_EXPORT int32_t OnvifClient_FileLock(int32_t hUser, const char* pszFileName,
                                          uint32_t dwOperation);
KESTO_EXPORT int32_t OnvifClient_RecordControl(int32_t hUser, uint32_t dwChannel,
                                               uint32_t dwRecordType);
KESTO_EXPORT int32_t OnvifClient_AlarmoutControl(int32_t hUser, uint32_t dwChannel,
                                                 uint32_t dwSwitch);
KESTO_EXPORT int32_t OnvifClient_AlarminStateGet(int32_t hUser, uint32_t* pdwChannelCount,
                                                 uint32_t* pdwStateBits);
KESTO_EXPORT int32_t OnvifClient_AlarmoutStateGet(int32_t hUser, uint32_t* pdwChannelCount,
                                                  uint32_t* pdwStateBits);
KESTO_EXPORT int32_t OnvifClient_HistoryStreamDestroy(uint32_t hStream);
KESTO_EXPORT int32_t OnvifClient_HistoryStreamPosition(uint32_t hStream, int32_t nMode,
                                                       HistoryStreamTime* pTime);
KESTO_EXPORT int32_t OnvifClient_HistoryStreamSync(uint32_t hStream, uint32_t hDest);
KESTO_EXPORT int32_t OnvifClient_HistoryStreamUnSync(uint32_t hStream, uint32_t hDest);
KESTO_EXPORT int32_t OnvifClient_HistoryStreamSetSpeed(uint32_t hStream, int32_t nSpeed);
KESTO_EXPORT int32_t OnvifClient_HistoryStreamCB(uint32_t hStream, StreamMediaCallBack pfnCallBack,
                                                 void* pUser);
KESTO_EXPORT int32_t OnvifClient_VoiceStreamDisconnect(uint32_t hVoice);
KESTO_EXPORT int32_t OnvifClient_VoiceStreamSend(uint32_t hVoice, const MediaDataBlock* pData);
KESTO_EXPORT int32_t OnvifClient_VoiceStreamCB(uint32_t hVoice, VoiceStreamCallBack pfnCallBack,
                                               void* pUser);
KESTO_EXPORT int32_t OnvifClient_StreamMediaRawCB(uint32_t hStream,
                                                  StreamMediaRawCallBack pfnCallBack, void* pUser);
KESTO_EXPORT int32_t OnvifClient_SetStreamMediaLinkID(uint32_t hStream, int32_t nLinkID);
KESTO_EXPORT int32_t OnvifClient_QueryStreamMediaLinkID(int32_t hUser, uint32_t dwMediaType,
                                                        int32_t* pnResult);
KESTO_EXPORT int32_t OnvifClient_HistoryStreamQueryDisconnect(uint32_t hQuery);
KESTO_EXPORT int32_t OnvifClient_FileQueryDisconnect(int32_t hQuery);
KESTO_EXPORT int32_t OnvifClient_HistoryLogQueryDisconnect(uint32_t hQuery);
KESTO_EXPORT int32_t OnvifClient_TransparentChannelDisconnect(uint32_t hChannel);
KESTO_EXPORT int32_t OnvifClient_TransparentChannelWrite(uint32_t hChannel,
                                                         const MediaDataBlock* pData);
KESTO_EXPORT int32_t OnvifClient_TransparentChannelCB(uint32_t hChannel,
                                                      TransparentChannelCallBack pfnCallBack,
                                                      void* pUser);
KESTO_EXPORT int32_t OnvifClient_FileDownloadControl(int32_t hStream, int32_t nControl);
KESTO_EXPORT int32_t OnvifClient_FileDownloadDisconnect(int32_t hStream);
KESTO_EXPORT int32_t OnvifClient_FileDownloadCB(int32_t hStream, FileDownloadCallBack pfnCallBack,
                                                void* pUser);
KESTO_EXPORT int32_t OnvifClient_DeviceRegisterListenStart(uint32_t dwUnused, int32_t nPort);
KESTO_EXPORT int32_t OnvifClient_DeviceRegisterListenStop(void);
KESTO_EXPORT int32_t OnvifClient_DeviceRegisterCB(DeviceRegisterCallBack pfnCallBack);
KESTO_EXPORT int32_t OnvifClient_DataExistCheck(int32_t hUser, uint32_t dwChannel,
                                                uint32_t dwMajorType, uint32_t dwMinorType,
                                                const char* pszYearMonth, uint32_t* pdwResult);
KESTO_EXPORT int32_t OnvifClient_DiskGroupManage(int32_t hUser, uint32_t dwOperation,
                                                 uint32_t dwParam1, uint32_t dwParam2,
                                                 uint32_t dwParam3);
KESTO_EXPORT int32_t OnvifClient_GetMultiTypeDataSize(
    int32_t hUser, uint32_t dwChannelBits, uint32_t dwDiskGroupType, uint32_t dwStreamType,
    const char* pszStartTime, const char* pszEndTime, uint32_t dwUserData, uint32_t* pdwSize);
KESTO_EXPORT int32_t OnvifClient_GetDataSize(int32_t hUser, uint32_t dwChannelBits,
                                             uint32_t dwDiskGroupType, uint32_t dwStreamType,
                                             const char* pszStartTime, const char* pszEndTime,
                                             uint32_t dwUserData, uint32_t* pdwSize);
KESTO_EXPORT int32_t OnvifClient_DeleteUserForceCB(DeleteUserForceCallBack pfnCallBack,
                                                   void* pUser);
KESTO_EXPORT int32_t OnvifClient_StringToLattice(const char* pszText, const LatticeFont* pFont,
                                                 uint8_t* pbyBuffer, uint32_t* pdwLength,
                                                 uint32_t* pdwWidth, uint32_t* pdwHeight);
KESTO_EXPORT int32_t OnvifClient_SetScreenSplitMode(int32_t hUser, uint32_t dwScreenDev,
                                                    uint32_t dwSplitNum,
                                                    const uint32_t* pdwChanList);
KESTO_EXPORT int32_t OnvifClient_GetDeviceConfigFromHttp(const char* pszAddress,
                                                         DeviceHttpConfig* pConfig);
KESTO_EXPORT int32_t OnvifClient_DeviceProbeSetDeviceConfig(const uint8_t* pbyMacAddress,
                                                            int32_t nPort,
                                                            const DeviceProbeInfo* pInfo);
KESTO_EXPORT int32_t OnvifClient_DeviceProbeSetAllDeviceConfig(const ProbePortRange* pPorts,
                                                               const DeviceProbeInfo* pInfo);
KESTO_EXPORT int32_t OnvifClient_DeviceProbeSetConfig(const uint8_t* pbyMacAddress, int32_t nPort,
                                                      const ProbeAuthInfo* pAuth,
                                                      ProbeConfigBuffer* pBuffer);
KESTO_EXPORT int32_t OnvifClient_DeviceProbeGetConfig(const uint8_t* pbyMacAddress, int32_t nPort,
                                                      const ProbeAuthInfo* pAuth,
                                                      ProbeConfigBuffer* pBuffer);
KESTO_EXPORT int32_t OnvifClient_PanelGetStatus(int32_t hUser, PanelStatus* pStatus);
KESTO_EXPORT int32_t OnvifClient_PanelSetStatus(int32_t hUser, const PanelStatus* pStatus);
KESTO_EXPORT int32_t OnvifClient_PanelControl(int32_t hUser, const PanelControlPara* pControl);
KESTO_EXPORT int32_t OnvifClient_SetChromaDefault(int32_t hUser, uint32_t dwChannel,
                                                  uint32_t dwTimeSection);
KESTO_EXPORT int32_t OnvifClient_GetFileHeader(int32_t hUser, uint8_t* pbyHeader,
                                               uint32_t* pdwLength);
KESTO_EXPORT int32_t OnvifClient_StreamTransferSend(int32_t hTransfer,
                                                    const StreamTransferSendPara* pData);
KESTO_EXPORT int32_t OnvifClient_StreamTransferDisconnect(int32_t hTransfer);
KESTO_EXPORT int32_t OnvifClient_DecoderDynamicConnect(int32_t hUser, uint32_t dwChannel,
                                                       const DecoderDynamicConnectPara* pPara);
KESTO_EXPORT int32_t OnvifClient_DecoderDynamicDisconnect(int32_t hUser, uint32_t dwDecoderChannel,
                                                          uint32_t dwStreamType);
KESTO_EXPORT int32_t OnvifClient_DecoderSetConfig(int32_t hUser, const DecoderConfigPara* pConfig);
KESTO_EXPORT int32_t OnvifClient_DecoderGetConfig(int32_t hUser, DecoderConfigPara* pConfig);
KESTO_EXPORT int32_t OnvifClient_DecoderSetChannelConfig(int32_t hUser, uint32_t dwChannel,
                                                         const DecoderChannelConfigPara* pConfig);
KESTO_EXPORT int32_t OnvifClient_DecoderGetChannelConfig(int32_t hUser, uint32_t dwChannel,
                                                         DecoderChannelConfigPara* pConfig);
KESTO_EXPORT int32_t OnvifClient_DecoderSetVideoStandard(int32_t hUser, uint32_t dwChannel,
                                                         const uint32_t* pdwStandard);
KESTO_EXPORT int32_t OnvifClient_DecoderGetVideoStandard(int32_t hUser, uint32_t dwChannel,
                                                         uint32_t* pdwStandard);
KESTO_EXPORT int32_t OnvifClient_DecoderSetChannelLoopConfig(int32_t hUser, uint32_t dwChannel,
                                                             const DecoderLoopConfig* pConfig);
KESTO_EXPORT int32_t OnvifClient_DecoderGetChannelLoopConfig(int32_t hUser,
                                                             uint32_t dwDecoderChannel,
                                                             DecoderLoopConfig* pConfig);
KESTO_EXPORT int32_t OnvifClient_DecoderChannelSetLoopEnable(int32_t hUser,
                                                             uint32_t dwDecoderChannel,
                                                             uint32_t dwStatus);
KESTO_EXPORT int32_t OnvifClient_DecoderChannelGetLoopEnable(int32_t hUser,
                                                             uint32_t dwDecoderChannel,
                                                             uint32_t* pdwStatus);
KESTO_EXPORT int32_t OnvifClient_DecoderGetLoopEnable(int32_t hUser, DecoderLoopStatusList* pList);
KESTO_EXPORT int32_t OnvifClient_DecoderGetChannelInformation(int32_t hUser, uint32_t dwChannel,
                                                              DecoderChannelInfo* pInfo);
KESTO_EXPORT int32_t OnvifClient_DecoderChannelGetStatus(int32_t hUser, DecoderStatusList* pList);
KESTO_EXPORT int32_t OnvifClient_DecoderChannelSetPlayStatus(
    int32_t hUser, uint32_t dwChannel, const DecoderPlayControlPara* pControl);
KESTO_EXPORT int32_t OnvifClient_DecoderChannelGetPlayStatus(int32_t hUser,
                                                             DecoderPlayStatusList* pList);
KESTO_EXPORT int32_t OnvifClient_UploadLogo(uint32_t hUser, int32_t nChannel,
                                            const LogoUploadPara* pLogo);
KESTO_EXPORT int32_t OnvifClient_DecoderChannelLogoSwitch(int32_t hUser, uint32_t dwChannel,
                                                          uint32_t dwOperation);
KESTO_EXPORT int32_t OnvifClient_DecoderChannelDisplayControl(
    int32_t hUser, uint32_t dwDisplayChannel, const DecoderDisplayControlPara* pControl);
KESTO_EXPORT int32_t OnvifClient_DecoderSetDisplayConfig(int32_t hUser, uint32_t dwDisplay,
                                                         const DecoderDisplayConfigPara* pConfig);
KESTO_EXPORT int32_t OnvifClient_DecoderGetDisplayConfig(int32_t hUser, uint32_t dwDisplay,
                                                         DecoderDisplayConfigPara* pConfig);
KESTO_EXPORT int32_t OnvifClient_TransmitHistoryStreamQueryDisconnect(uint32_t hQuery);
KESTO_EXPORT int32_t OnvifClient_DeviceIsOnline(const char* pszAddress, uint32_t dwPort,
                                                uint32_t dwTimeoutMs);
KESTO_EXPORT int32_t OnvifClient_GetSDKVersion(const char* pszAddress, uint32_t dwPort,
                                               uint32_t dwTimeoutMs, int32_t* pnVersion);
KESTO_EXPORT int32_t OnvifClient_GetSDKVersionByHandle(int32_t hUser, int32_t* pnVersion);
KESTO_EXPORT int32_t OnvifClient_DecoderChannelGetOSDTime(int32_t hUser, uint32_t dwChannel,
                                                          DecoderOsdTime* pTime,
                                                          uint32_t dwReserve);
