#include "DeviceRegisterListener.h"

#include <algorithm>

#include "CCommandSession.h"
#include "SdkLog.h"
#include "SystemPlatform.h"

namespace NWDeviceRegister {

namespace {

std::atomic<DeviceRegisterListener*> s_pLibraryListener{nullptr};

// Set while this thread runs the caller's callback: Start and Stop from there are refused, since
// Stop waits for every callback under way.
thread_local bool t_bInCallBack = false;

}  // namespace

DeviceRegisterListener::DeviceRegisterListener() = default;

DeviceRegisterListener::~DeviceRegisterListener() {
  DeviceRegisterListener* pSelf = this;
  s_pLibraryListener.compare_exchange_strong(pSelf, nullptr);
  if (IsStarted()) Stop();
}

void DeviceRegisterListener::SetLibraryListener(DeviceRegisterListener* pListener) {
  s_pLibraryListener.store(pListener);
}

DeviceRegisterListener* DeviceRegisterListener::GetLibraryListener() {
  return s_pLibraryListener.load();
}

bool DeviceRegisterListener::IsStarted() const {
  std::lock_guard<std::mutex> guard(m_mutexState);
  return m_bStarted;
}

uint16_t DeviceRegisterListener::GetPort() const {
  NWCommunicationEngine::CCommandServer* pServer = m_pServer.load();
  return pServer != nullptr ? pServer->GetPort() : 0;
}

uint32_t DeviceRegisterListener::GetSessionCount() const {
  NWCommunicationEngine::CCommandServer* pServer = m_pServer.load();
  return pServer != nullptr ? pServer->GetUsedSessionCount() : 0;
}

uint32_t DeviceRegisterListener::IdleCheckPeriod(uint32_t dwTimeoutMs) {
  if (dwTimeoutMs == 0) return kMaxIdleCheckPeriodMs;
  // A quarter of the time-out: a silent connection goes at most a quarter late.
  return std::clamp(dwTimeoutMs / 4, kMinIdleCheckPeriodMs, kMaxIdleCheckPeriodMs);
}

void DeviceRegisterListener::EnsureServer() {
  if (m_pServerOwner) return;
  auto pServer = std::make_unique<NWCommunicationEngine::CCommandServer>();
  {
    std::lock_guard<std::mutex> guard(m_mutexState);
    m_vecSlots.assign(pServer->GetSessionCapacity(), tagSlot{});
  }
  m_pServerOwner = std::move(pServer);
  m_pServer.store(m_pServerOwner.get());
}

int DeviceRegisterListener::Start(int32_t nPort) {
  if (t_bInCallBack) {
    SDK_LOG_FAILED();
    return 1;
  }
  std::lock_guard<std::mutex> control(m_mutexControl);
  if (IsStarted()) {
    SDK_LOG_FAILED();
    return 1;
  }
  int iResult = 1;
  if (nPort < 0 || nPort > 65535) {
    SDK_LOG_NUMBER(static_cast<uint32_t>(nPort));
  } else {
    EnsureServer();
    NWCommunicationEngine::CCommandServer& server = *m_pServerOwner;
    server.SetAction(this);
    // The idle check runs before the port listens: sessions arrive as soon as it does.
    if (m_idleTimer.Start(this, IdleCheckPeriod(m_dwIdleTimeoutMs.load())) != 0) {
      SDK_LOG_FAILED();
    } else if (server.Start(static_cast<uint16_t>(nPort)) != 0) {
      m_idleTimer.Stop();
      SDK_LOG_FAILED();
    } else {
      iResult = 0;
    }
  }
  // Started even when the port could not be used: only Stop makes a new Start possible.
  std::lock_guard<std::mutex> guard(m_mutexState);
  m_bStarted = true;
  return iResult;
}

int DeviceRegisterListener::Stop() {
  if (t_bInCallBack) {
    SDK_LOG_FAILED();
    return 1;
  }
  std::lock_guard<std::mutex> control(m_mutexControl);
  {
    std::unique_lock<std::mutex> state(m_mutexState);
    if (!m_bStarted) {
      SDK_LOG_FAILED();
      return 1;
    }
    // No callback begins from here on; those under way (on sessions of any owner) end first, so
    // that none runs once Stop has returned.
    m_bStarted = false;
    m_cvDeliveries.wait(state, [this] { return m_dwDeliveries == 0; });
  }
  // The idle check ends before the server, so that it hands nothing to a stopped worker.
  if (m_idleTimer.GetPeriod() != 0) m_idleTimer.Stop();
  if (NWCommunicationEngine::CCommandServer* pServer = m_pServer.load()) pServer->Stop();
  std::lock_guard<std::mutex> state(m_mutexState);
  for (tagSlot& stSlot : m_vecSlots) stSlot = tagSlot{};
  return 0;
}

int DeviceRegisterListener::OwnSlot(NWCommunicationEngine::ICommandSession& session) const {
  NWCommunicationEngine::CCommandServer* pServer = m_pServer.load();
  uint32_t dwIndex = 0;
  if (pServer == nullptr || session.GetUserData(dwIndex) != 0) return -1;
  // The user data of another owner's session means something else (a client's user handle):
  // only the session object in the slot proves the session ours.
  NWCommunicationEngine::ICommandSession* pInSlot = pServer->GetSession(dwIndex);
  if (pInSlot == nullptr || pInSlot != &session) return -1;
  return static_cast<int>(dwIndex);
}

int DeviceRegisterListener::NewSession(uint32_t dwIndex,
                                       NWCommunicationEngine::ICommandSession* pSession) {
  if (pSession == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  {
    std::lock_guard<std::mutex> guard(m_mutexState);
    if (dwIndex >= m_vecSlots.size()) {
      SDK_LOG_NUMBER(dwIndex);
      return 1;
    }
    m_vecSlots[dwIndex] = tagSlot{eSlotAwaiting, System::GetTickCount()};
  }
  pSession->SetUserData(dwIndex);
  pSession->SetAction(this);
  return 0;
}

int DeviceRegisterListener::SessionDisconnect(NWCommunicationEngine::ICommandSession* pSession) {
  int iSlot = pSession != nullptr ? OwnSlot(*pSession) : -1;
  if (iSlot < 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  {
    std::lock_guard<std::mutex> guard(m_mutexState);
    // Stopping closes every session anyway; a teardown already handed on is not handed twice.
    if (!m_bStarted) return 0;
    tagSlot& stSlot = m_vecSlots[static_cast<std::size_t>(iSlot)];
    if (stSlot.eState != eSlotAwaiting && stSlot.eState != eSlotRegistered) return 0;
    stSlot.eState = eSlotClosing;
  }
  if (m_pServer.load()->PostDestroySession(static_cast<uint32_t>(iSlot)) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

void DeviceRegisterListener::Report(NWCommunicationEngine::ICommandSession& session,
                                    const DeviceRegisterInfo& stInfo) {
  int iSlot = OwnSlot(session);
  std::unique_lock<std::mutex> state(m_mutexState);
  if (iSlot >= 0) {
    tagSlot& stSlot = m_vecSlots[static_cast<std::size_t>(iSlot)];
    if (stSlot.eState == eSlotAwaiting) stSlot.eState = eSlotRegistered;
  }
  DeviceRegisterCallBack pfnCallBack = m_pfnCallBack.load();
  if (!m_bStarted || pfnCallBack == nullptr) return;
  ++m_dwDeliveries;
  state.unlock();
  t_bInCallBack = true;
  pfnCallBack(&stInfo);
  t_bInCallBack = false;
  state.lock();
  if (--m_dwDeliveries == 0) m_cvDeliveries.notify_all();
}

void DeviceRegisterListener::RunTask() {
  // Any peer may connect; one that does not announce itself in time gives its session back, so
  // that silent connections cannot take every session from the devices.
  uint32_t dwTimeoutMs = m_dwIdleTimeoutMs.load();
  NWCommunicationEngine::CCommandServer* pServer = m_pServer.load();
  if (dwTimeoutMs == 0 || pServer == nullptr) return;
  std::vector<uint32_t> vecExpired;
  {
    std::lock_guard<std::mutex> guard(m_mutexState);
    uint32_t dwNow = System::GetTickCount();
    for (uint32_t i = 0; i < m_vecSlots.size(); ++i) {
      tagSlot& stSlot = m_vecSlots[i];
      // Tick differences wrap with the 32-bit tick count.
      if (stSlot.eState == eSlotAwaiting && dwNow - stSlot.dwAcceptTick >= dwTimeoutMs) {
        stSlot.eState = eSlotClosing;
        vecExpired.push_back(i);
      }
    }
  }
  for (uint32_t dwIndex : vecExpired) {
    // A connection that ended before this listener took it was reclaimed by the server already.
    if (pServer->GetSession(dwIndex) == nullptr) continue;
    SDK_LOG_NUMBER(dwIndex);
    if (pServer->PostDestroySession(dwIndex) != 0) SDK_LOG_FAILED();
  }
}

}  // namespace NWDeviceRegister
