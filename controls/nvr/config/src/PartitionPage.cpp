/*
 * Turns the disk block into the rows of the partition page and turns the user's choice there into
 * a disk request. PartitionRows lists partitions and free spaces for each valid, enabled disk,
 * using BasicItems or ExtendedItems depending on the block. Each item carries a fill colour, which
 * PartitionButtons reads to choose the buttons, and a data value, which CreatePartitionLimit and
 * PartitionRequest read back. Partition bounds are in sectors, while capacities and free sizes are
 * in MB.
 */
#include "PartitionPage.h"

#include <algorithm>
#include <cstdio>

#include "DiskBlock.h"

namespace NvrConfig {

namespace {

constexpr std::size_t kMaxSegments = 32;

// Start and end are sectors. qwValue depends on bPartition: the slot in vecPartitions for a
// partition, the size in MB for a free space.
struct tagSegment {
  bool bPartition = false;
  uint64_t qwStart = 0, qwEnd = 0, qwValue = 0;
};

// dwSlot must be the index in vecPartitions, since PartitionRequest uses it to find the partition
// again. Numbers 1 to 4 give a red item and other numbers a blue one; a partition without a name
// shows its size alone and is blue.
tagPartitionItem PartitionItem(const tagPartitionInfo& stPartition, uint32_t dwSlot) {
  tagPartitionItem stItem;
  stItem.dwData = dwSlot;
  const std::string strName = PartitionName(stPartition.strDevNode);
  if (strName.empty()) {
    stItem.strFirst = GigabyteText(stPartition.qwCapacity);
    stItem.pszSecondKey = "IDS_DISK_PARTITION_TYPE_1";
    stItem.dwFillColour = kColourBlue;
    return stItem;
  }
  stItem.strFirst = strName + " " + GigabyteText(stPartition.qwCapacity);
  const uint32_t dwNumber = PartitionNumber(strName.substr(1));  // the first character is never a digit of it
  const bool bPrimary = dwNumber >= 1 && dwNumber <= 4;
  stItem.pszSecondKey = bPrimary ? "IDS_DISK_PARTITION_TYPE_0" : "IDS_DISK_PARTITION_TYPE_1";
  stItem.dwFillColour = bPrimary ? kColourRed : kColourBlue;
  return stItem;
}

tagPartitionItem FreeItem(uint64_t qwMb) {
  tagPartitionItem stItem;
  stItem.bFree = true;
  stItem.strFirst = FreeSizeText(qwMb);
  stItem.pszSecondKey = "IDS_DISK_PARTITION_TYPE_2";
  stItem.dwFillColour = kColourGrey;
  // The size doubles as the item data and is capped rather than cut, so a huge free space cannot
  // wrap to a small number.
  stItem.dwData = static_cast<uint32_t>(std::min<uint64_t>(qwMb, 0xFFFFFFFFu));
  return stItem;
}

// Starts with one free segment over the whole disk and carves each valid partition out of it. In
// MB, on a disk of 1000, a partition from 200 to 500 shortens the first segment to a free 200,
// then adds the partition and a free 500 behind it.
void BasicItems(const tagDiskInfo& stDisk, std::vector<tagPartitionItem>& vecItems) {
  std::vector<tagSegment> vecSegments = {{false, 0, stDisk.qwCapacity * kSectorsPerMb, stDisk.qwCapacity}};
  for (std::size_t slot = 0; slot < stDisk.vecPartitions.size(); ++slot) {
    const tagPartitionInfo& stPartition = stDisk.vecPartitions[slot];
    if (!stPartition.bValid) continue;
    const uint64_t S = stPartition.qwStart, E = stPartition.qwEnd;
    for (std::size_t i = 0; i < vecSegments.size(); ++i) {
      tagSegment& stSegment = vecSegments[i];
      // Skips segments that end at or before the partition's start, unless one begins exactly
      // there. A partition that matches no segment, for example one starting beyond the disk's
      // end, is not listed.
      if (stSegment.qwStart != S && stSegment.qwEnd <= S) continue;
      const uint64_t qwOldEnd = stSegment.qwEnd;
      // New pieces are collected first, because inserting into vecSegments can move its elements
      // and make stSegment invalid.
      std::vector<tagSegment> vecAfter;
      if (stSegment.qwStart == S) {
        stSegment = {true, S, E, slot};
      } else {
        stSegment.qwEnd = S;
        // A partition that overlaps the next one keeps its slot; only a free space takes the
        // size of what is left of it.
        if (!stSegment.bPartition)
          stSegment.qwValue = S > stSegment.qwStart ? (S - stSegment.qwStart) / kSectorsPerMb : 0;
        vecAfter.push_back({true, S, E, slot});
      }
      if (E < qwOldEnd) vecAfter.push_back({false, E, qwOldEnd, (qwOldEnd - E) / kSectorsPerMb});
      // The list holds 32 segments at most.
      for (std::size_t k = 0; k < vecAfter.size() && vecSegments.size() < kMaxSegments; ++k)
        vecSegments.insert(vecSegments.begin() + static_cast<std::ptrdiff_t>(i + 1 + k), vecAfter[k]);
      break;
    }
  }
  // Segments are already in disk order. Free spaces of kSmallestListedFreeMb or less are left out.
  for (const tagSegment& stSegment : vecSegments) {
    if (stSegment.bPartition) {
      if (stSegment.qwValue >= stDisk.vecPartitions.size()) continue;
      const tagPartitionInfo& stPartition = stDisk.vecPartitions[stSegment.qwValue];
      if (stPartition.bValid) vecItems.push_back(PartitionItem(stPartition, static_cast<uint32_t>(stSegment.qwValue)));
    } else if (stSegment.qwValue > kSmallestListedFreeMb) {
      vecItems.push_back(FreeItem(stSegment.qwValue));
    }
  }
}

// Lists partitions by start sector with the gaps between them. Returns false at the first
// partition without a name, when vecItems may already hold earlier items. nPartitionCount must not
// exceed the size of vecPartitions, as the loop indexes it directly.
bool ExtendedItems(const tagDiskInfo& stDisk, std::vector<tagPartitionItem>& vecItems) {
  std::vector<std::pair<tagPartitionInfo, uint32_t>> vecSorted;
  // The original index travels with each copy, so the item data still names the right slot after
  // sorting.
  for (int32_t n = 0; n < stDisk.nPartitionCount; ++n) vecSorted.emplace_back(stDisk.vecPartitions[n], n);
  // A disk without partitions is free over its whole capacity.
  if (vecSorted.empty()) {
    if (stDisk.qwCapacity > kSmallestListedFreeMb) vecItems.push_back(FreeItem(stDisk.qwCapacity));
    return true;
  }
  std::stable_sort(vecSorted.begin(), vecSorted.end(),
                   [](const auto& a, const auto& b) { return a.first.qwStart < b.first.qwStart; });
  for (std::size_t k = 0; k < vecSorted.size(); ++k) {
    const tagPartitionInfo& stPartition = vecSorted[k].first;
    if (PartitionName(stPartition.strDevNode).empty()) return false;
    if (k > 0) {
      const uint64_t qwPreviousEnd = vecSorted[k - 1].first.qwEnd;
      // The test also keeps the unsigned subtraction below from wrapping when partitions touch or
      // overlap.
      if (stPartition.qwStart > qwPreviousEnd + 2) {
        const uint64_t m = (stPartition.qwStart - qwPreviousEnd - 2) / kSectorsPerMb;
        if (m > kSmallestListedFreeMb) vecItems.push_back(FreeItem(m));
      }
    }
    vecItems.push_back(PartitionItem(stPartition, vecSorted[k].second));
  }
  const uint64_t qwLastEnd = vecSorted.back().first.qwEnd;
  // Compared in MB with a margin of 2, so the sector subtraction below stays positive. With 1000
  // MB and a last end at 600 MB, 1000 > 602 holds, and the two sectors taken off turn 400 into
  // 399.
  if (stDisk.qwCapacity > qwLastEnd / kSectorsPerMb + 2) {
    const uint64_t m = (stDisk.qwCapacity * kSectorsPerMb - qwLastEnd - 2) / kSectorsPerMb;
    if (m > kSmallestListedFreeMb) vecItems.push_back(FreeItem(m));
  }
  return true;
}

// Item data is either a slot or a free size in MB, and its value alone tells which: anything above
// the slot count is a size. A free size no larger than that is taken for a slot.
bool IsFreeSizeData(uint32_t dwData) { return dwData > static_cast<uint32_t>(CDiskBlock::PartitionSlots()); }

}  // namespace

std::string FreeSizeText(uint64_t qwMb) {
  if (qwMb <= 1024) return std::to_string(qwMb) + SizeUnitText("IDS_MB", "MB");
  return GigabyteText(qwMb);
}

// Drops the trailing digits from the first usable partition name, so "sda12" gives "sda". At least
// one character is kept, and the result is empty when no valid partition has a name.
std::string DiskDeviceName(const tagDiskInfo& stDisk) {
  if (stDisk.nPartitionCount <= 0) return {};
  for (const tagPartitionInfo& stPartition : stDisk.vecPartitions) {
    if (!stPartition.bValid) continue;
    std::string strName = PartitionName(stPartition.strDevNode);
    if (strName.empty()) continue;
    while (strName.size() > 1 && strName.back() >= '0' && strName.back() <= '9') strName.pop_back();
    return strName;
  }
  return {};
}

// An invalid disk block gives an empty list and true. False means a disk in extended mode could
// not be listed, and vecRows then still holds the rows built so far.
bool PartitionRows(std::vector<tagPartitionRow>& vecRows) {
  vecRows.clear();
  if (!CDiskBlock::Valid()) return true;
  for (int32_t nSlot = 0; nSlot < CDiskBlock::DiskSlots(); ++nSlot) {
    const tagDiskInfo stDisk = CDiskBlock::Disk(nSlot);
    if (!stDisk.bValid || !stDisk.bEnable) continue;
    tagPartitionRow stRow;
    // Skipped disks make the row index differ from the slot, so the slot is stored for later
    // requests.
    stRow.nSlot = nSlot;
    stRow.strDeviceName = DiskDeviceName(stDisk);
    stRow.strCapacity = GigabyteText(stDisk.qwCapacity);
    vecRows.push_back(std::move(stRow));
    if (!CDiskBlock::Extended()) {
      BasicItems(stDisk, vecRows.back().vecItems);
    } else if (!ExtendedItems(stDisk, vecRows.back().vecItems)) {
      return false;
    }
  }
  return true;
}

// The colour stands for the kind of item here, so a change to the colours set in PartitionItem or
// FreeItem also changes which buttons appear.
tagPartitionButtons PartitionButtons(bool bHasItem, uint32_t dwFillColour) {
  if (!bHasItem) return {};
  switch (dwFillColour) {
    case kColourGrey: return {true, false, false};
    case kColourBlue: return {false, true, true};
    case kColourRed: return {false, false, true};
    default: return {};
  }
}

// Accepts only data that denotes a free size and fits within the disk's capacity. qwLargestMb is
// not written when the result is false.
bool CreatePartitionLimit(int32_t nDiskSlot, uint32_t dwItemData, uint64_t& qwLargestMb) {
  const tagDiskInfo stDisk = CDiskBlock::Disk(nDiskSlot);
  if (!stDisk.bValid || !stDisk.bEnable || !IsFreeSizeData(dwItemData) || dwItemData > stDisk.qwCapacity) return false;
  qwLargestMb = dwItemData;
  return true;
}

// dwParam2 is the size in MB when creating and the partition slot otherwise. stRequest is
// overwritten as soon as the disk passes, so its contents count only when the result is true. The
// minimum size is not tested here but in CheckPartitionSize.
bool PartitionRequest(eDiskOperation eOperation, int32_t nDiskSlot, uint32_t dwItemData, uint64_t qwSizeMb,
                      tagDiskRequest& stRequest) {
  const tagDiskInfo stDisk = CDiskBlock::Disk(nDiskSlot);
  if (!stDisk.bValid || !stDisk.bEnable) return false;
  stRequest = tagDiskRequest{eOperation, static_cast<uint32_t>(nDiskSlot), 0, stDisk.dwMark, {}};
  if (eOperation == eDiskOperation::eCreatePartition) {
    uint64_t qwLargest = 0;
    if (!CreatePartitionLimit(nDiskSlot, dwItemData, qwLargest) || qwSizeMb > qwLargest) return false;
    // The cast loses nothing, because qwSizeMb is at most qwLargest, which came from a 32-bit
    // value.
    stRequest.dwParam2 = static_cast<uint32_t>(qwSizeMb);
    return true;
  }
  if (dwItemData >= static_cast<uint32_t>(stDisk.nPartitionCount) || !stDisk.vecPartitions[dwItemData].bValid) return false;
  stRequest.dwParam2 = dwItemData;
  stRequest.strName = stDisk.vecPartitions[dwItemData].strDevNode;
  return true;
}

// Returns the key of the error text and puts the violated limit in qwShownNumber, or returns
// nullptr and leaves the number alone. Both limits are allowed sizes themselves, and the minimum
// is tested first.
const char* CheckPartitionSize(uint64_t qwSizeMb, uint64_t qwLargestMb, uint64_t& qwShownNumber) {
  if (qwSizeMb < kSmallestPartitionMb) {
    qwShownNumber = kSmallestPartitionMb;
    return "IDS_DISK_CREATE_PRARTITION_LESS_ERROR";
  }
  if (qwSizeMb > qwLargestMb) {
    qwShownNumber = qwLargestMb;
    return "IDS_DISK_CREATE_PRARTITION_GREAT_ERROR";
  }
  return nullptr;
}

}  // namespace NvrConfig
