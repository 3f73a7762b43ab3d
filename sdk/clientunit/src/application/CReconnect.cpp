#include "CReconnect.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "CGuard.h"
#include "CStreamRecoverTarget.h"
#include "SdkLog.h"
#include "SystemPlatform.h"

namespace ApplicationLayer {

namespace {
// The list whose worker runs on this thread, if any.
thread_local const CReconnect* tl_pLaneOwner = nullptr;
}  // namespace

CReconnect::CReconnect() {
  if (m_lock.create() != 0) SDK_LOG_FAILED();
}

CReconnect::~CReconnect() {
  if (m_bStarted.load()) Stop();
  m_lock.destroy();
}

int CReconnect::Start(bool bTimer) {
  if (m_bStarted.load() || !m_lock.IsCreated()) {
    SDK_LOG_FAILED();
    return 1;
  }
  {
    System::CGuard guard(m_lock);
    m_lstPending.clear();
    m_dwIDCounter = 0;
    m_dwWaitingRemovers.store(0);
    m_stCurrent = tagReconnectRequest{};
    m_dwCurrentTick = 0;
  }
  m_cRecoverProxy.RegisterAll(*this);
  m_bWaitForLanes = !bTimer;
  m_bStarted.store(true);
  if (bTimer && m_timer.Start(this, m_dwPeriodMs) != 0) {
    SDK_LOG_FAILED();
    m_bStarted.store(false);
    m_cRecoverProxy.UnregisterAll(*this);
    return 1;
  }
  return 0;
}

int CReconnect::Stop() {
  // A recovery's own callback (event 4, on its worker) cannot wait for that worker to end.
  if (tl_pLaneOwner == this) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_bStarted.store(false);
  if (m_timer.IsRunning() && m_timer.Stop() != 0) SDK_LOG_FAILED();
  // The recoveries under way come back before their handlers go; no pass starts new ones now.
  WaitLanes();
  std::vector<std::thread> vecEnded;
  {
    std::lock_guard<std::mutex> lanes(m_lockLanes);
    for (auto& entry : m_mapLanes) vecEnded.push_back(std::move(entry.second.thread));
    m_mapLanes.clear();
  }
  for (std::thread& thread : vecEnded)
    if (thread.joinable()) thread.join();
  if (m_cRecoverProxy.UnregisterAll(*this) != 0) SDK_LOG_FAILED();
  System::CGuard guard(m_lock);
  m_lstPending.clear();
  m_dwIDCounter = 0;
  return 0;
}

int CReconnect::Register(uint32_t dwType, IRecover* pHandler) {
  System::CGuard guard(m_lock);
  m_vecHandlers.push_back({dwType, pHandler});
  return 0;
}

int CReconnect::Unregister(uint32_t dwType) {
  System::CGuard guard(m_lock);
  for (auto it = m_vecHandlers.begin(); it != m_vecHandlers.end(); ++it) {
    if (it->dwType == dwType) {
      m_vecHandlers.erase(it);
      break;
    }
  }
  return 0;
}

IRecover* CReconnect::FindHandler(uint32_t dwType) {
  for (const tagHandler& stHandler : m_vecHandlers)
    if (stHandler.dwType == dwType) return stHandler.pHandler;
  return nullptr;
}

bool CReconnect::IsPending(uint32_t dwID) const {
  for (const tagReconnectRequest& stRequest : m_lstPending)
    if (stRequest.m_dwReconnectID == dwID) return true;
  return false;
}

int CReconnect::Reconnect(tagReconnectRequest& stRequest, uint32_t& dwID) {
  if (!m_bStarted.load()) {
    SDK_LOG_FAILED();
    return 1;
  }
  System::CGuard guard(m_lock);
  m_dwIDCounter = m_dwIDCounter == 0xFFFFFFFFu ? 1 : m_dwIDCounter + 1;
  stRequest.m_dwReconnectID = m_dwIDCounter;
  dwID = m_dwIDCounter;
  m_lstPending.push_back(stRequest);
  return 0;
}

int CReconnect::RemoveReconnect(uint32_t dwID) {
  if (!m_bStarted.load() || dwID == 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_dwWaitingRemovers.fetch_add(1);
  System::CGuard guard(m_lock);
  for (auto it = m_lstPending.begin(); it != m_lstPending.end(); ++it) {
    if (it->m_dwReconnectID == dwID) {
      m_lstPending.erase(it);
      break;
    }
  }
  m_dwWaitingRemovers.fetch_sub(1);
  return 0;
}

int CReconnect::GetCurrentRecover(tagReconnectRequest& stRequest) {
  System::CGuard guard(m_lock);
  stRequest = m_stCurrent;
  return 0;
}

int CReconnect::GetRecoverTick(uint32_t& dwTick) {
  System::CGuard guard(m_lock);
  dwTick = m_dwCurrentTick;
  return 0;
}

uint32_t CReconnect::PendingCount() {
  System::CGuard guard(m_lock);
  return static_cast<uint32_t>(m_lstPending.size());
}

void CReconnect::RunTask() {
  if (!m_bStarted.load()) return;
  std::list<tagReconnectRequest> lstPass;
  {
    System::CGuard guard(m_lock);
    if (uint32_t dwWaiting = m_dwWaitingRemovers.load()) {
      SdkLog("[Sarvik] %s %s %d %u.\n", "CReconnect.cpp", "ApplicationLayer::CReconnect::RunTask",
             __LINE__, dwWaiting);
      return;
    }
    lstPass = m_lstPending;
  }
  // The requests of each device, in the order they were queued.
  std::vector<std::pair<uint64_t, std::vector<tagReconnectRequest>>> vecDevices;
  for (const tagReconnectRequest& stRequest : lstPass) {
    const uint64_t qwDevice = RecoverDeviceOf(stRequest);
    auto it = std::find_if(vecDevices.begin(), vecDevices.end(),
                           [qwDevice](const auto& entry) { return entry.first == qwDevice; });
    if (it == vecDevices.end()) it = vecDevices.insert(vecDevices.end(), {qwDevice, {}});
    it->second.push_back(stRequest);
  }
  std::vector<std::thread> vecEnded;
  std::vector<uint64_t> vecStarted;
  {
    std::lock_guard<std::mutex> lanes(m_lockLanes);
    // Workers whose recovery has come back: their threads end (or have ended).
    for (auto it = m_mapLanes.begin(); it != m_mapLanes.end();) {
      if (it->second.bBusy) {
        ++it;
        continue;
      }
      vecEnded.push_back(std::move(it->second.thread));
      it = m_mapLanes.erase(it);
    }
    for (auto& [qwDevice, vecRequests] : vecDevices) {
      // Stopped meanwhile; or the device's recovery is still under way, and its requests wait
      // for a pass after it.
      if (!m_bStarted.load()) break;
      if (m_mapLanes.count(qwDevice) != 0) continue;
      tagLane& stLane = m_mapLanes[qwDevice];
      stLane.bBusy = true;
      try {
        stLane.thread = std::thread(&CReconnect::RunLane, this, qwDevice, std::move(vecRequests));
      } catch (const std::system_error&) {
        // No thread now: the requests stay for the next pass.
        SDK_LOG_FAILED();
        m_mapLanes.erase(qwDevice);
        continue;
      }
      vecStarted.push_back(qwDevice);
    }
  }
  for (std::thread& thread : vecEnded)
    if (thread.joinable()) thread.join();
  if (m_bWaitForLanes && !vecStarted.empty()) WaitLanes();
}

void CReconnect::RunLane(uint64_t qwDevice, std::vector<tagReconnectRequest> vecRequests) {
  tl_pLaneOwner = this;
  for (const tagReconnectRequest& stRequest : vecRequests) {
    IRecover* pHandler = nullptr;
    {
      System::CGuard guard(m_lock);
      if (uint32_t dwWaiting = m_dwWaitingRemovers.load()) {
        SdkLog("[Sarvik] %s %s %d %u.\n", "CReconnect.cpp", "ApplicationLayer::CReconnect::RunTask",
               __LINE__, dwWaiting);
        break;
      }
      if (!m_bStarted.load()) break;
      // Removed by its owner since the pass began.
      if (!IsPending(stRequest.m_dwReconnectID)) continue;
      m_stCurrent = stRequest;
      m_dwCurrentTick = System::GetTickCount();
      pHandler = FindHandler(stRequest.m_dwType);
    }
    // The recovery runs with no lock of the list held: it reaches the client, the streams and
    // the keep-alive list, whose own paths come back here.
    const int iResult = pHandler != nullptr ? pHandler->Recover(stRequest) : 0;
    System::CGuard guard(m_lock);
    if (m_stCurrent.m_dwReconnectID == stRequest.m_dwReconnectID) {
      m_stCurrent = tagReconnectRequest{};
      m_dwCurrentTick = 0;
    }
    if (iResult != 0) continue;
    for (auto it = m_lstPending.begin(); it != m_lstPending.end(); ++it) {
      if (it->m_dwReconnectID == stRequest.m_dwReconnectID) {
        m_lstPending.erase(it);
        break;
      }
    }
  }
  {
    std::lock_guard<std::mutex> lanes(m_lockLanes);
    auto it = m_mapLanes.find(qwDevice);
    if (it != m_mapLanes.end()) it->second.bBusy = false;
  }
  m_cvLanes.notify_all();
}

void CReconnect::WaitLanes() {
  std::unique_lock<std::mutex> lanes(m_lockLanes);
  m_cvLanes.wait(lanes, [this] {
    for (const auto& entry : m_mapLanes)
      if (entry.second.bBusy) return false;
    return true;
  });
}

}  // namespace ApplicationLayer
