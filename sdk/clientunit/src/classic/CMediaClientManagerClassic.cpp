#include "CMediaClientManagerClassic.h"

#include <vector>

#include "SdkLog.h"

namespace NWCommunicationEngine {

CMediaClientManagerClassic::CMediaClientManagerClassic(uint32_t dwClientCount)
    : m_dwClientCount(dwClientCount),
      m_acClient(std::make_unique<CMediaClientClassic[]>(dwClientCount)),
      m_aiState(std::make_unique<int32_t[]>(dwClientCount)) {
  for (uint32_t i = 0; i < m_dwClientCount; ++i) m_aiState[i] = eSlotFree;
}

CMediaClientManagerClassic::~CMediaClientManagerClassic() = default;

int CMediaClientManagerClassic::Initialize() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_bInitialized) SDK_LOG_WARNING();
  m_bInitialized = true;
  for (uint32_t i = 0; i < m_dwClientCount; ++i) m_aiState[i] = eSlotFree;
  return 0;
}

int CMediaClientManagerClassic::Destroy() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bInitialized) return 1;
  m_bInitialized = false;
  for (uint32_t i = 0; i < m_dwClientCount; ++i) m_aiState[i] = eSlotFree;
  return 0;
}

int CMediaClientManagerClassic::Create(uint32_t& dwIndex) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bInitialized) return 1;
  for (uint32_t i = 0; i < m_dwClientCount; ++i) {
    if (m_aiState[i] != eSlotFree) continue;
    m_aiState[i] = eSlotUsed;
    dwIndex = i;
    return 0;
  }
  return 1;
}

int CMediaClientManagerClassic::Destroy(uint32_t dwIndex) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bInitialized || dwIndex >= m_dwClientCount || m_aiState[dwIndex] != eSlotUsed) return 1;
  m_aiState[dwIndex] = eSlotFree;
  return 0;
}

CMediaClientClassic* CMediaClientManagerClassic::operator[](uint32_t dwIndex) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bInitialized) SDK_LOG_WARNING();
  return dwIndex < m_dwClientCount ? &m_acClient[dwIndex] : nullptr;
}

int CMediaClientManagerClassic::CheckResourceIdle(uint32_t dwIndex) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bInitialized || dwIndex >= m_dwClientCount) return 1;
  return m_aiState[dwIndex] == eSlotUsed ? 1 : 0;
}

int CMediaClientManagerClassic::StopAll() {
  std::vector<uint32_t> vecUsed;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    for (uint32_t i = 0; i < m_dwClientCount; ++i) {
      if (m_aiState[i] == eSlotUsed) vecUsed.push_back(i);
    }
  }
  // Stopped without the lock: a stop waits for the connection's receive thread, whose service
  // may look its media client up meanwhile.
  for (uint32_t dwIndex : vecUsed) {
    if (m_acClient[dwIndex].Stop() != 0) SDK_LOG_FAILED();
  }
  std::lock_guard<std::mutex> guard(m_lock);
  for (uint32_t dwIndex : vecUsed) m_aiState[dwIndex] = eSlotFree;
  return 0;
}

void CMediaClientManagerClassic::CancelStarts(bool bCancel) {
  // The clients live as long as the manager.
  for (uint32_t i = 0; i < m_dwClientCount; ++i) m_acClient[i].CancelStarts(bCancel);
}

bool CMediaClientManagerClassic::IsInitialized() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_bInitialized;
}

uint32_t CMediaClientManagerClassic::UsedCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  uint32_t dwCount = 0;
  for (uint32_t i = 0; i < m_dwClientCount; ++i) dwCount += m_aiState[i] == eSlotUsed ? 1 : 0;
  return dwCount;
}

}  // namespace NWCommunicationEngine
