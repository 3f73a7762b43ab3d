#pragma once

// The reconnect list: requests to restore lost connections (a client's command connection, a live
// stream's media connection, ...), retried every period (5000 ms by default) on a timer thread by
// the handler registered for their type, until a recovery succeeds or the owner removes its
// request.
//
// The task copies the pending list under the list lock and runs each Recover with no lock held:
// a recovery calls back into the client, the keep-alive list and the streams, whose own paths
// come here (Reconnect, RemoveReconnect); holding the list lock across them would deadlock. A
// request removed while its recovery runs is not kept whatever the result.
//
// Each device recovers on a worker thread of its own: the task hands the requests of one device
// (its client and its streams, in the order they were queued) to that device's worker and goes
// on with the next device without waiting. A recovery may wait for a device's answer up to the
// reply time-out; a device that never answers thus holds up only its own requests, which the
// following passes leave alone until its worker is back. With several devices recovering at
// once, the current request is the one begun last.
//
// Handlers are registered in Start (CRecoverProxy) and may be added by services before Start.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "CMutex.h"
#include "CRecoverProxy.h"
#include "IReconnect.h"
#include "IRecover.h"
#include "TTimer.h"
#include "tagReconnectRequest.h"

namespace ApplicationLayer {

class CReconnect : public IReconnect {
 public:
  static constexpr uint32_t kDefaultPeriodMs = 5000;

  CReconnect();
  ~CReconnect() override;
  CReconnect(const CReconnect&) = delete;
  CReconnect& operator=(const CReconnect&) = delete;

  void SetPeriod(uint32_t dwPeriodMs) { m_dwPeriodMs = dwPeriodMs; }
  // Empties the lists, registers the handlers of the proxy and starts the timer (none with
  // bTimer false: the owner calls RunTask, which then comes back once the recoveries it began
  // have come back). 0, or 1.
  int Start(bool bTimer = true);
  // 0. Waits for a pass and the recoveries under way; 1 (logged, nothing changed) on one of the
  // list's workers, which it would wait for.
  int Stop();
  int Register(uint32_t dwType, IRecover* pHandler);
  int Unregister(uint32_t dwType);

  // IReconnect.
  int Reconnect(tagReconnectRequest& stRequest, uint32_t& dwID) override;
  int RemoveReconnect(uint32_t dwID) override;
  IReconnect* GetObject() override { return this; }

  int GetCurrentRecover(tagReconnectRequest& stRequest);
  int GetRecoverTick(uint32_t& dwTick);
  uint32_t PendingCount();
  bool IsStarted() const { return m_bStarted.load(); }

  // One pass (the timer's task): starts the recovery of each device whose worker is free.
  void RunTask();

  CRecoverProxy& RecoverProxy() { return m_cRecoverProxy; }

 private:
  struct tagHandler {
    uint32_t dwType;
    IRecover* pHandler;
  };
  // A device's worker: its thread, and whether its recovery is still under way.
  struct tagLane {
    std::thread thread;
    bool bBusy = false;
  };
  IRecover* FindHandler(uint32_t dwType);
  bool IsPending(uint32_t dwID) const;
  // The requests of one device in this pass, one after another (a worker's thread).
  void RunLane(uint64_t qwDevice, std::vector<tagReconnectRequest> vecRequests);
  // Waits until no worker runs.
  void WaitLanes();

  System::TTimer<CReconnect> m_timer;
  uint32_t m_dwPeriodMs = kDefaultPeriodMs;
  std::atomic<bool> m_bStarted{false};
  uint32_t m_dwIDCounter = 0;
  std::atomic<uint32_t> m_dwWaitingRemovers{0};
  tagReconnectRequest m_stCurrent{};
  uint32_t m_dwCurrentTick = 0;
  System::CMutex m_lock;
  std::list<tagReconnectRequest> m_lstPending;
  std::vector<tagHandler> m_vecHandlers;
  CRecoverProxy m_cRecoverProxy;
  bool m_bWaitForLanes = false;
  // Guards the workers; never taken inside the list lock.
  std::mutex m_lockLanes;
  std::condition_variable m_cvLanes;
  std::map<uint64_t, tagLane> m_mapLanes;
};

}  // namespace ApplicationLayer
