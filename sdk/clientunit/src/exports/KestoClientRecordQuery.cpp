// Queries of recorded segments: single-type, multi-type and transmit queries. Only the multi-type
// query and the disconnect reach the classic stack.

#include "CClient.h"
#include "CClassicInterface.h"
#include "CExportFrame.h"
#include "CHistoryQueryManager.h"
#include "CTransmitHistoryStreamQueryManager.h"
#include "EditionExports.h"
#include "KestoExport.h"
#include "QueryExportSupport.h"

using ApplicationLayer::CClient;
using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

namespace {

// The single-type query treats the record type as a plain number from 1 to 5, so 0 and 6 are both
// rejected before the client is looked up.
constexpr uint32_t kMaxSingleRecordType = 5;
// The multi-type query limits the same field to 1 to 15, the nonzero combinations of the lowest
// four bits: 5 (binary 0101) passes with two bits set, while 16 would need a fifth bit and is
// rejected.
constexpr uint32_t kMaxRecordTypeBits = 15;
// Indexes for the session's version check. Each query form has its own, so ConnectRecordQuery must
// pick the one that matches the exchange it is about to start.
constexpr uint32_t kFeatureHistoryQuery = 9;
constexpr uint32_t kFeatureHistoryQueryMultiType = 21;

// Both record query connects after their argument checks: the client, its feature version, a
// free query object, the exchange and the handle.
int ConnectRecordQuery(const CExportFrame& frame, int32_t* phQuery, uint32_t hUser,
                       const HistoryQueryPara& stPara, bool bMultiType) {
  CClient* pClient = nullptr;
  NWCommunicationEngine::ICommandSession* pSession = nullptr;
  // QueryClient fills both pointers from the user handle. Its nonzero result is returned as it is,
  // without a further Fail, and so is that of the version check.
  if (int nResult = ApplicationLayer::QueryClient(frame, hUser, pClient, pSession)) return nResult;
  if (int nResult = pClient->GetUserSession().VersionCheck(
          bMultiType ? kFeatureHistoryQueryMultiType : kFeatureHistoryQuery))
    return nResult;
  // A successful QueryClient is not taken as proof of a session. The test comes before a query
  // object is claimed, so this exit has nothing to give back.
  if (pSession == nullptr) return frame.Fail(CLIENT_RESULT_NO_CLIENT);
  NWHistoryQuery::CHistoryQueryManager& cTable = pClient->GetHistoryQueryManager();
  uint32_t dwIndex = 0;
  // Create claims a free object and writes its index to dwIndex. From here on each failing exit
  // must release that index, or the slot stays taken with no handle leading to it.
  if (cTable.Create(dwIndex) != 0) return frame.Fail(CLIENT_RESULT_NO_FREE_SLOT);
  NWHistoryQuery::CHistoryQuery* pQuery = cTable.Query(dwIndex);
  // Slots are used again after a release, so the object gets its own index, user and session
  // before the parameters are set and the connect uses them. The disconnect export later reads the
  // index back through GetIndex.
  pQuery->Prepare(dwIndex, hUser, pSession);
  int nResult = 0;
  // Both forms take the same parameter record, but through different setters and exchanges. They
  // leave their result in one variable, so that the cleanup below serves both.
  if (bMultiType) {
    pQuery->SetMultiTypePara(stPara);
    nResult = pQuery->HistoryQueryConnectMultiType();
  } else {
    pQuery->SetPara(stPara);
    nResult = pQuery->HistoryQueryConnect();
  }
  // The connect did not succeed, so only the slot is given back and no disconnect is sent. The
  // caller's handle has not been written at this point.
  if (nResult != 0) {
    cTable.Release(dwIndex);
    return frame.Fail(nResult);
  }
  uint32_t hQuery = 0;
  // The handle entry records the kind of query and the slot index. FindRecordQuery asks for the
  // same kind and takes the index out again, so the two must stay in step.
  if (ApplicationLayer::OpenQueryHandle(*pClient, ApplicationLayer::eMediaResourceHistoryQuery,
                                        hUser, dwIndex, hQuery) != 0) {
    // Without a handle nobody could close the query: it is closed on the device here.
    pQuery->HistoryQueryDisconnect();
    // The slot is released after the disconnect, because pQuery is still in use until then.
    cTable.Release(dwIndex);
    return frame.Fail(CLIENT_RESULT_NO_FREE_SLOT);
  }
  *phQuery = static_cast<int32_t>(hQuery);
  // The caller's handle is written only on this path; after a failure in this function it keeps
  // its old value.
  return CLIENT_RESULT_SUCCESS;
}

// The query object of an open record query handle; null when the handle is not one.
NWHistoryQuery::CHistoryQuery* FindRecordQuery(uint32_t hQuery, CClient*& pClient) {
  ApplicationLayer::tagMediaResource stEntry{};
  // The resource kind is part of the lookup, so that a handle opened for a transmit query is not
  // taken for a record query. On success the entry and the owning client are filled in.
  if (!ApplicationLayer::FindQueryHandle(hQuery, ApplicationLayer::eMediaResourceHistoryQuery,
                                         stEntry, pClient))
    return nullptr;
  NWHistoryQuery::CHistoryQueryManager& cTable = pClient->GetHistoryQueryManager();
  const uint32_t dwIndex = ApplicationLayer::QueryIndexOfEntry(stEntry);
  // An entry alone is not enough: its index must also be in use in the client's table. Otherwise
  // the result is null, which the callers report as a bad handle, just as for an unknown one.
  if (!cTable.IsUsed(dwIndex)) return nullptr;
  return cTable.Query(dwIndex);
}

// The transmit counterpart of FindRecordQuery, with its own resource kind and its own table. The
// index is meaningful only in the table that belongs to the kind, so the two lookups cannot share
// one.
NWTransmitHistoryStreamQuery::CTransmitHistoryStreamQuery* FindTransmitQuery(uint32_t hQuery,
                                                                              CClient*& pClient) {
  ApplicationLayer::tagMediaResource stEntry{};
  if (!ApplicationLayer::FindQueryHandle(
          hQuery, ApplicationLayer::eMediaResourceTransmitHistoryQuery, stEntry, pClient))
    return nullptr;
  auto& cTable = pClient->GetTransmitHistoryStreamQueryManager();
  const uint32_t dwIndex = ApplicationLayer::QueryIndexOfEntry(stEntry);
  if (!cTable.IsUsed(dwIndex)) return nullptr;
  return cTable.Query(dwIndex);
}

}  // namespace

KESTO_EXPORT int32_t KestoClient_HistoryStreamQueryConnect(int32_t* phQuery, uint32_t hUser,
                                                           const HistoryQueryPara* pPara) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    // The null tests stand first because the record type is read through pPara in the same
    // condition; the short-circuit keeps a null pointer from being followed.
    if (pPara == nullptr || phQuery == nullptr || pPara->m_dwRecordType < 1 ||
        pPara->m_dwRecordType > kMaxSingleRecordType)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // The classic stack has no single-type query.
    if (CExportFrame::IsClassicHandle(hUser)) return frame.Fail(CLIENT_RESULT_NO_CLIENT);
    return ConnectRecordQuery(frame, phQuery, hUser, *pPara, false);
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
    // The user handle alone decides the path. A classic one has its parameters converted to a file
    // query and never claims an object in the client's query table.
    if (CExportFrame::IsClassicHandle(hUser)) {
      // The caller's handle reads 0 when the classic stack could not open the query.
      const FileQueryPara stQuery = ApplicationLayer::CClassicInterface::MultiTypeToFileQuery(*pPara);
      // The value is copied out before the result is tested, so a failed classic connect
      // overwrites the caller's handle, whereas a failure in ConnectRecordQuery leaves it alone.
      int32_t hClassic = 0;
      const int nResult = ApplicationLayer::CClassicInterface::FileQueryConnect(hUser, &stQuery, hClassic);
      *phQuery = hClassic;
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    return ConnectRecordQuery(frame, phQuery, hUser, *pPara, true);
  });
}

// Closes handles from both record query connects, since single-type and multi-type queries share
// one table and one resource kind.
KESTO_EXPORT int32_t KestoClient_HistoryStreamQueryDisconnect(uint32_t hQuery) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsClassicHandle(hQuery)) {
      const int nResult = ApplicationLayer::CClassicInterface::FileQueryDisconnect(hQuery);
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    CClient* pClient = nullptr;
    NWHistoryQuery::CHistoryQuery* pQuery = FindRecordQuery(hQuery, pClient);
    if (pQuery == nullptr) return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
    // The handle is closed before the exchange while the slot stays claimed: pQuery and its index
    // are still needed for the disconnect and the release below.
    ApplicationLayer::CloseQueryHandle(*pClient, hQuery);
    const int nResult = pQuery->HistoryQueryDisconnect();
    // Freed only now, so that the object is never handed to a new query before its release
    // request has gone out.
    pClient->GetHistoryQueryManager().Release(pQuery->GetIndex());
    // The handle and the slot are gone by now even when the disconnect failed, so a nonzero result
    // is information for the caller and no reason to try again with the same handle.
    return nResult;
  });
}

KESTO_EXPORT int32_t KestoClient_HistoryStreamQueryNext(uint32_t hQuery,
                                                        HistoryQueryResult* pResult) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pResult == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // No classic form: a classic handle has no entry in this table either.
    CClient* pClient = nullptr;
    NWHistoryQuery::CHistoryQuery* pQuery = FindRecordQuery(hQuery, pClient);
    if (pQuery == nullptr) return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
    // The lookup does not tell a single-type query from a multi-type one, so the caller has to use
    // the "next" export that belongs to its connect.
    return pQuery->GetHistoryQueryNext(pResult);
  });
}

KESTO_EXPORT int32_t KestoClient_HistoryStreamMultiTypeQueryNext(uint32_t hQuery,
                                                                 HistoryQueryResult* pResult) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pResult == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hQuery)) {
      const int nResult = ApplicationLayer::CClassicInterface::HistoryStreamMultiTypeQueryNext(hQuery, pResult);
      // "Nothing yet" is no failure; an end or an unknown handle is told in the export's name.
      return nResult != 0 && nResult != 2 ? frame.Fail(nResult) : nResult;
    }
    CClient* pClient = nullptr;
    NWHistoryQuery::CHistoryQuery* pQuery = FindRecordQuery(hQuery, pClient);
    if (pQuery == nullptr) return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
    return pQuery->GetHistoryQueryNextMultiType(pResult);
  });
}

int32_t ApplicationLayer::TransmitHistoryStreamQueryConnect(
    int32_t* phQuery, uint32_t hUser, const TransmitHistoryQueryPara* pPara) {
  // The public name is given as text because __func__ would yield only the unprefixed name of this
  // function.
  return RunExport("KestoClient_TransmitHistoryStreamQueryConnect",
                   [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (phQuery == nullptr || pPara == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hUser)) return frame.Fail(CLIENT_RESULT_NO_CLIENT);
    CClient* pClient = nullptr;
    NWCommunicationEngine::ICommandSession* pSession = nullptr;
    if (int nResult = ApplicationLayer::QueryClient(frame, hUser, pClient, pSession))
      return nResult;
    if (pSession == nullptr) return frame.Fail(CLIENT_RESULT_NO_CLIENT);
    auto& cTable = pClient->GetTransmitHistoryStreamQueryManager();
    uint32_t dwIndex = 0;
    // The same slot rule as in ConnectRecordQuery holds: each failing exit after this line
    // releases dwIndex. Unlike there, no version check precedes the claim.
    if (cTable.Create(dwIndex) != 0) return frame.Fail(CLIENT_RESULT_NO_FREE_SLOT);
    NWTransmitHistoryStreamQuery::CTransmitHistoryStreamQuery* pQuery = cTable.Query(dwIndex);
    pQuery->Prepare(dwIndex, hUser, pSession);
    pQuery->SetPara(*pPara);
    if (int nResult = pQuery->TransmitHistoryStreamQueryConnect()) {
      cTable.Release(dwIndex);
      return frame.Fail(nResult);
    }
    uint32_t hQuery = 0;
    if (ApplicationLayer::OpenQueryHandle(*pClient,
                                          ApplicationLayer::eMediaResourceTransmitHistoryQuery,
                                          hUser, dwIndex, hQuery) != 0) {
      // Without a handle nobody could close the query: it is closed on the device here.
      pQuery->TransmitHistoryStreamQueryDisconnect();
      cTable.Release(dwIndex);
      return frame.Fail(CLIENT_RESULT_NO_FREE_SLOT);
    }
    *phQuery = static_cast<int32_t>(hQuery);
    return CLIENT_RESULT_SUCCESS;
  });
}

KESTO_EXPORT int32_t KestoClient_TransmitHistoryStreamQueryDisconnect(uint32_t hQuery) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    CClient* pClient = nullptr;
    auto* pQuery = FindTransmitQuery(hQuery, pClient);
    if (pQuery == nullptr) return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
    // The order matches the record query's disconnect: close the handle, run the exchange, then
    // release the slot. The raw result is returned, and the query is gone whatever it says.
    ApplicationLayer::CloseQueryHandle(*pClient, hQuery);
    const int nResult = pQuery->TransmitHistoryStreamQueryDisconnect();
    pClient->GetTransmitHistoryStreamQueryManager().Release(pQuery->GetIndex());
    return nResult;
  });
}

KESTO_EXPORT int32_t KestoClient_TransmitHistoryStreamQueryNext(uint32_t hQuery,
                                                                HistoryQueryResult* pResult) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pResult == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    CClient* pClient = nullptr;
    auto* pQuery = FindTransmitQuery(hQuery, pClient);
    if (pQuery == nullptr) return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
    return pQuery->GetTransmitHistoryStreamQueryNext(pResult);
  });
}
