#include "CMediaClientClassic.h"

#include "SdkLog.h"

namespace NWCommunicationEngine {

void CMediaStartCancelClassic::Cancel() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_bCancelled = true;
  if (m_pActive != nullptr) m_pActive->CancelStart();
}

void CMediaStartCancelClassic::Reset() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_bCancelled = false;
}

bool CMediaStartCancelClassic::Attach(CMediaClientClassic* pClient) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_bCancelled) return false;
  m_pActive = pClient;
  return true;
}

void CMediaStartCancelClassic::Detach(CMediaClientClassic* pClient) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_pActive == pClient) m_pActive = nullptr;
}

CMediaClientClassic::~CMediaClientClassic() {
  if (m_eSessionState.load() == eSlotUsed) Stop();
}

void CMediaClientClassic::Release() {
  m_eSessionState.store(eSlotFree);
  m_pOwnerAction.store(nullptr);
}

int CMediaClientClassic::Start(const char* pszAddress, uint16_t wMediaPort, uint32_t dwTypeID,
                               IMediaSessionReceiveActionClassic* pOwnerAction, uint32_t& dwLinkID,
                               bool bFramed, CMediaStartCancelClassic* pCancel) {
  // Read before the lock: a cancel that comes once this start is on its way ends it.
  const uint32_t dwCancels = m_dwCancels.load();
  std::lock_guard<std::mutex> guard(m_lockControl);
  const Attribute::IAttributeProxy* pProxy = m_pAttributeProxy.load();
  if (pProxy == nullptr) pProxy = Attribute::IAttributeProxy::GetLibraryProxy();
  uint32_t dwConnectTimeoutMs = 0;
  uint32_t dwMediaTimeoutMs = 0;
  if (pProxy == nullptr ||
      pProxy->Get(Attribute::IAttributeProxy::eAttributeConnectTimeout, dwConnectTimeoutMs) != 0 ||
      pProxy->Get(Attribute::IAttributeProxy::eAttributeMediaTimeout, dwMediaTimeoutMs) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (m_eSessionState.load() == eSlotUsed) {
    SDK_LOG_FAILED();
    return 1;
  }
  // The marks of an earlier cancel are this start's only while the starts are held off.
  if (!m_bStartsCancelled.load()) {
    m_cConnectCancel.Reset();
    m_cSession.ResetLinkCancel();
  }
  // Detached on every way out: the caller's cancel object never reaches this client afterwards.
  struct tagAttachment {
    CMediaStartCancelClassic* pCancel;
    CMediaClientClassic* pClient;
    ~tagAttachment() {
      if (pCancel != nullptr) pCancel->Detach(pClient);
    }
  } stAttachment{nullptr, this};
  const bool bAttached = pCancel == nullptr || pCancel->Attach(this);
  if (bAttached) stAttachment.pCancel = pCancel;
  auto fnCancelled = [&] {
    return !bAttached || m_bStartsCancelled.load() || m_dwCancels.load() != dwCancels;
  };
  if (fnCancelled()) {
    SDK_LOG_WORD("Cancelled");
    return kStartCancelled;
  }
  m_eSessionState.store(eSlotUsed);
  int hSocket = System::CSocketFacade::kInvalidSocket;
  if (m_facade.Connect(pszAddress, wMediaPort, dwConnectTimeoutMs, hSocket, &m_cConnectCancel) !=
      0) {
    Release();
    if (fnCancelled()) {
      SDK_LOG_WORD("Cancelled");
      return kStartCancelled;
    }
    SDK_LOG_FAILED();
    return 1;
  }
  m_pOwnerAction.store(pOwnerAction);
  const uint32_t dwWaitMs = dwConnectTimeoutMs > 0 ? dwConnectTimeoutMs : dwMediaTimeoutMs;
  // A cancel between the connect and the link wait leaves the session's mark: the wait ends at
  // once. The session owns the socket from here on and has closed it when it fails.
  if (m_cSession.Start(hSocket, dwTypeID, this, dwWaitMs, dwLinkID, bFramed) != 0) {
    Release();
    if (fnCancelled()) {
      SDK_LOG_WORD("Cancelled");
      return kStartCancelled;
    }
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

void CMediaClientClassic::CancelStart() {
  m_dwCancels.fetch_add(1);
  m_cConnectCancel.Cancel();
  m_cSession.CancelLinkWait();
}

int CMediaClientClassic::Stop() {
  if (m_cSession.IsReceiveThread()) {
    SDK_LOG_FAILED();
    return 1;
  }
  // A start under way may wait for its connect or for the link packet, holding the lock: that
  // wait ends now, and the start gives up. The next start takes the marks away again.
  CancelStart();
  std::lock_guard<std::mutex> guard(m_lockControl);
  m_cSession.Stop();
  Release();
  return 0;
}

void CMediaClientClassic::CancelStarts(bool bCancel) {
  m_bStartsCancelled.store(bCancel);
  if (bCancel) CancelStart();
}

int CMediaClientClassic::Send(IMediaPacketBase* pDepict, const MediaBlock* pBlock,
                              bool bWithHeader) {
  return m_cSession.Send(pDepict, pBlock, bWithHeader);
}

int CMediaClientClassic::ReceiveMediaStream(IMediaPacketBase* pDepict, const MediaBlock* pBlock,
                                            CMediaSessionClassic* pSession) {
  IMediaSessionReceiveActionClassic* pOwner = m_pOwnerAction.load();
  if (pOwner == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  return pOwner->ReceiveMediaStream(pDepict, pBlock, pSession);
}

int CMediaClientClassic::SessionDisconnect(CMediaSessionClassic* pSession) {
  IMediaSessionReceiveActionClassic* pOwner = m_pOwnerAction.load();
  if (pOwner == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  return pOwner->SessionDisconnect(pSession);
}

}  // namespace NWCommunicationEngine
