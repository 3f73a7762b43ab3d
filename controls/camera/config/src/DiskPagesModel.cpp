/*
 * Turns a camera's storage block into what the disk pages show, and a user's choice on those pages
 * into a disk request. ShareStorage puts the mirror's block into the storage copy held by
 * CConfigStore; StorageCopy gives read access to it, and TakeStorageBack carries it into the
 * mirror again. RereadStorage refreshes both from the device. The row builders work on the
 * StorageCfgStruct passed to them and change nothing in it; the index they store with a partition
 * item is the one CameraDiskRequest takes as item data.
 */
#include "DiskPagesModel.h"

#include <cstdio>
#include <cstring>

#include "ActiveDeviceContext.h"
#include "BlockIo.h"
#include "ConfigStore.h"
#include "DiskBlock.h"
#include "PartitionPage.h"

namespace CameraConfig {

namespace {

// Word 18 of the custom functions block: advanced storage management (groups other than normal).
constexpr std::size_t kAdvancedStorageOffset = 72;
constexpr int32_t kDiskSlots = 8;
constexpr int32_t kPartitionSlots = 15;

StorageCfgStruct& SharedStorage() { return NvrConfig::CConfigStore::Instance().Mirror().m_stStorage.stWorking; }

// The names in the device's structs are fixed-size arrays that may fill their field without a
// terminating zero, so the length is bounded by the field's capacity.
std::string Bounded(const char* pszText, std::size_t capacity) { return std::string(pszText, strnlen(pszText, capacity)); }

std::string LastComponent(const char* pszNode, std::size_t capacity) {
  return NvrConfig::PartitionName(Bounded(pszNode, capacity));
}

// A stretch of the disk in sectors. The end is exclusive: neighbouring segments share the boundary
// value. nPartition is the index into PartitionInfo, or -1 for a free area.
struct tagSegment {
  uint64_t qwStart = 0, qwEnd = 0;
  bool bFree = true;
  int32_t nPartition = -1;
};

std::vector<tagSegment> Segments(const DiskStruct& stDisk) {
  // Capacity is in megabytes; it is widened first so that the product is computed in 64 bits.
  const uint64_t qwDiskEnd = static_cast<uint64_t>(stDisk.Capacity) * NvrConfig::kSectorsPerMb;
  std::vector<tagSegment> vecSegments{{0, qwDiskEnd, true, -1}};
  for (int32_t k = 0; k < kPartitionSlots; ++k) {
    const DiskPartitionStruct& stPartition = stDisk.PartitionInfo[k];
    if (stPartition.Valid == 0) continue;
    // Despite their names, both fields are used as plain sector numbers, in the same unit as
    // qwDiskEnd.
    const uint64_t qwStart = stPartition.StartCHS, qwEnd = stPartition.EndtCHS;
    // The device's record is wrong: an inverted range, or one past the disk's end. (A record
    // without sectors is still listed, before the area it starts in, so it can be formatted.)
    if (qwEnd < qwStart || qwEnd > qwDiskEnd) continue;
    // The size serves as "not found". A segment that starts exactly at the partition's start is
    // preferred; otherwise the first one that ends after it is taken, which contains the start
    // because the list is sorted and has no gaps.
    std::size_t at = vecSegments.size();
    for (std::size_t i = 0; i < vecSegments.size(); ++i)
      if (vecSegments[i].qwStart == qwStart) {
        at = i;
        break;
      }
    if (at == vecSegments.size())
      for (std::size_t i = 0; i < vecSegments.size(); ++i)
        if (vecSegments[i].qwEnd > qwStart) {
          at = i;
          break;
        }
    // Nothing lies at or after the start, as for a record without sectors at the very end of the
    // disk.
    if (at == vecSegments.size()) continue;
    // Copied by value, since the element is erased below while its bounds are still needed.
    const tagSegment stOld = vecSegments[at];
    // A partition that overlaps another one is not drawn over it: it must lie in one free area.
    if (!stOld.bFree || qwStart < stOld.qwStart || qwEnd > stOld.qwEnd) continue;
    std::vector<tagSegment> vecNew;
    if (qwStart > stOld.qwStart) vecNew.push_back({stOld.qwStart, qwStart, true, -1});
    vecNew.push_back({qwStart, qwEnd, false, k});
    if (qwEnd < stOld.qwEnd) vecNew.push_back({qwEnd, stOld.qwEnd, true, -1});
    // One segment is replaced by up to three. If the result would exceed kMaxSegments, the scan
    // ends here and the remaining partitions stay out of the list.
    if (vecSegments.size() - 1 + vecNew.size() > kMaxSegments) break;
    vecSegments.erase(vecSegments.begin() + static_cast<std::ptrdiff_t>(at));
    vecSegments.insert(vecSegments.begin() + static_cast<std::ptrdiff_t>(at), vecNew.begin(), vecNew.end());
  }
  return vecSegments;
}

// The partition page and most requests need both words set, whereas the disk list tests Valid
// alone. A disk can therefore be listed there and still have no partition row.
bool DiskInUse(const DiskStruct& stDisk) { return stDisk.Valid != 0 && stDisk.Enable != 0; }

}  // namespace

const StorageCfgStruct& StorageCopy() { return SharedStorage(); }

// Must run before the shared copy is used for this camera, because it also sets the login handle
// and the disk layout flag in the active device context. It overwrites the shared storage, so
// edits not yet fetched with TakeStorageBack are lost.
void ShareStorage(const CCameraMirror& mirror, int32_t hUser) {
  NvrCommon::tagActiveDeviceContext& stContext = NvrCommon::ActiveDeviceContext();
  stContext.nLoginHandle = hUser;
  stContext.bExtendedDiskLayout = false;
  const std::vector<uint8_t>& vecBlock = mirror.Working(eBlock::eStorage);
  StorageCfgStruct& stShared = SharedStorage();
  // The block may be shorter than the struct: the tail stays zero, and the smaller of the two
  // sizes limits the copy so that neither side is overrun.
  std::memset(&stShared, 0, sizeof stShared);
  std::memcpy(&stShared, vecBlock.data(), std::min(vecBlock.size(), sizeof stShared));
  DeviceCustomStruct& stCustom = NvrConfig::CConfigStore::Instance().m_stCustom.stWorking;
  const int32_t nAdvanced = Get32(mirror.Working(eBlock::eCustom), kAdvancedStorageOffset);
  static_assert(sizeof(DeviceCustomStruct) >= kAdvancedStorageOffset + 4, "the custom block holds word 18");
  // Just this one word of the custom block is shared; the rest of the shared custom struct keeps
  // what it held.
  std::memcpy(reinterpret_cast<uint8_t*>(&stCustom) + kAdvancedStorageOffset, &nAdvanced, sizeof nAdvanced);
}

void TakeStorageBack(CCameraMirror& mirror) {
  const auto* pbyShared = reinterpret_cast<const uint8_t*>(&SharedStorage());
  // assign also sets the length, so the mirror's block has exactly the struct's size afterwards,
  // whatever it was before.
  mirror.Working(eBlock::eStorage).assign(pbyShared, pbyShared + sizeof(StorageCfgStruct));
}

int32_t RereadStorage(IConfigLink& link, CCameraMirror& mirror, int32_t hUser) {
  // Reads into a copy, so a failed read leaves both the mirror and the shared storage as they
  // were. The device's error code goes back to the caller.
  std::vector<uint8_t> vecBlock = mirror.Working(eBlock::eStorage);
  const int32_t nResult = ReadBlock(link, hUser, BlockInfo(eBlock::eStorage), vecBlock);
  if (nResult != 0) return nResult;
  mirror.Working(eBlock::eStorage) = std::move(vecBlock);
  ShareStorage(mirror, hUser);
  return 0;
}

// The mark counts only while DiskMark is flagged valid; otherwise the request carries 0.
uint32_t DiskExtraValue(const DiskStruct& stDisk) {
  return stDisk.DiskMark.Valid != 0 ? static_cast<uint32_t>(stDisk.DiskMark.VerifyMark) : 0;
}

const char* DiskTypeKey(int32_t nType) {
  // The values are compared as a whole, not as bits: a combination such as 3 is shown as unknown.
  switch (nType) {
    case 1: return "IDS_DISK_HD";
    case 2: return "IDS_DISK_USB";
    case 4: return "IDS_DISK_CDROM";
    case 8: return "IDS_DISK_SD";
    case 16: return "IDS_DISK_IPSAN";
    case 32: return "IDS_DISK_NAS";
    default: return "IDS_DISK_UNKNOWN";
  }
}

// Derives the disk's name from its first valid partition with a usable node name, by dropping the
// trailing partition number: "sda1" becomes "sda". The result is empty when no partition gives a
// name.
std::string CameraDiskDeviceName(const DiskStruct& stDisk) {
  for (const DiskPartitionStruct& stPartition : stDisk.PartitionInfo) {
    if (stPartition.Valid == 0) continue;
    std::string strName = LastComponent(stPartition.DevNode, sizeof stPartition.DevNode);
    if (strName.empty()) continue;
    while (strName.size() > 1 && strName.back() >= '0' && strName.back() <= '9') strName.pop_back();
    // MMC names put a "p" before the partition number: "mmcblk0p1" is "mmcblk0p" once the digits
    // are gone, and "mmcblk0" after this step.
    if (strName.find("mmc") != std::string::npos && strName.size() > 1) strName.pop_back();
    return strName;
  }
  return {};
}

// Packs the partition number into the top byte and up to three characters before it into the lower
// bytes, the first one lowest. "sda1" gives 0x01616473: 1, then "a", "d", "s". A name with fewer
// than two characters before its digits gives 0.
uint32_t CameraPartitionId(const std::string& strName) {
  std::size_t nDigits = strName.size();
  while (nDigits > 0 && strName[nDigits - 1] >= '0' && strName[nDigits - 1] <= '9') --nDigits;
  if (strName.size() < 2 || nDigits < 2) return 0;
  uint32_t dwNumber = 0;
  for (std::size_t i = nDigits; i < strName.size(); ++i) dwNumber = dwNumber * 10 + static_cast<uint32_t>(strName[i] - '0');
  std::size_t nFirst = nDigits;
  while (nFirst > 0 && nDigits - nFirst < 3 && strName[nFirst - 1] != '/') --nFirst;
  // Numbers above 255 wrap, as a single byte is kept for them: 257 is stored as 1.
  uint32_t dwId = (dwNumber & 0xFF) << 24;
  for (std::size_t i = nFirst; i < nDigits; ++i)
    dwId |= static_cast<uint32_t>(static_cast<uint8_t>(strName[i])) << (8 * (i - nFirst));
  return dwId;
}

std::string GigabyteText(uint64_t qwMb, const tagSizeUnits& stUnits) {
  char szText[48];
  // One decimal, with 1024 MB to the gigabyte: 1536 gives "1.5" followed by the unit text.
  std::snprintf(szText, sizeof szText, "%.1f", static_cast<double>(qwMb) / 1024.0);
  return szText + stUnits.strGb;
}

std::vector<tagCameraDiskRow> CameraDiskListRows(const StorageCfgStruct& stStorage, const tagSizeUnits& stUnits) {
  std::vector<tagCameraDiskRow> vecRows;
  if (stStorage.Valid == 0) return vecRows;
  for (int32_t i = 0; i < kDiskSlots; ++i) {
    const DiskStruct& stDisk = stStorage.Disk[i];
    if (stDisk.Valid == 0) continue;
    tagCameraDiskRow stRow;
    stRow.nSlot = i;
    // Numbers the rows shown, not the slots: with disks in slots 0 and 3 the rows read "1" and
    // "2", while nSlot keeps 0 and 3 for later requests.
    stRow.strNumber = std::to_string(vecRows.size() + 1);
    stRow.strName = Bounded(stDisk.TypeName, sizeof stDisk.TypeName);
    stRow.strCapacity = GigabyteText(stDisk.Capacity, stUnits);
    // Free space is the sum over the valid partitions; areas outside any partition are not counted
    // here.
    uint64_t qwSpare = 0;
    for (const DiskPartitionStruct& stPartition : stDisk.PartitionInfo)
      if (stPartition.Valid != 0) qwSpare += stPartition.Spare;
    stRow.strFree = GigabyteText(qwSpare, stUnits);
    // States outside 0..3, negative ones too, have no text of their own.
    if (stDisk.RestState >= 0 && stDisk.RestState <= 3) stRow.strStateKey = "IDS_DISK_STATE_" + std::to_string(stDisk.RestState);
    vecRows.push_back(std::move(stRow));
  }
  return vecRows;
}

std::string PartitionItemText(const DiskPartitionStruct& stPartition, const tagSizeUnits& stUnits) {
  const std::string strName = LastComponent(stPartition.DevNode, sizeof stPartition.DevNode);
  const std::string strSize = GigabyteText(stPartition.Capacity, stUnits);
  return strName.empty() ? strSize : strName + " " + strSize;
}

std::string FreeAreaText(uint32_t dwMb, const tagSizeUnits& stUnits) {
  // Up to and including 1024 the size stays in megabytes; 1025 already reads "1.0" in gigabytes.
  if (dwMb <= 1024) return std::to_string(dwMb) + stUnits.strMb;
  return GigabyteText(dwMb, stUnits);
}

// Builds one row per disk in use, with its partitions and free areas in disk order as Segments
// returns them. The last field of an item depends on its colour: the partition index for
// kItemPartition, the size in megabytes for kItemFree.
std::vector<tagCameraPartitionRow> CameraPartitionRows(const StorageCfgStruct& stStorage, const tagSizeUnits& stUnits) {
  std::vector<tagCameraPartitionRow> vecRows;
  if (stStorage.Valid == 0) return vecRows;
  for (int32_t i = 0; i < kDiskSlots; ++i) {
    const DiskStruct& stDisk = stStorage.Disk[i];
    if (!DiskInUse(stDisk)) continue;
    tagCameraPartitionRow stRow;
    stRow.nSlot = i;
    stRow.pszTypeKey = DiskTypeKey(stStorage.DiskTypeCfg.DiskType[i].Type);
    stRow.strCapacity = GigabyteText(stDisk.Capacity, stUnits);
    stRow.strDeviceName = CameraDiskDeviceName(stDisk);
    for (const tagSegment& stSegment : Segments(stDisk)) {
      if (!stSegment.bFree) {
        stRow.vecItems.push_back({PartitionItemText(stDisk.PartitionInfo[stSegment.nPartition], stUnits), "IDS_DISK_PARTITION_TYPE_1",
                                  kItemPartition, static_cast<uint32_t>(stSegment.nPartition)});
        continue;
      }
      // Rounds down to whole megabytes. Areas up to kSmallestShownFreeMb, such as alignment gaps,
      // are not listed.
      const uint64_t qwMb = (stSegment.qwEnd - stSegment.qwStart) / NvrConfig::kSectorsPerMb;
      if (qwMb > kSmallestShownFreeMb)
        stRow.vecItems.push_back({FreeAreaText(static_cast<uint32_t>(qwMb), stUnits), "IDS_DISK_PARTITION_TYPE_2", kItemFree,
                                  static_cast<uint32_t>(qwMb)});
    }
    vecRows.push_back(std::move(stRow));
  }
  return vecRows;
}

tagPartitionPageButtons PartitionPageButtons(bool bHasItem, uint32_t dwColour) {
  // Without an item, or with a colour not listed here, all three values are false. The first value
  // is optional: nullopt for the partition colours is distinct from false.
  if (bHasItem) {
    switch (dwColour) {
      case kItemPartition: return {std::nullopt, true, true};
      case kItemFormatOnly: return {std::nullopt, false, true};
      case kItemFree: return {true, false, false};
      default: break;
    }
  }
  return {false, false, false};
}

// Checks a choice against the storage copy and fills stRequest. Go by the return value: apart from
// a disk index out of range, stRequest is already filled in when false is returned.
bool CameraDiskRequest(const StorageCfgStruct& stStorage, NvrConfig::eDiskOperation eOperation, int32_t nDisk,
                       uint32_t dwItemData, NvrConfig::tagDiskRequest& stRequest) {
  using NvrConfig::eDiskOperation;
  if (nDisk < 0 || nDisk >= kDiskSlots) return false;
  const DiskStruct& stDisk = stStorage.Disk[nDisk];
  stRequest = {eOperation, static_cast<uint32_t>(nDisk), 0, DiskExtraValue(stDisk), {}};
  switch (eOperation) {
    case eDiskOperation::eUnmount: return stDisk.Valid != 0;
    case eDiskOperation::eInitialize: return DiskInUse(stDisk);
    case eDiskOperation::eDeletePartition:
    case eDiskOperation::eFormatPartition: {
      // The device's count is forced into 0..15 before it bounds the index into PartitionInfo.
      // With a count of 3, item data 0 to 2 is accepted.
      const int32_t nCount = stDisk.PartitionCount < 0 ? 0 : std::min(stDisk.PartitionCount, kPartitionSlots);
      if (!DiskInUse(stDisk) || dwItemData >= static_cast<uint32_t>(nCount)) return false;
      const DiskPartitionStruct& stPartition = stDisk.PartitionInfo[dwItemData];
      if (stPartition.Valid == 0) return false;
      stRequest.dwParam2 = dwItemData;
      stRequest.strName = Bounded(stPartition.DevNode, sizeof stPartition.DevNode);
      return true;
    }
    default: return false;
  }
}

// Maps a keep time in seconds to a list index: one day gives 1, two days 2, seven days 3, the
// largest int32 value 0, and a negative one 4. A value that matches none of these shows as one
// day.
int32_t CameraKeepTimeIndex(int32_t nSeconds) {
  if (nSeconds < 0) return 4;
  switch (nSeconds) {
    case 86400: return 1;
    case 172800: return 2;
    case 604800: return 3;
    case 0x7FFFFFFF: return 0;
    default: return 1;
  }
}

}  // namespace CameraConfig
