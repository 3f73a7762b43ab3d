/*
 * Brings the disk records of two device layouts into one form and turns group, size and partition
 * values into display text. Extended() picks the layout again on each call, so the accessors
 * follow the active device. Disk returns a decoded copy, but Group returns a pointer into the
 * mirror's working block, so a write through it changes that block.
 */
#include "DiskBlock.h"

#include <cstdio>

#include "ActiveDeviceContext.h"
#include "ConfigStore.h"
#include "ControlText.h"
#include "ControlUtilities.h"
#include "LanguageDoc.h"

namespace NvrConfig {

namespace {

template <typename TPartition>
tagPartitionInfo DecodePartition(const TPartition& stPartition) {
  tagPartitionInfo stInfo;
  stInfo.bValid = stPartition.Valid != 0;
  stInfo.strDevNode = NvrCommon::BoundedText(stPartition.DevNode, sizeof stPartition.DevNode);
  stInfo.qwCapacity = stPartition.Capacity;
  stInfo.qwSpare = stPartition.Spare;
  stInfo.qwStart = stPartition.StartCHS;
  stInfo.qwEnd = stPartition.EndtCHS;
  return stInfo;
}

// The partition array is passed separately because the two layouts name that member differently;
// the other fields used here share their names.
template <typename TDisk, typename TPartitions>
tagDiskInfo DecodeCommon(const TDisk& stDisk, const TPartitions& astPartitions) {
  tagDiskInfo stInfo;
  stInfo.bValid = stDisk.Valid != 0;
  stInfo.bEnable = stDisk.Enable != 0;
  stInfo.dwMark = stDisk.DiskMark.Valid != 0 ? static_cast<uint32_t>(stDisk.DiskMark.VerifyMark) : 0;
  stInfo.nRestState = stDisk.RestState;
  stInfo.strTypeName = NvrCommon::BoundedText(stDisk.TypeName, sizeof stDisk.TypeName);
  stInfo.nBusNum = stDisk.BusNum;
  stInfo.qwCapacity = stDisk.Capacity;
  const int32_t nSlots = static_cast<int32_t>(std::size(astPartitions));
  stInfo.nPartitionCount = ClampCount(stDisk.PartitionCount, nSlots);
  // Every slot is decoded, used or not, so the vector's size is the slot count and not
  // nPartitionCount.
  for (const auto& stPartition : astPartitions) stInfo.vecPartitions.push_back(DecodePartition(stPartition));
  return stInfo;
}

}  // namespace

tagDiskInfo DecodeDisk(const DiskStruct& stDisk) { return DecodeCommon(stDisk, stDisk.PartitionInfo); }
tagDiskInfo DecodeDisk(const DiskEXStruct& stDisk) { return DecodeCommon(stDisk, stDisk.PartitionInfoArray); }

bool CDiskBlock::Extended() { return NvrCommon::ActiveDeviceContext().bExtendedDiskLayout; }

bool CDiskBlock::Valid() {
  const NCL::CConfigMirror& mirror = CConfigStore::Instance().Mirror();
  return (Extended() ? mirror.m_stStorageEx.stWorking.Valid : mirror.m_stStorage.stWorking.Valid) != 0;
}

tagDiskInfo CDiskBlock::Disk(int32_t nSlot) {
  if (nSlot < 0 || nSlot >= DiskSlots()) return {};
  const NCL::CConfigMirror& mirror = CConfigStore::Instance().Mirror();
  return Extended() ? DecodeDisk(mirror.m_stStorageEx.stWorking.DiskArray[nSlot])
                    : DecodeDisk(mirror.m_stStorage.stWorking.Disk[nSlot]);
}

// Returns null for a slot out of range, so callers must test the pointer before use.
DiskGroupStruct* CDiskBlock::Group(int32_t nSlot) {
  if (nSlot < 0 || nSlot >= GroupSlots()) return nullptr;
  NCL::CConfigMirror& mirror = CConfigStore::Instance().Mirror();
  return Extended() ? &mirror.m_stStorageEx.stWorking.DiskGroupArray[nSlot] : &mirror.m_stStorage.stWorking.DiskGroup[nSlot];
}

int32_t IndexToKeepTime(int32_t nIndex) {
  // Times are in seconds: 86400 is one day, 604800 seven. The last is the lowest 32-bit value,
  // written as a subtraction because 2147483648 does not fit an int.
  constexpr int32_t kTimes[5] = {2147483647, 86400, 172800, 604800, -2147483647 - 1};
  return nIndex >= 0 && nIndex < 5 ? kTimes[nIndex] : kTimes[0];
}

// Undoes IndexToKeepTime for its five values. Any other time is folded: a negative one becomes 4,
// and one such as 3600 becomes 0, which would be stored back as 2147483647.
int32_t KeepTimeToIndex(int32_t nSeconds) {
  if (nSeconds < 0) return 4;
  switch (nSeconds) {
    case 86400: return 1;
    case 172800: return 2;
    case 604800: return 3;
    default: return 0;
  }
}

std::string GroupTypeName(int32_t nGroupType) {
  if (nGroupType < 0 || nGroupType > 7) return {};
  // Types 0 to 7 use the texts 4646 to 4653, so type 3 loads 4649.
  return NvrCommon::LoadResString(4646 + static_cast<uint32_t>(nGroupType));
}

std::string GroupName(int32_t nGroupType) {
  const std::string strFormat = NvrCommon::LoadResString(4654);
  const std::string strType = GroupTypeName(nGroupType);
  // The resource holds one "%s": the type's name goes in its place.
  const std::size_t at = strFormat.find("%s");
  // Skips the two characters of the placeholder; a text without one is returned as it is, without
  // the type's name.
  return at == std::string::npos ? strFormat : strFormat.substr(0, at) + strType + strFormat.substr(at + 2);
}

std::string SizeUnitText(const char* pszKey, const char* pszDefault) {
  // The session's unit ("ГБ" in Russian); without a language file the plain one.
  std::string strUnit = NvrCommon::LanguageDoc().GetString(pszKey, NvrCommon::kNvrTextModule);
  return strUnit.empty() ? pszDefault : strUnit;
}

std::string GigabyteText(uint64_t qwMb) {
  char szText[48];
  // The size comes in megabytes: 1536 is shown as 1.5.
  std::snprintf(szText, sizeof szText, "%.1f", static_cast<double>(qwMb) / 1024.0);
  return szText + SizeUnitText("IDS_GB", "GB");
}

std::string PartitionName(const std::string& strDevNode) {
  // "/dev/sda1" gives "sda1"; a name with no slash, or with nothing after the last one, gives an
  // empty string.
  const std::size_t slash = strDevNode.rfind('/');
  if (slash == std::string::npos || slash + 1 >= strDevNode.size()) return {};
  return strDevNode.substr(slash + 1);
}

uint32_t PartitionNumber(const std::string& strName) {
  // Walks back over the trailing digits: for "sda12" it stops at index 3 and the number is 12.
  // Without trailing digits the result is 0.
  std::size_t first = strName.size();
  while (first > 0 && strName[first - 1] >= '0' && strName[first - 1] <= '9') --first;
  uint64_t qwNumber = 0;
  // The loop ends once the number passes 32 bits, which keeps the 64-bit sum from overflowing
  // however many digits follow; the result is then held at 0xFFFFFFFF.
  for (std::size_t i = first; i < strName.size() && qwNumber <= 0xFFFFFFFFu; ++i) qwNumber = qwNumber * 10 + (strName[i] - '0');
  return qwNumber > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(qwNumber);
}

}  // namespace NvrConfig
