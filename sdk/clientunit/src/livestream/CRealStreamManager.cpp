/*
 * Hands out the slots of a fixed array of live streams by index. The mutex covers the slot states
 * but not the streams: GetStream checks the state and then returns a bare pointer with the lock
 * released. A slot is therefore freed only after its stream has been disconnected.
 */
#include "CRealStreamManager.h"

#include <vector>

#include "SdkLog.h"

namespace ApplicationLayer {

CRealStreamManager::CRealStreamManager() {
  for (int32_t& iState : m_aiState) iState = eSlotFree;
}

int CRealStreamManager::Initialize(CClient& cClient) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_pClient = &cClient;
  for (int32_t& iState : m_aiState) iState = eSlotFree;
  return 0;
}

int CRealStreamManager::StopTable(bool bKeepStreams) {
  // A reconnection keeps the streams: each recovers through its own request.
  if (bKeepStreams) return 0;
  return Destroy(m_pClient);
}

int CRealStreamManager::Destroy(CClient* pClient) {
  // The disconnects run without the table's lock: each takes the keep-alive and reconnect
  // lists' locks, and no two of those locks are ever held together.
  std::vector<uint32_t> vecUsed;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    for (uint32_t i = 0; i < kStreamCount; ++i)
      if (m_aiState[i] == eSlotUsed) vecUsed.push_back(i);
  }
  for (uint32_t dwIndex : vecUsed) {
    if (m_acStream[dwIndex].Disconnect(pClient, true) != 0) SDK_LOG_FAILED();
    // The slot stays used until its disconnect has returned, so CreateStream cannot hand it out
    // meanwhile. It is freed even when the disconnect failed.
    std::lock_guard<std::mutex> guard(m_lock);
    m_aiState[dwIndex] = eSlotFree;
  }
  return 0;
}

int CRealStreamManager::CreateStream(uint32_t& dwIndex) {
  std::lock_guard<std::mutex> guard(m_lock);
  // The lowest free slot wins: with 0 and 1 used and 2 free, dwIndex becomes 2. In a full table
  // dwIndex stays untouched.
  for (uint32_t i = 0; i < kStreamCount; ++i) {
    if (m_aiState[i] == eSlotFree) {
      m_aiState[i] = eSlotUsed;
      dwIndex = i;
      return 0;
    }
  }
  SDK_LOG_FAILED();
  return 1;
}

// Changes the state only; disconnecting the stream first is the caller's part.
int CRealStreamManager::DestroyStream(uint32_t dwIndex) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (dwIndex >= kStreamCount || m_aiState[dwIndex] != eSlotUsed) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_aiState[dwIndex] = eSlotFree;
  return 0;
}

bool CRealStreamManager::IsFree(uint32_t dwIndex) {
  std::lock_guard<std::mutex> guard(m_lock);
  return dwIndex >= kStreamCount || m_aiState[dwIndex] == eSlotFree;
}

int CRealStreamManager::GetStream(uint32_t dwIndex, CRealStream*& pStream) {
  // IsFree takes m_lock itself and std::mutex is not recursive, so the lock must not be held here.
  // An index out of range counts as free and is refused too.
  if (IsFree(dwIndex)) return 1;
  pStream = &m_acStream[dwIndex];
  return 0;
}

uint32_t CRealStreamManager::UsedCount() {
  std::lock_guard<std::mutex> guard(m_lock);
  uint32_t dwCount = 0;
  for (int32_t iState : m_aiState) dwCount += iState == eSlotUsed ? 1 : 0;
  return dwCount;
}

}  // namespace ApplicationLayer
