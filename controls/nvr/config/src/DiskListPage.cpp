/*
 * Builds the rows of the disk list from CDiskBlock, fills in the request for an operation on one
 * disk, and changes the time a group keeps its data. Rows carry the disk's slot, which is what
 * DiskRequest expects back.
 */
#include "DiskListPage.h"

#include "DiskBlock.h"

namespace NvrConfig {

namespace {

const char* const kStateKeys[4] = {"IDS_DISK_STATE_0", "IDS_DISK_STATE_1", "IDS_DISK_STATE_2", "IDS_DISK_STATE_3"};

}  // namespace

std::vector<tagDiskRow> DiskListRows() {
  std::vector<tagDiskRow> vecRows;
  if (!CDiskBlock::Valid()) return vecRows;
  for (int32_t nSlot = 0; nSlot < CDiskBlock::DiskSlots(); ++nSlot) {
    const tagDiskInfo stDisk = CDiskBlock::Disk(nSlot);
    if (!stDisk.bValid) continue;
    tagDiskRow stRow;
    stRow.nSlot = nSlot;
    // Numbers count the shown rows, not the slots: valid disks in slots 0 and 2 appear as 1 and 2.
    stRow.strNumber = std::to_string(vecRows.size() + 1);
    stRow.strModel = stDisk.strTypeName;
    stRow.strCapacity = GigabyteText(stDisk.qwCapacity);
    uint64_t qwFree = 0;
    for (const tagPartitionInfo& stPartition : stDisk.vecPartitions)
      if (stPartition.bValid) qwFree += stPartition.qwSpare;
    stRow.strFree = GigabyteText(qwFree);
    stRow.pszStateKey = stDisk.nRestState >= 0 && stDisk.nRestState <= 3 ? kStateKeys[stDisk.nRestState] : nullptr;
    // Widened before adding 1 so that the largest bus number cannot overflow. Bus 0 reads SATA1.
    stRow.strBus = "SATA" + std::to_string(static_cast<int64_t>(stDisk.nBusNum) + 1);
    vecRows.push_back(stRow);
  }
  return vecRows;
}

bool DiskRequest(eDiskOperation eOperation, int32_t nSlot, tagDiskRequest& stRequest) {
  const tagDiskInfo stDisk = CDiskBlock::Disk(nSlot);
  if (!stDisk.bValid) return false;
  stRequest = tagDiskRequest{eOperation, static_cast<uint32_t>(nSlot), 0, stDisk.dwMark, {}};
  return true;
}

bool SetKeepTime(NCL::ICiu& ciu, int32_t hUser, int32_t nGroupSlot, int32_t nGroupType, int32_t nSeconds) {
  DiskGroupStruct* pGroup = CDiskBlock::Group(nGroupSlot);
  // A missing group or an unchanged time counts as success and sends nothing. The stored time
  // changes only after the call returns 0.
  if (pGroup == nullptr || pGroup->DataKeepTime == nSeconds) return true;
  if (ciu.DiskGroupManage(hUser, static_cast<uint32_t>(eDiskOperation::eSetKeepTime), static_cast<uint32_t>(nGroupType),
                          static_cast<uint32_t>(nSeconds), 0) != 0)
    return false;
  pGroup->DataKeepTime = nSeconds;
  return true;
}

}  // namespace NvrConfig
