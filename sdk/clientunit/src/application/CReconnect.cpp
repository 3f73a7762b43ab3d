#include "CReconnect.h"

#include "CGuard.h"
#include "SdkLog.h"
#include "SystemPlatform.h"

namespace ApplicationLayer {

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
  m_bStarted.store(false);
  if (m_timer.IsRunning() && m_timer.Stop() != 0) SDK_LOG_FAILED();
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
    lstPass = m_lstPending;
  }
  for (const tagReconnectRequest& stRequest : lstPass) {
    IRecover* pHandler = nullptr;
    {
      System::CGuard guard(m_lock);
      if (uint32_t dwWaiting = m_dwWaitingRemovers.load()) {
        SdkLog("[Sarvik] %s %s %d %u.\n", "CReconnect.cpp", "ApplicationLayer::CReconnect::RunTask",
               __LINE__, dwWaiting);
        return;
      }
      if (!m_bStarted.load()) return;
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
    m_stCurrent = tagReconnectRequest{};
    m_dwCurrentTick = 0;
    if (iResult != 0) continue;
    for (auto it = m_lstPending.begin(); it != m_lstPending.end(); ++it) {
      if (it->m_dwReconnectID == stRequest.m_dwReconnectID) {
        m_lstPending.erase(it);
        break;
      }
    }
  }
}

}  // namespace ApplicationLayer
