#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../api/LogCapture.h"
#include "CfgGoldenCases.h"
#include "CfgTestSupport.h"
#include "CfgXmlElement.h"

namespace {

using CfgTest::Bytes;
using CfgTest::Field;
using CfgTest::I32;
using CfgTest::U32;
using CfgTest::XmlElement;
namespace Golden = CfgTest::DeviceGolden;

constexpr uint32_t kStorageSize = 9552;

Bytes StorageRecord(const std::string& strElement) {
  auto pReply =
      CfgTest::DecodeGetReply(CfgTest::GetReplyBody(127, 0xFFFFFFFF, kStorageSize, strElement));
  if (pReply == nullptr) return {};
  return CfgTest::RecordOf(*pReply, kStorageSize);
}

// Each disk type is read from its own child, not every one from the first; types a reply lacks
// read 0 and are counted in one line.
TEST(CfgStorageTest, EachDiskTypeIsReadFromItsOwnChild) {
  std::vector<Field> fields = {U32(0, 1)};
  std::string strElement =
      XmlElement("StorageCfg").Child(Golden::DiskTypes({4, 5, 6}, 9484, fields)).Print();
  CLogCapture log;
  EXPECT_EQ(CfgTest::RecordImage(kStorageSize, fields), StorageRecord(strElement));
  EXPECT_EQ(1u, log.Count("Failed: 5 array entries missing"));
  EXPECT_EQ(1u, log.Size());
}

// A group without its last partition list keeps the values it read but is invalid, and a set of
// that record sends the group empty.
TEST(CfgStorageTest, GroupWithoutItsLastPartitionListIsInvalid) {
  std::vector<Field> fields;
  XmlElement group = Golden::DiskGroup(0, 5196, fields);
  std::string strGroup = group.Named("DiskGroupArray_0").Print();
  const std::string strLast = " PartitionList31=\"sd0p31\"";
  strGroup.erase(strGroup.find(strLast), strLast.size());
  XmlElement groups("DiskGroupArray");
  std::string strElement = "<StorageCfg>\n    <DiskGroupArray>\n" + CfgTest::Indented(strGroup, 2);
  for (int i = 1; i < 8; ++i)
    strElement += "        <DiskGroupArray_" + std::to_string(i) + " />\n";
  strElement += "    </DiskGroupArray>\n</StorageCfg>";
  Bytes record = StorageRecord(strElement);
  ASSERT_EQ(kStorageSize, record.size());
  std::vector<Field> expected = {U32(0, 1)};
  for (const Field& field : fields) {
    if (field.dwOffset != 5196 && field.dwOffset != 5196 + 24 + 16 * 31) expected.push_back(field);
  }
  EXPECT_EQ(CfgTest::RecordImage(kStorageSize, expected), record);
  std::string strBody = CfgTest::EncodeSet(128, 0xFFFFFFFF, record, kStorageSize).strBody;
  EXPECT_NE(std::string::npos, strBody.find("<DiskGroupArray_0 />"));
}

// A disk with sixteen partitions: the record has room for fifteen, and the sixteenth is not read.
TEST(CfgStorageTest, SixteenthPartitionIsNotRead) {
  std::vector<Field> fields = {U32(0, 1)};
  XmlElement disk = Golden::Disk(0, 12, fields);
  std::string strDisk = disk.Named("DiskArray_0").Print();
  const std::string strLast = "        <PartitionInfoArray_14 ";
  std::size_t at = strDisk.find(strLast);
  ASSERT_NE(std::string::npos, at);
  strDisk.insert(at,
                 "        <PartitionInfoArray_15 Capacity=\"7\" Spare=\"7\" DevNode=\"x\" "
                 "StartCHS=\"7\" EndtCHS=\"7\" />\n");
  std::string strElement = "<StorageCfg>\n    <DiskArray>\n" + CfgTest::Indented(strDisk, 2);
  for (int i = 1; i < 8; ++i) strElement += "        <DiskArray_" + std::to_string(i) + " />\n";
  strElement += "    </DiskArray>\n</StorageCfg>";
  EXPECT_EQ(CfgTest::RecordImage(kStorageSize, fields), StorageRecord(strElement));
}

}  // namespace
