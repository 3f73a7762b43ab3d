/*
 * Forwards found devices to the result list, dropping those without an identifier and replacing
 * null text with an empty string.
 */
#include "SearchListener.h"

namespace Orvane {

void SearchListener::OnDeviceFound(const char* pszDeviceId, const char* pszText) {
  if (pszDeviceId == nullptr || *pszDeviceId == '\0') return;
  m_results.AppendP2P(pszDeviceId, pszText != nullptr ? pszText : "");
}

}  // namespace Orvane
