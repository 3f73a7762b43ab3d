// Queries of the device's log.

#include "CClient.h"
#include "CClassicInterface.h"
#include "CExportFrame.h"
#include "CLogQueryManager.h"
#include "KestoExport.h"
#include "QueryExportSupport.h"

using ApplicationLayer::CClient;
using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

namespace {

// Opens a query of the device's log, reads it entry by entry and closes it. Classic handles are
// passed to CClassicInterface; otherwise a query lives in two places, a slot in its client's query
// table and a handle entry that leads back to that slot. Connect takes the slot first and the
// handle last, and undoes what it has taken when a later step fails. Next and Disconnect go from
// the handle to the client and then to the slot.
constexpr uint32_t kFeatureLogQuery = 11;

}  // namespace

KESTO_EXPORT int32_t KestoClient_HistoryLogQueryConnect(int32_t* phQuery, uint32_t hUser,
                                                        const LogQueryPara* pPara) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pPara == nullptr || phQuery == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hUser)) {
      // The caller's handle reads 0 when the classic stack could not open the query.
      int32_t hClassic = 0;
      const int nResult = ApplicationLayer::CClassicInterface::LogQueryConnect(hClassic, hUser, pPara);
      *phQuery = hClassic;
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    CClient* pClient = nullptr;
    NWCommunicationEngine::ICommandSession* pSession = nullptr;
    // QueryClient is given the frame and its result is returned as it stands, with no second call
    // of Fail.
    if (int nResult = ApplicationLayer::QueryClient(frame, hUser, pClient, pSession))
      return nResult;
    if (int nResult = pClient->GetUserSession().VersionCheck(kFeatureLogQuery)) return nResult;
    if (pSession == nullptr) return frame.Fail(CLIENT_RESULT_NO_CLIENT);
    NWLogQuery::CLogQueryManager& cTable = pClient->GetLogQueryManager();
    uint32_t dwIndex = 0;
    // From here on a slot is held, so every failing return below has to release it first.
    if (cTable.Create(dwIndex) != 0) return frame.Fail(CLIENT_RESULT_NO_FREE_SLOT);
    NWLogQuery::CLogQuery* pQuery = cTable.Query(dwIndex);
    // The query gets its index, user, session and search parameters before the connect, which
    // takes no arguments of its own.
    pQuery->Prepare(dwIndex, hUser, pSession);
    pQuery->SetPara(*pPara);
    // A query that did not connect is only released; the disconnect is kept for the case below,
    // where the device has accepted it.
    if (int nResult = pQuery->LogQueryConnect()) {
      cTable.Release(dwIndex);
      return frame.Fail(nResult);
    }
    uint32_t hQuery = 0;
    if (ApplicationLayer::OpenQueryHandle(*pClient, ApplicationLayer::eMediaResourceLogQuery,
                                          hUser, dwIndex, hQuery) != 0) {
      // Without a handle nobody could close the query: it is closed on the device here.
      pQuery->LogQueryDisconnect();
      cTable.Release(dwIndex);
      return frame.Fail(CLIENT_RESULT_NO_FREE_SLOT);
    }
    *phQuery = static_cast<int32_t>(hQuery);
    return CLIENT_RESULT_SUCCESS;
  });
}

KESTO_EXPORT int32_t KestoClient_HistoryLogQueryNext(uint32_t hQuery, LogQueryEntry* pEntry) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pEntry == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hQuery)) {
      const int nResult = ApplicationLayer::CClassicInterface::LogQueryNext(hQuery, pEntry);
      // "Nothing yet" is no failure; an end or an unknown handle is told in the export's name.
      return nResult != 0 && nResult != 2 ? frame.Fail(nResult) : nResult;
    }
    ApplicationLayer::tagMediaResource stEntry{};
    CClient* pClient = nullptr;
    // The kind is part of the look-up, so a handle that belongs to another kind of resource is
    // refused here.
    if (!ApplicationLayer::FindQueryHandle(hQuery, ApplicationLayer::eMediaResourceLogQuery,
                                           stEntry, pClient))
      return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
    NWLogQuery::CLogQuery* pQuery =
        pClient->GetLogQueryManager().Query(ApplicationLayer::QueryIndexOfEntry(stEntry));
    if (pQuery == nullptr) return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
    // The query's result is returned without Fail, so the caller must tell an entry from the other
    // states by the code alone.
    return pQuery->GetLogQueryNext(pEntry);
  });
}

KESTO_EXPORT int32_t KestoClient_HistoryLogQueryDisconnect(uint32_t hQuery) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsClassicHandle(hQuery)) {
      const int nResult = ApplicationLayer::CClassicInterface::LogQueryDisconnect(hQuery);
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    ApplicationLayer::tagMediaResource stEntry{};
    CClient* pClient = nullptr;
    // The look-up can fail after it has filled the entry. A log-query kind with no client then
    // means that the client is gone, and anything else is a bad handle. Both locals start out
    // empty, so the test reads defined values.
    if (!ApplicationLayer::FindQueryHandle(hQuery, ApplicationLayer::eMediaResourceLogQuery,
                                           stEntry, pClient))
      return frame.NoStreamEntry(pClient == nullptr && stEntry.m_dwKind ==
                                         ApplicationLayer::eMediaResourceLogQuery
                                     ? CLIENT_RESULT_NO_CLIENT
                                     : CLIENT_RESULT_BAD_HANDLE);
    NWLogQuery::CLogQueryManager& cTable = pClient->GetLogQueryManager();
    const uint32_t dwIndex = ApplicationLayer::QueryIndexOfEntry(stEntry);
    // Tested before the handle is closed and before the query is dereferenced.
    if (!cTable.IsUsed(dwIndex)) return frame.Fail(CLIENT_RESULT_FAILED);
    // The index was taken from the local entry beforehand, so the slot can still be reached once
    // the handle is closed.
    ApplicationLayer::CloseQueryHandle(*pClient, hQuery);
    const int nResult = cTable.Query(dwIndex)->LogQueryDisconnect();
    // Freed only now, so that the object is never handed to a new query before its release
    // request has gone out.
    cTable.Release(dwIndex);
    // The device's answer is given last: even when the disconnect fails, handle and slot have been
    // given up by then.
    return nResult;
  });
}
