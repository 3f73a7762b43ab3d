#include "CClient.h"

#include <bit>
#include <cstring>

#include "CGlobalObject.h"
#include "CPacketEventSubscribe.h"
#include "CPacketEventSubscribeReply.h"
#include "SdkLog.h"

namespace ApplicationLayer {

CClient::CClient() { ResetEventTable(); }

CClient::~CClient() = default;

int CClient::GetServerInformation(tagServerInformation& stInformation) {
  std::lock_guard<std::mutex> guard(m_lockServerInformation);
  stInformation = m_stServerInformation;
  return 0;
}

int CClient::SetServerInformation(const tagServerInformation& stInformation) {
  std::lock_guard<std::mutex> guard(m_lockServerInformation);
  m_stServerInformation = stInformation;
  m_stServerInformation.m_acServerAddress[tagServerInformation::kAddressSize - 1] = '\0';
  return 0;
}

int CClient::Start(uint32_t hUser) {
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  if (m_eStatus.load() != eStatusIdle && m_eStatus.load() != eStatusWaitReconnect) {
    SdkLog("CClient::Start Failed m_eStatus : %d\n", static_cast<int>(m_eStatus.load()));
    return 13;
  }
  m_dwLoginGeneration.fetch_add(1);
  if (m_cMediaClientManager.Initialize() != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
#define KESTO_CLIENT_SERVICE_INITIALIZE(klass, name)                                  \
  if (m_c##name.Initialize(*this) != 0) {                                            \
    SdkLog("Client : [%d] Start " #name " Initialize Failed\n", static_cast<int>(hUser)); \
    return 1;                                                                         \
  }
  KESTO_CLIENT_SERVICE_LIST(KESTO_CLIENT_SERVICE_INITIALIZE)
#undef KESTO_CLIENT_SERVICE_INITIALIZE
  if (int iResult = StartClient(hUser)) {
#define KESTO_CLIENT_SERVICE_UNINITIALIZE(klass, name) m_c##name.UnInitialize();
    KESTO_CLIENT_SERVICE_LIST(KESTO_CLIENT_SERVICE_UNINITIALIZE)
#undef KESTO_CLIENT_SERVICE_UNINITIALIZE
    m_cMediaClientManager.Destroy();
    return iResult;
  }
  m_eStatus.store(eStatusRunning);
  return 0;
}

int CClient::StartClient(uint32_t hUser) {
  int32_t eStatus = m_eStatus.load();
  if (eStatus != eStatusIdle && eStatus != eStatusWaitReconnect) {
    SdkLog("CClient::Start Failed m_eStatus : %d\n", static_cast<int>(eStatus));
    return 13;
  }
  m_dwClientIndex.store(hUser);
  m_dwDataFlow.store(0);
  tagServerInformation stInformation{};
  GetServerInformation(stInformation);
  if (stInformation.m_acServerAddress[0] == '\0' || stInformation.m_dwCommandPort == 0) {
    SDK_LOG_FAILED();
    return 4;
  }
  m_cCommandClient.SetAction(this);
  uint32_t dwConnectTimeoutMs = 0;
  if (CGlobalObject::Instance().AttributeProxy().Get(Attribute::IAttributeProxy::eAttributeConnectTimeout,
                                                     dwConnectTimeoutMs) != 0) {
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

int CClient::Stop() {
  // A recovery under way holds the control lock across its connect and login; a device that
  // answers its login late or never must not hold the stop: the recovery's calls fail from now
  // on, and it gives the lock back.
  if (m_eStatus.load() == eStatusWaitReconnect) m_cCommandClient.CancelCalls(true);
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  // The stop's own requests (the services' closes) go out again.
  m_cCommandClient.CancelCalls(false);
  if (m_eStatus.load() == eStatusIdle) {
    SDK_LOG_FAILED();
    return 12;
  }
  m_eStatus.store(eStatusStopping);
  if (uint32_t dwReconnectID = m_dwReconnectID.exchange(0)) {
    IReconnect* pReconnect = CGlobalObject::Instance().Reconnect();
    if (pReconnect == nullptr || pReconnect->RemoveReconnect(dwReconnectID) != 0)
      SDK_LOG_FAILED();
  }
  if (StopClient(false) != 0) SDK_LOG_FAILED();
  DelAllMediaResource();
#define KESTO_CLIENT_SERVICE_STOP_UNINITIALIZE(klass, name)                        \
  if (m_c##name.UnInitialize() != 0)                                               \
    SdkLog("Client : [%d] Stop " #name " UnInitialize Failed\n",                   \
           static_cast<int>(m_dwClientIndex.load()));
  KESTO_CLIENT_SERVICE_LIST(KESTO_CLIENT_SERVICE_STOP_UNINITIALIZE)
#undef KESTO_CLIENT_SERVICE_STOP_UNINITIALIZE
  m_dwDataFlow.store(0);
  // The kept name and password serve re-logins of this login only; they go with it.
  m_cUser.Reset();
  m_eStatus.store(eStatusIdle);
  return 0;
}

int CClient::StopClient(bool bKeepStreams) {
#define KESTO_CLIENT_SERVICE_STOP(klass, name) \
  if (m_c##name.StopTable(bKeepStreams) != 0) SDK_LOG_FAILED();
  KESTO_CLIENT_SERVICE_LIST(KESTO_CLIENT_SERVICE_STOP)
#undef KESTO_CLIENT_SERVICE_STOP
  if (!bKeepStreams && m_cMediaClientManager.IsStarted()) {
    // After the service tables, whose streams and transfers stop their own media clients first.
    m_cMediaClientManager.StopAll();
    m_cMediaClientManager.Destroy();
  }
  // Never on the connection's own thread: Stop, Recover and the destroyer run elsewhere.
  if (m_cCommandClient.Stop() != 0) SDK_LOG_FAILED();
  return 0;
}

int CClient::SessionDisconnect(NWCommunicationEngine::ICommandSession*) {
  int32_t eStatus = m_eStatus.load();
  SdkLog("CClient::SessionDisconnect m_eStatus : %d\n", static_cast<int>(eStatus));
  if (eStatus == eStatusIdle || eStatus == eStatusStopping || eStatus == eStatusWaitReconnect)
    return 0;
  uint32_t dwForced = 0;
  m_cUser.GetDeleteUserForce(dwForced);
  if (dwForced != 0) {
    // The device forced the user off and closed the connection: there is nothing to restore,
    // and this thread is the connection's own, so the destroyer stops the client.
    return PostStop();
  }
  // The connection's own report (closed by the device, or broken) and the heartbeat check may
  // both find one loss: only the report that moves the client from running to waiting tells the
  // caller and queues the reconnection, so the link-lost event comes at once and once per loss.
  if (!m_eStatus.compare_exchange_strong(eStatus, eStatusWaitReconnect)) return 0;
  const uint32_t hUser = m_dwClientIndex.load();
  // Event 2, the lost link, before the request: its recovery ends with event 4.
  EventCallBack(hUser, 2, 0, 0, 0);
  IReconnect* pReconnect = CGlobalObject::Instance().Reconnect();
  tagReconnectRequest stRequest{tagReconnectRequest::eTypeClient, 0, hUser, {}};
  uint32_t dwID = 0;
  m_dwReconnectID.store(0);
  // Without a reconnect list (none in this process, or it stops) the client waits as a lost
  // one, so that its exports answer "not running" instead of failing on a dead connection.
  if (pReconnect == nullptr || pReconnect->Reconnect(stRequest, dwID) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_dwReconnectID.store(dwID);
  return 0;
}

int CClient::PostStop() {
  tagDestroyParameter stRequest{};
  stRequest.m_dwType = tagDestroyParameter::eTypeDeleteUserForce;
  stRequest.m_dwTarget = m_dwClientIndex.load();
  stRequest.m_dwLoginGeneration = m_dwLoginGeneration.load();
  if (CGlobalObject::Instance().Destroyer().Notify(stRequest) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CClient::Recover() {
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  // Stopped (logged out) while this request waited for the lock: nothing to restore.
  if (m_eStatus.load() != eStatusWaitReconnect) return 0;
  uint32_t dwForced = 0;
  m_cUser.GetDeleteUserForce(dwForced);
  if (dwForced != 0) {
    SdkLog("CClient::Recover Delete User Force\n");
    m_eStatus.store(eStatusStopping);
    if (StopClient(false) != 0) SDK_LOG_FAILED();
    SdkLog("CClient::Recover StopClient OK\n");
    DelAllMediaResource();
    m_dwDataFlow.store(0);
    m_eStatus.store(eStatusIdle);
    return 0;
  }
  if (StopClient(true) != 0) SDK_LOG_FAILED();
  tagServerInformation stInformation{};
  GetServerInformation(stInformation);
  SdkSysLog("[Sarvo] %s %s %d Recover client:%d address:%s cmd:%d tcp:%d rtp:%d.\n",
            SdkLogging::BaseName(__FILE__), "ApplicationLayer::CClient::Recover", __LINE__,
            static_cast<int>(m_dwClientIndex.load()), stInformation.m_acServerAddress,
            static_cast<int>(stInformation.m_dwCommandPort),
            static_cast<int>(stInformation.m_dwTcpMediaPort),
            static_cast<int>(stInformation.m_dwRtpPort));
  if (int iResult = StartClient(m_dwClientIndex.load())) {
    SDK_LOG_FAILED();
    return iResult;
  }
  NWCommunicationEngine::ICommandSession* pSession = nullptr;
  if (int iResult = m_cCommandClient.GetSession(pSession); iResult != 0 || pSession == nullptr) {
    SDK_LOG_FAILED();
    StopClient(true);
    return iResult;
  }
  pSession->SetUserData(m_dwClientIndex.load());
  if (int iResult = m_cUser.Recover(pSession)) {
    SDK_LOG_FAILED();
    StopClient(true);
    return iResult;
  }
  m_eStatus.store(eStatusRunning);
  if (EventRecover() != 0) SDK_LOG_FAILED();
  uint32_t hUser = m_dwClientIndex.load();
  pSession->GetUserData(hUser);
  EventCallBack(hUser, 4, 0, 0, 0);
  return 0;
}

int CClient::EventRecover() {
  NWCommunicationEngine::ICommandSession* pSession = nullptr;
  int iResult = m_cCommandClient.GetSession(pSession);
  if (iResult != 0 || pSession == nullptr) {
    SDK_LOG_FAILED();
    return iResult;
  }
  NWEventNotice::CPacketEventSubscribe request;
  request.m_dwEventType = m_dwEventMask.load();
  NWEventNotice::CPacketEventSubscribeReply reply;
  if (pSession->Call(&request, &reply) != 0) {
    SDK_LOG_FAILED();
    return 19;
  }
  return static_cast<int>(reply.m_dwCmdReply);
}

int CClient::EventSubscribe(uint32_t dwIndex, ::EventCallBack pfnCallBack, void* pUser) {
  if (dwIndex >= kEventSlots || pfnCallBack == nullptr) {
    SDK_LOG_FAILED();
    return 4;
  }
  m_apfnEventCallBack[dwIndex].store(pfnCallBack);
  m_apEventUser[dwIndex].store(pUser);
  m_dwEventMask.fetch_or(1u << dwIndex);
  return 0;
}

int CClient::EventUnsubscribe(uint32_t dwIndex) {
  if (dwIndex >= kEventSlots) {
    SDK_LOG_FAILED();
    return 4;
  }
  m_dwEventMask.fetch_and(~(1u << dwIndex));
  return 0;
}

int CClient::SetEventCB(uint32_t dwIndex, ::EventCallBack pfnCallBack) {
  if (dwIndex >= kEventSlots || pfnCallBack == nullptr) return 1;
  m_apfnEventCallBack[dwIndex].store(pfnCallBack);
  return 0;
}

int CClient::GetEventCB(uint32_t dwIndex, ::EventCallBack& pfnCallBack) {
  if (dwIndex >= kEventSlots) {
    SDK_LOG_FAILED();
    return 1;
  }
  pfnCallBack = m_apfnEventCallBack[dwIndex].load();
  return 0;
}

int CClient::SetEventUserData(uint32_t dwIndex, void* pUser) {
  if (dwIndex >= kEventSlots) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_apEventUser[dwIndex].store(pUser);
  return 0;
}

void CClient::ResetEventTable() {
  m_dwEventMask.store(0);
  for (uint32_t i = 0; i < kEventSlots; ++i) {
    m_apfnEventCallBack[i].store(nullptr);
    m_apEventUser[i].store(nullptr);
  }
}

int CClient::EventCallBack(uint32_t hUser, uint32_t dwEvent, uint32_t dwParam1,
                           uint32_t dwParam2, uint32_t dwParam3) {
  if (dwEvent == 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  // The slot of the lowest set bit; the subscription mask is not consulted.
  const uint32_t dwSlot = static_cast<uint32_t>(std::countr_zero(dwEvent));
  ::EventCallBack pfnCallBack = m_apfnEventCallBack[dwSlot].load();
  if (pfnCallBack == nullptr) return 1;
  pfnCallBack(static_cast<int32_t>(hUser), dwEvent, dwParam1, dwParam2, dwParam3,
              m_apEventUser[dwSlot].load());
  return 0;
}

bool CClient::IsSessionThread() { return m_cCommandClient.GetSessionObject().IsSelectThread(); }

bool CClient::IsCallbackThread() {
  if (IsSessionThread()) return true;
  for (uint32_t i = 0; i < m_cMediaClientManager.ClientCount(); ++i) {
    if (m_cMediaClientManager.At(i)->IsReceiveThread()) return true;
  }
  return false;
}

int CClient::Call(NWCommunicationEngine::IPacketBase* pRequest,
                  NWCommunicationEngine::IPacketBase* pReply) {
  // A callback of this very connection would wait for an answer that only its own thread can
  // receive.
  if (IsSessionThread()) {
    SDK_LOG_FAILED();
    return 1;
  }
  NWCommunicationEngine::ICommandSession* pSession = nullptr;
  if (m_cCommandClient.GetSession(pSession) != 0 || pSession == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  return pSession->Call(pRequest, pReply);
}

int CClient::CreateMediaClient(uint32_t& dwIndex) {
  if (m_cMediaClientManager.Create(dwIndex) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CClient::DestroyMediaClient(uint32_t dwIndex) {
  if (m_cMediaClientManager.Destroy(dwIndex) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CClient::AddMediaResource(uint32_t dwIndex, const tagMediaResource& stRecord) {
  if (dwIndex >= kMediaResourceSlots) {
    SdkLog("AddMediaResource nIndex error : %d\n", static_cast<int>(dwIndex));
    return 1;
  }
  std::lock_guard<std::mutex> guard(m_lockMediaResource);
  m_astMediaResource[dwIndex] = stRecord;
  return 0;
}

int CClient::DelMediaResource(uint32_t dwIndex) {
  if (dwIndex >= kMediaResourceSlots) {
    SdkLog("DelMediaResource nIndex error : %d\n", static_cast<int>(dwIndex));
    return 1;
  }
  std::lock_guard<std::mutex> guard(m_lockMediaResource);
  m_astMediaResource[dwIndex] = tagMediaResource{};
  return 0;
}

int CClient::GetMediaResource(uint32_t dwIndex, tagMediaResource& stRecord) {
  if (dwIndex >= kMediaResourceSlots) return 1;
  std::lock_guard<std::mutex> guard(m_lockMediaResource);
  stRecord = m_astMediaResource[dwIndex];
  return 0;
}

int CClient::DelAllMediaResource() {
  std::lock_guard<std::mutex> guard(m_lockMediaResource);
  CMediaResourceManager& cTable = CGlobalObject::Instance().MediaResources();
  for (uint32_t i = 0; i < kMediaResourceSlots; ++i) {
    if (!tagMediaResource::IsStreamKind(m_astMediaResource[i].m_dwKind)) continue;
    if (cTable.DestroyMedia(i) != 0) SDK_LOG_FAILED();
    m_astMediaResource[i] = tagMediaResource{};
  }
  return 0;
}

}  // namespace ApplicationLayer
