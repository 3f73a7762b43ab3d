#include "DiskBlockChanges.h"

#include <cstdlib>
#include <string>
#include <tinyxml.h>

#include "CDeviceConfigStore.h"
#include "DiskBlockXml.h"

namespace DeviceSim {

namespace {

constexpr uint32_t kExtendedDiskBlock = 221;
constexpr uint32_t kCreate = 2, kDelete = 3, kFormat = 4;
constexpr int kPartitionSlots = 16;
constexpr uint64_t kBytesPerMb = 1024 * 1024;
constexpr uint64_t kSectorsPerMb = 2048;

using namespace DiskXml;

}  // namespace

int ApplyDiskOperation(CDeviceConfigStore& store, uint32_t dwOperation, uint32_t dwParam1, uint32_t dwParam2) {
  if (dwOperation != kCreate && dwOperation != kDelete && dwOperation != kFormat) return 0;
  std::string strXml;
  if (store.GetBlock(kExtendedDiskBlock, strXml) != 0) return 0;  // a device of the basic block
  TiXmlDocument document;
  document.Parse(strXml.c_str(), nullptr, TIXML_ENCODING_UTF8);
  TiXmlElement* pRoot = document.RootElement();
  TiXmlElement* pDisks = pRoot != nullptr ? pRoot->FirstChildElement("DiskArray") : nullptr;
  TiXmlElement* pDisk = pDisks != nullptr ? pDisks->FirstChildElement(Indexed("DiskArray", dwParam1).c_str()) : nullptr;
  TiXmlElement* pPartitions = pDisk != nullptr ? pDisk->FirstChildElement("PartitionInfoArray") : nullptr;
  if (pPartitions == nullptr) return 1;
  auto partition = [&](uint32_t n) { return pPartitions->FirstChildElement(Indexed("PartitionInfoArray", n).c_str()); };
  const uint32_t dwCount = static_cast<uint32_t>(Number(*pDisk, "PartitionCount"));

  if (dwOperation == kFormat) {
    TiXmlElement* pPartition = dwParam2 < dwCount ? partition(dwParam2) : nullptr;
    if (pPartition == nullptr) return 1;
    SetNumber(*pPartition, "Spare", Number(*pPartition, "Capacity"));
  } else if (dwOperation == kDelete) {
    if (dwParam2 >= dwCount || partition(dwParam2) == nullptr) return 1;
    // The partitions after it move up one slot.
    for (uint32_t n = dwParam2; n + 1 < dwCount; ++n)
      if (TiXmlElement* pNext = partition(n + 1)) CopyPartition(*pNext, *partition(n));
    if (TiXmlElement* pLast = partition(dwCount - 1)) ClearPartition(*pLast);
    SetNumber(*pDisk, "PartitionCount", dwCount - 1);
  } else {
    TiXmlElement* pNew = dwCount < kPartitionSlots ? partition(dwCount) : nullptr;
    if (pNew == nullptr || dwParam2 == 0) return 1;
    uint64_t qwStart = 2048;
    for (uint32_t n = 0; n < dwCount; ++n)
      if (TiXmlElement* pOld = partition(n)) qwStart = std::max(qwStart, Number(*pOld, "EndtCHS") + 1);
    const uint64_t qwBytes = static_cast<uint64_t>(dwParam2) * kBytesPerMb;
    SetNumber(*pNew, "StartCHS", qwStart);
    SetNumber(*pNew, "EndtCHS", qwStart + static_cast<uint64_t>(dwParam2) * kSectorsPerMb - 1);
    SetNumber(*pNew, "Capacity", qwBytes);
    SetNumber(*pNew, "Spare", qwBytes);
    pNew->SetAttribute("DevNode", ("/dev/sda" + std::to_string(dwCount + 5)).c_str());
    SetNumber(*pDisk, "PartitionCount", dwCount + 1);
  }
  TiXmlPrinter printer;
  pRoot->Accept(&printer);
  return store.SetBlock(kExtendedDiskBlock, printer.CStr());
}

}  // namespace DeviceSim
