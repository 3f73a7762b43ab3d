#include "CAdapterHandleTable.h"

namespace Adapter_Handle {

int32_t CAdapterHandleTable::Allocate(const AdapterHandleRecord& stRecord) {
  for (int32_t i = 0; i < kSlotCount; ++i) {
    if (m_abUsed[i]) continue;
    m_abUsed[i] = true;
    ++m_adwGeneration[i];
    m_astRecord[i] = stRecord;
    return i;
  }
  return -1;
}

AdapterHandleRecord* CAdapterHandleTable::Find(int32_t hHandle) {
  if (!InRange(hHandle) || !m_abUsed[hHandle]) return nullptr;
  return &m_astRecord[hHandle];
}

bool CAdapterHandleTable::Lookup(int32_t hHandle, AdapterSlot& stSlot) const {
  if (!InRange(hHandle) || !m_abUsed[hHandle]) return false;
  stSlot.nProtocol = m_astRecord[hHandle].nProtocol;
  stSlot.nLibraryHandle = m_astRecord[hHandle].nLibraryHandle;
  stSlot.dwGeneration = m_adwGeneration[hHandle];
  return true;
}

bool CAdapterHandleTable::Release(int32_t hHandle, uint32_t dwGeneration) {
  if (!InRange(hHandle) || !m_abUsed[hHandle] || m_adwGeneration[hHandle] != dwGeneration) {
    return false;
  }
  m_abUsed[hHandle] = false;
  return true;
}

}  // namespace Adapter_Handle
