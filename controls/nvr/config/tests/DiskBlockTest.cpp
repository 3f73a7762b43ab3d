/*
 * Checks how disk records are decoded, listed as rows and changed through device requests. Two
 * tests build raw records byte by byte and copy them into the structures, so offsets and field
 * widths are tested as well as values. The list test loads a block through the fixture and then
 * reads and changes it through the page functions, while a fake library records the calls and
 * returns queued results. The operation tests start a run, deliver an event on the fake's callback
 * thread and wait for it before they look at the state. The language and the layout flag are
 * shared state, so a test sets them before it relies on them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "ActiveDeviceContext.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "ControlUtilities.h"
#include "DiskBlock.h"
#include "DiskListPage.h"
#include "DiskOperation.h"
#include "LanguageDoc.h"
#include "PartitionPage.h"

namespace NvrConfigTest {
namespace {

using NvrConfig::CDiskOperationRun;
using NvrConfig::eDiskOperation;

// The two layouts' offsets the disk pages read.
static_assert(offsetof(StorageCfgStruct, Disk) == 12 && sizeof(DiskStruct) == 648 &&
              offsetof(StorageCfgStruct, DiskGroup) == 5196 && sizeof(StorageCfgStruct) == 9552);
// The distance between the two offsets gives the number of disk slots: (32528 - 272) / 1008 = 32
// here, against (5196 - 12) / 648 = 8 in the basic layout.
static_assert(offsetof(StorageCfgEXStruct, DiskArray) == 272 && sizeof(DiskEXStruct) == 1008 &&
              offsetof(StorageCfgEXStruct, DiskGroupArray) == 32528 && sizeof(StorageCfgEXStruct) == 49680);
static_assert(offsetof(DiskStruct, TypeName) == 56 && offsetof(DiskStruct, Capacity) == 92 &&
              offsetof(DiskStruct, PartitionCount) == 96 && offsetof(DiskStruct, PartitionInfo) == 100);
// The extended record swaps two fields: the partition count comes at 92 and the capacity, now
// eight bytes wide, at 96. The basic record has the capacity at 92 and the count at 96, so one
// decoder cannot serve both.
static_assert(offsetof(DiskEXStruct, TypeName) == 56 && offsetof(DiskEXStruct, PartitionCount) == 92 &&
              offsetof(DiskEXStruct, Capacity) == 96 && offsetof(DiskEXStruct, PartitionInfoArray) == 104);
static_assert(offsetof(DiskPartitionStruct, DevNode) == 4 && offsetof(DiskPartitionStruct, StartCHS) == 28 &&
              offsetof(DiskPartitionEXStruct, DevNode) == 8 && offsetof(DiskPartitionEXStruct, StartCHS) == 40);
static_assert(offsetof(DiskGroupStruct, DataKeepTime) == 16 && sizeof(DiskGroupStruct) == 536);

// Writes the lowest byte first, so 0xCAFE0001 is stored as 01 00 FE CA. The at() call throws when
// the offset runs past the record.
void Put32(std::vector<uint8_t>& vecBytes, std::size_t offset, uint32_t dwValue) {
  for (int i = 0; i < 4; ++i) vecBytes.at(offset + i) = static_cast<uint8_t>(dwValue >> (8 * i));
}
void Put64(std::vector<uint8_t>& vecBytes, std::size_t offset, uint64_t qwValue) {
  for (int i = 0; i < 8; ++i) vecBytes.at(offset + i) = static_cast<uint8_t>(qwValue >> (8 * i));
}
// Copies at most width characters and no closing zero. A shorter text ends properly only because
// the vector was filled with zeros; the caller must also keep offset plus width inside the record,
// since memcpy checks nothing.
void PutText(std::vector<uint8_t>& vecBytes, std::size_t offset, const char* pszText, std::size_t width) {
  std::memcpy(vecBytes.data() + offset, pszText, std::min(std::strlen(pszText), width));
}

TEST(DiskBlockTest, BasicRecordFromItsBytes) {
  std::vector<uint8_t> vecBytes(648, 0);
  Put32(vecBytes, 0, 1);
  Put32(vecBytes, 4, 0);           // not enabled
  Put32(vecBytes, 8, 1);           // the mark is valid
  Put32(vecBytes, 12, 0xCAFE0001);
  Put32(vecBytes, 16, 2);
  // The text has 34 characters and the field 32, so "OP" is cut off and no zero follows. The
  // decoder has to stop at the field's width and not read on into the bus number at 88.
  PutText(vecBytes, 56, "ST4000DM004-2CV104ABCDEFGHIJKLMNOP", 32);  // full field, no zero
  Put32(vecBytes, 88, 0);
  Put32(vecBytes, 92, 3815447);
  // The basic record holds 15 partition slots of 36 bytes from offset 100, so a count of 99 must
  // come back as 15.
  Put32(vecBytes, 96, 99);         // more partitions than slots
  // Slot 1 starts at 100 + 36 = 136. Slot 0 stays all zero, which shows that an invalid slot keeps
  // its place in the decoded list and does not move the later ones forward.
  Put32(vecBytes, 100 + 36 * 1, 1);
  PutText(vecBytes, 100 + 36 * 1 + 4, "/dev/sda2", 16);
  Put32(vecBytes, 100 + 36 * 1 + 20, 1024);
  Put32(vecBytes, 100 + 36 * 1 + 24, 512);
  Put32(vecBytes, 100 + 36 * 1 + 28, 2048);
  Put32(vecBytes, 100 + 36 * 1 + 32, 0xFFFFFFFFu);
  DiskStruct stDisk;
  std::memcpy(&stDisk, vecBytes.data(), sizeof stDisk);
  const NvrConfig::tagDiskInfo stInfo = NvrConfig::DecodeDisk(stDisk);
  EXPECT_TRUE(stInfo.bValid);
  EXPECT_FALSE(stInfo.bEnable);
  EXPECT_EQ(stInfo.dwMark, 0xCAFE0001u);
  EXPECT_EQ(stInfo.nRestState, 2);
  EXPECT_EQ(stInfo.strTypeName, "ST4000DM004-2CV104ABCDEFGHIJKLMN");
  EXPECT_EQ(stInfo.qwCapacity, 3815447u);
  EXPECT_EQ(stInfo.nPartitionCount, 15);
  ASSERT_EQ(stInfo.vecPartitions.size(), 15u);
  EXPECT_FALSE(stInfo.vecPartitions[0].bValid);
  EXPECT_EQ(stInfo.vecPartitions[1].strDevNode, "/dev/sda2");
  EXPECT_EQ(stInfo.vecPartitions[1].qwSpare, 512u);
  EXPECT_EQ(stInfo.vecPartitions[1].qwEnd, 0xFFFFFFFFu);
}

TEST(DiskBlockTest, ExtendedRecordFromItsBytesWithSixtyFourBitSectors) {
  std::vector<uint8_t> vecBytes(1008, 0);
  Put32(vecBytes, 0, 1);
  Put32(vecBytes, 4, 1);
  // The 77 in the next field must not come through: the decoded mark is 0 unless its valid flag is
  // set.
  Put32(vecBytes, 8, 0);           // mark not valid: 0 is sent
  Put32(vecBytes, 12, 77);
  Put32(vecBytes, 88, 3);
  Put32(vecBytes, 92, 1);
  const uint64_t qwFourTiB = 4ull * 1024 * 1024 * 1024 * 1024 / (1024 * 1024);  // in MB
  Put64(vecBytes, 96, qwFourTiB);
  Put32(vecBytes, 104, 1);
  PutText(vecBytes, 104 + 8, "/dev/sdb1", 16);
  Put64(vecBytes, 104 + 24, qwFourTiB);
  Put64(vecBytes, 104 + 40, 2048);
  // The capacity is 4194304 MB at 2048 sectors each, so the last sector is 8589934591. The largest
  // 32-bit value is 4294967295, and a decoder that narrowed the sector would lose the top bit.
  Put64(vecBytes, 104 + 48, qwFourTiB * 2048 - 1);  // past 32 bits
  DiskEXStruct stDisk;
  std::memcpy(&stDisk, vecBytes.data(), sizeof stDisk);
  const NvrConfig::tagDiskInfo stInfo = NvrConfig::DecodeDisk(stDisk);
  EXPECT_TRUE(stInfo.bValid && stInfo.bEnable);
  EXPECT_EQ(stInfo.dwMark, 0u);
  EXPECT_EQ(stInfo.nBusNum, 3);
  EXPECT_EQ(stInfo.qwCapacity, qwFourTiB);
  EXPECT_EQ(stInfo.nPartitionCount, 1);
  // All 16 slots are decoded although the record counts one partition, so code that walks the
  // vector must look at the count or at each slot's valid flag.
  ASSERT_EQ(stInfo.vecPartitions.size(), 16u);
  EXPECT_EQ(stInfo.vecPartitions[0].qwEnd, qwFourTiB * 2048 - 1);
  EXPECT_GT(stInfo.vecPartitions[0].qwEnd, 0xFFFFFFFFull);
}

TEST(DiskBlockTest, KeepTimesGroupNamesAndPartitionNames) {
  const std::pair<int32_t, int32_t> kTimes[] = {{2147483647, 0}, {86400, 1}, {172800, 2}, {604800, 3},
                                                {-1, 4},         {-2147483647 - 1, 4}, {3600, 0}, {0, 0}};
  // Negative times, down to the smallest 32-bit value, give index 4. A time that matches no
  // choice, such as 3600 or 0, falls back to index 0, the same as 2147483647.
  for (const auto& [nSeconds, nIndex] : kTimes) EXPECT_EQ(NvrConfig::KeepTimeToIndex(nSeconds), nIndex) << nSeconds;
  // Each of the five choices must survive the trip to seconds and back, or a saved setting would
  // show as another one.
  for (int n = 0; n < 5; ++n) EXPECT_EQ(NvrConfig::KeepTimeToIndex(NvrConfig::IndexToKeepTime(n)), n);
  NvrCommon::SetResourceLanguage(0);
  EXPECT_EQ(NvrConfig::GroupName(2), "冗余盘组");
  EXPECT_EQ(NvrConfig::GroupName(6), "（保留）盘组");
  NvrCommon::SetResourceLanguage(1);
  EXPECT_EQ(NvrConfig::GroupName(3), "Backup disk group");
  NvrCommon::SetResourceLanguage(0);
  EXPECT_EQ(NvrConfig::PartitionName("/dev/sda12"), "sda12");
  // A name without a slash and a path with nothing after the last slash both give an empty text,
  // not the input itself.
  EXPECT_EQ(NvrConfig::PartitionName("sda1"), "");
  EXPECT_EQ(NvrConfig::PartitionName("/dev/"), "");
  EXPECT_EQ(NvrConfig::PartitionNumber("sda12"), 12u);
  EXPECT_EQ(NvrConfig::PartitionNumber("sda"), 0u);
  // The size comes in MB: 1025 / 1024 is 1.00098, shown with one decimal.
  EXPECT_EQ(NvrConfig::GigabyteText(1025), "1.0GB");
  EXPECT_EQ(NvrConfig::GigabyteText(0), "0.0GB");
}

// The disk list, disk group and partition pages write sizes in the session's units.
TEST(DiskBlockTest, SizesNameTheirUnitInTheSessionsLanguage) {
  struct tagCase {
    const char* pszFolder;
    const char* pszGigabytes;
    const char* pszMegabytes;
  };
  for (const tagCase& stCase : {tagCase{"/Config_RU/", "1.0ГБ", "9МБ"}, tagCase{"/Config_EN/", "1.0GB", "9MB"},
                                tagCase{"/Config/", "1.0GB", "9MB"}}) {
    std::string strFile = NVRCONFIG_LANGUAGE_FILE;
    // Replaces the last "/Config/" in the path, eight characters long, so a folder of that name
    // higher up stays as it is. The third case puts the same text back.
    strFile.replace(strFile.rfind("/Config/"), 8, stCase.pszFolder);
    // The loaded texts are shared by all LanguageDoc objects: the file is loaded through a
    // temporary, and the size functions still see it. Unloading first keeps one case's units out
    // of the next.
    NvrCommon::LanguageDoc::Unload();
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(strFile)) << strFile;
    EXPECT_EQ(NvrConfig::GigabyteText(1025), stCase.pszGigabytes) << stCase.pszFolder;
    EXPECT_EQ(NvrConfig::FreeSizeText(9), stCase.pszMegabytes) << stCase.pszFolder;
  }
  NvrCommon::LanguageDoc::Unload();
}

class DiskFixture : public ConfigFixture {
 protected:
  // An extended block: disk 0 with two partitions, disk 2 valid but not enabled, state 7.
  void LoadDisks(bool bExtended = true) {
    tagDeviceBlocks stBlocks(4);
    DiskEXStruct& stDisk = stBlocks.stDisk.DiskArray[0];
    stDisk.Valid = stDisk.Enable = 1;
    // The first value marks the number as valid, the second is the mark itself. It comes back as
    // the third parameter of a request for this disk.
    stDisk.DiskMark = {1, 4242};
    std::strcpy(stDisk.TypeName, "WD40PURZ");
    stDisk.Capacity = 3815447;
    stDisk.PartitionCount = 2;
    for (int n = 0; n < 2; ++n) {
      stDisk.PartitionInfoArray[n].Valid = 1;
      // The free sizes are 1024 and 2048 MB; the list adds them up to 3072 MB, shown as "3.0GB".
      stDisk.PartitionInfoArray[n].Spare = 1024 * (n + 1);
    }
    stBlocks.stDisk.DiskArray[2].Valid = 1;
    stBlocks.stDisk.DiskArray[2].RestState = 7;
    stBlocks.stDisk.DiskArray[2].BusNum = 2;
    stBlocks.stDisk.DiskGroupArray[0].DataKeepTime = 86400;
    ASSERT_EQ(Load(stBlocks), 0);
    NvrCommon::ActiveDeviceContext().bExtendedDiskLayout = bExtended;
  }
};

TEST_F(DiskFixture, ListRowsRequestsAndKeepTime) {
  LoadDisks();
  const std::vector<NvrConfig::tagDiskRow> vecRows = NvrConfig::DiskListRows();
  // Disk 1 is not valid and gets no row, while disk 2 has one although it is not enabled. Rows and
  // slots therefore differ: row 1 stands for slot 2, and requests take the slot.
  ASSERT_EQ(vecRows.size(), 2u);
  EXPECT_EQ(vecRows[0].strModel, "WD40PURZ");
  EXPECT_EQ(vecRows[0].strCapacity, "3726.0GB");
  EXPECT_EQ(vecRows[0].strFree, "3.0GB");
  EXPECT_STREQ(vecRows[0].pszStateKey, "IDS_DISK_STATE_0");
  EXPECT_EQ(vecRows[0].strBus, "SATA1");
  EXPECT_EQ(vecRows[1].nSlot, 2);
  EXPECT_EQ(vecRows[1].strNumber, "2");
  EXPECT_EQ(vecRows[1].pszStateKey, nullptr);  // "UNKNOWN"
  // The bus number is stored from zero and shown from one, so 2 becomes "SATA3".
  EXPECT_EQ(vecRows[1].strBus, "SATA3");

  NvrConfig::tagDiskRequest stRequest;
  ASSERT_TRUE(NvrConfig::DiskRequest(eDiskOperation::eInitialize, 0, stRequest));
  EXPECT_EQ(stRequest.dwParam1, 0u);
  EXPECT_EQ(stRequest.dwParam3, 4242u);
  EXPECT_FALSE(NvrConfig::DiskRequest(eDiskOperation::eUnmount, 1, stRequest));
  // The slots run from 0 to 31, so 32 is just past the end and must be refused before the array is
  // read.
  EXPECT_FALSE(NvrConfig::DiskRequest(eDiskOperation::eUnmount, 32, stRequest));

  // Unchanged: nothing sent. Refused: the record keeps its time. Taken: the record has it.
  EXPECT_TRUE(NvrConfig::SetKeepTime(fake, kUser, 0, 0, 86400));
  EXPECT_TRUE(fake.CallsOf("KestoCIU_DiskGroupManage").empty());
  // The queued result serves one call only. The first SetKeepTime is refused with it, and the same
  // call repeated below succeeds.
  fake.QueueResult("KestoCIU_DiskGroupManage", 20);
  EXPECT_FALSE(NvrConfig::SetKeepTime(fake, kUser, 0, 0, 604800));
  EXPECT_EQ(NvrConfig::CDiskBlock::Group(0)->DataKeepTime, 86400);
  EXPECT_TRUE(NvrConfig::SetKeepTime(fake, kUser, 0, 0, 604800));
  EXPECT_EQ(NvrConfig::CDiskBlock::Group(0)->DataKeepTime, 604800);
  EXPECT_EQ(fake.CallsOf("KestoCIU_DiskGroupManage").back().vecArguments, (std::vector<int64_t>{kUser, 5, 0, 604800, 0}));

  // The basic layout's copy is another block: empty here.
  NvrCommon::ActiveDeviceContext().bExtendedDiskLayout = false;
  EXPECT_TRUE(NvrConfig::DiskListRows().empty());
}

class DiskOperationTest : public ConfigFixture {};

TEST_F(DiskOperationTest, ResultEventsFromTheLibraryThread) {
  struct tagCase {
    const char* pszWhat;
    uint32_t dwOperation, dwResult, dwParam3;
    CDiskOperationRun::eState eState;
    const char* pszKey;
  };
  const tagCase kCases[] = {
      {"match, success", 4, 0, 9, CDiskOperationRun::eState::eSucceeded, "IDS_DISK_GROUP_PARTITION_RESULT_SUCCEED_TIP"},
      {"match, refused", 4, 5, 9, CDiskOperationRun::eState::eFailed, "IDS_DISK_GROUP_PARTITION_RESULT_FAILED_TIP"},
      {"another operation", 3, 0, 9, CDiskOperationRun::eState::eWaiting, "IDS_DISK_PARTITION_OPERATION_TIP_FORMAT"},
      {"another p3", 4, 0, 8, CDiskOperationRun::eState::eWaiting, "IDS_DISK_PARTITION_OPERATION_TIP_FORMAT"},
  };
  for (const tagCase& stCase : kCases) {
    SCOPED_TRACE(stCase.pszWhat);
    // Drops the calls of the earlier cases, which is why the check after the loop finds one
    // unsubscribe, the last run's, and not four.
    fake.ClearCalls();
    CDiskOperationRun run(fake, kUser, eDiskOperation::eFormatPartition, 1, 2, 9);
    std::atomic<int> nNotified{0};
    std::thread::id notifiedOn;
    run.SetNotifier([&] {
      // The thread id is not atomic, so it must be written before the counter goes up. The test
      // reads it only after it has seen a count above zero.
      notifiedOn = std::this_thread::get_id();
      ++nNotified;
    });
    ASSERT_TRUE(run.Start());
    EXPECT_FALSE(run.MayClose());
    EXPECT_EQ(fake.CallsOf("KestoCIU_DiskGroupManage").at(0).vecArguments, (std::vector<int64_t>{kUser, 4, 1, 2, 9}));
    fake.DeliverEvent(kUser, 32, stCase.dwOperation, stCase.dwResult, stCase.dwParam3);
    // The event arrives on another thread. Without this wait the state could be read too early,
    // and the two cases that expect no change would pass without testing anything.
    ASSERT_TRUE(fake.WaitForDeliveries());
    EXPECT_EQ(run.State(), stCase.eState);
    EXPECT_STREQ(run.MessageKey(), stCase.pszKey);
    EXPECT_EQ(run.MayClose(), stCase.eState != CDiskOperationRun::eState::eWaiting);
    if (nNotified > 0) {
      EXPECT_EQ(notifiedOn, fake.CallbackThreadId());
    }
  }
  // Each run left its subscription when it ended.
  EXPECT_EQ(fake.CallsOf("KestoCIU_UnSubscribeEvent").size(), 1u);
}

TEST_F(DiskOperationTest, FailuresTimeOutsAndLateEvents) {
  // Unmount refused at the device: its own text; a failed send of initialise: the unmount text
  // too, and no subscription left.
  {
    CDiskOperationRun run(fake, kUser, eDiskOperation::eUnmount, 0, 0, 0);
    ASSERT_TRUE(run.Start());
    fake.DeliverEvent(kUser, 32, 1, 1, 0);
    ASSERT_TRUE(run.WaitForOutcome(std::chrono::seconds(60)));
    EXPECT_STREQ(run.MessageKey(), "IDS_DISK_UNMOUNT_FAILED");
  }
  {
    CDiskOperationRun run(fake, kUser, eDiskOperation::eInitialize, 0, 0, 0);
    fake.DeliverEvent(kUser, 32, 9, 3, 0);  // no subscription yet: reaches nothing
    ASSERT_TRUE(fake.WaitForDeliveries());
    EXPECT_EQ(run.State(), CDiskOperationRun::eState::ePending);
    fake.QueueResult("KestoCIU_DiskGroupManage", 19);
    // Clears the recorded calls but not the queued result, which must still make Start fail. The
    // count below then covers this run alone.
    fake.ClearCalls();
    EXPECT_FALSE(run.Start());
    EXPECT_STREQ(run.MessageKey(), "IDS_DISK_UNMOUNT_FAILED");
    EXPECT_EQ(fake.CallsOf("KestoCIU_UnSubscribeEvent").size(), 1u);
    // The device refusing an initialise it received shows the general text.
    CDiskOperationRun second(fake, kUser, eDiskOperation::eInitialize, 0, 0, 0);
    ASSERT_TRUE(second.Start());
    fake.DeliverEvent(kUser, 32, 9, 3, 0);
    ASSERT_TRUE(second.WaitForOutcome(std::chrono::seconds(60)));
    EXPECT_STREQ(second.MessageKey(), "IDS_DISK_GROUP_PARTITION_RESULT_FAILED_TIP");
  }
  {
    // Here the subscription itself is refused, so Start fails and the run may be closed at once,
    // with no event to wait for.
    fake.QueueResult("KestoCIU_SubscribeEvent", 20);
    CDiskOperationRun run(fake, kUser, eDiskOperation::eCreatePartition, 0, 20000, 0);
    EXPECT_FALSE(run.Start());
    EXPECT_TRUE(run.MayClose());
    EXPECT_STREQ(run.MessageKey(), "IDS_DISK_GROUP_PARTITION_RESULT_FAILED_TIP");
  }
  {
    // No event: the wait ends at its time-out, or at once when the link is gone.
    CDiskOperationRun run(fake, kUser, eDiskOperation::eDeletePartition, 0, 1, 0);
    run.SetTimeout(std::chrono::seconds(30));
    ASSERT_TRUE(run.Start());
    // Taken after Start, so 31 seconds later is surely past the 30-second limit. Check receives
    // the time as an argument, and the test needs no real waiting.
    const auto now = std::chrono::steady_clock::now();
    run.Check(now, true);
    EXPECT_EQ(run.State(), CDiskOperationRun::eState::eWaiting);
    run.Check(now + std::chrono::seconds(31), true);
    EXPECT_EQ(run.State(), CDiskOperationRun::eState::eFailed);
    CDiskOperationRun lost(fake, kUser, eDiskOperation::eDeletePartition, 0, 1, 0);
    ASSERT_TRUE(lost.Start());
    // No time has passed here; the false link flag alone ends the run.
    lost.Check(std::chrono::steady_clock::now(), false);
    EXPECT_EQ(lost.State(), CDiskOperationRun::eState::eFailed);
  }
}

}  // namespace
}  // namespace NvrConfigTest
