#include "CVoiceStreamClassic.h"

#include "CClientClassic.h"
#include "CMediaClientClassic.h"
#include "CMediaPacketVoiceStreamClassicDepict.h"
#include "CMediaSessionClassic.h"
#include "CVoiceStreamCreatRequest.h"
#include "SdkLog.h"
#include "TClassicStreamControlPacket.h"
#include "TClassicTwoBytePacket.h"

namespace ApplicationLayer {

void CVoiceStreamClassic::SetCallBack(VoiceStreamCallBack pfnCallBack, void* pUser) {
  m_pUser.store(pUser);
  m_pfnCallBack.store(pfnCallBack);
}

int CVoiceStreamClassic::OpenConnection(CClientClassic& cClient,
                                        const VoiceStreamConnectPara& stPara,
                                        tagConnection& stConnection) {
  uint32_t dwIndex = 0;
  uint32_t dwLinkID = 0;
  const int iOpen = cClient.OpenMediaConnection(kMediaTypeID, this, true, dwIndex, dwLinkID, false,
                                                &m_cOpenCancel);
  // An abandoned open was logged once where it was cancelled.
  if (iOpen == CClientClassic::eMediaCancelled) return kOpenCancelled;
  if (iOpen != CClientClassic::eMediaOpened) {
    SDK_LOG_FAILED();
    return iOpen;
  }
  tagServerInformation stInformation{};
  cClient.GetServerInformation(stInformation);
  tagConnection stMade{};
  stMade.dwMediaIndex = dwIndex;
  stMade.dwMediaPort = stInformation.m_dwTcpMediaPort;
  stMade.byMode = static_cast<uint8_t>(stPara.m_nVoiceMode & 0xFF);
  stMade.bySecond = static_cast<uint8_t>(stPara.m_nTransferMode & 0xFF);
  CmdPacket::CVoiceStreamCreatRequest request;
  request.m_byMode = stMade.byMode;
  request.m_dwMediaPort = stMade.dwMediaPort;
  request.m_bySecond = stMade.bySecond;
  request.m_dwLinkID = dwLinkID;
  CmdPacket::CVoiceStreamCreatReply reply;
  const int iCall = cClient.GetCommandClient().Call(&request, &reply);
  if (iCall != 0 || reply.m_byResult == 0) {
    SDK_LOG_FAILED();
    cClient.CloseMediaConnection(dwIndex);
    return 17;
  }
  stMade.byDeviceVoiceID = reply.m_byStreamType;
  stConnection = stMade;
  return 0;
}

void CVoiceStreamClassic::CommitConnection(CClientClassic* pClient,
                                           const VoiceStreamConnectPara& stPara,
                                           const tagConnection& stConnection) {
  {
    std::lock_guard<std::mutex> paraGuard(m_lockPara);
    m_stPara = stPara;
  }
  m_pClient.store(pClient);
  m_dwMediaIndex.store(stConnection.dwMediaIndex);
  m_byMode.store(stConnection.byMode);
  m_bySecond.store(stConnection.bySecond);
  m_dwMediaPort.store(stConnection.dwMediaPort);
  m_byDeviceVoiceID.store(stConnection.byDeviceVoiceID);
  m_cTicket.Clear();
  m_bRecoverPending.store(false);
  ++m_dwEpoch;
  m_eState.store(eStateConnected);
}

int CVoiceStreamClassic::Connect(CClientClassic* pClient, const VoiceStreamConnectPara* pPara) {
  if (pClient == nullptr || pPara == nullptr) {
    SDK_LOG_FAILED();
    return 3;
  }
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  m_cOpenCancel.Reset();
  tagConnection stConnection{};
  if (int iResult = OpenConnection(*pClient, *pPara, stConnection)) {
    if (iResult == 17) m_eState.store(eStateDisconnected);
    return iResult;
  }
  CommitConnection(pClient, *pPara, stConnection);
  return 0;
}

int CVoiceStreamClassic::RequestDisconnect(CClientClassic& cClient,
                                           const tagConnection& stConnection) {
  CmdPacket::CVoiceStreamDestroyRequest request;
  request.m_byChannel = stConnection.byMode;
  request.m_dwMediaIndex = stConnection.dwMediaPort;
  request.m_byResult = stConnection.bySecond;
  request.m_byStreamType = stConnection.byDeviceVoiceID;
  CmdPacket::CVoiceStreamDestroyReply reply;
  if (cClient.GetCommandClient().Call(&request, &reply) != 0 || reply.m_byResult == 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CVoiceStreamClassic::Send(const MediaDataBlock* pBlock) {
  const uint8_t byMode = m_byMode.load();
  if (byMode != 1 && byMode != 5) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (pBlock == nullptr || (pBlock->m_pbyData == nullptr && pBlock->m_dwLength > 0)) return 4;
  // A block that cannot go out whole is refused, never cut.
  if (uint64_t{pBlock->m_dwLength} + kHeadSize >
      NWCommunicationEngine::CMediaSessionClassic::kBufferSize) {
    SDK_LOG_FAILED();
    return 4;
  }
  CClientClassic* pClient = m_pClient.load();
  NWCommunicationEngine::CMediaClientClassic* pMedia =
      pClient != nullptr ? pClient->GetMediaClient(m_dwMediaIndex.load()) : nullptr;
  if (pMedia == nullptr || m_eState.load() != eStateConnected) return 1;
  NWRealStream::CMediaPacketVoiceStreamClassicDepict depict;
  depict.SetAudioLength(pBlock->m_dwLength);
  if (pMedia->Send(&depict, pBlock, false) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CVoiceStreamClassic::ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase*,
                                            const NWCommunicationEngine::MediaBlock* pBlock,
                                            NWCommunicationEngine::CMediaSessionClassic*) {
  if (pBlock == nullptr || pBlock->m_pbyData == nullptr ||
      pBlock->m_dwLength != kDeviceFrameBytes) {
    SDK_LOG_FAILED();
    return 1;
  }
  VoiceStreamCallBack pfnCallBack = m_pfnCallBack.load();
  if (pfnCallBack == nullptr) return 0;
  const VoiceStreamData stData{pBlock->m_pbyData, kDeviceFrameBytes, 2};
  pfnCallBack(static_cast<int32_t>(m_hHandle.load()), 2, &stData, m_pUser.load());
  return 0;
}

int CVoiceStreamClassic::SessionDisconnect(NWCommunicationEngine::CMediaSessionClassic*) {
  int32_t eState = eStateConnected;
  if (!m_eState.compare_exchange_strong(eState, eStateWaitReconnect)) return 0;
  SdkLog("CVoiceStreamClassic::SessionDisconnect m_eStatus : %d\n", static_cast<int>(eState));
  m_bRecoverPending.store(true);
  if (m_cTicket.Queue(kReconnectType, m_hHandle.load(), {static_cast<uint32_t>(eState)}) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CVoiceStreamClassic::Disconnect(CClientClassic* pClient, bool bRelease) {
  if (pClient == nullptr) {
    SDK_LOG_FAILED();
    return 3;
  }
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  const int32_t eWas = m_eState.exchange(eStateDisconnected);
  // A recovery under way finds this and goes no further; a media connection it opens meanwhile
  // is abandoned.
  ++m_dwEpoch;
  m_cOpenCancel.Cancel();
  if (bRelease && m_bRecoverPending.exchange(false)) m_cTicket.Withdraw();
  if (bRelease) {
    // The object's next user sets its own callback once its connection stands (a recovery
    // keeps this one): until then the device's audio reaches nobody.
    m_pfnCallBack.store(nullptr);
    m_pUser.store(nullptr);
  }
  if (eWas == eStateDisconnected || eWas == eStateIdle) return 0;
  if (bRelease && eWas == eStateConnected) {
    tagConnection stConnection{};
    stConnection.dwMediaPort = m_dwMediaPort.load();
    stConnection.byMode = m_byMode.load();
    stConnection.bySecond = m_bySecond.load();
    stConnection.byDeviceVoiceID = m_byDeviceVoiceID.load();
    RequestDisconnect(*pClient, stConnection);
  }
  if (pClient->CloseMediaConnection(m_dwMediaIndex.load()) != 0) SDK_LOG_FAILED();
  return 0;
}

int CVoiceStreamClassic::Recover(CClientClassic* pClient) {
  VoiceStreamConnectPara stPara{};
  uint32_t dwEpoch = 0;
  {
    std::lock_guard<std::recursive_mutex> guard(m_lockControl);
    // Closed by the caller meanwhile, or restored: the request has nothing left to do.
    if (!m_bRecoverPending.load()) return 0;
    if (m_eState.load() == eStateWaitReconnect) {
      m_eState.store(eStateDisconnected);
      if (pClient->CloseMediaConnection(m_dwMediaIndex.load()) != 0) SDK_LOG_FAILED();
    }
    {
      std::lock_guard<std::mutex> paraGuard(m_lockPara);
      stPara = m_stPara;
    }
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
      RequestDisconnect(*pClient, stConnection);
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

}  // namespace ApplicationLayer
