// Random bytes as the camera's storage block (127), device information (123) and device state
// (129): the disk list, the partition segments and the buttons' requests must stay inside the
// block's tables whatever counts, sectors and names it holds; the information and status pages
// take any counts; the log export's default name stays one file name component.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DiskPagesModel.h"
#include "InfoPagesModel.h"
#include "LogPageModel.h"

namespace {

void Check(bool bHolds) {
  if (!bHolds) std::abort();
}

std::vector<uint8_t> Bytes(const uint8_t* pData, std::size_t size, std::size_t length) {
  std::vector<uint8_t> vec(length);
  for (std::size_t i = 0; i < length; ++i) vec[i] = pData[i % size];
  return vec;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  if (size < 8) return 0;
  auto pBlock = std::make_unique<StorageCfgStruct>();
  auto* pBytes = reinterpret_cast<uint8_t*>(pBlock.get());
  for (std::size_t i = 0; i < sizeof *pBlock; ++i) pBytes[i] = pData[i % size];
  // Sectors within reach of the capacity now and then, so that partitions get drawn.
  if ((pData[0] & 1) != 0)
    for (DiskStruct& stDisk : pBlock->Disk) {
      stDisk.Capacity %= 1u << 20;
      for (DiskPartitionStruct& stPartition : stDisk.PartitionInfo) {
        stPartition.StartCHS %= (stDisk.Capacity + 1) * 2048;
        stPartition.EndtCHS %= (stDisk.Capacity + 1) * 2048;
      }
    }

  for (const CameraConfig::tagCameraDiskRow& stRow : CameraConfig::CameraDiskListRows(*pBlock))
    Check(stRow.nSlot >= 0 && stRow.nSlot < 8);
  for (const CameraConfig::tagCameraPartitionRow& stRow : CameraConfig::CameraPartitionRows(*pBlock)) {
    Check(stRow.nSlot >= 0 && stRow.nSlot < 8 && stRow.pszTypeKey != nullptr);
    Check(stRow.vecItems.size() <= CameraConfig::kMaxSegments);
    uint64_t qwFree = 0;
    for (const CameraConfig::tagCameraPartitionItem& stItem : stRow.vecItems) {
      if (stItem.dwColour == CameraConfig::kItemPartition) Check(stItem.dwData < 15);
      else qwFree += stItem.dwData;
    }
    Check(qwFree <= pBlock->Disk[stRow.nSlot].Capacity);
  }
  NvrConfig::tagDiskRequest stRequest;
  for (int32_t nDisk = -1; nDisk <= 8; ++nDisk)
    for (auto eOperation : {NvrConfig::eDiskOperation::eUnmount, NvrConfig::eDiskOperation::eDeletePartition,
                            NvrConfig::eDiskOperation::eFormatPartition, NvrConfig::eDiskOperation::eInitialize})
      if (CameraConfig::CameraDiskRequest(*pBlock, eOperation, nDisk, pData[1] % 20, stRequest))
        Check(stRequest.dwParam1 < 8 && stRequest.dwParam2 < 15 && stRequest.strName.size() <= 16);

  const std::vector<uint8_t> vecInfo = Bytes(pData, size, 148);
  const std::vector<uint8_t> vecSettings = Bytes(pData + 1, size - 1, 1828);
  Check(CameraConfig::InfoBaseFields(vecInfo, vecSettings).size() == 13);
  Check(CameraConfig::StatusCells(vecInfo, Bytes(pData + 2, size - 2, 712)).size() <= 16);

  const std::string strName = CameraConfig::DefaultLogExportName(std::string(reinterpret_cast<const char*>(pData), size));
  Check(strName.find('/') == std::string::npos && strName.front() != '.');
  return 0;
}
