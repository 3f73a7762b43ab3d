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
// list's; the control lock serialises them, but the recovery holds it only for its checks and
// its own changes, never across a round trip to the device: a device that answers late or never
// must not hold a caller who closes the session or logs out meanwhile. The recovery makes its
// media connection apart and the session takes it only if no close or connect moved the
// connection epoch meanwhile; otherwise the recovery undoes what it made on the device. Send on
// any caller's thread, under the link lock only; ReceiveTransferItem, TransferDisconnect and the
// callback on the media connection's select-loop thread, which take no lock.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "CReconnectTicket.h"
#include "CSenderLink.h"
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
  // The reconnect list's recovery of the request stRequest: ends the lost media connection,
  // destroys the device's old session, connects again with the kept request and starts the
  // session again when it was started. 0 when done, when the request is not the one this session
  // waits for, or when the caller closed the session meanwhile (what the recovery made is
  // undone); otherwise the session waits again for the next pass, and the failure.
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
  using TLink = NWTransfer::CSenderLink<CVoiceStreamSender>;
  // The device's side of a connect: the create exchange, the media connection and the sender.
  // Touches no field of the session, so that the recovery runs it without the control lock; on
  // failure it leaves nothing behind. The results of Connect.
  int OpenLink(CClient& cClient, const VoiceStreamConnectPara& stPara,
               std::unique_ptr<TLink>& pLink, uint32_t& dwMediaFlag);
  // Under the control lock: the link becomes the session's (state 2, a new epoch, no pending
  // request).
  void CommitLink(std::unique_ptr<TLink> pLink, uint32_t dwMediaFlag);
  // Under the control lock: the session's link, which it no longer has.
  std::unique_ptr<TLink> TakeLink();
  static int SendDestroyRequest(CClient& cClient, uint32_t dwMediaFlag);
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
  // The device's session (under the control lock), and whether one exists that nobody else
  // destroys: a recovery under way destroys the old one itself.
  uint32_t m_dwMediaFlag = 0;
  bool m_bDeviceSession = false;
  VoiceStreamConnectPara m_stRequest{};
  CReconnectTicket m_cTicket;
  // Whether the recovery starts the session again: the caller started it and has not stopped it
  // since (also when a loss comes between a recovery's connect and its start).
  std::atomic<bool> m_bRestart{false};
  // Moves on with every close and every connect; the caller's starts and stops move the control
  // serial. Both under the control lock.
  uint32_t m_dwEpoch = 0;
  uint32_t m_dwControlSerial = 0;
  std::recursive_mutex m_lockControl;
  // Guards m_pLink; written under the control lock as well, so that the control calls read it
  // without this lock. Taken after the control lock, never before it.
  std::mutex m_lockLink;
  // Last, so that it goes first: its media thread may still report to the members above.
  std::unique_ptr<TLink> m_pLink;
};

}  // namespace ApplicationLayer
