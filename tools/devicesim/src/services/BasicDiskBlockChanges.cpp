#include "BasicDiskBlockChanges.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tinyxml.h>

#include "CDeviceConfigStore.h"
#include "DiskBlockXml.h"

namespace DeviceSim {

namespace {

constexpr uint32_t kBasicDiskBlock = 127;
constexpr uint32_t kUnmount = 1, kDelete = 3, kFormat = 4, kKeepTime = 5, kInitialise = 9;
constexpr uint32_t kDiskSlots = 8, kPartitionSlots = 15;

using namespace DiskXml;

// A count or value of the tree that may be negative.
int64_t Signed(const TiXmlElement& element, const char* pszName) {
  const char* pszValue = element.Attribute(pszName);
  return pszValue != nullptr ? std::strtoll(pszValue, nullptr, 10) : 0;
}

// The group records of a type take the retention.
int KeepTime(TiXmlElement& root, uint32_t dwGroupType, uint32_t dwSeconds) {
  TiXmlElement* pGroups = root.FirstChildElement("DiskGroupArray");
  if (pGroups == nullptr) return 1;
  for (TiXmlElement* pGroup = pGroups->FirstChildElement(); pGroup != nullptr; pGroup = pGroup->NextSiblingElement())
    if (Signed(*pGroup, "GroupType") == static_cast<int64_t>(dwGroupType))
      pGroup->SetAttribute("DataKeepTime", std::to_string(static_cast<int32_t>(dwSeconds)).c_str());
  return 0;
}

int DiskOperation(TiXmlElement& root, uint32_t dwOperation, uint32_t dwDisk, uint32_t dwPartition) {
  TiXmlElement* pDisks = root.FirstChildElement("DiskArray");
  TiXmlElement* pDisk = pDisks != nullptr && dwDisk < kDiskSlots ? pDisks->FirstChildElement(Indexed("DiskArray", dwDisk).c_str())
                                                                : nullptr;
  if (pDisk == nullptr) return 1;
  if (dwOperation == kUnmount) {
    SetNumber(*pDisk, "Enable", 0);
    return 0;
  }
  TiXmlElement* pPartitions = pDisk->FirstChildElement("PartitionInfoArray");
  if (pPartitions == nullptr) return 1;
  auto partition = [&](uint32_t n) { return pPartitions->FirstChildElement(Indexed("PartitionInfoArray", n).c_str()); };
  const int64_t nCount = Signed(*pDisk, "PartitionCount");
  const uint32_t dwCount = nCount < 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(nCount, kPartitionSlots));
  if (dwOperation == kInitialise) {
    for (uint32_t n = 0; n < kPartitionSlots; ++n)
      if (TiXmlElement* pPartition = partition(n)) ClearPartition(*pPartition);
    SetNumber(*pDisk, "PartitionCount", 0);
    return 0;
  }
  TiXmlElement* pPartition = dwPartition < dwCount ? partition(dwPartition) : nullptr;
  if (pPartition == nullptr) return 1;
  if (dwOperation == kFormat) {
    SetNumber(*pPartition, "Spare", Number(*pPartition, "Capacity"));
    return 0;
  }
  // Delete: the partitions after it move up one slot.
  for (uint32_t n = dwPartition; n + 1 < dwCount; ++n)
    if (TiXmlElement* pNext = partition(n + 1)) CopyPartition(*pNext, *partition(n));
  if (TiXmlElement* pLast = partition(dwCount - 1)) ClearPartition(*pLast);
  SetNumber(*pDisk, "PartitionCount", dwCount - 1);
  return 0;
}

}  // namespace

int ApplyBasicDiskOperation(CDeviceConfigStore& store, uint32_t dwOperation, uint32_t dwParam1, uint32_t dwParam2) {
  if (dwOperation != kUnmount && dwOperation != kDelete && dwOperation != kFormat && dwOperation != kKeepTime &&
      dwOperation != kInitialise)
    return 0;
  std::string strXml;
  if (store.GetBlock(kBasicDiskBlock, strXml) != 0) return 0;
  TiXmlDocument document;
  document.Parse(strXml.c_str(), nullptr, TIXML_ENCODING_UTF8);
  TiXmlElement* pRoot = document.RootElement();
  if (pRoot == nullptr) return 1;
  const int nResult = dwOperation == kKeepTime ? KeepTime(*pRoot, dwParam1, dwParam2)
                                               : DiskOperation(*pRoot, dwOperation, dwParam1, dwParam2);
  if (nResult != 0) return nResult;
  TiXmlPrinter printer;
  pRoot->Accept(&printer);
  return store.SetBlock(kBasicDiskBlock, printer.CStr());
}

}  // namespace DeviceSim
