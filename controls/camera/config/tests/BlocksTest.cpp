/*
 * Checks the layer that the camera pages build on: the table of configuration blocks, the bounded
 * access to words and texts inside them, and the mirror that keeps a working copy and a snapshot
 * per block for one login. Most tests write into a byte vector and read back at field edges, where
 * a wrong size or offset would touch a neighbouring field.
 */
#include <gtest/gtest.h>

#include "CameraBlocks.h"
#include "CameraMirror.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

TEST(CameraBlocksTest, BlockTableHasTheCameraSizesAndEnvelopes) {
  struct tagCase {
    eBlock eId;
    uint32_t dwGet, dwAssist, dwSize;
    bool bV2;
  };
  // The command and the assist value together name a block: command 105 occurs three times here
  // and differs only in the assist value. A wrong size would shift or cut what is exchanged with
  // the camera.
  const tagCase aCases[] = {
      {eBlock::eDevice, 125, kWholeBlock, 1828, false},  {eBlock::ePicture, 105, kWholeBlock, 251980, true},
      {eBlock::ePictureOsd, 105, 2, 61764, true},        {eBlock::eImageMode, 105, 0x200, 708, true},
      {eBlock::eP2P, 101, 0x100000, 40, false},          {eBlock::eRoi, 107, 8, 3332, false},
      {eBlock::eIsp, 145, kWholeBlock, 3096, false},     {eBlock::eDecoder, 115, kWholeBlock, 10132, false},
      {eBlock::eCompress, 107, kWholeBlock, 3664, false}, {eBlock::eNetManager, 103, kWholeBlock, 2112, false},
      {eBlock::eGB28181, 203, kWholeBlock, 2608, false},  {eBlock::eImageModeTime, 207, kWholeBlock, 976, false},
      {eBlock::eCustom, 133, kWholeBlock, 96, false},
  };
  for (const auto& stCase : aCases) {
    const auto& stInfo = BlockInfo(stCase.eId);
    EXPECT_EQ(stInfo.eId, stCase.eId);
    EXPECT_EQ(stInfo.dwGet, stCase.dwGet) << stInfo.pszName;
    EXPECT_EQ(stInfo.dwAssist, stCase.dwAssist) << stInfo.pszName;
    EXPECT_EQ(stInfo.dwSize, stCase.dwSize) << stInfo.pszName;
    EXPECT_EQ(stInfo.bV2, stCase.bV2) << stInfo.pszName;
  }
  // The per-channel tables end where the next begins, the last at the block's end.
  EXPECT_EQ(Picture::kOsdTexts + 16 * OsdText::kSize, BlockInfo(eBlock::ePicture).dwSize);
  // Sixteen titles must end exactly where the OSD texts begin. A changed entry size then fails
  // here before it can misplace later fields.
  EXPECT_EQ(Picture::kTitles + 16 * Title::kSize, Picture::kOsdTexts);
  EXPECT_EQ(PictureOsd::kTexts + 8 * OsdText::kSize, BlockInfo(eBlock::ePictureOsd).dwSize);
  EXPECT_EQ(Alarm::kOutputNames + 8 * Title::kSize, BlockInfo(eBlock::eAlarm).dwSize);
  // The title ends at 1748 while the device block has 1828 bytes, so 80 more bytes follow it.
  EXPECT_EQ(Device::kTitle + Title::kSize, 1748u);
}

TEST(CameraBlocksTest, WordsAndTextsStayInsideTheirFields) {
  std::vector<uint8_t> vecBlock(40, 0);
  Set32(vecBlock, 36, -2);
  EXPECT_EQ(Get32(vecBlock, 36), -2);
  EXPECT_EQ(vecBlock[36], 0xFE);  // little-endian
  Set32(vecBlock, 38, 5);         // would pass the end: dropped
  // Bytes 38 and 39 hold 0xFF from the -2, so this 0 can only come from the read refusing to pass
  // the end at 40.
  EXPECT_EQ(Get32(vecBlock, 38), 0);
  EXPECT_EQ(Get32(vecBlock, 36), -2);

  // A text that does not fit its field with its NUL is refused, the field unchanged.
  ASSERT_TRUE(SetText(vecBlock, 0, 16, "192.168.100.200"));
  EXPECT_FALSE(SetText(vecBlock, 0, 16, "192.168.100.2000"));
  EXPECT_EQ(GetText(vecBlock, 0, 16), "192.168.100.200");
  // A field filled to its end reads without passing it.
  std::fill_n(vecBlock.begin() + 16, 4, 'x');
  EXPECT_EQ(GetText(vecBlock, 16, 4), "xxxx");
}

TEST(CameraBlocksTest, WideTitlesAreCutToTwentyCharactersOnCharacterBoundaries) {
  // The 0xEE filling makes leftover bytes visible after the text is written.
  std::vector<uint8_t> vecEntry(Title::kSize, 0xEE);
  SetWideText(vecEntry, Title::kText, Title::kTextChars, Title::kMaxChars, Utf16Of("abcdefghijklmnopqrstuvwxyz"));
  EXPECT_EQ(Utf8Of(GetWideText(vecEntry, Title::kText, Title::kTextChars)), "abcdefghijklmnopqrst");
  // The field is cleared first: nothing of the old bytes stays behind the text.
  EXPECT_EQ(Get16(vecEntry, Title::kText + 2 * 20), 0);
  // Nineteen letters and a character outside the basic plane: the pair is not split.
  std::string strName(19, 'a');
  // This character takes two UTF-16 units, so the name has 21. A plain cut at 20 would keep half
  // of the pair, so the whole character is dropped and 19 letters remain.
  strName.append("\xF0\x9F\x98\x80");
  SetWideText(vecEntry, Title::kText, Title::kTextChars, Title::kMaxChars, Utf16Of(strName));
  EXPECT_EQ(Utf8Of(GetWideText(vecEntry, Title::kText, Title::kTextChars)), std::string(19, 'a'));
  EXPECT_EQ(Utf8Of(Utf16Of("Tor \xE5\x8C\x97")), "Tor \xE5\x8C\x97");
  // Each of the two bad bytes gives its own replacement character.
  EXPECT_EQ(Utf16Of("\xC0\xAF"), u"\uFFFD\uFFFD");  // an overlong form is no character
}

TEST(CameraBlocksTest, ChannelCountsAreBroughtIntoOneToSixteen) {
  EXPECT_EQ(ClampChannelCount(0), 1);
  EXPECT_EQ(ClampChannelCount(-3), 1);
  EXPECT_EQ(ClampChannelCount(4), 4);
  EXPECT_EQ(ClampChannelCount(255), 16);
}

// The copies can hold passwords and settings of one camera, so none may survive into a session
// with another. Binding the same login again must not wipe, or unsaved edits would be lost.
TEST(CameraMirrorTest, ABindingToAnotherLoginWipesEveryCopy) {
  CCameraMirror mirror;
  mirror.Bind(3);
  Set32(mirror.Working(eBlock::eUsers), 0, 1);
  SetText(mirror.Snapshot(eBlock::eNetwork), Network::kPppoePassword, 64, "secret");
  mirror.m_stDeviceTitleFont.m_nHeight = 24;
  mirror.Bind(3);  // the same login keeps its copies
  EXPECT_EQ(Get32(mirror.Working(eBlock::eUsers), 0), 1);
  mirror.Bind(4);
  EXPECT_EQ(Get32(mirror.Working(eBlock::eUsers), 0), 0);
  EXPECT_EQ(GetText(mirror.Snapshot(eBlock::eNetwork), Network::kPppoePassword, 64), "");
  EXPECT_EQ(mirror.m_stDeviceTitleFont.m_nHeight, 0);
  // Wiped copies keep their full block size, so offsets into them stay valid.
  EXPECT_EQ(mirror.Working(eBlock::ePicture).size(), 251980u);
  EXPECT_EQ(mirror.BoundLogin(), 4);
}

TEST(CameraMirrorTest, FontsComeFromTitleEntriesThatAreApplied) {
  std::vector<uint8_t> vecBlock(Title::kSize, 0);
  LatticeFont stFont{};
  stFont.m_nHeight = 33;
  FontFromTitle(vecBlock, 0, stFont);  // flag 0: left as it was
  EXPECT_EQ(stFont.m_nHeight, 33);
  Set32(vecBlock, Title::kFlag, 1);
  Set32(vecBlock, Title::kFontHeight, 24);
  Set32(vecBlock, Title::kWeight, 700);
  Set32(vecBlock, Title::kCharset, 134);
  SetText(vecBlock, Title::kFace, 32, "Noto Sans CJK SC");
  FontFromTitle(vecBlock, 0, stFont);
  EXPECT_EQ(stFont.m_nHeight, 24);
  EXPECT_EQ(stFont.m_nWeight, 700);
  EXPECT_EQ(stFont.m_byCharSet, 134);
  // The entry holds zeros for anything not set above, so these four values are constants supplied
  // by the conversion and not read from the block.
  EXPECT_EQ(stFont.m_byOutPrecision, 3);
  EXPECT_EQ(stFont.m_byClipPrecision, 2);
  EXPECT_EQ(stFont.m_byQuality, 1);
  EXPECT_EQ(stFont.m_byPitchAndFamily, 2);
  EXPECT_STREQ(stFont.m_szFaceName, "Noto Sans CJK SC");
}

}  // namespace
}  // namespace CameraConfigTest
