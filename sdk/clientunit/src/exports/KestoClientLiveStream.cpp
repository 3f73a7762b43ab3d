// Live streams, and the stream-control and link-id exports that every stream kind shares.

#include "CExportFrame.h"
#include "KestoExport.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

namespace {

constexpr int32_t kTransferModeTcp = 1;
constexpr int32_t kTransferModeUdp = 2;  // passes the range check and is refused with 31
constexpr int32_t kMaxMediaType = 5;
constexpr uint32_t kMaxLinkIdMediaType = 6;
constexpr uint32_t kCommandStart = 1;
constexpr uint32_t kCommandSpeed = 3;

}  // namespace

KESTO_EXPORT int32_t KestoClient_RealStreamConnect(int32_t* phStream, uint32_t hUser,
                                                   const StreamConnectPara* pPara) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hUser)) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    if (phStream == nullptr || pPara == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (pPara->m_nTransferMode < kTransferModeTcp || pPara->m_nTransferMode > kTransferModeUdp ||
        pPara->m_nMediaType < 1 || pPara->m_nMediaType > kMaxMediaType)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (pPara->m_nTransferMode == kTransferModeUdp) return frame.Fail(CLIENT_RESULT_NOT_AVAILABLE);
    if (CExportFrame::IsClassicHandle(hUser))
      return frame.NoClassicClient(CLIENT_RESULT_BAD_HANDLE);
    return frame.NoClient(CLIENT_RESULT_BAD_HANDLE);
  });
}

KESTO_EXPORT int32_t KestoClient_RealStreamDisconnect(uint32_t hStream) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hStream)) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    if (CExportFrame::IsClassicHandle(hStream))
      return frame.NoClassicClient(CLIENT_RESULT_BAD_HANDLE);
    return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
  });
}

KESTO_EXPORT int32_t KestoClient_StreamMediaCB(uint32_t hStream, StreamMediaCallBack pfnCallBack,
                                               [[maybe_unused]] void* pUser) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hStream)) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    if (pfnCallBack == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hStream)) return frame.NoClassicClient(CLIENT_RESULT_FAILED);
    return frame.NoStreamEntry(CLIENT_RESULT_FAILED);
  });
}

KESTO_EXPORT int32_t KestoClient_StreamMediaRawCB(uint32_t hStream,
                                                  StreamMediaRawCallBack pfnCallBack,
                                                  [[maybe_unused]] void* pUser) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hStream)) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    if (pfnCallBack == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hStream)) return frame.Fail(CLIENT_RESULT_NOT_AVAILABLE);
    return frame.NoStreamEntry(CLIENT_RESULT_FAILED);
  });
}

KESTO_EXPORT int32_t KestoClient_StreamMediaControl(uint32_t hStream, uint32_t dwCommand) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hStream)) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    if (dwCommand < kCommandStart || dwCommand > kCommandSpeed)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hStream)) return frame.NoClassicClient(CLIENT_RESULT_FAILED);
    return frame.NoStreamEntry(CLIENT_RESULT_BAD_ARGUMENT);
  });
}

KESTO_EXPORT int32_t KestoClient_SetStreamMediaLinkID(uint32_t hStream,
                                                      [[maybe_unused]] int32_t nLinkID) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hStream)) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    if (CExportFrame::IsClassicHandle(hStream)) return frame.Fail(CLIENT_RESULT_NOT_AVAILABLE);
    return frame.NoStreamEntry(CLIENT_RESULT_BAD_ARGUMENT);
  });
}

KESTO_EXPORT int32_t KestoClient_QueryStreamMediaLinkID(int32_t hUser, uint32_t dwMediaType,
                                                        int32_t* pnResult) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hUser)) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    if (pnResult == nullptr || dwMediaType < 1 || dwMediaType > kMaxLinkIdMediaType)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // No classic form: the client look-up refuses handles of 512 and more as well.
    return frame.NoClient(CLIENT_RESULT_BAD_HANDLE);
  });
}
