#include "CDestroyer.h"

#include "SdkLog.h"
#include "SystemPlatform.h"

namespace ApplicationLayer {

CDestroyer::CDestroyer() = default;

CDestroyer::~CDestroyer() {
  if (m_notifier.IsRunning()) Stop();
}

int CDestroyer::Start() {
  for (const CDestroyProxy::tagEntry& stEntry : m_cProxy.Entries()) {
    Register(stEntry.dwType, stEntry.pHandler);
  }
  if (m_notifier.Start(this) != 0) {
    SDK_LOG_WORD_AS("ApplicationLayer::CDestroyer::Start", "Failed");
    for (const CDestroyProxy::tagEntry& stEntry : m_cProxy.Entries()) Unregister(stEntry.dwType);
    return 1;
  }
  return 0;
}

int CDestroyer::Stop() {
  if (m_notifier.IsRunning() && m_notifier.Stop() != 0) SDK_LOG_FAILED();
  for (const CDestroyProxy::tagEntry& stEntry : m_cProxy.Entries()) {
    if (Unregister(stEntry.dwType) != 0) SDK_LOG_FAILED();
  }
  m_dwWorkerThreadId.store(0);
  return 0;
}

int CDestroyer::Register(uint32_t dwType, IDestroy* pHandler) {
  std::lock_guard<std::mutex> guard(m_lockRegistry);
  m_vecHandlers.push_back({dwType, pHandler});
  return 0;
}

int CDestroyer::Unregister(uint32_t dwType) {
  std::lock_guard<std::mutex> guard(m_lockRegistry);
  for (auto it = m_vecHandlers.begin(); it != m_vecHandlers.end(); ++it) {
    if (it->dwType != dwType) continue;
    m_vecHandlers.erase(it);
    return 0;
  }
  return 1;
}

int CDestroyer::Notify(const tagDestroyParameter& stRequest) {
  return m_notifier.Post(stRequest);
}

bool CDestroyer::IsWorkerThread() const {
  uint32_t dwThreadId = m_dwWorkerThreadId.load();
  return dwThreadId != 0 && dwThreadId == System::GetCurrentThreadId();
}

void CDestroyer::HandleNotify(tagDestroyParameter& stRequest) {
  m_dwWorkerThreadId.store(System::GetCurrentThreadId());
  IDestroy* pHandler = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_lockRegistry);
    for (const tagHandler& stHandler : m_vecHandlers) {
      if (stHandler.dwType != stRequest.m_dwType) continue;
      pHandler = stHandler.pHandler;
      break;
    }
  }
  // Run without the registry's lock: a handler may post further requests.
  if (pHandler != nullptr) pHandler->Destroy(stRequest);
}

}  // namespace ApplicationLayer
