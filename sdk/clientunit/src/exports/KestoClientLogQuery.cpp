// Queries of the device's log.

#include "CExportFrame.h"
#include "KestoExport.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

KESTO_EXPORT int32_t KestoClient_HistoryLogQueryConnect(int32_t* phQuery, uint32_t hUser,
                                                        const LogQueryPara* pPara) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pPara == nullptr || phQuery == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hUser)) {
      // The caller's handle reads 0 when the classic stack could not open the query.
      *phQuery = 0;
      return frame.NoClassicClient(CLIENT_RESULT_BAD_HANDLE);
    }
    return frame.NoClient(CLIENT_RESULT_NO_CLIENT);
  });
}

KESTO_EXPORT int32_t KestoClient_HistoryLogQueryNext(uint32_t hQuery, LogQueryEntry* pEntry) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pEntry == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hQuery))
      return frame.NoClassicClient(CLIENT_RESULT_BAD_HANDLE);
    return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
  });
}

KESTO_EXPORT int32_t KestoClient_HistoryLogQueryDisconnect(uint32_t hQuery) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsClassicHandle(hQuery))
      return frame.NoClassicClient(CLIENT_RESULT_BAD_HANDLE);
    return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
  });
}
