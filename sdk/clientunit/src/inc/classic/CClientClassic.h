#pragma once

// One logged-in classic device: its command connection (CCommandClientClassic), the user
// (CUserClassic), the 64 media clients of its services, the device's server information, the
// event table and the records of the media resources its services opened. The classic client
// manager holds 512 of them; the user handle is the slot index + 512.
//
// States: 1 stopped, 4 started, 5 stopping, 7 waiting for reconnection. A lost connection is
// reported on the command session's receive thread or by the heart-beat check's timer; exactly
// one of them moves the client from 4 to 7 and queues the reconnection, which the reconnect
// list's timer then runs (Recover). Start, Stop and Recover are serialised by the control lock
// and never run on the command session's own receive thread.
//
// Events (handle = slot + 512): 1 an alarm notice (mapped type, the notice's parameter), 2 no
// heart beat at a check, 4 the connection restored. Only subscribed bits are delivered.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "CCommandClientClassic.h"
#include "CMediaClientManagerClassic.h"
#include "CUserClassic.h"
#include "ClassicServiceManagers.h"
#include "ClientApiTypes.h"
#include "IClientClassic.h"
#include "ClientEdition.h"
#include "tagMediaResource.h"
#include "tagServerInformation.h"

namespace ApplicationLayer {

class CClientClassic : public IClientClassic {
 public:
  enum eStatus : int32_t {
    eStatusStopped = 1,
    eStatusStarted = 4,
    eStatusStopping = 5,
    eStatusWaitReconnect = 7,
  };
  static constexpr uint32_t kHandleBase = 512;
  static constexpr uint32_t kEventSlots = 32;
  // One record for every entry of the classic stream handle table, so that whatever handle a
  // service of this client got is released with the client.
  static constexpr uint32_t kMediaResourceSlots = 512;

  CClientClassic();
  ~CClientClassic() override;
  CClientClassic(const CClientClassic&) = delete;
  CClientClassic& operator=(const CClientClassic&) = delete;

  // IBinaryCommandSessionAction, on the session's receive thread or the heart-beat check's
  // timer: the connection is lost. A started client raises event 2 (the lost link) on the calling
  // thread and queues one reconnection (state 7); a client already waiting raises nothing more.
  // 0; 1 when it cannot be queued.
  int SessionDisconnect(NWCommunicationEngine::IBinaryCommandSession* pSession) override;
  // The media-client table, then the command connection to the server information's address
  // (connect time-out of attribute 1). 0; 13 in a state other than stopped or waiting; 4 for an
  // empty address or port 0; 14 when the connection cannot be made; 1 otherwise.
  int Start(uint32_t dwIndex);
  // Stops everything, frees the client's stream handles and forgets the login. 0; 12 when
  // stopped.
  int Stop();
  // The queued reconnection: a new command connection and the login again with the kept name
  // and password, the alarm subscription again, then event 4. 0 when done.
  int Recover();
  // 1 unless started.
  int IsNotRunning() const { return m_eStatus.load() == eStatusStarted ? 0 : 1; }
  // 1 when no reconnection is queued.
  int IsReconnectFree() const { return m_dwReconnectID.load() == 0 ? 1 : 0; }
  int32_t GetStatus() const { return m_eStatus.load(); }
  uint32_t GetIndex() const { return m_dwIndex.load(); }

  uint32_t GetDataFlow() const { return m_dwDataFlow.load(); }
  void ResetDataFlow() { m_dwDataFlow.store(0); }
  void AddDataFlow(uint32_t dwBytes) { m_dwDataFlow.fetch_add(dwBytes); }
  uint32_t GetSecondCounter() const { return m_dwSecondCounter.load(); }
  void ResetSecondCounter() { m_dwSecondCounter.store(0); }
  void AddSecondCounter(uint32_t dwValue) { m_dwSecondCounter.fetch_add(dwValue); }
  void SetUserData(uint32_t dwUserData) { m_dwUserData.store(dwUserData); }
  int SetServerInformation(const tagServerInformation& stInformation);
  int GetServerInformation(tagServerInformation& stInformation);

  // The event table: a callback and user value per bit, and the subscribed mask.
  // EventSubscribe: 4 unless the bit is below 32 and a callback is given. EventUnsubscribe
  // clears the bit (the callback stays stored); 4 for a bit of 32 or more.
  int EventSubscribe(uint32_t dwBit, ::EventCallBack pfnCallBack, void* pUser);
  int EventUnsubscribe(uint32_t dwBit);
  int SetEventCB(uint32_t dwBit, ::EventCallBack pfnCallBack);
  int GetEventCB(uint32_t dwBit, ::EventCallBack& pfnCallBack);
  int SetEventUserData(uint32_t dwBit, void* pUser);
  uint32_t GetEventMask() const { return m_dwEventMask.load(); }
  // No bit subscribed, no callback, no user value (every login starts so).
  void ResetEventTable();
  // With bit 0 subscribed the alarm subscription again (word 0). 0; 1 when the device refuses;
  // the session's result.
  int EventRecover();

  // IClientClassic.
  int EventCallBack(uint32_t hUser, uint32_t dwType, uint32_t dwParam1, uint32_t dwParam2,
                    uint32_t dwParam3) override;
  IUserClassic* GetUserClassic() override { return &m_cUser; }
  IClientClassic* GetObject() override { return this; }

  NWCommunicationEngine::CCommandClientClassic& GetCommandClient() { return m_cCommandClient; }
  CUserClassic& GetUser() { return m_cUser; }
  // The command session's four markers (step of each).
  void GetSessionMarkers(uint16_t& wControl, uint16_t& wDispose, uint16_t& wSend,
                         uint16_t& wReceive) const;
  // Whether the receive loop holds a socket, and the loop's two markers.
  void GetSelectorMarkers(bool& bInUse, uint16_t& wControl, uint16_t& wThread) const;
  // Whether the calling thread is one of this client's connection threads, where the client
  // must not be stopped.
  bool IsCallbackThread();
  // Counts the logins of this slot; a deferred request names the one it was made for.
  uint32_t GetLoginGeneration() const { return m_dwLoginGeneration.load(); }

  // The media clients: Create and Destroy give 0, or 1 with a failure line; the look-up is null
  // beyond 63.
  int CreateMediaClient(uint32_t& dwIndex);
  int DestroyMediaClient(uint32_t dwIndex);
  NWCommunicationEngine::CMediaClientClassic* GetMediaClient(uint32_t dwIndex) {
    return m_cMediaClientManager[dwIndex];
  }
  NWCommunicationEngine::CMediaClientManagerClassic& GetMediaClientManager() {
    return m_cMediaClientManager;
  }
  // A media connection for a service: a media client of the table, connected to the device's
  // media port with its link packet (see CMediaClientClassic). bEmptyFrames hands a frame of no
  // bytes over (the download's end of file). eMediaOpened with the slot and the link id;
  // eMediaNoServer without server information, eMediaNoSlot with no media client free,
  // eMediaConnectFailed (the slot released again) when the connection or its link packet fails,
  // eMediaCancelled (the slot released, logged once by the media client) when a logout, the
  // library's stop or pCancel ended it.
  enum eMediaOpen : int { eMediaOpened = 0, eMediaNoServer = 1, eMediaNoSlot = 8,
                          eMediaCancelled = 9, eMediaConnectFailed = 17 };
  int OpenMediaConnection(uint32_t dwTypeID,
                          NWCommunicationEngine::IMediaSessionReceiveActionClassic* pAction,
                          bool bFramed, uint32_t& dwIndex, uint32_t& dwLinkID,
                          bool bEmptyFrames = false,
                          NWCommunicationEngine::CMediaStartCancelClassic* pCancel = nullptr);
  // The connection of a media client slot the caller holds: 0 with the link id, or the media
  // client's failure (1, or kStartCancelled). The slot stays the caller's either way.
  int StartMediaClient(uint32_t dwIndex, uint32_t dwTypeID,
                       NWCommunicationEngine::IMediaSessionReceiveActionClassic* pAction,
                       bool bFramed, bool bEmptyFrames, uint32_t& dwLinkID,
                       NWCommunicationEngine::CMediaStartCancelClassic* pCancel = nullptr);
  // Stops the connection and frees the slot. 0; 1 (logged) for a slot not in use, or on that
  // connection's own thread (nothing changed).
  int CloseMediaConnection(uint32_t dwIndex);

  // The service tables.
  CRealStreamManagerClassic& GetRealStreamManager() { return m_cRealStreamManager; }
  CHistoryStreamManagerClassic& GetHistoryStreamManager() { return m_cHistoryStreamManager; }
  CVoiceStreamManagerClassic& GetVoiceStreamManager() { return m_cVoiceStreamManager; }
  NWFileQuery::CFileQueryManagerClassic& GetFileQueryManager() { return m_cFileQueryManager; }
  NWLogQuery::CLogQueryManagerClassic& GetLogQueryManager() { return m_cLogQueryManager; }
  NWFileDownload::CFileDownloadManagerClassic& GetFileDownloadManager() {
    return m_cFileDownloadManager;
  }
  NWFileUpload::CFileUploadManagerClassic& GetFileUploadManager() { return m_cFileUploadManager; }
  NWTransparentChannel::CTransparentChannelManagerClassic& GetTransparentChannelManager() {
    return m_cTransparentChannelManager;
  }

  // The copies of the classic stream handle entries this client owns, by the entry's full index.
  // 0; 1 with "AddMediaResource nIndex error : %d\n" / "DelMediaResource nIndex error : %d\n"
  // beyond the table.
  int AddMediaResource(uint32_t dwIndex, const tagMediaResource& stRecord);
  int DelMediaResource(uint32_t dwIndex);
  int GetMediaResource(uint32_t dwIndex, tagMediaResource& stRecord);
  // Frees every kept entry of kinds 1 to 11 in the classic stream handle table. 0.
  int DelAllMediaResource();

 private:
  int StartClient(uint32_t dwIndex);
  // Stops the uploads, downloads and transparent channels and, unless recovering, the talk-back
  // sessions, playbacks, live streams and every media client, then the command connection; a
  // recovering client keeps its streams, which reconnect on their own.
  int StopClient(bool bRecovering);

  std::atomic<int32_t> m_eStatus{eStatusStopped};
  std::atomic<uint32_t> m_dwIndex{0};
  std::atomic<uint32_t> m_dwReconnectID{0};
  std::atomic<uint32_t> m_dwUserData{0};
  std::atomic<uint32_t> m_dwDataFlow{0};
  std::atomic<uint32_t> m_dwSecondCounter{0};
  std::atomic<uint32_t> m_dwLoginGeneration{0};
  std::mutex m_lockServerInformation;
  tagServerInformation m_stServerInformation{};
  std::recursive_mutex m_lockControl;
  NWCommunicationEngine::CCommandClientClassic m_cCommandClient;
  CUserClassic m_cUser;
  NWCommunicationEngine::CMediaClientManagerClassic m_cMediaClientManager{
      ClientEdition().m_dwMediaConnections};
  CRealStreamManagerClassic m_cRealStreamManager;
  CHistoryStreamManagerClassic m_cHistoryStreamManager;
  CVoiceStreamManagerClassic m_cVoiceStreamManager;
  NWFileQuery::CFileQueryManagerClassic m_cFileQueryManager;
  NWLogQuery::CLogQueryManagerClassic m_cLogQueryManager;
  NWFileDownload::CFileDownloadManagerClassic m_cFileDownloadManager;
  NWFileUpload::CFileUploadManagerClassic m_cFileUploadManager;
  NWTransparentChannel::CTransparentChannelManagerClassic m_cTransparentChannelManager;
  std::atomic<uint32_t> m_dwEventMask{0};
  std::atomic<::EventCallBack> m_apfnEventCallBack[kEventSlots];
  std::atomic<void*> m_apEventUser[kEventSlots];
  std::mutex m_lockMediaResource;
  tagMediaResource m_astMediaResource[kMediaResourceSlots] = {};
};

}  // namespace ApplicationLayer
