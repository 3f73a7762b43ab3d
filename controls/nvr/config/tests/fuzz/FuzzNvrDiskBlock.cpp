// Random bytes as copy A of the disk block in either layout: the disk list, the partition
// segments, the disk group rows, the record channels and the partition manager's lists must stay
// inside the block's tables whatever counts, sectors and names it holds; the disk view's geometry
// and clicks take random sizes.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "ActiveDeviceContext.h"
#include "ConfigStore.h"
#include "DiskGroupPage.h"
#include "DiskListPage.h"
#include "DiskViewModel.h"
#include "FuzzBlockFill.h"
#include "PartitionPage.h"

namespace {

using NvrConfigFuzz::Fill;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  if (size < 8) return 0;
  NvrConfig::CConfigStore& store = NvrConfig::CConfigStore::Instance();
  const bool bExtended = (pData[0] & 1) != 0;
  NvrCommon::ActiveDeviceContext().bExtendedDiskLayout = bExtended;
  if (bExtended)
    Fill(store.Mirror().m_stStorageEx.stWorking, pData + 1, size - 1);
  else
    Fill(store.Mirror().m_stStorage.stWorking, pData + 1, size - 1);
  store.m_stCustom.stWorking.Storage.WorkMode = pData[1] & 1;

  const std::vector<NvrConfig::tagDiskRow> vecDisks = NvrConfig::DiskListRows();
  std::vector<NvrConfig::tagPartitionRow> vecRows;
  NvrConfig::PartitionRows(vecRows);
  const std::vector<NvrConfig::tagGroupRow> vecGroups = NvrConfig::GroupRows();
  NvrConfig::CGroupChannels channels;
  for (int n = 0; n < 16; ++n) channels.ClickChannel(NvrConfig::CGroupChannels::eAlarm, n);
  channels.ClickAll(NvrConfig::CGroupChannels::eRedundant);
  NvrConfig::CPartitionManager manager(pData[2] % 40);
  while (manager.MoveIn(0)) {
  }
  manager.CollectChanges();
  for (const auto& stRow : vecRows)
    for (const auto& stItem : stRow.vecItems) {
      NvrConfig::tagDiskRequest stRequest;
      NvrConfig::PartitionRequest(NvrConfig::eDiskOperation::eFormatPartition, stRow.nSlot, stItem.dwData, 0, stRequest);
    }

  NvrConfig::CDiskViewModel view;
  view.SetClientSize(static_cast<int8_t>(pData[3]) * 8, static_cast<int8_t>(pData[4]) * 8);
  view.SetImageSize(pData[5], pData[6]);
  for (const auto& stRow : vecRows) {
    const int32_t nRow = view.AddRow(stRow.strDeviceName, stRow.strCapacity, 0, 0, static_cast<uint32_t>(stRow.nSlot));
    for (const auto& stItem : stRow.vecItems) view.AddItem(nRow, stItem.strFirst, {}, stItem.dwFillColour, 0, stItem.dwData);
  }
  for (std::size_t i = 7; i + 1 < size && i < 64; i += 2) {
    view.Click(static_cast<int8_t>(pData[i]) * 4, static_cast<int8_t>(pData[i + 1]) * 4);
    view.Scroll(static_cast<NvrConfig::eViewScroll>(pData[i] % 7), pData[i + 1]);
  }
  return 0;
}
