// Queries of recorded segments: single-type, multi-type and transmit queries. Only the multi-type
// query and the disconnect reach the classic stack.

#include "CExportFrame.h"
#include "KestoExport.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

namespace {

constexpr uint32_t kMaxSingleRecordType = 5;
constexpr uint32_t kMaxRecordTypeBits = 15;

}  // namespace

KESTO_EXPORT int32_t KestoClient_HistoryStreamQueryConnect(int32_t* phQuery, uint32_t hUser,
                                                           const HistoryQueryPara* pPara) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pPara == nullptr || phQuery == nullptr || pPara->m_dwRecordType < 1 ||
        pPara->m_dwRecordType > kMaxSingleRecordType)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // The classic stack has no single-type query.
    if (CExportFrame::IsClassicHandle(hUser)) return frame.Fail(CLIENT_RESULT_NO_CLIENT);
    return frame.NoClient(CLIENT_RESULT_NO_CLIENT);
  });
}

KESTO_EXPORT int32_t KestoClient_HistoryStreamMultiTypeQueryConnect(int32_t* phQuery,
                                                                    uint32_t hUser,
                                                                    const HistoryQueryPara* pPara) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pPara == nullptr || phQuery == nullptr || pPara->m_dwRecordType == 0 ||
        pPara->m_dwRecordType > kMaxRecordTypeBits)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hUser)) {
      // The caller's handle reads 0 when the classic stack could not open the query.
      *phQuery = 0;
      return frame.NoClassicClient(CLIENT_RESULT_BAD_HANDLE);
    }
    return frame.NoClient(CLIENT_RESULT_NO_CLIENT);
  });
}

KESTO_EXPORT int32_t KestoClient_HistoryStreamQueryDisconnect(uint32_t hQuery) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsClassicHandle(hQuery))
      return frame.NoClassicClient(CLIENT_RESULT_BAD_HANDLE);
    return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
  });
}

KESTO_EXPORT int32_t KestoClient_HistoryStreamQueryNext([[maybe_unused]] uint32_t hQuery,
                                                        HistoryQueryResult* pResult) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pResult == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // No classic form: a classic handle has no entry in this table either.
    return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
  });
}

KESTO_EXPORT int32_t KestoClient_HistoryStreamMultiTypeQueryNext(uint32_t hQuery,
                                                                 HistoryQueryResult* pResult) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pResult == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hQuery)) return frame.NoClassicClient(CLIENT_RESULT_FAILED);
    return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
  });
}

KESTO_EXPORT int32_t KestoClient_TransmitHistoryStreamQueryConnect(
    int32_t* phQuery, uint32_t hUser, const TransmitHistoryQueryPara* pPara) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (phQuery == nullptr || pPara == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hUser)) return frame.Fail(CLIENT_RESULT_NO_CLIENT);
    return frame.NoClient(CLIENT_RESULT_NO_CLIENT);
  });
}

KESTO_EXPORT int32_t
KestoClient_TransmitHistoryStreamQueryDisconnect([[maybe_unused]] uint32_t hQuery) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
  });
}

KESTO_EXPORT int32_t KestoClient_TransmitHistoryStreamQueryNext([[maybe_unused]] uint32_t hQuery,
                                                                HistoryQueryResult* pResult) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pResult == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
  });
}
