/*
 * Applies single-disk operations to the XML tree of the extended disk block. ApplyDiskOperation
 * lets ChangeBlock load the tree, runs CreatePartition or the shared ChangeDisk on it, and has it
 * written back only when that returns 0. Other operations return 0 and leave the store alone.
 */
#include "DiskBlockChanges.h"

#include <string>

#include "CDeviceConfigStore.h"
#include "DiskBlockXml.h"

namespace DeviceSim {

namespace {

constexpr uint32_t kExtendedDiskBlock = 221;
constexpr uint32_t kDiskSlots = 32, kPartitionSlots = 16;
constexpr uint64_t kSectorsPerMb = 2048;

using namespace DiskXml;

// The new partition of dwMegabytes after the disk's last one.
int CreatePartition(TiXmlElement& root, uint32_t dwDisk, uint32_t dwMegabytes) {
  TiXmlElement* pDisks = root.FirstChildElement("DiskArray");
  TiXmlElement* pDisk = pDisks != nullptr && dwDisk < kDiskSlots
                            ? pDisks->FirstChildElement(Indexed("DiskArray", dwDisk).c_str())
                            : nullptr;
  TiXmlElement* pPartitions = pDisk != nullptr ? pDisk->FirstChildElement("PartitionInfoArray") : nullptr;
  if (pPartitions == nullptr) return 1;
  auto partition = [&](uint32_t n) { return pPartitions->FirstChildElement(Indexed("PartitionInfoArray", n).c_str()); };
  const uint32_t dwCount = static_cast<uint32_t>(Number(*pDisk, "PartitionCount"));
  // The slot's record must already be in the tree: creating fills it and adds no element. A disk
  // with 16 partitions is full.
  TiXmlElement* pNew = dwCount < kPartitionSlots ? partition(dwCount) : nullptr;
  if (pNew == nullptr || dwMegabytes == 0) return 1;
  uint64_t qwStart = 2048;
  // Takes the highest end, not the last slot's, so gaps between partitions are not reused. Cleared
  // records end at 0 and leave the start at 2048.
  for (uint32_t n = 0; n < dwCount; ++n)
    if (TiXmlElement* pOld = partition(n)) qwStart = std::max(qwStart, Number(*pOld, "EndtCHS") + 1);
  // The block gives sizes in megabytes.
  const uint64_t qwMegabytes = dwMegabytes;
  SetNumber(*pNew, "StartCHS", qwStart);
  // The end is inclusive: 1000 MB from 2048 ends at 2050047, and the next partition starts at
  // 2050048. The product needs 64 bits from 2097152 MB on.
  SetNumber(*pNew, "EndtCHS", qwStart + static_cast<uint64_t>(dwMegabytes) * kSectorsPerMb - 1);
  SetNumber(*pNew, "Capacity", qwMegabytes);
  SetNumber(*pNew, "Spare", qwMegabytes);
  pNew->SetAttribute("DevNode", ("/dev/sda" + std::to_string(dwCount + 5)).c_str());
  SetNumber(*pDisk, "PartitionCount", dwCount + 1);
  return 0;
}

}  // namespace

int ApplyDiskOperation(CDeviceConfigStore& store, uint32_t dwOperation, uint32_t dwParam1, uint32_t dwParam2) {
  if (dwOperation != kUnmount && dwOperation != kCreate && dwOperation != kDelete && dwOperation != kFormat &&
      dwOperation != kInitialise)
    return 0;
  return ChangeBlock(store, kExtendedDiskBlock, [&](TiXmlElement& root) {
    // dwParam1 is the disk; dwParam2 is the size in megabytes for a creation, otherwise the
    // partition's slot.
    return dwOperation == kCreate ? CreatePartition(root, dwParam1, dwParam2)
                                  : ChangeDisk(root, dwOperation, dwParam1, dwParam2, kDiskSlots, kPartitionSlots);
  });
}

}  // namespace DeviceSim
