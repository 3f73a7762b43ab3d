#include <gtest/gtest.h>

#include "CfgBlockTestSupport.h"
#include "CfgGoldenCases.h"

namespace {

using CfgTest::Bytes;
using CfgTest::I32;
using CfgTest::RecordImage;
using CfgTest::U32;

// The block reads its four parts in order up to the first missing one; those before it keep
// their values, the block stays invalid.
TEST(CfgAlarmServerTest, ReplyWithoutRelayControlIsInvalidButFilled) {
  std::string element = "<AlarmServerCfg>\n    <DefenceState State=\"2\" />\n" +
                        CfgTest::Indented(CfgTest::DefenceAreasElement().Text(), 1) +
                        "    <AlarmSignalControl Control=\"5\" />\n</AlarmServerCfg>";
  CfgTest::DecodedGet got = CfgTest::GetFromReply(231, 0xFFFFFFFF, 160, element);
  std::vector<CfgTest::Field> fields = {U32(4, 1), I32(8, 2), U32(144, 1), I32(148, 5)};
  for (const CfgTest::Field& field : CfgTest::Shifted(CfgTest::DefenceAreasFields(), 12))
    fields.push_back(field);
  EXPECT_EQ(RecordImage(160, fields), got.record);

  // Without the defence state the areas after it are not read either.
  got = CfgTest::GetFromReply(
      231, 0xFFFFFFFF, 160,
      "<AlarmServerCfg>\n" + CfgTest::Indented(CfgTest::DefenceAreasElement().Text(), 1) +
          "</AlarmServerCfg>");
  EXPECT_EQ(Bytes(160, 0), got.record);
}

// Two bits at once are no part: one "Failed" line each way and nothing translated.
TEST(CfgAlarmServerTest, CombinedBitsAreRefusedWithALine) {
  CLogCapture log;
  CfgTest::DecodedGet got = CfgTest::GetFromReply(231, 0x3, 8, "<DefenceState State=\"2\" />");
  EXPECT_EQ(1, got.iTranslationResult);
  EXPECT_EQ(Bytes(8, 0), got.record);
  EXPECT_EQ(1u, log.Count("CfgPacketToStruct"));
  EXPECT_EQ(1u, log.Count("Failed"));
  CfgTest::SentSet sent = CfgTest::SetOfRecord(232, 0x3, RecordImage(8, {U32(0, 1), I32(4, 1)}));
  EXPECT_EQ(1, sent.iTranslationResult);
  EXPECT_EQ("", sent.strElement);
  EXPECT_EQ(1u, log.Count("CfgStructToPacket"));
  EXPECT_EQ(2u, log.Count("Failed"));
}

TEST(CfgAlarmServerTest, PartSetFollowsItsValidFlag) {
  EXPECT_EQ("<RelayControl />",
            CfgTest::SetOfRecord(232, 0x8, RecordImage(8, {U32(0, 0), I32(4, 1)})).strElement);
  EXPECT_EQ("<RelayControl Control=\"1\" />",
            CfgTest::SetOfRecord(232, 0x8, RecordImage(8, {U32(0, 1), I32(4, 1)})).strElement);
}

}  // namespace
