/*
 * Holds one media connection of a client from Open to Close. Open stores the connection's index
 * before it raises the open flag, and Close and Media test the flag before they read the index, so
 * neither uses an index that was not yet set.
 */
#include "CClassicMediaSlot.h"

#include "CClientClassic.h"
#include "SdkLog.h"

namespace ApplicationLayer {

int CClassicMediaSlot::Open(CClientClassic& cClient, uint32_t dwTypeID,
                            NWCommunicationEngine::IMediaSessionReceiveActionClassic* pAction,
                            bool bFramed, uint32_t& dwLinkID, bool bEmptyFrames) {
  uint32_t dwIndex = 0;
  m_pClient.store(&cClient);
  const int iResult =
      cClient.OpenMediaConnection(dwTypeID, pAction, bFramed, dwIndex, dwLinkID, bEmptyFrames);
  if (iResult != CClientClassic::eMediaOpened) return iResult;
  m_dwIndex.store(dwIndex);
  m_bOpen.store(true);
  return 0;
}

void CClassicMediaSlot::Close() {
  CClientClassic* pClient = m_pClient.load();
  // The exchange lets one of several competing Close calls through; the rest return here.
  if (pClient == nullptr || !m_bOpen.exchange(false)) return;
  m_bClosing.store(true);
  if (pClient->CloseMediaConnection(m_dwIndex.load()) != 0) SDK_LOG_FAILED();
  m_bClosing.store(false);
}

NWCommunicationEngine::CMediaClientClassic* CClassicMediaSlot::Media() const {
  CClientClassic* pClient = m_pClient.load();
  return pClient != nullptr && m_bOpen.load() ? pClient->GetMediaClient(m_dwIndex.load()) : nullptr;
}

}  // namespace ApplicationLayer
