/*
 * Helpers shared by the query exports: they find the client and session behind a user handle, and
 * tie a query to a handle in the global media resource table. Each open handle is recorded twice,
 * in that table and in its client, so opening and closing must touch both.
 */
#include "QueryExportSupport.h"

#include "CGlobalObject.h"
#include "SdkLog.h"

namespace ApplicationLayer {

int QueryClient(const CExportFrame& frame, uint32_t hUser, CClient*& pClient,
                NWCommunicationEngine::ICommandSession*& pSession, CExportFrame::CWhere where) {
  pSession = nullptr;
  if (int iResult = frame.LookUpClient(hUser, pClient, where)) return iResult;
  // A client without a session is no error here: pSession stays null and the result is 0, so the
  // caller must check it.
  if (pClient->GetCommandClient().GetSession(pSession) != 0) pSession = nullptr;
  return 0;
}

int OpenQueryHandle(CClient& cClient, uint32_t dwKind, uint32_t hUser, uint32_t dwQueryIndex,
                    uint32_t& hQuery) {
  tagMediaResource stEntry{};
  stEntry.m_dwKind = dwKind;
  stEntry.m_dwUserHandle = hUser;
  // The kind decides which field carries the query index, so a reader of the entry must make the
  // same choice.
  if (dwKind == eMediaResourceTransmitHistoryQuery) {
    stEntry.m_dwChannelOrSession = dwQueryIndex;
  } else {
    stEntry.m_dwSession = dwQueryIndex;
  }
  // The table comes first because it gives out the handle the client then records.
  if (CGlobalObject::Instance().MediaResources().CreateMedia(hQuery, stEntry) != 0) {
    SDK_LOG_FAILED();
    return 8;
  }
  cClient.AddMediaResource(hQuery, stEntry);
  return 0;
}

int CloseQueryHandle(CClient& cClient, uint32_t hQuery) {
  int iResult = 0;
  if (CGlobalObject::Instance().MediaResources().DestroyMedia(hQuery) != 0) iResult = 1;
  // Done even if the table refused, so the client keeps no stale handle.
  cClient.DelMediaResource(hQuery);
  return iResult;
}

bool FindQueryHandle(uint32_t hQuery, uint32_t dwKind, tagMediaResource& stEntry,
                     CClient*& pClient) {
  pClient = nullptr;
  // The range is checked before the table is asked about the handle.
  if (hQuery >= CMediaResourceManager::kEntryCount) return false;
  CMediaResourceManager& cTable = CGlobalObject::Instance().MediaResources();
  if (!cTable.IsInUse(hQuery) || cTable.GetMediaResource(hQuery, stEntry) != 0) return false;
  if (stEntry.m_dwKind != dwKind) return false;
  return CGlobalObject::Instance().ClientManager().Client(stEntry.m_dwUserHandle, pClient) == 0 &&
         pClient != nullptr;
}

}  // namespace ApplicationLayer
