// Downloads of device files into local files.

#include "CExportFrame.h"
#include "KestoExport.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

namespace {

constexpr int32_t kControlStart = 1;

}  // namespace

KESTO_EXPORT int32_t KestoClient_FileDownloadConnect(int32_t* phStream, int32_t hUser,
                                                     const FileDownloadPara* pPara) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pPara == nullptr || phStream == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hUser))
      return frame.NoClassicClient(CLIENT_RESULT_BAD_HANDLE);
    return frame.NoClient(CLIENT_RESULT_NO_CLIENT);
  });
}

KESTO_EXPORT int32_t KestoClient_FileDownloadControl(int32_t hStream, int32_t nControl) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    // Only the start exists; any other value is refused before the library state is looked at.
    if (nControl != kControlStart) return frame.Fail(CLIENT_RESULT_NOT_AVAILABLE);
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsClassicHandle(hStream))
      return frame.NoClassicClient(CLIENT_RESULT_BAD_HANDLE);
    return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
  });
}

KESTO_EXPORT int32_t KestoClient_FileDownloadDisconnect(int32_t hStream) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsClassicHandle(hStream))
      return frame.NoClassicClient(CLIENT_RESULT_BAD_HANDLE);
    return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
  });
}

KESTO_EXPORT int32_t KestoClient_FileDownloadCB(int32_t hStream, FileDownloadCallBack pfnCallBack,
                                                [[maybe_unused]] void* pUser) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    // A classic handle goes over before the callback is looked at.
    if (CExportFrame::IsClassicHandle(hStream)) return frame.NoClassicClient(CLIENT_RESULT_FAILED);
    if (pfnCallBack == nullptr) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
  });
}
