#pragma once

// The disk information block as the disk pages read it, in either layout: 127 (8 disks of 15
// partitions, 32-bit sizes) or 221 (32 disks of 16 partitions, 64-bit sizes), whichever the login
// found (ActiveDeviceContext's bExtendedDiskLayout). Sizes are MB, sectors 512 bytes (2048 per MB).
// Counts read from the block are clamped to its tables and texts read up to their field's end.

#include <cstdint>
#include <string>
#include <vector>

#include "ClientConfigTypes.h"

namespace NvrConfig {

constexpr uint64_t kSectorsPerMb = 2048;

struct tagPartitionInfo {
  bool bValid = false;
  std::string strDevNode;
  uint64_t qwCapacity = 0, qwSpare = 0, qwStart = 0, qwEnd = 0;
};

struct tagDiskInfo {
  bool bValid = false, bEnable = false;
  uint32_t dwMark = 0;  // the verify mark when its Valid word is set, else 0
  int32_t nRestState = 0;
  std::string strTypeName;
  int32_t nBusNum = 0;
  uint64_t qwCapacity = 0;
  int32_t nPartitionCount = 0;  // clamped to the partition slots
  std::vector<tagPartitionInfo> vecPartitions;  // every slot of the record
};

tagDiskInfo DecodeDisk(const DiskStruct& stDisk);
tagDiskInfo DecodeDisk(const DiskEXStruct& stDisk);

// Copy A of the block in force.
class CDiskBlock {
 public:
  static bool Extended();
  static bool Valid();
  static int32_t DiskSlots() { return Extended() ? 32 : 8; }
  static int32_t PartitionSlots() { return Extended() ? 16 : 15; }
  static int32_t GroupSlots() { return Extended() ? 32 : 8; }
  // The disk of a slot (an invalid one for a slot out of range).
  static tagDiskInfo Disk(int32_t nSlot);
  // The group record of a slot in copy A, or null out of range.
  static DiskGroupStruct* Group(int32_t nSlot);
};

// Retention times of the disk group settings: list entries 0..4.
int32_t IndexToKeepTime(int32_t nIndex);
int32_t KeepTimeToIndex(int32_t nSeconds);

// The group type's name and the group's name: string resources 4646 + type and 4654.
std::string GroupTypeName(int32_t nGroupType);
std::string GroupName(int32_t nGroupType);

// "%.1fGB" of MB / 1024, the unit in the session's language ("IDS_GB").
std::string GigabyteText(uint64_t qwMb);
// The text of a size unit's key in the session's language; the default without a language file.
std::string SizeUnitText(const char* pszKey, const char* pszDefault);

// The partition name (DevNode after its last '/'), empty when there is no '/' or nothing after.
std::string PartitionName(const std::string& strDevNode);
// The number formed by the name's trailing digits (0 without any).
uint32_t PartitionNumber(const std::string& strName);

}  // namespace NvrConfig
