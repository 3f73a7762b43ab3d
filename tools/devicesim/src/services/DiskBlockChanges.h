#pragma once

// What the virtual device's disks do to the extended disk block (221: 32 disks of 16 partitions)
// for the disk operations of DiskGroupManage: unmount takes the disk out of use, a created
// partition follows the last one, a deleted one is removed (the later ones move up), a formatted
// one is free again and initialise leaves the disk without partitions. The groups' changes are
// in DiskGroupChanges.h.

#include <cstdint>

namespace DeviceSim {

class CDeviceConfigStore;

// 0 when the block changed (or the operation changes none), 1 when the slots do not exist.
int ApplyDiskOperation(CDeviceConfigStore& store, uint32_t dwOperation, uint32_t dwParam1, uint32_t dwParam2);

}  // namespace DeviceSim
