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

constexpr uint32_t kPicCfgSize = 138572;
constexpr uint32_t kMotionBase = 60556;
constexpr uint32_t kMotionSize = 3220;

// The whole block's element with one of its arrays left out.
std::string PicCfgWithout(const std::string& strArray, std::vector<Field>& fields) {
  std::string strText = Golden::PicCfgElement(fields).Print();
  std::size_t begin = strText.find("    <" + strArray + ">");
  std::size_t end = strText.find("    </" + strArray + ">\n", begin);
  strText.erase(begin, end + strArray.size() + 8 - begin);
  return strText;
}

// A reply without the motion array: every channel's motion record is invalid and reads as its
// defaults, while the other arrays are filled; the array's absence logs nothing.
TEST(CfgPictureTest, ReplyWithoutMotionArrayLeavesEveryMotionRecordInvalid) {
  std::vector<Field> fields = {U32(0, 1)};
  std::string strElement = PicCfgWithout("Motion", fields);
  ASSERT_EQ(std::string::npos, strElement.find("<Motion>"));
  CLogCapture log;
  auto pReply =
      CfgTest::DecodeGetReply(CfgTest::GetReplyBody(105, 0xFFFFFFFF, kPicCfgSize, strElement));
  ASSERT_NE(nullptr, pReply);
  Bytes record = CfgTest::RecordOf(*pReply, kPicCfgSize);
  // The full element's fields, with the motion records replaced by their defaults.
  std::vector<Field> expected;
  for (const Field& field : fields) {
    if (field.dwOffset < kMotionBase || field.dwOffset >= kMotionBase + 16 * kMotionSize) {
      expected.push_back(field);
    }
  }
  for (uint32_t i = 0; i < 16; ++i) {
    uint32_t dwBase = kMotionBase + kMotionSize * i;
    for (uint32_t dwOffset : {4u, 8u, 12u, 16u}) expected.push_back(I32(dwBase + dwOffset, -1));
    Golden::HandleExceptionDefaults(dwBase + 1044, expected);
    EXPECT_EQ(0u, CfgTest::WordAt(record.data(), dwBase)) << i;
  }
  EXPECT_EQ(CfgTest::RecordImage(kPicCfgSize, expected), record);
  EXPECT_EQ(0u, log.Count("Failed"));
}

struct LatticeCase {
  const char* pszName;
  int32_t iWidth;
  int32_t iHeight;
  std::size_t digits;      // hexadecimal digits sent
  std::size_t writeLines;  // "Write i>=DVR_MAX_LATTICE_BUFSIZE" lines
};
void PrintTo(const LatticeCase& param, std::ostream* pStream) { *pStream << param.pszName; }

class CfgLatticeWriteTest : public ::testing::TestWithParam<LatticeCase> {};

// The bitmap holds ceil(Width / 8) bytes a row; one that would pass 720 bytes is cut there.
TEST_P(CfgLatticeWriteTest, SendsTheBitmapsBytesUpToItsLimit) {
  const LatticeCase& lattice = GetParam();
  std::vector<Field> fields = {U32(0, 1), U32(396, 1), CfgTest::Text(400, "n"),
                               I32(396 + 32, lattice.iWidth), I32(396 + 36, lattice.iHeight)};
  for (uint32_t i = 0; i < 720; ++i) fields.push_back(Golden::U8(396 + 40 + i, 0xA5));
  CLogCapture log;
  CfgTest::EncodedSet encoded =
      CfgTest::EncodeSet(106, 0x4, CfgTest::RecordImage(13260, fields), 13260);
  EXPECT_EQ(0, encoded.iTranslationResult);
  std::string strDigits;
  for (std::size_t i = 0; i < lattice.digits / 2; ++i) strDigits += "a5";
  EXPECT_NE(std::string::npos, encoded.strBody.find("Lattice=\"" + strDigits + "\""));
  EXPECT_EQ(lattice.writeLines,
            log.Count("CPacketAliasName::Serialize Write i>=DVR_MAX_LATTICE_BUFSIZE"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CfgLatticeWriteTest,
    ::testing::Values(LatticeCase{"two_rows_of_sixteen", 16, 2, 8, 0},
                      LatticeCase{"width_rounded_up_to_whole_bytes", 9, 3, 12, 0},
                      LatticeCase{"one_hundred_square_is_cut", 100, 100, 1440, 1},
                      LatticeCase{"not_sent_sizes_give_no_bitmap", -1, -1, 0, 0}),
    [](const ::testing::TestParamInfo<LatticeCase>& info) { return info.param.pszName; });

// A bitmap text longer than 720 bytes fills the bitmap and is cut with one line.
TEST(CfgPictureTest, LongBitmapTextIsCutAtTheBitmapsSize) {
  std::string strText(1444, 'f');
  XmlElement entry = XmlElement("AliasArray_0")
                         .Attr("Name", "x")
                         .Attr("CharSet", 0)
                         .Attr("Width", 100)
                         .Attr("Height", 100)
                         .Attr("Lattice", strText);
  XmlElement array("AliasArray");
  array.Child(entry);
  for (int i = 1; i < 16; ++i) array.Child(XmlElement("AliasArray_" + std::to_string(i)));
  CLogCapture log;
  auto pReply = CfgTest::DecodeGetReply(CfgTest::GetReplyBody(105, 0x4, 13260, array.Print()));
  ASSERT_NE(nullptr, pReply);
  Bytes record = CfgTest::RecordOf(*pReply, 13260);
  EXPECT_EQ(1u, CfgTest::WordAt(record.data(), 396));
  for (uint32_t i = 0; i < 720; ++i) ASSERT_EQ(0xFF, record[396 + 40 + i]) << i;
  EXPECT_EQ(1u, log.Count("CPacketAliasName::Serialize Read i>=DVR_MAX_LATTICE_BUFSIZE"));
}

// A motion grid shorter than 1,024 cells leaves the rest at 0; a missing one leaves all at 0.
TEST(CfgPictureTest, MotionGridTextShorterThanTheGridLeavesCellsZero) {
  for (const std::string& strGrid : {std::string("0101"), std::string()}) {
    XmlElement motion = XmlElement("Motion_0")
                            .Attr("Enable", 1)
                            .Attr("Senstive", 2)
                            .Attr("XScope", 3)
                            .Attr("YScope", 4);
    if (!strGrid.empty()) motion.Attr("MotionScope", strGrid);
    std::string strElement = XmlElement("PicCfg").Child(XmlElement("Motion").Child(motion)).Print();
    auto pReply =
        CfgTest::DecodeGetReply(CfgTest::GetReplyBody(105, 0xFFFFFFFF, kPicCfgSize, strElement));
    ASSERT_NE(nullptr, pReply);
    Bytes record = CfgTest::RecordOf(*pReply, kPicCfgSize);
    // Valid only when the grid was read too.
    EXPECT_EQ(strGrid.empty() ? 0u : 1u, CfgTest::WordAt(record.data(), kMotionBase));
    EXPECT_EQ(4u, CfgTest::WordAt(record.data(), kMotionBase + 16));
    for (uint32_t k = 0; k < 1024; ++k) {
      uint8_t byExpected = k < strGrid.size() ? static_cast<uint8_t>(strGrid[k] - '0') : 0;
      ASSERT_EQ(byExpected, record[kMotionBase + 20 + k]) << k;
    }
  }
}

// A channel's name records sent invalid give an empty entry; a name record sent invalid still
// carries its name units, but neither its position nor its "Reserve".
TEST(CfgPictureTest, InvalidNameRecordsSendOnlyWhatTheyMust) {
  std::vector<Field> fields = {U32(0, 1), U32(128588 + 624, 1), U32(128588 + 624 + 4, 0),
                               CfgTest::U16(128588 + 624 + 4 + 12, 'Z'), I32(128588 + 624 + 8, 5)};
  std::string strBody =
      CfgTest::EncodeSet(106, 0x100, CfgTest::RecordImage(kPicCfgSize, fields), kPicCfgSize)
          .strBody;
  EXPECT_NE(std::string::npos, strBody.find("<ChNamesArray_2_0 />"));
  std::size_t begin = strBody.find("<ChNamesArray_2_1>");
  ASSERT_NE(std::string::npos, begin);
  std::size_t end = strBody.find("</ChNamesArray_2_1>", begin);
  std::string strEntry = strBody.substr(begin, end - begin);
  EXPECT_NE(std::string::npos, strEntry.find("<ChannelInfo_0 Name0=\"90\" Name1=\"0\""));
  EXPECT_NE(std::string::npos, strEntry.find("Name63=\"0\" />"));
  EXPECT_EQ(std::string::npos, strEntry.find("Start_x"));
  // The record's own three words travel as the set's zeros.
  EXPECT_NE(std::string::npos,
            strEntry.find("<Reserve Reserve_0=\"0\" Reserve_1=\"0\" Reserve_2=\"0\" />"));
}

}  // namespace
