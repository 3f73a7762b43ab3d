/*
 * Runs one transfer's media connection. Acquire notes the client, Start connects to the media port
 * of that client's server, and SendWords or SendStream then build the descriptor class that fits
 * the type given to Start; Stop and Release undo this in that order. Received items and the loss
 * of the connection come in through the media client's callbacks and go on to the receiver.
 * m_bStarted follows the caller's Start and Stop, m_bConnected the connection itself, and a send
 * needs both.
 */
#include "CTransferLink.h"

#include <mutex>

#include "CClient.h"
#include "CMediaClient.h"
#include "CMediaPacketCommandDepict.h"
#include "CMediaPacketFileDownloadDepict.h"
#include "CMediaPacketFileUploadDepict.h"
#include "CMediaPacketLogoUploadDepict.h"
#include "CMediaPacketProxy.h"
#include "CMediaPacketStreamTransferDepict.h"
#include "CMediaPacketTimedDepict.h"
#include "CMediaPacketTransparentChannelDepict.h"
#include "CMediaPacketVoiceStreamDepict.h"
#include "IMediaSessionReceiveAction.h"
#include "SdkLog.h"
#include "tagServerInformation.h"

namespace NWTransfer {

// The media client of one transfer and the receive action that hands its items on. The media
// client is the transfer's own, so that a transfer never waits for one held by another service.
class CTransferLink::CImplementation : public NWCommunicationEngine::IMediaSessionReceiveAction {
 public:
  // Reduces both descriptor families to two words for the receiver: command and value, or the
  // timed descriptor's A and B. A timed item's frame time and third word are not handed on.
  int ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase* pDepict,
                         const MediaDataBlock* pBlock,
                         NWCommunicationEngine::IMediaSession*) override {
    // Read once, so that the check and the calls below use the same pointer even if Stop clears
    // the member meanwhile.
    ITransferLinkReceiver* pReceiver = m_pReceiver;
    if (pReceiver == nullptr || pDepict == nullptr) {
      SDK_LOG_FAILED();
      return 1;
    }
    // An item without a block reaches the receiver as a null pointer with length 0, so the
    // receiver can take a reference.
    const MediaDataBlock stEmpty{nullptr, 0};
    const MediaDataBlock& stBlock = pBlock != nullptr ? *pBlock : stEmpty;
    if (auto* pCommand = dynamic_cast<NWCommunicationEngine::CMediaPacketCommandDepict*>(pDepict))
      return pReceiver->ReceiveTransferItem(pCommand->m_dwCommand, pCommand->m_dwValue, stBlock);
    if (auto* pTimed = dynamic_cast<NWRealStream::CMediaPacketTimedDepict*>(pDepict))
      return pReceiver->ReceiveTransferItem(pTimed->m_dwDescriptorA, pTimed->m_dwDescriptorB,
                                            stBlock);
    SDK_LOG_FAILED();
    return 1;
  }
  int SessionDisconnect(NWCommunicationEngine::IMediaSession*) override {
    // Cleared before the receiver is told, so IsConnected is already false inside its
    // TransferDisconnect.
    m_bConnected.store(false);
    ITransferLinkReceiver* pReceiver = m_pReceiver;
    return pReceiver != nullptr ? pReceiver->TransferDisconnect() : 0;
  }

  // One item with the transfer's own descriptor class.
  int Send(NWCommunicationEngine::IMediaPacketBase& cDepict, const uint8_t* pData,
           uint32_t dwLength) {
    if (!m_bConnected.load()) return 1;
    const MediaDataBlock stBlock{pData, dwLength};
    // A length of 0 sends the descriptor alone, with no block.
    return m_cMediaClient.Send(&cDepict, dwLength != 0 ? &stBlock : nullptr);
  }

  // The factories of the receive descriptor: the transfer's own, so that it does not depend on
  // whether the library's table is registered, and declared first so that they outlive the media
  // client that uses them.
  NWCommunicationEngine::CMediaPacketProxy m_cProxy;
  NWCommunicationEngine::CMediaClient m_cMediaClient;
  // Set while a connection may deliver, null otherwise; an item that finds it null is refused.
  std::atomic<ITransferLinkReceiver*> m_pReceiver{nullptr};
  // Set by Start; decides which descriptor class the send methods build.
  uint32_t m_dwTypeID = 0;
  // Cleared when the device closes the connection: sends fail from then on.
  std::atomic<bool> m_bConnected{false};
  // Borrowed from the caller of Acquire; null means that no client is held.
  ApplicationLayer::CClient* m_pClient = nullptr;
  std::mutex m_lockSend;
};

CTransferLink::CTransferLink() : m_pImplementation(std::make_unique<CImplementation>()) {
  m_pImplementation->m_cProxy.RegisterFactories();
  m_pImplementation->m_cMediaClient.SetMediaPacketProxy(&m_pImplementation->m_cProxy);
}

// Stop returns early on a link that is not started, so the media client is stopped here in any
// case, before the factories it uses are unregistered.
CTransferLink::~CTransferLink() {
  Stop();
  Release();
  m_pImplementation->m_cMediaClient.Stop();
  m_pImplementation->m_cProxy.UnRegisterFactories();
}

// Only notes the client, without connecting; a second call fails until Release.
int CTransferLink::Acquire(ApplicationLayer::CClient& cClient) {
  if (m_pImplementation->m_pClient != nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_pImplementation->m_pClient = &cClient;
  return 0;
}

int CTransferLink::Start(uint32_t dwMediaFlag, uint32_t dwDepictTypeID,
                         ITransferLinkReceiver* pReceiver) {
  CImplementation& cImpl = *m_pImplementation;
  if (cImpl.m_pClient == nullptr || pReceiver == nullptr || m_bStarted.load()) {
    SDK_LOG_FAILED();
    return 1;
  }
  ApplicationLayer::tagServerInformation stServer{};
  if (cImpl.m_pClient->GetServerInformation(stServer) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  // Receiver, type and flag are set before the connection starts, since callbacks may run before
  // Start returns. Setting the flag afterwards could hide a loss reported in between.
  cImpl.m_pReceiver = pReceiver;
  cImpl.m_dwTypeID = dwDepictTypeID;
  cImpl.m_bConnected.store(true);
  const NWCommunicationEngine::tagMediaClientRequest stRequest{
      stServer.m_acServerAddress,
      stServer.m_dwTcpMediaPort,
      dwMediaFlag,
      dwDepictTypeID,
      &cImpl,
      NWCommunicationEngine::tagMediaClientRequest::eTransferTcp};
  const int nResult = cImpl.m_cMediaClient.Start(stRequest);
  if (nResult != 0) {
    SDK_LOG_FAILED();
    // A failed start takes back the flag and the receiver but keeps the client, so Start can be
    // tried again or Release called.
    cImpl.m_bConnected.store(false);
    cImpl.m_pReceiver = nullptr;
    // Code 9 is passed on to the caller as it is; other failures become 1, so a 5 would return 1.
    return nResult == 9 ? 9 : 1;
  }
  m_bStarted.store(true);
  return 0;
}

// Serves the four types whose descriptor carries a command and a value; a voice stream or stream
// transfer ends in the default branch and fails.
int CTransferLink::SendWords(uint32_t dwCommand, uint32_t dwSecondWord, const uint8_t* pData,
                             uint32_t dwLength) {
  if (!m_bStarted.load()) return 1;
  CImplementation& cImpl = *m_pImplementation;
  // Fills the descriptor through its base class, so each case below only chooses the concrete
  // class.
  auto fnSend = [&](NWCommunicationEngine::CMediaPacketCommandDepict& cDepict) {
    cDepict.m_dwCommand = dwCommand;
    cDepict.m_dwValue = dwSecondWord;
    return cImpl.Send(cDepict, pData, dwLength);
  };
  switch (cImpl.m_dwTypeID) {
    case eDepictFileUpload: {
      NWFileUpload::CMediaPacketFileUploadDepict cDepict;
      return fnSend(cDepict);
    }
    case eDepictFileDownload: {
      NWFileDownload::CMediaPacketFileDownloadDepict cDepict;
      return fnSend(cDepict);
    }
    case eDepictTransparentChannel: {
      NWTransparentChannel::CMediaPacketTransparentChannelDepict cDepict;
      return fnSend(cDepict);
    }
    case eDepictLogoUpload: {
      NWLogoUpload::CMediaPacketLogoUploadDepict cDepict;
      return fnSend(cDepict);
    }
    default:
      SDK_LOG_FAILED();
      return 1;
  }
}

// The counterpart of SendWords for the two timed types, voice stream and stream transfer, which
// add a frame time and a third word.
int CTransferLink::SendStream(const tagStreamDepictWords& stWords, const uint8_t* pData,
                              uint32_t dwLength) {
  if (!m_bStarted.load()) return 1;
  CImplementation& cImpl = *m_pImplementation;
  auto fnSend = [&](NWRealStream::CMediaPacketTimedDepict& cDepict) {
    cDepict.m_dwDescriptorA = stWords.m_dwFirstWord;
    cDepict.m_dwDescriptorB = stWords.m_dwSecondWord;
    cDepict.m_cFrameTime.FromSystemTime(stWords.m_stFrameTime);
    cDepict.m_dwDescriptorC = stWords.m_dwThirdWord;
    return cImpl.Send(cDepict, pData, dwLength);
  };
  if (cImpl.m_dwTypeID == eDepictVoiceStream) {
    NWRealStream::CMediaPacketVoiceStreamDepict cDepict;
    return fnSend(cDepict);
  }
  if (cImpl.m_dwTypeID == eDepictStreamTransfer) {
    NWRealStream::CMediaPacketStreamTransferDepict cDepict;
    return fnSend(cDepict);
  }
  SDK_LOG_FAILED();
  return 1;
}

bool CTransferLink::IsConnected() const {
  return m_bStarted.load() && m_pImplementation->m_bConnected.load();
}

int CTransferLink::Stop() {
  // The exchange lets a single caller do the stopping; a second one gets 0 at once, perhaps before
  // the first has finished.
  if (!m_bStarted.exchange(false)) return 0;
  CImplementation& cImpl = *m_pImplementation;
  // Sends fail from here on, while the media client is still shutting down.
  cImpl.m_bConnected.store(false);
  // Waits for the connection's thread: never called from the transfer's receive calls.
  if (cImpl.m_cMediaClient.Stop() != 0) SDK_LOG_FAILED();
  // Forgotten only after the media client's stop, so items arriving until then still find their
  // receiver.
  cImpl.m_pReceiver = nullptr;
  return 0;
}

// Drops only the client pointer and leaves a running connection alone, so Stop comes first.
int CTransferLink::Release() {
  m_pImplementation->m_pClient = nullptr;
  return 0;
}

}  // namespace NWTransfer
