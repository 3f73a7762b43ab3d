#pragma once

// The main window's table of the 108 DataSource listeners in window order. A listener finds its
// window by looking itself up here; a listener that is not in it belongs to no window.

#include <array>
#include <atomic>
#include <cstdint>

#include "ChannelRecord.h"
#include "DataSourceListener.h"

namespace Orvane {

class CDataSourceTable {
 public:
  void Set(int32_t nWindow, const DataSourceListener* pListener);
  // The window of the listener, or -1.
  int32_t IndexOf(const DataSourceListener* pListener) const;
  void Clear();

 private:
  std::array<std::atomic<const DataSourceListener*>, kWindowCount> m_apListeners{};
};

}  // namespace Orvane
