#pragma once

// The LAN search listener: a device not yet in the list of devices found on the LAN is appended
// and the open device dialogs are told to refresh (timer 35326 at 50 ms).

#include "CP2PLanDeviceList.h"
#include "IEngineObserver.h"
#include "OnLanSearchListener.h"

namespace Orvane {

class SearchListener : public OnLanSearchListener {
 public:
  SearchListener(CP2PLanDeviceList& list, IEngineObserver& observer) : m_list(list), m_observer(observer) {}
  void OnDeviceFound(const char* pszDeviceId, const char* pszText) override;

 private:
  CP2PLanDeviceList& m_list;
  IEngineObserver& m_observer;
};

}  // namespace Orvane
