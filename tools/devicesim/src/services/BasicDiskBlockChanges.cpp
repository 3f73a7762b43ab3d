/*
 * Passes four disk operations to ChangeDisk, run inside ChangeBlock on block 127 of the store, and
 * returns ChangeBlock's result; an operation outside the four returns 0 without touching the
 * store.
 */
#include "BasicDiskBlockChanges.h"

#include "CDeviceConfigStore.h"
#include "DiskBlockXml.h"

namespace DeviceSim {

namespace {

constexpr uint32_t kBasicDiskBlock = 127;
constexpr uint32_t kDiskSlots = 8, kPartitionSlots = 15;

}  // namespace

int ApplyBasicDiskOperation(CDeviceConfigStore& store, uint32_t dwOperation, uint32_t dwParam1, uint32_t dwParam2) {
  using namespace DiskXml;
  if (dwOperation != kUnmount && dwOperation != kDelete && dwOperation != kFormat && dwOperation != kInitialise)
    return 0;
  return ChangeBlock(store, kBasicDiskBlock, [&](TiXmlElement& root) {
    return ChangeDisk(root, dwOperation, dwParam1, dwParam2, kDiskSlots, kPartitionSlots);
  });
}

}  // namespace DeviceSim
