#include "SearchListener.h"

namespace Orvane {

void SearchListener::OnDeviceFound(const char* pszDeviceId, const char* pszText) {
  if (pszDeviceId == nullptr || *pszDeviceId == '\0') return;
  if (m_list.Add(pszDeviceId, pszText != nullptr ? pszText : "")) m_observer.OnDiscoveryListChanged();
}

}  // namespace Orvane
