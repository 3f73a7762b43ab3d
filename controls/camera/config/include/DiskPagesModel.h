#pragma once

// The camera's storage pages without Qt: the disk list, the partition page's rows (each disk with
// its partitions and free areas in sector order), the requests of its buttons, and the storage
// copy the pages share with the disk group page and the disk dialogs of the NVR edition.
//
// The storage block (127, the older 8-disk layout) is kept where the disk group page, its
// dialogs and the re-read after every disk command look for it: the process-wide storage copy of
// NvrConfig (CConfigStore's mirror). The camera's own mirror reads 127 with group 6; each build of
// the storage pages hands its copy over (ShareStorage) and takes the result of every command back
// (TakeStorageBack), so both always show the device's state after the last command.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CameraMirror.h"
#include "ClientConfigTypes.h"
#include "ConfigLink.h"
#include "DiskListPage.h"

namespace CameraConfig {

// The shared storage copy (the older layout) and the advanced storage management switch.
const StorageCfgStruct& StorageCopy();
// Copies the camera's storage block and custom word 18 into the shared copy for the login.
void ShareStorage(const CCameraMirror& mirror, int32_t hUser);
// The camera's mirror takes the shared copy (after a command and its re-read).
void TakeStorageBack(CCameraMirror& mirror);
// Re-reads block 127 into the shared copy and the mirror: 0, or the failure with both unchanged.
int32_t RereadStorage(IConfigLink& link, CCameraMirror& mirror, int32_t hUser);

// The extra value of a disk's commands: its fourth word when the third is nonzero, else 0.
uint32_t DiskExtraValue(const DiskStruct& stDisk);
// The text key of a disk type word (IDS_DISK_UNKNOWN for 0 and any value not listed).
const char* DiskTypeKey(int32_t nType);
// The disk's device name: the first valid partition's node after its last "/", without its
// trailing digits (one character stays); a name with "mmc" loses its last character too.
std::string CameraDiskDeviceName(const DiskStruct& stDisk);
// Param2 of operations 7 and 8 for a partition name: the trailing digits' number (low 8 bits) in
// byte 3, and up to three characters directly before them, not past a "/", in bytes 0..2 in order
// (left-aligned, zero-filled). A bare node name keeps its first character ("ab1" packs "ab" and 1).
// A name shorter than two characters, or one whose digits start within its first two, gives 0.
uint32_t CameraPartitionId(const std::string& strName);
// The channel dialog's result when OK sent nothing (masks unchanged, or every send refused).
constexpr int kChannelsNothingSent = 7;

// The words of the units that sizes are shown in, from the session's language file; the Latin
// ones where none is given.
struct tagSizeUnits {
  std::string strMb = "MB";
  std::string strGb = "GB";
};
// "%.1f" of the MB / 1024 and the gigabyte's word.
std::string GigabyteText(uint64_t qwMb, const tagSizeUnits& stUnits);

// ----- Disk list page (list view 449).
struct tagCameraDiskRow {
  int32_t nSlot = 0;  // item data: the disk index
  std::string strNumber, strName, strCapacity, strFree;
  std::string strStateKey;  // IDS_DISK_STATE_0..3, or empty for a state without a name
};
std::vector<tagCameraDiskRow> CameraDiskListRows(const StorageCfgStruct& stStorage, const tagSizeUnits& stUnits = {});

// ----- Partition page (the disk view).
constexpr uint32_t kItemPartition = 0xFF0000, kItemFormatOnly = 0x0000FF, kItemFree = 0x808080;
// A free area is listed only above this many MB.
constexpr uint32_t kSmallestShownFreeMb = 8;
// The most segments (partitions and free areas) one disk is cut into.
constexpr std::size_t kMaxSegments = 32;

struct tagCameraPartitionItem {
  std::string strFirst;
  const char* pszSecondKey = nullptr;  // IDS_DISK_PARTITION_TYPE_1 or _2
  uint32_t dwColour = 0;
  uint32_t dwData = 0;  // partition index, or the free area's size in MB
};
struct tagCameraPartitionRow {
  int32_t nSlot = 0;               // row data: the disk index
  const char* pszTypeKey = nullptr;  // a format with one %s: the capacity text
  std::string strCapacity;          // GigabyteText of the disk's MB
  std::string strDeviceName;
  std::vector<tagCameraPartitionItem> vecItems;
};
// One row per present disk. A partition whose range is inverted, leaves the disk or does not lie
// in a free area is not drawn (the device's record is wrong; the rest of the disk still is); one
// without sectors is drawn before the area it starts in.
std::vector<tagCameraPartitionRow> CameraPartitionRows(const StorageCfgStruct& stStorage,
                                                      const tagSizeUnits& stUnits = {});
// The node's last component, a space and the capacity's GigabyteText, the capacity alone without
// one.
std::string PartitionItemText(const DiskPartitionStruct& stPartition, const tagSizeUnits& stUnits = {});
// "%d" and the megabyte's word up to 1,024 MB, else GigabyteText.
std::string FreeAreaText(uint32_t dwMb, const tagSizeUnits& stUnits = {});

// What a selection change does to initialise (510), delete (1028) and format (1029): a value,
// or nothing for a button left as it is.
struct tagPartitionPageButtons {
  std::optional<bool> oInitialise, oDelete, oFormat;
};
tagPartitionPageButtons PartitionPageButtons(bool bHasItem, uint32_t dwColour);

// The command of a button for the selected row and item: false when the selection does not
// allow it (a disk index above 7, a disk not valid and present, a partition index beyond the
// count or an invalid record). Operations 1 and 9 take the disk only.
bool CameraDiskRequest(const StorageCfgStruct& stStorage, NvrConfig::eDiskOperation eOperation, int32_t nDisk,
                       uint32_t dwItemData, NvrConfig::tagDiskRequest& stRequest);

// The retention list's item for a stored value: negative 4, 86400 1, 172800 2, 604800 3,
// 0x7FFFFFFF 0, any other 1.
int32_t CameraKeepTimeIndex(int32_t nSeconds);

}  // namespace CameraConfig
