/*
 * Ties each window number to its listener, so that a listener can find its own window by a scan of
 * the slots; null and unlisted pointers give -1, and Set ignores numbers outside the table.
 */
#include "CDataSourceTable.h"

namespace Orvane {

void CDataSourceTable::Set(int32_t nWindow, const DataSourceListener* pListener) {
  if (nWindow >= 0 && nWindow < kWindowCount) m_apListeners[static_cast<std::size_t>(nWindow)].store(pListener);
}

int32_t CDataSourceTable::IndexOf(const DataSourceListener* pListener) const {
  if (pListener == nullptr) return -1;
  for (int32_t i = 0; i < kWindowCount; ++i) {
    if (m_apListeners[static_cast<std::size_t>(i)].load() == pListener) return i;
  }
  return -1;
}

void CDataSourceTable::Clear() {
  for (auto& pListener : m_apListeners) pListener.store(nullptr);
}

}  // namespace Orvane
