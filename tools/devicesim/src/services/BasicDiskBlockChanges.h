#pragma once

// What the virtual device's disks do to the basic disk block (127: 8 disks of 15 partitions,
// sizes in MB), the one the camera edition's storage pages read: unmount takes the disk out of
// use, delete and format change its partitions and initialise leaves it without partitions. The
// groups' changes are in DiskGroupChanges.h.

#include <cstdint>

namespace DeviceSim {

class CDeviceConfigStore;

// 0 when the block changed (or the operation changes none), 1 when the slots do not exist.
int ApplyBasicDiskOperation(CDeviceConfigStore& store, uint32_t dwOperation, uint32_t dwParam1, uint32_t dwParam2);

}  // namespace DeviceSim
