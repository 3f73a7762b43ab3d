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
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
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
  m_cTicket.Clear();
  m_eState.store(eStateConnected);
  // A loss reported while the state still said disconnected was ignored: it is taken up now.
  if (!m_cLink.IsConnected()) TransferDisconnect();
  return 0;
}

bool CVoiceStream::SetStateUnlessWaiting(int32_t eState) {
  int32_t eCurrent = m_eState.load();
  do {
    if (eCurrent == eStateWaitReconnect) return false;
  } while (!m_eState.compare_exchange_weak(eCurrent, eState));
  return true;
}

int CVoiceStream::Start() {
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  if (m_pClient == nullptr) return 3;
  // While the session waits for its recovery there is no media connection to talk on; a start
  // now would also hide the wait from the recovery.
  if (!m_cLink.IsStarted() || m_eState.load() == eStateWaitReconnect) {
    SDK_LOG_FAILED();
    return 12;
  }
  StreamPacket::CPacketVoiceStreamStartRequest request;
  request.m_dwMediaSession = m_dwMediaFlag;
  StreamPacket::CPacketVoiceStreamStartReply reply;
  if (m_pClient->Call(&request, &reply) != 0 || reply.m_dwResult != 0) return 1;
  // Lost meanwhile: the state stays waiting, and the recovery starts the new session.
  SetStateUnlessWaiting(eStateStarted);
  m_bRestart.store(true);
  return 0;
}

int CVoiceStream::Stop() {
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  if (m_pClient == nullptr) return 3;
  // A session waiting for its recovery keeps waiting; it is only not started again.
  m_bRestart.store(false);
  SetStateUnlessWaiting(eStateStopped);
  StreamPacket::CPacketVoiceStreamStopRequest request;
  request.m_dwMediaSession = m_dwMediaFlag;
  StreamPacket::CPacketVoiceStreamStopReply reply;
  if (m_pClient->Call(&request, &reply) != 0 || reply.m_dwResult != 0) return 1;
  return 0;
}

int CVoiceStream::SetLinkID(uint32_t dwLinkID) {
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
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
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  if (m_pClient == nullptr) return 3;
  if (m_eState.exchange(eStateDisconnected) == eStateDisconnected) return 0;
  // The connection ends first: on a device that stopped reading, the sender's thread waits in
  // its send until the socket is shut down, and only then can the sender's stop join it. Waits
  // for the media thread: no loss can be reported after this point.
  m_cLink.Stop();
  if (m_cSender.Stop() != 0) SDK_LOG_FAILED();
  m_cLink.Release();
  if (bSendRequest) {
    m_cTicket.Withdraw();
    // Also while a recovery was pending: the device's session lives on without its media
    // connection, and a device with one talk-back session would refuse the next one.
    SendDestroyRequest();
    m_pfnCallBack.store(nullptr);
    m_bRestart.store(false);
  }
  return 0;
}

void CVoiceStream::WaitAgain(const tagReconnectRequest& stRequest) {
  m_cTicket.Keep(stRequest);
  m_eState.store(eStateWaitReconnect);
}

int CVoiceStream::Recover(CClient& cClient, const tagReconnectRequest& stRequest) {
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  if (m_eState.load() != eStateWaitReconnect) return 0;
  // Queued this moment on the media thread, which keeps the id next: the next pass runs it.
  if (m_cTicket.IsQueueing()) return 1;
  // Closed, or connected anew, since the request was made.
  if (!m_cTicket.Holds(stRequest)) return 0;
  if (Disconnect(false) != 0) SDK_LOG_FAILED();
  // The device's session lost its media connection for good; the new one replaces it.
  SendDestroyRequest();
  const VoiceStreamConnectPara stPara = m_stRequest;
  if (int nResult = Connect(cClient, m_hVoice, stPara)) {
    SDK_LOG_FAILED();
    WaitAgain(stRequest);
    return nResult;
  }
  if (m_bRestart.load() && Start() != 0) {
    SDK_LOG_FAILED();
    Disconnect(false);
    SendDestroyRequest();
    WaitAgain(stRequest);
    return 1;
  }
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
  // On the media thread, where no control lock may be waited for (a control call may be stopping
  // this very thread): one exchange of the state word decides who queues the recovery.
  int32_t eState = m_eState.load();
  do {
    if (eState == eStateIdle || eState == eStateDisconnected || eState == eStateWaitReconnect)
      return 0;
  } while (!m_eState.compare_exchange_weak(eState, eStateWaitReconnect));
  SdkLog("CVoiceStream::SessionDisconnect(IMediaSession *pMedia) m_eStatus : %d\n",
         static_cast<int>(eState));
  if (m_cTicket.Queue(tagReconnectRequest::eTypeVoiceStream, m_hVoice,
                      {static_cast<uint32_t>(eState)}) != 0) {
    // Nobody will recover it; sends fail on the lost connection until the caller disconnects.
    m_eState.store(eState);
    return 1;
  }
  return 0;
}

}  // namespace ApplicationLayer
