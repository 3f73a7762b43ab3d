#pragma once

// The operations of a protocol set, in the order every set keeps: the common client API's
// functions in catalogue order, SetProtocolInterface and RegisterDetectOver last. Each operation
// takes the arguments of the API function of its name, with the library's own handles in place of
// the adapter's, and answers an int.
//
// X(name, (parameters), (arguments), twin): twin is KESTO when the private protocol library's
// header declares KestoClient_<name> with exactly these parameters (the private set checks that at
// compile time), OWN when it does not.

#include <cstdint>

#include "Brevan.h"
#include "ClientApiTypes.h"
#include "IProtocol.h"

// clang-format off
#define ADAPTER_PROTOCOL_OPERATIONS(X) \
  X(Start, (), (), KESTO) \
  X(Stop, (), (), KESTO) \
  X(UserLogin, (int32_t* phUser, const UserLoginPara* pPara), (phUser, pPara), KESTO) \
  X(UserLogout, (int32_t hUser), (hUser), KESTO) \
  X(SubscribeEvent, \
    (int32_t hUser, uint32_t dwEventMask, EventCallBack pfnCallBack, void* pUser), \
    (hUser, dwEventMask, pfnCallBack, pUser), KESTO) \
  X(UnSubscribeEvent, (int32_t hUser, uint32_t dwEventMask), (hUser, dwEventMask), KESTO) \
  X(SetConfig, (int32_t hUser, CfgInfoBuffer* pBuffer), (hUser, pBuffer), KESTO) \
  X(SetConfigV2, (int32_t hUser, CfgInfoBufferV2* pBuffer), (hUser, pBuffer), KESTO) \
  X(GetConfig, (int32_t hUser, CfgInfoBuffer* pBuffer), (hUser, pBuffer), KESTO) \
  X(GetConfigV2, (int32_t hUser, CfgInfoBufferV2* pBuffer), (hUser, pBuffer), KESTO) \
  X(GetAttribute, (uint32_t dwIndex, uint32_t* pdwValue), (dwIndex, pdwValue), KESTO) \
  X(SetAttribute, (uint32_t dwIndex, uint32_t dwValue), (dwIndex, dwValue), KESTO) \
  X(DeviceControl, (int32_t hUser, uint32_t dwOperation), (hUser, dwOperation), KESTO) \
  X(ForceIFrame, (int32_t hUser, uint32_t dwChannel), (hUser, dwChannel), KESTO) \
  X(AlarmClear, \
    (int32_t hUser, uint32_t dwChannel, uint32_t dwAlarmType), \
    (hUser, dwChannel, dwAlarmType), KESTO) \
  X(ImageCapture, \
    (int32_t hUser, uint32_t dwChannel, uint32_t dwImageFormat, ImageCaptureResult* pResult), \
    (hUser, dwChannel, dwImageFormat, pResult), KESTO) \
  X(FileLock, \
    (int32_t hUser, const char* pszFileName, uint32_t dwOperation), \
    (hUser, pszFileName, dwOperation), KESTO) \
  X(RecordControl, \
    (int32_t hUser, uint32_t dwChannel, uint32_t dwRecordType), \
    (hUser, dwChannel, dwRecordType), KESTO) \
  X(AlarmoutControl, \
    (int32_t hUser, uint32_t dwChannel, uint32_t dwSwitch), \
    (hUser, dwChannel, dwSwitch), KESTO) \
  X(AlarminStateGet, \
    (int32_t hUser, uint32_t* pdwChannelCount, uint32_t* pdwStateBits), \
    (hUser, pdwChannelCount, pdwStateBits), KESTO) \
  X(AlarmoutStateGet, \
    (int32_t hUser, uint32_t* pdwChannelCount, uint32_t* pdwStateBits), \
    (hUser, pdwChannelCount, pdwStateBits), KESTO) \
  X(RealStreamConnect, \
    (int32_t* phStream, uint32_t hUser, const StreamConnectPara* pPara), \
    (phStream, hUser, pPara), KESTO) \
  X(RealStreamDisconnect, (uint32_t hStream), (hStream), KESTO) \
  X(HistoryStreamCreate, \
    (int32_t* phStream, uint32_t hUser, const HistoryStreamCreatePara* pPara, int32_t nTaskType), \
    (phStream, hUser, pPara, nTaskType), KESTO) \
  X(HistoryStreamMultiTypeCreate, \
    (int32_t* phStream, uint32_t hUser, const HistoryStreamCreatePara* pPara, int32_t nTaskType), \
    (phStream, hUser, pPara, nTaskType), KESTO) \
  X(HistoryStreamDestroy, (uint32_t hStream), (hStream), KESTO) \
  X(HistoryStreamPosition, \
    (uint32_t hStream, int32_t nMode, HistoryStreamTime* pTime), \
    (hStream, nMode, pTime), KESTO) \
  X(HistoryStreamSync, (uint32_t hStream, uint32_t hDest), (hStream, hDest), KESTO) \
  X(HistoryStreamUnSync, (uint32_t hStream, uint32_t hDest), (hStream, hDest), KESTO) \
  X(HistoryStreamSetSpeed, (uint32_t hStream, int32_t nSpeed), (hStream, nSpeed), KESTO) \
  X(HistoryStreamCB, \
    (uint32_t hStream, StreamMediaCallBack pfnCallBack, void* pUser), \
    (hStream, pfnCallBack, pUser), KESTO) \
  X(VoiceStreamConnect, \
    (int32_t* phVoice, uint32_t hUser, const VoiceStreamConnectPara* pPara), \
    (phVoice, hUser, pPara), KESTO) \
  X(VoiceStreamDisconnect, (uint32_t hVoice), (hVoice), KESTO) \
  X(VoiceStreamSend, (uint32_t hVoice, const MediaDataBlock* pData), (hVoice, pData), KESTO) \
  X(VoiceStreamCB, \
    (uint32_t hVoice, VoiceStreamCallBack pfnCallBack, void* pUser), \
    (hVoice, pfnCallBack, pUser), KESTO) \
  X(StreamMediaCB, \
    (uint32_t hStream, StreamMediaCallBack pfnCallBack, void* pUser), \
    (hStream, pfnCallBack, pUser), KESTO) \
  X(StreamMediaRawCB, \
    (uint32_t hStream, StreamMediaRawCallBack pfnCallBack, void* pUser), \
    (hStream, pfnCallBack, pUser), KESTO) \
  X(StreamMediaControl, (uint32_t hStream, uint32_t dwCommand), (hStream, dwCommand), KESTO) \
  X(SetStreamMediaLinkID, (uint32_t hStream, int32_t nLinkID), (hStream, nLinkID), KESTO) \
  X(QueryStreamMediaLinkID, \
    (int32_t hUser, uint32_t dwMediaType, int32_t* pnResult), \
    (hUser, dwMediaType, pnResult), KESTO) \
  X(HistoryStreamQueryConnect, \
    (int32_t* phQuery, uint32_t hUser, const HistoryQueryPara* pPara), \
    (phQuery, hUser, pPara), KESTO) \
  X(HistoryStreamMultiTypeQueryConnect, \
    (int32_t* phQuery, uint32_t hUser, const HistoryQueryPara* pPara), \
    (phQuery, hUser, pPara), KESTO) \
  X(HistoryStreamQueryDisconnect, (uint32_t hQuery), (hQuery), KESTO) \
  X(HistoryStreamQueryNext, \
    (uint32_t hQuery, HistoryQueryResult* pResult), \
    (hQuery, pResult), KESTO) \
  X(HistoryStreamMultiTypeQueryNext, \
    (uint32_t hQuery, HistoryQueryResult* pResult), \
    (hQuery, pResult), KESTO) \
  X(FileQueryConnect, \
    (int32_t* phQuery, int32_t hUser, const FileQueryPara* pPara), \
    (phQuery, hUser, pPara), KESTO) \
  X(FileQueryDisconnect, (int32_t hQuery), (hQuery), KESTO) \
  X(FileQueryNext, (int32_t hQuery, FileQueryResult* pResult), (hQuery, pResult), KESTO) \
  X(HistoryLogQueryConnect, \
    (int32_t* phQuery, uint32_t hUser, const LogQueryPara* pPara), \
    (phQuery, hUser, pPara), KESTO) \
  X(HistoryLogQueryDisconnect, (uint32_t hQuery), (hQuery), KESTO) \
  X(HistoryLogQueryNext, (uint32_t hQuery, LogQueryEntry* pEntry), (hQuery, pEntry), KESTO) \
  X(TransparentChannelConnect, \
    (int32_t* phChannel, uint32_t hUser, const TransparentChannelPara* pPara), \
    (phChannel, hUser, pPara), KESTO) \
  X(TransparentChannelDisconnect, (uint32_t hChannel), (hChannel), KESTO) \
  X(TransparentChannelWrite, \
    (uint32_t hChannel, const MediaDataBlock* pData), \
    (hChannel, pData), KESTO) \
  X(TransparentChannelCB, \
    (uint32_t hChannel, TransparentChannelCallBack pfnCallBack, void* pUser), \
    (hChannel, pfnCallBack, pUser), KESTO) \
  X(FileUploadConnect, \
    (int32_t* phStream, int32_t hUser, const FileUploadPara* pPara), \
    (phStream, hUser, pPara), KESTO) \
  X(FileUploadControl, (int32_t hStream, int32_t nControl), (hStream, nControl), KESTO) \
  X(FileUploadDisconnect, (int32_t hStream), (hStream), KESTO) \
  X(FileUploadCB, \
    (int32_t hStream, FileUploadCallBack pfnCallBack, void* pUser), \
    (hStream, pfnCallBack, pUser), KESTO) \
  X(FileDownloadConnect, \
    (int32_t* phStream, int32_t hUser, const FileDownloadPara* pPara), \
    (phStream, hUser, pPara), KESTO) \
  X(FileDownloadControl, (int32_t hStream, int32_t nControl), (hStream, nControl), KESTO) \
  X(FileDownloadDisconnect, (int32_t hStream), (hStream), KESTO) \
  X(FileDownloadCB, \
    (int32_t hStream, FileDownloadCallBack pfnCallBack, void* pUser), \
    (hStream, pfnCallBack, pUser), KESTO) \
  X(DeviceRegisterListenStart, (uint32_t dwUnused, int32_t nPort), (dwUnused, nPort), KESTO) \
  X(DeviceRegisterListenStop, (), (), KESTO) \
  X(DeviceRegisterCB, (DeviceRegisterCallBack pfnCallBack), (pfnCallBack), KESTO) \
  X(PTZControl, \
    (int32_t hUser, uint32_t dwChannel, uint32_t dwCommand, uint32_t dwParam1, uint32_t dwParam2, \
     uint32_t dwParam3, uint32_t dwParam4), \
    (hUser, dwChannel, dwCommand, dwParam1, dwParam2, dwParam3, dwParam4), KESTO) \
  X(DataExistCheck, \
    (int32_t hUser, uint32_t dwChannel, uint32_t dwMajorType, uint32_t dwMinorType, \
     const char* pszYearMonth, uint32_t* pdwResult), \
    (hUser, dwChannel, dwMajorType, dwMinorType, pszYearMonth, pdwResult), KESTO) \
  X(DiskGroupManage, \
    (int32_t hUser, uint32_t dwOperation, uint32_t dwParam1, uint32_t dwParam2, \
     uint32_t dwParam3), \
    (hUser, dwOperation, dwParam1, dwParam2, dwParam3), KESTO) \
  X(GetMultiTypeDataSize, \
    (int32_t hUser, uint32_t dwChannelBits, uint32_t dwDiskGroupType, uint32_t dwStreamType, \
     const char* pszStartTime, const char* pszEndTime, uint32_t dwUserData, uint32_t* pdwSize), \
    (hUser, dwChannelBits, dwDiskGroupType, dwStreamType, pszStartTime, pszEndTime, dwUserData, \
     pdwSize), KESTO) \
  X(GetDataSize, \
    (int32_t hUser, uint32_t dwChannelBits, uint32_t dwDiskGroupType, uint32_t dwStreamType, \
     const char* pszStartTime, const char* pszEndTime, uint32_t dwUserData, uint32_t* pdwSize), \
    (hUser, dwChannelBits, dwDiskGroupType, dwStreamType, pszStartTime, pszEndTime, dwUserData, \
     pdwSize), KESTO) \
  X(DeleteUserForceCB, \
    (DeleteUserForceCallBack pfnCallBack, void* pUser), \
    (pfnCallBack, pUser), KESTO) \
  X(StringToLattice, \
    (const char* pszText, const LatticeFont* pFont, uint8_t* pbyBuffer, uint32_t* pdwLength, \
     uint32_t* pdwWidth, uint32_t* pdwHeight), \
    (pszText, pFont, pbyBuffer, pdwLength, pdwWidth, pdwHeight), KESTO) \
  X(SetScreenSplitMode, \
    (int32_t hUser, uint32_t dwScreenDev, uint32_t dwSplitNum, const uint32_t* pdwChanList), \
    (hUser, dwScreenDev, dwSplitNum, pdwChanList), KESTO) \
  X(GetDeviceConfigFromHttp, \
    (const char* pszAddress, DeviceHttpConfig* pConfig), \
    (pszAddress, pConfig), KESTO) \
  X(DeviceProbeStart, \
    (const ProbePortRange* pPorts, DeviceProbeCallBack pfnCallBack), \
    (pPorts, pfnCallBack), KESTO) \
  X(DeviceProbeExStart, \
    (const ProbePortRange* pPorts, DeviceProbeCallBack pfnCallBack), \
    (pPorts, pfnCallBack), OWN) \
  X(DeviceProbeStop, (), (), KESTO) \
  X(DeviceProbeResearch, (const ProbePortRange* pPorts), (pPorts), KESTO) \
  X(DeviceProbeSetDeviceConfig, \
    (const uint8_t* pbyMacAddress, int32_t nPort, const DeviceProbeInfo* pInfo), \
    (pbyMacAddress, nPort, pInfo), KESTO) \
  X(DeviceProbeSetAllDeviceConfig, \
    (const ProbePortRange* pPorts, const DeviceProbeInfo* pInfo), \
    (pPorts, pInfo), KESTO) \
  X(DeviceProbeSetConfig, \
    (const uint8_t* pbyMacAddress, int32_t nPort, const ProbeAuthInfo* pAuth, \
     ProbeConfigBuffer* pBuffer), \
    (pbyMacAddress, nPort, pAuth, pBuffer), KESTO) \
  X(DeviceProbeGetConfig, \
    (const uint8_t* pbyMacAddress, int32_t nPort, const ProbeAuthInfo* pAuth, \
     ProbeConfigBuffer* pBuffer), \
    (pbyMacAddress, nPort, pAuth, pBuffer), KESTO) \
  X(PanelGetStatus, (int32_t hUser, PanelStatus* pStatus), (hUser, pStatus), KESTO) \
  X(PanelSetStatus, (int32_t hUser, const PanelStatus* pStatus), (hUser, pStatus), KESTO) \
  X(PanelControl, (int32_t hUser, const PanelControlPara* pControl), (hUser, pControl), KESTO) \
  X(SetChromaDefault, \
    (int32_t hUser, uint32_t dwChannel, uint32_t dwTimeSection), \
    (hUser, dwChannel, dwTimeSection), KESTO) \
  X(GetFileHeader, \
    (int32_t hUser, uint8_t* pbyHeader, uint32_t* pdwLength), \
    (hUser, pbyHeader, pdwLength), KESTO) \
  X(StreamTransferConnect, \
    (int32_t* phTransfer, int32_t hUser, int32_t nChannel, \
     const StreamTransferConnectPara* pPara), \
    (phTransfer, hUser, nChannel, pPara), KESTO) \
  X(StreamTransferSend, \
    (int32_t hTransfer, const StreamTransferSendPara* pData), \
    (hTransfer, pData), KESTO) \
  X(StreamTransferDisconnect, (int32_t hTransfer), (hTransfer), KESTO) \
  X(DecoderDynamicConnect, \
    (int32_t hUser, uint32_t dwChannel, const DecoderDynamicConnectPara* pPara), \
    (hUser, dwChannel, pPara), KESTO) \
  X(DecoderDynamicDisconnect, \
    (int32_t hUser, uint32_t dwDecoderChannel, uint32_t dwStreamType), \
    (hUser, dwDecoderChannel, dwStreamType), KESTO) \
  X(DecoderSetConfig, (int32_t hUser, const DecoderConfigPara* pConfig), (hUser, pConfig), KESTO) \
  X(DecoderGetConfig, (int32_t hUser, DecoderConfigPara* pConfig), (hUser, pConfig), KESTO) \
  X(DecoderSetChannelConfig, \
    (int32_t hUser, uint32_t dwChannel, const DecoderChannelConfigPara* pConfig), \
    (hUser, dwChannel, pConfig), KESTO) \
  X(DecoderGetChannelConfig, \
    (int32_t hUser, uint32_t dwChannel, DecoderChannelConfigPara* pConfig), \
    (hUser, dwChannel, pConfig), KESTO) \
  X(DecoderSetVideoStandard, \
    (int32_t hUser, uint32_t dwChannel, const uint32_t* pdwStandard), \
    (hUser, dwChannel, pdwStandard), KESTO) \
  X(DecoderGetVideoStandard, \
    (int32_t hUser, uint32_t dwChannel, uint32_t* pdwStandard), \
    (hUser, dwChannel, pdwStandard), KESTO) \
  X(DecoderSetChannelLoopConfig, \
    (int32_t hUser, uint32_t dwChannel, const DecoderLoopConfig* pConfig), \
    (hUser, dwChannel, pConfig), KESTO) \
  X(DecoderGetChannelLoopConfig, \
    (int32_t hUser, uint32_t dwDecoderChannel, DecoderLoopConfig* pConfig), \
    (hUser, dwDecoderChannel, pConfig), KESTO) \
  X(DecoderChannelSetLoopEnable, \
    (int32_t hUser, uint32_t dwDecoderChannel, uint32_t dwStatus), \
    (hUser, dwDecoderChannel, dwStatus), KESTO) \
  X(DecoderChannelGetLoopEnable, \
    (int32_t hUser, uint32_t dwDecoderChannel, uint32_t* pdwStatus), \
    (hUser, dwDecoderChannel, pdwStatus), KESTO) \
  X(DecoderGetLoopEnable, (int32_t hUser, DecoderLoopStatusList* pList), (hUser, pList), KESTO) \
  X(DecoderGetChannelInformation, \
    (int32_t hUser, uint32_t dwChannel, DecoderChannelInfo* pInfo), \
    (hUser, dwChannel, pInfo), KESTO) \
  X(DecoderChannelGetStatus, (int32_t hUser, DecoderStatusList* pList), (hUser, pList), KESTO) \
  X(DecoderChannelSetPlayStatus, \
    (int32_t hUser, uint32_t dwChannel, const DecoderPlayControlPara* pControl), \
    (hUser, dwChannel, pControl), KESTO) \
  X(DecoderChannelGetPlayStatus, \
    (int32_t hUser, DecoderPlayStatusList* pList), \
    (hUser, pList), KESTO) \
  X(UploadLogo, \
    (uint32_t hUser, int32_t nChannel, const LogoUploadPara* pLogo), \
    (hUser, nChannel, pLogo), KESTO) \
  X(DecoderChannelLogoSwitch, \
    (int32_t hUser, uint32_t dwChannel, uint32_t dwOperation), \
    (hUser, dwChannel, dwOperation), KESTO) \
  X(DecoderChannelDisplayControl, \
    (int32_t hUser, uint32_t dwDisplayChannel, const DecoderDisplayControlPara* pControl), \
    (hUser, dwDisplayChannel, pControl), KESTO) \
  X(DecoderSetDisplayConfig, \
    (int32_t hUser, uint32_t dwDisplay, const DecoderDisplayConfigPara* pConfig), \
    (hUser, dwDisplay, pConfig), KESTO) \
  X(DecoderGetDisplayConfig, \
    (int32_t hUser, uint32_t dwDisplay, DecoderDisplayConfigPara* pConfig), \
    (hUser, dwDisplay, pConfig), KESTO) \
  X(TransmitHistoryStreamQueryConnect, \
    (int32_t* phQuery, uint32_t hUser, const TransmitHistoryQueryPara* pPara), \
    (phQuery, hUser, pPara), KESTO) \
  X(TransmitHistoryStreamQueryDisconnect, (uint32_t hQuery), (hQuery), KESTO) \
  X(TransmitHistoryStreamQueryNext, \
    (uint32_t hQuery, HistoryQueryResult* pResult), \
    (hQuery, pResult), KESTO) \
  X(DeviceIsOnline, \
    (const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs), \
    (pszAddress, dwPort, dwTimeoutMs), KESTO) \
  X(GetSDKVersion, \
    (const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs, int32_t* pnVersion), \
    (pszAddress, dwPort, dwTimeoutMs, pnVersion), KESTO) \
  X(GetSDKVersionByHandle, (int32_t hUser, int32_t* pnVersion), (hUser, pnVersion), KESTO) \
  X(DecoderChannelGetOSDTime, \
    (int32_t hUser, uint32_t dwChannel, DecoderOsdTime* pTime, uint32_t dwReserve), \
    (hUser, dwChannel, pTime, dwReserve), KESTO) \
  X(SetProtocolInterface, (IProtocol* pProtocol), (pProtocol), OWN) \
  X(RegisterDetectOver, (DetectOverCallBack pfnCallBack), (pfnCallBack), OWN)
// clang-format on

namespace Adapter_ProtocolSet {

// The function pointer type of every operation: StartFunction, UserLoginFunction, ...
#define ADAPTER_DECLARE_FUNCTION_TYPE(name, parameters, arguments, twin) \
  using name##Function = int32_t(*) parameters;
ADAPTER_PROTOCOL_OPERATIONS(ADAPTER_DECLARE_FUNCTION_TYPE)
#undef ADAPTER_DECLARE_FUNCTION_TYPE

// What an operation answers when its set's library lacks the function.
inline constexpr int32_t kResultNotAvailable = 1;

}  // namespace Adapter_ProtocolSet
