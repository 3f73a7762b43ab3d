#pragma once

// The disk blocks' trees as the virtual device keeps them (127 and 221 alike): indexed children,
// numeric attributes, the partition records the disk operations clear and move, and the changes
// to one disk that both layouts share.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <tinyxml.h>

#include "CDeviceConfigStore.h"
#include "TinyXmlText.h"

namespace DeviceSim::DiskXml {

constexpr uint32_t kUnmount = 1, kCreate = 2, kDelete = 3, kFormat = 4, kKeepTime = 5, kGroupChannels = 6,
                   kAddToGroup = 7, kRemoveFromGroup = 8, kInitialise = 9;

inline std::string Indexed(const char* pszName, uint32_t n) { return std::string(pszName) + "_" + std::to_string(n); }

inline uint64_t Number(const TiXmlElement& element, const char* pszName) {
  const char* pszValue = element.Attribute(pszName);
  return pszValue != nullptr ? std::strtoull(pszValue, nullptr, 10) : 0;
}

// A count or value of the tree that may be negative.
inline int64_t Signed(const TiXmlElement& element, const char* pszName) {
  const char* pszValue = element.Attribute(pszName);
  return pszValue != nullptr ? std::strtoll(pszValue, nullptr, 10) : 0;
}

inline void SetNumber(TiXmlElement& element, const char* pszName, uint64_t qwValue) {
  element.SetAttribute(pszName, std::to_string(qwValue).c_str());
}

inline void ClearPartition(TiXmlElement& partition) {
  for (const char* pszName : {"Capacity", "Spare", "StartCHS", "EndtCHS"}) SetNumber(partition, pszName, 0);
  partition.SetAttribute("DevNode", "");
}

inline void CopyPartition(const TiXmlElement& from, TiXmlElement& to) {
  for (const char* pszName : {"Capacity", "Spare", "StartCHS", "EndtCHS"}) SetNumber(to, pszName, Number(from, pszName));
  to.SetAttribute("DevNode", from.Attribute("DevNode") != nullptr ? from.Attribute("DevNode") : "");
}

// A block of the store changed by fnChange on its tree: 0 when changed or when the store has no
// such block (the device's model has the other layout), else the change's result.
inline int ChangeBlock(CDeviceConfigStore& store, uint32_t dwBlock, const std::function<int(TiXmlElement&)>& fnChange) {
  std::string strXml;
  if (store.GetBlock(dwBlock, strXml) != 0) return 0;
  TiXmlDocument document;
  TinyXmlText::Parse(document, strXml, TIXML_ENCODING_UTF8);
  TiXmlElement* pRoot = document.RootElement();
  if (pRoot == nullptr) return 1;
  if (const int nResult = fnChange(*pRoot)) return nResult;
  TiXmlPrinter printer;
  pRoot->Accept(&printer);
  return store.SetBlock(dwBlock, printer.CStr());
}

// Unmount takes the disk out of use, initialise leaves it without partitions, delete moves the
// later partitions up one slot and format frees the partition's space. 1 when a slot named does
// not exist.
inline int ChangeDisk(TiXmlElement& root, uint32_t dwOperation, uint32_t dwDisk, uint32_t dwPartition,
                      uint32_t dwDiskSlots, uint32_t dwPartitionSlots) {
  TiXmlElement* pDisks = root.FirstChildElement("DiskArray");
  TiXmlElement* pDisk = pDisks != nullptr && dwDisk < dwDiskSlots
                            ? pDisks->FirstChildElement(Indexed("DiskArray", dwDisk).c_str())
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
  const uint32_t dwCount = nCount < 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(nCount, dwPartitionSlots));
  if (dwOperation == kInitialise) {
    for (uint32_t n = 0; n < dwPartitionSlots; ++n)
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
  if (dwOperation != kDelete) return 0;
  for (uint32_t n = dwPartition; n + 1 < dwCount; ++n)
    if (TiXmlElement* pNext = partition(n + 1)) CopyPartition(*pNext, *partition(n));
  if (TiXmlElement* pLast = partition(dwCount - 1)) ClearPartition(*pLast);
  SetNumber(*pDisk, "PartitionCount", dwCount - 1);
  return 0;
}

}  // namespace DeviceSim::DiskXml
