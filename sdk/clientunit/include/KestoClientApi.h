#ifndef KESTO_CLIENT_API_H
#define KESTO_CLIENT_API_H

/*
 * The client SDK of the devices' private protocol: the functions that both builds of the library
 * (libKestoClientUnit.so, KestoClient.h; libMirrow.so, Mirrow.h) export with the same records.
 *
 * Call KestoClient_Start once before anything else and KestoClient_Stop at the end. Every function
 * returns a ClientResult (0 success); unless a comment says otherwise a function answers 2 while
 * the library is not started. User handles (hUser) and stream handles (hStream) are small
 * integers: 0 to 511 belong to the private protocol, 512 and above to the classic protocol, -1 is
 * the invalid handle. Callbacks run on the library's own threads; they must return quickly and
 * must not close the stream, session or channel that they are called for.
 */

#include <stdint.h>

#include "ClientApiTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KESTO_CLIENT_CLASSIC_HANDLE_BASE 512 /* first handle of the classic protocol */
#define KESTO_CLIENT_INVALID_HANDLE (-1)

/* Attribute indexes of KestoClient_GetAttribute and KestoClient_SetAttribute (milliseconds). */
#define KESTO_ATTRIBUTE_CONNECT_TIMEOUT 1u /* default 10000; 0 makes connects blocking */
#define KESTO_ATTRIBUTE_REPLY_TIMEOUT 2u   /* default 30000 */
#define KESTO_ATTRIBUTE_MEDIA_TIMEOUT 3u   /* default 30000 */
#define KESTO_ATTRIBUTE_PROBE_TIMEOUT 4u   /* default 3000 */

/* ----- Lifecycle, version, online test ------------------------------------------------------ */

/// Starts the library: its timers, its tables and the feature version table. A start that fails
/// on the way undoes what it had started, so a later start can succeed. Returns 0, 1, or 13 when
/// the library is already started.
int32_t KestoClient_Start(void);

/// Stops the library: every client is stopped without a logout exchange, the stream tables are
/// emptied and the library's threads end. Returns 0, 1, or 2 when the library is not started.
int32_t KestoClient_Stop(void);

/// Probes the device at address:port (time-out in ms, 0 = the connect time-out attribute) and
/// writes 1 for the classic protocol or 2 for the private protocol to *pnVersion (0 when neither
/// answered). Works whether or not the library is started. Returns 0, 4, or the probe's failure.
int32_t KestoClient_GetSDKVersion(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs,
                                  int32_t* pnVersion);

/// Writes the protocol generation of a handle without looking it up: 2 below 512, else 1.
/// Works whether or not the library is started. Returns 0, or 4 for a null pointer.
int32_t KestoClient_GetSDKVersionByHandle(int32_t hUser, int32_t* pnVersion);

/// Tests whether a TCP connection to address:port can be opened within the time-out (below 100 ms
/// the connect time-out attribute is used). No data is exchanged. Returns 0 reachable, 1 not
/// reachable, 2, or 4 for an empty address or port 0 or above 65535.
int32_t KestoClient_DeviceIsOnline(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs);

/* ----- Attributes and text lattice ---------------------------------------------------------- */

/// Reads attribute 1 to 4 (KESTO_ATTRIBUTE_*). Works whether or not the library is started.
/// Returns 0, 1 when the attribute holds no value, or 4 for another index or a null pointer.
int32_t KestoClient_GetAttribute(uint32_t dwIndex, uint32_t* pdwValue);

/// Changes attribute 1 to 4; the next operation that reads it uses the new value. Works whether
/// or not the library is started. Returns 0, or 4 for another index.
int32_t KestoClient_SetAttribute(uint32_t dwIndex, uint32_t dwValue);

/// Renders a text (lines separated by "\r\n" or "\n") with the font and returns it as a dot
/// matrix: rows from the top, eight dots a byte from the left, leftmost dot in the lowest bit.
/// *pdwLength is the buffer size in, the number of dots out. Works whether or not the library is
/// started. Returns 0, 1, 4 for a null argument, or 5 when the buffer is too small.
int32_t KestoClient_StringToLattice(const char* pszText, const LatticeFont* pFont,
                                    uint8_t* pbyBuffer, uint32_t* pdwLength, uint32_t* pdwWidth,
                                    uint32_t* pdwHeight);

/* ----- Login and events --------------------------------------------------------------------- */

/// Logs out, stops the client and frees its handle; the handle is freed even when the logout
/// exchange fails. Returns 0, 2, 4 for handle -1, or 18 for an unknown handle.
int32_t KestoClient_UserLogout(int32_t hUser);

/// Subscribes to the event bits of the mask; events reach the callback on the command
/// connection's thread (the library's own events on its timer threads). Returns 0, 1, 2, 3, 4,
/// 10, 11, 18, 19, or the device's verdict.
int32_t KestoClient_SubscribeEvent(int32_t hUser, uint32_t dwEventMask, EventCallBack pfnCallBack,
                                   void* pUser);

/// Cancels the event bits of the mask (the callbacks stay registered). Returns 0, 1, 2, 3, 10,
/// 11, 18, 19, or the device's verdict.
int32_t KestoClient_UnSubscribeEvent(int32_t hUser, uint32_t dwEventMask);

/// Sets the one process-wide callback for users that a device forced off; it runs on the command
/// connection's thread. Returns 0, 2, or 4 for a null callback (the earlier callback stays).
int32_t KestoClient_DeleteUserForceCB(DeleteUserForceCallBack pfnCallBack, void* pUser);

/* ----- Configuration ------------------------------------------------------------------------ */

/// Writes one configuration item (first form, up to 0x80000 bytes). Blocks for the exchange.
/// Returns 0, 1, 2, 4, 12, 18, the command call's failure, or the device's verdict.
int32_t KestoClient_SetConfig(int32_t hUser, CfgInfoBuffer* pBuffer);

/// Reads one configuration item into the buffer (a length of 0 reads the form's whole limit).
/// Returns 0, 1, 2, 4, 15, 18, the command call's failure, or the device's verdict.
int32_t KestoClient_GetConfig(int32_t hUser, CfgInfoBuffer* pBuffer);

/// As KestoClient_SetConfig with a CfgInfoBufferV2 head (up to 0x40000 bytes).
int32_t KestoClient_SetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer);

/// As KestoClient_GetConfig with a CfgInfoBufferV2 head (up to 0x40000 bytes).
int32_t KestoClient_GetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer);

/* ----- Live streams ------------------------------------------------------------------------- */

/// Connects the live stream of a channel and writes its stream handle; delivery starts with
/// KestoClient_StreamMediaControl. Returns 0, 1, 2, 3, 4, 6, 8, 9, 10, 11, 17, or 31 for transfer
/// mode 2.
int32_t KestoClient_RealStreamConnect(int32_t* phStream, uint32_t hUser,
                                      const StreamConnectPara* pPara);

/// Disconnects a live stream and frees its handle. Returns 0, 2, or 3.
int32_t KestoClient_RealStreamDisconnect(uint32_t hStream);

/// Sets the frame callback of a live stream; frames arrive on the stream's media thread. Returns
/// 0, 1, 2, 3 for handle -1, or 4 for a null callback.
int32_t KestoClient_StreamMediaCB(uint32_t hStream, StreamMediaCallBack pfnCallBack, void* pUser);

/// Sets the payload callback of a live stream (reached only while a frame callback is set too).
/// Returns 0, 1, 2, 3, 4, or 31 for a classic handle.
int32_t KestoClient_StreamMediaRawCB(uint32_t hStream, StreamMediaRawCallBack pfnCallBack,
                                     void* pUser);

/// Starts (1) or stops (2) delivery of a live stream, voice session or playback (3 sets a
/// playback's speed to 0). Returns 0, 1, 2, 3, 4, or the playback's failure.
int32_t KestoClient_StreamMediaControl(uint32_t hStream, uint32_t dwCommand);

/// Sets the link id of a stream, voice session, playback, transfer or channel. Returns 0, 1, 2,
/// 3, 4, or 31 for a classic handle.
int32_t KestoClient_SetStreamMediaLinkID(uint32_t hStream, int32_t nLinkID);

/// Reads the device's link ids for a media type (1 to 6) into an array of 256 words: the count
/// first, the ids behind it. Returns 0, 1, 2, 3, 4, or the command call's failure.
int32_t KestoClient_QueryStreamMediaLinkID(int32_t hUser, uint32_t dwMediaType, int32_t* pnResult);

/* ----- Voice (talk-back) -------------------------------------------------------------------- */

/// Opens the client's one voice session and writes its handle. Returns 0, 1, 2, 3, 4, 6, 8, 10,
/// 11, or 31 for transfer mode 2.
int32_t KestoClient_VoiceStreamConnect(int32_t* phVoice, uint32_t hUser,
                                       const VoiceStreamConnectPara* pPara);

/// Queues a block of encoded audio for the voice session (the send itself runs on the session's
/// sender thread). Returns 0, 2, 3 for an unknown handle, or 4.
int32_t KestoClient_VoiceStreamSend(uint32_t hVoice, const MediaDataBlock* pData);

/// Sets the callback for the device's audio; it runs on the session's media thread. Returns 0,
/// 1, 2, or 4.
int32_t KestoClient_VoiceStreamCB(uint32_t hVoice, VoiceStreamCallBack pfnCallBack, void* pUser);

/// Closes the voice session. Returns 0, 1 for handle -1, 2, or 3.
int32_t KestoClient_VoiceStreamDisconnect(uint32_t hVoice);

/* ----- Stream transfer (the caller's media to a device) -------------------------------------- */

/// Asks the device to accept the caller's stream on a channel and writes the transfer handle.
/// Private protocol only. Returns 0, 1, 2, 3, 4, 6, 8, 9, 17, or 31 for transfer mode 2.
int32_t KestoClient_StreamTransferConnect(int32_t* phTransfer, int32_t hUser, int32_t nChannel,
                                          const StreamTransferConnectPara* pPara);

/// Queues one media block for the transfer's sender thread. Returns 0, 2, 3 for an unknown
/// handle, or 4.
int32_t KestoClient_StreamTransferSend(int32_t hTransfer, const StreamTransferSendPara* pData);

/// Ends a stream transfer. Returns 0, 1 for handle -1, 2, or 3.
int32_t KestoClient_StreamTransferDisconnect(int32_t hTransfer);

/* ----- History streams (playback) ----------------------------------------------------------- */

/// Opens a playback of one record type and time range and writes its stream handle; frames go to
/// the callback of KestoClient_HistoryStreamCB on the playback's media thread. taskType 1 plays,
/// 0 downloads. Returns 0, 1, 2, 3, 4, 8, 9, 10, 11, 18, or the device's verdict.
int32_t KestoClient_HistoryStreamCreate(int32_t* phStream, uint32_t hUser,
                                        const HistoryStreamCreatePara* pPara, int32_t nTaskType);

/// As KestoClient_HistoryStreamCreate with a bit set of record types (1 to 15).
int32_t KestoClient_HistoryStreamMultiTypeCreate(int32_t* phStream, uint32_t hUser,
                                                 const HistoryStreamCreatePara* pPara,
                                                 int32_t nTaskType);

/// Closes a playback and frees its handle. Returns 0, 2, 3, or 4 for handle -1.
int32_t KestoClient_HistoryStreamDestroy(uint32_t hStream);

/// Mode 1 reads the time of the newest delivered frame; mode 2 moves the playback to the time.
/// Returns 0, 1, 2, 3, 4, 9, or the device's verdict.
int32_t KestoClient_HistoryStreamPosition(uint32_t hStream, int32_t nMode,
                                          HistoryStreamTime* pTime);

/// Changes the delivery speed of a playback (the value goes to the device unchanged). Returns 0,
/// 1, 2, 3, or the device's verdict.
int32_t KestoClient_HistoryStreamSetSpeed(uint32_t hStream, int32_t nSpeed);

/// Sets the frame callback of a playback (null stops delivery). Returns 0, 1, 2, or 3.
int32_t KestoClient_HistoryStreamCB(uint32_t hStream, StreamMediaCallBack pfnCallBack, void* pUser);

/// Joins the playback hDest (same user, other channel) into hStream, whose media connection then
/// carries both. Private protocol only. Returns 0, 1, 2, 3, 4, or a playback failure.
int32_t KestoClient_HistoryStreamSync(uint32_t hStream, uint32_t hDest);

/// Takes hDest out of the group of hStream and restarts it. Returns 0, 1, 2, 3, or 4.
int32_t KestoClient_HistoryStreamUnSync(uint32_t hStream, uint32_t hDest);

/* ----- Record queries ----------------------------------------------------------------------- */

/// Opens a query of recorded segments of one record type (1 to 5) and writes its handle.
/// Private protocol only. Returns 0, 1, 2, 4, 8, 10, 11, 18, 19, or 20.
int32_t KestoClient_HistoryStreamQueryConnect(int32_t* phQuery, uint32_t hUser,
                                              const HistoryQueryPara* pPara);

/// As KestoClient_HistoryStreamQueryConnect with a bit set of record types (1 to 15); classic
/// handles go to the classic stack.
int32_t KestoClient_HistoryStreamMultiTypeQueryConnect(int32_t* phQuery, uint32_t hUser,
                                                       const HistoryQueryPara* pPara);

/// Closes a record query on the device and frees its handle. Returns 0, 1, 2, 3, 19, or 20.
int32_t KestoClient_HistoryStreamQueryDisconnect(uint32_t hQuery);

/// Fetches the next segment; any non-zero result ends the listing (the device's end code is passed
/// on). Blocks while the device answers busy (up to about 15 s). Returns 0, 1, 2, 3, 4, 19, or
/// the device's code.
int32_t KestoClient_HistoryStreamQueryNext(uint32_t hQuery, HistoryQueryResult* pResult);

/// As KestoClient_HistoryStreamQueryNext with the multi-type request; classic handles go to the
/// classic stack.
int32_t KestoClient_HistoryStreamMultiTypeQueryNext(uint32_t hQuery, HistoryQueryResult* pResult);

/// Closes a transmit query. Returns 0, 1, 2, 3, 19, or 20.
int32_t KestoClient_TransmitHistoryStreamQueryDisconnect(uint32_t hQuery);

/// Fetches the next segment of a transmit query (busy answers repeated up to about 8 s). Returns
/// 0, 1, 2, 3, 4, 19, or the device's code.
int32_t KestoClient_TransmitHistoryStreamQueryNext(uint32_t hQuery, HistoryQueryResult* pResult);

/* ----- Device log --------------------------------------------------------------------------- */

/// Opens a device log query and writes its handle. Returns 0, 1, 2, 3, 4, 8, 10, 11, 18, 19, or
/// 20.
int32_t KestoClient_HistoryLogQueryConnect(int32_t* phQuery, uint32_t hUser,
                                           const LogQueryPara* pPara);

/// Fetches the next log entry; any non-zero result ends the listing. Returns 0, 1, 2, 3, 4, 19,
/// or the device's code.
int32_t KestoClient_HistoryLogQueryNext(uint32_t hQuery, LogQueryEntry* pEntry);

/// Closes a log query. Returns 0, 1, 2, 3, 18, or 20.
int32_t KestoClient_HistoryLogQueryDisconnect(uint32_t hQuery);

/* ----- Transparent channel (serial pass-through) -------------------------------------------- */

/// Opens a transparent channel to a serial port of the device and writes its handle. Returns 0,
/// 2, 3, 4, 8, 10, 11, 18, 19, or 20.
int32_t KestoClient_TransparentChannelConnect(int32_t* phChannel, uint32_t hUser,
                                              const TransparentChannelPara* pPara);

/// Sends bytes on the channel and waits up to 30 s for the device's acknowledgement. Returns 0,
/// 2, 3, or 4.
int32_t KestoClient_TransparentChannelWrite(uint32_t hChannel, const MediaDataBlock* pData);

/// Sets the callback for bytes from the device; it runs on the channel's media thread. Returns 0,
/// 2, 3, or 4.
int32_t KestoClient_TransparentChannelCB(uint32_t hChannel, TransparentChannelCallBack pfnCallBack,
                                         void* pUser);

/// Closes a transparent channel. Returns 0, 1, 2, or 3.
int32_t KestoClient_TransparentChannelDisconnect(uint32_t hChannel);

/* ----- Logo upload -------------------------------------------------------------------------- */

/// Uploads a logo picture to a decoder channel and blocks until the device reports the end.
/// Private protocol only. Returns 0, 1, 2, 4, 8, 18, 19, or 20.
int32_t KestoClient_UploadLogo(uint32_t hUser, int32_t nChannel, const LogoUploadPara* pLogo);

/* ----- File download, upload and query ------------------------------------------------------- */

/// Prepares the download of a device file into a local file and writes its stream handle; the
/// transfer starts with KestoClient_FileDownloadControl (1). Returns 0, 1, 2, 3, 4, 8, 10, 11,
/// 18, 19, or 20.
int32_t KestoClient_FileDownloadConnect(int32_t* phStream, int32_t hUser,
                                        const FileDownloadPara* pPara);

/// Starts a prepared download (control 1; any other value gives 31, also before the start).
/// Blocks are written to the local file and handed to the callback on the download's media thread.
/// Returns 0, 1, 2, 3, or 31.
int32_t KestoClient_FileDownloadControl(int32_t hStream, int32_t nControl);

/// Ends a download and frees its handle. Returns 0, 1, 2, 3, 19, or 20.
int32_t KestoClient_FileDownloadDisconnect(int32_t hStream);

/// Sets the download's callback (media thread and keep-alive timer thread). Returns 0, 1, 2, or 3
/// for a null callback or unknown handle.
int32_t KestoClient_FileDownloadCB(int32_t hStream, FileDownloadCallBack pfnCallBack, void* pUser);

/// Announces a local file to the device and writes the upload's stream handle; the transfer
/// starts with KestoClient_FileUploadControl (1). Returns 0, 1, 2, 3, 4, 8, 10, 11, 18, 19, or 20.
int32_t KestoClient_FileUploadConnect(int32_t* phStream, int32_t hUser,
                                      const FileUploadPara* pPara);

/// Starts a prepared upload (control 1). The device then pulls the file block by block. Returns 0,
/// 1, 2, 3, or 31.
int32_t KestoClient_FileUploadControl(int32_t hStream, int32_t nControl);

/// Ends an upload and frees its handle. Returns 0, 1, 2, or 3.
int32_t KestoClient_FileUploadDisconnect(int32_t hStream);

/// Sets the upload's progress callback (media thread and keep-alive timer thread). Returns 0, 1,
/// 2, 3, or 4 for a null callback.
int32_t KestoClient_FileUploadCB(int32_t hStream, FileUploadCallBack pfnCallBack, void* pUser);

/// Opens a query of the device's files and writes its handle. Returns 0, 1, 2, 3, 4, 8, 10, 11,
/// 18, 19, or 20.
int32_t KestoClient_FileQueryConnect(int32_t* phQuery, int32_t hUser, const FileQueryPara* pPara);

/// Fetches the next file; any non-zero result ends the listing. Blocks while the device answers
/// not ready (up to about 10 s). Returns 0, 1, 2, 3, 4, 19, or the device's code.
int32_t KestoClient_FileQueryNext(int32_t hQuery, FileQueryResult* pResult);

/// Closes a file query. Returns 0, 1, 2, 3, 19, or 20.
int32_t KestoClient_FileQueryDisconnect(int32_t hQuery);

/* ----- Device probe (LAN discovery) --------------------------------------------------------- */

/// Starts the multicast and broadcast probes and sends a discovery request on each (broadcast to
/// every port of the range); replies reach the callback on the probes' receive threads (two
/// threads, so it may run twice at once; do not block in it). KestoClient_Stop stops the probes
/// too. Returns 0, 1 (also when running already, or called from inside the callback), 2, or 4 for
/// a null argument or a range below 1000 or reversed.
int32_t KestoClient_DeviceProbeStart(const ProbePortRange* pPorts, DeviceProbeCallBack pfnCallBack);

/// Sends the discovery requests again on the running probes. Returns 0, 1 (not running, or called
/// from inside the callback), 2, or 4.
int32_t KestoClient_DeviceProbeResearch(const ProbePortRange* pPorts);

/// Stops both probes; no callback runs once it has returned. Returns 0, 1 when called from inside
/// the callback, 2, or 4 when they were not running.
int32_t KestoClient_DeviceProbeStop(void);

/// Sends new network settings to the device with the hardware address. Returns 0, 1, 2, or 4.
int32_t KestoClient_DeviceProbeSetDeviceConfig(const uint8_t* pbyMacAddress, int32_t nPort,
                                               const DeviceProbeInfo* pInfo);

/// Sends new network settings to every device (broadcast to every port of the range). Returns 0,
/// 2, or 4.
int32_t KestoClient_DeviceProbeSetAllDeviceConfig(const ProbePortRange* pPorts,
                                                  const DeviceProbeInfo* pInfo);

/// Reads one probe configuration record of a device (multicast, then broadcast after a time-out).
/// Returns 0, 1, 2, 4, 9, or the device's result code.
int32_t KestoClient_DeviceProbeGetConfig(const uint8_t* pbyMacAddress, int32_t nPort,
                                         const ProbeAuthInfo* pAuth, ProbeConfigBuffer* pBuffer);

/// Writes one probe configuration record of a device. Returns 0, 1, 2, 4, 9, or the device's
/// result code.
int32_t KestoClient_DeviceProbeSetConfig(const uint8_t* pbyMacAddress, int32_t nPort,
                                         const ProbeAuthInfo* pAuth, ProbeConfigBuffer* pBuffer);

/* ----- Device registration listener --------------------------------------------------------- */

/// Listens on a TCP port, on every local address, for devices that register themselves; dwUnused
/// is not read. Works whether or not the library is started, and KestoClient_Stop does not stop
/// it. Each device's connection stays open after its registration until the device closes it; a
/// connection that sends no registration within 10 s is closed. Returns 0, or 1 when already
/// started or the port cannot be used; after a failed start the listener still counts as
/// started, and only KestoClient_DeviceRegisterListenStop allows a new start.
int32_t KestoClient_DeviceRegisterListenStart(uint32_t dwUnused, int32_t nPort);

/// Stops the registration listener and closes every device connection; no registration callback
/// runs once it has returned. Not to be called from inside that callback. Returns 0, or 1 when the
/// listener was not started (or from inside the callback).
int32_t KestoClient_DeviceRegisterListenStop(void);

/// Sets the callback for registering devices (replacing an earlier one; kept across stop and
/// start). It runs on the receive thread of the device's connection, two devices possibly at
/// once; the record is valid only during the call. Registrations before a callback is set are
/// answered but not reported. Returns 0, or 4 for a null callback.
int32_t KestoClient_DeviceRegisterCB(DeviceRegisterCallBack pfnCallBack);

/* ----- Configuration page over HTTP --------------------------------------------------------- */

/// Reads the command and mobile ports from the device's page "/Config.html" (its first 1023
/// bytes). Blocks for the fetch: the connect and then the answer each up to the connect time-out
/// attribute. Returns 0, 1, 2, 4, 7, or 29 (no page: no answer, refused, or not a 2xx answer).
int32_t KestoClient_GetDeviceConfigFromHttp(const char* pszAddress, DeviceHttpConfig* pConfig);

/* ----- Remote device commands --------------------------------------------------------------- */

/// Sends device control operation 1 to 7 (1 reboots, 4 restores the factory settings, 5 sends a
/// test e-mail). A classic device knows only the reboot: any other operation gives 18 for it.
/// Returns 0, 2, 3, 4, 11, 18, 19, or 20.
int32_t KestoClient_DeviceControl(int32_t hUser, uint32_t dwOperation);

/// Asks the device for a key frame on a channel. Returns 0, 2, 3, 10, 11, 18, 19, or 20.
int32_t KestoClient_ForceIFrame(int32_t hUser, uint32_t dwChannel);

/// Clears an alarm of a channel. Private protocol only. Returns 0, 2, 10, 11, 18, 19, or 20.
int32_t KestoClient_AlarmClear(int32_t hUser, uint32_t dwChannel, uint32_t dwAlarmType);

/// Takes a snapshot on the device (format 1 or 2) and writes what it produced. Returns 0, 2, 4,
/// 10, 11, 18, 19, or 20.
int32_t KestoClient_ImageCapture(int32_t hUser, uint32_t dwChannel, uint32_t dwImageFormat,
                                 ImageCaptureResult* pResult);

/// Locks (1) or unlocks (0) a record file of the device. Returns 0, 2, 4, 10, 11, 18, 19, or 20.
int32_t KestoClient_FileLock(int32_t hUser, const char* pszFileName, uint32_t dwOperation);

/// Starts or stops manual recording of a channel. Returns 0, 2, 3, 10, 11, 18, 19, or 20.
int32_t KestoClient_RecordControl(int32_t hUser, uint32_t dwChannel, uint32_t dwRecordType);

/// Switches an alarm output. Private protocol only. Returns 0, 2, 10, 11, 18, 19, or 20.
int32_t KestoClient_AlarmoutControl(int32_t hUser, uint32_t dwChannel, uint32_t dwSwitch);

/// Reads the alarm inputs: channel count and state bits. Returns 0, 2, 3, 4, 10, 11, 18, 19, or 20.
int32_t KestoClient_AlarminStateGet(int32_t hUser, uint32_t* pdwChannelCount,
                                    uint32_t* pdwStateBits);

/// Reads the alarm outputs: channel count and state bits. Returns 0, 2, 3, 4, 10, 11, 18, 19, or
/// 20.
int32_t KestoClient_AlarmoutStateGet(int32_t hUser, uint32_t* pdwChannelCount,
                                     uint32_t* pdwStateBits);

/// Sends a pan/tilt/zoom command with four parameters. Returns 0, 2, 3, 10, 11, 18, 19, or 20.
int32_t KestoClient_PTZControl(int32_t hUser, uint32_t dwChannel, uint32_t dwCommand,
                               uint32_t dwParam1, uint32_t dwParam2, uint32_t dwParam3,
                               uint32_t dwParam4);

/// Asks whether recordings exist for a month ("YYYYMM" text). Returns 0, 2, 4, 10, 11, 18, 19, or
/// 20.
int32_t KestoClient_DataExistCheck(int32_t hUser, uint32_t dwChannel, uint32_t dwMajorType,
                                   uint32_t dwMinorType, const char* pszYearMonth,
                                   uint32_t* pdwResult);

/// Runs a disk-group operation 1 to 9. Private protocol only. Returns 0, 2, 4, 10, 11, 18, 19, or
/// 20.
int32_t KestoClient_DiskGroupManage(int32_t hUser, uint32_t dwOperation, uint32_t dwParam1,
                                    uint32_t dwParam2, uint32_t dwParam3);

/// Asks the size of the recordings of a time range (stream type 1 to 5); repeats while the device
/// is not finished (up to about 15 s). *pdwSize is 0 on failure. Returns 0, 2, 4, 10, 11, 18, 19,
/// or 20.
int32_t KestoClient_GetDataSize(int32_t hUser, uint32_t dwChannelBits, uint32_t dwDiskGroupType,
                                uint32_t dwStreamType, const char* pszStartTime,
                                const char* pszEndTime, uint32_t dwUserData, uint32_t* pdwSize);

/// As KestoClient_GetDataSize with a bit set of record types (1 to 15).
int32_t KestoClient_GetMultiTypeDataSize(int32_t hUser, uint32_t dwChannelBits,
                                         uint32_t dwDiskGroupType, uint32_t dwStreamType,
                                         const char* pszStartTime, const char* pszEndTime,
                                         uint32_t dwUserData, uint32_t* pdwSize);

/// Resets the colour settings of a channel. Private protocol only. Returns 0, 2, 10, 11, 18, 19,
/// or 20.
int32_t KestoClient_SetChromaDefault(int32_t hUser, uint32_t dwChannel, uint32_t dwTimeSection);

/// Writes the 19-byte stream file header of the media stream format into pbyHeader and 19 to
/// *pdwLength. Sends nothing; the handle is not read and the library need not be started.
/// Returns 0, or 4 for a null pointer.
int32_t KestoClient_GetFileHeader(int32_t hUser, uint8_t* pbyHeader, uint32_t* pdwLength);

/* ----- Decoder control (private protocol only) ---------------------------------------------- */

/// Stops a decoder channel's dynamic stream. Returns 0, 2, 18, 19, 20, or 34.
int32_t KestoClient_DecoderDynamicDisconnect(int32_t hUser, uint32_t dwDecoderChannel,
                                             uint32_t dwStreamType);

/// Reads whether a decoder channel tours its sources. Returns 0, 1, 2, 4, or 18.
int32_t KestoClient_DecoderChannelGetLoopEnable(int32_t hUser, uint32_t dwDecoderChannel,
                                                uint32_t* pdwStatus);

/// Switches the source tour of a decoder channel. Returns 0, 1, 2, or 18.
int32_t KestoClient_DecoderChannelSetLoopEnable(int32_t hUser, uint32_t dwDecoderChannel,
                                                uint32_t dwStatus);

/// Reads the tour switch of every decoder channel. Returns 0, 1, 2, 4, or 18.
int32_t KestoClient_DecoderGetLoopEnable(int32_t hUser, DecoderLoopStatusList* pList);

/// Writes the decoding mode and channel counts. Returns 0, 1, 2, 4, or 18.
int32_t KestoClient_DecoderSetConfig(int32_t hUser, const DecoderConfigPara* pConfig);

/// Reads the decoding capacity, mode and channel counts. Returns 0, 1, 2, 4, or 18.
int32_t KestoClient_DecoderGetConfig(int32_t hUser, DecoderConfigPara* pConfig);

/// Writes the scaling and colour of a decoder channel. Returns 0, 1, 2, 4, or 18.
int32_t KestoClient_DecoderSetChannelConfig(int32_t hUser, uint32_t dwChannel,
                                            const DecoderChannelConfigPara* pConfig);

/// Reads the scaling and colour of a decoder channel. Returns 0, 1, 2, 4, or 18.
int32_t KestoClient_DecoderGetChannelConfig(int32_t hUser, uint32_t dwChannel,
                                            DecoderChannelConfigPara* pConfig);

/// Writes the video standard of an output. Returns 0, 1, 2, 4, or 18.
int32_t KestoClient_DecoderSetVideoStandard(int32_t hUser, uint32_t dwChannel,
                                            const uint32_t* pdwStandard);

/// Reads the video standard of an output. Returns 0, 1, 2, 4, or 18.
int32_t KestoClient_DecoderGetVideoStandard(int32_t hUser, uint32_t dwChannel,
                                            uint32_t* pdwStandard);

/// Reads the status of every decoder channel (all 64 entries). Returns 0, 1, 2, 4, or 18.
int32_t KestoClient_DecoderChannelGetStatus(int32_t hUser, DecoderStatusList* pList);

/// Changes the play state of a decoder channel. Returns 0, 1, 2, 4, or 18.
int32_t KestoClient_DecoderChannelSetPlayStatus(int32_t hUser, uint32_t dwChannel,
                                                const DecoderPlayControlPara* pControl);

/// Reads the play state of every decoder channel (all 64 entries). Returns 0, 1, 2, 4, or 18.
int32_t KestoClient_DecoderChannelGetPlayStatus(int32_t hUser, DecoderPlayStatusList* pList);

/// Switches the logo of a decoder channel. Returns 0, 1, 2, or 18.
int32_t KestoClient_DecoderChannelLogoSwitch(int32_t hUser, uint32_t dwChannel,
                                             uint32_t dwOperation);

/// Changes how a display channel shows a window. Returns 0, 1, 2, 4, or 18.
int32_t KestoClient_DecoderChannelDisplayControl(int32_t hUser, uint32_t dwDisplayChannel,
                                                 const DecoderDisplayControlPara* pControl);

/// Writes the layout of a display. Returns 0, 1, 2, 4, or 18.
int32_t KestoClient_DecoderSetDisplayConfig(int32_t hUser, uint32_t dwDisplay,
                                            const DecoderDisplayConfigPara* pConfig);

/// Reads the layout of a display. Returns 0, 1, 2, 4, or 18.
int32_t KestoClient_DecoderGetDisplayConfig(int32_t hUser, uint32_t dwDisplay,
                                            DecoderDisplayConfigPara* pConfig);

/// Reads the on-screen time of a decoder channel's playback. Returns 0, 1, 2, 4, 10, 11, or 18.
int32_t KestoClient_DecoderChannelGetOSDTime(int32_t hUser, uint32_t dwChannel,
                                             DecoderOsdTime* pTime, uint32_t dwReserve);

/* ----- Front panel and screen split (private protocol only) --------------------------------- */

/// Reads the front-panel status. Returns 0, 1, 2, 4, 10, 11, or 18.
int32_t KestoClient_PanelGetStatus(int32_t hUser, PanelStatus* pStatus);

/// Sets the front-panel status. Returns 0, 1, 2, 4, 10, 11, or 18.
int32_t KestoClient_PanelSetStatus(int32_t hUser, const PanelStatus* pStatus);

/// Sends a front-panel key. Returns 0, 1, 2, 4, 10, 11, or 18.
int32_t KestoClient_PanelControl(int32_t hUser, const PanelControlPara* pControl);

/// Sets how many panes (1 to 16) an output shows and the channel (0 to 15, each once) of each
/// pane; dwSplitNum entries are read. The arguments are checked before the library state.
/// Returns 0, 2, 4, 10, 11, 18, 19, or 20.
int32_t KestoClient_SetScreenSplitMode(int32_t hUser, uint32_t dwScreenDev, uint32_t dwSplitNum,
                                       const uint32_t* pdwChanList);

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CLIENT_API_H */
