/*
 * Hands out clients by index from a fixed table. Create claims a slot, Client turns its index into
 * a pointer, and Destroy or DestroyAll gives slots back for reuse. One mutex guards the slot
 * states and the initialized flag, and until Initialize has run those calls fail with 1.
 */
#include "CClientManagerClassic.h"

#include <vector>

#include "SdkLog.h"

namespace ApplicationLayer {

// Clients are built once here and reused, so a pointer obtained from Client outlives the release
// of its slot.
CClientManagerClassic::CClientManagerClassic() : m_pClients(new CClientClassic[kClientCount]) {
  for (int& iState : m_aiSlotState) iState = eSlotFree;
}

CClientManagerClassic::~CClientManagerClassic() = default;

int CClientManagerClassic::Initialize() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_bInitialized) SDK_LOG_WARNING();
  m_bInitialized = true;
  return 0;
}

int CClientManagerClassic::Destroy(uint32_t dwIndex) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bInitialized || dwIndex >= kClientCount) {
    SDK_LOG_FAILED();
    return 1;
  }
  // Releases the slot only; unlike DestroyAll, this does not stop the client. Freeing a slot that
  // is already free also succeeds.
  m_aiSlotState[dwIndex] = eSlotFree;
  return 0;
}

int CClientManagerClassic::DestroyAll() {
  std::vector<uint32_t> vecUsed;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bInitialized) {
      SDK_LOG_FAILED();
      return 1;
    }
    // Cleared under the same lock that collects the indexes, so no Create can claim a slot the
    // list would miss.
    m_bInitialized = false;
    for (uint32_t i = 0; i < kClientCount; ++i) {
      if (m_aiSlotState[i] == eSlotUsed) vecUsed.push_back(i);
    }
  }
  // Stopped without the table's lock: a stop waits for the connection's receive thread, whose
  // notice processes look clients up under that lock.
  for (uint32_t dwIndex : vecUsed) {
    CClientClassic& cClient = m_pClients[dwIndex];
    if (cClient.GetStatus() != CClientClassic::eStatusStopped && cClient.Stop() != 0)
      SDK_LOG_FAILED();
  }
  std::lock_guard<std::mutex> guard(m_lock);
  // Slots stay used until the stops are over, so Create cannot hand out a client still being
  // stopped. A failed stop is logged, yet its slot is freed too.
  for (uint32_t dwIndex : vecUsed) m_aiSlotState[dwIndex] = eSlotFree;
  return 0;
}

void CClientManagerClassic::CancelCalls(bool bCancel) {
  // The clients live as long as the manager; a slot freed or taken meanwhile does no harm.
  for (uint32_t i = 0; i < kClientCount; ++i) {
    m_pClients[i].GetCommandClient().CancelCalls(bCancel);
    m_pClients[i].GetMediaClientManager().CancelStarts(bCancel);
  }
}

// Takes the lowest free slot: with 0 and 2 used, dwIndex becomes 1. On failure dwIndex is left
// untouched.
int CClientManagerClassic::Create(uint32_t& dwIndex) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bInitialized) {
    SDK_LOG_FAILED();
    return 1;
  }
  for (uint32_t i = 0; i < kClientCount; ++i) {
    if (m_aiSlotState[i] != eSlotFree) continue;
    m_aiSlotState[i] = eSlotUsed;
    dwIndex = i;
    return 0;
  }
  SDK_LOG_FAILED();
  return 1;
}

int CClientManagerClassic::GetClientNumber(uint32_t& dwCount) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bInitialized) return 1;
  dwCount = 0;
  for (int iState : m_aiSlotState) dwCount += iState == eSlotUsed ? 1 : 0;
  return 0;
}

int CClientManagerClassic::Client(uint32_t dwIndex, CClientClassic*& pClient) {
  pClient = nullptr;
  if (dwIndex >= kClientCount) {
    SDK_LOG_NUMBER(dwIndex);
    return 1;
  }
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bInitialized) return 1;
  if (m_aiSlotState[dwIndex] != eSlotUsed) {
    SDK_LOG_NUMBER(dwIndex);
    return 1;
  }
  pClient = &m_pClients[dwIndex];
  return 0;
}

// The local is needed because a reference to an interface pointer cannot bind to a class pointer;
// a failed lookup still yields null.
int CClientManagerClassic::Client(uint32_t dwIndex, IClientClassic*& pClient) {
  CClientClassic* pClassic = nullptr;
  const int iResult = Client(dwIndex, pClassic);
  pClient = pClassic;
  return iResult;
}

}  // namespace ApplicationLayer
