#include "CClientClassic.h"

#include <bit>

#include "CAlarmSubscribeRequest.h"
#include "CGlobalObject.h"
#include "SdkLog.h"
#include "TClassicResultPacket.h"

namespace ApplicationLayer {

CClientClassic::CClientClassic() { ResetEventTable(); }

CClientClassic::~CClientClassic() = default;

int CClientClassic::SetServerInformation(const tagServerInformation& stInformation) {
  std::lock_guard<std::mutex> guard(m_lockServerInformation);
  m_stServerInformation = stInformation;
  m_stServerInformation.m_acServerAddress[tagServerInformation::kAddressSize - 1] = '\0';
  return 0;
}

int CClientClassic::GetServerInformation(tagServerInformation& stInformation) {
  std::lock_guard<std::mutex> guard(m_lockServerInformation);
  stInformation = m_stServerInformation;
  return 0;
}

int CClientClassic::Start(uint32_t dwIndex) {
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  if (m_cMediaClientManager.Initialize() != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (int iResult = StartClient(dwIndex)) {
    m_cMediaClientManager.Destroy();
    return iResult;
  }
  m_dwLoginGeneration.fetch_add(1);
  m_eStatus.store(eStatusStarted);
  return 0;
}

int CClientClassic::StartClient(uint32_t dwIndex) {
  const int32_t eStatus = m_eStatus.load();
  if (eStatus != eStatusStopped && eStatus != eStatusWaitReconnect) {
    SdkLog("CClientClassic::Start Failed m_eStatus : %d\n", static_cast<int>(eStatus));
    return 13;
  }
  m_dwIndex.store(dwIndex);
  m_dwDataFlow.store(0);
  tagServerInformation stInformation{};
  GetServerInformation(stInformation);
  if (stInformation.m_acServerAddress[0] == '\0' || stInformation.m_dwCommandPort == 0) {
    SDK_LOG_FAILED();
    return 4;
  }
  m_cCommandClient.SetOwner(this);
  uint32_t dwConnectTimeoutMs = 0;
  if (CGlobalObject::Instance().AttributeProxy().Get(
          Attribute::IAttributeProxy::eAttributeConnectTimeout, dwConnectTimeoutMs) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (m_cCommandClient.Start(stInformation.m_acServerAddress, stInformation.m_dwCommandPort,
                             dwConnectTimeoutMs) != 0) {
    SDK_LOG_FAILED();
    return 14;
  }
  return 0;
}

int CClientClassic::Stop() {
  // The command connection carries one request at a time: a call under way that the device
  // leaves unanswered (a recovery's, or another caller's) would hold every request of the stop,
  // and a recovery of the client holds the control lock across its connect and login. Those
  // calls and that connect fail now; the stop's own requests go out again once it holds the lock.
  // So do the media connections being opened (a recovery's may wait for a silent media port).
  m_cCommandClient.CancelCalls(true);
  m_cMediaClientManager.CancelStarts(true);
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  m_cCommandClient.CancelCalls(false);
  m_cMediaClientManager.CancelStarts(false);
  if (m_eStatus.load() == eStatusStopped) {
    SDK_LOG_FAILED();
    return 12;
  }
  m_eStatus.store(eStatusStopping);
  if (uint32_t dwReconnectID = m_dwReconnectID.exchange(0)) {
    IReconnect* pReconnect = CGlobalObject::Instance().Reconnect();
    if (pReconnect == nullptr || pReconnect->RemoveReconnect(dwReconnectID) != 0) SDK_LOG_FAILED();
  }
  if (StopClient(false) != 0) SDK_LOG_FAILED();
  DelAllMediaResource();
  m_dwDataFlow.store(0);
  // The kept name and password serve this login's reconnections only.
  m_cUser.Reset();
  m_eStatus.store(eStatusStopped);
  return 0;
}

int CClientClassic::StopClient(bool bRecovering) {
  // The services first, each closing its own media connection: a connection stopped under a
  // service would be reported to it as a loss.
  m_cFileUploadManager.StopAll([this](NWFileUpload::CFileUploadClassic& c) { c.Disconnect(this); });
  m_cFileDownloadManager.StopAll(
      [this](NWFileDownload::CFileDownloadClassic& c) { c.Disconnect(this); });
  m_cTransparentChannelManager.StopAll(
      [this](NWTransparentChannel::CTransparentChannelClassic& c) { c.Disconnect(this); });
  if (!bRecovering) {
    m_cVoiceStreamManager.StopAll([this](CVoiceStreamClassic& c) { c.Disconnect(this, true); });
    m_cHistoryStreamManager.StopAll(
        [this](CHistoryStreamClassic& c) { c.Disconnect(this, true); });
    m_cRealStreamManager.StopAll([this](CRealStreamClassic& c) { c.Disconnect(this, true); });
    // The queries too, so that a slot used again after a new login starts with free tables.
    m_cLogQueryManager.StopAll([this](NWLogQuery::CLogQueryClassic& c) { c.Disconnect(this); });
    m_cFileQueryManager.StopAll([this](NWFileQuery::CFileQueryClassic& c) { c.Disconnect(this); });
  }
  if (!bRecovering && m_cMediaClientManager.IsInitialized()) {
    m_cMediaClientManager.StopAll();
    m_cMediaClientManager.Destroy();
  }
  // Never on the connection's own thread: Stop and Recover run elsewhere.
  if (m_cCommandClient.Stop() != 0) SDK_LOG_FAILED();
  return 0;
}

int CClientClassic::SessionDisconnect(NWCommunicationEngine::IBinaryCommandSession*) {
  int32_t eStatus = m_eStatus.load();
  SdkLog("CClientClassic::SessionDisconnect m_eStatus : %d\n", static_cast<int>(eStatus));
  // The receive thread (the connection closed or broken) and the heart-beat check may both report
  // one loss: only the report that moves the client from started to waiting tells the caller and
  // queues the reconnection, so the link-lost event comes at once and once per loss.
  if (eStatus != eStatusStarted ||
      !m_eStatus.compare_exchange_strong(eStatus, eStatusWaitReconnect)) {
    return 0;
  }
  const uint32_t hUser = m_dwIndex.load() + kHandleBase;
  // Event 2, the lost link, before the request: its recovery ends with event 4.
  EventCallBack(hUser, 2, 0, 0, 0);
  IReconnect* pReconnect = CGlobalObject::Instance().Reconnect();
  tagReconnectRequest stRequest{tagReconnectRequest::eTypeClient, 0, hUser, {}};
  uint32_t dwID = 0;
  if (pReconnect == nullptr || pReconnect->Reconnect(stRequest, dwID) != 0) {
    // Nothing restores connections in this process now: the client waits as a lost one.
    SDK_LOG_FAILED();
    return 1;
  }
  m_dwReconnectID.store(dwID);
  return 0;
}

int CClientClassic::Recover() {
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  if (m_eStatus.load() != eStatusWaitReconnect) return 0;
  if (StopClient(true) != 0) SDK_LOG_FAILED();
  tagServerInformation stInformation{};
  GetServerInformation(stInformation);
  SdkSysLog("[Sarvo] %s %s %d Recover client:%d address:%s cmd:%d tcp:%d rtp:%d.\n",
            SdkLogging::BaseName(__FILE__), "ApplicationLayer::CClientClassic::Recover", __LINE__,
            static_cast<int>(m_dwIndex.load()), stInformation.m_acServerAddress,
            static_cast<int>(stInformation.m_dwCommandPort),
            static_cast<int>(stInformation.m_dwTcpMediaPort),
            static_cast<int>(stInformation.m_dwRtpPort));
  if (int iResult = StartClient(m_dwIndex.load())) {
    SDK_LOG_FAILED();
    return iResult;
  }
  NWCommunicationEngine::IBinaryCommandSession* pSession = nullptr;
  int iResult = m_cCommandClient.GetSession(pSession);
  if (iResult == 0 && pSession != nullptr) {
    // The notices find this client by the session's user value.
    pSession->SetUserValue(static_cast<int32_t>(m_dwIndex.load()));
    iResult = m_cUser.Recover(pSession);
  } else {
    iResult = 1;
  }
  if (iResult != 0) {
    SDK_LOG_FAILED();
    StopClient(true);
    return iResult;
  }
  // The reconnect list drops its request when this returns 0.
  m_dwReconnectID.store(0);
  m_eStatus.store(eStatusStarted);
  if (EventRecover() != 0) SDK_LOG_FAILED();
  int32_t iIndex = static_cast<int32_t>(m_dwIndex.load());
  pSession->GetUserValue(iIndex);
  EventCallBack(static_cast<uint32_t>(iIndex) + kHandleBase, 4, 0, 0, 0);
  return 0;
}

int CClientClassic::EventRecover() {
  if ((m_dwEventMask.load() & 1u) == 0) return 0;
  CmdPacket::CAlarmSubscribeRequest request;
  CmdPacket::CAlarmSubscribeReply reply;
  if (int iResult = m_cCommandClient.Call(&request, &reply)) {
    SDK_LOG_FAILED();
    return iResult;
  }
  return reply.m_byResult == 0 ? 1 : 0;
}

int CClientClassic::EventSubscribe(uint32_t dwBit, ::EventCallBack pfnCallBack, void* pUser) {
  if (dwBit >= kEventSlots || pfnCallBack == nullptr) return 4;
  m_apfnEventCallBack[dwBit].store(pfnCallBack);
  m_apEventUser[dwBit].store(pUser);
  m_dwEventMask.fetch_or(1u << dwBit);
  return 0;
}

int CClientClassic::EventUnsubscribe(uint32_t dwBit) {
  if (dwBit >= kEventSlots) return 4;
  m_dwEventMask.fetch_and(~(1u << dwBit));
  return 0;
}

int CClientClassic::SetEventCB(uint32_t dwBit, ::EventCallBack pfnCallBack) {
  if (dwBit >= kEventSlots || pfnCallBack == nullptr) return 1;
  m_apfnEventCallBack[dwBit].store(pfnCallBack);
  return 0;
}

int CClientClassic::GetEventCB(uint32_t dwBit, ::EventCallBack& pfnCallBack) {
  if (dwBit >= kEventSlots) {
    SDK_LOG_FAILED();
    return 1;
  }
  pfnCallBack = m_apfnEventCallBack[dwBit].load();
  return 0;
}

int CClientClassic::SetEventUserData(uint32_t dwBit, void* pUser) {
  if (dwBit >= kEventSlots) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_apEventUser[dwBit].store(pUser);
  return 0;
}

void CClientClassic::ResetEventTable() {
  m_dwEventMask.store(0);
  for (uint32_t i = 0; i < kEventSlots; ++i) {
    m_apfnEventCallBack[i].store(nullptr);
    m_apEventUser[i].store(nullptr);
  }
}

int CClientClassic::EventCallBack(uint32_t hUser, uint32_t dwType, uint32_t dwParam1,
                                  uint32_t dwParam2, uint32_t dwParam3) {
  if (dwType == 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  const uint32_t dwBit = static_cast<uint32_t>(std::countr_zero(dwType));
  // An unsubscribed bit delivers nothing, although its callback stays stored.
  if ((m_dwEventMask.load() & (1u << dwBit)) == 0) return 1;
  ::EventCallBack pfnCallBack = m_apfnEventCallBack[dwBit].load();
  if (pfnCallBack == nullptr) return 1;
  pfnCallBack(static_cast<int32_t>(hUser), dwType, dwParam1, dwParam2, dwParam3,
              m_apEventUser[dwBit].load());
  return 0;
}

void CClientClassic::GetSessionMarkers(uint16_t& wControl, uint16_t& wDispose, uint16_t& wSend,
                                       uint16_t& wReceive) const {
  auto& cSession = const_cast<NWCommunicationEngine::CCommandClientClassic&>(m_cCommandClient)
                       .GetSessionObject();
  wControl = cSession.GetControlMarker().GetValue();
  wDispose = cSession.GetDisposeMarker().GetValue();
  wSend = cSession.GetSendMarker().GetValue();
  wReceive = cSession.GetReceiveMarker().GetValue();
}

void CClientClassic::GetSelectorMarkers(bool& bInUse, uint16_t& wControl, uint16_t& wThread) const {
  auto& cSession = const_cast<NWCommunicationEngine::CCommandClientClassic&>(m_cCommandClient)
                       .GetSessionObject();
  const auto& cSelector = cSession.GetSelector();
  bInUse = cSelector.GetSlotState() == 2;
  wControl = cSelector.GetControlTrace().GetValue();
  wThread = cSelector.GetThreadTrace().GetValue();
}

bool CClientClassic::IsCallbackThread() {
  if (m_cCommandClient.GetSessionObject().IsReceiveThread()) return true;
  for (uint32_t i = 0; i < m_cMediaClientManager.ClientCount(); ++i) {
    if (m_cMediaClientManager.At(i)->IsReceiveThread()) return true;
  }
  return false;
}

int CClientClassic::CreateMediaClient(uint32_t& dwIndex) {
  if (m_cMediaClientManager.Create(dwIndex) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CClientClassic::DestroyMediaClient(uint32_t dwIndex) {
  if (m_cMediaClientManager.Destroy(dwIndex) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CClientClassic::OpenMediaConnection(
    uint32_t dwTypeID, NWCommunicationEngine::IMediaSessionReceiveActionClassic* pAction,
    bool bFramed, uint32_t& dwIndex, uint32_t& dwLinkID, bool bEmptyFrames,
    NWCommunicationEngine::CMediaStartCancelClassic* pCancel) {
  tagServerInformation stInformation{};
  if (GetServerInformation(stInformation) != 0) return eMediaNoServer;
  const uint32_t dwLogin = m_dwLoginGeneration.load();
  if (CreateMediaClient(dwIndex) != 0) return eMediaNoSlot;
  const int iStart =
      StartMediaClient(dwIndex, dwTypeID, pAction, bFramed, bEmptyFrames, dwLinkID, pCancel);
  if (iStart == NWCommunicationEngine::CMediaClientClassic::kStartCancelled) {
    // A logout meanwhile stopped and freed every media client of that login; the slot may
    // belong to a new login by now.
    if (m_dwLoginGeneration.load() == dwLogin) m_cMediaClientManager.Destroy(dwIndex);
    return eMediaCancelled;
  }
  if (iStart != 0) {
    SDK_LOG_FAILED();
    DestroyMediaClient(dwIndex);
    return eMediaConnectFailed;
  }
  return eMediaOpened;
}

int CClientClassic::StartMediaClient(
    uint32_t dwIndex, uint32_t dwTypeID,
    NWCommunicationEngine::IMediaSessionReceiveActionClassic* pAction, bool bFramed,
    bool bEmptyFrames, uint32_t& dwLinkID,
    NWCommunicationEngine::CMediaStartCancelClassic* pCancel) {
  NWCommunicationEngine::CMediaClientClassic* pMedia = GetMediaClient(dwIndex);
  if (pMedia == nullptr) return 1;
  tagServerInformation stInformation{};
  GetServerInformation(stInformation);
  pMedia->SetEmptyFrames(bEmptyFrames);
  return pMedia->Start(stInformation.m_acServerAddress,
                       static_cast<uint16_t>(stInformation.m_dwTcpMediaPort), dwTypeID, pAction,
                       dwLinkID, bFramed, pCancel);
}

int CClientClassic::CloseMediaConnection(uint32_t dwIndex) {
  NWCommunicationEngine::CMediaClientClassic* pMedia = GetMediaClient(dwIndex);
  if (pMedia == nullptr || pMedia->Stop() != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return DestroyMediaClient(dwIndex);
}

int CClientClassic::AddMediaResource(uint32_t dwIndex, const tagMediaResource& stRecord) {
  if (dwIndex >= kMediaResourceSlots) {
    SdkLog("AddMediaResource nIndex error : %d\n", static_cast<int>(dwIndex));
    return 1;
  }
  std::lock_guard<std::mutex> guard(m_lockMediaResource);
  m_astMediaResource[dwIndex] = stRecord;
  return 0;
}

int CClientClassic::DelMediaResource(uint32_t dwIndex) {
  if (dwIndex >= kMediaResourceSlots) {
    SdkLog("DelMediaResource nIndex error : %d\n", static_cast<int>(dwIndex));
    return 1;
  }
  std::lock_guard<std::mutex> guard(m_lockMediaResource);
  m_astMediaResource[dwIndex] = tagMediaResource{};
  return 0;
}

int CClientClassic::GetMediaResource(uint32_t dwIndex, tagMediaResource& stRecord) {
  if (dwIndex >= kMediaResourceSlots) return 1;
  std::lock_guard<std::mutex> guard(m_lockMediaResource);
  stRecord = m_astMediaResource[dwIndex];
  return 0;
}

int CClientClassic::DelAllMediaResource() {
  std::lock_guard<std::mutex> guard(m_lockMediaResource);
  CMediaResourceManager& cTable = CGlobalObject::Instance().ClassicMediaResources();
  for (uint32_t i = 0; i < kMediaResourceSlots; ++i) {
    if (!tagMediaResource::IsStreamKind(m_astMediaResource[i].m_dwKind)) continue;
    if (cTable.DestroyMedia(i) != 0) SDK_LOG_FAILED();
    m_astMediaResource[i] = tagMediaResource{};
  }
  return 0;
}

}  // namespace ApplicationLayer
