#include <gtest/gtest.h>

#include <cstring>

#include "ActiveDeviceContext.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "ControlUtilities.h"
#include "DiskBlock.h"
#include "DiskGroupPage.h"
#include "DiskViewModel.h"
#include "PartitionPage.h"

namespace NvrConfigTest {
namespace {

using NvrConfig::CDiskViewModel;
using NvrConfig::eViewScroll;

// The label area follows the width its texts need but never shrinks below the default or the
// images, and the items and the clicks start where it ends.
TEST(DiskViewModelTest, TheLabelAreaFollowsItsTexts) {
  struct tagCase {
    int32_t nImageWidth, nTextWidth, nLabel;
  } const kCases[] = {{20, 0, 105}, {20, 90, 105}, {20, 160, 160}, {120, 90, 126}, {120, 200, 200}};
  for (const tagCase& c : kCases) {
    CDiskViewModel view;
    view.SetClientSize(408, 200);
    view.SetImageSize(c.nImageWidth, 20);
    view.AddRow("disk", "", 0, 0, 0);
    view.AddItem(0, "sda1", "", 0xFF, 0, 0);
    view.FitLabelWidth(300);  // a wider text before: it does not stay
    view.FitLabelWidth(c.nTextWidth);
    EXPECT_EQ(view.LabelWidth(), c.nLabel) << c.nImageWidth << " " << c.nTextWidth;
    EXPECT_EQ(view.ItemRect(0, 0).nLeft, c.nLabel);
    EXPECT_EQ(view.ItemWidth(0), 408 - c.nLabel - 3);
    EXPECT_FALSE(view.Click(c.nLabel, 30));
    EXPECT_TRUE(view.Click(c.nLabel + 1, 30));
  }
}

TEST(DiskViewModelTest, GeometryHitsAndTheVeto) {
  CDiskViewModel view;
  view.SetClientSize(408, 200);
  view.SetImageSize(20, 20);  // 20 x 20 images keep 60 and 105
  EXPECT_EQ(view.RowHeight(), 60);
  EXPECT_EQ(view.LabelWidth(), 105);
  EXPECT_EQ(view.AddRow("sda", "931.5GB", 0, 0, 7), 0);
  view.AddRow("empty", "-", 0, 0, 8);
  EXPECT_EQ(view.AddItem(0, "sda1", "a", 0xFF, 0, 11), 0);
  view.AddItem(0, "sda5", "b", 0xFF0000, 0, 12);
  EXPECT_EQ(view.AddItem(5, "x", "", 0, 0, 0), -1);
  // Two items over 408 - 105 - 3 = 300 pixels: 150 each, the last ends 3 pixels before the edge.
  EXPECT_EQ(view.ItemWidth(0), 150);
  EXPECT_EQ(view.ItemRect(0, 0), (NvrConfig::tagViewRect{105, 3, 255, 57}));
  EXPECT_EQ(view.ItemRect(0, 1), (NvrConfig::tagViewRect{255, 3, 405, 57}));
  EXPECT_EQ(view.RowData(1), 8u);
  EXPECT_EQ(view.ItemData(0, 1), 12u);
  EXPECT_EQ(view.ItemData(0, 2), 0u);

  int nAsked = 0;
  bool bRefuse = false;
  view.SetVeto([&](const NvrConfig::tagDiskViewRow* pOldRow, const NvrConfig::tagDiskViewItem* pOldItem,
                   const NvrConfig::tagDiskViewRow& stRow, const NvrConfig::tagDiskViewItem& stItem) {
    ++nAsked;
    EXPECT_EQ(pOldRow == nullptr, pOldItem == nullptr);
    EXPECT_EQ(stRow.dwData, 7u);
    (void)stItem;
    return bRefuse;
  });
  // The label area, a row without items and below the last row take no click.
  EXPECT_FALSE(view.Click(105, 30));
  EXPECT_FALSE(view.Click(300, 90));
  EXPECT_FALSE(view.Click(300, 150));
  EXPECT_EQ(nAsked, 0);
  EXPECT_TRUE(view.Click(300, 30));
  int nRow = -1, nItem = -1;
  view.Selection(&nRow, &nItem);
  EXPECT_EQ(nRow, 0);
  EXPECT_EQ(nItem, 1);
  // The cell already selected asks nothing; a refusal keeps the old one.
  EXPECT_FALSE(view.SetSelection(0, 1));
  EXPECT_EQ(nAsked, 1);
  bRefuse = true;
  EXPECT_FALSE(view.Click(200, 30));
  EXPECT_TRUE(view.IsSelected(0, 1));
  // The last three pixels at the right end hold no item.
  bRefuse = false;
  view.SetClientSize(409, 200);
  EXPECT_FALSE(view.Click(407, 30));
  // Items too narrow to have a width take no click (and divide nothing by zero).
  view.SetClientSize(108, 200);
  EXPECT_EQ(view.ItemWidth(0), 0);
  EXPECT_FALSE(view.Click(107, 30));
  view.DeleteAllRows();
  view.Selection(&nRow, &nItem);
  EXPECT_EQ(nRow, -1);
  EXPECT_EQ(view.AddRow("again", "", -1, 0, 0), 0);
}

TEST(DiskViewModelTest, ScrollingByRows) {
  CDiskViewModel view;
  view.SetClientSize(400, 120);  // exactly two rows high: one full row counts
  for (int n = 0; n < 5; ++n) view.AddRow("r" + std::to_string(n), "", -1, 0, 0);
  EXPECT_EQ(view.FullRowsFrom(0), 1);
  EXPECT_EQ(view.ScrollBar().nPage, 1);
  EXPECT_EQ(view.ScrollBar().nMaximum, 4);
  view.SetClientSize(400, 130);
  EXPECT_EQ(view.FullRowsFrom(0), 2);
  view.Scroll(eViewScroll::eLineUp);
  EXPECT_EQ(view.TopRow(), 0);
  view.Scroll(eViewScroll::eLineDown);
  EXPECT_EQ(view.TopRow(), 1);
  view.Scroll(eViewScroll::eBottom);
  EXPECT_EQ(view.TopRow(), 3);
  view.Scroll(eViewScroll::eLineDown);  // the last page is full already
  EXPECT_EQ(view.TopRow(), 3);
  view.Scroll(eViewScroll::ePageUp);
  EXPECT_EQ(view.TopRow(), 1);
  view.Scroll(eViewScroll::ePageDown);
  EXPECT_EQ(view.TopRow(), 3);
  view.Scroll(eViewScroll::eTop);
  EXPECT_EQ(view.TopRow(), 0);
  view.Scroll(eViewScroll::eThumb, 9);
  EXPECT_EQ(view.TopRow(), 3);
  // A cell out of view repaints nothing; rows report their band from the top row.
  EXPECT_EQ(view.CellArea(0, -1), NvrConfig::tagViewRect{});
  EXPECT_EQ(view.RowRect(4).nTop, 60);
  view.SetClientSize(400, 1000);
  view.Scroll(eViewScroll::eTop);
  EXPECT_EQ(view.ScrollBar().nMaximum, 0);
}

class DiskModelsFixture : public ConfigFixture {
 protected:
  static void Partition(DiskPartitionStruct& stPartition, const char* pszNode, uint32_t dwStartMb, uint32_t dwEndMb) {
    stPartition.Valid = 1;
    std::strncpy(stPartition.DevNode, pszNode, sizeof stPartition.DevNode);
    stPartition.Capacity = dwEndMb - dwStartMb;
    stPartition.StartCHS = dwStartMb * 2048;
    stPartition.EndtCHS = dwEndMb * 2048;
  }
  static void Partition(DiskPartitionEXStruct& stPartition, const char* pszNode, uint64_t qwStartMb, uint64_t qwEndMb) {
    stPartition.Valid = 1;
    std::strncpy(stPartition.DevNode, pszNode, sizeof stPartition.DevNode);
    stPartition.Capacity = qwEndMb - qwStartMb;
    stPartition.StartCHS = qwStartMb * 2048;
    stPartition.EndtCHS = qwEndMb * 2048;
  }
  void LoadBasic(const StorageCfgStruct& stDisk) {
    ASSERT_EQ(Load(tagDeviceBlocks(4)), 0);
    NvrCommon::ActiveDeviceContext().bExtendedDiskLayout = false;
    NvrConfig::CConfigStore::Instance().Mirror().m_stStorage.stWorking = stDisk;
  }
  void LoadExtended(const StorageCfgEXStruct& stDisk) {
    ASSERT_EQ(Load(tagDeviceBlocks(4)), 0);
    NvrConfig::CConfigStore::Instance().Mirror().m_stStorageEx.stWorking = stDisk;
  }
  static std::vector<std::string> Texts(const NvrConfig::tagPartitionRow& stRow) {
    std::vector<std::string> vecTexts;
    for (const auto& stItem : stRow.vecItems) vecTexts.push_back(stItem.strFirst);
    return vecTexts;
  }
};

TEST_F(DiskModelsFixture, BasicLayoutSegments) {
  auto pBlock = std::make_unique<StorageCfgStruct>();
  pBlock->Valid = 1;
  DiskStruct& stDisk = pBlock->Disk[1];
  stDisk.Valid = stDisk.Enable = 1;
  stDisk.Capacity = 60000;
  stDisk.PartitionCount = 3;
  // A leading free space of 1025 MB, sda5, a hole of 8 MB (hidden), sda1 (slot order is not
  // disk order), then 9 MB free at the end.
  Partition(stDisk.PartitionInfo[0], "/dev/sda1", 30008, 59991);
  Partition(stDisk.PartitionInfo[2], "/dev/sda5", 1025, 30000);
  pBlock->Disk[0].Valid = 1;  // valid but not enabled: no row here
  LoadBasic(*pBlock);
  std::vector<NvrConfig::tagPartitionRow> vecRows;
  ASSERT_TRUE(NvrConfig::PartitionRows(vecRows));
  ASSERT_EQ(vecRows.size(), 1u);
  EXPECT_EQ(vecRows[0].nSlot, 1);
  EXPECT_EQ(vecRows[0].strDeviceName, "sda");
  EXPECT_EQ(Texts(vecRows[0]), (std::vector<std::string>{"1.0GB", "sda5 28.3GB", "sda1 29.3GB", "9MB"}));
  const auto& vecItems = vecRows[0].vecItems;
  EXPECT_EQ(vecItems[0].dwFillColour, NvrConfig::kColourGrey);
  EXPECT_EQ(vecItems[0].dwData, 1025u);
  EXPECT_EQ(vecItems[1].dwFillColour, NvrConfig::kColourBlue);
  EXPECT_EQ(vecItems[1].dwData, 2u);
  EXPECT_STREQ(vecItems[2].pszSecondKey, "IDS_DISK_PARTITION_TYPE_0");
  EXPECT_EQ(vecItems[2].dwFillColour, NvrConfig::kColourRed);

  // What the items allow.
  EXPECT_TRUE(NvrConfig::PartitionButtons(true, NvrConfig::kColourGrey).bCreate);
  EXPECT_TRUE(NvrConfig::PartitionButtons(true, NvrConfig::kColourBlue).bDelete);
  const NvrConfig::tagPartitionButtons stRed = NvrConfig::PartitionButtons(true, NvrConfig::kColourRed);
  EXPECT_TRUE(stRed.bFormat && !stRed.bDelete && !stRed.bCreate);
  EXPECT_FALSE(NvrConfig::PartitionButtons(false, NvrConfig::kColourGrey).bCreate);
  uint64_t qwLargest = 0;
  EXPECT_TRUE(NvrConfig::CreatePartitionLimit(1, 1025, qwLargest));
  EXPECT_FALSE(NvrConfig::CreatePartitionLimit(1, 2, qwLargest));  // a partition slot, not a size
  NvrConfig::tagDiskRequest stRequest;
  ASSERT_TRUE(NvrConfig::PartitionRequest(NvrConfig::eDiskOperation::eDeletePartition, 1, 2, 0, stRequest));
  EXPECT_EQ(stRequest.dwParam2, 2u);
  EXPECT_EQ(stRequest.strName, "/dev/sda5");
  EXPECT_FALSE(NvrConfig::PartitionRequest(NvrConfig::eDiskOperation::eFormatPartition, 1, 1, 0, stRequest));
  EXPECT_FALSE(NvrConfig::PartitionRequest(NvrConfig::eDiskOperation::eFormatPartition, 0, 0, 0, stRequest));
  uint64_t qwShown = 0;
  EXPECT_STREQ(NvrConfig::CheckPartitionSize(9999, 1025, qwShown), "IDS_DISK_CREATE_PRARTITION_LESS_ERROR");
  EXPECT_EQ(qwShown, 10000u);
  EXPECT_STREQ(NvrConfig::CheckPartitionSize(20000, 15000, qwShown), "IDS_DISK_CREATE_PRARTITION_GREAT_ERROR");
  EXPECT_EQ(qwShown, 15000u);
  EXPECT_EQ(NvrConfig::CheckPartitionSize(12000, 15000, qwShown), nullptr);
}

TEST_F(DiskModelsFixture, BasicLayoutOverlappingPartitionsKeepTheirSlots) {
  // sdb5 runs past the start of sdb6 (found by the fuzz target): sdb5 is cut at sdb6's start and
  // keeps naming its own record, not a size taken for a slot.
  auto pBlock = std::make_unique<StorageCfgStruct>();
  pBlock->Valid = 1;
  DiskStruct& stDisk = pBlock->Disk[0];
  stDisk.Valid = stDisk.Enable = 1;
  stDisk.Capacity = 100000;
  stDisk.PartitionCount = 2;
  Partition(stDisk.PartitionInfo[0], "/dev/sdb5", 0, 80000);
  Partition(stDisk.PartitionInfo[1], "/dev/sdb6", 50000, 90000);
  LoadBasic(*pBlock);
  std::vector<NvrConfig::tagPartitionRow> vecRows;
  ASSERT_TRUE(NvrConfig::PartitionRows(vecRows));
  ASSERT_EQ(vecRows.size(), 1u);
  EXPECT_EQ(Texts(vecRows[0]), (std::vector<std::string>{"sdb5 78.1GB", "sdb6 39.1GB", "19.5GB"}));
  EXPECT_EQ(vecRows[0].vecItems[0].dwData, 0u);
  EXPECT_EQ(vecRows[0].vecItems[1].dwData, 1u);
}

TEST_F(DiskModelsFixture, ExtendedLayoutSegmentsOfAFourTebibyteDisk) {
  auto pBlock = std::make_unique<StorageCfgEXStruct>();
  pBlock->Valid = 1;
  DiskEXStruct& stDisk = pBlock->DiskArray[0];
  stDisk.Valid = stDisk.Enable = 1;
  const uint64_t qwFourTiB = 4ull * 1024 * 1024;  // MB
  stDisk.Capacity = qwFourTiB;
  stDisk.PartitionCount = 2;
  // Listed in the record after its successor; a leading free space that this layout never lists.
  Partition(stDisk.PartitionInfoArray[0], "/dev/sdb6", 3000000, 4000000);
  Partition(stDisk.PartitionInfoArray[1], "/dev/sdb5", 100000, 2000000);
  LoadExtended(*pBlock);
  std::vector<NvrConfig::tagPartitionRow> vecRows;
  ASSERT_TRUE(NvrConfig::PartitionRows(vecRows));
  ASSERT_EQ(vecRows.size(), 1u);
  EXPECT_EQ(Texts(vecRows[0]),
            (std::vector<std::string>{"sdb5 1855.5GB", "976.6GB", "sdb6 976.6GB", "189.7GB"}));
  EXPECT_EQ(vecRows[0].vecItems[0].dwData, 1u);
  EXPECT_EQ(vecRows[0].vecItems[1].dwData, (3000000u - 2000000u) - 1u);  // the 2-sector gap rounds down

  // No partitions: the whole capacity is free. A partition without a name stops the listing.
  NvrConfig::CConfigStore::Instance().Mirror().m_stStorageEx.stWorking.DiskArray[0].PartitionCount = 0;
  ASSERT_TRUE(NvrConfig::PartitionRows(vecRows));
  EXPECT_EQ(Texts(vecRows[0]), std::vector<std::string>{"4096.0GB"});
  DiskEXStruct& stWorking = NvrConfig::CConfigStore::Instance().Mirror().m_stStorageEx.stWorking.DiskArray[0];
  stWorking.PartitionCount = 2;
  std::strcpy(stWorking.PartitionInfoArray[0].DevNode, "sdb6");
  EXPECT_FALSE(NvrConfig::PartitionRows(vecRows));
  ASSERT_EQ(vecRows.size(), 1u);
  EXPECT_EQ(Texts(vecRows[0]), std::vector<std::string>{"sdb5 1855.5GB"});
}

TEST_F(DiskModelsFixture, GroupRowsAndChannels) {
  auto pBlock = std::make_unique<StorageCfgEXStruct>();
  pBlock->Valid = 1;
  DiskEXStruct& stDisk = pBlock->DiskArray[0];
  stDisk.Valid = stDisk.Enable = 1;
  stDisk.Capacity = 100000;
  stDisk.PartitionCount = 2;
  Partition(stDisk.PartitionInfoArray[0], "/dev/sda5", 0, 40960);
  Partition(stDisk.PartitionInfoArray[1], "/dev/sda6", 40960, 61440);
  DiskGroupStruct* aGroups = pBlock->DiskGroupArray;
  aGroups[0] = {1, 1, 0, 0x00FF, 86400, 2, {}};
  std::strcpy(aGroups[0].PartitionList[0], "/dev/sda5");
  std::strcpy(aGroups[0].PartitionList[1], "/dev/gone");
  aGroups[1] = {1, 1, 1, 0x0F0F, 86400, 0, {}};
  aGroups[2] = {1, 1, 3, 0, 86400, 0, {}};
  aGroups[3] = {1, 1, 2, 0x00FF, 86400, 1, {}};
  std::strcpy(aGroups[3].PartitionList[0], "/dev/sda6");
  LoadExtended(*pBlock);
  NvrCommon::SetResourceLanguage(0);
  // Without advanced storage management only the normal group.
  std::vector<NvrConfig::tagGroupRow> vecRows = NvrConfig::GroupRows();
  ASSERT_EQ(vecRows.size(), 1u);
  EXPECT_EQ(vecRows[0].strFirst, "普通");
  EXPECT_EQ(vecRows[0].strSecond, "40.0GB");
  ASSERT_EQ(vecRows[0].vecItems.size(), 1u);  // the missing partition adds nothing
  NvrConfig::CConfigStore::Instance().m_stCustom.stWorking.Storage.WorkMode = 1;
  vecRows = NvrConfig::GroupRows();
  ASSERT_EQ(vecRows.size(), 4u);
  EXPECT_EQ(vecRows[1].strSecond, "-");
  EXPECT_TRUE(vecRows[1].bRedText);
  EXPECT_TRUE(vecRows[1].vecItems.at(0).bNotPartitioned);
  EXPECT_FALSE(NvrConfig::GroupButtons(&vecRows[2]).bChannels);  // backup
  EXPECT_TRUE(NvrConfig::GroupButtons(&vecRows[3]).bChannels);
  EXPECT_FALSE(NvrConfig::GroupButtons(nullptr).bSettings);

  // The normal group records channels 1-8: the other rows edit those only.
  using C = NvrConfig::CGroupChannels;
  C channels;
  EXPECT_EQ(channels.Editable(), 8);
  EXPECT_FALSE(channels.Checked(C::eAlarm, 8));  // channels 9-16 are not shown checked
  EXPECT_EQ(channels.Mask(C::eAlarm), 0x0F0Fu);   // but stay in the mask
  EXPECT_FALSE(channels.Enabled(C::eAlarm, 8));
  EXPECT_FALSE(channels.Enabled(C::eNormal, 0));
  EXPECT_EQ(channels.AllBox(C::eAlarm), C::eAllBox::eIndeterminate);
  EXPECT_EQ(channels.AllBox(C::eRedundant), C::eAllBox::eChecked);
  channels.ClickAll(C::eAlarm);
  EXPECT_EQ(channels.Mask(C::eAlarm), 0x0FFFu);
  channels.ClickChannel(C::eRedundant, 0);
  channels.ClickChannel(C::eRedundant, 12);  // not editable
  EXPECT_EQ(channels.Mask(C::eRedundant), 0xFEu);
  // The alarm mask goes first; after its success the redundant one.
  ASSERT_EQ(channels.Start(fake, kUser), C::eOutcome::eWaiting);
  EXPECT_EQ(fake.CallsOf("KestoCIU_DiskGroupManage").back().vecArguments, (std::vector<int64_t>{kUser, 6, 1, 0, 0x0FFF}));
  ASSERT_EQ(channels.OnResult(fake, kUser, 0), C::eOutcome::eWaiting);
  EXPECT_EQ(fake.CallsOf("KestoCIU_DiskGroupManage").back().vecArguments, (std::vector<int64_t>{kUser, 6, 2, 0, 0xFE}));
  ASSERT_EQ(channels.OnResult(fake, kUser, 3), C::eOutcome::eDone);
  // The refused redundant mask is reported; only the alarm mask reaches copy A.
  EXPECT_TRUE(channels.ApplyResults());
  EXPECT_EQ(NvrConfig::CDiskBlock::Group(1)->BindChannelMask, 0x0FFF);
  EXPECT_EQ(NvrConfig::CDiskBlock::Group(3)->BindChannelMask, 0x00FF);

  // Unchanged masks: nothing is sent.
  fake.ClearCalls();
  C unchanged;
  EXPECT_EQ(unchanged.Start(fake, kUser), C::eOutcome::eNothingSent);
  EXPECT_TRUE(fake.CallsOf("KestoCIU_DiskGroupManage").empty());
  // A normal group that records nothing: the other rows are read-only and send nothing.
  NvrConfig::CDiskBlock::Group(0)->BindChannelMask = 0;
  C readOnly;
  EXPECT_EQ(readOnly.Editable(), 0);
  readOnly.ClickAll(C::eAlarm);
  EXPECT_EQ(readOnly.Start(fake, kUser), C::eOutcome::eNothingSent);
  EXPECT_TRUE(fake.CallsOf("KestoCIU_DiskGroupManage").empty());
}

// The alarm and redundant rows edit the first N channels only (N = the normal group's channels);
// the stored bits at and above N go back to the device as they were.
TEST_F(DiskModelsFixture, GroupChannelsKeepTheChannelsTheDialogDoesNotShow) {
  struct tagCase {
    const char* pszName;
    int32_t nNormalMask, nAlarmMask, nRedundantMask;
    std::vector<int32_t> vecAlarmClicks;  // -1 = the all-box
    std::vector<int32_t> vecRedundantClicks;
    std::vector<std::vector<int64_t>> vecSent;  // {Param1, mask} per request, in order
  };
  const tagCase aCases[] = {
      {"no edit, bits above N", 0x00FF, 0x0F0F, 0xF000, {}, {}, {}},
      {"no edit, only bits above N", 0x000F, 0xFFF0, 0x0100, {}, {}, {}},
      {"one channel changed", 0x00FF, 0x0F0F, 0xF000, {0}, {}, {{1, 0x0F0E}}},
      {"the all-box clears the first N only", 0x00FF, 0x0F0F, 0xF0FF, {-1, -1}, {-1}, {{1, 0x0F00}, {2, 0xF000}}},
      {"the all-box sets the first N only", 0x000F, 0xFF00, 0x0000, {-1}, {}, {{1, 0xFF0F}}},
      {"changed then changed back", 0x00FF, 0x0F0F, 0xF000, {3, 3}, {7}, {{2, 0xF080}}},
  };
  using C = NvrConfig::CGroupChannels;
  for (const tagCase& stCase : aCases) {
    SCOPED_TRACE(stCase.pszName);
    auto pBlock = std::make_unique<StorageCfgEXStruct>();
    pBlock->Valid = 1;
    pBlock->DiskGroupArray[0] = {1, 1, 0, stCase.nNormalMask, 86400, 0, {}};
    pBlock->DiskGroupArray[1] = {1, 1, 1, stCase.nAlarmMask, 86400, 0, {}};
    pBlock->DiskGroupArray[2] = {1, 1, 2, stCase.nRedundantMask, 86400, 0, {}};
    LoadExtended(*pBlock);
    fake.ClearCalls();
    C channels;
    for (int32_t nClick : stCase.vecAlarmClicks) nClick < 0 ? channels.ClickAll(C::eAlarm) : channels.ClickChannel(C::eAlarm, nClick);
    for (int32_t nClick : stCase.vecRedundantClicks)
      nClick < 0 ? channels.ClickAll(C::eRedundant) : channels.ClickChannel(C::eRedundant, nClick);
    C::eOutcome eOutcome = channels.Start(fake, kUser);
    std::vector<std::vector<int64_t>> vecSent;
    while (eOutcome == C::eOutcome::eWaiting && vecSent.size() < 4) {
      const std::vector<int64_t> vecArguments = fake.CallsOf("KestoCIU_DiskGroupManage").back().vecArguments;
      ASSERT_EQ(vecArguments.size(), 5u);
      EXPECT_EQ(vecArguments[1], 6);
      vecSent.push_back({vecArguments[2], vecArguments[4]});
      eOutcome = channels.OnResult(fake, kUser, 0);
    }
    EXPECT_EQ(vecSent, stCase.vecSent);
    EXPECT_EQ(fake.CallsOf("KestoCIU_DiskGroupManage").size(), stCase.vecSent.size());
    EXPECT_EQ(eOutcome, stCase.vecSent.empty() ? C::eOutcome::eNothingSent : C::eOutcome::eDone);
    EXPECT_FALSE(channels.ApplyResults());
    // Copy A holds what the device took; a group that was not sent keeps its stored mask.
    for (const std::vector<int64_t>& vecOne : vecSent)
      EXPECT_EQ(NvrConfig::CDiskBlock::Group(static_cast<int32_t>(vecOne[0]))->BindChannelMask, vecOne[1]);
    if (vecSent.empty()) {
      EXPECT_EQ(NvrConfig::CDiskBlock::Group(1)->BindChannelMask, stCase.nAlarmMask);
      EXPECT_EQ(NvrConfig::CDiskBlock::Group(2)->BindChannelMask, stCase.nRedundantMask);
    }
  }
}

TEST_F(DiskModelsFixture, PartitionManagerAddsBeforeRemovesAndStopsAtAFailure) {
  EXPECT_EQ(NvrConfig::PartitionNameToId("/dev/sda5"), 's' | 'd' << 8 | 'a' << 16 | 5u << 24);
  EXPECT_EQ(NvrConfig::PartitionNameToId("sda5"), 'd' | 'a' << 8 | 5u << 24);
  EXPECT_EQ(NvrConfig::PartitionNameToId("sda"), 'd' | 'a' << 8);
  EXPECT_EQ(NvrConfig::PartitionNameToId("5"), 0u);
  EXPECT_EQ(NvrConfig::PartitionNameToId("/dev/sdb300"), 's' | 'd' << 8 | 'b' << 16 | (300u & 0xFF) << 24);

  auto pBlock = std::make_unique<StorageCfgEXStruct>();
  pBlock->Valid = 1;
  DiskEXStruct& stDisk = pBlock->DiskArray[0];
  stDisk.Valid = 1;  // not enabled: still offered
  stDisk.PartitionCount = 5;
  const char* apszNodes[5] = {"/dev/sda1", "/dev/sda5", "/dev/sda6", "/dev/sda7", "/dev/sda8"};
  for (int n = 0; n < 5; ++n) Partition(stDisk.PartitionInfoArray[n], apszNodes[n], n * 1000, n * 1000 + 1000);
  pBlock->DiskGroupArray[0] = {1, 1, 0, 0, 0, 1, {}};
  std::strcpy(pBlock->DiskGroupArray[0].PartitionList[0], "/dev/sda5");
  pBlock->DiskGroupArray[1] = {1, 0, 1, 0, 0, 1, {}};  // a disabled group still owns its partition
  std::strcpy(pBlock->DiskGroupArray[1].PartitionList[0], "/dev/sda8");
  LoadExtended(*pBlock);

  NvrConfig::CPartitionManager manager(0);
  EXPECT_EQ(manager.Available(), (std::vector<std::string>{"/dev/sda6", "/dev/sda7"}));
  EXPECT_EQ(manager.Members(), std::vector<std::string>{"/dev/sda5"});
  // Out and back in: no change.
  ASSERT_TRUE(manager.MoveOut(0));
  ASSERT_TRUE(manager.MoveIn(2));
  EXPECT_FALSE(manager.CollectChanges());
  EXPECT_FALSE(manager.MoveIn(7));

  ASSERT_TRUE(manager.MoveIn(0));  // sda6 in
  ASSERT_TRUE(manager.MoveIn(0));  // sda7 in
  ASSERT_TRUE(manager.MoveOut(0));  // sda5 out
  ASSERT_TRUE(manager.CollectChanges());
  EXPECT_EQ(manager.Adds(), (std::vector<std::string>{"/dev/sda6", "/dev/sda7"}));
  EXPECT_EQ(manager.Removes(), std::vector<std::string>{"/dev/sda5"});
  const char* pszTip = nullptr;
  std::string strName;
  using S = NvrConfig::CPartitionManager::eStep;
  ASSERT_EQ(manager.Step(fake, kUser, 0, &pszTip, &strName), S::eSent);
  EXPECT_STREQ(pszTip, "IDS_DISK_GROUP_ADD_PARTITION_TIP");
  EXPECT_EQ(strName, "/dev/sda6");
  EXPECT_EQ(fake.CallsOf("KestoCIU_DiskGroupManage").back().vecArguments,
            (std::vector<int64_t>{kUser, 7, 0, NvrConfig::PartitionNameToId("/dev/sda6"), 0}));
  const DiskGroupStruct& stGroup = *NvrConfig::CDiskBlock::Group(0);
  EXPECT_EQ(stGroup.PartitionCount, 2);
  EXPECT_STREQ(stGroup.PartitionList[1], "/dev/sda6");
  // The second add is refused by the unit: the run ends, the first add stays in the record.
  fake.QueueResult("KestoCIU_DiskGroupManage", 19);
  EXPECT_EQ(manager.Step(fake, kUser, 0, &pszTip, &strName), S::eFailed);
  EXPECT_EQ(stGroup.PartitionCount, 2);
  // A failure result ends it too.
  EXPECT_EQ(manager.Step(fake, kUser, 5, &pszTip, &strName), S::eFailed);

  // Again from the record: sda7 in, sda5 out; the removal shifts the names.
  manager.LoadLists();
  ASSERT_TRUE(manager.MoveIn(0));
  ASSERT_TRUE(manager.MoveOut(0));
  ASSERT_TRUE(manager.CollectChanges());
  ASSERT_EQ(manager.Step(fake, kUser, 0, &pszTip, &strName), S::eSent);
  ASSERT_EQ(manager.Step(fake, kUser, 0, &pszTip, &strName), S::eSent);
  EXPECT_STREQ(pszTip, "IDS_DISK_GROUP_DEL_PARTITION_TIP");
  EXPECT_EQ(manager.Step(fake, kUser, 0, &pszTip, &strName), S::eFinished);
  EXPECT_EQ(stGroup.PartitionCount, 2);
  EXPECT_STREQ(stGroup.PartitionList[0], "/dev/sda6");
  EXPECT_STREQ(stGroup.PartitionList[1], "/dev/sda7");
  EXPECT_EQ(stGroup.PartitionList[2][0], '\0');
  // Exit while one runs: nothing more after its result.
  EXPECT_TRUE(NvrConfig::CPartitionManager::IsStepEvent(7));
  EXPECT_FALSE(NvrConfig::CPartitionManager::IsStepEvent(6));
}

TEST_F(DiskModelsFixture, PartitionManagerRefusesMoreThanThirtyTwoNames) {
  auto pBlock = std::make_unique<StorageCfgEXStruct>();
  pBlock->Valid = 1;
  for (int nDisk = 0; nDisk < 3; ++nDisk) {
    DiskEXStruct& stDisk = pBlock->DiskArray[nDisk];
    stDisk.Valid = 1;
    stDisk.PartitionCount = 16;
    for (int n = 0; n < 16; ++n) {
      const std::string strNode = "/dev/sd" + std::string(1, static_cast<char>('a' + nDisk)) + std::to_string(n + 5);
      Partition(stDisk.PartitionInfoArray[n], strNode.c_str(), n * 1000, n * 1000 + 1000);
    }
  }
  pBlock->DiskGroupArray[0] = {1, 1, 0, 0, 0, 0, {}};
  LoadExtended(*pBlock);
  NvrConfig::CPartitionManager manager(0);
  ASSERT_EQ(manager.Available().size(), 48u);
  int nMoved = 0;
  while (manager.MoveIn(0)) ++nMoved;
  EXPECT_EQ(nMoved, 32);
  EXPECT_EQ(manager.Members().size(), 32u);
  bool bOver = false;
  EXPECT_TRUE(manager.CollectChanges(&bOver));
  EXPECT_FALSE(bOver);
  EXPECT_EQ(manager.Adds().size(), 32u);
}

}  // namespace
}  // namespace NvrConfigTest
