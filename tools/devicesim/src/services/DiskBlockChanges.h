#pragma once

// What the virtual device's disks do for the disk operations of DiskGroupManage: the extended
// disk block (221) takes a created partition, loses a deleted one and a formatted partition's
// space is free again. Other operations and the basic block are left as they are.

#include <cstdint>

namespace DeviceSim {

class CDeviceConfigStore;

// 0 when the block changed (or the operation changes none), 1 when the slots do not exist.
int ApplyDiskOperation(CDeviceConfigStore& store, uint32_t dwOperation, uint32_t dwParam1, uint32_t dwParam2);

}  // namespace DeviceSim
