#pragma once

// The functions of the client interface unit (libKestoCIU.so) that the NVR control calls, as one
// list: X(name, parameters, arguments). ICiu declares one operation per entry, named without the
// "KestoCIU_" prefix; the real adapter binds each entry to the export of that prefixed name.
// Every function answers an int32 result: 0 success; the client library's codes (2 not started,
// 4 bad argument, 18 no such handle, 19 no answer, 20 refused ...); the unit's own codes 10001 to
// 10204. Handles are int32, -1 none. Records are those of ClientApiTypes.h and belong to the
// caller; callbacks run on the unit's and the client library's threads.

#include <cstdint>

#include "ClientApiTypes.h"

namespace NCL {

// Called for every picture the unit's player shows, on the player's thread.
using StreamDrawCallBack = int32_t (*)(int32_t hStream, void* pDrawContext, void* pUser);
// The file callback of a record download (status 0 name a new file, -1 progress, 1 ended), on the
// download's media thread.
using RecordDownloadCB = int32_t (*)(int32_t hStream, int32_t nStatus, char* pszFileName,
                                     const KestoSystemTime* pTime, uint32_t dwBytesLow,
                                     uint32_t dwBytesHigh);

}  // namespace NCL

// clang-format off
#define NCL_CIU_FUNCTIONS(X)                                                                        \
  /* Library and login */                                                                          \
  X(StartUp, (), ())                                                                               \
  X(CleanUp, (), ())                                                                               \
  X(UserLogin, (int32_t* phUser, const UserLoginPara* pPara), (phUser, pPara))                     \
  X(UserLogout, (int32_t hUser), (hUser))                                                          \
  X(DeviceIsOnline, (const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs),               \
    (pszAddress, dwPort, dwTimeoutMs))                                                             \
  X(GetDeviceConfigFromHttp, (const char* pszAddress, DeviceHttpConfig* pConfig),                  \
    (pszAddress, pConfig))                                                                         \
  /* Configuration */                                                                              \
  X(GetConfig, (int32_t hUser, CfgInfoBuffer* pBuffer), (hUser, pBuffer))                          \
  X(SetConfig, (int32_t hUser, CfgInfoBuffer* pBuffer), (hUser, pBuffer))                          \
  X(GetConfigV2, (int32_t hUser, CfgInfoBufferV2* pBuffer), (hUser, pBuffer))                      \
  X(StringToLattice, (const char* pszText, const LatticeFont* pFont, uint8_t* pbyBuffer,           \
                      uint32_t* pdwLength, uint32_t* pdwWidth, uint32_t* pdwHeight),               \
    (pszText, pFont, pbyBuffer, pdwLength, pdwWidth, pdwHeight))                                   \
  X(DecoderGetChannelInformation, (int32_t hUser, uint32_t dwChannel, DecoderChannelInfo* pInfo),  \
    (hUser, dwChannel, pInfo))                                                                     \
  X(DecoderDynamicConnect, (int32_t hUser, uint32_t dwChannel,                                     \
                            const DecoderDynamicConnectPara* pPara), (hUser, dwChannel, pPara))    \
  X(DecoderDynamicDisconnect, (int32_t hUser, uint32_t dwDecoderChannel, uint32_t dwStreamType),   \
    (hUser, dwDecoderChannel, dwStreamType))                                                       \
  /* Events and device control */                                                                  \
  X(SubscribeEvent, (int32_t hUser, uint32_t dwEventMask, EventCallBack pfnCallBack, void* pUser), \
    (hUser, dwEventMask, pfnCallBack, pUser))                                                      \
  X(UnSubscribeEvent, (int32_t hUser, uint32_t dwEventMask), (hUser, dwEventMask))                 \
  X(AlarmClear, (int32_t hUser, uint32_t dwValue1, uint32_t dwValue2), (hUser, dwValue1, dwValue2)) \
  X(DeviceControl, (int32_t hUser, uint32_t dwOperation), (hUser, dwOperation))                    \
  X(DiskGroupManage, (int32_t hUser, uint32_t dwOperation, uint32_t dwParam1, uint32_t dwParam2,    \
                      uint32_t dwParam3), (hUser, dwOperation, dwParam1, dwParam2, dwParam3))       \
  X(PtzControl, (int32_t hUser, uint32_t dwChannel, uint32_t dwCommand, uint32_t dwParam1,         \
                 uint32_t dwParam2, uint32_t dwParam3, uint32_t dwParam4),                         \
    (hUser, dwChannel, dwCommand, dwParam1, dwParam2, dwParam3, dwParam4))                         \
  X(ForceIFrame, (int32_t hUser, uint32_t dwChannel), (hUser, dwChannel))                          \
  /* Live streams, talk-back and players */                                                        \
  X(RealStreamConnect, (int32_t* phStream, uint32_t hUser, const StreamConnectPara* pPara),        \
    (phStream, hUser, pPara))                                                                      \
  X(RealStreamDisconnect, (int32_t hStream), (hStream))                                            \
  X(StreamMediaCB, (int32_t hStream, StreamMediaCallBack pfnCallBack, void* pUser),                \
    (hStream, pfnCallBack, pUser))                                                                 \
  X(StreamMediaControl, (uint32_t hStream, uint32_t dwCommand), (hStream, dwCommand))              \
  X(StreamOpen, (int32_t hStream, int32_t nDecodeMode, int32_t nShowMode, uint32_t dwColorKey,     \
                 int32_t nDrawMode, NCL::StreamDrawCallBack pfnDraw, void* pDrawUser),             \
    (hStream, nDecodeMode, nShowMode, dwColorKey, nDrawMode, pfnDraw, pDrawUser))                  \
  X(StreamPlay, (int32_t hStream, uintptr_t hWindow), (hStream, hWindow))                          \
  X(StreamPause, (int32_t hStream, int32_t nPause), (hStream, nPause))                             \
  X(StreamChangeBright, (int32_t hStream, int32_t nLevel), (hStream, nLevel))                      \
  X(StreamChangeContrast, (int32_t hStream, int32_t nLevel), (hStream, nLevel))                    \
  X(StreamSnapShot, (int32_t hStream, const char* pszBmpPath), (hStream, pszBmpPath))              \
  X(StreamPlaySound, (int32_t hStream), (hStream))                                                 \
  X(StreamStopSound, (int32_t hStream), (hStream))                                                 \
  X(StreamStop, (int32_t hStream), (hStream))                                                      \
  X(StreamGetAbsoluteTime, (int32_t hStream, uint32_t* pdwSeconds), (hStream, pdwSeconds))         \
  X(VoiceStreamConnect, (int32_t* phVoice, uint32_t hUser, const VoiceStreamConnectPara* pPara),   \
    (phVoice, hUser, pPara))                                                                       \
  X(VoiceStreamDisconnect, (int32_t hVoice), (hVoice))                                             \
  /* Recorded data on the device */                                                                \
  X(DataExistCheck, (int32_t hUser, uint32_t dwChannel, uint32_t dwMajorType,                      \
                     uint32_t dwMinorType, const char* pszYearMonth, uint32_t* pdwResult),         \
    (hUser, dwChannel, dwMajorType, dwMinorType, pszYearMonth, pdwResult))                         \
  X(FileQueryConnect, (int32_t* phQuery, int32_t hUser, const FileQueryPara* pPara),               \
    (phQuery, hUser, pPara))                                                                       \
  X(FileQueryNext, (int32_t hQuery, FileQueryResult* pResult), (hQuery, pResult))                  \
  X(FileQueryDisconnect, (int32_t hQuery), (hQuery))                                               \
  X(HistoryStreamMultiTypeQueryConnect, (int32_t* phQuery, uint32_t hUser,                         \
                                         const HistoryQueryPara* pPara), (phQuery, hUser, pPara))  \
  X(HistoryStreamMultiTypeQueryNext, (uint32_t hQuery, HistoryQueryResult* pResult),               \
    (hQuery, pResult))                                                                             \
  X(HistoryStreamQueryDisconnect, (uint32_t hQuery), (hQuery))                                     \
  X(HistoryStreamMultiTypeCreate, (int32_t* phStream, uint32_t hUser,                              \
                                   const HistoryStreamCreatePara* pPara), (phStream, hUser, pPara)) \
  X(HistoryStreamDestroy, (int32_t hStream), (hStream))                                            \
  X(HistoryStreamPosition, (int32_t hStream, int32_t nMode, HistoryStreamTime* pTime),             \
    (hStream, nMode, pTime))                                                                       \
  X(HistoryStreamFast, (int32_t hStream), (hStream))                                               \
  X(HistoryStreamSlow, (int32_t hStream), (hStream))                                               \
  X(HistoryStreamOneByOne, (int32_t hStream), (hStream))                                           \
  X(GetMultiTypeDataSize, (int32_t hUser, uint32_t dwChannelBits, uint32_t dwDiskGroupType,        \
                           uint32_t dwStreamType, const char* pszStartTime,                        \
                           const char* pszEndTime, uint32_t dwUserData, uint32_t* pdwSize),        \
    (hUser, dwChannelBits, dwDiskGroupType, dwStreamType, pszStartTime, pszEndTime, dwUserData,    \
     pdwSize))                                                                                     \
  X(HistoryStreamMultiTypeDownload, (int32_t* phStream, uint32_t hUser,                            \
                                     const HistoryStreamCreatePara* pPara,                         \
                                     NCL::RecordDownloadCB pfnCallBack, uint32_t dwMaxFileBytes),  \
    (phStream, hUser, pPara, pfnCallBack, dwMaxFileBytes))                                         \
  X(HistoryStreamDownloadDestory, (int32_t hStream), (hStream))                                    \
  X(FileDownloadConnect, (int32_t* phStream, int32_t hUser, const FileDownloadPara* pPara),        \
    (phStream, hUser, pPara))                                                                      \
  X(FileDownloadCB, (int32_t hStream, FileDownloadCallBack pfnCallBack, void* pUser),              \
    (hStream, pfnCallBack, pUser))                                                                 \
  X(FileDownloadControl, (int32_t hStream, int32_t nControl), (hStream, nControl))                 \
  X(FileDownloadDisconnect, (int32_t hStream), (hStream))                                          \
  X(FileLock, (int32_t hUser, const char* pszFileName, uint32_t dwOperation),                      \
    (hUser, pszFileName, dwOperation))                                                             \
  X(FileUploadConnect, (int32_t* phStream, int32_t hUser, const FileUploadPara* pPara),            \
    (phStream, hUser, pPara))                                                                      \
  X(FileUploadCB, (int32_t hStream, FileUploadCallBack pfnCallBack, void* pUser),                  \
    (hStream, pfnCallBack, pUser))                                                                 \
  X(FileUploadControl, (int32_t hStream, int32_t nControl), (hStream, nControl))                   \
  X(FileUploadDisconnect, (int32_t hStream), (hStream))                                            \
  /* Device log */                                                                                 \
  X(HistoryLogQueryConnect, (int32_t* phQuery, uint32_t hUser, const LogQueryPara* pPara),         \
    (phQuery, hUser, pPara))                                                                       \
  X(HistoryLogQueryNext, (uint32_t hQuery, LogQueryEntry* pEntry), (hQuery, pEntry))               \
  X(HistoryLogQueryDisconnect, (uint32_t hQuery), (hQuery))
// clang-format on
