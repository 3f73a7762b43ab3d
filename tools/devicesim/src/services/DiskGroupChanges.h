#pragma once

// What the virtual device's disk groups do for the group operations of DiskGroupManage, in the
// basic (127) and the extended (221) disk block alike, whichever the device's model has: the
// retention time of a group type (5), the record channels of the alarm or redundant group (6),
// and a partition added to (7) or removed from (8) a group's list.

#include <cstdint>
#include <string>

namespace DeviceSim {

class CDeviceConfigStore;

// 0 when the blocks changed (or the operation changes none), 1 when the group or the partition
// named does not exist (the blocks then stay as they were).
int ApplyDiskGroupOperation(CDeviceConfigStore& store, uint32_t dwOperation, uint32_t dwParam1, uint32_t dwParam2,
                            uint32_t dwParam3);

// The partition named by the packed identifier of operations 7 and 8 is the one whose node name
// ends in the identifier's letters (bytes 0 to 2, up to the first zero) and number (byte 3):
// "sda6" for the bytes 's', 'd', 'a', 6.
std::string PackedPartitionSuffix(uint32_t dwId);

}  // namespace DeviceSim
