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

int CStreamTransfer::Connect(CClient& cClient, uint32_t hTransfer, int32_t nChannel,
                             const StreamTransferConnectPara& stPara) {
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  m_pClient = &cClient;
  m_hTransfer = hTransfer;
  m_nChannel = nChannel;
  m_stPara = stPara;
  if (m_cLink.Acquire(cClient) != 0) {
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
  if (int nResult = cClient.Call(&request, &reply)) {
    m_cLink.Release();
    return nResult;
  }
  if (reply.m_dwCmdReply != 0) {
    SdkLog("%d\n", static_cast<int>(reply.m_dwCmdReply));
    m_cLink.Release();
    return 17;
  }
  m_dwMediaSessionID = reply.m_dwMediaSessionID;
  int nResult =
      m_cLink.Start(m_dwMediaSessionID, NWTransfer::CTransferLink::eDepictStreamTransfer, this);
  if (nResult == 0 && m_cSender.Start([this](const NWTransfer::tagStreamDepictWords& stWords,
                                             const uint8_t* pbyData, uint32_t dwLength) {
        return m_cLink.SendStream(stWords, pbyData, dwLength);
      }) != 0) {
    m_cLink.Stop();
    nResult = 1;
  }
  if (nResult != 0) {
    // The device accepted a stream that will never come: it is told so.
    SendDisconnectRequest();
    m_cLink.Release();
    return nResult;
  }
  m_cTicket.Clear();
  m_eState.store(eStateConnected);
  // A loss reported while the state still said disconnected was ignored: it is taken up now.
  if (!m_cLink.IsConnected()) TransferDisconnect();
  return 0;
}

void CStreamTransfer::SendDisconnectRequest() {
  StreamPacket::CPacketStreamTransferDisconnectRequest request;
  request.m_dwMediaSessionID = m_dwMediaSessionID;
  StreamPacket::CPacketStreamTransferDisconnectReply reply;
  if (m_pClient == nullptr || m_pClient->Call(&request, &reply) != 0)
    SdkLog("CStreamTransfer::RequestDisconnect Call Failed\n");
  else if (reply.m_dwCmdReply != 0)
    SdkLog("CStreamTransfer::RequestDisconnect Failed\n");
}

int CStreamTransfer::Disconnect(bool bSendRequest) {
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  if (m_pClient == nullptr) return 3;
  if (m_eState.exchange(eStateDisconnected) == eStateDisconnected) return 0;
  if (bSendRequest) {
    m_cTicket.Withdraw();
    SendDisconnectRequest();
  }
  // The connection ends before the sender stops: a send blocked on a device that stopped reading
  // returns once the socket is shut down, so the sender's stop joins its thread at once.
  m_cLink.Stop();
  if (m_cSender.Stop() != 0) SDK_LOG_FAILED();
  m_cLink.Release();
  return 0;
}

int CStreamTransfer::Recover(CClient& cClient, const tagReconnectRequest& stRequest) {
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  if (m_eState.load() != eStateWaitReconnect) return 0;
  // Queued this moment on the media thread, which keeps the id next: the next pass runs it.
  if (m_cTicket.IsQueueing()) return 1;
  // Closed, or connected anew, since the request was made.
  if (!m_cTicket.Holds(stRequest)) return 0;
  if (Disconnect(false) != 0) SDK_LOG_FAILED();
  // The device's transfer lost its media connection for good; the new one replaces it.
  SendDisconnectRequest();
  const StreamTransferConnectPara stPara = m_stPara;
  if (int nResult = Connect(cClient, m_hTransfer, m_nChannel, stPara)) {
    SDK_LOG_FAILED();
    m_cTicket.Keep(stRequest);
    m_eState.store(eStateWaitReconnect);
    return nResult;
  }
  return 0;
}

int CStreamTransfer::Send(const StreamTransferSendPara& stData) {
  if (!m_cLink.IsConnected()) {
    SDK_LOG_FAILED();
    return 1;
  }
  const NWTransfer::tagStreamDepictWords stWords{stData.m_dwFirstWord, stData.m_dwSecondWord,
                                                 stData.m_stFrameTime, stData.m_dwThirdWord};
  return m_cSender.Send(stWords, stData.m_stData.m_pbyData, stData.m_stData.m_dwLength);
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
