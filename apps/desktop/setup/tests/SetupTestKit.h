#pragma once

// What the plan and linkage page tests share: a temporary config folder, the operation log of a
// fixed day and window bindings.

#include <string>
#include <utility>
#include <vector>

#include "CLogStore.h"
#include "CRuntimeSettings.h"
#include "CWindowSlotTable.h"
#include "DesktopTestSupport.h"

namespace SetupTest {

class CPageFixture {
 public:
  CPageFixture();
  // Binds a device channel to a window (an empty address: the window holds no device).
  void Bind(int32_t nWindow, const std::string& strName, const std::string& strMAC,
            int32_t nDevChannel, const std::string& strIp = "192.168.1.20");
  // The operation log of the test day as (code, detail) pairs.
  std::vector<std::pair<int32_t, std::string>> LogRows() const;

  DesktopTest::CTempFolder m_folder;
  DesktopTest::CFakeClock m_clock;
  Orvane::CRuntimeSettings m_settings;
  Orvane::CLogStore m_log;
  Orvane::CWindowSlotTable m_slots;
};

}  // namespace SetupTest
