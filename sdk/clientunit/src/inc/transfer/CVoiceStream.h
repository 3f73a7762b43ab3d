#pragma once

// A talk-back session: a media connection to the device with a sender in front of it, so that
// the caller's send only queues; the device's audio goes to the caller's callback.
//
// States: 1 idle, 2 connected, 3 disconnected, 4 started, 5 stopped, 7 waiting for the reconnect
// list. A lost media connection moves the session to 7 and queues its recovery (request type 3,
// first data word the state it had), which connects it again with the caller's request and
// starts it again when it was started; meanwhile sends fail. The caller's Disconnect withdraws a
// pending request.
//
// Threads: Connect, Start, Stop and Disconnect on the caller's thread, Recover on the reconnect
// list's; the control lock serialises them. Send on any caller's thread; ReceiveTransferItem,
// TransferDisconnect and the callback on the media connection's select-loop thread, which take
// no lock.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "CReconnectTicket.h"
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

  CVoiceStream() = default;
  // A media connection still open reports its end while the members go: as a closed one, which
  // queues nothing.
  ~CVoiceStream() override { m_eState.store(eStateDisconnected); }
  CVoiceStream(const CVoiceStream&) = delete;
  CVoiceStream& operator=(const CVoiceStream&) = delete;

  // The create exchange, the media connection and the sender. 0; 8 no media client; 1 otherwise.
  int Connect(CClient& cClient, uint32_t hVoice, const VoiceStreamConnectPara& stPara);
  // 0; 3 no client; 12 no media connection (also while waiting for the reconnect list); 1 the
  // request failed or was refused.
  int Start();
  // 0; 3 no client; 1 the request failed or was refused. While the session waits for the
  // reconnect list it stays waiting, and the recovery does not start it again.
  int Stop();
  int SetLinkID(uint32_t dwLinkID);
  // Ends the session; with bSendRequest (the caller's disconnect) a pending reconnect request is
  // withdrawn and the device's session destroyed too. 0; 3 never connected.
  int Disconnect(bool bSendRequest);
  // The reconnect list's recovery of the request stRequest: disconnects without request, destroys
  // the device's old session, connects again with the kept request and starts the session again
  // when it was started. 0 when done or when the request is not the one this session waits for;
  // otherwise the session waits again for the next pass, and the failure.
  int Recover(CClient& cClient, const tagReconnectRequest& stRequest);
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
  // A recovery that failed: the request stays queued, and the session waits for it.
  void WaitAgain(const tagReconnectRequest& stRequest);
  // Sets the state unless the session waits for its recovery (7), which only the recovery and
  // Disconnect end. Whether it was set.
  bool SetStateUnlessWaiting(int32_t eState);

  std::atomic<int32_t> m_eState{eStateIdle};
  CClient* m_pClient = nullptr;
  uint32_t m_hVoice = 0;
  std::atomic<void*> m_pUser{nullptr};
  std::atomic<VoiceStreamCallBack> m_pfnCallBack{nullptr};
  uint32_t m_dwMediaFlag = 0;
  VoiceStreamConnectPara m_stRequest{};
  NWTransfer::CTransferLink m_cLink;
  CVoiceStreamSender m_cSender;
  CReconnectTicket m_cTicket;
  // Whether the recovery starts the session again: the caller started it and has not stopped it
  // since (also when a loss comes between a recovery's connect and its start).
  std::atomic<bool> m_bRestart{false};
  std::recursive_mutex m_lockControl;
};

}  // namespace ApplicationLayer
