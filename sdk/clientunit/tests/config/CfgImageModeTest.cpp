#include <gtest/gtest.h>

#include "CfgBlockTestSupport.h"
#include "CfgGoldenCases.h"

namespace {

using CfgTest::Bytes;
using CfgTest::I32;
using CfgTest::RecordImage;
using CfgTest::U32;

std::string BlockWithFirstMode(const std::string& strMode) {
  std::string text = "<ImageMode>\n    <ImageModeInfo>\n" + CfgTest::Indented(strMode, 2);
  for (int i = 1; i < 16; ++i) text += "        <ImageModeInfo_" + std::to_string(i) + " />\n";
  return text + "    </ImageModeInfo>\n</ImageMode>";
}

struct ModeCase {
  const char* pszName;
  std::string strMode;
  std::vector<CfgTest::Field> modeFields;  // at the mode's offset, 4
};
void PrintTo(const ModeCase& param, std::ostream* pStream) { *pStream << param.pszName; }

class CfgImageModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(CfgImageModeTest, ModeDecodesAsDocumented) {
  CfgTest::DecodedGet got =
      CfgTest::GetFromReply(207, 0xFFFFFFFF, 964, BlockWithFirstMode(GetParam().strMode));
  EXPECT_EQ(0, got.iTranslationResult);
  std::vector<CfgTest::Field> fields = {U32(0, 1)};
  for (const CfgTest::Field& field : CfgTest::Shifted(GetParam().modeFields, 4))
    fields.push_back(field);
  EXPECT_EQ(RecordImage(964, fields), got.record);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CfgImageModeTest,
    ::testing::Values(
        // A time counts as read whenever its element is there, however few values it has.
        ModeCase{"time_without_minute",
                 "<ImageModeInfo_0 Enable=\"1\" Brightness=\"1\" Contrast=\"2\" Saturation=\"3\" "
                 "Hue=\"4\">\n    <BeginTime Hour=\"7\" Second=\"9\" />\n"
                 "    <EndTime Hour=\"8\" Minute=\"1\" Second=\"2\" />\n</ImageModeInfo_0>",
                 {U32(0, 1), I32(4, 1), I32(8, 7), I32(20, 8), I32(24, 1), I32(28, 2), I32(32, 1),
                  I32(36, 2), I32(40, 3), I32(44, 4)}},
        // Without its end time the mode stops there: invalid, the picture values unread.
        ModeCase{"without_end_time",
                 "<ImageModeInfo_0 Enable=\"1\" Brightness=\"1\" Contrast=\"2\" Saturation=\"3\" "
                 "Hue=\"4\">\n    <BeginTime Hour=\"7\" Minute=\"8\" Second=\"9\" />\n"
                 "</ImageModeInfo_0>",
                 {I32(4, 1), I32(8, 7), I32(12, 8), I32(16, 9)}},
        ModeCase{"without_hue",
                 "<ImageModeInfo_0 Enable=\"2\" Brightness=\"1\" Contrast=\"2\" Saturation=\"3\">\n"
                 "    <BeginTime Hour=\"7\" Minute=\"8\" Second=\"9\" />\n"
                 "    <EndTime Hour=\"1\" Minute=\"2\" Second=\"3\" />\n</ImageModeInfo_0>",
                 {I32(4, 2), I32(8, 7), I32(12, 8), I32(16, 9), I32(20, 1), I32(24, 2),
                  I32(28, 3), I32(32, 1), I32(36, 2), I32(40, 3)}}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.pszName; });

// A valid mode always sends both times with all three values, zeros included; an invalid one goes
// out as an empty entry.
TEST(CfgImageModeSetTest, ValidModeSendsBothWholeTimes) {
  Bytes record = RecordImage(964, {U32(0, 1), U32(4, 1), I32(8, 1), I32(36, 5), U32(64, 0),
                                   I32(68, 1), I32(72, 12)});
  CfgTest::SentSet sent = CfgTest::SetOfRecord(208, 0xFFFFFFFF, record);
  EXPECT_EQ(0, sent.iTranslationResult);
  EXPECT_NE(std::string::npos,
            sent.strElement.find(
                "        <ImageModeInfo_0 Enable=\"1\" Brightness=\"5\" Contrast=\"0\" "
                "Saturation=\"0\" Hue=\"0\">\n"
                "            <BeginTime Hour=\"0\" Minute=\"0\" Second=\"0\" />\n"
                "            <EndTime Hour=\"0\" Minute=\"0\" Second=\"0\" />\n"
                "        </ImageModeInfo_0>\n"
                "        <ImageModeInfo_1 />\n"));
}

}  // namespace
