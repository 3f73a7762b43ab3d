#include "CMediaClient.h"

#include <memory>

#include "CSocketFacade.h"
#include "CTransferSessionTCP.h"
#include "SdkLog.h"

namespace NWCommunicationEngine {

namespace {

constexpr uint32_t kDefaultConnectTimeoutMs = 10000;
constexpr uint32_t kDefaultMediaTimeoutMs = 30000;

}  // namespace

CMediaClient::CMediaClient() = default;

CMediaClient::~CMediaClient() {
  if (m_eSessionState.load() == eSlotUsed) Stop();
}

void CMediaClient::SetMediaPacketProxy(CMediaPacketProxy* pProxy) {
  std::lock_guard<std::mutex> guard(m_lockControl);
  m_cSession.SetMediaPacketProxy(pProxy);
}

void CMediaClient::Release() {
  m_eSessionState.store(eSlotFree);
  m_pOwnerAction.store(nullptr);
}

int CMediaClient::Start(const tagMediaClientRequest& stRequest) {
  // Read before the lock: a stop that comes once this start is on its way ends it.
  const uint32_t dwStops = m_dwStops.load();
  std::lock_guard<std::mutex> guard(m_lockControl);
  const Attribute::IAttributeProxy* pProxy = m_pAttributeProxy.load();
  if (pProxy == nullptr) pProxy = Attribute::IAttributeProxy::GetLibraryProxy();
  uint32_t dwConnectTimeoutMs = kDefaultConnectTimeoutMs;
  uint32_t dwMediaTimeoutMs = kDefaultMediaTimeoutMs;
  if (pProxy == nullptr ||
      pProxy->Get(Attribute::IAttributeProxy::eAttributeConnectTimeout, dwConnectTimeoutMs) != 0 ||
      pProxy->Get(Attribute::IAttributeProxy::eAttributeMediaTimeout, dwMediaTimeoutMs) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (m_eSessionState.load() != eSlotFree) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_eSessionState.store(eSlotUsed);
  // A stop that came while this start waited for the lock.
  if (m_dwStops.load() != dwStops) {
    Release();
    return 9;
  }
  if (stRequest.m_dwTransferMode != tagMediaClientRequest::eTransferTcp ||
      stRequest.m_pszAddress == nullptr || stRequest.m_pAction == nullptr ||
      stRequest.m_dwMediaPort == 0 || stRequest.m_dwMediaPort > 0xFFFF) {
    SDK_LOG_FAILED();
    Release();
    return 1;
  }
  System::CSocketFacade facade;
  int hSocket = System::CSocketFacade::kInvalidSocket;
  if (facade.Connect(stRequest.m_pszAddress, static_cast<uint16_t>(stRequest.m_dwMediaPort),
                     dwConnectTimeoutMs, hSocket, &m_cConnectCancel) != 0) {
    SDK_LOG_FAILED();
    Release();
    return 1;
  }
  auto pTransfer = std::make_unique<System::CTransferSessionTCP>();
  System::CTransferSessionTCP* pTransferTCP = pTransfer.get();
  m_pOwnerAction.store(stRequest.m_pAction);
  // The session owns the transfer from here on; the socket is the transfer's once it starts it
  // (it closes the socket itself when it cannot). The transfer starts receiving only after the
  // session is started, so no message can reach a session that is not ready.
  if (m_cSession.Start(std::move(pTransfer)) != 0) {
    SDK_LOG_FAILED();
    facade.Close(hSocket);
    Release();
    return 1;
  }
  if (pTransferTCP->Start(&m_cSession, hSocket) != 0) {
    SDK_LOG_FAILED();
    m_cSession.Stop();
    Release();
    return 1;
  }
  if (m_cSession.SetReceiveAction(stRequest.m_dwTypeID, this) != 0) {
    SDK_LOG_FAILED();
    m_cSession.Stop();
    Release();
    return 1;
  }
  // A stop meanwhile whose wake-up the session's start may have cleared.
  if (m_dwStops.load() != dwStops ||
      m_cSession.Send(stRequest.m_dwMediaSession, dwMediaTimeoutMs) != 0) {
    m_cSession.Stop();
    SdkLog("[Sarvik] %s %s %d %u.\n", "MediaClient", "NWCommunicationEngine::CMediaClient::Start",
           __LINE__, m_dwCurrentSession);
    Release();
    return 9;
  }
  return 0;
}

int CMediaClient::Stop() {
  if (m_cSession.IsReceiveThread()) {
    // The owner's own receive call: stopping would wait for this thread.
    SDK_LOG_FAILED();
    return 1;
  }
  // A start under way may wait for its connect or for the device's answer to its identifier,
  // holding the lock: that wait ends now, and the start gives up.
  m_dwStops.fetch_add(1);
  m_cConnectCancel.Cancel();
  m_cSession.CancelReplyWait();
  std::lock_guard<std::mutex> guard(m_lockControl);
  // No start holds the lock: the next one connects again.
  if (!m_bStartsCancelled.load()) m_cConnectCancel.Reset();
  if (m_eSessionState.load() == eSlotUsed && m_cSession.Stop() != 0) SDK_LOG_FAILED();
  Release();
  return 0;
}

void CMediaClient::CancelStarts(bool bCancel) {
  m_bStartsCancelled.store(bCancel);
  if (bCancel) {
    m_dwStops.fetch_add(1);
    m_cConnectCancel.Cancel();
    m_cSession.CancelReplyWait();
    return;
  }
  // Under the lock, so that no start under way loses the mark of a stop meanwhile.
  std::lock_guard<std::mutex> guard(m_lockControl);
  m_cConnectCancel.Reset();
}

int CMediaClient::Send(IMediaPacketBase* pDepict, const MediaDataBlock* pBlock) {
  return m_cSession.Send(pDepict, pBlock);
}

int CMediaClient::GetMediaSession(IMediaSession*& pSession) {
  pSession = m_eSessionState.load() == eSlotUsed ? &m_cSession : nullptr;
  return 0;
}

int CMediaClient::ReceiveMediaStream(IMediaPacketBase* pDepict, const MediaDataBlock* pBlock,
                                     IMediaSession* pSession) {
  IMediaSessionReceiveAction* pOwner = m_pOwnerAction.load();
  if (pOwner == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  return pOwner->ReceiveMediaStream(pDepict, pBlock, pSession);
}

int CMediaClient::SessionDisconnect(IMediaSession* pSession) {
  IMediaSessionReceiveAction* pOwner = m_pOwnerAction.load();
  if (pOwner == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  return pOwner->SessionDisconnect(pSession);
}

}  // namespace NWCommunicationEngine
