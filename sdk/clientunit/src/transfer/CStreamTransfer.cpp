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

int CStreamTransfer::Connect(CClient& cClient, int32_t nChannel,
                             const StreamTransferConnectPara& stPara) {
  m_pClient = &cClient;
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
  m_eState.store(eStateConnected);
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
  if (m_pClient == nullptr) return 3;
  if (m_eState.exchange(eStateDisconnected) == eStateDisconnected) return 0;
  if (bSendRequest) SendDisconnectRequest();
  if (m_cSender.Stop() != 0) SDK_LOG_FAILED();
  m_cLink.Stop();
  m_cLink.Release();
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
  const int32_t eState = m_eState.load();
  SdkLog("CStreamTransfer::SessionDisconnect(IMediaSession *pMedia) m_eStatus : %d\n",
         static_cast<int>(eState));
  if (eState == eStateDisconnected || eState == eStateWaitReconnect) return 0;
  m_eState.store(eStateWaitReconnect);
  return 0;
}

}  // namespace ApplicationLayer
