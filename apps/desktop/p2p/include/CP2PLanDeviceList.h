#pragma once

// The main window's list of P2P devices found on the LAN: the device identifier and the second
// text of the answer, each device once whatever the letter case of its identifier. One lock; the
// device dialogs read copies.

#include <mutex>
#include <string>
#include <vector>

namespace Orvane {

struct P2PLanDevice {
  std::string strDeviceId;
  std::string strText;
};

class CP2PLanDeviceList {
 public:
  // False when the identifier is listed already (compared without regard to case).
  bool Add(const std::string& strDeviceId, const std::string& strText);
  std::vector<P2PLanDevice> Snapshot() const;

 private:
  mutable std::mutex m_mutex;
  std::vector<P2PLanDevice> m_vecDevices;
};

}  // namespace Orvane
