// The storage pages' rows and requests over storage blocks (127: 8 disks of 15 partitions), and
// the storage copy shared with the disk group page.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ActiveDeviceContext.h"
#include "CameraFixture.h"
#include "ConfigStore.h"
#include "DiskBlock.h"
#include "DiskGroupPage.h"
#include "DiskPagesModel.h"
#include "StorageBlockFill.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;
using NvrConfig::eDiskOperation;

// Partition bounds are in sectors while capacities and spare space are in MB, so the cases
// multiply MB by this factor. The first case shows the scale: sectors 2,048 to 20,973,568 are
// 20,971,520 sectors, which is 10,240 MB at 2,048 sectors per MB.
constexpr uint32_t kMb = kSectorsPerMb;

// A storage block with disks filled by the cases.
class DiskPagesTest : public ::testing::Test {
 protected:
  // Both row builders return nothing for a block whose Valid word is 0, so a case that puts in a
  // new block has to set this word again itself.
  void SetUp() override { pBlock->Valid = 1; }
  // The reference points into the current block, so a case can go on changing the disk after the
  // call. It dangles as soon as pBlock is replaced, which is why the looping cases add their disk
  // again in each round. The slot number ends the disk's name: slot 0 becomes "DISK-0".
  DiskStruct& AddDisk(int32_t nSlot, uint32_t dwCapacityMb, int32_t nType = 1) {
    return FillDisk(*pBlock, nSlot, dwCapacityMb, nType, "DISK-");
  }
  // k is the record's index within the disk, not its place on the disk. The end sector is
  // exclusive: 0 to 1,024 * kMb is exactly 1,024 MB. The spare MB matter to the disk list alone,
  // which adds them up for its free column.
  static void AddPartition(DiskStruct& stDisk, int32_t k, const char* pszNode, uint32_t dwStart, uint32_t dwEnd,
                           uint32_t dwSpareMb = 0) {
    FillPartition(stDisk, k, pszNode, dwStart, dwEnd, dwSpareMb);
  }
  // Turns a row into strings that can be compared in one go. Any colour other than kItemFree is
  // written as "part", so this does not tell a format-only item from an ordinary partition; the
  // button case covers that difference.
  std::vector<std::string> Texts(const tagCameraPartitionRow& stRow) const {
    std::vector<std::string> vecTexts;
    for (const auto& stItem : stRow.vecItems)
      vecTexts.push_back(stItem.strFirst + (stItem.dwColour == kItemFree ? " free" : " part"));
    return vecTexts;
  }
  // Held by pointer so that a looping case can swap in a new block, leaving no disk or partition
  // record from the round before.
  std::unique_ptr<StorageCfgStruct> pBlock = std::make_unique<StorageCfgStruct>();
};

// The areas follow from the sorted bounds. Between the partitions lie 41,945,088 - 20,973,568 =
// 20,971,520 sectors, or 10,240 MB. The second partition ends at MB 30,721 of 102,400, which
// leaves 71,679 MB and rounds to 70.0GB.
TEST_F(DiskPagesTest, PartitionsAndFreeAreasInSectorOrder) {
  // 102,400 MB; partitions 2,048..20,973,568 and 41,945,088..62,916,608, listed out of order.
  DiskStruct& stDisk = AddDisk(0, 102400);
  AddPartition(stDisk, 0, "/dev/sda2", 41945088, 62916608);
  AddPartition(stDisk, 1, "/dev/sda1", 2048, 20973568);
  const auto vecRows = CameraPartitionRows(*pBlock);
  ASSERT_EQ(vecRows.size(), 1u);
  // The 1 MB before the first partition gets no item.
  EXPECT_EQ(Texts(vecRows[0]),
            (std::vector<std::string>{"sda1 10.0GB part", "10.0GB free", "sda2 10.0GB part", "70.0GB free"}));
  EXPECT_EQ(vecRows[0].vecItems[0].dwData, 1u);  // the partition's record index
  // What dwData means depends on the item: a record index for a partition, a size for a free area.
  // The drawn order is sda1, sda2 but the records were filled the other way round, so the second
  // partition has to carry index 0, or a button would act on the wrong one.
  EXPECT_EQ(vecRows[0].vecItems[2].dwData, 0u);
  EXPECT_EQ(vecRows[0].vecItems[1].dwData, 10240u);  // a free area's size in MB
  EXPECT_STREQ(vecRows[0].vecItems[0].pszSecondKey, "IDS_DISK_PARTITION_TYPE_1");
  EXPECT_STREQ(vecRows[0].vecItems[1].pszSecondKey, "IDS_DISK_PARTITION_TYPE_2");
  EXPECT_EQ(vecRows[0].strCapacity, "100.0GB");
  EXPECT_EQ(vecRows[0].strDeviceName, "sda");
}

TEST_F(DiskPagesTest, FreeAreaTextsAroundOneGigabyteAndTheSmallestShown) {
  struct {
    uint32_t dwFreeMb;
    const char* pszShown;  // null: no item
  } const aCases[] = {{1024, "1024MB"}, {1025, "1.0GB"}, {9, "9MB"}, {8, nullptr}, {3000, "2.9GB"}};
  for (const auto& c : aCases) {
    pBlock = std::make_unique<StorageCfgStruct>();
    pBlock->Valid = 1;
    DiskStruct& stDisk = AddDisk(0, 1000 + c.dwFreeMb);
    AddPartition(stDisk, 0, "/dev/sda1", 0, 1000 * kMb);
    const auto vecRows = CameraPartitionRows(*pBlock);
    ASSERT_EQ(vecRows.size(), 1u);
    // The partition itself is the first item, and a free area large enough to show makes the
    // second.
    const std::size_t expected = c.pszShown != nullptr ? 2 : 1;
    ASSERT_EQ(vecRows[0].vecItems.size(), expected) << c.dwFreeMb;
    if (c.pszShown != nullptr) {
      EXPECT_EQ(vecRows[0].vecItems[1].strFirst, c.pszShown) << c.dwFreeMb;
    }
  }
}

// The device name is the text after the "/" without its closing digits, and for mmcblk nodes
// without the "p" as well: "mmcblk0p1" gives "mmcblk0". A node that yields no name leaves the
// choice to the next record, and its own item then shows just the size.
TEST_F(DiskPagesTest, DeviceNamesAndItemTextsFromPartitionNodes) {
  struct {
    const char* pszFirstNode;  // the first record (may be without a name)
    const char* pszSecondNode;
    const char* pszName;
    const char* pszFirstItem;
  } const aCases[] = {
      {"/dev/mmcblk0p1", "/dev/mmcblk0p2", "mmcblk0", "mmcblk0p1 1.0GB"},
      {"/dev/sdb12", "/dev/sdb13", "sdb", "sdb12 1.0GB"},
      {"sda1", "/dev/sdc1", "sdc", "1.0GB"},       // no "/": no name, the next record gives it
      {"/dev/", "/dev/hda3", "hda", "1.0GB"},      // nothing after the "/"
      {"/dev/123", "/dev/sda1", "1", "123 1.0GB"},  // one character stays
  };
  for (const auto& c : aCases) {
    pBlock = std::make_unique<StorageCfgStruct>();
    pBlock->Valid = 1;
    DiskStruct& stDisk = AddDisk(0, 2048);
    // The two partitions fill the 2,048 MB disk, so no free area joins the items. A partition of
    // 1,024 MB reads "1.0GB", while a free area of that size reads "1024MB": the two kinds of item
    // do not share the same limit for changing to GB.
    AddPartition(stDisk, 0, c.pszFirstNode, 0, 1024 * kMb);
    AddPartition(stDisk, 1, c.pszSecondNode, 1024 * kMb, 2048 * kMb);
    const auto vecRows = CameraPartitionRows(*pBlock);
    ASSERT_EQ(vecRows.size(), 1u);
    EXPECT_EQ(vecRows[0].strDeviceName, c.pszName) << c.pszFirstNode;
    EXPECT_EQ(vecRows[0].vecItems.at(0).strFirst, c.pszFirstItem) << c.pszFirstNode;
  }
}

// The known types are single bits from 1 to 32. A value with two bits set, such as 3, is not split
// up but counts as unknown, like 0 and negative values.
TEST_F(DiskPagesTest, DiskTypeTexts) {
  struct {
    int32_t nType;
    const char* pszKey;
  } const aCases[] = {{1, "IDS_DISK_HD"},     {2, "IDS_DISK_USB"}, {4, "IDS_DISK_CDROM"},  {8, "IDS_DISK_SD"},
                      {16, "IDS_DISK_IPSAN"}, {32, "IDS_DISK_NAS"}, {0, "IDS_DISK_UNKNOWN"}, {3, "IDS_DISK_UNKNOWN"},
                      {-1, "IDS_DISK_UNKNOWN"}};
  for (const auto& c : aCases) {
    // The block is kept from round to round here, so the type is cleared before the slot is filled
    // again. Reusing slot 5 also keeps the result at one row.
    pBlock->DiskTypeCfg.DiskType[5].Type = 0;
    AddDisk(5, 100, c.nType);
    const auto vecRows = CameraPartitionRows(*pBlock);
    ASSERT_EQ(vecRows.size(), 1u);
    EXPECT_STREQ(vecRows[0].pszTypeKey, c.pszKey) << c.nType;
  }
}

// A row's position and its disk's slot drift apart as soon as a slot is empty: with slots 0, 2 and
// 3 filled, row 1 is disk 2. Requests therefore have to be built from nSlot; using the row number
// would send an initialise or delete to a different disk.
TEST_F(DiskPagesTest, RowsKeepTheirDiskIndexAcrossEmptySlots) {
  AddDisk(0, 4096);
  DiskStruct& stDisk2 = AddDisk(2, 4096);
  // The first word says whether the mark counts and the second is the value that travels as the
  // request's dwParam3.
  stDisk2.DiskMark = {1, 0x5A5A};
  AddPartition(stDisk2, 0, "/dev/sdc1", 0, 2048 * kMb);
  DiskStruct& stDisk3 = AddDisk(3, 4096);
  stDisk3.Enable = 0;  // valid but not present: in the list, not on the partition page
  const auto vecRows = CameraPartitionRows(*pBlock);
  ASSERT_EQ(vecRows.size(), 2u);
  EXPECT_EQ(vecRows[1].nSlot, 2);
  const auto vecList = CameraDiskListRows(*pBlock);
  ASSERT_EQ(vecList.size(), 3u);
  EXPECT_EQ(vecList[1].nSlot, 2);
  EXPECT_EQ(vecList[1].strNumber, "2");
  EXPECT_EQ(vecList[2].nSlot, 3);

  // The second row's buttons act on disk 2 with its extra value.
  NvrConfig::tagDiskRequest stRequest;
  // One request object serves all four operations, so the builder has to overwrite what the
  // operation before left in it.
  for (eDiskOperation eOperation : {eDiskOperation::eInitialize, eDiskOperation::eDeletePartition,
                                    eDiskOperation::eFormatPartition, eDiskOperation::eUnmount}) {
    ASSERT_TRUE(CameraDiskRequest(*pBlock, eOperation, vecRows[1].nSlot, 0, stRequest));
    EXPECT_EQ(stRequest.eOperation, eOperation);
    EXPECT_EQ(stRequest.dwParam1, 2u);
    EXPECT_EQ(stRequest.dwParam3, 0x5A5Au);
  }
  // The object still holds the unmount request, the last one of the loop.
  EXPECT_EQ(stRequest.dwParam2, 0u);
  // Built again because the name is checked for the format request, which takes the partition's
  // full node, "/dev/" included, and not the shortened text of the row.
  ASSERT_TRUE(CameraDiskRequest(*pBlock, eDiskOperation::eFormatPartition, 2, 0, stRequest));
  EXPECT_EQ(stRequest.strName, "/dev/sdc1");
  // Without the mark's valid word the extra value is 0.
  stDisk2.DiskMark.Valid = 0;
  ASSERT_TRUE(CameraDiskRequest(*pBlock, eDiskOperation::eInitialize, 2, 0, stRequest));
  EXPECT_EQ(stRequest.dwParam3, 0u);
}

// The builder's return value is the guard between a stale or missing selection and a command to a
// disk. Partition operations need a valid record below the count; initialise needs a disk that is
// valid and present; unmount accepts a disk that is valid but not present.
TEST_F(DiskPagesTest, SelectionsOutsideTheDataMakeTheButtonsDoNothing) {
  DiskStruct& stDisk = AddDisk(1, 8192);
  AddPartition(stDisk, 0, "/dev/sdb1", 0, 1024 * kMb);
  AddPartition(stDisk, 1, "/dev/sdb2", 1024 * kMb, 2048 * kMb);
  stDisk.PartitionInfo[1].Valid = 0;
  AddDisk(2, 8192).Enable = 0;
  NvrConfig::tagDiskRequest stRequest;
  struct {
    eDiskOperation eOperation;
    int32_t nDisk;
    uint32_t dwItem;
    bool bAllowed;
  } const aCases[] = {
      {eDiskOperation::eFormatPartition, 1, 0, true},
      {eDiskOperation::eFormatPartition, 1, 1, false},   // invalid record
      {eDiskOperation::eDeletePartition, 1, 2, false},   // beyond the count
      {eDiskOperation::eDeletePartition, 8, 0, false},   // disk index above 7
      {eDiskOperation::eDeletePartition, -1, 0, false},
      {eDiskOperation::eInitialize, 0, 0, false},        // empty slot
      {eDiskOperation::eInitialize, 2, 0, false},        // not present
      {eDiskOperation::eUnmount, 2, 0, true},            // valid is enough to unmount
      {eDiskOperation::eSetKeepTime, 1, 0, false},       // not a button of these pages
  };
  for (const auto& c : aCases)
    EXPECT_EQ(CameraDiskRequest(*pBlock, c.eOperation, c.nDisk, c.dwItem, stRequest), c.bAllowed)
        << static_cast<int>(c.eOperation) << " " << c.nDisk << " " << c.dwItem;

  // A count the device filled beyond the 15 records is clamped; a negative one allows nothing.
  stDisk.PartitionCount = 99;
  // Index 14 is the last of the 15 records. With a count of 99 it is accepted and 15 is refused,
  // which shows that the array's size limits the index and not the count alone.
  AddPartition(stDisk, 14, "/dev/sdb15", 4096 * kMb, 5000 * kMb);
  // Set once more after the helper, so that the count is 99 in the checks whatever the helper
  // wrote there.
  stDisk.PartitionCount = 99;
  EXPECT_TRUE(CameraDiskRequest(*pBlock, eDiskOperation::eDeletePartition, 1, 14, stRequest));
  EXPECT_FALSE(CameraDiskRequest(*pBlock, eDiskOperation::eDeletePartition, 1, 15, stRequest));
  stDisk.PartitionCount = -3;
  EXPECT_FALSE(CameraDiskRequest(*pBlock, eDiskOperation::eDeletePartition, 1, 0, stRequest));
}

// Skipped records count neither as items nor as used space. With sda2 to sda4 left out, sda1 ends
// at MB 2,048 and sda5 runs from 4,096 to 6,144, so the gaps are 2,048 MB and 10,240 - 6,144 =
// 4,096 MB. The second gap includes the place where the refused sda3 would start.
TEST_F(DiskPagesTest, WrongPartitionRangesAreNotDrawn) {
  DiskStruct& stDisk = AddDisk(0, 10240);
  AddPartition(stDisk, 0, "/dev/sda1", 0, 2048 * kMb);
  AddPartition(stDisk, 1, "/dev/sda2", 6000 * kMb, 5000 * kMb + 1);  // inverted
  // The end is written straight into the record, giving a range from MB 6,000 back to MB 5,000.
  stDisk.PartitionInfo[1].EndtCHS = 5000 * kMb;
  AddPartition(stDisk, 2, "/dev/sda3", 9000 * kMb, 12000 * kMb);  // past the disk's end
  AddPartition(stDisk, 3, "/dev/sda4", 1000 * kMb, 3000 * kMb);   // over sda1
  AddPartition(stDisk, 4, "/dev/sda5", 4096 * kMb, 6144 * kMb);
  const auto vecRows = CameraPartitionRows(*pBlock);
  ASSERT_EQ(vecRows.size(), 1u);
  EXPECT_EQ(Texts(vecRows[0]), (std::vector<std::string>{"sda1 2.0GB part", "2.0GB free", "sda5 2.0GB part", "4.0GB free"}));

  // A record without sectors (as some devices report a whole-disk partition) stays selectable.
  DiskStruct& stBare = AddDisk(1, 4096);
  AddPartition(stBare, 0, "/dev/vda1", 0, 0);
  // With both sectors 0 the item's size comes from this field, 4,096 MB or 4.0GB. The record takes
  // up no sectors, so the whole disk still appears as free beside it.
  stBare.PartitionInfo[0].Capacity = 4096;
  const auto vecBare = CameraPartitionRows(*pBlock);
  ASSERT_EQ(vecBare.size(), 2u);
  EXPECT_EQ(Texts(vecBare[1]), (std::vector<std::string>{"vda1 4.0GB part", "4.0GB free"}));
}

// Capacity stays in GB however large it gets: 2,048 * 1,024 MB is "2048.0GB". The free column adds
// the spare space of the valid partitions, 1,024 + 512 = 1,536 MB or 1.5GB; the 100,000 MB of the
// invalid record would show at once if it were counted.
TEST_F(DiskPagesTest, TheDiskList) {
  struct {
    int32_t nState;
    const char* pszKey;  // empty: a state without a name of its own
  } const aCases[] = {{0, "IDS_DISK_STATE_0"}, {3, "IDS_DISK_STATE_3"}, {4, ""}, {-1, ""}};
  for (const auto& c : aCases) {
    DiskStruct& stDisk = AddDisk(0, 2048 * 1024);
    stDisk.RestState = c.nState;
    AddPartition(stDisk, 0, "/dev/sda1", 0, 1024 * kMb, 1024);
    AddPartition(stDisk, 1, "/dev/sda2", 1024 * kMb, 2048 * kMb, 512);
    AddPartition(stDisk, 2, "/dev/sda3", 2048 * kMb, 3072 * kMb, 100000);
    stDisk.PartitionInfo[2].Valid = 0;  // its spare space does not count
    const auto vecRows = CameraDiskListRows(*pBlock);
    ASSERT_EQ(vecRows.size(), 1u);
    EXPECT_EQ(vecRows[0].strStateKey, c.pszKey) << c.nState;
    EXPECT_EQ(vecRows[0].strName, "DISK-0");
    EXPECT_EQ(vecRows[0].strCapacity, "2048.0GB");
    EXPECT_EQ(vecRows[0].strFree, "1.5GB");
  }
  // The disk and its partitions are still in the block, so the empty results come from the block's
  // own Valid word.
  pBlock->Valid = 0;
  EXPECT_TRUE(CameraDiskListRows(*pBlock).empty());
  EXPECT_TRUE(CameraPartitionRows(*pBlock).empty());
}

// A partition, a format-only partition and a free area each get their own set of buttons. Without
// an item, or with a colour outside these three, all buttons go off, so an unknown item cannot
// start an operation.
TEST(DiskPageChoicesTest, ButtonsByItemColour) {
  struct {
    bool bItem;
    uint32_t dwColour;
    // No value is not the same as false: for the two partition colours the function gives no
    // decision on the initialise button, and a caller has to keep that apart from switching it
    // off.
    std::optional<bool> oInit, oDelete, oFormat;
  } const aCases[] = {
      {true, kItemPartition, std::nullopt, true, true},
      {true, kItemFormatOnly, std::nullopt, false, true},
      {true, kItemFree, true, false, false},
      {true, 0x123456, false, false, false},
      {false, kItemPartition, false, false, false},
  };
  for (const auto& c : aCases) {
    const tagPartitionPageButtons st = PartitionPageButtons(c.bItem, c.dwColour);
    EXPECT_EQ(st.oInitialise, c.oInit) << std::hex << c.dwColour;
    EXPECT_EQ(st.oDelete, c.oDelete) << std::hex << c.dwColour;
    EXPECT_EQ(st.oFormat, c.oFormat) << std::hex << c.dwColour;
  }
}

// The list has five entries, and times without one of their own fall back to entry 1, as 3,600 and
// 0 do. Every negative time tested maps to entry 4, whose stored value is INT32_MIN, so -5 does
// not survive a trip through the list.
TEST(DiskPageChoicesTest, RetentionItemsAndPackedPartitionIds) {
  struct {
    int32_t nSeconds, nItem;
  } const aRetention[] = {{3600, 1},    {86400, 1},  {172800, 2}, {604800, 3}, {0x7FFFFFFF, 0},
                          {INT32_MIN, 4}, {-5, 4},     {0, 1}};
  for (const auto& c : aRetention) EXPECT_EQ(CameraKeepTimeIndex(c.nSeconds), c.nItem) << c.nSeconds;
  EXPECT_EQ(NvrConfig::IndexToKeepTime(0), 0x7FFFFFFF);
  EXPECT_EQ(NvrConfig::IndexToKeepTime(4), INT32_MIN);

  // The id packs up to three characters before the closing digits into the low three bytes, first
  // character lowest, and the number into the top byte. For "mmcblk0p1" these are 'k', '0', 'p'
  // and 1. The top byte keeps only the low eight bits of the number, so 300 becomes 44.
  struct {
    const char* pszName;
    uint32_t dwId;
  } const aIds[] = {
      {"/dev/sda5", 's' | 'd' << 8 | 'a' << 16 | 5u << 24},
      {"/dev/mmcblk0p1", 'k' | '0' << 8 | 'p' << 16 | 1u << 24},
      {"/dev/sdb300", 's' | 'd' << 8 | 'b' << 16 | (300u & 0xFF) << 24},
      {"/dev/hd1", 'h' | 'd' << 8 | 1u << 24},
      {"5", 0},
      {"a1", 0},  // the digits start within the first two characters
      {"", 0},
      // Bare node names keep their first character.
      {"ab1", 'a' | 'b' << 8 | 1u << 24},
      {"sda5", 's' | 'd' << 8 | 'a' << 16 | 5u << 24},
      {"vda1", 'v' | 'd' << 8 | 'a' << 16 | 1u << 24},
      {"mmcblk0p12", 'k' | '0' << 8 | 'p' << 16 | 12u << 24},
      {"sda", 's' | 'd' << 8 | 'a' << 16},  // no number
      {"ab/c7", 'c' | 7u << 24},             // not past a "/"
      {"sd/7", 7u << 24},                     // no characters between the "/" and the digits
  };
  for (const auto& c : aIds) EXPECT_EQ(CameraPartitionId(c.pszName), c.dwId) << c.pszName;
}

// The storage copy goes to the disk group page with the advanced switch, and comes back.
class StorageShareTest : public CameraFixture {
 protected:
  // The configuration store and the active device context are shared by the whole process. Without
  // this the storage data and login handle 7 would reach the cases that run later.
  void TearDown() override {
    std::memset(&NvrConfig::CConfigStore::Instance().Mirror().m_stStorage.stWorking, 0, sizeof(StorageCfgStruct));
    NvrCommon::ResetActiveDeviceContext();
  }
};

// Follows one block through its three places: the camera's bytes, the mirror's working copy and
// the shared store the disk group page reads. Sharing copies from mirror to store, taking back
// copies from store to mirror, and a re-read brings both in line with the camera.
TEST_F(StorageShareTest, GroupSixReadsTheBlockAndTheGroupPageSeesIt) {
  std::vector<uint8_t> vecStorage(sizeof(StorageCfgStruct), 0);
  Set32(vecStorage, 0, 1);
  Set32(vecStorage, offsetof(StorageCfgStruct, DiskGroup) + 8, 2);  // group 0 is of type 2
  blocks[eBlock::eStorage] = vecStorage;
  // Byte 72 of the custom block is the switch that goes along with the storage copy; the disk
  // group page's side reads it through CustomSwitch.
  Set32(blocks[eBlock::eCustom], 72, 1);
  OpenGroups(CameraOfType(113), {1, 6});
  ShareStorage(mirror, 7);
  EXPECT_EQ(StorageCopy().DiskGroup[0].GroupType, 2);
  EXPECT_EQ(NvrConfig::CustomSwitch(72), 1);
  EXPECT_EQ(NvrCommon::ActiveDeviceContext().nLoginHandle, 7);
  EXPECT_FALSE(NvrCommon::ActiveDeviceContext().bExtendedDiskLayout);

  // A command changed the shared copy: the mirror takes it.
  NvrConfig::CConfigStore::Instance().Mirror().m_stStorage.stWorking.DiskGroup[0].DataKeepTime = 86400;
  TakeStorageBack(mirror);
  EXPECT_EQ(Get32(mirror.Working(eBlock::eStorage), offsetof(StorageCfgStruct, DiskGroup) + 16), 86400);

  // A re-read that fails keeps both copies; one that succeeds replaces both.
  camera.QueueGetResult(127, kWholeBlock, 20);
  EXPECT_EQ(RereadStorage(camera, mirror, 7), 20);
  EXPECT_EQ(StorageCopy().DiskGroup[0].DataKeepTime, 86400);
  // One failure was queued, so this read succeeds. The camera's own block never held the 86,400,
  // so the keep time returns to 0 in both copies: a re-read discards a change the camera does not
  // have.
  EXPECT_EQ(RereadStorage(camera, mirror, 7), 0);
  EXPECT_EQ(StorageCopy().DiskGroup[0].DataKeepTime, 0);
  EXPECT_EQ(Get32(mirror.Working(eBlock::eStorage), offsetof(StorageCfgStruct, DiskGroup) + 16), 0);
}

}  // namespace
}  // namespace CameraConfigTest
