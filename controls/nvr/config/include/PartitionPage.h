#pragma once

// The partition page: one row per disk in use with its partitions and unallocated spaces in
// sector order, and the requests of its create, delete and format buttons.

#include <cstdint>
#include <string>
#include <vector>

#include "DiskBlock.h"
#include "DiskListPage.h"

namespace NvrConfig {

constexpr uint32_t kColourRed = 0x0000FF, kColourBlue = 0xFF0000, kColourGrey = 0x808080;
// A free space is listed only above this many MB.
constexpr uint64_t kSmallestListedFreeMb = 8;
// The smallest partition the size dialog accepts, in MB.
constexpr uint64_t kSmallestPartitionMb = 10000;

struct tagPartitionItem {
  bool bFree = false;
  std::string strFirst;
  const char* pszSecondKey = nullptr;  // IDS_DISK_PARTITION_TYPE_0, _1 or _2
  uint32_t dwFillColour = 0;
  uint32_t dwData = 0;  // the partition slot, or the free size in MB
};

struct tagPartitionRow {
  int32_t nSlot = 0;
  std::string strDeviceName;  // for IDS_HARD_DISK_NAME
  std::string strCapacity;
  std::vector<tagPartitionItem> vecItems;
};

// The rows of copy A. False when a partition without a name stopped the listing of an extended
// block (the rows and items so far are kept).
bool PartitionRows(std::vector<tagPartitionRow>& vecRows);
// A free space's text: "%dMB" up to 1024 MB, else "%.1fGB".
std::string FreeSizeText(uint64_t qwMb);
// The disk's device name: the first named partition's name without its trailing digits.
std::string DiskDeviceName(const tagDiskInfo& stDisk);

// What the buttons do for an item of that fill colour: create, delete, format.
struct tagPartitionButtons {
  bool bCreate = false, bDelete = false, bFormat = false;
};
tagPartitionButtons PartitionButtons(bool bHasItem, uint32_t dwFillColour);

// The requests; false when the selected row and item do not allow it.
bool CreatePartitionLimit(int32_t nDiskSlot, uint32_t dwItemData, uint64_t& qwLargestMb);
bool PartitionRequest(eDiskOperation eOperation, int32_t nDiskSlot, uint32_t dwItemData, uint64_t qwSizeMb,
                      tagDiskRequest& stRequest);
// The size dialog's check: null when the size is taken, else the key of its message (a format
// with one number: the smallest or the largest size).
const char* CheckPartitionSize(uint64_t qwSizeMb, uint64_t qwLargestMb, uint64_t& qwShownNumber);

}  // namespace NvrConfig
