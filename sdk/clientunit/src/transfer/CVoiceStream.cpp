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

int CVoiceStream::OpenLink(CClient& cClient, const VoiceStreamConnectPara& stPara,
                           std::unique_ptr<TLink>& pLink, uint32_t& dwMediaFlag) {
  auto pNew = std::make_unique<TLink>(*this);
  if (pNew->Acquire(cClient) != 0) {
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
    return 1;
  }
  if (pNew->Start(reply.m_dwMediaFlag, NWTransfer::CTransferLink::eDepictVoiceStream) != 0) {
    SDK_LOG_FAILED();
    pNew->Close();
    SendDestroyRequest(cClient, reply.m_dwMediaFlag);
    return 1;
  }
  pLink = std::move(pNew);
  dwMediaFlag = reply.m_dwMediaFlag;
  return 0;
}

void CVoiceStream::CommitLink(std::unique_ptr<TLink> pLink, uint32_t dwMediaFlag) {
  TLink* pCurrent = pLink.get();
  {
    std::lock_guard<std::mutex> guard(m_lockLink);
    m_pLink = std::move(pLink);
  }
  m_dwMediaFlag = dwMediaFlag;
  m_bDeviceSession = true;
  ++m_dwEpoch;
  m_cTicket.Clear();
  m_eState.store(eStateConnected);
  pCurrent->MakeCurrent();
  // A loss reported before the link was the session's went nowhere: it is taken up now.
  if (!pCurrent->IsConnected()) TransferDisconnect();
}

std::unique_ptr<CVoiceStream::TLink> CVoiceStream::TakeLink() {
  std::lock_guard<std::mutex> guard(m_lockLink);
  return std::move(m_pLink);
}

int CVoiceStream::Connect(CClient& cClient, uint32_t hVoice, const VoiceStreamConnectPara& stPara) {
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  if (m_pLink != nullptr) {
    SDK_LOG_FAILED();
    return 8;
  }
  m_pClient = &cClient;
  m_hVoice = hVoice;
  m_stRequest = stPara;
  std::unique_ptr<TLink> pLink;
  uint32_t dwMediaFlag = 0;
  if (int nResult = OpenLink(cClient, stPara, pLink, dwMediaFlag)) return nResult;
  CommitLink(std::move(pLink), dwMediaFlag);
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
  if (m_pLink == nullptr || !m_pLink->IsStarted() || m_eState.load() == eStateWaitReconnect) {
    SDK_LOG_FAILED();
    return 12;
  }
  ++m_dwControlSerial;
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
  ++m_dwControlSerial;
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

int CVoiceStream::SendDestroyRequest(CClient& cClient, uint32_t dwMediaFlag) {
  StreamPacket::CPacketVoiceStreamDestroyRequest request;
  request.m_dwMediaFlag = dwMediaFlag;
  StreamPacket::CPacketVoiceStreamDestroyReply reply;
  if (cClient.Call(&request, &reply) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CVoiceStream::Disconnect(bool bSendRequest) {
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  if (m_pClient == nullptr) return 3;
  if (m_eState.exchange(eStateDisconnected) == eStateDisconnected) return 0;
  // A recovery under way finds this and goes no further.
  ++m_dwEpoch;
  // The connection ends first: on a device that stopped reading, the sender's thread waits in
  // its send until the socket is shut down, and only then can the sender's stop join it. Waits
  // for the media thread: no loss can be reported after this point.
  if (std::unique_ptr<TLink> pLink = TakeLink()) pLink->Close();
  if (bSendRequest) {
    m_cTicket.Withdraw();
    // Also while a recovery was pending: the device's session lives on without its media
    // connection, and a device with one talk-back session would refuse the next one. One that
    // a recovery under way took over is destroyed by that recovery.
    if (m_bDeviceSession) SendDestroyRequest(*m_pClient, m_dwMediaFlag);
    m_bDeviceSession = false;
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
  VoiceStreamConnectPara stPara{};
  uint32_t dwOldFlag = 0;
  bool bDestroyOld = false;
  uint32_t dwEpoch = 0;
  std::unique_ptr<TLink> pLink;
  {
    std::lock_guard<std::recursive_mutex> guard(m_lockControl);
    if (m_eState.load() != eStateWaitReconnect) return 0;
    // Queued this moment on the media thread, which keeps the id next: the next pass runs it.
    if (m_cTicket.IsQueueing()) return 1;
    // Closed, or connected anew, since the request was made.
    if (!m_cTicket.Holds(stRequest)) return 0;
    // The lost connection goes; the state stays 7, so that a close meanwhile still withdraws
    // the request. The device's old session is this recovery's to destroy from now on.
    pLink = TakeLink();
    bDestroyOld = m_bDeviceSession;
    m_bDeviceSession = false;
    dwOldFlag = m_dwMediaFlag;
    stPara = m_stRequest;
    dwEpoch = m_dwEpoch;
  }
  if (pLink != nullptr) pLink->Close();
  pLink.reset();
  // From here on without the control lock while the device answers: the device's session lost
  // its media connection for good, and the new one replaces it.
  if (bDestroyOld) SendDestroyRequest(cClient, dwOldFlag);
  uint32_t dwMediaFlag = 0;
  const int nResult = OpenLink(cClient, stPara, pLink, dwMediaFlag);
  uint32_t dwControlSerial = 0;
  {
    std::unique_lock<std::recursive_mutex> lock(m_lockControl);
    if (m_dwEpoch != dwEpoch) {
      // Closed by its caller meanwhile, who withdrew the request: what was made here goes again,
      // after the lock, since the destroy is one more round trip.
      lock.unlock();
      if (nResult == 0) {
        pLink->Close();
        SendDestroyRequest(cClient, dwMediaFlag);
      }
      return 0;
    }
    if (nResult != 0) {
      SDK_LOG_FAILED();
      WaitAgain(stRequest);
      return nResult;
    }
    CommitLink(std::move(pLink), dwMediaFlag);
    dwEpoch = m_dwEpoch;
    if (!m_bRestart.load()) return 0;
    dwControlSerial = m_dwControlSerial;
  }
  StreamPacket::CPacketVoiceStreamStartRequest request;
  request.m_dwMediaSession = dwMediaFlag;
  StreamPacket::CPacketVoiceStreamStartReply reply;
  const bool bStarted = cClient.Call(&request, &reply) == 0 && reply.m_dwResult == 0;
  std::unique_lock<std::recursive_mutex> lock(m_lockControl);
  // Closed meanwhile: the close destroyed the new session.
  if (m_dwEpoch != dwEpoch) return 0;
  if (m_dwControlSerial != dwControlSerial) {
    // The caller started or stopped the session meanwhile, and its call stands. A stop that the
    // device may have seen before this start is sent once more, as the caller's own would be.
    const bool bStopAgain = bStarted && !m_bRestart.load();
    lock.unlock();
    if (bStopAgain && Stop() != 0) SDK_LOG_FAILED();
    return 0;
  }
  if (!bStarted) {
    SDK_LOG_FAILED();
    // The new session goes, as after a lost one; the request stays for the next pass.
    pLink = TakeLink();
    m_bDeviceSession = false;
    WaitAgain(stRequest);
    lock.unlock();
    if (pLink != nullptr) pLink->Close();
    SendDestroyRequest(cClient, dwMediaFlag);
    return 1;
  }
  // Lost meanwhile: the state stays waiting, and the next recovery starts the new session.
  SetStateUnlessWaiting(eStateStarted);
  return 0;
}

int CVoiceStream::Send(const MediaDataBlock& stData) {
  // The sender only queues: the link lock is held for moments.
  std::lock_guard<std::mutex> guard(m_lockLink);
  if (m_pLink == nullptr || !m_pLink->IsConnected()) {
    SDK_LOG_FAILED();
    return 1;
  }
  // Audio leaves with a descriptor whose fields are all 0.
  const NWTransfer::tagStreamDepictWords stWords{};
  return m_pLink->Send(stWords, stData.m_pbyData, stData.m_dwLength);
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
