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

int CVoiceStreamClassic::Connect(CClientClassic* pClient, const VoiceStreamConnectPara* pPara) {
  if (pClient == nullptr || pPara == nullptr) {
    SDK_LOG_FAILED();
    return 3;
  }
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  {
    std::lock_guard<std::mutex> paraGuard(m_lockPara);
    m_stPara = *pPara;
  }
  uint32_t dwIndex = 0;
  uint32_t dwLinkID = 0;
  const int iOpen = pClient->OpenMediaConnection(kMediaTypeID, this, true, dwIndex, dwLinkID);
  if (iOpen != CClientClassic::eMediaOpened) {
    SDK_LOG_FAILED();
    return iOpen;
  }
  m_pClient.store(pClient);
  m_dwMediaIndex.store(dwIndex);
  tagServerInformation stInformation{};
  pClient->GetServerInformation(stInformation);
  m_byMode.store(static_cast<uint8_t>(pPara->m_nVoiceMode & 0xFF));
  m_bySecond.store(static_cast<uint8_t>(pPara->m_nTransferMode & 0xFF));
  m_dwMediaPort.store(stInformation.m_dwTcpMediaPort);
  CmdPacket::CVoiceStreamCreatRequest request;
  request.m_byMode = m_byMode.load();
  request.m_dwMediaPort = m_dwMediaPort.load();
  request.m_bySecond = m_bySecond.load();
  request.m_dwLinkID = dwLinkID;
  CmdPacket::CVoiceStreamCreatReply reply;
  const int iCall = pClient->GetCommandClient().Call(&request, &reply);
  if (iCall != 0 || reply.m_byResult == 0) {
    SDK_LOG_FAILED();
    m_eState.store(eStateDisconnected);
    pClient->CloseMediaConnection(dwIndex);
    return 17;
  }
  m_byDeviceVoiceID.store(reply.m_byStreamType);
  m_cTicket.Clear();
  m_bRecoverPending.store(false);
  m_eState.store(eStateConnected);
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
  if (bRelease && m_bRecoverPending.exchange(false)) m_cTicket.Withdraw();
  if (bRelease) {
    // The object's next user sets its own callback once its connection stands (a recovery
    // keeps this one): until then the device's audio reaches nobody.
    m_pfnCallBack.store(nullptr);
    m_pUser.store(nullptr);
  }
  if (eWas == eStateDisconnected || eWas == eStateIdle) return 0;
  if (bRelease && eWas == eStateConnected) {
    CmdPacket::CVoiceStreamDestroyRequest request;
    request.m_byChannel = m_byMode.load();
    request.m_dwMediaIndex = m_dwMediaPort.load();
    request.m_byResult = m_bySecond.load();
    request.m_byStreamType = m_byDeviceVoiceID.load();
    CmdPacket::CVoiceStreamDestroyReply reply;
    if (pClient->GetCommandClient().Call(&request, &reply) != 0 || reply.m_byResult == 0)
      SDK_LOG_FAILED();
  }
  if (pClient->CloseMediaConnection(m_dwMediaIndex.load()) != 0) SDK_LOG_FAILED();
  return 0;
}

int CVoiceStreamClassic::Recover(CClientClassic* pClient) {
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  if (!m_bRecoverPending.load()) return 0;
  if (m_eState.load() == eStateWaitReconnect) {
    m_eState.store(eStateDisconnected);
    if (pClient->CloseMediaConnection(m_dwMediaIndex.load()) != 0) SDK_LOG_FAILED();
  }
  VoiceStreamConnectPara stPara{};
  {
    std::lock_guard<std::mutex> paraGuard(m_lockPara);
    stPara = m_stPara;
  }
  return Connect(pClient, &stPara);
}

}  // namespace ApplicationLayer
