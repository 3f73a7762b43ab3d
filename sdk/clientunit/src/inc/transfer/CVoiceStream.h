#pragma once

// A talk-back session: a media connection to the device with a sender in front of it, so that
// the caller's send only queues; the device's audio goes to the caller's callback.
//
// States: 1 idle, 2 connected, 3 disconnected, 4 started, 5 stopped, 7 the media connection is
// lost (sends fail until the caller disconnects).
//
// Threads: Connect, Start, Stop and Disconnect on the caller's thread; Send on any caller's
// thread; ReceiveTransferItem and the callback on the media connection's select-loop thread.

#include <atomic>
#include <cstdint>

#include "CTransferLink.h"
#include "CVoiceStreamSender.h"
#include "ClientApiTypes.h"
#include "ITransferLinkReceiver.h"

namespace ApplicationLayer {

class CClient;

class CVoiceStream : public NWTransfer::ITransferLinkReceiver {
 public:
  enum eState : int32_t {
    eStateIdle = 1,
    eStateConnected = 2,
    eStateDisconnected = 3,
    eStateStarted = 4,
    eStateStopped = 5,
    eStateWaitReconnect = 7,
  };
  // The event of the callback for received audio.
  static constexpr uint32_t kEventAudio = 2;

  // The create exchange, the media connection and the sender. 0; 8 no media client; 1 otherwise.
  int Connect(CClient& cClient, uint32_t hVoice, const VoiceStreamConnectPara& stPara);
  // 0; 3 no client; 12 no media connection; 1 the request failed or was refused.
  int Start();
  int Stop();
  int SetLinkID(uint32_t dwLinkID);
  // Ends the session; with bSendRequest the device's session is destroyed too. 0.
  int Disconnect(bool bSendRequest);
  // Queues one block of encoded audio. 0; 1 when the session has no media connection or the
  // block could not be queued.
  int Send(const MediaDataBlock& stData);
  void SetCallBack(VoiceStreamCallBack pfnCallBack, void* pUser);
  int32_t GetState() const { return m_eState.load(); }

  // ITransferLinkReceiver.
  int ReceiveTransferItem(uint32_t dwCommand, uint32_t dwSecondWord,
                          const MediaDataBlock& stBlock) override;
  int TransferDisconnect() override;

 private:
  int SendDestroyRequest();

  std::atomic<int32_t> m_eState{eStateIdle};
  CClient* m_pClient = nullptr;
  uint32_t m_hVoice = 0;
  std::atomic<void*> m_pUser{nullptr};
  std::atomic<VoiceStreamCallBack> m_pfnCallBack{nullptr};
  uint32_t m_dwMediaFlag = 0;
  VoiceStreamConnectPara m_stRequest{};
  NWTransfer::CTransferLink m_cLink;
  CVoiceStreamSender m_cSender;
};

}  // namespace ApplicationLayer
