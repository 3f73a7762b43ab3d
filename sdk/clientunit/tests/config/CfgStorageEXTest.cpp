/*
 * Checks the extended storage block, get 221 and set 222, whose record holds 32 disk types, 32
 * disks of 16 partitions and 32 groups of 32 partition lists. The tests send replies with entries
 * or attributes left out and compare the whole record, so values that must stay 0 are checked too.
 * Several feed the decoded record to a set, to show that an entry with a flag of 0 goes out as an
 * empty element.
 */
#include <gtest/gtest.h>

#include <string>

#include "CfgBlockTestSupport.h"
#include "CfgGoldenCases.h"

namespace {

using CfgTest::Bytes;
using CfgTest::I32;
using CfgTest::RecordImage;
using CfgTest::Text;
using CfgTest::U32;
using CfgTest::XmlNode;

constexpr uint32_t kSize = 49680;
constexpr uint32_t kDisks = 272;
constexpr uint32_t kDiskSize = 1008;
// The groups start right behind the disks: 272 + 32 * 1008 = 32528.
constexpr uint32_t kGroups = 32528;

// Uses iPartitions both for the count attribute and for the number of partition children, so the
// two agree. The values depend on the disk and partition index, which makes an entry stored in the
// wrong place show up in the comparison.
XmlNode Disk(int i, int iPartitions) {
  XmlNode disk("DiskArray_" + std::to_string(i));
  disk.Attr("Enable", 1)
      .Attr("RestState", 0)
      .Attr("WriteState", 1)
      .Attr("SerialNum", "S" + std::to_string(i))
      .Attr("TypeName", "HDD")
      .Attr("BusNum", i)
      .Attr("Capacity", 1000 + i)
      .Attr("PartitionCount", iPartitions);
  XmlNode partitions("PartitionInfoArray");
  for (int p = 0; p < iPartitions; ++p) {
    partitions.Child(XmlNode("PartitionInfoArray_" + std::to_string(p))
                         .Attr("iReserved", 0)
                         .Attr("Capacity", 100 + p)
                         .Attr("Spare", 50 + p)
                         .Attr("DevNode", "sd" + std::to_string(i) + std::to_string(p))
                         .Attr("StartCHS", p)
                         .Attr("EndtCHS", p + 1));
  }
  return disk.Child(partitions);
}

// Four disks of three partitions: those four fill their records, the other 28 disks and each
// disk's other 13 partitions read 0 (one "Failed" line per missing entry).
TEST(CfgStorageEXTest, FourDisksOfThreePartitions) {
  XmlNode disks("DiskArray");
  for (int i = 0; i < 4; ++i) disks.Child(Disk(i, 3));
  std::string element = XmlNode("StorageCfg").Child(disks).Text();
  CLogCapture log;
  CfgTest::DecodedGet got = CfgTest::GetFromReply(221, 0xFFFFFFFF, kSize, element);
  EXPECT_EQ(0, got.iTranslationResult);
  // That is 80 lines. A missing disk gives one line and none for its partitions, and the type and
  // group lists, absent as a whole, add none.
  EXPECT_EQ(28u + 4u * 13u, log.Count("Failed"));
  std::vector<CfgTest::Field> fields = {U32(0, 1)};
  for (uint32_t i = 0; i < 4; ++i) {
    uint32_t dwDisk = kDisks + kDiskSize * i;
    for (const CfgTest::Field& field :
         CfgTest::Shifted({U32(0, 1), I32(4, 1), I32(20, 1), Text(24, "S" + std::to_string(i)),
                           Text(56, "HDD"), I32(88, static_cast<int32_t>(i)), I32(92, 3),
                           U32(96, 1000 + i)},
                          dwDisk)) {
      fields.push_back(field);
    }
    for (uint32_t p = 0; p < 3; ++p) {
      // Partitions start 104 bytes into a disk and are 56 bytes apart, so partition 1 of disk 2 is
      // at 272 + 2 * 1008 + 104 + 56 = 2448. The four numbers lie 8 bytes apart and only 4 are
      // written, so the image also requires the bytes between them to be 0.
      for (const CfgTest::Field& field :
           CfgTest::Shifted({U32(0, 1), Text(8, "sd" + std::to_string(i) + std::to_string(p)),
                             U32(24, 100 + p), U32(32, 50 + p), U32(40, p), U32(48, p + 1)},
                            dwDisk + 104 + 56 * p)) {
        fields.push_back(field);
      }
    }
  }
  EXPECT_EQ(RecordImage(kSize, fields), got.record);
}

// The disk types all carry the name "DiskType": each entry is read from its own child, not all
// from the first, and entries beyond the children read 0.
TEST(CfgStorageEXTest, DiskTypesAreReadInTheirOrder) {
  // The list has the same name as its entries; only the nesting tells them apart.
  XmlNode types("DiskType");
  for (int t = 1; t <= 8; ++t) types.Child(XmlNode("DiskType").Attr("Type", t));
  CLogCapture log;
  CfgTest::DecodedGet got = CfgTest::GetFromReply(
      221, 0xFFFFFFFF, kSize, XmlNode("StorageCfg").Child(XmlNode("DiskTypeCfg").Child(types)).Text());
  EXPECT_EQ(24u, log.Count("Failed"));
  // Word 4 is the flag of the type list, which is set although only 8 of its 32 entries arrived.
  // Each entry is a flag and a type, so type 8 is expected at 12 + 8 * 7 = 68.
  std::vector<CfgTest::Field> fields = {U32(0, 1), U32(4, 1)};
  for (uint32_t t = 0; t < 8; ++t) {
    fields.push_back(U32(8 + 8 * t, 1));
    fields.push_back(I32(12 + 8 * t, static_cast<int32_t>(t + 1)));
  }
  EXPECT_EQ(RecordImage(kSize, fields), got.record);

  // A set writes them back in index order, invalid ones as empty children.
  std::string element = CfgTest::SetOfRecord(222, 0xFFFFFFFF, got.record).strElement;
  std::string expected = "    <DiskTypeCfg>\n        <DiskType>\n";
  for (int t = 1; t <= 8; ++t)
    expected += "            <DiskType Type=\"" + std::to_string(t) + "\" />\n";
  for (int t = 9; t <= 32; ++t) expected += "            <DiskType />\n";
  expected += "        </DiskType>\n    </DiskTypeCfg>\n";
  // Searching for the list as one piece also proves that nothing stands between the children and
  // that there are exactly 32.
  EXPECT_NE(std::string::npos, element.find(expected)) << element;
}

// A group lacking one partition list keeps its other values but stays invalid, and goes out empty.
TEST(CfgStorageEXTest, GroupWithoutItsLastPartitionListIsInvalid) {
  XmlNode group("DiskGroupArray_0");
  group.Attr("Enable", 1)
      .Attr("BindChannelMask", 3)
      .Attr("DataKeepTime", 7)
      .Attr("GroupType", 1)
      .Attr("PartitionCount", 1);
  // Writes PartitionList00 to PartitionList30, with two digits each, and leaves out
  // PartitionList31.
  for (int k = 0; k < 31; ++k) {
    char acName[24];
    std::snprintf(acName, sizeof(acName), "PartitionList%02d", k);
    group.Attr(acName, "p" + std::to_string(k));
  }
  std::string element =
      XmlNode("StorageCfg").Child(XmlNode("DiskGroupArray").Child(group)).Text();
  CfgTest::DecodedGet got = CfgTest::GetFromReply(221, 0xFFFFFFFF, kSize, element);
  // No field is given for the group's flag at kGroups itself, so the image expects 0 there while
  // the values after it are kept.
  std::vector<CfgTest::Field> fields = {U32(0, 1),           I32(kGroups + 4, 1),
                                        I32(kGroups + 8, 1), I32(kGroups + 12, 3),
                                        I32(kGroups + 16, 7), I32(kGroups + 20, 1)};
  for (uint32_t k = 0; k < 31; ++k)
    fields.push_back(Text(kGroups + 24 + 16 * k, "p" + std::to_string(k)));
  EXPECT_EQ(RecordImage(kSize, fields), got.record);
  EXPECT_NE(std::string::npos, CfgTest::SetOfRecord(222, 0xFFFFFFFF, got.record)
                                   .strElement.find("        <DiskGroupArray_0 />\n"));
}

TEST(CfgStorageEXTest, InvalidRecordSendsAnEmptyBlock) {
  Bytes record = RecordImage(kSize, CfgTest::StorageEXFields());
  // Clearing the lowest byte turns a little-endian flag of 1 into 0. The rest of the record stays
  // filled, so the empty element can only come from the flag.
  record[0] = 0;
  EXPECT_EQ("<StorageCfg />", CfgTest::SetOfRecord(222, 0xFFFFFFFF, record).strElement);
}

// The extended block is whole only; a part logs one "Failed" line, as its table entry says.
TEST(CfgStorageEXTest, PartsAreRefusedWithALine) {
  // One capture spans both calls, so the count of 2 is one line from the get and one from the set.
  CLogCapture log;
  EXPECT_EQ(1, CfgTest::GetFromReply(221, 0x1, kSize, "<StorageCfg />").iTranslationResult);
  EXPECT_EQ(1, CfgTest::SetOfRecord(222, 0x1, Bytes(kSize, 0)).iTranslationResult);
  EXPECT_EQ(2u, log.Count("Failed"));
}

}  // namespace
