#pragma once

// One device connection of the library's own protocol: the command connection, the logged-in
// user session, the event table, the copies of the stream handle entries the client owns and the
// service tables (ClientServiceList.h). The client manager holds 512 of them; the user handle is
// the slot.
//
// A service export reaches a client and talks to its device like this:
//   CClient* pClient = nullptr;
//   if (int nResult = frame.LookUpClient(hUser, pClient)) return nResult;   // 18 and the line
//   if (int nResult = pClient->GetUser().VersionCheck(kFeature)) return nResult;   // 10 or 11
//   CPacketXxx request;  CPacketXxxReply reply;
//   if (pClient->Call(&request, &reply) != 0) return frame.Fail(19);
//
// Threads: Start, Stop and Recover are serialised by the client's control lock and never run on
// the command connection's own select-loop thread, where the connection reports its loss
// (SessionDisconnect) and where the event callbacks run. Status, counters and the event table
// are single words read and written without a lock.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "CCommandClient.h"
#include "CMediaClientManager.h"
#include "CUser.h"
#include "ClientApiTypes.h"
#include "ClientServiceList.h"
#include "IClient.h"
#include "IClientServiceTable.h"
#include "ICommandSessionAction.h"
#include "ClientEdition.h"
#include "tagMediaResource.h"
#include "tagServerInformation.h"

namespace ApplicationLayer {

class CClient : public IClient, public NWCommunicationEngine::ICommandSessionAction {
 public:
  enum eStatus : int32_t {
    eStatusIdle = 1,
    eStatusRunning = 4,
    eStatusStopping = 5,
    eStatusWaitReconnect = 7,
  };
  static constexpr uint32_t kEventSlots = 32;
  // One record for every stream handle of the library's table, so that whatever handle a stream
  // of this client got is released with the client (DelAllMediaResource).
  static constexpr uint32_t kMediaResourceSlots = 512;

  CClient();
  ~CClient() override;
  CClient(const CClient&) = delete;
  CClient& operator=(const CClient&) = delete;

  // ICommandSessionAction, on the connection's select-loop thread (and from the heartbeat check's
  // thread): the connection is lost. A user the device forced off is stopped on the destroyer's
  // thread; any other running client raises event 2 (the lost link) on the calling thread, hands
  // a request to the reconnect list and waits for it (status 7). A client already waiting raises
  // nothing more. 0; 1 when no request could be queued.
  int SessionDisconnect(NWCommunicationEngine::ICommandSession* pSession) override;

  // Starts the service tables and the command connection to the server information's address
  // (connect time-out of attribute 1). 0; 13 when not idle; 4 for an empty address or port 0; 14
  // when the connection cannot be made; 1 otherwise.
  int Start(uint32_t hUser);
  // Stops everything and frees the client's stream handles. 0; 12 when idle.
  int Stop();
  // Re-establishes a lost connection: a new command connection and a re-login with the kept name
  // and password, the event subscription again, then event 4. A user forced off is stopped
  // instead. 0 when done.
  int Recover();
  // 1 unless running.
  int IsNotRunning() const { return m_eStatus.load() == eStatusRunning ? 0 : 1; }
  int32_t GetStatus() const { return m_eStatus.load(); }

  // IClient.
  uint32_t GetDataFlow() override { return m_dwDataFlow.load(); }
  int ResetDataFlow() override {
    m_dwDataFlow.store(0);
    return 0;
  }
  uint32_t GetHistoryDataFlow() override { return m_dwHistoryDataFlow.load(); }
  int ResetHistoryDataFlow() override {
    m_dwHistoryDataFlow.store(0);
    return 0;
  }
  int GetServerInformation(tagServerInformation& stInformation) override;
  int SetServerInformation(const tagServerInformation& stInformation) override;
  int EventCallBack(uint32_t hUser, uint32_t dwEvent, uint32_t dwParam1, uint32_t dwParam2,
                    uint32_t dwParam3) override;
  IUser* GetUser() override { return &m_cUser; }
  IClient* GetObject() override { return this; }

  int AddDataFlow(uint32_t, uint32_t, uint32_t dwBytes) {
    m_dwDataFlow.fetch_add(dwBytes);
    return 0;
  }
  int AddHistoryDataFlow(uint32_t, uint32_t, uint32_t dwBytes) {
    m_dwHistoryDataFlow.fetch_add(dwBytes);
    return 0;
  }
  int SetUserData(uint32_t dwUserData) {
    m_dwUserData.store(dwUserData);
    return 0;
  }

  // The event table: one callback and user data per event bit, and the subscription mask.
  // EventSubscribe and EventUnsubscribe: 0; 4 (logged) for an index above 31 or a null callback.
  int EventSubscribe(uint32_t dwIndex, ::EventCallBack pfnCallBack, void* pUser);
  int EventUnsubscribe(uint32_t dwIndex);
  int SetEventCB(uint32_t dwIndex, ::EventCallBack pfnCallBack);
  int GetEventCB(uint32_t dwIndex, ::EventCallBack& pfnCallBack);
  int SetEventUserData(uint32_t dwIndex, void* pUser);
  uint32_t GetEventMask() const { return m_dwEventMask.load(); }
  // Empties the event table: no bit subscribed, no callback, no user data.
  void ResetEventTable();
  // Sends the subscription mask to the device again (after a reconnection). The device's
  // verdict; 19 when the call failed.
  int EventRecover();

  NWCommunicationEngine::CCommandClient& GetCommandClient() { return m_cCommandClient; }
  CUser& GetUserSession() { return m_cUser; }
  // A request and its reply on the command connection, with the reply time-out. The session's
  // result (0, 9, 30, 1); 1 at once without a connection or on the connection's own select-loop
  // thread, where the answer could never be received.
  int Call(NWCommunicationEngine::IPacketBase* pRequest, NWCommunicationEngine::IPacketBase* pReply);
  // Whether the calling thread is the command connection's select-loop thread (a callback).
  bool IsSessionThread();
  // Whether the calling thread is any connection's own thread of this client (the command
  // connection's, or a media connection's inside a frame callback), where the client must not
  // be stopped: stopping waits for those threads.
  bool IsCallbackThread();
  // Counts the logins of this slot; a deferred request names the one it was made for.
  uint32_t GetLoginGeneration() const { return m_dwLoginGeneration.load(); }
  uint32_t GetClientIndex() const { return m_dwClientIndex.load(); }

  // The copies of the stream handle entries that this client owns, any handle of the table.
  // 0; 1 with "AddMediaResource nIndex error : %d\n" / "DelMediaResource ..." beyond it.
  int AddMediaResource(uint32_t dwIndex, const tagMediaResource& stRecord);
  int DelMediaResource(uint32_t dwIndex);
  // Frees every kept handle of kinds 1 to 11 in the library's stream handle table. 0.
  int DelAllMediaResource();
  int GetMediaResource(uint32_t dwIndex, tagMediaResource& stRecord);

  // The client's 64 media clients (CMediaClientManager): Create and Destroy give 0, or 1 with a
  // failure line; the lookup is null beyond 63.
  int CreateMediaClient(uint32_t& dwIndex);
  int DestroyMediaClient(uint32_t dwIndex);
  NWCommunicationEngine::CMediaClient* GetMediaClient(uint32_t dwIndex) {
    return m_cMediaClientManager[dwIndex];
  }
  NWCommunicationEngine::CMediaClientManager& GetMediaClientManager() {
    return m_cMediaClientManager;
  }

#define KESTO_CLIENT_SERVICE_ACCESSOR(klass, name) \
  klass& Get##name() { return m_c##name; }
  KESTO_CLIENT_SERVICE_LIST(KESTO_CLIENT_SERVICE_ACCESSOR)
#undef KESTO_CLIENT_SERVICE_ACCESSOR

 private:
  // The command connection of hUser; used by Start and Recover.
  int StartClient(uint32_t hUser);
  // Stops the service tables and the command connection; bKeepStreams leaves live and voice
  // streams for their own recovery.
  int StopClient(bool bKeepStreams);
  // Asks the destroyer to stop this client on its thread.
  int PostStop();

  std::atomic<int32_t> m_eStatus{eStatusIdle};
  std::atomic<uint32_t> m_dwClientIndex{0};
  std::atomic<uint32_t> m_dwReconnectID{0};
  std::atomic<uint32_t> m_dwUserData{0};
  std::atomic<uint32_t> m_dwDataFlow{0};
  std::atomic<uint32_t> m_dwHistoryDataFlow{0};
  std::atomic<uint32_t> m_dwLoginGeneration{0};
  std::mutex m_lockServerInformation;
  tagServerInformation m_stServerInformation{};
  // Serialises Start, Stop and Recover, which come from callers' threads, the destroyer and the
  // reconnect list.
  std::recursive_mutex m_lockControl;
  NWCommunicationEngine::CCommandClient m_cCommandClient;
  CUser m_cUser;
  std::atomic<uint32_t> m_dwEventMask{0};
  std::atomic<::EventCallBack> m_apfnEventCallBack[kEventSlots];
  std::atomic<void*> m_apEventUser[kEventSlots];
  NWCommunicationEngine::CMediaClientManager m_cMediaClientManager{
      ClientEdition().m_dwMediaConnections};
  std::mutex m_lockMediaResource;
  tagMediaResource m_astMediaResource[kMediaResourceSlots] = {};

#define KESTO_CLIENT_SERVICE_MEMBER(klass, name) klass m_c##name;
  KESTO_CLIENT_SERVICE_LIST(KESTO_CLIENT_SERVICE_MEMBER)
#undef KESTO_CLIENT_SERVICE_MEMBER
};

}  // namespace ApplicationLayer
