#pragma once

// The LAN search listener: a device not yet in the main window's P2P result list (the discovery
// collector's, compared without regard to case) is appended to it, which tells the open device
// dialogs to refresh (timer 35326 at 50 ms). On the library's thread.

#include "CDiscoveryCollector.h"
#include "OnLanSearchListener.h"

namespace Orvane {

class SearchListener : public OnLanSearchListener {
 public:
  explicit SearchListener(CDiscoveryCollector& results) : m_results(results) {}
  void OnDeviceFound(const char* pszDeviceId, const char* pszText) override;

 private:
  CDiscoveryCollector& m_results;
};

}  // namespace Orvane
