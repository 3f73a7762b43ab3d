#pragma once

// What the plan and linkage page tests share: a temporary config folder, the operation log of a
// fixed day and window bindings; alarm subscriptions written down; a device's picture block.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CLinkEditor.h"
#include "CLinkageController.h"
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

// Each subscription as "+MAC/channel", each drop as "-MAC/channel".
class CRecordedAlarms : public OrvaneSetup::IMotionAlarms {
 public:
  void SubscribeMotionAlarm(const std::string& strMAC, int32_t nDevChannel) override;
  void UnsubscribeMotionAlarm(const std::string& strMAC, int32_t nDevChannel) override;
  std::vector<std::string> Take();
  std::vector<std::string> m_vecCalls;
};

// A device's picture block with every byte set (0x5A), so that any byte a write changes shows;
// reads answer m_nReadResult.
class CFakePictureConfig : public OrvaneSetup::IPictureConfig {
 public:
  CFakePictureConfig();
  int32_t Read(int32_t nWindow, PicCfgStruct& stConfig) override;
  int32_t Write(int32_t nWindow, const PicCfgStruct& stConfig) override;
  std::unique_ptr<PicCfgStruct> m_pDevice;
  std::unique_ptr<PicCfgStruct> m_pWritten;
  int32_t m_nReadResult = 0;
  std::vector<int32_t> m_vecReads;
  std::vector<int32_t> m_vecWrites;
};

}  // namespace SetupTest
