#pragma once

// The save of all pages: each loaded block whose working copy differs from its load snapshot goes
// to the camera in a fixed order, sub-parts that did not change flagged off; titles whose text or
// font changed are rendered again first; the network page's addresses and ports are checked and
// copied on every save. The first failure shows its message and ends the save; the blocks sent
// before it keep their new snapshots.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "CameraTabModel.h"

namespace CameraConfig {

// Messages to the main view after a save.
constexpr uint32_t kMsgChannelTitleChanged = 1151;  // wParam = channel index
constexpr uint32_t kMsgDeviceNameChanged = 1156;

// The network page's controls as the save reads them (dialog 401).
struct tagNetworkControls {
  std::string strAddress, strMask, strGateway, strPrimaryDns, strSecondaryDns;  // 582, 583, 584, 586, 587
  uint32_t dwMask = 0;  // the mask control's value, first byte in the high byte
  std::string strHttpPort, strCommandPort, strMediaPort, strMobilePort;  // 588 .. 591
};
// The Wi-Fi page's address controls 282, 283, 284, 7114, 7115.
struct tagWifiControls {
  std::string astrAddresses[5];
};
struct tagServerControls {
  std::string strCentreServer, strAlarmServer;  // 539, 542
};

struct tagSaveInput {
  std::optional<tagNetworkControls> stNetwork;  // absent while the page does not exist
  std::optional<tagWifiControls> stWifi;
  std::optional<tagServerControls> stServers;
  std::function<void()> fnRefreshImageModePage;
};

// 1 when the save reached its end, 0 after a failure (its message shown).
int32_t SaveAllConfig(CCameraTabModel& tabs, const tagSaveInput& stInput);

// Whether two periods of a day (hour and minute; an end before the start runs over midnight)
// overlap; touching ends do not, two periods over midnight always do.
bool PeriodsOverlap(int32_t nStartA, int32_t nEndA, int32_t nStartB, int32_t nEndB);

}  // namespace CameraConfig
