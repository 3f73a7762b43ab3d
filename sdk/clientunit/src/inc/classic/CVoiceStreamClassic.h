#pragma once

// One classic talk-back session: a framed media connection (type id 6), the create request
// (mode byte, media port, second byte, link id), the caller's audio sent as frames of a 12-byte
// head (0, 0x8001, 0, length + 12) and the bytes, and the device's audio frames of exactly 164
// bytes handed to the caller's callback on the media thread as {data, 164, 2}.
//
// States: 1 idle, 2 connected, 3 disconnected, 7 reconnect queued. A lost media connection
// queues one reconnect request (type 12), whose recovery connects the session again with the
// kept record. Connect, Disconnect and Recover take the control lock; the recovery holds it only
// for its checks and its own changes, never across its media connection's opening or the create
// exchange, so that a device that answers late or never does not hold a caller who closes the
// session meanwhile. A close meanwhile wins: it abandons the media connection being opened, and
// the recovery finds the connection epoch moved, goes no further and undoes what it made. The
// loss report moves the state with a compare-and-swap and never waits for it.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "CReconnectTicket.h"
#include "CMediaClientClassic.h"
#include "ClientApiTypes.h"
#include "IMediaSessionReceiveActionClassic.h"

namespace ApplicationLayer {

class CClientClassic;

class CVoiceStreamClassic : public NWCommunicationEngine::IMediaSessionReceiveActionClassic {
 public:
  enum eState : int32_t {
    eStateIdle = 1,
    eStateConnected = 2,
    eStateDisconnected = 3,
    eStateWaitReconnect = 7,
  };
  static constexpr uint32_t kMediaTypeID = 6;
  static constexpr uint32_t kReconnectType = 12;
  static constexpr uint32_t kDeviceFrameBytes = 164;
  static constexpr uint32_t kHeadSize = 12;
  // A connect or recovery whose media connection was abandoned (CClientClassic::eMediaCancelled).
  static constexpr int kOpenCancelled = 9;

  CVoiceStreamClassic() = default;
  ~CVoiceStreamClassic() override = default;
  CVoiceStreamClassic(const CVoiceStreamClassic&) = delete;
  CVoiceStreamClassic& operator=(const CVoiceStreamClassic&) = delete;

  // 0; 3 without a client; 1 no server information; 8 no media client; 17 no media connection,
  // no answer or a refusal (the media client is released in every failure); kOpenCancelled
  // (logged once, where it was cancelled) when a close, a logout or the library's stop ended the
  // media connection's open.
  int Connect(CClientClassic* pClient, const VoiceStreamConnectPara* pPara);
  // 0; 1 for a mode byte other than 1 and 5 or no connection; 4 for a block that does not fit the
  // media connection's send buffer (nothing is sent).
  int Send(const MediaDataBlock* pBlock);
  // 0, also when already disconnected; 3 without a client.
  int Disconnect(CClientClassic* pClient, bool bRelease);
  int Recover(CClientClassic* pClient);
  void SetHandle(uint32_t hHandle) { m_hHandle.store(hHandle); }
  void SetCallBack(VoiceStreamCallBack pfnCallBack, void* pUser);
  int32_t GetState() const { return m_eState.load(); }

  // IMediaSessionReceiveActionClassic, on the media thread.
  int ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase* pDepict,
                         const NWCommunicationEngine::MediaBlock* pBlock,
                         NWCommunicationEngine::CMediaSessionClassic* pSession) override;
  int SessionDisconnect(NWCommunicationEngine::CMediaSessionClassic* pSession) override;

 private:
  // What a connect made: the client's media connection and what the device was told and answered.
  struct tagConnection {
    uint32_t dwMediaIndex = 0;
    uint32_t dwMediaPort = 0;
    uint8_t byMode = 0;
    uint8_t bySecond = 0;
    uint8_t byDeviceVoiceID = 0;
  };
  // The device's side of a connect: the media connection, then the create request with its link
  // id. Touches no field of the session but the open's cancel object, so that the recovery runs it
  // without the control lock; on failure the media connection is closed again. The results of
  // Connect.
  int OpenConnection(CClientClassic& cClient, const VoiceStreamConnectPara& stPara,
                     tagConnection& stConnection);
  // Under the control lock: the connection becomes the session's (state 2, a new epoch, nothing
  // pending).
  void CommitConnection(CClientClassic* pClient, const VoiceStreamConnectPara& stPara,
                        const tagConnection& stConnection);
  // The destroy request for a connection the device holds. 0, or 1 (logged).
  int RequestDisconnect(CClientClassic& cClient, const tagConnection& stConnection);

  std::recursive_mutex m_lockControl;
  // Moves on with every close and every connect (under the control lock).
  uint32_t m_dwEpoch = 0;
  std::atomic<int32_t> m_eState{eStateIdle};
  std::atomic<CClientClassic*> m_pClient{nullptr};
  std::atomic<uint32_t> m_dwMediaIndex{0};
  std::atomic<uint32_t> m_hHandle{0};
  std::atomic<VoiceStreamCallBack> m_pfnCallBack{nullptr};
  std::atomic<void*> m_pUser{nullptr};
  std::atomic<uint8_t> m_byMode{0};
  std::atomic<uint8_t> m_bySecond{0};
  std::atomic<uint8_t> m_byDeviceVoiceID{0};
  std::atomic<uint32_t> m_dwMediaPort{0};
  std::atomic<bool> m_bRecoverPending{false};
  CReconnectTicket m_cTicket;
  // Cancelled by a close, so that a recovery that opens its media connection without the control
  // lock gives up at once; taken away again (under the lock) by the next connect or recovery.
  NWCommunicationEngine::CMediaStartCancelClassic m_cOpenCancel;
  std::mutex m_lockPara;
  VoiceStreamConnectPara m_stPara{};
};

}  // namespace ApplicationLayer
