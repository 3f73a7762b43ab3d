#include "CClientManager.h"

#include <vector>

#include "CGlobalObject.h"
#include "SdkLog.h"

namespace ApplicationLayer {

CClientManager::CClientManager() : m_pClients(new CClient[kClientCount]) {
  for (int& iState : m_aiSlotState) iState = eSlotFree;
}

CClientManager::~CClientManager() = default;

int CClientManager::Initialize() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_bInitialized) SDK_LOG_WARNING();
  m_bInitialized = true;
  return 0;
}

int CClientManager::Destroy(uint32_t hUser) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bInitialized || hUser >= kClientCount) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_aiSlotState[hUser] = eSlotFree;
  return 0;
}

void CClientManager::CancelCalls(bool bCancel) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bInitialized) return;
  }
  // The clients live as long as the library; a slot freed or taken meanwhile does no harm.
  for (uint32_t hUser = 0; hUser < kClientCount; ++hUser) {
    m_pClients[hUser].GetCommandClient().CancelCalls(bCancel);
    m_pClients[hUser].GetMediaClientManager().CancelStarts(bCancel);
  }
}

int CClientManager::Destroy() {
  std::vector<uint32_t> vecUsed;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bInitialized) {
      SDK_LOG_FAILED();
      return 1;
    }
    m_bInitialized = false;
    for (uint32_t i = 0; i < kClientCount; ++i) {
      if (m_aiSlotState[i] == eSlotUsed) vecUsed.push_back(i);
    }
  }
  // The clients are stopped without the table's lock: stopping waits for each connection's
  // select-loop thread, whose processes look clients up under that lock.
  for (uint32_t hUser : vecUsed) {
    if (m_pClients[hUser].GetStatus() != CClient::eStatusIdle && m_pClients[hUser].Stop() != 0)
      SDK_LOG_FAILED();
  }
  std::lock_guard<std::mutex> guard(m_lock);
  for (uint32_t hUser : vecUsed) m_aiSlotState[hUser] = eSlotFree;
  return 0;
}

int CClientManager::Create(uint32_t& hUser) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bInitialized) {
    SDK_LOG_FAILED();
    return 1;
  }
  for (uint32_t i = 0; i < kClientCount; ++i) {
    if (m_aiSlotState[i] != eSlotFree) continue;
    m_aiSlotState[i] = eSlotUsed;
    hUser = i;
    return 0;
  }
  SDK_LOG_FAILED();
  return 1;
}

void CClientManager::Logout(uint32_t hUser, CClient& cClient) {
  // A lost or stopped connection cannot carry the logout exchange: trying would only wait out
  // the reply time-out.
  if (cClient.IsNotRunning() != 0) {
    CGlobalObject::Instance().HeartBeatCheck().DeleteUser(hUser);
    SdkLog("Logout failed\n");
  } else if (cClient.GetUserSession().Logout() != 0) {
    SdkLog("Logout failed\n");
  }
  if (cClient.Stop() != 0) SdkLog("Client Stop failed\n");
  if (Destroy(hUser) != 0) SdkLog("ClientManager Destroy failed\n");
}

int CClientManager::GetClientNumber(uint32_t& dwCount) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bInitialized) {
    SDK_LOG_FAILED();
    return 1;
  }
  dwCount = 0;
  for (int iState : m_aiSlotState) dwCount += iState == eSlotUsed ? 1 : 0;
  return 0;
}

int CClientManager::Client(uint32_t hUser, CClient*& pClient) {
  pClient = nullptr;
  if (hUser >= kClientCount) {
    SDK_LOG_NUMBER(hUser);
    return 1;
  }
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bInitialized) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (m_aiSlotState[hUser] != eSlotUsed) {
    SDK_LOG_NUMBER(hUser);
    return 1;
  }
  pClient = &m_pClients[hUser];
  return 0;
}

}  // namespace ApplicationLayer
