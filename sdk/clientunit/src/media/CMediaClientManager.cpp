#include "CMediaClientManager.h"

#include "SdkLog.h"

namespace NWCommunicationEngine {

CMediaClientManager::CMediaClientManager() {
  for (int32_t& iState : m_aiState) iState = CMediaClient::eSlotFree;
}

CMediaClientManager::~CMediaClientManager() = default;

int CMediaClientManager::Initialize() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_bStarted) SDK_LOG_WARNING();
  for (int32_t& iState : m_aiState) iState = CMediaClient::eSlotFree;
  m_bStarted = true;
  return 0;
}

int CMediaClientManager::Destroy() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bStarted) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_bStarted = false;
  for (int32_t& iState : m_aiState) iState = CMediaClient::eSlotFree;
  return 0;
}

int CMediaClientManager::Create(uint32_t& dwIndex) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bStarted) {
    SDK_LOG_FAILED();
    return 1;
  }
  for (uint32_t i = 0; i < kClientCount; ++i) {
    if (m_aiState[i] == CMediaClient::eSlotFree) {
      m_aiState[i] = CMediaClient::eSlotUsed;
      dwIndex = i;
      return 0;
    }
  }
  SDK_LOG_FAILED();
  return 1;
}

int CMediaClientManager::Destroy(uint32_t dwIndex) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bStarted || dwIndex >= kClientCount || m_aiState[dwIndex] != CMediaClient::eSlotUsed) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_aiState[dwIndex] = CMediaClient::eSlotFree;
  return 0;
}

int CMediaClientManager::CheckResourceIdle(uint32_t dwIndex) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bStarted || dwIndex >= kClientCount) {
    SDK_LOG_FAILED();
    return 1;
  }
  return m_aiState[dwIndex] == CMediaClient::eSlotFree ? 0 : 1;
}

int CMediaClientManager::StopAll() {
  for (uint32_t i = 0; i < kClientCount; ++i) {
    if (CheckResourceIdle(i) == 0) continue;
    // Stopping waits for the connection's thread: the manager's lock is not held meanwhile.
    if (m_acClient[i].Stop() != 0) SdkLog("[Sarvik] %s %s %d %s.\n", "MediaClientManager",
                                           "ApplicationLayer::CClient::DestroyMediaClient",
                                           __LINE__, "Failed");
    Destroy(i);
  }
  return 0;
}

CMediaClient* CMediaClientManager::operator[](uint32_t dwIndex) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bStarted) SDK_LOG_WARNING();
  }
  return dwIndex < kClientCount ? &m_acClient[dwIndex] : nullptr;
}

bool CMediaClientManager::IsStarted() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_bStarted;
}

uint32_t CMediaClientManager::UsedCount() {
  std::lock_guard<std::mutex> guard(m_lock);
  uint32_t dwCount = 0;
  for (int32_t iState : m_aiState) dwCount += iState == CMediaClient::eSlotUsed ? 1 : 0;
  return dwCount;
}

}  // namespace NWCommunicationEngine
