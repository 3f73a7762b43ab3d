// Exports whose first argument is a user handle: the login's library is called with its own user
// handle in place of the adapter's.

#include "Brevan.h"
#include "BrevanRouting.h"
#include "KestoExport.h"

using Adapter_Routing::CClientProtocolBase;
using Adapter_Routing::UserOperation;

KESTO_EXPORT int32_t Brevan_SetConfig(int32_t hUser, CfgInfoBuffer* pBuffer) {
  // The member pointer chooses the library function, and the protocol of the login chooses the
  // library it runs in, so one line serves all protocols. pBuffer is not const even though this
  // export sets a configuration: the library may write into it, and a caller should not count on
  // finding it unchanged.
  return UserOperation(__func__, static_cast<int32_t>(hUser), &CClientProtocolBase::SetConfig,
                       pBuffer);
}

KESTO_EXPORT int32_t Brevan_SetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer) {
  // The V2 export differs in both the buffer type and the member. The two must change together,
  // since CfgInfoBuffer and CfgInfoBufferV2 are separate types and each member is given its own.
  return UserOperation(__func__, static_cast<int32_t>(hUser), &CClientProtocolBase::SetConfigV2,
                       pBuffer);
}

KESTO_EXPORT int32_t Brevan_GetConfig(int32_t hUser, CfgInfoBuffer* pBuffer) {
  // The marker goes out before the handle is looked up.
  ADAPTER_LOG_WORD_AS(__func__, "*************************************Brevan_GetConfig");
  // hUser is int32_t already and is passed without the cast that the neighbouring exports write;
  // the result is the same. The configuration comes back through pBuffer, while the return value
  // carries only the outcome of the call.
  return UserOperation(__func__, hUser, &CClientProtocolBase::GetConfig, pBuffer);
}

KESTO_EXPORT int32_t Brevan_GetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer) {
  // Unlike Brevan_GetConfig, this export logs no marker of its own, so a search of the log for
  // that marker finds the calls of the first version only.
  return UserOperation(__func__, static_cast<int32_t>(hUser), &CClientProtocolBase::GetConfigV2,
                       pBuffer);
}

KESTO_EXPORT int32_t Brevan_DeviceControl(int32_t hUser, uint32_t dwOperation) {
  // dwOperation is passed on as it is. An unknown operation is not caught here, and what comes
  // back for it is the result of the routed call.
  return UserOperation(__func__, static_cast<int32_t>(hUser), &CClientProtocolBase::DeviceControl,
                       dwOperation);
}

KESTO_EXPORT int32_t Brevan_ForceIFrame(int32_t hUser, uint32_t dwChannel) {
  return UserOperation(__func__, static_cast<int32_t>(hUser), &CClientProtocolBase::ForceIFrame,
                       dwChannel);
}

KESTO_EXPORT int32_t Brevan_AlarmClear(int32_t hUser, uint32_t dwChannel, uint32_t dwAlarmType) {
  // dwChannel and dwAlarmType have the same type, so swapping them would compile and clear the
  // wrong alarm. The order has to follow the library member, as it does in the other exports with
  // several uint32_t arguments.
  return UserOperation(__func__, static_cast<int32_t>(hUser), &CClientProtocolBase::AlarmClear,
                       dwChannel, dwAlarmType);
}

KESTO_EXPORT int32_t Brevan_ImageCapture(int32_t hUser, uint32_t dwChannel, uint32_t dwImageFormat,
                                         ImageCaptureResult* pResult) {
  // The image is returned through pResult, which is the caller's structure and must stay valid
  // until the call returns. No handle is created, so a capture has nothing to close.
  return UserOperation(__func__, static_cast<int32_t>(hUser), &CClientProtocolBase::ImageCapture,
                       dwChannel, dwImageFormat, pResult);
}

KESTO_EXPORT int32_t Brevan_FileLock(int32_t hUser, const char* pszFileName, uint32_t dwOperation) {
  // The file is named by a string and not by a stream handle, so locking does not need an open
  // query or download. The pointer is passed on and the text is not examined here.
  return UserOperation(__func__, static_cast<int32_t>(hUser), &CClientProtocolBase::FileLock,
                       pszFileName, dwOperation);
}

KESTO_EXPORT int32_t Brevan_RecordControl(int32_t hUser, uint32_t dwChannel,
                                          uint32_t dwRecordType) {
  return UserOperation(__func__, static_cast<int32_t>(hUser), &CClientProtocolBase::RecordControl,
                       dwChannel, dwRecordType);
}

KESTO_EXPORT int32_t Brevan_AlarmoutControl(int32_t hUser, uint32_t dwChannel, uint32_t dwSwitch) {
  return UserOperation(__func__, static_cast<int32_t>(hUser), &CClientProtocolBase::AlarmoutControl,
                       dwChannel, dwSwitch);
}

KESTO_EXPORT int32_t Brevan_AlarminStateGet(int32_t hUser, uint32_t* pdwChannelCount,
                                            uint32_t* pdwStateBits) {
  // Two results come back through two pointers of the same type, the channel count first and the
  // state bits second. Swapped pointers would compile and leave the count in the caller's bit
  // variable.
  return UserOperation(__func__, static_cast<int32_t>(hUser), &CClientProtocolBase::AlarminStateGet,
                       pdwChannelCount, pdwStateBits);
}

KESTO_EXPORT int32_t Brevan_AlarmoutStateGet(int32_t hUser, uint32_t* pdwChannelCount,
                                             uint32_t* pdwStateBits) {
  // The argument order matches Brevan_AlarminStateGet, so a caller can handle inputs and outputs
  // with the same code. Only the member pointer tells the two exports apart.
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::AlarmoutStateGet, pdwChannelCount, pdwStateBits);
}

KESTO_EXPORT int32_t Brevan_QueryStreamMediaLinkID(int32_t hUser, uint32_t dwMediaType,
                                                   int32_t* pnResult) {
  // This query runs on the login, whereas Brevan_SetStreamMediaLinkID works on an open stream. The
  // handle here must therefore be the one from Brevan_UserLogin, and passing a stream's index
  // would address whatever login has that number.
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::QueryStreamMediaLinkID, dwMediaType, pnResult);
}

KESTO_EXPORT int32_t Brevan_PTZControl(int32_t hUser, uint32_t dwChannel, uint32_t dwCommand,
                                       uint32_t dwParam1, uint32_t dwParam2, uint32_t dwParam3,
                                       uint32_t dwParam4) {
  // All six arguments after the member are uint32_t, so the compiler cannot notice a wrong order.
  // The four parameters are forwarded even if a command does not use them; their meaning depends
  // on dwCommand and is not interpreted here.
  return UserOperation(__func__, static_cast<int32_t>(hUser), &CClientProtocolBase::PTZControl,
                       dwChannel, dwCommand, dwParam1, dwParam2, dwParam3, dwParam4);
}

KESTO_EXPORT int32_t Brevan_DataExistCheck(int32_t hUser, uint32_t dwChannel, uint32_t dwMajorType,
                                           uint32_t dwMinorType, const char* pszYearMonth,
                                           uint32_t* pdwResult) {
  // The answer goes to pdwResult and the return value tells how the call went, so a caller has to
  // look at both: a successful call does not by itself mean that data exist.
  return UserOperation(__func__, static_cast<int32_t>(hUser), &CClientProtocolBase::DataExistCheck,
                       dwChannel, dwMajorType, dwMinorType, pszYearMonth, pdwResult);
}

KESTO_EXPORT int32_t Brevan_DiskGroupManage(int32_t hUser, uint32_t dwOperation, uint32_t dwParam1,
                                            uint32_t dwParam2, uint32_t dwParam3) {
  // The three parameters are passed on for every dwOperation. Which of them count is left to the
  // library, so this export needs no change when an operation uses more or fewer of them.
  return UserOperation(__func__, static_cast<int32_t>(hUser), &CClientProtocolBase::DiskGroupManage,
                       dwOperation, dwParam1, dwParam2, dwParam3);
}

KESTO_EXPORT int32_t Brevan_GetMultiTypeDataSize(int32_t hUser, uint32_t dwChannelBits,
                                                 uint32_t dwDiskGroupType, uint32_t dwStreamType,
                                                 const char* pszStartTime, const char* pszEndTime,
                                                 uint32_t dwUserData, uint32_t* pdwSize) {
  // pszStartTime and pszEndTime are neighbours of the same type and are neither compared nor
  // parsed here. A reversed pair reaches the library reversed. The size itself is returned through
  // pdwSize.
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::GetMultiTypeDataSize, dwChannelBits, dwDiskGroupType,
                       dwStreamType, pszStartTime, pszEndTime, dwUserData, pdwSize);
}

KESTO_EXPORT int32_t Brevan_GetDataSize(int32_t hUser, uint32_t dwChannelBits,
                                        uint32_t dwDiskGroupType, uint32_t dwStreamType,
                                        const char* pszStartTime, const char* pszEndTime,
                                        uint32_t dwUserData, uint32_t* pdwSize) {
  // The parameter list is the same as that of Brevan_GetMultiTypeDataSize, so the member pointer
  // is the only thing that separates the two. Naming the wrong one would compile and return a size
  // from the other calculation.
  return UserOperation(__func__, static_cast<int32_t>(hUser), &CClientProtocolBase::GetDataSize,
                       dwChannelBits, dwDiskGroupType, dwStreamType, pszStartTime, pszEndTime,
                       dwUserData, pdwSize);
}

KESTO_EXPORT int32_t Brevan_SetScreenSplitMode(int32_t hUser, uint32_t dwScreenDev,
                                               uint32_t dwSplitNum, const uint32_t* pdwChanList) {
  // pdwChanList is a bare pointer and carries no length. Nothing here compares it with dwSplitNum,
  // so the caller has to supply as many entries as the library reads for the chosen split.
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::SetScreenSplitMode, dwScreenDev, dwSplitNum,
                       pdwChanList);
}

KESTO_EXPORT int32_t Brevan_PanelGetStatus(int32_t hUser, PanelStatus* pStatus) {
  return UserOperation(__func__, static_cast<int32_t>(hUser), &CClientProtocolBase::PanelGetStatus,
                       pStatus);
}

KESTO_EXPORT int32_t Brevan_PanelSetStatus(int32_t hUser, const PanelStatus* pStatus) {
  // The status is const here and writable in Brevan_PanelGetStatus, although both use PanelStatus.
  // A caller can thus read the status, change a field and hand the same structure back.
  return UserOperation(__func__, static_cast<int32_t>(hUser), &CClientProtocolBase::PanelSetStatus,
                       pStatus);
}

KESTO_EXPORT int32_t Brevan_PanelControl(int32_t hUser, const PanelControlPara* pControl) {
  return UserOperation(__func__, static_cast<int32_t>(hUser), &CClientProtocolBase::PanelControl,
                       pControl);
}

KESTO_EXPORT int32_t Brevan_SetChromaDefault(int32_t hUser, uint32_t dwChannel,
                                             uint32_t dwTimeSection) {
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::SetChromaDefault, dwChannel, dwTimeSection);
}

KESTO_EXPORT int32_t Brevan_DecoderDynamicConnect(int32_t hUser, uint32_t dwChannel,
                                                  const DecoderDynamicConnectPara* pPara) {
  // No handle comes back from this connect, and no slot of the stream table is involved. The
  // connection is known by the login and dwChannel alone, so the caller has to keep these to end
  // it later.
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::DecoderDynamicConnect, dwChannel, pPara);
}

KESTO_EXPORT int32_t Brevan_DecoderDynamicDisconnect(int32_t hUser, uint32_t dwDecoderChannel,
                                                     uint32_t dwStreamType) {
  // This is an ordinary user operation and not a CloseOperation, because the matching connect
  // created no stream handle. The decoder channel and stream type say what to disconnect.
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::DecoderDynamicDisconnect, dwDecoderChannel,
                       dwStreamType);
}

KESTO_EXPORT int32_t Brevan_DecoderSetConfig(int32_t hUser, const DecoderConfigPara* pConfig) {
  // This configuration applies to the login as a whole and takes no channel. Settings of a single
  // channel go through Brevan_DecoderSetChannelConfig with its own structure type.
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::DecoderSetConfig, pConfig);
}

KESTO_EXPORT int32_t Brevan_DecoderGetConfig(int32_t hUser, DecoderConfigPara* pConfig) {
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::DecoderGetConfig, pConfig);
}

KESTO_EXPORT int32_t Brevan_DecoderSetChannelConfig(int32_t hUser, uint32_t dwChannel,
                                                    const DecoderChannelConfigPara* pConfig) {
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::DecoderSetChannelConfig, dwChannel, pConfig);
}

KESTO_EXPORT int32_t Brevan_DecoderGetChannelConfig(int32_t hUser, uint32_t dwChannel,
                                                    DecoderChannelConfigPara* pConfig) {
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::DecoderGetChannelConfig, dwChannel, pConfig);
}

KESTO_EXPORT int32_t Brevan_DecoderSetVideoStandard(int32_t hUser, uint32_t dwChannel,
                                                    const uint32_t* pdwStandard) {
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::DecoderSetVideoStandard, dwChannel, pdwStandard);
}

KESTO_EXPORT int32_t Brevan_DecoderGetVideoStandard(int32_t hUser, uint32_t dwChannel,
                                                    uint32_t* pdwStandard) {
  // The standard is returned through pdwStandard. The set export also takes it by pointer, as
  // const, and not by value, so a caller can pass the same variable to both.
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::DecoderGetVideoStandard, dwChannel, pdwStandard);
}

KESTO_EXPORT int32_t Brevan_DecoderSetChannelLoopConfig(int32_t hUser, uint32_t dwChannel,
                                                        const DecoderLoopConfig* pConfig) {
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::DecoderSetChannelLoopConfig, dwChannel, pConfig);
}

KESTO_EXPORT int32_t Brevan_DecoderGetChannelLoopConfig(int32_t hUser, uint32_t dwDecoderChannel,
                                                        DecoderLoopConfig* pConfig) {
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::DecoderGetChannelLoopConfig, dwDecoderChannel,
                       pConfig);
}

KESTO_EXPORT int32_t Brevan_DecoderChannelSetLoopEnable(int32_t hUser, uint32_t dwDecoderChannel,
                                                        uint32_t dwStatus) {
  // Switching the loop on or off is separate from configuring it: dwStatus is a plain value here,
  // and the loop's contents go through Brevan_DecoderSetChannelLoopConfig.
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::DecoderChannelSetLoopEnable, dwDecoderChannel,
                       dwStatus);
}

KESTO_EXPORT int32_t Brevan_DecoderChannelGetLoopEnable(int32_t hUser, uint32_t dwDecoderChannel,
                                                        uint32_t* pdwStatus) {
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::DecoderChannelGetLoopEnable, dwDecoderChannel,
                       pdwStatus);
}

KESTO_EXPORT int32_t Brevan_DecoderGetLoopEnable(int32_t hUser, DecoderLoopStatusList* pList) {
  // Without a channel argument, this export fills a list for the login in one call, while
  // Brevan_DecoderChannelGetLoopEnable asks about one channel and returns a single number.
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::DecoderGetLoopEnable, pList);
}

KESTO_EXPORT int32_t Brevan_DecoderGetChannelInformation(int32_t hUser, uint32_t dwChannel,
                                                         DecoderChannelInfo* pInfo) {
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::DecoderGetChannelInformation, dwChannel, pInfo);
}

KESTO_EXPORT int32_t Brevan_DecoderChannelGetStatus(int32_t hUser, DecoderStatusList* pList) {
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::DecoderChannelGetStatus, pList);
}

KESTO_EXPORT int32_t Brevan_DecoderChannelSetPlayStatus(int32_t hUser, uint32_t dwChannel,
                                                        const DecoderPlayControlPara* pControl) {
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::DecoderChannelSetPlayStatus, dwChannel, pControl);
}

KESTO_EXPORT int32_t Brevan_DecoderChannelGetPlayStatus(int32_t hUser,
                                                        DecoderPlayStatusList* pList) {
  // Setting and getting are not symmetrical: Brevan_DecoderChannelSetPlayStatus takes one channel
  // and a control structure, whereas this call takes no channel and fills a list. What one returns
  // cannot be handed to the other.
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::DecoderChannelGetPlayStatus, pList);
}

KESTO_EXPORT int32_t Brevan_UploadLogo(uint32_t hUser, int32_t nChannel,
                                       const LogoUploadPara* pLogo) {
  // This export declares hUser as uint32_t while the others in this group use int32_t, so here the
  // cast does convert. A login handle such as 2 stays 2, and 0xFFFFFFFF becomes -1 before the
  // lookup.
  return UserOperation(__func__, static_cast<int32_t>(hUser), &CClientProtocolBase::UploadLogo,
                       nChannel, pLogo);
}

KESTO_EXPORT int32_t Brevan_DecoderChannelLogoSwitch(int32_t hUser, uint32_t dwChannel,
                                                     uint32_t dwOperation) {
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::DecoderChannelLogoSwitch, dwChannel, dwOperation);
}

KESTO_EXPORT int32_t Brevan_DecoderChannelDisplayControl(
    int32_t hUser, uint32_t dwDisplayChannel, const DecoderDisplayControlPara* pControl) {
  // dwDisplayChannel numbers a display channel and pControl is const, so this call only hands in a
  // request; whatever it brings back is in the return value.
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::DecoderChannelDisplayControl, dwDisplayChannel,
                       pControl);
}

KESTO_EXPORT int32_t Brevan_DecoderSetDisplayConfig(int32_t hUser, uint32_t dwDisplay,
                                                    const DecoderDisplayConfigPara* pConfig) {
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::DecoderSetDisplayConfig, dwDisplay, pConfig);
}

KESTO_EXPORT int32_t Brevan_DecoderGetDisplayConfig(int32_t hUser, uint32_t dwDisplay,
                                                    DecoderDisplayConfigPara* pConfig) {
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::DecoderGetDisplayConfig, dwDisplay, pConfig);
}

KESTO_EXPORT int32_t Brevan_GetSDKVersionByHandle(int32_t hUser, int32_t* pnVersion) {
  // The version is asked for through a login because each login belongs to one of the protocol
  // libraries, and two logins may therefore report different versions. It goes to pnVersion and
  // must not be confused with the returned result code.
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::GetSDKVersionByHandle, pnVersion);
}

KESTO_EXPORT int32_t Brevan_DecoderChannelGetOSDTime(int32_t hUser, uint32_t dwChannel,
                                                     DecoderOsdTime* pTime, uint32_t dwReserve) {
  // dwReserve is forwarded and not replaced by a constant, so the library sees exactly what the
  // caller passed. It has to stay the last argument, after the pointer that receives the time.
  return UserOperation(__func__, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::DecoderChannelGetOSDTime, dwChannel, pTime, dwReserve);
}
