#pragma once

// One classic live stream: its framed media connection (type id 1) opened first, the create
// request with that connection's link id on the command session, and every received frame handed
// to the caller's frame callback on the connection's receive thread as a MediaFrameInformation
// (time zero, first word zero, frame type = the stream type: the create answer's last byte until
// a frame that begins 00 00 01 C7 brings its own type byte).
//
// States: 1 idle, 2 connected, 3 disconnected, 7 reconnect queued. A lost media connection or a
// death notice of the keep-alive list (about 30 s without a frame) moves a connected stream to 7
// and queues one reconnect request (type 11), whose recovery disconnects the stream locally and
// connects it again with the kept parameters.
//
// Threads: Connect, Disconnect (the caller's) and Recover (the reconnect list's) take the stream's
// control lock; the recovery holds it only for its checks and its own changes, never across its
// media connection's opening or the create exchange, so that a device that answers late or never
// does not hold a caller who closes the stream or logs out meanwhile. A close meanwhile wins: the
// recovery finds the connection epoch moved, goes no further and undoes what it made. The
// receive calls, the loss report and the death notice never take it: they run on the media thread
// or the keep-alive timer, which a Disconnect under the lock may wait for; they move the state
// with one compare-and-swap, so a stream is queued once however many report its loss. The lock is
// never held across the caller's callback.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "CReconnectTicket.h"
#include "ClientApiTypes.h"
#include "CMediaClientClassic.h"
#include "IKeepAliveObject.h"
#include "IMediaSessionReceiveActionClassic.h"

namespace ApplicationLayer {

class CClientClassic;

class CRealStreamClassic : public CommonKit::IKeepAliveObject,
                           public NWCommunicationEngine::IMediaSessionReceiveActionClassic {
 public:
  enum eState : int32_t {
    eStateIdle = 1,
    eStateConnected = 2,
    eStateDisconnected = 3,
    eStateWaitReconnect = 7,
  };
  static constexpr uint32_t kReconnectType = 11;
  // A connect or recovery whose media connection was abandoned (CClientClassic::eMediaCancelled).
  static constexpr int kOpenCancelled = 9;
  static constexpr uint32_t kMediaTypeID = 1;
  static constexpr uint32_t kFrameMagic = 0x000001C7;

  CRealStreamClassic() = default;
  ~CRealStreamClassic() override = default;
  CRealStreamClassic(const CRealStreamClassic&) = delete;
  CRealStreamClassic& operator=(const CRealStreamClassic&) = delete;

  // 0; 3 without a client; 1 no server information or no media connection; 8 no media client
  // free; the command session's result; 17 the device refused (the media connection is closed
  // again in every failure).
  int Connect(CClientClassic* pClient, const StreamConnectPara* pPara);
  // 0, also when already disconnected; 3 without a client. With bRelease the device is told, or
  // a queued reconnection is cancelled without telling it.
  int Disconnect(CClientClassic* pClient, bool bRelease);
  // The reconnect list's request for this stream: a local disconnect and a connect with the kept
  // parameters. 0 when connected again or when nothing is left to do; 1 keeps the request.
  int Recover(CClientClassic* pClient);
  int IsStarted() const { return m_bCreated.load() ? 0 : 1; }

  void SetStreamHandle(uint32_t hStream) { m_hStream.store(hStream); }
  uint32_t GetStreamHandle() const { return m_hStream.load(); }
  void SetFrameCallBack(StreamMediaCallBack pfnCallBack, void* pUser);
  int32_t GetState() const { return m_eState.load(); }
  uint32_t GetStreamType() const { return m_dwStreamType.load(); }
  uint32_t GetByteCount() const { return m_dwByteCount.load(); }
  uint32_t GetMediaIndex() const { return m_dwMediaIndex.load(); }
  StreamConnectPara GetConnectPara();

  // IKeepAliveObject, on the keep-alive timer: 1 (asked again) while the caller's callback runs;
  // otherwise the stream leaves the list (0) and its reconnection is queued.
  int DeathNotice() override;

  // IMediaSessionReceiveActionClassic, on the media thread.
  int ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase* pDepict,
                         const NWCommunicationEngine::MediaBlock* pBlock,
                         NWCommunicationEngine::CMediaSessionClassic* pSession) override;
  int SessionDisconnect(NWCommunicationEngine::CMediaSessionClassic* pSession) override;

 private:
  // What a connect made: the client's media connection and the device's stream type.
  struct tagConnection {
    uint32_t dwMediaIndex = 0;
    uint32_t dwStreamType = 0;
  };
  // The device's side of a connect: the media connection, then the create request with its link
  // id. Touches no field of the stream but the open's cancel object, so that the recovery runs it
  // without the control lock; on failure the media connection is closed again. The results of
  // Connect; kOpenCancelled (nothing logged here) when a close, a logout or the library's stop
  // ended the media connection's open.
  int OpenConnection(CClientClassic& cClient, const StreamConnectPara& stPara,
                     tagConnection& stConnection);
  // Under the control lock: the connection becomes the stream's (state 2, a new epoch, nothing
  // pending).
  void CommitConnection(CClientClassic* pClient, const StreamConnectPara& stPara,
                        const tagConnection& stConnection);
  int RequestDisconnect(CClientClassic& cClient, int32_t nChannel,
                        const tagConnection& stConnection);
  int RequestDisconnect(CClientClassic& cClient);
  // Moves a connected stream to 7 and queues its reconnection. 0; 1 when it cannot be queued.
  int NotifyReconnect(const char* pszLabel);
  void LeaveKeepAlive();

  std::recursive_mutex m_lockControl;
  // Moves on with every close and every connect (under the control lock).
  uint32_t m_dwEpoch = 0;
  std::atomic<int32_t> m_eState{eStateIdle};
  std::atomic<bool> m_bCreated{false};
  std::atomic<bool> m_bCallBackSet{false};
  std::atomic<bool> m_bInKeepAlive{false};
  std::atomic<bool> m_bInCallBack{false};
  // A reconnection is queued and not yet done or cancelled.
  std::atomic<bool> m_bRecoverPending{false};
  std::atomic<CClientClassic*> m_pClient{nullptr};
  std::atomic<uint32_t> m_dwMediaIndex{0};
  std::atomic<uint32_t> m_hStream{0};
  std::atomic<uint32_t> m_dwByteCount{0};
  std::atomic<uint32_t> m_dwStreamType{0};
  std::atomic<StreamMediaCallBack> m_pfnCallBack{nullptr};
  std::atomic<void*> m_pUser{nullptr};
  CReconnectTicket m_cTicket;
  // Cancelled by a close, so that a recovery that opens its media connection without the control
  // lock gives up at once; taken away again (under the lock) by the next connect or recovery.
  NWCommunicationEngine::CMediaStartCancelClassic m_cOpenCancel;
  std::mutex m_lockPara;
  StreamConnectPara m_stPara{};
};

}  // namespace ApplicationLayer
