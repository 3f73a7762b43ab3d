/*
 * Collects found devices in order of arrival. The duplicate check and the append share one lock,
 * so two threads cannot both add the same identifier.
 */
#include "CP2PLanDeviceList.h"

#include <strings.h>

#include <algorithm>

namespace Orvane {

bool CP2PLanDeviceList::Add(const std::string& strDeviceId, const std::string& strText) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const bool bListed = std::any_of(m_vecDevices.begin(), m_vecDevices.end(), [&](const P2PLanDevice& device) {
    return strcasecmp(device.strDeviceId.c_str(), strDeviceId.c_str()) == 0;
  });
  if (bListed) return false;
  m_vecDevices.push_back(P2PLanDevice{strDeviceId, strText});
  return true;
}

std::vector<P2PLanDevice> CP2PLanDeviceList::Snapshot() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Returns a copy, which the caller can walk without the lock.
  return m_vecDevices;
}

}  // namespace Orvane
