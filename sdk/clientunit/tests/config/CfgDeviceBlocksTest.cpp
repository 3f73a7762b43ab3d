/*
 * Tests how the configuration translation treats requests and replies that are incomplete, marked
 * invalid or not supported, across several device blocks. Get tests wrap element text in a reply
 * body, decode it and compare the resulting record with an image built from offset and value
 * pairs. Set tests go the other way: they encode such an image and look at the XML that comes out.
 * A validity word in front of an element's values decides whether its content counts, so many
 * expectations turn on that word alone. One test depends on order, because it decodes complete
 * replies first to show that a later, sparser one does not inherit their values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../api/LogCapture.h"
#include "CCfgInfoTranslation.h"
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

// A part value a block does not list, refused in both directions with the block's log rule.
struct UnlistedCase {
  // Becomes part of the gtest test name, so it must be unique within the table and use only
  // letters, digits and underscores.
  const char* pszName;
  uint32_t dwGetCommand;
  uint32_t dwAssistCommand;
  // Expected number of log lines containing "Failed" per checked command; 0 means the command is
  // still refused, but without logging.
  std::size_t failedLines;
};
// gtest finds this overload by argument lookup; without it, a failing case would be shown as raw
// bytes instead of its name.
void PrintTo(const UnlistedCase& param, std::ostream* pStream) { *pStream << param.pszName; }

class CfgUnlistedAssistTest : public ::testing::TestWithParam<UnlistedCase> {};

TEST_P(CfgUnlistedAssistTest, IsRefusedInBothDirections) {
  const UnlistedCase& unlisted = GetParam();
  // The set command is the get command plus one, so a case with 105 checks 105 and then 106.
  for (uint32_t dwMainCommand : {unlisted.dwGetCommand, unlisted.dwGetCommand + 1}) {
    // Created anew for each direction, so the count below covers one CheckCommand call and not the
    // sum of both.
    CLogCapture log;
    EXPECT_EQ(1,
              CmdPacket::CCfgInfoTranslation::CheckCommand(dwMainCommand, unlisted.dwAssistCommand))
        << dwMainCommand;
    EXPECT_EQ(unlisted.failedLines, log.Count("Failed")) << dwMainCommand;
  }
}

// Several values combine bits: 0x84 is 0x80 with 0x4, 0x3 is 0x1 with 0x2, and 0x11 is 0x1 with
// 0x10. Each combination must be refused as a whole. Commands 131 and 133 differ from the rest
// only in their expected log count of 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CfgUnlistedAssistTest,
    ::testing::Values(
        UnlistedCase{"picture_0x8", 105, 0x8, 1}, UnlistedCase{"picture_two_arrays", 105, 0x84, 1},
        UnlistedCase{"compression_part", 107, 0x1, 1},
        UnlistedCase{"record_schedule_both_parts", 109, 0x3, 1},
        UnlistedCase{"ptz_protocol_0x2", 113, 0x2, 1}, UnlistedCase{"decoder_part_6", 115, 6, 1},
        UnlistedCase{"decoder_part_1_with_other_bits", 115, 0x11, 1},
        UnlistedCase{"alarm_part", 117, 0x1, 1}, UnlistedCase{"video_display_part", 119, 0x1, 1},
        UnlistedCase{"device_information_part", 123, 0x1, 1},
        UnlistedCase{"device_settings_part", 125, 0x1, 1},
        UnlistedCase{"storage_part", 127, 0x1, 1}, UnlistedCase{"device_state_part", 129, 0x1, 1},
        UnlistedCase{"maintenance_part_is_silent", 131, 0x1, 0},
        UnlistedCase{"function_switches_part_is_silent", 133, 0x1, 0}),
    [](const ::testing::TestParamInfo<UnlistedCase>& info) { return info.param.pszName; });

// Decoding stops at the first attribute a reply lacks: the element is invalid and the values after
// it read as cleared.
struct PartialCase {
  const char* pszName;
  uint32_t dwGetCommand;
  uint32_t dwRecordSize;
  std::string strElement;
  // The fields expected in the decoded record. A validity word left out of this list is expected
  // to read 0, which is how a case states that its element is invalid.
  std::vector<Field> fields;
};
void PrintTo(const PartialCase& param, std::ostream* pStream) { *pStream << param.pszName; }

class CfgDevicePartialTest : public ::testing::TestWithParam<PartialCase> {};

TEST_P(CfgDevicePartialTest, ReadsUpToTheFirstMissingAttribute) {
  const PartialCase& partial = GetParam();
  auto pReply = CfgTest::DecodeGetReply(CfgTest::GetReplyBody(
      partial.dwGetCommand, 0xFFFFFFFF, partial.dwRecordSize, partial.strElement));
  // Has to be a fatal assertion, because the next statement dereferences the reply.
  ASSERT_NE(nullptr, pReply);
  EXPECT_EQ(CfgTest::RecordImage(partial.dwRecordSize, partial.fields),
            CfgTest::RecordOf(*pReply, partial.dwRecordSize));
}

// Puts the given element in slot 0 and adds empty elements for slots 1 to 15, so the array has all
// 16 entries and only the first channel's content varies between cases.
std::string DeviceStateWithFirstChannel(const std::string& strChannel) {
  std::string strText = "<DeviceState>\n    <ChannelStateArray>\n        " + strChannel + "\n";
  for (int i = 1; i < 16; ++i) {
    strText += "        <ChannelStateArray_" + std::to_string(i) + " />\n";
  }
  return strText + "    </ChannelStateArray>\n</DeviceState>";
}

// What survives depends on the decoder's reading order, not on the order in the text.
// ScreenSaveTime 300 is sent but expected nowhere, since the missing menu alpha is read before it.
// Device information keeps its seven channel counts at 140 to 146 but not the serial number or
// type name. Without Motion, none of the channel's other five values are kept, whereas the
// complete channel fills offsets 4 to 28. In the maintenance case the outer word at 0 is 1, while
// the word at 4 stays 0 beside the values already read.
INSTANTIATE_TEST_SUITE_P(
    Cases, CfgDevicePartialTest,
    ::testing::Values(
        PartialCase{
            "video_display_without_menu_alpha", 119, 12, "<VedioCfg ScreenSaveTime=\"300\" />", {}},
        PartialCase{
            "device_information_without_board_type",
            123,
            148,
            "<DeviceInfo AlarmInChannels=\"4\" AlarmOutChannels=\"2\" AudioInChannels=\"8\" "
            "SpotOutChannles=\"1\" VGAChannels=\"3\" VideoInChannels=\"16\" "
            "VoiceInChannels=\"5\" SerialNum=\"9\" TypeName=\"KX\" />",
            {Golden::U8(140, 16), Golden::U8(141, 8), Golden::U8(142, 4), Golden::U8(143, 2),
             Golden::U8(144, 3), Golden::U8(145, 1), Golden::U8(146, 5)}},
        // The state's two last words are neither read nor written: they read 0.
        PartialCase{"channel_state_without_motion",
                    129,
                    712,
                    DeviceStateWithFirstChannel(
                        "<ChannelStateArray_0 UseAuxVideoStream=\"2\" ViLost=\"3\" "
                        "ChildVideoBitrate=\"4\" RecordType=\"5\" VideoBitrate=\"6\" />"),
                    {U32(0, 1)}},
        PartialCase{"channel_state_complete",
                    129,
                    712,
                    DeviceStateWithFirstChannel(
                        "<ChannelStateArray_0 Motion=\"1\" UseAuxVideoStream=\"2\" ViLost=\"3\" "
                        "ChildVideoBitrate=\"4\" RecordType=\"5\" VideoBitrate=\"6\" />"),
                    {U32(0, 1), U32(4, 1), I32(8, 6), I32(12, 4), I32(16, 2), I32(20, 5),
                     I32(24, 3), I32(28, 1)}},
        PartialCase{"maintenance_without_week_days",
                    131,
                    44,
                    "<Maintenance>\n    <MaintenanceCommon Enable=\"1\" Mode=\"2\">\n        "
                    "<SySTime Year=\"2024\" Month=\"1\" />\n    </MaintenanceCommon>\n"
                    "</Maintenance>",
                    {U32(0, 1), I32(8, 1), I32(12, 2), I32(20, 2024), I32(24, 1)}}),
    [](const ::testing::TestParamInfo<PartialCase>& info) { return info.param.pszName; });

// Elements the caller marks invalid go out empty, their children with them.
TEST(CfgDeviceBlocksTest, InvalidElementsAreSentEmpty) {
  // The word at offset 0 is left unset while the values 1 and 2 are present, so the values alone
  // must not cause attributes to be written.
  EXPECT_EQ(
      CfgTest::SetBody(120, 0xFFFFFFFF, 12, "<VedioCfg />"),
      CfgTest::EncodeSet(120, 0xFFFFFFFF, CfgTest::RecordImage(12, {I32(4, 1), I32(8, 2)}), 12)
          .strBody);
  // The inner element is marked valid at offset 4, but the outer word at 0 is not set, and that
  // drops the child too.
  EXPECT_EQ(
      CfgTest::SetBody(132, 0xFFFFFFFF, 44, "<Maintenance />"),
      CfgTest::EncodeSet(132, 0xFFFFFFFF, CfgTest::RecordImage(44, {U32(4, 1), I32(8, 1)}), 44)
          .strBody);
  // Daylight saving time without its times.
  std::string strSettings =
      CfgTest::EncodeSet(
          126, 0xFFFFFFFF,
          CfgTest::RecordImage(1740, {U32(0, 1), U32(40, 0), I32(44, 1), I32(48, 2024)}), 1740)
          .strBody;
  EXPECT_NE(std::string::npos, strSettings.find("            <DST />\n"));
  EXPECT_EQ(std::string::npos, strSettings.find("StartTime"));
  // The codec resource distribution alone.
  std::vector<Field> fields = {U32(0, 1)};
  // Sets twelve validity words and leaves out the one at 84. The first ten lie 8 bytes apart, from
  // 4 to 76; the added 12 skips the three-word block at 84 to 95, so the last two land at 96 and
  // 104.
  for (uint32_t i = 0; i < 12; ++i) fields.push_back(U32(4 + 8 * i + (i >= 10 ? 12 : 0), 1));
  std::string strCustom =
      CfgTest::EncodeSet(134, 0xFFFFFFFF, CfgTest::RecordImage(112, fields), 112).strBody;
  EXPECT_NE(std::string::npos, strCustom.find("            <VdResMode />\n"));
  // The valid element after the gap is still written, with its unset value as 0, so one invalid
  // element does not suppress its neighbours.
  EXPECT_NE(std::string::npos, strCustom.find("<Wizard WorkMode=\"0\" />"));
}

// After a complete get, a reply lacking some children gives those children's defaults, never
// the earlier device's values.
TEST(CfgDeviceBlocksTest, ChildrenMissingFromASecondReplyReadAsDefaults) {
  // Only the decoding matters here: it gives any state kept between replies a chance to hold full
  // values before the sparse replies below.
  for (const CfgTest::GoldenCase& golden : CfgTest::AllGoldenCases()) {
    if (golden.strName != "DeviceCustom_whole" && golden.strName != "DeviceCfg_whole") continue;
    ASSERT_NE(nullptr,
              CfgTest::DecodeGetReply(CfgTest::GetReplyBody(
                  golden.dwGetCommand, 0xFFFFFFFF, golden.dwRecordSize, golden.strElement)));
  }
  auto pCustom = CfgTest::DecodeGetReply(CfgTest::GetReplyBody(
      133, 0xFFFFFFFF, 112, "<DeviceCustom>\n    <User WorkMode=\"5\" />\n</DeviceCustom>"));
  ASSERT_NE(nullptr, pCustom);
  EXPECT_EQ(CfgTest::RecordImage(112, {U32(0, 1), U32(4, 1), I32(8, 5)}),
            CfgTest::RecordOf(*pCustom, 112));
  auto pSettings = CfgTest::DecodeGetReply(CfgTest::GetReplyBody(
      125, 0xFFFFFFFF, 1740, "<DeviceCfg>\n    <DVRID DvrID=\"3\" />\n</DeviceCfg>"));
  ASSERT_NE(nullptr, pSettings);
  std::vector<Field> expected = {U32(0, 1), U32(4, 1), I32(8, 3)};
  // Both name tables are absent from the reply but have defaults of their own, so their fields are
  // added to the expectation at offsets 100 and 916.
  Golden::AliasNameDefaults(100, expected);
  Golden::AliasName1Defaults(916, expected);
  EXPECT_EQ(CfgTest::RecordImage(1740, expected), CfgTest::RecordOf(*pSettings, 1740));
}

// A caller with the older 96-byte switches record gives that length: the set reads nothing past
// it, so "PTZ" and "Wizard" go out empty even when bytes follow in the buffer.
TEST(CfgDeviceBlocksTest, SwitchesSetReadsNoBytePastTheCallersLength) {
  std::vector<Field> fields = {U32(0, 1)};
  for (uint32_t i = 0; i < 10; ++i)
    fields.insert(fields.end(), {U32(4 + 8 * i, 1), I32(8 + 8 * i, 1)});
  fields.insert(fields.end(), {U32(84, 1), I32(88, 2), U32(92, 3)});
  // Must be built before the fields at 96 and beyond are appended, as it stands for a record that
  // really ends there.
  Bytes older = CfgTest::RecordImage(96, fields);
  fields.insert(fields.end(), {U32(96, 1), I32(100, 7), U32(104, 1), I32(108, 8)});
  Bytes buffer = CfgTest::RecordImage(112, fields);
  // The buffer holds 112 bytes with valid elements at 96 and 104, but the length passed is 96. The
  // block at 84 to 95 still fits, so its mode 2 and mask 3 are sent.
  std::string strBody = CfgTest::EncodeSet(134, 0xFFFFFFFF, buffer, 96).strBody;
  EXPECT_NE(std::string::npos, strBody.find("            <PTZ />\n            <Wizard />\n"));
  EXPECT_NE(std::string::npos, strBody.find("<VdResMode Mode=\"2\" ChannelMask=\"3\" />"));
  // Identical output from the short record shows that the trailing bytes have no influence
  // anywhere in the body.
  EXPECT_EQ(CfgTest::EncodeSet(134, 0xFFFFFFFF, older, 96).strBody, strBody);
}

}  // namespace
