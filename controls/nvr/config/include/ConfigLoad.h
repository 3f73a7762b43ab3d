#pragma once

// Reading every settings block of the device into the store when the dialog opens or is shown
// again: the blocks in their fixed order, the user's record, the disk block, the decoder channel
// records, the snapshots, and the correction of the record stream limits.

#include <cstdint>
#include <string>

#include "ICiu.h"

namespace NvrConfig {

struct tagLoadContext {
  int32_t hUser = -1;
  std::string strUserName;  // the login's user name; its enabled record must be in block 121
};

// 0 when every block was read; -1 at the first refused get, a device block (125) that is not
// valid, or no enabled record of the login user. On failure the store stays not loaded. The
// user's record becomes the rights record of the control (ActiveDeviceContext gpUserRight).
int32_t LoadAllConfig(NCL::ICiu& ciu, const tagLoadContext& stContext);

// Reads the disk block alone into its copy (221, or 127 when the login found only the older
// layout): 0, or -1 with the copy as it was.
int32_t LoadDiskInfo(NCL::ICiu& ciu, int32_t hUser);

// The lower and upper bounds the load brings the record stream values into.
constexpr int32_t kMinDelayRecordTime = 10;
constexpr int32_t kMaxDelayRecordTime = 300;
constexpr int32_t kMinVideoBitrate = 128;
constexpr int32_t kMaxVideoBitrate = 10240;

}  // namespace NvrConfig
