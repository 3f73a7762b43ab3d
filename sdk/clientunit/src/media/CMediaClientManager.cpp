/*
 * Keeps a fixed pool of media clients and lends them out by index. The clients are allocated once
 * and live as long as the manager; between Initialize and Destroy only their slot states change,
 * under m_lock. Neither freeing a slot nor destroying the manager's state stops a connection, so
 * StopAll belongs before Destroy.
 */
#include "CMediaClientManager.h"

#include "SdkLog.h"

namespace NWCommunicationEngine {

CMediaClientManager::CMediaClientManager(uint32_t dwClientCount)
    : m_dwClientCount(dwClientCount),
      m_acClient(std::make_unique<CMediaClient[]>(dwClientCount)),
      m_aiState(std::make_unique<int32_t[]>(dwClientCount)) {
  // make_unique has zeroed the states; setting them by name keeps the code independent of the
  // value of eSlotFree.
  for (uint32_t i = 0; i < m_dwClientCount; ++i) m_aiState[i] = CMediaClient::eSlotFree;
}

CMediaClientManager::~CMediaClientManager() = default;

int CMediaClientManager::Initialize() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_bStarted) SDK_LOG_WARNING();
  // Also runs on a repeated call, which then forgets the slots in use without stopping their
  // clients.
  for (uint32_t i = 0; i < m_dwClientCount; ++i) m_aiState[i] = CMediaClient::eSlotFree;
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
  for (uint32_t i = 0; i < m_dwClientCount; ++i) m_aiState[i] = CMediaClient::eSlotFree;
  return 0;
}

int CMediaClientManager::Create(uint32_t& dwIndex) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bStarted) {
    SDK_LOG_FAILED();
    return 1;
  }
  for (uint32_t i = 0; i < m_dwClientCount; ++i) {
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
  if (!m_bStarted || dwIndex >= m_dwClientCount || m_aiState[dwIndex] != CMediaClient::eSlotUsed) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_aiState[dwIndex] = CMediaClient::eSlotFree;
  return 0;
}

// Returns 0 only for a free slot. A used slot, a bad index and a manager that is not started all
// give 1.
int CMediaClientManager::CheckResourceIdle(uint32_t dwIndex) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bStarted || dwIndex >= m_dwClientCount) {
    SDK_LOG_FAILED();
    return 1;
  }
  return m_aiState[dwIndex] == CMediaClient::eSlotFree ? 0 : 1;
}

int CMediaClientManager::StopAll() {
  for (uint32_t i = 0; i < m_dwClientCount; ++i) {
    if (CheckResourceIdle(i) == 0) continue;
    // Stopping waits for the connection's thread: the manager's lock is not held meanwhile.
    if (m_acClient[i].Stop() != 0) SdkLog("[Sarvik] %s %s %d %s.\n", "MediaClientManager",
                                           "ApplicationLayer::CClient::DestroyMediaClient",
                                           __LINE__, "Failed");
    // Frees the slot even after a failed stop. Destroy takes the manager's lock itself, so it must
    // not be held here.
    Destroy(i);
  }
  return 0;
}

void CMediaClientManager::CancelStarts(bool bCancel) {
  // Reaches free slots as well, so a client taken from the pool later still carries the cancel
  // mark until a call with false clears it.
  for (uint32_t i = 0; i < m_dwClientCount; ++i) m_acClient[i].CancelStarts(bCancel);
}

CMediaClient* CMediaClientManager::operator[](uint32_t dwIndex) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bStarted) SDK_LOG_WARNING();
  }
  // The array is never resized, so the pointer stays valid for the manager's lifetime. Whether the
  // slot is taken is not checked.
  return dwIndex < m_dwClientCount ? &m_acClient[dwIndex] : nullptr;
}

bool CMediaClientManager::IsStarted() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_bStarted;
}

uint32_t CMediaClientManager::UsedCount() {
  std::lock_guard<std::mutex> guard(m_lock);
  uint32_t dwCount = 0;
  for (uint32_t i = 0; i < m_dwClientCount; ++i) dwCount += m_aiState[i] == CMediaClient::eSlotUsed ? 1 : 0;
  return dwCount;
}

}  // namespace NWCommunicationEngine
