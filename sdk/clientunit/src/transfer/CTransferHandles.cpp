/*
 * Turns a transfer's slot in its client's table into a stream handle and back. Open records kind,
 * user and slot in the global media table and registers the handle with the client, Close removes
 * both entries, and Find goes from the handle through its record to the client and slot.
 */
#include "CTransferHandles.h"

#include "CClient.h"
#include "CClientManager.h"
#include "CGlobalObject.h"
#include "CMediaResourceManager.h"

namespace NWTransfer {

int CTransferHandles::Open(ApplicationLayer::CClient& cClient, uint32_t dwKind, uint32_t hUser,
                           uint32_t dwSlot, uint32_t& hStream) {
  ApplicationLayer::tagMediaResource stRecord{};
  stRecord.m_dwKind = dwKind;
  stRecord.m_dwUserHandle = hUser;
  stRecord.m_dwSession = dwSlot;
  // Voice sessions and stream transfers also name their slot where streams keep theirs.
  if (dwKind == ApplicationLayer::eMediaResourceVoiceStream ||
      dwKind == ApplicationLayer::eMediaResourceStreamTransfer)
    stRecord.m_dwSessionIndex = dwSlot;
  // The table fills in hStream here, so the client can be told of the handle only afterwards.
  if (CGlobalObject::Instance().MediaResources().CreateMedia(hStream, stRecord) != 0) return 1;
  cClient.AddMediaResource(hStream, stRecord);
  return 0;
}

void CTransferHandles::Close(ApplicationLayer::CClient* pClient, uint32_t hStream) {
  // Without a client only the global entry is removed.
  if (pClient != nullptr) pClient->DelMediaResource(hStream);
  CGlobalObject::Instance().MediaResources().DestroyMedia(hStream);
}

// Returns 1 for a handle that is out of range, free or of another kind, and 2 when its user has no
// client; dwSlot is written only on success.
int CTransferHandles::Find(uint32_t hStream, uint32_t dwKind, ApplicationLayer::CClient*& pClient,
                           uint32_t& dwSlot) {
  ApplicationLayer::CMediaResourceManager& cTable = CGlobalObject::Instance().MediaResources();
  if (hStream >= ApplicationLayer::CMediaResourceManager::kEntryCount || !cTable.IsInUse(hStream))
    return 1;
  ApplicationLayer::tagMediaResource stEntry{};
  // Slots are numbered per service, so a handle of another kind would lead to an unrelated
  // session.
  if (cTable.GetMediaResource(hStream, stEntry) != 0 || stEntry.m_dwKind != dwKind) return 1;
  pClient = nullptr;
  if (CGlobalObject::Instance().ClientManager().Client(stEntry.m_dwUserHandle, pClient) != 0 ||
      pClient == nullptr)
    return 2;
  dwSlot = stEntry.m_dwSession;
  return 0;
}

}  // namespace NWTransfer
