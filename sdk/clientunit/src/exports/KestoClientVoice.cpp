// Talk-back voice sessions.

#include "CExportFrame.h"
#include "KestoExport.h"
#include "SdkLog.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

namespace {

constexpr int32_t kTransferModeTcp = 1;
constexpr int32_t kTransferModeUdp = 2;  // passes the range check and is refused with 31
constexpr int32_t kMaxVoiceMode = 5;

}  // namespace

KESTO_EXPORT int32_t KestoClient_VoiceStreamConnect(int32_t* phVoice, uint32_t hUser,
                                                    const VoiceStreamConnectPara* pPara) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (phVoice == nullptr || CExportFrame::IsInvalidHandle(hUser) || pPara == nullptr)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (pPara->m_nTransferMode < kTransferModeTcp || pPara->m_nTransferMode > kTransferModeUdp ||
        pPara->m_nVoiceMode < 1 || pPara->m_nVoiceMode > kMaxVoiceMode)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (pPara->m_nTransferMode == kTransferModeUdp) return frame.Fail(CLIENT_RESULT_NOT_AVAILABLE);
    if (CExportFrame::IsClassicHandle(hUser))
      return frame.NoClassicClient(CLIENT_RESULT_BAD_HANDLE);
    return frame.NoClient(CLIENT_RESULT_BAD_HANDLE);
  });
}

KESTO_EXPORT int32_t KestoClient_VoiceStreamSend(uint32_t hVoice, const MediaDataBlock* pData) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hVoice) || pData == nullptr)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hVoice))
      return frame.NoClassicClient(CLIENT_RESULT_BAD_HANDLE);
    // A block that cannot be queued on an open session is dropped and still answered with 0; a
    // handle that names no voice session is refused with 3 instead of being reported as sent.
    return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
  });
}

KESTO_EXPORT int32_t KestoClient_VoiceStreamCB(uint32_t hVoice, VoiceStreamCallBack pfnCallBack,
                                               [[maybe_unused]] void* pUser) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hVoice) || pfnCallBack == nullptr)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hVoice)) return frame.NoClassicClient(CLIENT_RESULT_FAILED);
    return frame.NoStreamEntry(CLIENT_RESULT_FAILED);
  });
}

KESTO_EXPORT int32_t KestoClient_VoiceStreamDisconnect(uint32_t hVoice) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hVoice)) return frame.Fail(CLIENT_RESULT_FAILED);
    if (CExportFrame::IsClassicHandle(hVoice))
      return frame.NoClassicClient(CLIENT_RESULT_BAD_HANDLE);
    SdkLog("KestoClient_VoiceStreamDisconnect \n");
    return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
  });
}
