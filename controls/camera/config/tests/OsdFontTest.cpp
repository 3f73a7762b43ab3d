/*
 * Checks the OSD position and font dialog helpers directly on strings and byte vectors, with no
 * camera or page model behind them. Position texts are validated by CheckOsdPositions, spread over
 * two records by StoreOsdPositions and read back by OsdPositionsOf. The check functions report a
 * message key, or null when the input is accepted. Text limits depend on the byte count and the
 * font size together.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "CameraBlocks.h"
#include "OsdFontModel.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

TEST(OsdPositionsTest, PositionsStayOnThePicture) {
  struct tagCase {
    int32_t nField;
    const char* pszValue;
    const char* pszKey;
  };
  // The picture is 704 by 576 and positions count from 0, so 703 and 575 are the last ones
  // accepted.
  const tagCase aCases[] = {
      {0, "704", "IDS_CAMERA_OSD_SET_LOG_001"},   {0, "703", nullptr},
      {1, "576", "IDS_CAMERA_OSD_SET_LOG_002"},   {2, "-1", "IDS_CAMERA_OSD_SET_LOG_003"},
      {3, "575", nullptr},                        {6, "704", "IDS_CAMERA_OSD_SET_LOG_ADDINFOX"},
      {7, "900", "IDS_CAMERA_OSD_SET_LOG_ADDINFOY"}, {4, "", nullptr},  // empty counts as 0
  };
  for (const auto& stCase : aCases) {
    tagOsdPositions stPositions;
    // The other fields hold a valid 10, so a reported key can only come from the field under test.
    for (auto& strValue : stPositions.astrValues) strValue = "10";
    stPositions.astrValues[stCase.nField] = stCase.pszValue;
    const char* pszKey = CheckOsdPositions(stPositions);
    if (stCase.pszKey == nullptr) EXPECT_EQ(pszKey, nullptr) << stCase.pszValue;
    else EXPECT_STREQ(pszKey, stCase.pszKey) << stCase.pszValue;
  }
  // Eight different values make a swapped pair visible, as the records do not follow the field
  // order: field 0 goes to offset 16, field 2 to offset 8.
  tagOsdPositions stPositions{{"1", "2", "3", "4", "5", "6", "7", "8"}};
  // The 0xEE filler shows which bytes of the record the store leaves alone.
  std::vector<uint8_t> vecRecord(36, 0xEE), vecOptions(96, 0);
  StoreOsdPositions(stPositions, vecRecord, vecOptions);
  EXPECT_EQ(Get32(vecRecord, 16), 1);  // name X
  EXPECT_EQ(Get32(vecRecord, 8), 3);   // time X
  EXPECT_EQ(Get32(vecRecord, 32), 6);
  EXPECT_EQ(vecRecord[24], 0xEE);      // bytes 24..27 pass through
  EXPECT_EQ(Get32(vecOptions, 0), 1);
  EXPECT_EQ(Get32(vecOptions, 8), 8);
  EXPECT_EQ(OsdPositionsOf(vecRecord, vecOptions).astrValues[7], "8");
}

TEST(FontDialogTest, SizesAndLatticeLimits) {
  EXPECT_EQ(FontSizes(113).size(), 41u);
  EXPECT_EQ(FontSizes(116).back(), 24);
  // The width is bytes x 2 x size: 22 x 2 x 16 = 704 just fits, while 23 bytes give 736.
  EXPECT_EQ(CheckSingleLine(std::string(22, 'a'), 16), nullptr);  // 704
  EXPECT_STREQ(CheckSingleLine(std::string(23, 'a'), 16), "IDS_FONT_SELECT_ERROR_02");
  EXPECT_STREQ(CheckSingleLine("", 16), "IDS_FONT_SELECT_ERROR_01");
  const auto stNine = CheckLines("123456789\n\nabc", 24);
  EXPECT_EQ(stNine.pszKey, nullptr);
  // An empty line in the middle is kept as a single space, so the lines below it hold their
  // places.
  EXPECT_EQ(stNine.vecLines, (std::vector<std::string>{"123456789", " ", "abc"}));
  const auto stTen = CheckLines("1234567890", 24);
  EXPECT_STREQ(stTen.pszKey, "IDS_FONT_SELECT_USERDEF_ERROR_LINE_SUM");
  EXPECT_EQ(stTen.nLongestAllowed, 9);
  std::string strSix = "1\n2\n3\n4\n5\n";
  strSix.append(40, 'x');  // six lines, the last too long as well: the line count is checked first
  EXPECT_STREQ(CheckLines(strSix, 8).pszKey, "IDS_FONT_SELECT_USERDEF_ERROR_LINE");
}

TEST(FontDialogTest, AChineseCharacterCountsTwoBytesAsTheCameraRendersIt) {
  const auto chinese = [](std::size_t count) {
    std::string strText;
    for (std::size_t i = 0; i < count; ++i) strText += "\u5927";  // three bytes in UTF-8, two on the camera
    return strText;
  };
  struct tagCase {
    std::string strText;
    int32_t nSize;
    bool bAccepted;
  };
  // Eleven characters are 33 bytes in UTF-8, which would give 1056 and be refused. The accepted
  // row shows that they count as 22.
  const tagCase aCases[] = {
      {chinese(8), 16, true},             // 16 x 2 x 16 = 512
      {chinese(11), 16, true},            // 704
      {chinese(11) + "a", 16, false},     // 736
      {chinese(10) + "ab", 16, true},     // 22 bytes
  };
  for (const tagCase& stCase : aCases)
    EXPECT_EQ(CheckSingleLine(stCase.strText, stCase.nSize) == nullptr, stCase.bAccepted) << stCase.strText;
  // Additional text at size 24: 9 bytes a line, four Chinese characters and one letter.
  EXPECT_EQ(CheckLines(chinese(4) + "a", 24).pszKey, nullptr);
  // Five characters count as 10 bytes, one over the limit of 9.
  EXPECT_STREQ(CheckLines(chinese(5), 24).pszKey, "IDS_FONT_SELECT_USERDEF_ERROR_LINE_SUM");
}

TEST(FontDialogTest, FacesComeFromFontconfigOnceEach) {
  const auto vecFaces = FontFaces();
  ASSERT_FALSE(vecFaces.empty());
  // This needs the DejaVu Sans font installed on the machine that runs the tests.
  EXPECT_NE(std::find(vecFaces.begin(), vecFaces.end(), "DejaVu Sans"), vecFaces.end());
  auto vecSorted = vecFaces;
  // adjacent_find compares neighbours only, so a copy is sorted first to bring any duplicates
  // together.
  std::sort(vecSorted.begin(), vecSorted.end());
  EXPECT_EQ(std::adjacent_find(vecSorted.begin(), vecSorted.end()), vecSorted.end());
  EXPECT_STREQ(FontOf("DejaVu Sans", 16).m_szFaceName, "DejaVu Sans");
}

}  // namespace
}  // namespace CameraConfigTest
