#pragma once

// The information group's two read-only pages without Qt: the device's identity, versions and
// counts from the login's device information, and the bit rate of every channel's streams from
// the device state block (129), read again every 3 s while the status page is on screen.

#include <cstdint>
#include <string>
#include <vector>

#include "CameraMirror.h"
#include "ConfigLink.h"

namespace CameraConfig {

// One label and edit of the information page.
struct tagInfoField {
  int32_t nEdit = 0, nLabel = 0;
  std::string strText;            // the value
  const char* pszTextKey = nullptr;  // the value is this key's text instead (voice talk)
  bool bHidden = false;
};
// The 13 fields 670..682 from the device information (148 bytes) and the device title of the
// working copy of 125; dual display is hidden on every camera, and device type 116 hides encoder
// version, the four counts, SPOT and voice too.
std::vector<tagInfoField> InfoBaseFields(const std::vector<uint8_t>& vecDeviceInfo,
                                         const std::vector<uint8_t>& vecDeviceSettings);

enum class eStatusValue { eChannel, eMain, eMainPerHour, eVga, eVgaPerHour, eSub, eSubPerHour };
struct tagStatusColumn {
  const char* pszKey;
  int32_t nWidth;
  eStatusValue eValue;
};
// The status list's columns for a device type: no VGA pair for 122, no sub-stream pair for 116.
std::vector<tagStatusColumn> StatusColumns(int32_t nDeviceType);
// The cells of each channel below the device information's count (at most 16), in the column
// order of the device type.
std::vector<std::vector<std::string>> StatusCells(const std::vector<uint8_t>& vecDeviceInfo,
                                                  const std::vector<uint8_t>& vecDeviceState);

// The status page's 3 s timer.
class CStatusPoll {
 public:
  static constexpr int32_t kTimerId = 10000010;
  static constexpr int32_t kPeriodMs = 3000;
  // One tick: reads 129 when the page is enabled and visible; true when the mirror's copy took
  // the new state (the list is to be refilled). A failed read changes nothing, quietly; the next
  // tick tries again.
  static bool Tick(IConfigLink& link, CCameraMirror& mirror, int32_t hUser, bool bEnabledAndVisible);
};

}  // namespace CameraConfig
