#include "CMediaResourceManager.h"

#include "SdkLog.h"

namespace ApplicationLayer {

CMediaResourceManager::CMediaResourceManager() : m_astEntry{} {
  for (int& iState : m_aiSlotState) iState = eSlotFree;
}

CMediaResourceManager::~CMediaResourceManager() = default;

int CMediaResourceManager::Initialize() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_bInitialized) SDK_LOG_WARNING();
  for (uint32_t i = 0; i < kEntryCount; ++i) {
    m_astEntry[i] = tagMediaResource{};
    m_aiSlotState[i] = eSlotFree;
  }
  m_bInitialized = true;
  return 0;
}

int CMediaResourceManager::Destroy() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bInitialized) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_bInitialized = false;
  for (uint32_t i = 0; i < kEntryCount; ++i) {
    m_astEntry[i] = tagMediaResource{};
    m_aiSlotState[i] = eSlotFree;
  }
  return 0;
}

int CMediaResourceManager::CreateMedia(uint32_t& hStream, const tagMediaResource& stRecord) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bInitialized) {
    SDK_LOG_FAILED();
    return 1;
  }
  for (uint32_t i = 0; i < kEntryCount; ++i) {
    if (m_aiSlotState[i] != eSlotFree) continue;
    m_aiSlotState[i] = eSlotUsed;
    m_astEntry[i] = stRecord;
    hStream = i;
    return 0;
  }
  SDK_LOG_FAILED();
  return 1;
}

int CMediaResourceManager::DestroyMedia(uint32_t hStream) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bInitialized || hStream >= kEntryCount || m_aiSlotState[hStream] != eSlotUsed) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_aiSlotState[hStream] = eSlotFree;
  m_astEntry[hStream] = tagMediaResource{};
  return 0;
}

int CMediaResourceManager::GetMediaResource(uint32_t hStream, tagMediaResource& stRecord) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bInitialized || hStream >= kEntryCount) {
    SDK_LOG_FAILED();
    return 1;
  }
  stRecord = m_astEntry[hStream];
  return 0;
}

bool CMediaResourceManager::IsInUse(uint32_t hStream) {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_bInitialized && hStream < kEntryCount && m_aiSlotState[hStream] == eSlotUsed;
}

uint32_t CMediaResourceManager::UsedCount() {
  std::lock_guard<std::mutex> guard(m_lock);
  uint32_t dwCount = 0;
  for (int iState : m_aiSlotState) dwCount += iState == eSlotUsed ? 1 : 0;
  return dwCount;
}

}  // namespace ApplicationLayer
