#pragma once

// One media connection of a voice session or a stream transfer with the sender in front of it,
// made whole by a connect before it becomes its owner's and ended whole by a close. A recovery
// makes a new one while its owner holds no lock, and the owner takes it only if nobody closed or
// connected the owner meanwhile; until then (and after its close) nothing it receives or loses
// reaches the owner.
//
//   auto pLink = std::make_unique<CSenderLink<CVoiceStreamSender>>(*this);
//   if (pLink->Acquire(client) != 0) return 8;
//   ... create exchange, giving dwMediaFlag ...
//   if (pLink->Start(dwMediaFlag, CTransferLink::eDepictVoiceStream) != 0) { pLink->Close(); ... }
//   ... under the owner's lock: pLink->MakeCurrent(); owner keeps it ...
//   pLink->Close();   // the connection ends first, then the sender joins its thread
//
// Threads: Acquire, Start, Close from the owner's control calls or its recovery (never from the
// connection's own thread); Send from any caller's thread while the owner keeps the link; the
// receive calls on the connection's select-loop thread.

#include <atomic>
#include <cstdint>

#include "CTransferLink.h"
#include "ITransferLinkReceiver.h"
#include "SdkLog.h"

namespace NWTransfer {

template <typename TSender>
class CSenderLink : public ITransferLinkReceiver {
 public:
  explicit CSenderLink(ITransferLinkReceiver& cOwner) : m_cOwner(cOwner) {}
  ~CSenderLink() override { Close(); }
  CSenderLink(const CSenderLink&) = delete;
  CSenderLink& operator=(const CSenderLink&) = delete;

  int Acquire(ApplicationLayer::CClient& cClient) { return m_cLink.Acquire(cClient); }
  // Opens the media connection and starts the sender. 0; the link's failure, or 1 when the
  // sender did not start (the connection is ended again).
  int Start(uint32_t dwMediaFlag, uint32_t dwDepictTypeID) {
    int nResult = m_cLink.Start(dwMediaFlag, dwDepictTypeID, this);
    if (nResult == 0 && m_cSender.Start([this](const tagStreamDepictWords& stWords,
                                               const uint8_t* pbyData, uint32_t dwLength) {
          return m_cLink.SendStream(stWords, pbyData, dwLength);
        }) != 0) {
      m_cLink.Stop();
      nResult = 1;
    }
    m_bSenderStarted = nResult == 0;
    return nResult;
  }
  // From now on its items and its loss go to the owner.
  void MakeCurrent() { m_bCurrent.store(true); }
  // Ends the connection, then the sender: a send blocked on a device that stopped reading returns
  // once the socket is shut down, so the sender joins its thread at once. Waits for the media
  // thread: nothing reaches the owner after it. Once only; later calls do nothing.
  void Close() {
    m_bCurrent.store(false);
    if (m_bClosed) return;
    m_bClosed = true;
    m_cLink.Stop();
    if (m_bSenderStarted && m_cSender.Stop() != 0) SDK_LOG_FAILED();
    m_cLink.Release();
  }
  int Send(const tagStreamDepictWords& stWords, const uint8_t* pbyData, uint32_t dwLength) {
    return m_cSender.Send(stWords, pbyData, dwLength);
  }
  bool IsStarted() const { return m_cLink.IsStarted(); }
  bool IsConnected() const { return m_cLink.IsConnected(); }

  // ITransferLinkReceiver, on the connection's thread.
  int ReceiveTransferItem(uint32_t dwCommand, uint32_t dwSecondWord,
                          const MediaDataBlock& stBlock) override {
    return m_bCurrent.load() ? m_cOwner.ReceiveTransferItem(dwCommand, dwSecondWord, stBlock) : 0;
  }
  int TransferDisconnect() override {
    return m_bCurrent.load() ? m_cOwner.TransferDisconnect() : 0;
  }

 private:
  ITransferLinkReceiver& m_cOwner;
  std::atomic<bool> m_bCurrent{false};
  bool m_bClosed = false;
  bool m_bSenderStarted = false;
  // The link before the sender: the sender (whose worker sends on the link) goes first.
  CTransferLink m_cLink;
  TSender m_cSender;
};

}  // namespace NWTransfer
