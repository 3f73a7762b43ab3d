#pragma once

// One classic talk-back session: a framed media connection (type id 6), the create request
// (mode byte, media port, second byte, link id), the caller's audio sent as frames of a 12-byte
// head (0, 0x8001, 0, length + 12) and the bytes, and the device's audio frames of exactly 164
// bytes handed to the caller's callback on the media thread as {data, 164, 2}.
//
// States: 1 idle, 2 connected, 3 disconnected, 7 reconnect queued. A lost media connection
// queues one reconnect request (type 12), whose recovery connects the session again with the
// kept record. Connect, Disconnect and Recover take the control lock; the loss report moves the
// state with a compare-and-swap and never waits for it.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "CReconnectTicket.h"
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

  CVoiceStreamClassic() = default;
  ~CVoiceStreamClassic() override = default;
  CVoiceStreamClassic(const CVoiceStreamClassic&) = delete;
  CVoiceStreamClassic& operator=(const CVoiceStreamClassic&) = delete;

  // 0; 3 without a client; 1 no server information; 8 no media client; 17 no media connection,
  // no answer or a refusal (the media client is released in every failure).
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
  std::recursive_mutex m_lockControl;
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
  std::mutex m_lockPara;
  VoiceStreamConnectPara m_stPara{};
};

}  // namespace ApplicationLayer
