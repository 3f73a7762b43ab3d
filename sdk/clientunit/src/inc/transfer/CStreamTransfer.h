#pragma once

// A stream transfer: the caller's own media pushed to a channel of the device. The device accepts
// the stream on the command connection; every block the caller hands in is queued by the sender
// and sent as one media item with its stream transfer descriptor. Nothing the device sends back
// is used.
//
// States: 1 idle, 2 connected, 3 disconnected, 7 the media connection is lost (sends fail until
// the caller disconnects).

#include <atomic>
#include <cstdint>

#include "CStreamTransferSender.h"
#include "CTransferLink.h"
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

  // 0; 8 no media client; the call's failure; 17 the device refused; 1 or 9 when the media
  // connection could not be made.
  int Connect(CClient& cClient, int32_t nChannel, const StreamTransferConnectPara& stPara);
  int Disconnect(bool bSendRequest);
  // Queues one block. 0; 1 without media connection or when it could not be queued.
  int Send(const StreamTransferSendPara& stData);
  int32_t GetState() const { return m_eState.load(); }

  // ITransferLinkReceiver.
  int ReceiveTransferItem(uint32_t, uint32_t, const MediaDataBlock&) override { return 0; }
  int TransferDisconnect() override;

 private:
  void SendDisconnectRequest();

  std::atomic<int32_t> m_eState{eStateIdle};
  CClient* m_pClient = nullptr;
  uint32_t m_dwMediaSessionID = 0;
  NWTransfer::CTransferLink m_cLink;
  CStreamTransferSender m_cSender;
};

}  // namespace ApplicationLayer
