// Queries of the files a device holds.

#include "CClient.h"
#include "CClassicInterface.h"
#include "CExportFrame.h"
#include "CFileQueryManager.h"
#include "KestoExport.h"
#include "QueryExportSupport.h"

using ApplicationLayer::CClient;
using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

namespace {

constexpr uint32_t kFeatureFileQuery = 10;

NWFileQuery::CFileQuery* FindFileQuery(uint32_t hQuery, CClient*& pClient) {
  ApplicationLayer::tagMediaResource stEntry{};
  if (!ApplicationLayer::FindQueryHandle(hQuery, ApplicationLayer::eMediaResourceFileQuery,
                                         stEntry, pClient))
    return nullptr;
  NWFileQuery::CFileQueryManager& cTable = pClient->GetFileQueryManager();
  const uint32_t dwIndex = ApplicationLayer::QueryIndexOfEntry(stEntry);
  if (!cTable.IsUsed(dwIndex)) return nullptr;
  return cTable.Query(dwIndex);
}

}  // namespace

KESTO_EXPORT int32_t KestoClient_FileQueryConnect(int32_t* phQuery, int32_t hUser,
                                                  const FileQueryPara* pPara) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pPara == nullptr || phQuery == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    const uint32_t dwUser = static_cast<uint32_t>(hUser);
    if (CExportFrame::IsClassicHandle(dwUser)) {
      // The classic stack's handle value is written in every case; it is 0 when no query opened.
      int32_t hClassic = 0;
      const int nResult = ApplicationLayer::CClassicInterface::FileQueryConnect(dwUser, pPara, hClassic);
      *phQuery = hClassic;
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    CClient* pClient = nullptr;
    NWCommunicationEngine::ICommandSession* pSession = nullptr;
    if (int nResult = ApplicationLayer::QueryClient(frame, dwUser, pClient, pSession))
      return nResult;
    if (int nResult = pClient->GetUserSession().VersionCheck(kFeatureFileQuery)) return nResult;
    NWFileQuery::CFileQueryManager& cTable = pClient->GetFileQueryManager();
    uint32_t dwIndex = 0;
    if (cTable.Create(dwIndex) != 0) return frame.Fail(CLIENT_RESULT_NO_FREE_SLOT);
    NWFileQuery::CFileQuery* pQuery = cTable.Query(dwIndex);
    pQuery->Prepare(dwIndex, dwUser, pSession);
    pQuery->SetPara(*pPara);
    if (int nResult = pQuery->FileQueryConnect()) {
      cTable.Release(dwIndex);
      return frame.Fail(nResult);
    }
    uint32_t hQuery = 0;
    if (ApplicationLayer::OpenQueryHandle(*pClient, ApplicationLayer::eMediaResourceFileQuery,
                                          dwUser, dwIndex, hQuery) != 0) {
      // Without a handle nobody could close the query: it is closed on the device here.
      pQuery->FileQueryDisconnect();
      cTable.Release(dwIndex);
      return frame.Fail(CLIENT_RESULT_NO_FREE_SLOT);
    }
    *phQuery = static_cast<int32_t>(hQuery);
    return CLIENT_RESULT_SUCCESS;
  });
}

KESTO_EXPORT int32_t KestoClient_FileQueryNext(int32_t hQuery, FileQueryResult* pResult) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pResult == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(static_cast<uint32_t>(hQuery))) {
      const int nResult = ApplicationLayer::CClassicInterface::FileQueryNext(static_cast<uint32_t>(hQuery), pResult);
      // "Nothing yet" is no failure; an end or an unknown handle is told in the export's name.
      return nResult != 0 && nResult != 2 ? frame.Fail(nResult) : nResult;
    }
    CClient* pClient = nullptr;
    NWFileQuery::CFileQuery* pQuery = FindFileQuery(static_cast<uint32_t>(hQuery), pClient);
    if (pQuery == nullptr) return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
    return pQuery->GetFileQueryNext(pResult);
  });
}

KESTO_EXPORT int32_t KestoClient_FileQueryDisconnect(int32_t hQuery) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    const uint32_t dwQuery = static_cast<uint32_t>(hQuery);
    if (CExportFrame::IsClassicHandle(dwQuery)) {
      const int nResult = ApplicationLayer::CClassicInterface::FileQueryDisconnect(dwQuery);
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    CClient* pClient = nullptr;
    NWFileQuery::CFileQuery* pQuery = FindFileQuery(dwQuery, pClient);
    if (pQuery == nullptr) return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
    ApplicationLayer::CloseQueryHandle(*pClient, dwQuery);
    const int nResult = pQuery->FileQueryDisconnect();
    // The slot is freed after the release request went out (whatever its answer), so that a
    // new query on another thread never takes over an object whose release is still under way.
    pClient->GetFileQueryManager().Release(pQuery->GetIndex());
    return nResult;
  });
}
