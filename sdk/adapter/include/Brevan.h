#ifndef BREVAN_H
#define BREVAN_H

/*
 * Brevan: the protocol adapter. One flat API, the common client API with the prefix Brevan_, that
 * carries every call to one of the protocol libraries it loads from the program's own folder at
 * Brevan_Start: libKestoClientUnit.so (private protocol, index 0), libQWOnvifClient.so (ONVIF,
 * index 1) and libTessarin.so (RTSP, index 2). The protocol is chosen at login.
 *
 * Handles: the adapter hands out its own user handles and stream handles, 0 to 999, indexes of its
 * user table and its stream table; -1 means no handle. A library's own handles never reach the
 * caller. Every stream, playback, query, transfer, voice session and transparent channel takes a
 * stream handle, which its close function frees.
 *
 * Callbacks: the caller's callbacks are called on the libraries' threads with the adapter's handle
 * first and the caller's own user data last; records and bytes handed to a callback are valid only
 * during the call. A callback may call any Brevan_ function, and must return quickly. After a
 * stream's close function (or a successful logout) returned, none of its callbacks runs any more.
 * A null stream callback removes that callback (the library is given null). The device
 * registration, forced-logout and discovery callbacks go to the libraries unchanged.
 *
 * Results: the libraries' results pass through unchanged; the adapter adds
 *   1  the chosen library is absent or lacks the function (BREVAN_RESULT_NOT_AVAILABLE),
 *   2  the adapter is not started (before Brevan_Start, after Brevan_Stop),
 *   3  the handle is not open (outside 0 to 999, or free),
 *   4  a protocol index other than 0, 1 or 2, or a null out pointer,
 *   18 no free slot in the table.
 * Device-wide functions that ask several libraries return 0 whatever the libraries answered.
 *
 * Protocol 2 (RTSP): the login stays inside the adapter (address, port, user and password are
 * kept, nothing goes to the network) and takes one user slot, so 1000 RTSP logins fit;
 * Brevan_RealStreamConnect opens the stream at the address (media type 4 and 5 add
 * "/channel0/sub1/" and "/channel0/sub2/"), with RTP over the RTSP connection for transfer mode 1
 * and over UDP for 2 (any other mode answers 4). Stream control 1 starts, 2 stops, and every
 * command from 3 on reaches the RTSP library as 3 (normal speed), which changes nothing on a live
 * stream. The login's event subscribers
 * get the link events of its streams (2 link lost, 4 link back); a subscription made before the
 * first stream exists is kept and reaches every stream created for the login.
 *
 * All functions may be called from any thread. No password and no user part of an address is
 * written to the adapter's log.
 */

#include <stdint.h>

#include "ClientApiTypes.h"
#include "IProtocol.h"

#ifdef __cplusplus
extern "C" {
#endif

#define BREVAN_RESULT_NOT_AVAILABLE 1
#define BREVAN_RESULT_NOT_STARTED 2
#define BREVAN_RESULT_HANDLE_NOT_OPEN 3
#define BREVAN_RESULT_BAD_PROTOCOL 4
#define BREVAN_RESULT_NO_FREE_SLOT 18

#define BREVAN_HANDLE_COUNT 1000 /* user handles and stream handles are 0 to 999 */
#define BREVAN_INVALID_HANDLE (-1)
#define BREVAN_EVENT_SUBSCRIBERS 8 /* event subscribers (callback and user data) per login */

/* Called with no argument when a discovery run of the ONVIF library ended (result ignored). */
typedef int32_t (*DetectOverCallBack)(void);

/// Creates the protocol sets and starts their libraries (private protocol, ONVIF and RTSP
/// libraries from the program folder). A library that is missing or whose start fails leaves its
/// set absent: calls routed to it answer 1. Safe against a second thread calling Brevan_Start or
/// Brevan_Stop at the same time. Returns 0.
int32_t Brevan_Start(void);

/// Stops the libraries (ONVIF, private, RTSP) and frees the sets; the libraries stay loaded and
/// open handles stay in the tables. Afterwards every routed call answers 2 until the next
/// Brevan_Start. Returns 0.
int32_t Brevan_Stop(void);

/// Logs in through the protocol library nProtocol (0 private, 1 ONVIF, 2 RTSP) and writes the
/// adapter user handle (0 to 999). Blocks while the library logs in. Returns 0, 1, 2, 4 for
/// another protocol index or a null pointer, 18 when all 1000 user slots are used (the library
/// login is undone), or the library's result (the handle is then not written).
int32_t Brevan_UserLogin(int32_t* phUser, int32_t nProtocol, const UserLoginPara* pPara);

/// Logs the user out through its library; the user handle is freed, and its event subscriptions
/// end, only when the library answers 0. Returns 0, 2, 3, or the library's result.
int32_t Brevan_UserLogout(int32_t hUser);

/// Adds a subscriber (callback, user data, mask) to the events of a login. Every subscriber of a
/// login gets only the events of its own mask, called with the adapter user handle and its own
/// user data on the library's thread; the library is subscribed to the masks of all subscribers
/// together. Subscribing the same callback and user data again adds the mask's bits to its own.
/// Returns 2, 3, 4 for a null callback, 18 when the login has BREVAN_EVENT_SUBSCRIBERS other
/// subscribers already, or the library's result.
int32_t Brevan_SubscribeEvent(int32_t hUser, uint32_t dwEventMask, EventCallBack pfnCallBack,
                              void* pUser);

/// Cancels the event bits of the mask for the login: on 0 from the library no subscriber of the
/// login gets them any more. Returns 2, 3, or the library's result.
int32_t Brevan_UnSubscribeEvent(int32_t hUser, uint32_t dwEventMask);

/// Writes a configuration item (first form). Returns 2, 3, or the library's result.
int32_t Brevan_SetConfig(int32_t hUser, CfgInfoBuffer* pBuffer);

/// Writes a configuration item (second form). Returns 2, 3, or the library's result.
int32_t Brevan_SetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer);

/// Reads a configuration item (first form). Returns 2, 3, or the library's result.
int32_t Brevan_GetConfig(int32_t hUser, CfgInfoBuffer* pBuffer);

/// Reads a configuration item (second form). Returns 2, 3, or the library's result.
int32_t Brevan_GetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer);

/// Reads an attribute of the RTSP library. Returns 1 when that library is absent, 2, or its
/// result.
int32_t Brevan_GetAttribute(uint32_t dwIndex, uint32_t* pdwValue);

/// Writes a numbered tunable of the private protocol library. Returns 1 when that library is
/// absent, 2, or its result.
int32_t Brevan_SetAttribute(uint32_t dwIndex, uint32_t dwValue);

/// Sends a device control operation. Returns 2, 3, or the library's result.
int32_t Brevan_DeviceControl(int32_t hUser, uint32_t dwOperation);

/// Asks the device for a key frame on a channel. Returns 2, 3, or the library's result.
int32_t Brevan_ForceIFrame(int32_t hUser, uint32_t dwChannel);

/// Clears an alarm of a channel. Returns 2, 3, or the library's result.
int32_t Brevan_AlarmClear(int32_t hUser, uint32_t dwChannel, uint32_t dwAlarmType);

/// Takes a snapshot on the device. Returns 2, 3, or the library's result.
int32_t Brevan_ImageCapture(int32_t hUser, uint32_t dwChannel, uint32_t dwImageFormat,
                            ImageCaptureResult* pResult);

/// Locks or unlocks a record file of the device. Returns 2, 3, or the library's result.
int32_t Brevan_FileLock(int32_t hUser, const char* pszFileName, uint32_t dwOperation);

/// Starts or stops manual recording of a channel. Returns 2, 3, or the library's result.
int32_t Brevan_RecordControl(int32_t hUser, uint32_t dwChannel, uint32_t dwRecordType);

/// Switches an alarm output. Returns 2, 3, or the library's result.
int32_t Brevan_AlarmoutControl(int32_t hUser, uint32_t dwChannel, uint32_t dwSwitch);

/// Reads the alarm inputs. Returns 2, 3, or the library's result.
int32_t Brevan_AlarminStateGet(int32_t hUser, uint32_t* pdwChannelCount, uint32_t* pdwStateBits);

/// Reads the alarm outputs. Returns 2, 3, or the library's result.
int32_t Brevan_AlarmoutStateGet(int32_t hUser, uint32_t* pdwChannelCount, uint32_t* pdwStateBits);

/// Connects a live stream of the login and writes its adapter stream handle; delivery starts with
/// Brevan_StreamMediaControl (1). A stream handle is written also when the library refused (close
/// it as any other); closed by Brevan_RealStreamDisconnect. Returns 2, 3, 4 for a null pointer, 18
/// when all 1000 stream slots are used, or the library's result.
int32_t Brevan_RealStreamConnect(int32_t* phStream, uint32_t hUser, const StreamConnectPara* pPara);

/// Disconnects a live stream and frees its handle; no callback of the stream runs after it
/// returned. Returns 2, 3, or the library's result.
int32_t Brevan_RealStreamDisconnect(uint32_t hStream);

/// Opens a playback and writes its adapter stream handle (closed by Brevan_HistoryStreamDestroy).
/// Returns 2, 3, 4, 18, or the library's result.
int32_t Brevan_HistoryStreamCreate(int32_t* phStream, uint32_t hUser,
                                   const HistoryStreamCreatePara* pPara, int32_t nTaskType);

/// Opens a playback of several record types and writes its adapter stream handle (closed by
/// Brevan_HistoryStreamDestroy). Returns 2, 3, 4, 18, or the library's result.
int32_t Brevan_HistoryStreamMultiTypeCreate(int32_t* phStream, uint32_t hUser,
                                            const HistoryStreamCreatePara* pPara,
                                            int32_t nTaskType);

/// Closes a playback and frees its handle. Returns 2, 3, or the library's result.
int32_t Brevan_HistoryStreamDestroy(uint32_t hStream);

/// Reads or moves the position of a playback. Returns 2, 3, or the library's result.
int32_t Brevan_HistoryStreamPosition(uint32_t hStream, int32_t nMode, HistoryStreamTime* pTime);

/// Joins the playback hDest into hStream, through the library of hStream. Returns 2, 3 when either
/// handle is not open, or the library's result.
int32_t Brevan_HistoryStreamSync(uint32_t hStream, uint32_t hDest);

/// Takes the playback hDest out of the group of hStream. Returns 2, 3, or the library's result.
int32_t Brevan_HistoryStreamUnSync(uint32_t hStream, uint32_t hDest);

/// Changes the speed of a playback. Returns 2, 3, or the library's result.
int32_t Brevan_HistoryStreamSetSpeed(uint32_t hStream, int32_t nSpeed);

/// Sets the frame callback of a playback; frames arrive on the library's media thread with the
/// adapter stream handle and the caller's user data. Returns 2, 3, or the library's result.
int32_t Brevan_HistoryStreamCB(uint32_t hStream, StreamMediaCallBack pfnCallBack, void* pUser);

/// Opens a voice session and writes its adapter stream handle (closed by
/// Brevan_VoiceStreamDisconnect). Returns 2, 3, 4, 18, or the library's result.
int32_t Brevan_VoiceStreamConnect(int32_t* phVoice, uint32_t hUser,
                                  const VoiceStreamConnectPara* pPara);

/// Closes a voice session and frees its handle. Returns 2, 3, or the library's result.
int32_t Brevan_VoiceStreamDisconnect(uint32_t hVoice);

/// Sends encoded audio on a voice session. Returns 2, 3, or the library's result.
int32_t Brevan_VoiceStreamSend(uint32_t hVoice, const MediaDataBlock* pData);

/// Sets the callback for the device's audio, called on the library's thread with the adapter
/// handle and the caller's user data. Returns 2, 3, or the library's result.
int32_t Brevan_VoiceStreamCB(uint32_t hVoice, VoiceStreamCallBack pfnCallBack, void* pUser);

/// Sets the frame callback of a live stream; frames arrive on the library's media thread with the
/// adapter stream handle and the caller's user data, valid only during the call. Returns 2, 3, or
/// the library's result.
int32_t Brevan_StreamMediaCB(uint32_t hStream, StreamMediaCallBack pfnCallBack, void* pUser);

/// Sets the payload callback of a live stream, called like the frame callback. Returns 2, 3, or
/// the library's result.
int32_t Brevan_StreamMediaRawCB(uint32_t hStream, StreamMediaRawCallBack pfnCallBack, void* pUser);

/// Starts (1) or stops (2) delivery of a stream. Returns 2, 3, or the library's result.
int32_t Brevan_StreamMediaControl(uint32_t hStream, uint32_t dwCommand);

/// Sets the link id of a stream. Returns 2, 3, or the library's result.
int32_t Brevan_SetStreamMediaLinkID(uint32_t hStream, int32_t nLinkID);

/// Reads the device's link ids for a media type. Returns 2, 3, or the library's result.
int32_t Brevan_QueryStreamMediaLinkID(int32_t hUser, uint32_t dwMediaType, int32_t* pnResult);

/// Opens a record query and writes its adapter stream handle (closed by
/// Brevan_HistoryStreamQueryDisconnect). Returns 2, 3, 4, 18, or the library's result.
int32_t Brevan_HistoryStreamQueryConnect(int32_t* phQuery, uint32_t hUser,
                                         const HistoryQueryPara* pPara);

/// Opens a record query of several record types and writes its adapter stream handle (closed by
/// Brevan_HistoryStreamQueryDisconnect). Returns 2, 3, 4, 18, or the library's result.
int32_t Brevan_HistoryStreamMultiTypeQueryConnect(int32_t* phQuery, uint32_t hUser,
                                                  const HistoryQueryPara* pPara);

/// Closes a record query and frees its handle. Returns 2, 3, or the library's result.
int32_t Brevan_HistoryStreamQueryDisconnect(uint32_t hQuery);

/// Fetches the next recorded segment. Returns 2, 3, or the library's result.
int32_t Brevan_HistoryStreamQueryNext(uint32_t hQuery, HistoryQueryResult* pResult);

/// Fetches the next segment of a multi-type record query. Returns 2, 3, or the library's result.
int32_t Brevan_HistoryStreamMultiTypeQueryNext(uint32_t hQuery, HistoryQueryResult* pResult);

/// Opens a query of the device's files and writes its adapter stream handle (closed by
/// Brevan_FileQueryDisconnect). Returns 2, 3, 4, 18, or the library's result.
int32_t Brevan_FileQueryConnect(int32_t* phQuery, int32_t hUser, const FileQueryPara* pPara);

/// Closes a file query and frees its handle. Returns 2, 3, or the library's result.
int32_t Brevan_FileQueryDisconnect(int32_t hQuery);

/// Fetches the next file of a file query. Returns 2, 3, or the library's result.
int32_t Brevan_FileQueryNext(int32_t hQuery, FileQueryResult* pResult);

/// Opens a device log query and writes its adapter stream handle (closed by
/// Brevan_HistoryLogQueryDisconnect). Returns 2, 3, 4, 18, or the library's result.
int32_t Brevan_HistoryLogQueryConnect(int32_t* phQuery, uint32_t hUser, const LogQueryPara* pPara);

/// Closes a device log query and frees its handle. Returns 2, 3, or the library's result.
int32_t Brevan_HistoryLogQueryDisconnect(uint32_t hQuery);

/// Fetches the next device log entry. Returns 2, 3, or the library's result.
int32_t Brevan_HistoryLogQueryNext(uint32_t hQuery, LogQueryEntry* pEntry);

/// Opens a transparent channel and writes its adapter stream handle (closed by
/// Brevan_TransparentChannelDisconnect). Returns 2, 3, 4, 18, or the library's result.
int32_t Brevan_TransparentChannelConnect(int32_t* phChannel, uint32_t hUser,
                                         const TransparentChannelPara* pPara);

/// Closes a transparent channel and frees its handle. Returns 2, 3, or the library's result.
int32_t Brevan_TransparentChannelDisconnect(uint32_t hChannel);

/// Sends bytes on a transparent channel. Returns 2, 3, or the library's result.
int32_t Brevan_TransparentChannelWrite(uint32_t hChannel, const MediaDataBlock* pData);

/// Sets the callback for bytes from the device, called on the library's thread with the adapter
/// handle and the caller's user data. Returns 2, 3, or the library's result.
int32_t Brevan_TransparentChannelCB(uint32_t hChannel, TransparentChannelCallBack pfnCallBack,
                                    void* pUser);

/// Announces a file upload and writes its adapter stream handle (closed by
/// Brevan_FileUploadDisconnect). Returns 2, 3, 4, 18, or the library's result.
int32_t Brevan_FileUploadConnect(int32_t* phStream, int32_t hUser, const FileUploadPara* pPara);

/// Starts a prepared upload. Returns 2, 3, or the library's result.
int32_t Brevan_FileUploadControl(int32_t hStream, int32_t nControl);

/// Ends an upload and frees its handle. Returns 2, 3, or the library's result.
int32_t Brevan_FileUploadDisconnect(int32_t hStream);

/// Sets the upload's progress callback, called on the library's threads with the adapter handle,
/// the status words as the library passed them and the caller's user data. Returns 2, 3, or the
/// library's result.
int32_t Brevan_FileUploadCB(int32_t hStream, FileUploadCallBack pfnCallBack, void* pUser);

/// Prepares a file download and writes its adapter stream handle (closed by
/// Brevan_FileDownloadDisconnect). Returns 2, 3, 4, 18, or the library's result.
int32_t Brevan_FileDownloadConnect(int32_t* phStream, int32_t hUser, const FileDownloadPara* pPara);

/// Starts a prepared download. Returns 2, 3, or the library's result.
int32_t Brevan_FileDownloadControl(int32_t hStream, int32_t nControl);

/// Ends a download and frees its handle. Returns 2, 3, or the library's result.
int32_t Brevan_FileDownloadDisconnect(int32_t hStream);

/// Sets the download's data callback, called on the library's threads with the adapter handle and
/// the caller's user data. Returns 2, 3, or the library's result.
int32_t Brevan_FileDownloadCB(int32_t hStream, FileDownloadCallBack pfnCallBack, void* pUser);

/// Starts the device registration listeners of the ONVIF and the private protocol libraries.
/// Returns 0, or 2 before Brevan_Start.
int32_t Brevan_DeviceRegisterListenStart(uint32_t dwUnused, int32_t nPort);

/// Stops the device registration listeners of the ONVIF and the private protocol libraries.
/// Returns 0, or 2.
int32_t Brevan_DeviceRegisterListenStop(void);

/// Gives the callback for registering devices unchanged to the ONVIF and the private protocol
/// libraries (it reports their data, not relayed). Returns 0, or 2.
int32_t Brevan_DeviceRegisterCB(DeviceRegisterCallBack pfnCallBack);

/// Sends a pan/tilt/zoom command. Returns 2, 3, or the library's result.
int32_t Brevan_PTZControl(int32_t hUser, uint32_t dwChannel, uint32_t dwCommand, uint32_t dwParam1,
                          uint32_t dwParam2, uint32_t dwParam3, uint32_t dwParam4);

/// Asks whether recordings exist for a month. Returns 2, 3, or the library's result.
int32_t Brevan_DataExistCheck(int32_t hUser, uint32_t dwChannel, uint32_t dwMajorType,
                              uint32_t dwMinorType, const char* pszYearMonth, uint32_t* pdwResult);

/// Runs a disk-group operation. Returns 2, 3, or the library's result.
int32_t Brevan_DiskGroupManage(int32_t hUser, uint32_t dwOperation, uint32_t dwParam1,
                               uint32_t dwParam2, uint32_t dwParam3);

/// Asks the size of the recordings of several record types in a time range. Returns 2, 3, or the
/// library's result.
int32_t Brevan_GetMultiTypeDataSize(int32_t hUser, uint32_t dwChannelBits, uint32_t dwDiskGroupType,
                                    uint32_t dwStreamType, const char* pszStartTime,
                                    const char* pszEndTime, uint32_t dwUserData, uint32_t* pdwSize);

/// Asks the size of the recordings of a time range. Returns 2, 3, or the library's result.
int32_t Brevan_GetDataSize(int32_t hUser, uint32_t dwChannelBits, uint32_t dwDiskGroupType,
                           uint32_t dwStreamType, const char* pszStartTime, const char* pszEndTime,
                           uint32_t dwUserData, uint32_t* pdwSize);

/// Gives the forced-logout callback and its user data unchanged to the ONVIF and the private
/// protocol libraries; the user handle it reports is the library's own. Returns 0, or 2.
int32_t Brevan_DeleteUserForceCB(DeleteUserForceCallBack pfnCallBack, void* pUser);

/// Renders a text as a dot matrix (the private protocol library draws it; the ONVIF library is
/// asked first). Returns 0, or 2.
int32_t Brevan_StringToLattice(const char* pszText, const LatticeFont* pFont, uint8_t* pbyBuffer,
                               uint32_t* pdwLength, uint32_t* pdwWidth, uint32_t* pdwHeight);

/// Sets the screen split of a device output. Returns 2, 3, or the library's result.
int32_t Brevan_SetScreenSplitMode(int32_t hUser, uint32_t dwScreenDev, uint32_t dwSplitNum,
                                  const uint32_t* pdwChanList);

/// Reads a device's ports from its configuration page into the record (filled by the private
/// protocol library). Returns 0, or 2.
int32_t Brevan_GetDeviceConfigFromHttp(const char* pszAddress, DeviceHttpConfig* pConfig);

/// Starts discovery: the private protocol library's probe start three times, then the ONVIF
/// library's; devices reach the callback unchanged on the libraries' threads. Returns 0, or 2.
int32_t Brevan_DeviceProbeStart(const ProbePortRange* pPorts, DeviceProbeCallBack pfnCallBack);

/// Starts (or, while started, ends) the ONVIF library's discovery with the callback. Returns 0, or
/// 2.
int32_t Brevan_DeviceProbeExStart(const ProbePortRange* pPorts, DeviceProbeCallBack pfnCallBack);

/// The extended discovery start of the private protocol library, three times; the library's
/// probe start serves it (the first call starts the probes, the others find them running).
/// Returns 0, or 2.
int32_t Brevan_DeviceProbeExStart2(const ProbePortRange* pPorts, DeviceProbeCallBack pfnCallBack);

/// Stops discovery: the ONVIF library, then the private protocol library three times. Returns 0,
/// or 2.
int32_t Brevan_DeviceProbeStop(void);

/// Sends the discovery requests again (ONVIF, then private protocol). Returns 0, or 2.
int32_t Brevan_DeviceProbeResearch(const ProbePortRange* pPorts);

/// Sends new network settings to the device with the hardware address, through the private
/// protocol library. Returns 1 when it is absent, 2, or its result.
int32_t Brevan_DeviceProbeSetDeviceConfig(const uint8_t* pbyMacAddress, int32_t nPort,
                                          const DeviceProbeInfo* pInfo);

/// Sends new network settings to every device, through the private protocol library. Returns 1
/// when it is absent, 2, or its result.
int32_t Brevan_DeviceProbeSetAllDeviceConfig(const ProbePortRange* pPorts,
                                             const DeviceProbeInfo* pInfo);

/// Writes one probe configuration record of a device, through the private protocol library.
/// Returns 1 when it is absent, 2, or its result.
int32_t Brevan_DeviceProbeSetConfig(const uint8_t* pbyMacAddress, int32_t nPort,
                                    const ProbeAuthInfo* pAuth, ProbeConfigBuffer* pBuffer);

/// Reads one probe configuration record of a device, through the private protocol library. Returns
/// 1 when it is absent, 2, or its result.
int32_t Brevan_DeviceProbeGetConfig(const uint8_t* pbyMacAddress, int32_t nPort,
                                    const ProbeAuthInfo* pAuth, ProbeConfigBuffer* pBuffer);

/// Reads the front-panel status. Returns 2, 3, or the library's result.
int32_t Brevan_PanelGetStatus(int32_t hUser, PanelStatus* pStatus);

/// Sets the front-panel status. Returns 2, 3, or the library's result.
int32_t Brevan_PanelSetStatus(int32_t hUser, const PanelStatus* pStatus);

/// Sends a front-panel key. Returns 2, 3, or the library's result.
int32_t Brevan_PanelControl(int32_t hUser, const PanelControlPara* pControl);

/// Resets the colour settings of a channel. Returns 2, 3, or the library's result.
int32_t Brevan_SetChromaDefault(int32_t hUser, uint32_t dwChannel, uint32_t dwTimeSection);

/// Writes the 19-byte stream file header into pbyHeader and its length (the private protocol
/// library's header; no login needed; hUser is not read). Returns 0, or 2.
int32_t Brevan_GetFileHeader(int32_t hUser, uint8_t* pbyHeader, uint32_t* pdwLength);

/// Opens a stream transfer and writes its adapter stream handle (closed by
/// Brevan_StreamTransferDisconnect). Returns 2, 3, 4, 18, or the library's result.
int32_t Brevan_StreamTransferConnect(int32_t* phTransfer, int32_t hUser, int32_t nChannel,
                                     const StreamTransferConnectPara* pPara);

/// Sends one media block of a stream transfer. Returns 2, 3, or the library's result.
int32_t Brevan_StreamTransferSend(int32_t hTransfer, const StreamTransferSendPara* pData);

/// Ends a stream transfer and frees its handle. Returns 2, 3, or the library's result.
int32_t Brevan_StreamTransferDisconnect(int32_t hTransfer);

/// Makes a decoder channel pull a stream. Returns 2, 3, or the library's result.
int32_t Brevan_DecoderDynamicConnect(int32_t hUser, uint32_t dwChannel,
                                     const DecoderDynamicConnectPara* pPara);

/// Stops a decoder channel's dynamic stream. Returns 2, 3, or the library's result.
int32_t Brevan_DecoderDynamicDisconnect(int32_t hUser, uint32_t dwDecoderChannel,
                                        uint32_t dwStreamType);

/// Writes the decoding mode. Returns 2, 3, or the library's result.
int32_t Brevan_DecoderSetConfig(int32_t hUser, const DecoderConfigPara* pConfig);

/// Reads the decoding capacity and mode. Returns 2, 3, or the library's result.
int32_t Brevan_DecoderGetConfig(int32_t hUser, DecoderConfigPara* pConfig);

/// Writes the scaling and colour of a decoder channel. Returns 2, 3, or the library's result.
int32_t Brevan_DecoderSetChannelConfig(int32_t hUser, uint32_t dwChannel,
                                       const DecoderChannelConfigPara* pConfig);

/// Reads the scaling and colour of a decoder channel. Returns 2, 3, or the library's result.
int32_t Brevan_DecoderGetChannelConfig(int32_t hUser, uint32_t dwChannel,
                                       DecoderChannelConfigPara* pConfig);

/// Writes the video standard of an output. Returns 2, 3, or the library's result.
int32_t Brevan_DecoderSetVideoStandard(int32_t hUser, uint32_t dwChannel,
                                       const uint32_t* pdwStandard);

/// Reads the video standard of an output. Returns 2, 3, or the library's result.
int32_t Brevan_DecoderGetVideoStandard(int32_t hUser, uint32_t dwChannel, uint32_t* pdwStandard);

/// Writes the source tour of a decoder channel. Returns 2, 3, or the library's result.
int32_t Brevan_DecoderSetChannelLoopConfig(int32_t hUser, uint32_t dwChannel,
                                           const DecoderLoopConfig* pConfig);

/// Reads the source tour of a decoder channel. Returns 2, 3, or the library's result.
int32_t Brevan_DecoderGetChannelLoopConfig(int32_t hUser, uint32_t dwDecoderChannel,
                                           DecoderLoopConfig* pConfig);

/// Switches the source tour of a decoder channel. Returns 2, 3, or the library's result.
int32_t Brevan_DecoderChannelSetLoopEnable(int32_t hUser, uint32_t dwDecoderChannel,
                                           uint32_t dwStatus);

/// Reads whether a decoder channel tours its sources. Returns 2, 3, or the library's result.
int32_t Brevan_DecoderChannelGetLoopEnable(int32_t hUser, uint32_t dwDecoderChannel,
                                           uint32_t* pdwStatus);

/// Reads the tour switch of every decoder channel. Returns 2, 3, or the library's result.
int32_t Brevan_DecoderGetLoopEnable(int32_t hUser, DecoderLoopStatusList* pList);

/// Reads what a decoder channel shows. Returns 2, 3, or the library's result.
int32_t Brevan_DecoderGetChannelInformation(int32_t hUser, uint32_t dwChannel,
                                            DecoderChannelInfo* pInfo);

/// Reads the status of every decoder channel. Returns 2, 3, or the library's result.
int32_t Brevan_DecoderChannelGetStatus(int32_t hUser, DecoderStatusList* pList);

/// Changes the play state of a decoder channel. Returns 2, 3, or the library's result.
int32_t Brevan_DecoderChannelSetPlayStatus(int32_t hUser, uint32_t dwChannel,
                                           const DecoderPlayControlPara* pControl);

/// Reads the play state of every decoder channel. Returns 2, 3, or the library's result.
int32_t Brevan_DecoderChannelGetPlayStatus(int32_t hUser, DecoderPlayStatusList* pList);

/// Uploads a logo picture to a decoder channel. Returns 2, 3, or the library's result.
int32_t Brevan_UploadLogo(uint32_t hUser, int32_t nChannel, const LogoUploadPara* pLogo);

/// Switches the logo of a decoder channel. Returns 2, 3, or the library's result.
int32_t Brevan_DecoderChannelLogoSwitch(int32_t hUser, uint32_t dwChannel, uint32_t dwOperation);

/// Changes how a display channel shows a window. Returns 2, 3, or the library's result.
int32_t Brevan_DecoderChannelDisplayControl(int32_t hUser, uint32_t dwDisplayChannel,
                                            const DecoderDisplayControlPara* pControl);

/// Writes the layout of a display. Returns 2, 3, or the library's result.
int32_t Brevan_DecoderSetDisplayConfig(int32_t hUser, uint32_t dwDisplay,
                                       const DecoderDisplayConfigPara* pConfig);

/// Reads the layout of a display. Returns 2, 3, or the library's result.
int32_t Brevan_DecoderGetDisplayConfig(int32_t hUser, uint32_t dwDisplay,
                                       DecoderDisplayConfigPara* pConfig);

/// Opens a transmit record query and writes its adapter stream handle (closed by
/// Brevan_TransmitHistoryStreamQueryDisconnect). Returns 2, 3, 4, 18, or the library's result.
int32_t Brevan_TransmitHistoryStreamQueryConnect(int32_t* phQuery, uint32_t hUser,
                                                 const TransmitHistoryQueryPara* pPara);

/// Closes a transmit record query and frees its handle. Returns 2, 3, or the library's result.
int32_t Brevan_TransmitHistoryStreamQueryDisconnect(uint32_t hQuery);

/// Fetches the next segment of a transmit record query. Returns 2, 3, or the library's result.
int32_t Brevan_TransmitHistoryStreamQueryNext(uint32_t hQuery, HistoryQueryResult* pResult);

/// Tests whether a TCP connection to address:port opens within the time-out (the ONVIF library is
/// asked too; its answer is not used). Returns the private protocol library's answer (0
/// reachable), 1 when it is absent, or 2.
int32_t Brevan_DeviceIsOnline(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs);

/// Probes the protocol generation of a device (1 classic, 2 new, written by the private protocol
/// library). Returns 0, or 2.
int32_t Brevan_GetSDKVersion(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs,
                             int32_t* pnVersion);

/// Writes the protocol generation of a login. Returns 2, 3, or the library's result.
int32_t Brevan_GetSDKVersionByHandle(int32_t hUser, int32_t* pnVersion);

/// Reads the on-screen time of a decoder channel's playback. Returns 2, 3, or the library's
/// result.
int32_t Brevan_DecoderChannelGetOSDTime(int32_t hUser, uint32_t dwChannel, DecoderOsdTime* pTime,
                                        uint32_t dwReserve);

/// Sets the callback that the ONVIF library calls when a discovery run ends. Returns 1 when that
/// library is absent, 2, or its result.
int32_t Brevan_RegisterDetectOver(DetectOverCallBack pfnCallBack);

#ifdef __cplusplus
}
#endif

#endif /* BREVAN_H */
