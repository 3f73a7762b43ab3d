#include "CStreamTransfer.h"

#include <cstdio>
#include <cstring>

#include "CClient.h"
#include "CPacketStreamTransferConnectReply.h"
#include "CPacketStreamTransferConnectRequest.h"
#include "CPacketStreamTransferDisconnectReply.h"
#include "CPacketStreamTransferDisconnectRequest.h"
#include "SdkLog.h"

namespace ApplicationLayer {

int CStreamTransfer::OpenLink(CClient& cClient, int32_t nChannel,
                              const StreamTransferConnectPara& stPara,
                              std::unique_ptr<TLink>& pLink, uint32_t& dwMediaSessionID) {
  auto pNew = std::make_unique<TLink>(*this);
  if (pNew->Acquire(cClient) != 0) {
    SdkLog("CStreamTransfer::Connect CreateMediaClient Failed\n");
    return 8;
  }
  StreamPacket::CPacketStreamTransferConnectRequest request;
  request.m_nChannel = nChannel;
  auto& para = request.m_cStreamTransferPara;
  para.m_dwTransferMode = static_cast<uint32_t>(stPara.m_nTransferMode);
  para.m_dwStreamSourceValue = static_cast<uint32_t>(stPara.m_nStreamSource);
  para.m_dwVideoCodecValue = static_cast<uint32_t>(stPara.m_nVideoCodec);
  para.m_dwVoiceCodecValue = static_cast<uint32_t>(stPara.m_nVoiceCodec);
  para.m_dwResolutionValue = static_cast<uint32_t>(stPara.m_nResolution);
  para.m_cOSDInformation.m_dwEnable = static_cast<uint32_t>(stPara.m_nOsdTextEnable);
  // The element's text field is shorter than the caller's: the text is cut to fit, never left
  // without its terminator.
  std::snprintf(para.m_cOSDInformation.m_szOSDText, sizeof para.m_cOSDInformation.m_szOSDText,
                "%s", stPara.m_szOsdText);
  StreamPacket::CPacketStreamTransferConnectReply reply;
  if (int nResult = cClient.Call(&request, &reply)) return nResult;
  if (reply.m_dwCmdReply != 0) {
    SdkLog("%d\n", static_cast<int>(reply.m_dwCmdReply));
    return 17;
  }
  if (int nResult = pNew->Start(reply.m_dwMediaSessionID,
                                NWTransfer::CTransferLink::eDepictStreamTransfer)) {
    // The device accepted a stream that will never come: it is told so.
    pNew->Close();
    SendDisconnectRequest(cClient, reply.m_dwMediaSessionID);
    return nResult;
  }
  pLink = std::move(pNew);
  dwMediaSessionID = reply.m_dwMediaSessionID;
  return 0;
}

void CStreamTransfer::CommitLink(std::unique_ptr<TLink> pLink, uint32_t dwMediaSessionID) {
  TLink* pCurrent = pLink.get();
  {
    std::lock_guard<std::mutex> guard(m_lockLink);
    m_pLink = std::move(pLink);
  }
  m_dwMediaSessionID = dwMediaSessionID;
  m_bDeviceTransfer = true;
  ++m_dwEpoch;
  m_cTicket.Clear();
  m_eState.store(eStateConnected);
  pCurrent->MakeCurrent();
  // A loss reported before the link was the transfer's went nowhere: it is taken up now.
  if (!pCurrent->IsConnected()) TransferDisconnect();
}

std::unique_ptr<CStreamTransfer::TLink> CStreamTransfer::TakeLink() {
  std::lock_guard<std::mutex> guard(m_lockLink);
  return std::move(m_pLink);
}

int CStreamTransfer::Connect(CClient& cClient, uint32_t hTransfer, int32_t nChannel,
                             const StreamTransferConnectPara& stPara) {
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  if (m_pLink != nullptr) {
    SdkLog("CStreamTransfer::Connect CreateMediaClient Failed\n");
    return 8;
  }
  m_pClient = &cClient;
  m_hTransfer = hTransfer;
  m_nChannel = nChannel;
  m_stPara = stPara;
  std::unique_ptr<TLink> pLink;
  uint32_t dwMediaSessionID = 0;
  if (int nResult = OpenLink(cClient, nChannel, stPara, pLink, dwMediaSessionID)) return nResult;
  CommitLink(std::move(pLink), dwMediaSessionID);
  return 0;
}

void CStreamTransfer::SendDisconnectRequest(CClient& cClient, uint32_t dwMediaSessionID) {
  StreamPacket::CPacketStreamTransferDisconnectRequest request;
  request.m_dwMediaSessionID = dwMediaSessionID;
  StreamPacket::CPacketStreamTransferDisconnectReply reply;
  if (cClient.Call(&request, &reply) != 0)
    SdkLog("CStreamTransfer::RequestDisconnect Call Failed\n");
  else if (reply.m_dwCmdReply != 0)
    SdkLog("CStreamTransfer::RequestDisconnect Failed\n");
}

int CStreamTransfer::Disconnect(bool bSendRequest) {
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  if (m_pClient == nullptr) return 3;
  if (m_eState.exchange(eStateDisconnected) == eStateDisconnected) return 0;
  // A recovery under way finds this and goes no further.
  ++m_dwEpoch;
  if (bSendRequest) {
    m_cTicket.Withdraw();
    // One that a recovery under way took over is ended by that recovery.
    if (m_bDeviceTransfer) SendDisconnectRequest(*m_pClient, m_dwMediaSessionID);
    m_bDeviceTransfer = false;
  }
  // The connection ends before the sender stops: a send blocked on a device that stopped reading
  // returns once the socket is shut down, so the sender's stop joins its thread at once.
  if (std::unique_ptr<TLink> pLink = TakeLink()) pLink->Close();
  return 0;
}

int CStreamTransfer::Recover(CClient& cClient, const tagReconnectRequest& stRequest) {
  StreamTransferConnectPara stPara{};
  int32_t nChannel = 0;
  uint32_t dwOldID = 0;
  bool bEndOld = false;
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
    // the request. The device's old transfer is this recovery's to end from now on.
    pLink = TakeLink();
    bEndOld = m_bDeviceTransfer;
    m_bDeviceTransfer = false;
    dwOldID = m_dwMediaSessionID;
    stPara = m_stPara;
    nChannel = m_nChannel;
    dwEpoch = m_dwEpoch;
  }
  if (pLink != nullptr) pLink->Close();
  pLink.reset();
  // From here on without the control lock while the device answers: the device's transfer lost
  // its media connection for good, and the new one replaces it.
  if (bEndOld) SendDisconnectRequest(cClient, dwOldID);
  uint32_t dwMediaSessionID = 0;
  const int nResult = OpenLink(cClient, nChannel, stPara, pLink, dwMediaSessionID);
  std::unique_lock<std::recursive_mutex> lock(m_lockControl);
  if (m_dwEpoch != dwEpoch) {
    // Closed by its caller meanwhile, who withdrew the request: what was made here goes again,
    // after the lock, since the disconnect is one more round trip.
    lock.unlock();
    if (nResult == 0) {
      pLink->Close();
      SendDisconnectRequest(cClient, dwMediaSessionID);
    }
    return 0;
  }
  if (nResult != 0) {
    SDK_LOG_FAILED();
    m_cTicket.Keep(stRequest);
    m_eState.store(eStateWaitReconnect);
    return nResult;
  }
  CommitLink(std::move(pLink), dwMediaSessionID);
  return 0;
}

int CStreamTransfer::Send(const StreamTransferSendPara& stData) {
  // The sender only queues: the link lock is held for moments.
  std::lock_guard<std::mutex> guard(m_lockLink);
  if (m_pLink == nullptr || !m_pLink->IsConnected()) {
    SDK_LOG_FAILED();
    return 1;
  }
  const NWTransfer::tagStreamDepictWords stWords{stData.m_dwFirstWord, stData.m_dwSecondWord,
                                                 stData.m_stFrameTime, stData.m_dwThirdWord};
  return m_pLink->Send(stWords, stData.m_stData.m_pbyData, stData.m_stData.m_dwLength);
}

int CStreamTransfer::TransferDisconnect() {
  // On the media thread, where no control lock may be waited for (a control call may be stopping
  // this very thread): one exchange of the state word decides who queues the recovery.
  int32_t eState = m_eState.load();
  SdkLog("CStreamTransfer::SessionDisconnect(IMediaSession *pMedia) m_eStatus : %d\n",
         static_cast<int>(eState));
  do {
    if (eState != eStateConnected) return 0;
  } while (!m_eState.compare_exchange_weak(eState, eStateWaitReconnect));
  if (m_cTicket.Queue(tagReconnectRequest::eTypeStreamTransfer, m_hTransfer,
                      {static_cast<uint32_t>(eState)}) != 0) {
    // Nobody will recover it; sends fail on the lost connection until the caller disconnects.
    m_eState.store(eState);
    return 1;
  }
  return 0;
}

}  // namespace ApplicationLayer
