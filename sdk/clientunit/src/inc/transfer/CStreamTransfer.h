#pragma once

// A stream transfer: the caller's own media pushed to a channel of the device. The device accepts
// the stream on the command connection; every block the caller hands in is queued by the sender
// and sent as one media item with its stream transfer descriptor. Nothing the device sends back
// is used.
//
// States: 1 idle, 2 connected, 3 disconnected, 7 waiting for the reconnect list. A lost media
// connection moves a connected transfer to 7 and queues its recovery (request type 10, first
// data word the state it had), which connects it again with the kept channel and request;
// meanwhile sends fail. The caller's Disconnect withdraws a pending request.
//
// Threads: Connect and Disconnect on the caller's thread, Recover on the reconnect list's; the
// control lock serialises them, but the recovery holds it only for its checks and its own
// changes, never across a round trip to the device: a device that answers late or never must not
// hold a caller who closes the transfer or logs out meanwhile. The recovery makes its media
// connection apart and the transfer takes it only if no close or connect moved the connection
// epoch meanwhile; otherwise the recovery undoes what it made on the device. Send on any
// caller's thread, under the link lock only; TransferDisconnect on the media connection's
// select-loop thread, without a lock.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "CReconnectTicket.h"
#include "CSenderLink.h"
#include "CStreamTransferSender.h"
#include "ClientApiTypes.h"
#include "ITransferLinkReceiver.h"

namespace ApplicationLayer {

class CClient;

class CStreamTransfer : public NWTransfer::ITransferLinkReceiver {
 public:
  enum eState : int32_t {
    eStateIdle = 1,
    eStateConnected = 2,
    eStateDisconnected = 3,
    eStateWaitReconnect = 7,
  };

  CStreamTransfer() = default;
  // A media connection still open reports its end while the members go: as a closed one, which
  // queues nothing.
  ~CStreamTransfer() override { m_eState.store(eStateDisconnected); }
  CStreamTransfer(const CStreamTransfer&) = delete;
  CStreamTransfer& operator=(const CStreamTransfer&) = delete;

  // 0; 8 no media client; the call's failure; 17 the device refused; 1 or 9 when the media
  // connection could not be made.
  int Connect(CClient& cClient, uint32_t hTransfer, int32_t nChannel,
              const StreamTransferConnectPara& stPara);
  // Ends the transfer; with bSendRequest (the caller's disconnect) a pending reconnect request is
  // withdrawn and the device told. 0; 3 never connected.
  int Disconnect(bool bSendRequest);
  // The reconnect list's recovery of the request stRequest: ends the lost media connection and
  // the device's old transfer and connects again with the kept channel and request. 0 when done,
  // when the request is not the one this transfer waits for, or when the caller closed the
  // transfer meanwhile (what the recovery made is undone); otherwise the transfer waits again
  // for the next pass, and the failure.
  int Recover(CClient& cClient, const tagReconnectRequest& stRequest);
  // Queues one block. 0; 1 without media connection or when it could not be queued.
  int Send(const StreamTransferSendPara& stData);
  int32_t GetState() const { return m_eState.load(); }

  // ITransferLinkReceiver.
  int ReceiveTransferItem(uint32_t, uint32_t, const MediaDataBlock&) override { return 0; }
  int TransferDisconnect() override;

 private:
  using TLink = NWTransfer::CSenderLink<CStreamTransferSender>;
  // The device's side of a connect: the connect exchange, the media connection and the sender.
  // Touches no field of the transfer, so that the recovery runs it without the control lock; on
  // failure it leaves nothing behind. The results of Connect.
  int OpenLink(CClient& cClient, int32_t nChannel, const StreamTransferConnectPara& stPara,
               std::unique_ptr<TLink>& pLink, uint32_t& dwMediaSessionID);
  // Under the control lock: the link becomes the transfer's (state 2, a new epoch, no pending
  // request).
  void CommitLink(std::unique_ptr<TLink> pLink, uint32_t dwMediaSessionID);
  // Under the control lock: the transfer's link, which it no longer has.
  std::unique_ptr<TLink> TakeLink();
  static void SendDisconnectRequest(CClient& cClient, uint32_t dwMediaSessionID);

  std::atomic<int32_t> m_eState{eStateIdle};
  CClient* m_pClient = nullptr;
  uint32_t m_hTransfer = 0xFFFFFFFF;
  int32_t m_nChannel = 0;
  StreamTransferConnectPara m_stPara{};
  // The device's transfer (under the control lock), and whether one exists that nobody else
  // ends: a recovery under way ends the old one itself.
  uint32_t m_dwMediaSessionID = 0;
  bool m_bDeviceTransfer = false;
  CReconnectTicket m_cTicket;
  // Moves on with every close and every connect (under the control lock).
  uint32_t m_dwEpoch = 0;
  std::recursive_mutex m_lockControl;
  // Guards m_pLink; written under the control lock as well, so that the control calls read it
  // without this lock. Taken after the control lock, never before it.
  std::mutex m_lockLink;
  // Last, so that it goes first: its media thread may still report to the members above.
  std::unique_ptr<TLink> m_pLink;
};

}  // namespace ApplicationLayer
