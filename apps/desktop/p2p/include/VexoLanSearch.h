#pragma once

// The P2P manager's wrapper of the library's LAN search handle (0 = none).

#include <atomic>
#include <memory>

#include "OnLanSearchListener.h"
#include "VexoCClient.h"

namespace Orvane {

class VexoLanSearch {
 public:
  // A LAN search calling the listener through the LAN search table; null when the library refuses.
  static std::unique_ptr<VexoLanSearch> create(OnLanSearchListener* pListener);
  ~VexoLanSearch() { release(); }
  VexoLanSearch(const VexoLanSearch&) = delete;
  VexoLanSearch& operator=(const VexoLanSearch&) = delete;

  int32_t start();
  int32_t stop();
  // Takes the handle out and releases the library's search.
  void release();

 private:
  explicit VexoLanSearch(VexoCHandle hSearch) : m_hSearch(hSearch) {}
  std::atomic<VexoCHandle> m_hSearch;
};

}  // namespace Orvane
