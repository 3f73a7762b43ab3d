#include "CTransparentChannel.h"

#include <chrono>

#include "CClient.h"
#include "CGlobalObject.h"
#include "CPacketTransparentChannelCreate.h"
#include "CPacketTransparentChannelCreateReply.h"
#include "CPacketTransparentChannelRelease.h"
#include "CPacketTransparentChannelReleaseReply.h"
#include "CPacketTransparentChannelSetLinkIDReply.h"
#include "CPacketTransparentChannelSetLinkIDRequest.h"
#include "SdkLog.h"
#include "TransferTimeouts.h"

namespace NWTransparentChannel {

int CTransparentChannel::TransparentChannelConnect(ApplicationLayer::CClient& cClient,
                                                   uint32_t hUser, uint32_t dwMajorType,
                                                   uint32_t dwMinorType) {
  m_pClient = &cClient;
  m_hUser = hUser;
  m_dwMajorType = dwMajorType;
  m_dwMinorType = dwMinorType;
  m_dwMediaFlag.store(0);
  if (m_cLink.Acquire(cClient) != 0) {
    SDK_LOG_FAILED();
    return 8;
  }
  CPacketTransparentChannelCreate request;
  request.m_dwMajorType = dwMajorType;
  request.m_dwMinorType = dwMinorType;
  CPacketTransparentChannelCreateReply reply;
  if (cClient.Call(&request, &reply) != 0) {
    SDK_LOG_FAILED();
    m_cLink.Release();
    return 19;
  }
  if (reply.m_dwCmdReply != 0) {
    SDK_LOG_FAILED();
    m_cLink.Release();
    return 20;
  }
  m_dwMediaFlag.store(reply.m_dwMediaFlag);
  // A channel without its media connection could never carry a byte: the connect fails and the
  // device's channel is closed again, instead of reporting a channel that is not there.
  if (int nResult = m_cLink.Start(reply.m_dwMediaFlag,
                                  NWTransfer::CTransferLink::eDepictTransparentChannel, this)) {
    SDK_LOG_FAILED();
    TransparentChannelDisconnect();
    return nResult;
  }
  return 0;
}

int CTransparentChannel::TransparentChannelSend(const MediaDataBlock& stData) {
  if (!m_cLink.IsConnected()) {
    SDK_LOG_FAILED();
    return 1;
  }
  {
    std::lock_guard<std::mutex> guard(m_lockAcknowledge);
    m_bAcknowledged = false;
  }
  if (m_cLink.SendWords(kKindData, kDataSecondWord, stData.m_pbyData, stData.m_dwLength) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  // The device acknowledges every data item; without an acknowledgement within the media
  // time-out the caller learns that its bytes may not have arrived (9), instead of a success.
  std::unique_lock<std::mutex> lock(m_lockAcknowledge);
  const bool bAcknowledged =
      m_cvAcknowledge.wait_for(lock, std::chrono::milliseconds(NWTransfer::MediaTimeoutMs()),
                               [this] { return m_bAcknowledged; });
  m_bAcknowledged = false;
  if (!bAcknowledged) {
    SDK_LOG_FAILED();
    return 9;
  }
  return 0;
}

int CTransparentChannel::TransparentChannelDisconnect() {
  int nResult = 0;
  const uint32_t dwMediaFlag = m_dwMediaFlag.load();
  if (dwMediaFlag == 0 || m_pClient == nullptr) {
    SDK_LOG_FAILED();
    nResult = 1;
  } else {
    CPacketTransparentChannelRelease request;
    request.m_dwMediaFlag = dwMediaFlag;
    CPacketTransparentChannelReleaseReply reply;
    if (m_pClient->Call(&request, &reply) != 0) {
      SDK_LOG_FAILED();
      nResult = 19;
    } else {
      nResult = static_cast<int>(reply.m_dwCmdReply);
    }
  }
  // The connection stops before the callback is forgotten, so no item reaches a freed slot.
  m_cLink.Stop();
  m_cLink.Release();
  m_dwMediaFlag.store(0);
  m_pfnCallBack.store(nullptr);
  m_pUser.store(nullptr);
  return nResult;
}

void CTransparentChannel::SetCallBack(uint32_t hChannel, TransparentChannelCallBack pfnCallBack,
                                      void* pUser) {
  m_hChannel.store(hChannel);
  m_pUser.store(pUser);
  m_pfnCallBack.store(pfnCallBack);
}

int CTransparentChannel::SetLinkID(uint32_t dwLinkID) {
  if (m_pClient == nullptr) return 1;
  CPacketTransparentChannelSetLinkIDRequest request;
  request.m_dwMediaSession = m_dwMediaFlag.load();
  request.m_dwLinkID = dwLinkID;
  CPacketTransparentChannelSetLinkIDReply reply;
  if (int nResult = m_pClient->Call(&request, &reply)) return nResult;
  return reply.m_dwResult != 0 ? 1 : 0;
}

int CTransparentChannel::ReceiveTransferItem(uint32_t dwCommand, uint32_t,
                                             const MediaDataBlock& stBlock) {
  if (dwCommand == kKindAcknowledge) {
    {
      std::lock_guard<std::mutex> guard(m_lockAcknowledge);
      m_bAcknowledged = true;
    }
    m_cvAcknowledge.notify_all();
    return 0;
  }
  TransparentChannelCallBack pfnCallBack = m_pfnCallBack.load();
  // Data before a callback is set, and kinds the channel does not know, are dropped.
  if (pfnCallBack == nullptr || dwCommand != kKindData) return 1;
  pfnCallBack(static_cast<int32_t>(m_hChannel.load()), &stBlock, m_pUser.load());
  return 0;
}

}  // namespace NWTransparentChannel
