#pragma once

// One playback of a client: the device's media session (MediaFlag) that carries its recorded
// frames, the media client of the client whose connection receives them (descriptor id 9), the
// caller's frame callback, the pause gate, the stream flag of seeks, the time of the newest
// delivered frame and the members of a sync group (by channel) whose frames arrive on this
// playback's media connection under their own handles.
//
// Threads: create, destroy, control, insert, remove, position, link id and the callback setter
// run on callers' threads, serialised by the operation lock, which lives as long as the object
// (it is never made again or closed while a setter may wait on it). ReceiveMediaStream (and with
// it DeliverItem) and SessionDisconnect run on the media connection's thread and take only the
// position lock; a frame waits at the pause gate while the playback is paused, and the gate is
// opened for good before any stop, so that stopping the connection never waits for a receive
// thread held at a closed gate. The frame callback runs on that thread and must not destroy its
// own playback (destroy refuses it there with 1).
//
// Results: 0; 1 bad state, missing session or a device verdict on create; 4 bad argument; 9 the
// device stayed busy through 41 answers; 18 client missing; a non-zero CmdReply of a control,
// insert, remove or seek as it is; call results of the command connection as they are.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "CPauseGate.h"
#include "ClientApiTypes.h"
#include "IMediaSessionReceiveAction.h"
#include "IPacketBase.h"
#include "tagHistoryStreamItem.h"

namespace ApplicationLayer {
class CClient;
}

namespace StreamPacket {

class CHistoryStream : public NWCommunicationEngine::IMediaSessionReceiveAction {
 public:
  static constexpr uint32_t kSyncMembers = 16;
  static constexpr uint32_t kMaxBusyAnswers = 41;
  static constexpr uint32_t kDefaultBusyPauseMs = 500;
  enum ePlayState : uint32_t { ePlayIdle = 0, ePlayStarted = 1, ePlayPaused = 2 };
  enum eLifecycle : uint32_t { eLifecycleCreated = 4, eLifecycleDestroying = 5 };
  enum eOperation : uint32_t { eOperationStart = 1, eOperationPause = 2, eOperationSpeed = 3 };

  CHistoryStream() = default;
  ~CHistoryStream() override = default;
  CHistoryStream(const CHistoryStream&) = delete;
  CHistoryStream& operator=(const CHistoryStream&) = delete;

  // Takes a media client of the client, asks the device for the playback and opens the media
  // connection for its MediaFlag. 0; 8 no media client free; 1 a device verdict or no media
  // session; the media client's start result (1, 9) after the device session was closed again;
  // call results as they are.
  int HistoryStreamCreate(uint32_t hUser, const HistoryStreamCreatePara* pPara,
                          uint32_t dwTaskType);
  int HistoryStreamCreateMultiType(uint32_t hUser, const HistoryStreamCreatePara* pPara,
                                   uint32_t dwTaskType);
  // Ends the playback on the device, stops and releases its media client and forgets it; the
  // gate is released before anything stops. 1 on the playback's own receive thread.
  int HistoryStreamDestroy();
  // Mode 1 reads the time of the newest delivered frame, mode 2 moves the playback.
  int HistoryStreamPosition(int32_t nMode, HistoryStreamTime* pTime);
  int HistoryStreamControl(uint32_t dwOperation, uint32_t dwValue);
  int HistoryStreamInsert(uint32_t dwChannel);
  int HistoryStreamRemove(uint32_t dwChannel);
  int SetLinkID(uint32_t hStream, uint32_t dwLinkID);

  // IMediaSessionReceiveAction, on the media connection's thread. One history item (descriptor
  // CMediaPacketHistoryStreamDepict) goes to DeliverItem in place, without a copy of its bytes;
  // 1 for another descriptor class or no data.
  int ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase* pDepict,
                         const MediaDataBlock* pBlock,
                         NWCommunicationEngine::IMediaSession* pSession) override;
  int SessionDisconnect(NWCommunicationEngine::IMediaSession* pSession) override;

  // One item of the media connection (its thread). The callback's result; 1 when there is no
  // callback or data, or the item carries another stream flag (dropped).
  int DeliverItem(const tagHistoryStreamItem& stItem);
  // The media connection was lost (its thread): a destroy task goes to the destroyer, which
  // raises event 64 for the user; nothing when the playback is being destroyed anyway. 0; 1.
  int SessionDisconnect();
  // Opens the gate for good: the media connection is about to stop.
  void ReleaseGate() { m_cPauseGate.Release(); }
  // True on the receive thread of this playback's media connection (inside its frame callback).
  bool IsOwnReceiveThread();

  // Everything back to an unused playback; the lifecycle state stays.
  void Reset();
  void SetIndex(uint32_t dwIndex) { m_dwIndex.store(dwIndex); }
  uint32_t GetIndex() const { return m_dwIndex.load(); }
  int SetCallBack(int32_t hStream, StreamMediaCallBack pfnCallBack, void* pUser);
  uint32_t GetUserHandle() const { return m_dwUserHandle.load(); }
  uint32_t GetChannel() const { return m_dwChannel.load(); }
  int32_t GetHandle() const { return m_nHandle.load(); }
  void* GetUserData() const { return m_pUser.load(); }
  uint32_t GetMediaFlag() const { return m_dwMediaFlag.load(); }
  uint32_t GetStreamFlag() const { return m_dwStreamFlag.load(); }
  uint32_t GetPlayState() const { return m_dwPlayState.load(); }
  uint32_t GetLifecycle() const { return m_dwLifecycle.load(); }
  int32_t GetMediaClientIndex() const { return m_nMediaClientIndex.load(); }
  void SetMediaClientIndex(int32_t nIndex) { m_nMediaClientIndex.store(nIndex); }
  // The selection range of a single-type create (zeros otherwise).
  void GetSelectionRange(HistoryStreamTime& stBegin, HistoryStreamTime& stEnd) const;

  // The sync group this playback leads: one member per channel 0 to 15. 1 for a channel of 16
  // or more.
  int SetSyncMember(CHistoryStream* pStream, uint32_t dwChannel);
  int GetSyncMember(uint32_t dwChannel, CHistoryStream*& pStream) const;
  int ClearSyncMember(uint32_t dwChannel);

  // The pause of re-sends while the device answers busy; tests shorten it.
  static void SetBusyPauseMs(uint32_t dwPauseMs) { BusyPause().store(dwPauseMs); }

 private:
  int Create(uint32_t hUser, const HistoryStreamCreatePara* pPara, uint32_t dwTaskType,
             bool bMultiType);
  // The client of a command and the MediaFlag kept by the media session of the playback's media
  // client; 1, 18 or 0 (logged with the operation's name, a bad media client index with
  // pszIndexLine, a format with one %d).
  int CommonStart(const char* pszOperation, const char* pszIndexLine,
                  ApplicationLayer::CClient*& pClient, uint32_t& dwMediaFlag);
  // Stops and gives back the media client (index -1 afterwards); nothing without one.
  void ReleaseMediaClient(ApplicationLayer::CClient& cClient);
  // HistoryStreamDestroy for a flag after the media connection could not be made.
  void SendDestroyAfterFailedStart(ApplicationLayer::CClient& cClient, uint32_t dwMediaFlag);

  // A request answered busy (2) is sent again every 500 ms, at most 41 busy answers in a row (9).
  template <typename TReply>
  int CallWithBusyRetry(ApplicationLayer::CClient& cClient,
                        NWCommunicationEngine::IPacketBase& request, const char* pszName);
  void ResetFields();
  static std::atomic<uint32_t>& BusyPause();

  std::mutex m_lockOperation;
  mutable std::mutex m_lockPosition;
  std::atomic<int32_t> m_nMediaClientIndex{-1};
  std::atomic<StreamMediaCallBack> m_pfnCallBack{nullptr};
  std::atomic<int32_t> m_nHandle{-1};
  std::atomic<void*> m_pUser{nullptr};
  std::atomic<uint32_t> m_dwIndex{0xFFFFFFFF};
  std::atomic<uint32_t> m_dwUserHandle{0xFFFFFFFF};
  std::atomic<ApplicationLayer::CClient*> m_pClient{nullptr};
  HistoryStreamTime m_stLastFrameTime{};  // guarded by the position lock
  std::atomic<CHistoryStream*> m_apSyncMember[kSyncMembers] = {};
  std::atomic<uint32_t> m_dwChannel{0xFFFFFFFF};
  std::atomic<uint32_t> m_dwPlayState{ePlayIdle};
  std::atomic<uint32_t> m_dwStreamFlag{0};
  std::atomic<uint32_t> m_dwMediaFlag{0};
  // Filled for each frame on the receive thread only; valid during the callback.
  MediaFrameInformation m_stFrameInformation{};
  CPauseGate m_cPauseGate;
  std::atomic<uint32_t> m_dwLifecycle{0};
  HistoryStreamTime m_stSelectionBegin{};  // guarded by the position lock
  HistoryStreamTime m_stSelectionEnd{};
  // Rate of the "stream flag" lines: one a second at most.
  std::atomic<int64_t> m_llLastFlagLogMs{0};
};

}  // namespace StreamPacket
