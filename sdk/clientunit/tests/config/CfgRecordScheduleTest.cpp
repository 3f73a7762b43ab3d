/*
 * Checks how the record schedule travels between its byte record and XML, with 109 as the get and
 * 110 as the set. The Golden helpers return an XML element and append the matching fields to a
 * list, from which RecordImage builds the expected bytes. In the whole record of 32524 bytes the
 * control states start at 32388 and the streams at 32456, 68 bytes each; a part's set carries one
 * of them at offset 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CfgGoldenCases.h"
#include "CfgTestSupport.h"

namespace {

using CfgTest::Bytes;
using CfgTest::Field;
using CfgTest::U32;
namespace Golden = CfgTest::DeviceGolden;

// A part's set reads only its 68 bytes at the start of the caller's buffer, whatever follows.
TEST(CfgRecordScheduleTest, PartSetReadsOnlyItsOwnRecord) {
  for (uint32_t dwAssist : {0x1u, 0x2u}) {
    std::vector<Field> fields;
    if (dwAssist == 0x1) {
      Golden::RecordCtlState(0, fields);
    } else {
      Golden::RecordStream(0, fields);
    }
    Bytes record = CfgTest::RecordImage(68, fields);
    Bytes longer = record;
    // EncodeSet copies the whole vector into the packet while the declared length stays 68, so a
    // read past byte 67 would meet 0x5A and change the body.
    longer.resize(32524, 0x5A);
    EXPECT_EQ(CfgTest::EncodeSet(110, dwAssist, record, 68).strBody,
              CfgTest::EncodeSet(110, dwAssist, longer, 68).strBody)
        << dwAssist;
  }
}

// After a complete reply, a reply without "RecordStream" gives stream values of its own: none.
TEST(CfgRecordScheduleTest, ReplyWithoutStreamsGivesNoEarlierStreams) {
  std::vector<Field> fields = {U32(0, 1)};
  std::string strFull =
      "<RecordSchedule>\n" + CfgTest::Indented(Golden::RecordCtlState(32388, fields).Print(), 1) +
      CfgTest::Indented(Golden::RecordStream(32456, fields).Print(), 1) + "</RecordSchedule>";
  auto pFirst = CfgTest::DecodeGetReply(CfgTest::GetReplyBody(109, 0xFFFFFFFF, 32524, strFull));
  ASSERT_NE(nullptr, pFirst);
  // Without streams in the first reply, the comparison below would pass even if values were
  // carried over.
  ASSERT_EQ(1u, CfgTest::WordAt(CfgTest::RecordOf(*pFirst, 32524).data(), 32456));

  std::vector<Field> second = {U32(0, 1)};
  std::string strWithoutStreams =
      "<RecordSchedule>\n" + CfgTest::Indented(Golden::RecordCtlState(32388, second).Print(), 1) +
      "</RecordSchedule>";
  auto pSecond =
      CfgTest::DecodeGetReply(CfgTest::GetReplyBody(109, 0xFFFFFFFF, 32524, strWithoutStreams));
  ASSERT_NE(nullptr, pSecond);
  EXPECT_EQ(CfgTest::RecordImage(32524, second), CfgTest::RecordOf(*pSecond, 32524));
}

// A set with the control states marked invalid sends an empty "RecordCtlState".
TEST(CfgRecordScheduleTest, InvalidControlStatesAreSentEmpty) {
  std::vector<Field> fields = {U32(0, 1)};
  Golden::RecordStream(32456, fields);
  // The flag at 32388 stays 0 while the 16 words from 32392 to 32455 hold 9.
  for (uint32_t i = 0; i < 16; ++i) fields.push_back(U32(32392 + 4 * i, 9));
  std::string strBody =
      CfgTest::EncodeSet(110, 0xFFFFFFFF, CfgTest::RecordImage(32524, fields), 32524).strBody;
  EXPECT_NE(std::string::npos, strBody.find("<RecordCtlState />"));
  EXPECT_NE(std::string::npos, strBody.find("<Stream Stream_0=\"1\""));
}

}  // namespace
