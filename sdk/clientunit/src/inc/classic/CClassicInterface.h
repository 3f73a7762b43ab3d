#pragma once

// The classic stack's face towards the exported KestoClient_ functions: every user or resource
// handle of 512 or more reaches the entry point of the same name here, which turns the handle
// into a client (slot = handle - 512) or a service object and returns a ClientResult. Entry
// points run on the callers' threads; several may run for one client at once (its command
// session serialises their device requests).
//
// A resource handle is 512 + its entry in the classic stream handle table; the entry's kind
// names the service (1 live stream, 2 talk-back, 3 playback, 5 log query, 6 upload, 7 download,
// 8 transparent channel, 9 record-file query), word 1 the client's slot and word 2 the slot in
// the client's table for that service. Opening a service takes the table slot, then the entry,
// then connects (the upload connects first); closing disconnects and frees both in every case.
//
// Common results: 3 an unknown handle, one of another kind or no client; 4 a missing record; 8 no
// free slot or entry; 6 a slot without its object; 1 any other failure, an answer that is not
// good among them; the command session's 1 and 9 pass through.

#include <cstdint>

#include "ClientApiTypes.h"

namespace ApplicationLayer {

class CClassicInterface {
 public:
  static constexpr uint32_t kHandleBase = 512;
  static constexpr uint32_t kMaxConfigCommand = 255;

  // The classic login: a client slot, the command connection, the media-port query, the login
  // and the heart-beat subscription. 0 with the handle (slot + 512); 1 no free slot, or the
  // device refused; 4 empty address or port 0; 13 the client in a wrong state; 14 no
  // connection; 18 no client object; the session's result (9 no answer in time). Every failure
  // after the slot was taken stops the client and frees the slot, leaving no connection.
  static int UserLogin(const UserLoginPara* pPara, int32_t& hUser);
  // The logout request (none while the client is not running: a queued reconnection or a lost
  // connection could not carry it), the client stopped and the slot freed, each failure only
  // logged. 0; 18 when no client has the handle. Not on one of the client's own threads.
  static int UserLogout(int32_t hUser);

  // The event table for every set bit of the mask (callbacks kept even when the device refuses),
  // then the alarm subscription carrying the user value. 0; 1 refused or a bit that failed.
  static int ClientAlarmSubscribe(uint32_t hUser, uint32_t dwMask, EventCallBack pfnCallBack,
                                  void* pUser);
  // Bit 0 cleared, then the unsubscription. 0; 1 refused.
  static int ClientAlarmUnSubscribe(uint32_t hUser);
  // Sent without waiting for an answer: the send's result.
  static int ClientDeviceReboot(uint32_t hUser);
  // 0 for the answer 1, else 1.
  static int ClientForceIFrame(uint32_t hUser, uint32_t dwChannel);
  // The first value as the parameter, the next five as the payload. 0 for a good answer, else 1.
  static int ClientPTZControl(uint32_t hUser, const uint32_t (&adwValues)[6]);
  // Type 0 starts, 2 stops manual recording of the channel; any other type is refused with 4 and
  // sends nothing. 0 for a good answer, else 1.
  static int ClientRecordControl(uint32_t hUser, uint32_t dwChannel, uint32_t dwType);
  // The two state words of the answer; 6 for a null out pointer (after the exchange).
  static int ClientAlarmInStateGet(uint32_t hUser, uint32_t* pdwFirst, uint32_t* pdwSecond);
  static int ClientAlarmOutStateGet(uint32_t hUser, uint32_t* pdwFirst, uint32_t* pdwSecond);
  // A command id above 255 is refused with 1 before anything is sent. The answer's payload is
  // copied only when it fits the caller's dwCapacity bytes (else 4); 6 for a null buffer or
  // length pointer.
  static int ClientGetDeviceConfig(uint32_t hUser, uint8_t* pbyBuffer, uint32_t dwCapacity,
                                   uint32_t dwCommand, uint32_t dwAssist, uint32_t* pdwLength);
  // 1 for a command id above 255 or more than 65,523 bytes (nothing sent); 0 for a good answer.
  static int ClientSetDeviceConfig(uint32_t hUser, const uint8_t* pbyData, uint32_t dwCommand,
                                   uint32_t dwAssist, uint32_t dwLength);

  static int RealStreamConnect(uint32_t hUser, int32_t& hStream, const StreamConnectPara* pPara);
  static int RealStreamDisconnect(uint32_t hStream);
  // A live stream's or a playback's frame callback. 0; 1 unknown handle, other kind or object.
  static int StreamMediaCB(void* pUser, uint32_t hStream, StreamMediaCallBack pfnCallBack);
  // Live streams and talk-back run from their connect (0, no device traffic); a playback takes
  // the control (1 start, 2 stop, 3 speed). 1 otherwise.
  static int StreamMediaControl(uint32_t hStream, uint32_t dwControl);

  static int FileDownloadConnect(int32_t& hStream, uint32_t hUser, const FileDownloadPara* pPara);
  static int FileDownloadCB(uint32_t hStream, FileDownloadCallBack pfnCallBack, void* pUser);
  static int FileDownloadControl(uint32_t hStream);
  static int FileDownloadDisconnect(uint32_t hStream);

  static int FileUploadConnect(const FileUploadPara* pPara, uint32_t hUser, int32_t& hStream);
  static int FileUploadCB(uint32_t hStream, void* pUser, FileUploadCallBack pfnCallBack);
  // 1 sends the first block, 2 the stop notice; other values 0.
  static int FileUploadControl(uint32_t dwControl, uint32_t hStream);
  static int FileUploadDisconnect(uint32_t hStream);

  static int LogQueryConnect(int32_t& hQuery, uint32_t hUser, const LogQueryPara* pPara);
  // The query's result (0 entry, 2 none yet, 3 finished, 1); the record is filled in every case.
  static int LogQueryNext(uint32_t hQuery, LogQueryEntry* pEntry);
  static int LogQueryDisconnect(uint32_t hQuery);

  static int TransparentChannelConnect(const TransparentChannelPara* pPara, uint32_t hUser,
                                       int32_t& hChannel);
  static int TransparentChannelWrite(uint32_t hChannel, const MediaDataBlock* pData);
  static int TransparentChannelCB(uint32_t hChannel, TransparentChannelCallBack pfnCallBack,
                                  void* pUser);
  static int TransparentChannelDisconnect(uint32_t hChannel);

  static int VoiceStreamConnect(uint32_t hUser, int32_t& hVoice,
                                const VoiceStreamConnectPara* pPara);
  // 0 (a failed send is only logged); 1 a mode that sends nothing; 4 a block too long to send.
  static int VoiceStreamWrite(uint32_t hVoice, const MediaDataBlock* pData);
  static int VoiceStreamCB(uint32_t hVoice, void* pUser, VoiceStreamCallBack pfnCallBack);
  static int VoiceStreamDisconnect(uint32_t hVoice);

  // 0; 4 no record or a time text that does not read; 3; 8; 1.
  static int FileQueryConnect(uint32_t hUser, const FileQueryPara* pPara, int32_t& hQuery);
  static int FileQueryNext(uint32_t hQuery, FileQueryResult* pResult);
  static int HistoryStreamMultiTypeQueryNext(uint32_t hQuery, HistoryQueryResult* pResult);
  static int FileQueryDisconnect(uint32_t hQuery);

  // The files of the requested period from a record-file query, then the playback of them.
  // 0; 4 no record; 3; 8; 1. The whole set-up, the query's pages and the playback's connection,
  // takes at most the set-up limit: a device that never answers the query cannot hold the caller
  // longer, and the set-up answers 1.
  static int HistoryStreamConnect(const HistoryStreamCreatePara* pPara, int32_t& hStream,
                                  uint32_t hUser);
  static constexpr uint32_t kPlaybackSetUpLimitMs = 30000;
  // The set-up limit of the playbacks opened from now on (tests shorten it).
  static void SetPlaybackSetUpLimitMs(uint32_t dwLimitMs);
  // 0 after a clean close; 1 otherwise (the slot and the handle are freed in every case).
  static int HistoryStreamDisconnect(uint32_t hStream);
  // The playback's answer; 0 for a handle of another kind.
  static int HistoryStreamPosition(uint32_t hStream, uint32_t dwMode, const HistoryStreamTime* pTime);
  static int HistoryStreamSetSpeed(uint32_t hStream, uint32_t dwSpeed);

  // The record file query record a multi-type segment query asks with: record type bits 1 (type
  // 1) and 2 (type 2) select file type 2, 3 or 5; other bits every type.
  static FileQueryPara MultiTypeToFileQuery(const HistoryQueryPara& stPara);
};

}  // namespace ApplicationLayer
