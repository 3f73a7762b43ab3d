/*
 * Restores one stream after a lost connection. The request's handle is resolved to a resource
 * entry and its client, and the entry's session index then finds the stream in the client's table
 * for this object's kind.
 */
#include "CClassicStreamRecover.h"

#include "CClassicServiceLookup.h"
#include "CClientClassic.h"
#include "CRealStreamClassic.h"
#include "SdkLog.h"

namespace ApplicationLayer {

namespace {

template <typename TTable>
int RecoverIn(TTable& cTable, CClientClassic& cClient, const tagMediaResource& stEntry) {
  // The decltype only names the pointer type that both stream tables can supply; At is not called.
  decltype(cTable.At(0)) pStream = nullptr;
  if (cTable.Get(stEntry.m_dwSessionIndex, pStream) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return pStream->Recover(&cClient);
}

}  // namespace

int CClassicStreamRecover::Recover(const tagReconnectRequest& stRequest) {
  CClientClassic* pClient = nullptr;
  tagMediaResource stEntry{};
  const int iFound = FindClassicResource(stRequest.m_dwIndex, m_dwKind, stEntry, pClient);
  // The handle no longer names a stream of this kind, so there is nothing to restore and this
  // counts as success.
  if (iFound == 1) return 0;
  // A client that waits for its own reconnection cannot carry the stream's request yet.
  if (iFound != 0 || pClient->IsNotRunning()) {
    SDK_LOG_FAILED();
    return 1;
  }
  SdkSysLog("[Sarvo] %s %s %d Recover index:%d client:%d stream:%d.\n",
            SdkLogging::BaseName(__FILE__), "ApplicationLayer::CClassicStreamRecover::Recover",
            __LINE__, static_cast<int>(stRequest.m_dwIndex), static_cast<int>(pClient->GetIndex()),
            static_cast<int>(stEntry.m_dwSessionIndex));
  // Every kind other than the real stream is looked up in the voice table.
  const int iResult = m_dwKind == eMediaResourceRealStream
                          ? RecoverIn(pClient->GetRealStreamManager(), *pClient, stEntry)
                          : RecoverIn(pClient->GetVoiceStreamManager(), *pClient, stEntry);
  // An abandoned media connection was logged once where it was cancelled.
  if (iResult != 0 && iResult != CRealStreamClassic::kOpenCancelled) SDK_LOG_FAILED();
  return iResult;
}

}  // namespace ApplicationLayer
