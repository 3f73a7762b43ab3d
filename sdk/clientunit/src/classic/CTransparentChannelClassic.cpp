#include "CTransparentChannelClassic.h"

#include <cstdio>
#include <memory>

#include "CClientClassic.h"
#include "CMediaClientClassic.h"
#include "CMediaPacketTransparentChannelClassicDepict.h"
#include "CTransparentCreatRequest.h"
#include "SdkLog.h"
#include "TClassicResultPacket.h"

namespace NWTransparentChannel {

void CTransparentChannelClassic::SetCallBack(TransparentChannelCallBack pfnCallBack, void* pUser) {
  if (pfnCallBack == nullptr) return;
  m_pUser.store(pUser);
  m_pfnCallBack.store(pfnCallBack);
}

int CTransparentChannelClassic::Connect(ApplicationLayer::CClientClassic* pClient,
                                        const TransparentChannelPara* pPara) {
  // The object serves one connection after another, and its caller sets the callback only once
  // the connection stands: until then the device's data reaches nobody, least of all the
  // callback of the object's previous user, whose data may be gone.
  m_pfnCallBack.store(nullptr);
  m_pUser.store(nullptr);
  if (pClient == nullptr || pPara == nullptr) {
    SDK_LOG_FAILED();
    return 3;
  }
  m_dwSequence.store(0);
  m_cRecords.Reset();
  uint32_t dwLinkID = 0;
  if (int iOpen = m_cMedia.Open(*pClient, kMediaTypeID, this, false, dwLinkID)) {
    SDK_LOG_FAILED();
    return iOpen;
  }
  CmdPacket::CTransparentCreatRequest request;
  request.m_dwParameter1 = pPara->m_dwMajorType;
  request.m_dwParameter2 = pPara->m_dwMinorType;
  request.m_dwLinkID = dwLinkID;
  CmdPacket::CTransparentCreatReply reply;
  const int iCall = pClient->GetCommandClient().Call(&request, &reply);
  if (iCall != 0 || reply.m_byResult == 0) {
    if (iCall != 0)
      SDK_LOG_FAILED();
    else
      SDK_LOG_NUMBER(0);
    Disconnect(pClient);
    return 17;
  }
  return 0;
}

int CTransparentChannelClassic::Send(const MediaDataBlock* pBlock) {
  if (pBlock == nullptr || pBlock->m_dwLength > kDataSize ||
      (pBlock->m_pbyData == nullptr && pBlock->m_dwLength > 0)) {
    SDK_LOG_FAILED();
    return 1;
  }
  NWCommunicationEngine::CMediaClientClassic* pMedia = m_cMedia.Media();
  if (pMedia == nullptr) return 1;
  auto pRecord = std::make_unique<CMediaPacketTransparentChannelClassicDepict>();
  if (pRecord->SetBlock(m_dwSequence.load(), pBlock->m_pbyData, pBlock->m_dwLength) != 0) return 1;
  m_dwSequence.fetch_add(1);
  if (pMedia->Send(pRecord.get(), nullptr, false) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

uint32_t CTransparentChannelClassic::ProcessRecords(const uint8_t* pbyData, uint32_t dwLength) {
  uint32_t dwDelivered = 0;
  m_cRecords.Process(
      pbyData, dwLength,
      [&](uint32_t dwMarker, uint32_t dwSequence, const uint8_t* pbyRecord, uint32_t dwDataLength) {
        const uint32_t dwNext = m_dwSequence.load();
        // An answer counts only as the answer to the last record sent.
        const bool bAnswersLast =
            dwMarker == kMarkerAnswer && dwNext != 0 && dwSequence + 1 == dwNext;
        if (dwMarker != kMarkerDevice && !bAnswersLast) return;
        TransparentChannelCallBack pfnCallBack = m_pfnCallBack.load();
        if (pfnCallBack != nullptr) {
          const MediaDataBlock stData{pbyRecord, dwDataLength};
          pfnCallBack(static_cast<int32_t>(m_hHandle.load()), &stData, m_pUser.load());
          ++dwDelivered;
        } else if (dwMarker == kMarkerDevice) {
          SDK_LOG_FAILED();
          std::printf("(%d)Sarvu_CSerialStreamSocket::ProcessRecv Serial UsData:%d Len:%d.\n",
                      static_cast<int>(m_hHandle.load()),
                      static_cast<int>(reinterpret_cast<intptr_t>(m_pUser.load())),
                      static_cast<int>(dwDataLength));
        }
      });
  return dwDelivered;
}

int CTransparentChannelClassic::ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase*,
                                                   const NWCommunicationEngine::MediaBlock* pBlock,
                                                   NWCommunicationEngine::CMediaSessionClassic*) {
  if (pBlock != nullptr && pBlock->m_pbyData != nullptr)
    ProcessRecords(pBlock->m_pbyData, pBlock->m_dwLength);
  return 0;
}

int CTransparentChannelClassic::Disconnect(ApplicationLayer::CClientClassic* pClient) {
  if (pClient == nullptr) {
    SDK_LOG_FAILED();
    return 3;
  }
  m_cMedia.Close();
  return 0;
}

}  // namespace NWTransparentChannel
