// Decoder control: a decoder device pulls streams from sources and shows them on its outputs.
// Private protocol only; no decoder command has a classic counterpart.

#include "CExportFrame.h"
#include "KestoExport.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

namespace {

// The steps every decoder command shares up to the client look-up: the library state, the
// record pointer (when the command takes one), then a classic handle is refused with 18.
int DecoderCommandFrame(const CExportFrame& frame, int32_t hUser, bool bRecordPresent) {
  if (int nResult = frame.CheckStarted()) return nResult;
  if (!bRecordPresent) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
  if (CExportFrame::IsClassicHandle(hUser)) return frame.Fail(CLIENT_RESULT_NO_CLIENT);
  return frame.NoClient(CLIENT_RESULT_NO_CLIENT);
}

}  // namespace

KESTO_EXPORT int32_t KestoClient_DecoderDynamicConnect(int32_t hUser,
                                                       [[maybe_unused]] uint32_t dwChannel,
                                                       const DecoderDynamicConnectPara* pPara) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return DecoderCommandFrame(frame, hUser, pPara != nullptr);
  });
}

KESTO_EXPORT int32_t
KestoClient_DecoderDynamicDisconnect(int32_t hUser, [[maybe_unused]] uint32_t dwDecoderChannel,
                                     [[maybe_unused]] uint32_t dwStreamType) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return DecoderCommandFrame(frame, hUser, true);
  });
}

KESTO_EXPORT int32_t KestoClient_DecoderGetChannelLoopConfig(
    int32_t hUser, [[maybe_unused]] uint32_t dwDecoderChannel, DecoderLoopConfig* pConfig) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return DecoderCommandFrame(frame, hUser, pConfig != nullptr);
  });
}

KESTO_EXPORT int32_t KestoClient_DecoderSetChannelLoopConfig(int32_t hUser,
                                                             [[maybe_unused]] uint32_t dwChannel,
                                                             const DecoderLoopConfig* pConfig) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return DecoderCommandFrame(frame, hUser, pConfig != nullptr);
  });
}

KESTO_EXPORT int32_t KestoClient_DecoderChannelGetLoopEnable(
    int32_t hUser, [[maybe_unused]] uint32_t dwDecoderChannel, uint32_t* pdwStatus) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return DecoderCommandFrame(frame, hUser, pdwStatus != nullptr);
  });
}

KESTO_EXPORT int32_t KestoClient_DecoderChannelSetLoopEnable(
    int32_t hUser, [[maybe_unused]] uint32_t dwDecoderChannel, [[maybe_unused]] uint32_t dwStatus) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return DecoderCommandFrame(frame, hUser, true);
  });
}

KESTO_EXPORT int32_t KestoClient_DecoderGetLoopEnable(int32_t hUser, DecoderLoopStatusList* pList) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return DecoderCommandFrame(frame, hUser, pList != nullptr);
  });
}

KESTO_EXPORT int32_t KestoClient_DecoderSetConfig(int32_t hUser, const DecoderConfigPara* pConfig) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return DecoderCommandFrame(frame, hUser, pConfig != nullptr);
  });
}

KESTO_EXPORT int32_t KestoClient_DecoderGetConfig(int32_t hUser, DecoderConfigPara* pConfig) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return DecoderCommandFrame(frame, hUser, pConfig != nullptr);
  });
}

KESTO_EXPORT int32_t KestoClient_DecoderSetChannelConfig(int32_t hUser,
                                                         [[maybe_unused]] uint32_t dwChannel,
                                                         const DecoderChannelConfigPara* pConfig) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return DecoderCommandFrame(frame, hUser, pConfig != nullptr);
  });
}

KESTO_EXPORT int32_t KestoClient_DecoderGetChannelConfig(int32_t hUser,
                                                         [[maybe_unused]] uint32_t dwChannel,
                                                         DecoderChannelConfigPara* pConfig) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return DecoderCommandFrame(frame, hUser, pConfig != nullptr);
  });
}

KESTO_EXPORT int32_t KestoClient_DecoderSetVideoStandard(int32_t hUser,
                                                         [[maybe_unused]] uint32_t dwChannel,
                                                         const uint32_t* pdwStandard) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return DecoderCommandFrame(frame, hUser, pdwStandard != nullptr);
  });
}

KESTO_EXPORT int32_t KestoClient_DecoderGetVideoStandard(int32_t hUser,
                                                         [[maybe_unused]] uint32_t dwChannel,
                                                         uint32_t* pdwStandard) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return DecoderCommandFrame(frame, hUser, pdwStandard != nullptr);
  });
}

KESTO_EXPORT int32_t KestoClient_DecoderGetChannelInformation(int32_t hUser,
                                                              [[maybe_unused]] uint32_t dwChannel,
                                                              DecoderChannelInfo* pInfo) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return DecoderCommandFrame(frame, hUser, pInfo != nullptr);
  });
}

KESTO_EXPORT int32_t KestoClient_DecoderChannelGetStatus(int32_t hUser, DecoderStatusList* pList) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return DecoderCommandFrame(frame, hUser, pList != nullptr);
  });
}

KESTO_EXPORT int32_t KestoClient_DecoderChannelSetPlayStatus(
    int32_t hUser, [[maybe_unused]] uint32_t dwChannel, const DecoderPlayControlPara* pControl) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return DecoderCommandFrame(frame, hUser, pControl != nullptr);
  });
}

KESTO_EXPORT int32_t KestoClient_DecoderChannelGetPlayStatus(int32_t hUser,
                                                             DecoderPlayStatusList* pList) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return DecoderCommandFrame(frame, hUser, pList != nullptr);
  });
}

KESTO_EXPORT int32_t KestoClient_DecoderChannelLogoSwitch(int32_t hUser,
                                                          [[maybe_unused]] uint32_t dwChannel,
                                                          [[maybe_unused]] uint32_t dwOperation) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return DecoderCommandFrame(frame, hUser, true);
  });
}

KESTO_EXPORT int32_t
KestoClient_DecoderChannelDisplayControl(int32_t hUser, [[maybe_unused]] uint32_t dwDisplayChannel,
                                         const DecoderDisplayControlPara* pControl) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return DecoderCommandFrame(frame, hUser, pControl != nullptr);
  });
}

KESTO_EXPORT int32_t KestoClient_DecoderSetDisplayConfig(int32_t hUser,
                                                         [[maybe_unused]] uint32_t dwDisplay,
                                                         const DecoderDisplayConfigPara* pConfig) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return DecoderCommandFrame(frame, hUser, pConfig != nullptr);
  });
}

KESTO_EXPORT int32_t KestoClient_DecoderGetDisplayConfig(int32_t hUser,
                                                         [[maybe_unused]] uint32_t dwDisplay,
                                                         DecoderDisplayConfigPara* pConfig) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return DecoderCommandFrame(frame, hUser, pConfig != nullptr);
  });
}

KESTO_EXPORT int32_t KestoClient_DecoderChannelGetOSDTime(int32_t hUser,
                                                          [[maybe_unused]] uint32_t dwChannel,
                                                          DecoderOsdTime* pTime,
                                                          [[maybe_unused]] uint32_t dwReserve) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return DecoderCommandFrame(frame, hUser, pTime != nullptr);
  });
}
