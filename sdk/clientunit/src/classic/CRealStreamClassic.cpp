#include "CRealStreamClassic.h"

#include <cstring>

#include "CClientClassic.h"
#include "CGlobalObject.h"
#include "CRealStreamCreateRequest.h"
#include "SdkLog.h"
#include "TClassicStreamControlPacket.h"
#include "TClassicTwoBytePacket.h"

namespace ApplicationLayer {

namespace {

// The first four bytes of a frame that carries its own frame header.
bool HasFrameHeader(const uint8_t* pbyData, uint32_t dwLength) {
  return dwLength >= 5 && pbyData[0] == 0x00 && pbyData[1] == 0x00 && pbyData[2] == 0x01 &&
         pbyData[3] == 0xC7;
}

}  // namespace

void CRealStreamClassic::SetFrameCallBack(StreamMediaCallBack pfnCallBack, void* pUser) {
  m_pUser.store(pUser);
  m_pfnCallBack.store(pfnCallBack);
  m_bCallBackSet.store(true);
}

StreamConnectPara CRealStreamClassic::GetConnectPara() {
  std::lock_guard<std::mutex> guard(m_lockPara);
  return m_stPara;
}

int CRealStreamClassic::OpenConnection(CClientClassic& cClient, const StreamConnectPara& stPara,
                                       tagConnection& stConnection) {
  uint32_t dwIndex = 0;
  uint32_t dwLinkID = 0;
  switch (cClient.OpenMediaConnection(kMediaTypeID, this, true, dwIndex, dwLinkID, false,
                                      &m_cOpenCancel)) {
    case CClientClassic::eMediaOpened:
      break;
    case CClientClassic::eMediaCancelled:
      return kOpenCancelled;
    case CClientClassic::eMediaNoSlot:
      SDK_LOG_FAILED();
      return 8;
    default:
      SDK_LOG_FAILED();
      return 1;
  }
  CmdPacket::CRealStreamCreateRequest request;
  request.m_byChannel = static_cast<uint8_t>(stPara.m_nChannel & 0xFF);
  request.m_dwMediaIndex = dwIndex;
  request.m_byByte5 = 1;
  request.m_dwLinkID = dwLinkID;
  CmdPacket::CRealStreamCreateReply reply;
  int iResult = cClient.GetCommandClient().Call(&request, &reply);
  if (iResult == 0 && reply.m_byResult != 1) {
    SDK_LOG_NUMBER(reply.m_byResult);
    iResult = 17;
  }
  if (iResult != 0) {
    SDK_LOG_FAILED();
    cClient.CloseMediaConnection(dwIndex);
    return iResult;
  }
  stConnection = tagConnection{dwIndex, reply.m_byStreamType};
  return 0;
}

void CRealStreamClassic::CommitConnection(CClientClassic* pClient, const StreamConnectPara& stPara,
                                          const tagConnection& stConnection) {
  m_dwMediaIndex.store(stConnection.dwMediaIndex);
  {
    std::lock_guard<std::mutex> paraGuard(m_lockPara);
    m_stPara = stPara;
  }
  m_pClient.store(pClient);
  m_dwStreamType.store(stConnection.dwStreamType);
  m_dwByteCount.store(0);
  m_bInCallBack.store(false);
  if (!m_bInKeepAlive.exchange(true)) CGlobalObject::Instance().KeepAlive().Add(this);
  m_bCreated.store(true);
  m_cTicket.Clear();
  m_bRecoverPending.store(false);
  ++m_dwEpoch;
  m_eState.store(eStateConnected);
}

int CRealStreamClassic::Connect(CClientClassic* pClient, const StreamConnectPara* pPara) {
  if (pClient == nullptr || pPara == nullptr) {
    SDK_LOG_FAILED();
    return 3;
  }
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  m_cOpenCancel.Reset();
  tagConnection stConnection{};
  if (int iResult = OpenConnection(*pClient, *pPara, stConnection)) return iResult;
  CommitConnection(pClient, *pPara, stConnection);
  return 0;
}

int CRealStreamClassic::RequestDisconnect(CClientClassic& cClient) {
  return RequestDisconnect(cClient, GetConnectPara().m_nChannel,
                           tagConnection{m_dwMediaIndex.load(), m_dwStreamType.load()});
}

int CRealStreamClassic::RequestDisconnect(CClientClassic& cClient, int32_t nChannel,
                                          const tagConnection& stConnection) {
  CmdPacket::CRealStreamDestroyRequest request;
  request.m_byChannel = static_cast<uint8_t>(nChannel & 0xFF);
  request.m_dwMediaIndex = stConnection.dwMediaIndex;
  request.m_byResult = 1;
  request.m_byStreamType = static_cast<uint8_t>(stConnection.dwStreamType & 0xFF);
  CmdPacket::CRealStreamDestroyReply reply;
  if (int iResult = cClient.GetCommandClient().Call(&request, &reply)) {
    SDK_LOG_FAILED();
    return iResult;
  }
  if (reply.m_byResult != 1) {
    SDK_LOG_NUMBER(reply.m_byResult);
    return 1;
  }
  return 0;
}

void CRealStreamClassic::LeaveKeepAlive() {
  if (m_bInKeepAlive.exchange(false)) CGlobalObject::Instance().KeepAlive().Remove(this);
}

int CRealStreamClassic::Disconnect(CClientClassic* pClient, bool bRelease) {
  if (pClient == nullptr) {
    SDK_LOG_FAILED();
    return 3;
  }
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  // The state goes first: a loss reported while the connection closes finds nothing to queue.
  const int32_t eWas = m_eState.exchange(eStateDisconnected);
  // A recovery under way finds this and goes no further; a media connection it opens meanwhile
  // is abandoned.
  ++m_dwEpoch;
  m_cOpenCancel.Cancel();
  // A queued reconnection is cancelled without telling the device, which lost this stream with
  // its connection.
  const bool bWasPending = bRelease && m_bRecoverPending.exchange(false);
  if (bWasPending) m_cTicket.Withdraw();
  if (bRelease) {
    if (eWas == eStateConnected && m_bCreated.load() && RequestDisconnect(*pClient) != 0)
      SDK_LOG_FAILED();
    m_bCreated.store(false);
    m_bCallBackSet.store(false);
  }
  if (eWas == eStateDisconnected || eWas == eStateIdle) return 0;
  LeaveKeepAlive();
  if (pClient->CloseMediaConnection(m_dwMediaIndex.load()) != 0) SDK_LOG_FAILED();
  m_dwByteCount.store(0);
  return 0;
}

int CRealStreamClassic::Recover(CClientClassic* pClient) {
  StreamConnectPara stPara{};
  uint32_t dwEpoch = 0;
  {
    std::lock_guard<std::recursive_mutex> guard(m_lockControl);
    // Closed by the caller meanwhile, or restored: the request has nothing left to do.
    if (!m_bRecoverPending.load()) return 0;
    const int32_t eState = m_eState.load();
    SdkSysLog("[Sarvo] %s %s %d Disconnect index:%d client:%d stream:%d.\n",
              SdkLogging::BaseName(__FILE__), "ApplicationLayer::CRealStreamClassic::Recover",
              __LINE__, static_cast<int>(m_hStream.load()), static_cast<int>(pClient->GetIndex()),
              static_cast<int>(m_dwMediaIndex.load()));
    if (eState == eStateWaitReconnect) {
      m_eState.store(eStateDisconnected);
      LeaveKeepAlive();
      if (pClient->CloseMediaConnection(m_dwMediaIndex.load()) != 0) SDK_LOG_FAILED();
    }
    stPara = GetConnectPara();
    dwEpoch = m_dwEpoch;
    m_cOpenCancel.Reset();
  }
  // Without the control lock while the device answers.
  const uint32_t dwLogin = pClient->GetLoginGeneration();
  tagConnection stConnection{};
  const int iResult = OpenConnection(*pClient, stPara, stConnection);
  std::unique_lock<std::recursive_mutex> lock(m_lockControl);
  if (m_dwEpoch != dwEpoch || !m_bRecoverPending.load()) {
    // Closed by its caller meanwhile, who withdrew the request: what was made here goes again,
    // after the lock, since the destroy is one more round trip. A logout meanwhile ended every
    // media connection of that login itself.
    lock.unlock();
    if (iResult == 0 && pClient->GetLoginGeneration() == dwLogin) {
      if (RequestDisconnect(*pClient, stPara.m_nChannel, stConnection) != 0) SDK_LOG_FAILED();
      if (pClient->CloseMediaConnection(stConnection.dwMediaIndex) != 0) SDK_LOG_FAILED();
    }
    return 0;
  }
  if (iResult != 0) {
    // An abandoned open was logged once where it was cancelled.
    if (iResult != kOpenCancelled) SDK_LOG_FAILED();
    return iResult;
  }
  CommitConnection(pClient, stPara, stConnection);
  return 0;
}

int CRealStreamClassic::ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase*,
                                           const NWCommunicationEngine::MediaBlock* pBlock,
                                           NWCommunicationEngine::CMediaSessionClassic*) {
  if (pBlock == nullptr || pBlock->m_pbyData == nullptr) return 0;
  MediaFrameInformation stFrame{};
  if (m_bInKeepAlive.load()) CGlobalObject::Instance().KeepAlive().Refresh(this);
  if (CClientClassic* pClient = m_pClient.load()) pClient->AddDataFlow(pBlock->m_dwLength);
  m_dwByteCount.fetch_add(pBlock->m_dwLength);
  if (!m_bCallBackSet.load()) return 0;
  m_bInCallBack.store(true);
  StreamMediaCallBack pfnCallBack = m_pfnCallBack.load();
  if (pfnCallBack != nullptr) {
    if (HasFrameHeader(pBlock->m_pbyData, pBlock->m_dwLength))
      m_dwStreamType.store(pBlock->m_pbyData[4]);
    stFrame.m_pbyData = pBlock->m_pbyData;
    stFrame.m_dwLength = pBlock->m_dwLength;
    stFrame.m_dwFrameType = m_dwStreamType.load();
    pfnCallBack(static_cast<int32_t>(m_hStream.load()), &stFrame, m_pUser.load());
    // The time the caller spent is no silence of the device's.
    if (m_bInKeepAlive.load()) CGlobalObject::Instance().KeepAlive().Refresh(this);
  }
  m_bInCallBack.store(false);
  return 0;
}

int CRealStreamClassic::SessionDisconnect(NWCommunicationEngine::CMediaSessionClassic*) {
  return NotifyReconnect("Disconnect Reconnect:");
}

int CRealStreamClassic::DeathNotice() {
  if (m_bInCallBack.load()) {
    const StreamConnectPara stPara = GetConnectPara();
    SdkLog(
        "[Sarvo] The stream:%d channel:%d userdata:%d death, but application dispose stream no "
        "return.\n",
        static_cast<int>(m_hStream.load()), static_cast<int>(stPara.m_nChannel),
        static_cast<int>(reinterpret_cast<intptr_t>(m_pUser.load())));
    return 1;
  }
  // The keep-alive list drops the entry on 0.
  m_bInKeepAlive.store(false);
  NotifyReconnect("Death Reconnect:");
  return 0;
}

int CRealStreamClassic::NotifyReconnect(const char* pszLabel) {
  int32_t eState = eStateConnected;
  if (!m_eState.compare_exchange_strong(eState, eStateWaitReconnect)) return 0;
  m_bRecoverPending.store(true);
  if (m_cTicket.Queue(kReconnectType, m_hStream.load(), {m_bCreated.load() ? 1u : 0u}) != 0) {
    SDK_LOG_FAILED();
    // Nothing would restore it: the stream stays as a lost one.
    return 1;
  }
  SdkSysLog("[Sarvo] %s %s %d %s %d state:%d index:%d client:%d.\n", SdkLogging::BaseName(__FILE__),
            "ApplicationLayer::CRealStreamClassic::NotifyReconnect", __LINE__, pszLabel,
            static_cast<int>(m_cTicket.ID()), m_bCreated.load() ? 1 : 0,
            static_cast<int>(m_hStream.load()), static_cast<int>(m_dwMediaIndex.load()));
  return 0;
}

}  // namespace ApplicationLayer
