// Uploads of local files to a device.

#include "CExportFrame.h"
#include "KestoExport.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

namespace {

constexpr int32_t kControlStart = 1;

}  // namespace

KESTO_EXPORT int32_t KestoClient_FileUploadConnect(int32_t* phStream, int32_t hUser,
                                                   const FileUploadPara* pPara) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (phStream == nullptr || pPara == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hUser))
      return frame.NoClassicClient(CLIENT_RESULT_BAD_HANDLE);
    return frame.NoClient(CLIENT_RESULT_NO_CLIENT);
  });
}

KESTO_EXPORT int32_t KestoClient_FileUploadControl(int32_t hStream, int32_t nControl) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    // A classic handle takes any control value to the classic stack.
    if (CExportFrame::IsClassicHandle(hStream))
      return frame.NoClassicClient(CLIENT_RESULT_BAD_HANDLE);
    if (nControl != kControlStart) return frame.Fail(CLIENT_RESULT_NOT_AVAILABLE);
    return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
  });
}

KESTO_EXPORT int32_t KestoClient_FileUploadDisconnect(int32_t hStream) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsClassicHandle(hStream))
      return frame.NoClassicClient(CLIENT_RESULT_BAD_HANDLE);
    return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
  });
}

KESTO_EXPORT int32_t KestoClient_FileUploadCB(int32_t hStream, FileUploadCallBack pfnCallBack,
                                              [[maybe_unused]] void* pUser) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsClassicHandle(hStream)) return frame.NoClassicClient(CLIENT_RESULT_FAILED);
    if (pfnCallBack == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
  });
}
