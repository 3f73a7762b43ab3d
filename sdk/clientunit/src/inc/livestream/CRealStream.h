#pragma once

// One live stream of a client: the create, start, stop and destroy exchanges on the client's
// command connection, its media connection (a media client of the client's manager, descriptor
// class 2), and the delivery of every received item to the caller's frame callbacks on that
// connection's thread.
//
// States: 1 idle, 2 connected, 3 disconnected, 7 waiting for the reconnect list. A lost media
// connection or a death notice of the keep-alive list (no media for six ticks while delivering)
// moves a connected stream to 7 and queues a recovery (type 2), which reconnects it and restarts
// delivery when it was running.
//
// Threads: the control operations (Connect, Disconnect, Start, Stop, SetLinkID) come from
// callers' threads; they are serialised by the stream's control lock. The recovery runs on the
// reconnect list's worker and holds that lock only for its checks and its own changes, never
// across a round trip to the device: a device that answers late or never must not hold a caller
// who closes, stops or starts the stream meanwhile. A close meanwhile wins: the recovery finds
// the stream's connection epoch changed, goes no further and undoes what it made on the device.
// The receive calls run on the media thread and take no lock: the callbacks and flags they read
// are single words. Disconnect on the stream's own media thread (from inside a frame callback) is
// refused with 1 and changes nothing, since it would wait for that thread.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "ClientApiTypes.h"
#include "CReconnectTicket.h"
#include "CTracePoint.h"
#include "IKeepAliveObject.h"
#include "IMediaSessionReceiveAction.h"

namespace ApplicationLayer {

class CClient;

class CRealStream : public CommonKit::IKeepAliveObject,
                    public NWCommunicationEngine::IMediaSessionReceiveAction {
 public:
  enum eState : int32_t {
    eStateIdle = 1,
    eStateConnected = 2,
    eStateDisconnected = 3,
    eStateWaitReconnect = 7,
  };
  // The stream information block: 43 words (172 bytes).
  static constexpr uint32_t kInformationWords = 43;
  enum eInformationWord : uint32_t {
    eInfoMediaSession = 0,
    eInfoMediaClient = 1,
    eInfoConnectPara = 3,  // six words of StreamConnectPara
  };
  static constexpr uint32_t kStreamFrameMagic = 0x000001C7;
  // Phases of the control trace point: 0 between operations, else the operation under way.
  enum eControlTrace : uint32_t {
    eTraceIdle = 0,
    eTraceConnect = 1,
    eTraceStart = 2,
    eTraceStop = 3,
    eTraceDisconnect = 4,
    eTraceSetLinkID = 5,
  };

  CRealStream();
  ~CRealStream() override;
  CRealStream(const CRealStream&) = delete;
  CRealStream& operator=(const CRealStream&) = delete;

  // IKeepAliveObject, on the keep-alive timer's thread: refused (1) while a frame callback runs;
  // otherwise the stream leaves the list and asks for its recovery.
  int DeathNotice() override;

  // 0; 3 without client; 8 no media client free; the command call's result; 17 the device
  // refused; 1 no server information; 9 the media connection refused the identifier; the media
  // client's other failures.
  int Connect(CClient* pClient, const StreamConnectPara* pPara);
  // 0; 3 without client; 1 on the stream's own media thread (nothing changed).
  int Disconnect(CClient* pClient, bool bSendRequest);
  int Start(CClient* pClient);
  int Stop(CClient* pClient);
  int SetLinkID(CClient* pClient, int32_t iLinkID);
  int IsNotDelivering() const { return m_bDelivering.load() ? 0 : 1; }

  void SetStreamHandle(uint32_t hStream) { m_hStream.store(hStream); }
  uint32_t GetStreamHandle() const { return m_hStream.load(); }
  void SetFrameCallBack(StreamMediaCallBack pfnCallBack, void* pUser);
  void SetRawCallBack(StreamMediaRawCallBack pfnCallBack, void* pUser);
  void GetInformation(uint32_t (&adwInformation)[kInformationWords]);
  void SetPacketLossReport(bool bReport) { m_bPacketLossReport.store(bReport); }
  bool IsPacketLossReported() const { return m_bPacketLossReport.load(); }
  // For the debug console: where the control operations last were (the phase of eControlTrace
  // and the source line), and beside it the receive side's word, the serial of the last item
  // received (0 before the first one after a start).
  const System::CTracePoint& GetControlTrace() const { return m_cControlTrace; }
  uint32_t GetLastPacketSerial() const { return m_dwLastSerial.load(); }
  uint32_t GetByteCount() const { return m_dwByteCount.load(); }
  int32_t GetState() const { return m_eState.load(); }
  // Counts the successful connects; a recovery request names the connection it was made for.
  uint32_t GetConnectGeneration() const { return m_dwGeneration.load(); }
  // True on this stream's media thread (inside its callbacks).
  bool IsMediaThread() const;
  std::recursive_mutex& ControlLock() { return m_lockControl; }

  // IMediaSessionReceiveAction, on the media thread.
  int ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase* pDepict,
                         const MediaDataBlock* pBlock,
                         NWCommunicationEngine::IMediaSession* pSession) override;
  int SessionDisconnect(NWCommunicationEngine::IMediaSession* pSession) override;

  // Queues the recovery of a connected stream. 0; 1 when no request could be queued.
  int NotifyReconnect(const char* pszText);

  // The recovery's steps (CRealStreamRecover), in this order. Each takes the control lock for its
  // checks and changes only; the device's round trips run between them without it. The ticket
  // names the connection the request was made for and the connection epoch, which every close
  // and every connect moves on: a step that finds the epoch moved has nothing left to do.
  struct tagRecoverTicket {
    uint32_t dwGeneration = 0;
    uint32_t dwEpoch = 0;
  };
  // The result of ConnectAgain when the stream was closed (or connected anew) meanwhile.
  static constexpr int kRecoverClosed = -1;
  // Whether the stream still waits (state 7) for the request made for dwGeneration. If so, its
  // lost media client goes (the state stays 7, so that a close meanwhile still withdraws the
  // request), stPara gets the kept request and stTicket the connection epoch.
  bool BeginRecover(CClient* pClient, uint32_t dwGeneration, StreamConnectPara& stPara,
                    tagRecoverTicket& stTicket);
  // Connects again with the kept request. 0 connected (stTicket moves to the new epoch);
  // kRecoverClosed when the stream was closed meanwhile: the device's new stream is destroyed
  // and the media client released; otherwise the connect's failure, and the stream waits again
  // for stRequest.
  int ConnectAgain(CClient* pClient, const tagReconnectRequest& stRequest,
                   const StreamConnectPara& stPara, tagRecoverTicket& stTicket);
  // Starts delivery again unless the caller stopped the stream meanwhile. 0 delivering (or
  // nothing to do: closed, stopped or started by the caller meanwhile); 1 the device refused or
  // did not answer: the new connection goes and the stream waits again for stRequest.
  int StartAgain(CClient* pClient, const tagReconnectRequest& stRequest,
                 const tagRecoverTicket& stTicket);

 private:
  // What a connect made: the media client taken and the device's media session.
  struct tagConnection {
    uint32_t dwMediaClient = 0xFFFFFFFF;
    uint32_t dwMediaSession = 0;
  };
  // The serial check and the delivery of one item.
  int CheckPacketSerial(NWCommunicationEngine::IMediaPacketBase* pDepict,
                        const MediaDataBlock* pBlock);
  // The device's side of a connect: a media client, the create exchange and the media
  // connection. Touches no field of the stream, so that it may run without the control lock; on
  // failure it leaves nothing behind. The results of Connect.
  int OpenConnection(CClient* pClient, const StreamConnectPara& stPara, uint32_t dwLogin,
                     tagConnection& stConnection);
  // Undoes OpenConnection: the device's stream is destroyed and the media client released.
  void CloseConnection(CClient* pClient, const tagConnection& stConnection, uint32_t dwLogin);
  // Under the control lock: the connection becomes the stream's (state 2, a new generation and
  // epoch, no pending request).
  void CommitConnection(CClient* pClient, const StreamConnectPara& stPara,
                        const tagConnection& stConnection);
  // Under the control lock: the stream waits again (state 7) as the connection stRequest was
  // made for, with stRequest as its pending request.
  void WaitAgain(const tagReconnectRequest& stRequest);
  // The stream's own media client; a given one, unless the client was stopped (and perhaps
  // started anew) since dwLogin, whose stop released every media client of that login.
  int ReleaseMediaClient(CClient* pClient);
  int ReleaseMediaClient(CClient* pClient, uint32_t dwIndex, uint32_t dwLogin);
  int SendDestroy(CClient* pClient);
  int SendDestroy(CClient* pClient, uint32_t dwMediaSession);
  void LeaveKeepAlive();

  std::atomic<int32_t> m_eState{eStateIdle};
  std::atomic<bool> m_bDelivering{false};
  std::atomic<bool> m_bCallbacksSet{false};
  std::atomic<bool> m_bPacketLossReport{false};
  std::atomic<bool> m_bInKeepAlive{false};
  std::atomic<bool> m_bInCallback{false};
  std::atomic<CClient*> m_pClient{nullptr};
  std::atomic<uint32_t> m_dwMediaClient{0xFFFFFFFF};
  std::atomic<uint32_t> m_hStream{0xFFFFFFFF};
  std::atomic<uint32_t> m_dwByteCount{0};
  CReconnectTicket m_cTicket;
  std::atomic<uint32_t> m_dwLastSerial{0};
  std::atomic<uint32_t> m_dwGeneration{0};
  // Moves on with every close and every connect (written under the control lock).
  std::atomic<uint32_t> m_dwEpoch{0};
  // Moves on with every Start and Stop of a caller (written under the control lock).
  std::atomic<uint32_t> m_dwControlSerial{0};
  std::atomic<StreamMediaCallBack> m_pfnFrameCallBack{nullptr};
  std::atomic<void*> m_pFrameUser{nullptr};
  std::atomic<StreamMediaRawCallBack> m_pfnRawCallBack{nullptr};
  std::atomic<void*> m_pRawUser{nullptr};
  std::mutex m_lockInformation;
  uint32_t m_adwInformation[kInformationWords] = {};
  std::recursive_mutex m_lockControl;
  System::CTracePoint m_cControlTrace;
};

}  // namespace ApplicationLayer
