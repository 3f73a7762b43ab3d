#include "CLogoUpload.h"

#include <chrono>

#include "CClient.h"
#include "CPacketUploadLogoCreate.h"
#include "CPacketUploadLogoCreateReply.h"
#include "CPacketUploadLogoRelease.h"
#include "CPacketUploadLogoReleaseReply.h"
#include "SdkLog.h"

namespace NWLogoUpload {

int CLogoUpload::LogoUploadConnect(ApplicationLayer::CClient& cClient, int32_t nChannel,
                                   const LogoUploadPara& stLogo) {
  m_pClient = &cClient;
  m_dwBytesSent = 0;
  if (m_cLink.Acquire(cClient) != 0) {
    SDK_LOG_FAILED();
    return 8;
  }
  NWRemoteCommand::CPacketUploadLogoCreate request;
  request.m_dwChannel = static_cast<uint32_t>(nChannel);
  request.m_cParameter.m_dwLogoPictureValue = stLogo.m_dwPictureValue;
  for (int i = 0; i < NWRemoteCommand::CPacketUploadLogoParameter::kParameterCount; ++i)
    request.m_cParameter.m_arrParameter[i] = stLogo.m_adwParameter[i];
  request.m_cParameter.m_dwBufLen = stLogo.m_dwPictureLength;
  NWRemoteCommand::CPacketUploadLogoCreateReply reply;
  int nResult = 0;
  if (cClient.Call(&request, &reply) != 0)
    nResult = 19;
  else if (reply.m_dwCmdReply != 0)
    nResult = 20;
  if (nResult == 0) {
    m_dwMediaFlag = reply.m_dwMediaFlag;
    m_dwTotalLength = stLogo.m_dwPictureLength;
    m_pbyData = stLogo.m_pbyPicture;
    if (m_cLink.Start(m_dwMediaFlag, NWTransfer::CTransferLink::eDepictLogoUpload, this) != 0)
      nResult = 1;
  }
  if (nResult != 0) {
    SDK_LOG_FAILED();
    SetState(eStateFailed);
    m_cLink.Release();
  }
  return nResult;
}

int32_t CLogoUpload::SendAndWait(uint32_t dwIdleTimeoutMs) {
  if (m_cLink.SendWords(kKindStart, 0, nullptr, 0) != 0) {
    SDK_LOG_FAILED();
    SetState(eStateFailed);
  }
  std::unique_lock<std::mutex> lock(m_lockState);
  uint64_t qwSeen = m_qwItemsReceived;
  while (m_eState != eStateDone && m_eState != eStateFailed) {
    // A device that stops answering, or closes the connection, ends the wait as a failure
    // instead of holding the caller forever.
    if (!m_cvState.wait_for(lock, std::chrono::milliseconds(dwIdleTimeoutMs), [&] {
          return m_eState == eStateDone || m_eState == eStateFailed || m_qwItemsReceived != qwSeen;
        })) {
      SDK_LOG_FAILED();
      m_eState = eStateFailed;
      break;
    }
    qwSeen = m_qwItemsReceived;
  }
  return m_eState;
}

int CLogoUpload::LogoUploadDisconnect() {
  NWRemoteCommand::CPacketUploadLogoRelease request;
  request.m_dwMediaFlag = m_dwMediaFlag;
  NWRemoteCommand::CPacketUploadLogoReleaseReply reply;
  int nResult = 0;
  if (m_pClient == nullptr || m_pClient->Call(&request, &reply) != 0) {
    SDK_LOG_FAILED();
    SetState(eStateFailed);
    nResult = 1;
  }
  m_cLink.Stop();
  m_cLink.Release();
  return nResult;
}

void CLogoUpload::SetState(int32_t eNewState) {
  {
    std::lock_guard<std::mutex> guard(m_lockState);
    // A verdict stays: a late loss of the connection does not undo a reported success.
    if (m_eState != eStateDone && m_eState != eStateFailed) m_eState = eNewState;
    ++m_qwItemsReceived;
  }
  m_cvState.notify_all();
}

int CLogoUpload::ReceiveTransferItem(uint32_t dwCommand, uint32_t dwSecondWord,
                                     const MediaDataBlock&) {
  if (dwCommand == kKindReady) {
    SetState(eStateTransferring);
    if (m_dwBytesSent < m_dwTotalLength) {
      const uint32_t dwRest = m_dwTotalLength - m_dwBytesSent;
      const uint32_t dwChunk = dwRest < kChunkSize ? dwRest : kChunkSize;
      // A chunk that could not be sent goes again at the device's next request.
      if (m_cLink.SendWords(kKindChunk, 0, m_pbyData + m_dwBytesSent, dwChunk) == 0)
        m_dwBytesSent += dwChunk;
      else
        SDK_LOG_FAILED();
    } else {
      m_cLink.SendWords(kKindEnd, 0, nullptr, 0);
    }
  } else if (dwCommand == kKindEnd) {
    SetState(dwSecondWord == 0 ? eStateDone : eStateFailed);
  }
  return 0;
}

int CLogoUpload::TransferDisconnect() {
  SetState(eStateFailed);
  return 0;
}

}  // namespace NWLogoUpload
