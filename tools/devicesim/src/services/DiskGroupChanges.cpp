/*
 * Applies disk group operations (retention time, bound channels, adding and removing a partition)
 * to both disk block layouts. ApplyDiskGroupOperation runs ChangeGroups on each block's tree
 * through ChangeBlock, which writes a tree back only if every addressed group took the change.
 * Groups list their partitions by node name, while requests carry a packed identifier;
 * PackedPartitionSuffix turns it into the ending that such names are compared with.
 */
#include "DiskGroupChanges.h"

#include <cstdio>
#include <vector>

#include "CDeviceConfigStore.h"
#include "DiskBlockXml.h"

namespace DeviceSim {

namespace {

// ChangeBlock returns 0 for a block the store lacks, so a device with only one of the layouts does
// not fail.
constexpr uint32_t kDiskBlocks[] = {127, 221};
constexpr int64_t kGroupNames = 32;

using namespace DiskXml;

// Two digits at least, counted from 0: 3 gives PartitionList03.
std::string ListName(int64_t n) {
  char acName[24];
  std::snprintf(acName, sizeof acName, "PartitionList%02d", static_cast<int>(n));
  return acName;
}

bool EndsWith(const std::string& strText, const std::string& strEnd) {
  return !strEnd.empty() && strText.size() >= strEnd.size() &&
         strText.compare(strText.size() - strEnd.size(), strEnd.size(), strEnd) == 0;
}

// The group records a request addresses: for the retention every record of the type, for the
// others the records in use of the type.
std::vector<TiXmlElement*> Groups(TiXmlElement& root, uint32_t dwType, bool bInUseOnly) {
  std::vector<TiXmlElement*> vecGroups;
  TiXmlElement* pGroups = root.FirstChildElement("DiskGroupArray");
  if (pGroups == nullptr) return vecGroups;
  for (TiXmlElement* pGroup = pGroups->FirstChildElement(); pGroup != nullptr; pGroup = pGroup->NextSiblingElement())
    if (Signed(*pGroup, "GroupType") == static_cast<int64_t>(dwType) && (!bInUseOnly || Signed(*pGroup, "Enable") != 0))
      vecGroups.push_back(pGroup);
  return vecGroups;
}

// The clamp keeps loops within the 32 names whatever the tree says: a count of 40 reads as 32, and
// -1 as 0.
int64_t NameCount(const TiXmlElement& group) { return std::clamp<int64_t>(Signed(group, "PartitionCount"), 0, kGroupNames); }

// The node name of the disks' partition that the identifier names; empty when none does.
std::string PartitionOf(TiXmlElement& root, uint32_t dwId) {
  // Only the first PartitionCount records of each disk are in use and compared; the first match in
  // tree order wins.
  const std::string strSuffix = PackedPartitionSuffix(dwId);
  TiXmlElement* pDisks = root.FirstChildElement("DiskArray");
  for (TiXmlElement* pDisk = pDisks != nullptr ? pDisks->FirstChildElement() : nullptr; pDisk != nullptr;
       pDisk = pDisk->NextSiblingElement()) {
    TiXmlElement* pPartitions = pDisk->FirstChildElement("PartitionInfoArray");
    const int64_t nCount = Signed(*pDisk, "PartitionCount");
    int64_t n = 0;
    for (TiXmlElement* pPartition = pPartitions != nullptr ? pPartitions->FirstChildElement() : nullptr;
         pPartition != nullptr && n < nCount; pPartition = pPartition->NextSiblingElement(), ++n) {
      const char* pszNode = pPartition->Attribute("DevNode");
      if (pszNode != nullptr && EndsWith(pszNode, strSuffix)) return pszNode;
    }
  }
  return {};
}

// Refuses a name already listed and a full group, both with 1. The names fill the places from 0
// without gaps, so the new one goes to the place numbered by the old count.
int AddToGroup(TiXmlElement& group, const std::string& strName) {
  const int64_t nCount = NameCount(group);
  for (int64_t n = 0; n < nCount; ++n)
    if (const char* pszName = group.Attribute(ListName(n).c_str()); pszName != nullptr && strName == pszName) return 1;
  if (nCount >= kGroupNames) return 1;
  group.SetAttribute(ListName(nCount).c_str(), strName.c_str());
  SetNumber(group, "PartitionCount", static_cast<uint64_t>(nCount + 1));
  return 0;
}

// Removes the first name that matches. With three names, removing place 0 moves 1 to 0 and 2 to 1,
// blanks place 2 and sets the count to 2.
int RemoveFromGroup(TiXmlElement& group, uint32_t dwId) {
  const std::string strSuffix = PackedPartitionSuffix(dwId);
  const int64_t nCount = NameCount(group);
  for (int64_t n = 0; n < nCount; ++n) {
    const char* pszName = group.Attribute(ListName(n).c_str());
    if (pszName == nullptr || !EndsWith(pszName, strSuffix)) continue;
    // The later names move up one place.
    for (int64_t k = n; k + 1 < nCount; ++k) {
      const char* pszNext = group.Attribute(ListName(k + 1).c_str());
      group.SetAttribute(ListName(k).c_str(), pszNext != nullptr ? pszNext : "");
    }
    group.SetAttribute(ListName(nCount - 1).c_str(), "");
    SetNumber(group, "PartitionCount", static_cast<uint64_t>(nCount - 1));
    return 0;
  }
  return 1;
}

// dwParam1 is the group type. dwParam2 is the retention time or the partition identifier, and
// dwParam3 the channel mask. Any failure returns 1 at once, and ChangeBlock then discards the
// changes already made to earlier groups.
int ChangeGroups(TiXmlElement& root, uint32_t dwOperation, uint32_t dwParam1, uint32_t dwParam2, uint32_t dwParam3) {
  const std::vector<TiXmlElement*> vecGroups = Groups(root, dwParam1, dwOperation != kKeepTime);
  if (vecGroups.empty()) return 1;
  std::string strName;
  // Adding needs the full node name from the disks, so it is resolved once before any group
  // changes. Removing compares endings in the group's own list and works without the disk's
  // record.
  if (dwOperation == kAddToGroup && (strName = PartitionOf(root, dwParam2)).empty()) return 1;
  for (TiXmlElement* pGroup : vecGroups) {
    switch (dwOperation) {
      case kKeepTime:
        // Written as a signed word, so 0xFFFFFFFF becomes -1.
        pGroup->SetAttribute("DataKeepTime", std::to_string(static_cast<int32_t>(dwParam2)).c_str());
        break;
      case kGroupChannels:
        // Written as the device's own defaults are, a signed word.
        pGroup->SetAttribute("BindChannelMask", std::to_string(static_cast<int32_t>(dwParam3)).c_str());
        break;
      case kAddToGroup:
        if (AddToGroup(*pGroup, strName) != 0) return 1;
        break;
      // Only kRemoveFromGroup arrives here, as ApplyDiskGroupOperation lets no other operation
      // through.
      default:
        if (RemoveFromGroup(*pGroup, dwParam2) != 0) return 1;
        break;
    }
  }
  return 0;
}

}  // namespace

// The low three bytes are letters, lowest byte first and ended early by a zero byte; the top byte
// is a number. 0x05616473 gives s, d, a and 5, so "sda5", which matches "/dev/sda5".
std::string PackedPartitionSuffix(uint32_t dwId) {
  std::string strSuffix;
  for (int nByte = 0; nByte < 3; ++nByte) {
    const char c = static_cast<char>(dwId >> (8 * nByte) & 0xFF);
    if (c == 0) break;
    strSuffix += c;
  }
  return strSuffix + std::to_string(dwId >> 24);
}

int ApplyDiskGroupOperation(CDeviceConfigStore& store, uint32_t dwOperation, uint32_t dwParam1, uint32_t dwParam2,
                            uint32_t dwParam3) {
  if (dwOperation != kKeepTime && dwOperation != kGroupChannels && dwOperation != kAddToGroup &&
      dwOperation != kRemoveFromGroup)
    return 0;
  int nResult = 0;
  for (uint32_t dwBlock : kDiskBlocks) {
    const int nBlock = ChangeBlock(store, dwBlock, [&](TiXmlElement& root) {
      return ChangeGroups(root, dwOperation, dwParam1, dwParam2, dwParam3);
    });
    // A failure does not stop the loop: the other block is still tried and keeps its change. If
    // both fail, the result of block 221 is returned.
    if (nBlock != 0) nResult = nBlock;
  }
  return nResult;
}

}  // namespace DeviceSim
