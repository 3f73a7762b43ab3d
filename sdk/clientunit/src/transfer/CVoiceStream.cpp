#include "CVoiceStream.h"

#include "CClient.h"
#include "CPacketVoiceStreamCreateReply.h"
#include "CPacketVoiceStreamCreateRequest.h"
#include "CPacketVoiceStreamDestroyReply.h"
#include "CPacketVoiceStreamDestroyRequest.h"
#include "CPacketVoiceStreamSetLinkIDReply.h"
#include "CPacketVoiceStreamSetLinkIDRequest.h"
#include "CPacketVoiceStreamStartReply.h"
#include "CPacketVoiceStreamStartRequest.h"
#include "CPacketVoiceStreamStopReply.h"
#include "CPacketVoiceStreamStopRequest.h"
#include "SdkLog.h"

namespace ApplicationLayer {

int CVoiceStream::Connect(CClient& cClient, uint32_t hVoice, const VoiceStreamConnectPara& stPara) {
  m_pClient = &cClient;
  m_hVoice = hVoice;
  m_stRequest = stPara;
  if (m_cLink.Acquire(cClient) != 0) {
    SDK_LOG_FAILED();
    return 8;
  }
  // The device learns the caller's channel and transfer mode.
  StreamPacket::CPacketVoiceStreamCreateRequest request;
  request.m_dwChannel = static_cast<uint32_t>(stPara.m_nChannel);
  request.m_dwTransferMode = static_cast<uint32_t>(stPara.m_nTransferMode);
  request.m_dwVoiceMode = static_cast<uint32_t>(stPara.m_nVoiceMode);
  StreamPacket::CPacketVoiceStreamCreateReply reply;
  if (cClient.Call(&request, &reply) != 0 || reply.m_dwCmdReply != 0) {
    SDK_LOG_FAILED();
    m_cLink.Release();
    return 1;
  }
  m_dwMediaFlag = reply.m_dwMediaFlag;
  int nResult = m_cLink.Start(m_dwMediaFlag, NWTransfer::CTransferLink::eDepictVoiceStream, this);
  if (nResult == 0 && m_cSender.Start([this](const NWTransfer::tagStreamDepictWords& stWords,
                                             const uint8_t* pbyData, uint32_t dwLength) {
        return m_cLink.SendStream(stWords, pbyData, dwLength);
      }) != 0)
    nResult = 1;
  if (nResult != 0) {
    SDK_LOG_FAILED();
    m_cLink.Stop();
    SendDestroyRequest();
    m_cLink.Release();
    return 1;
  }
  m_eState.store(eStateConnected);
  return 0;
}

int CVoiceStream::Start() {
  if (m_pClient == nullptr) return 3;
  if (!m_cLink.IsStarted()) {
    SDK_LOG_FAILED();
    return 12;
  }
  StreamPacket::CPacketVoiceStreamStartRequest request;
  request.m_dwMediaSession = m_dwMediaFlag;
  StreamPacket::CPacketVoiceStreamStartReply reply;
  if (m_pClient->Call(&request, &reply) != 0 || reply.m_dwResult != 0) return 1;
  m_eState.store(eStateStarted);
  return 0;
}

int CVoiceStream::Stop() {
  if (m_pClient == nullptr) return 3;
  m_eState.store(eStateStopped);
  StreamPacket::CPacketVoiceStreamStopRequest request;
  request.m_dwMediaSession = m_dwMediaFlag;
  StreamPacket::CPacketVoiceStreamStopReply reply;
  if (m_pClient->Call(&request, &reply) != 0 || reply.m_dwResult != 0) return 1;
  return 0;
}

int CVoiceStream::SetLinkID(uint32_t dwLinkID) {
  if (m_pClient == nullptr) return 3;
  StreamPacket::CPacketVoiceStreamSetLinkIDRequest request;
  request.m_dwMediaSession = m_dwMediaFlag;
  request.m_dwLinkID = dwLinkID;
  StreamPacket::CPacketVoiceStreamSetLinkIDReply reply;
  if (m_pClient->Call(&request, &reply) != 0 || reply.m_dwResult != 0) return 1;
  return 0;
}

int CVoiceStream::SendDestroyRequest() {
  StreamPacket::CPacketVoiceStreamDestroyRequest request;
  request.m_dwMediaFlag = m_dwMediaFlag;
  StreamPacket::CPacketVoiceStreamDestroyReply reply;
  if (m_pClient == nullptr || m_pClient->Call(&request, &reply) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CVoiceStream::Disconnect(bool bSendRequest) {
  if (m_pClient == nullptr) return 3;
  if (m_eState.exchange(eStateDisconnected) == eStateDisconnected) return 0;
  if (bSendRequest) SendDestroyRequest();
  if (m_cSender.Stop() != 0) SDK_LOG_FAILED();
  m_cLink.Stop();
  m_cLink.Release();
  m_pfnCallBack.store(nullptr);
  return 0;
}

int CVoiceStream::Send(const MediaDataBlock& stData) {
  if (!m_cLink.IsConnected()) {
    SDK_LOG_FAILED();
    return 1;
  }
  // Audio leaves with a descriptor whose fields are all 0.
  const NWTransfer::tagStreamDepictWords stWords{};
  return m_cSender.Send(stWords, stData.m_pbyData, stData.m_dwLength);
}

void CVoiceStream::SetCallBack(VoiceStreamCallBack pfnCallBack, void* pUser) {
  m_pUser.store(pUser);
  m_pfnCallBack.store(pfnCallBack);
}

int CVoiceStream::ReceiveTransferItem(uint32_t, uint32_t, const MediaDataBlock& stBlock) {
  VoiceStreamCallBack pfnCallBack = m_pfnCallBack.load();
  if (pfnCallBack == nullptr) return 0;
  const VoiceStreamData stAudio{stBlock.m_pbyData, stBlock.m_dwLength, kEventAudio};
  pfnCallBack(static_cast<int32_t>(m_hVoice), kEventAudio, &stAudio, m_pUser.load());
  return 0;
}

int CVoiceStream::TransferDisconnect() {
  const int32_t eState = m_eState.load();
  if (eState == eStateDisconnected || eState == eStateWaitReconnect) return 0;
  SdkLog("CVoiceStream::SessionDisconnect(IMediaSession *pMedia) m_eStatus : %d\n",
         static_cast<int>(eState));
  m_eState.store(eStateWaitReconnect);
  return 0;
}

}  // namespace ApplicationLayer
