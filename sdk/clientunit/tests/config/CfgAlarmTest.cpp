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

constexpr uint32_t kAlarmSize = 91608;

// A reply whose input list holds only input 3 fills that input's record (word 1,644) and logs one
// line for the 15 inputs it lacks.
TEST(CfgAlarmTest, ReplyWithOnlyInputThreeFillsItsRecord) {
  std::vector<Field> fields = {U32(0, 1)};
  XmlElement input =
      XmlElement("AlarmInArray_3")
          .Attr("AlarmInType", 6)
          .Child(Golden::HandleException(50, 24 + 3 * 2184 + 8, fields))
          .Child(Golden::Schedule("AlarmInChannelTime", 4, 24 + 3 * 2184 + 160, fields));
  fields.insert(fields.end(), {U32(4 * 1644, 1), I32(4 * 1645, 6)});
  // The other inputs and the lists the reply lacks read as their defaults.
  for (uint32_t i = 0; i < 16; ++i) {
    if (i != 3) Golden::HandleExceptionDefaults(24 + 2184 * i + 8, fields);
    Golden::AliasNameDefaults(52536 + 804 * i, fields);
    Golden::AliasName1Defaults(71832 + 824 * i, fields);
  }
  for (uint32_t i = 0; i < 8; ++i) {
    Golden::HandleExceptionDefaults(51224 + 164 * i + 12, fields);
    Golden::AliasNameDefaults(65400 + 804 * i, fields);
    Golden::AliasName1Defaults(85016 + 824 * i, fields);
  }
  CLogCapture log;
  auto pReply = CfgTest::DecodeGetReply(CfgTest::GetReplyBody(
      117, 0xFFFFFFFF, kAlarmSize,
      XmlElement("AlarmCfg").Child(XmlElement("AlarmInArray").Child(input)).Print()));
  ASSERT_NE(nullptr, pReply);
  EXPECT_EQ(CfgTest::RecordImage(kAlarmSize, fields), CfgTest::RecordOf(*pReply, kAlarmSize));
  EXPECT_EQ(1u, log.Count("Failed: 15 array entries missing"));
  EXPECT_EQ(1u, log.Size());
}

// Elements the caller marks invalid go out empty: the capture policy alone, or the whole block.
TEST(CfgAlarmTest, InvalidElementsAreSentEmpty) {
  Bytes record = CfgTest::RecordImage(kAlarmSize, {U32(0, 1), U32(12, 0), I32(16, 3), I32(20, 4)});
  std::string strBody = CfgTest::EncodeSet(118, 0xFFFFFFFF, record, kAlarmSize).strBody;
  EXPECT_NE(std::string::npos, strBody.find("            <AlarmCapturePic />\n"));
  EXPECT_EQ(std::string::npos, strBody.find("CapPicCount"));

  std::vector<Field> fields = {U32(0, 1)};
  Golden::WorkMode(1, 4, fields);
  record = CfgTest::RecordImage(kAlarmSize, fields);
  record[0] = 0;
  EXPECT_EQ(CfgTest::SetBody(118, 0xFFFFFFFF, kAlarmSize, "<AlarmCfg />"),
            CfgTest::EncodeSet(118, 0xFFFFFFFF, record, kAlarmSize).strBody);
}

}  // namespace
