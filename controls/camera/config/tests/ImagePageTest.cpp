/*
 * Checks CImagePageModel without widgets. The fixture loads scripted blocks from a fake camera
 * into the mirror, a model is built over tabs, and the tests compare its view and the raw bytes of
 * the mirror's working copy. Changes to blocks have to be made before Open, while changes to the
 * working copy reach the view once OnChannelChange reads it again. Choices edit the working copy,
 * except that the cover switch of kTypePtzCamera goes straight to the unit.
 */
#include <gtest/gtest.h>

#include "CameraFixture.h"
#include "ImagePageModel.h"
#include "PtzShieldModel.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

class ImagePageTest : public CameraFixture {
 protected:
  // Wiping drops what an earlier Open in the same test loaded, so several types can be tried in
  // turn. Build a new model after each call.
  void Open(int32_t nType, int32_t nChannels = 1) {
    CameraConfig::tagCameraDevice stDevice = CameraOfType(nType);
    stDevice.nChannelCount = nChannels;
    mirror.Wipe();  // a camera of another type: its own load
    OpenGroups(stDevice, {2});
  }
  std::vector<uint8_t>& Pic() { return mirror.Working(eBlock::ePicture); }
  std::vector<uint8_t>& IspBlock() { return mirror.Working(eBlock::eIsp); }
  // The flags sit 4 bytes into the record and are returned unsigned to compare with hexadecimal
  // masks.
  uint32_t Flags() { return static_cast<uint32_t>(Get32(Pic(), Picture::kOsdFlags + 4)); }
  int32_t TemplateWord(int32_t k) { return Get32(IspBlock(), Isp::Word(0, k)); }
};

TEST_F(ImagePageTest, RowsAndListsFollowTheDeviceType) {
  struct tagCase {
    int32_t nType;
    bool bDome, bSensor, bIris, bEptz;
    std::size_t icrItems, irisItems;
    int32_t nKind;
  };
  const tagCase aCases[] = {
      {113, false, true, true, true, 5, 2, 1},   {116, false, true, false, false, 5, 1, 1},
      {114, true, false, false, false, 5, 2, 2}, {121, true, false, false, false, 4, 2, 0},
      {122, false, true, true, true, 5, 2, 1},
  };
  for (const auto& stCase : aCases) {
    SCOPED_TRACE(stCase.nType);
    blocks = tagCameraBlocks::Typical();
    // With the capability at 1 for every type, a hidden lens row can come only from the type, so
    // bIris serves as its expected value too.
    Set32(blocks[eBlock::eIsp], Isp::Word(0, Isp::kLensCapability), 1);
    Open(stCase.nType);
    CImagePageModel page(tabs);
    const auto& stView = page.View();
    EXPECT_EQ(stView.bDomeShown, stCase.bDome);
    EXPECT_EQ(stView.bSensorRows, stCase.bSensor);
    EXPECT_EQ(stView.bIrisShown, stCase.bIris);
    EXPECT_EQ(stView.bLensShown, stCase.bIris);  // lens level capability 1
    EXPECT_EQ(stView.bEptzShown, stCase.bEptz);
    EXPECT_EQ(stView.bModeTimeShown, stCase.bSensor);
    EXPECT_EQ(stView.vecIcrKeys.size(), stCase.icrItems);
    EXPECT_EQ(stView.vecIrisKeys.size(), stCase.irisItems);
    EXPECT_EQ(page.DeviceKind(), stCase.nKind);
  }
}

// The stored number is an item index whose meaning depends on the type: 2 is COLOR_EXTERN for type
// 121 but COLOR_AUTO for type 113.
TEST_F(ImagePageTest, IcrValuesMeanWhatTheTypeListsAndOutOfRangeShowsItemZero) {
  Open(121);
  CImagePageModel page(tabs);
  EXPECT_EQ(page.View().vecIcrKeys[2], "IDS_CAMERA_IMAGE_PAGE_COLOR_EXTERN");
  EXPECT_EQ(page.View().vecIcrKeys[3], "IDS_CAMERA_IMAGE_PAGE_COLOR_AUTO");
  // Type 121 has four items, so 0 to 3 are valid; 5 lies above that range and -1 below it.
  for (int32_t nStored : {5, -1}) {
    Set32(IspBlock(), Isp::kIcr, nStored);
    page.OnChannelChange();
    EXPECT_EQ(page.View().nIcr, 0) << nStored;
  }
  page.SetIcr(3);
  EXPECT_EQ(Get32(IspBlock(), Isp::kIcr), 3);
  EXPECT_EQ(Get32(IspBlock(), Isp::kCommonChange), 1);
  blocks = tagCameraBlocks::Typical();
  Open(113);
  CImagePageModel other(tabs);
  EXPECT_EQ(other.View().vecIcrKeys[2], "IDS_CAMERA_IMAGE_PAGE_COLOR_AUTO");
  EXPECT_EQ(other.View().vecIcrKeys[4], "IDS_CAMERA_IMAGE_PAGE_COLOR_EXTERN_RE");
}

TEST_F(ImagePageTest, IrisAndLensLevelFollowEachOther) {
  // Both words are set before Open, because the model derives the rows from the loaded block:
  // capability 1 shows the lens level and iris 1 then disables it.
  Set32(blocks[eBlock::eIsp], Isp::Word(0, Isp::kLensCapability), 1);
  Set32(blocks[eBlock::eIsp], Isp::Word(0, Isp::kIris), 1);
  Open(113);
  CImagePageModel page(tabs);
  EXPECT_EQ(page.View().nIris, 1);
  EXPECT_FALSE(page.View().bLensEnabled);
  page.SetIris(0);
  EXPECT_TRUE(page.View().bLensEnabled);
  EXPECT_EQ(TemplateWord(Isp::kIris), 0);
  EXPECT_EQ(TemplateWord(0), 1);  // the template's change flag
  // Type 116 has one item, which stores iris 1, and no lens level.
  blocks = tagCameraBlocks::Typical();
  Set32(blocks[eBlock::eIsp], Isp::Word(0, Isp::kLensCapability), 1);
  Open(116);
  CImagePageModel box(tabs);
  EXPECT_FALSE(box.View().bLensShown);
  // The item index is not the stored value here: item 0 stores 1, whereas item 0 of type 113
  // stored 0 above.
  box.SetIris(0);
  EXPECT_EQ(TemplateWord(Isp::kIris), 1);
}

TEST_F(ImagePageTest, ModeTimeAndImageModeWriteTheTemplate) {
  Open(113);
  CImagePageModel page(tabs);
  EXPECT_FALSE(page.View().bModeTimeEnabled);  // capability 0
  // Item 0 means on, but while the capability word is 0 the switch word stays 0. The template is
  // marked as changed all the same.
  page.SetModeTime(0);
  EXPECT_EQ(TemplateWord(0), 1);
  EXPECT_EQ(TemplateWord(Isp::kModeTime + 1), 0);
  Set32(IspBlock(), Isp::Word(0, Isp::kModeTime), 1);
  page.OnChannelChange();
  EXPECT_TRUE(page.View().bModeTimeEnabled);
  page.SetModeTime(0);
  EXPECT_EQ(TemplateWord(Isp::kModeTime + 1), 1);
  EXPECT_TRUE(page.View().bModeTimeSetEnabled);
  page.SetImageMode(3);
  EXPECT_TRUE(page.View().bUserModeSetEnabled);
  EXPECT_EQ(TemplateWord(Isp::kImageModeChange), 1);
  // Mode 3 fills four neighbouring words with 3, -1, 3, -1. The first pair is spelled out because
  // the element type is deduced from it; braces alone would not compile.
  for (auto [k, v] : {std::pair{51, 3}, {52, -1}, {53, 3}, {54, -1}}) EXPECT_EQ(TemplateWord(k), v) << k;
  page.SetEptz(0);
  EXPECT_EQ(Get32(IspBlock(), Isp::kEptz), 1);
  page.SetDirection(2);
  EXPECT_EQ(Get32(IspBlock(), Isp::kDirection), 2);
  // The mode-time dialog's copy is the template's 72-byte block.
  auto vecBlock = page.ModeTimeBlock();
  ASSERT_EQ(vecBlock.size(), 72u);
  EXPECT_EQ(Get32(vecBlock, 0), 1);
  // Byte 12 of the copy is word 3, so the value must arrive at template word kModeTime + 3.
  Set32(vecBlock, 12, 3600);
  page.TakeModeTimeBlock(vecBlock);
  EXPECT_EQ(TemplateWord(Isp::kModeTime + 3), 3600);
}

// For items 1 to 3 the stored sensitivity is 3 - item, so item 3 stores 0 and item 1 stores 2.
// Item 0 clears the enable word. A loaded 5, beyond those values, shows as item 1.
TEST_F(ImagePageTest, MotionComboShowsAndStoresSensitivity) {
  Set32(blocks[eBlock::ePicture], Picture::kMotion + 4, 1);
  Set32(blocks[eBlock::ePicture], Picture::kMotion + 8, 5);
  Open(113);
  CImagePageModel page(tabs);
  EXPECT_EQ(page.View().nMotion, 1);
  EXPECT_EQ(Get32(Pic(), Picture::kMotion + 8), 5);  // shown, not changed
  struct tagCase {
    int32_t nItem, nEnable, nSensitivity;
  };
  // The order matters: item 0 leaves the sensitivity alone, so the last case expects the 2 that
  // item 1 stored just before.
  for (const auto& stCase : {tagCase{3, 1, 0}, tagCase{2, 1, 1}, tagCase{1, 1, 2}, tagCase{0, 0, 2}}) {
    page.SetMotion(stCase.nItem);
    EXPECT_EQ(Get32(Pic(), Picture::kMotion + 4), stCase.nEnable) << stCase.nItem;
    EXPECT_EQ(Get32(Pic(), Picture::kMotion + 8), stCase.nSensitivity) << stCase.nItem;
    EXPECT_EQ(page.View().bMotionSetEnabled, stCase.nItem != 0);
  }
}

TEST_F(ImagePageTest, OsdFlagsKeepTheAdditionalItemsExclusive) {
  // A negative word is replaced by 0 when the model is built. Read as bits, -3 would have both
  // 0x08 and 0x10 set.
  Set32(blocks[eBlock::ePicture], Picture::kOsdFlags + 4, -3);
  Open(113);
  CImagePageModel page(tabs);
  EXPECT_EQ(Get32(Pic(), Picture::kOsdFlags + 4), 0);
  EXPECT_FALSE(page.View().bOsdSetEnabled);
  page.SetAdditional(true);
  EXPECT_EQ(Flags(), 0x08u);
  EXPECT_TRUE(page.View().bAdditionalShown);
  EXPECT_FALSE(page.View().bText1Shown);
  page.SetAdditionalItem(1);
  EXPECT_EQ(Flags(), 0x10u);
  EXPECT_TRUE(page.View().bText1Shown);
  // Bits outside the exclusive pair are kept: 0x10 | 0x01 | 0x20 gives 0x31, and switching the
  // additional item off clears only 0x18, which leaves 0x21.
  page.SetOsdFlag(0x01, true);
  page.SetAdditional2(true);
  EXPECT_EQ(Flags(), 0x31u);
  EXPECT_TRUE(page.View().bOsdSetEnabled);
  page.SetAdditional(false);
  EXPECT_EQ(Flags(), 0x21u);
  EXPECT_FALSE(page.View().bText1Shown);
  // Both bits stored by the camera: the page shows stream information and keeps only 0x08.
  Set32(Pic(), Picture::kOsdFlags + 4, 0x18);
  page.OnChannelChange();
  EXPECT_EQ(Flags(), 0x08u);
  EXPECT_EQ(page.View().nAdditional, 0);
}

TEST_F(ImagePageTest, TwoLineOsdTextRendersIntoOneLattice) {
  Open(113);
  CImagePageModel page(tabs);
  LatticeFont stFont{};
  stFont.m_nHeight = 16;
  // The scripted renderer draws 8 pixels a character: 104 x 16 (13 bytes a row) and 64 x 16.
  ASSERT_EQ(page.SetOsdText(1, {"Gate east 001", "Lane 002"}, stFont), 0);
  const std::size_t entry = Picture::kOsdTexts;
  EXPECT_EQ(Get32(Pic(), entry + 3868), 13 * 16 + 6 + 8 * 16);
  EXPECT_EQ(Get32(Pic(), entry + 3872), 1);
  EXPECT_EQ(Get32(Pic(), entry + OsdText::kWidth), 104);
  EXPECT_EQ(Get32(Pic(), entry + OsdText::kHeight), 16);
  const std::size_t separator = entry + OsdText::kLattice + 13 * 16;
  EXPECT_EQ(Pic()[separator], '&');
  EXPECT_EQ(Pic()[separator + 1], '&');
  EXPECT_EQ(Get16(Pic(), separator + 2), 64);
  EXPECT_EQ(Get16(Pic(), separator + 4), 16);
  EXPECT_EQ(page.View().strOsdText1, "Gate east 001\nLane 002");
  EXPECT_EQ(camera.LatticeTexts(), (std::vector<std::string>{"Gate east 001", "Lane 002"}));
}

TEST_F(ImagePageTest, ALineTooTallOrARefusedRenderLeavesTheTextAsItWas) {
  Open(113);
  CImagePageModel page(tabs);
  const std::vector<uint8_t> vecBefore = Pic();
  LatticeFont stTall{};
  stTall.m_nHeight = 49;
  EXPECT_NE(page.SetOsdText(1, {"A", "B"}, stTall), 0);
  EXPECT_EQ(Pic(), vecBefore);
  EXPECT_EQ(view.vecMessages, (std::vector<std::string>{"IDS_SAVE_ERROR_005|IDS_ERROR"}));
  LatticeFont stFont{};
  stFont.m_nHeight = 16;
  // The first line renders and the second fails with 8. That code is returned and nothing of the
  // first line is stored.
  camera.QueueLatticeResult(0);
  camera.QueueLatticeResult(8);  // the second line fails in the unit
  EXPECT_EQ(page.SetOsdText(2, {"one", "two"}, stFont), 8);
  // Text 2 is kept in the ePictureOsd block, unlike text 1, so comparing with vecBefore would not
  // reveal a change to it.
  EXPECT_EQ(Get32(mirror.Working(eBlock::ePictureOsd), PictureOsd::kTexts + 3872), 0);
  // Too wide: 61 characters draw 488 pixels.
  EXPECT_NE(page.SetOsdText(1, {std::string(61, 'x')}, stFont), 0);
  EXPECT_EQ(Pic(), vecBefore);
}

TEST_F(ImagePageTest, ATitleIsStoredOnlyWhenItRendered) {
  Open(113);
  CImagePageModel page(tabs);
  LatticeFont stFont{};
  stFont.m_nHeight = 24;
  ASSERT_EQ(page.SetTitle("North gate camera number one", stFont), 0);
  EXPECT_EQ(page.View().strTitle, "North gate camera nu");  // 20 characters
  EXPECT_EQ(Get32(Pic(), Picture::kTitles), 1);
  EXPECT_EQ(Get32(Pic(), Picture::kTitles + Title::kFontHeight), 24);
  const std::vector<uint8_t> vecBefore = Pic();
  // This failure follows a good render, so the comparison shows that the old title, its font
  // height and the raised change word all survive.
  camera.QueueLatticeResult(3);
  EXPECT_EQ(page.SetTitle("Other", stFont), 3);
  EXPECT_EQ(Pic(), vecBefore);
}

// For the camera type whose cover switch is held by the unit. The mask record is scripted before a
// test builds its model, because building the model already reads the switch.
class PtzCameraImagePageTest : public ImagePageTest {
 protected:
  void SetUp() override {
    Open(kTypePtzCamera);
    std::vector<uint8_t> vecMasks(PtzShield::kSize, 0);
    Set32(vecMasks, 0, 1);
    Set32(vecMasks, PtzShield::kEnable, 1);
    camera.SetPart(PtzShield::kGet, PtzShield::kAssist, vecMasks);
  }
};

TEST_F(PtzCameraImagePageTest, TheCoverSwitchIsReadFromAndWrittenToTheCamera) {
  CImagePageModel page(tabs);
  // The list item is the inverse of the enable word: enabled shows item 0, disabled item 1.
  EXPECT_EQ(page.View().nCover, 0);
  EXPECT_TRUE(page.View().bCoverSetEnabled);
  page.SetCover(1);
  ASSERT_EQ(camera.Sets().size(), 1u);
  const tagSetCall& stCall = camera.Sets()[0];
  EXPECT_EQ(stCall.dwCommand, 116u);
  EXPECT_EQ(stCall.dwAssist, 3u);
  // Switching off sends a record that is zero except for its first word and the -1 in
  // kSetDelLocal; the enable word is among the zeros.
  std::vector<uint8_t> vecExpected(PtzShield::kSize, 0);
  Set32(vecExpected, 0, 1);
  Set32(vecExpected, PtzShield::kSetDelLocal, -1);
  EXPECT_EQ(stCall.vecData, vecExpected);
  EXPECT_EQ(Get32(Pic(), Picture::kCover + 4), 0);
  camera.QueueSetResult(116, 3, 4);
  page.SetCover(0);
  EXPECT_EQ(view.vecMessages, (std::vector<std::string>{"IDS_OPERATION_FAILED|"}));
  EXPECT_EQ(page.View().nCover, 0);  // the list keeps the choice
  // A failed read leaves the list as it is.
  page.SetCover(1);
  camera.QueueGetResult(PtzShield::kGet, PtzShield::kAssist, 4);
  page.OnChannelChange();
  EXPECT_EQ(page.View().nCover, 1);
}

TEST_F(ImagePageTest, CoverOfOtherKindsGoesThroughTheWorkingCopy) {
  Open(113);
  CImagePageModel page(tabs);
  EXPECT_EQ(page.View().nCover, 1);
  // Asking for the dialog's record also turns the cover on in the working copy, which was off
  // until now, as item 1 showed.
  auto vecCover = page.CoverRecordForDialog();
  EXPECT_EQ(Get32(Pic(), Picture::kCover + 4), 1);
  ASSERT_EQ(vecCover.size(), 200u);
  // Entries start 8 bytes into the record, so offset 8 of the first entry must land at kCover +
  // 16.
  Set32(vecCover, 8 + 8, 44);
  page.TakeCoverRecord(vecCover);
  EXPECT_EQ(Get32(Pic(), Picture::kCover + 16), 44);
  page.SetCover(1);
  EXPECT_EQ(Get32(Pic(), Picture::kCover + 4), 0);
  EXPECT_TRUE(camera.Sets().empty());
}

TEST_F(ImagePageTest, CopyToAllChannelsCopiesTheFiveRecordKinds) {
  Open(113, 3);
  const struct {
    std::size_t base, size;
  } aKinds[] = {{Picture::kColor, Picture::kColorSize},
                {Picture::kVideoLoss, Picture::kVideoLossSize},
                {Picture::kMotion, Picture::kMotionSize},
                {Picture::kCover, Picture::kCoverSize},
                {Picture::kOsdFlags, Picture::kOsdFlagsSize}};
  // 9 also suits the OSD flags: it is 0x08 | 0x01 without 0x10, so building the model has no
  // conflict to resolve.
  for (const auto& stKind : aKinds) Set32(Pic(), stKind.base + 4, 9);
  Set32(Pic(), Picture::kTitles + 4, 0x41);  // titles are not copied
  CImagePageModel page(tabs);
  page.CopyToChannels(0);
  for (const auto& stKind : aKinds) {
    // Records of one kind lie one after another, channel c at base + size * c. With three
    // channels, index 3 is the first record the copy must not reach.
    for (std::size_t c = 1; c < 3; ++c) EXPECT_EQ(Get32(Pic(), stKind.base + stKind.size * c + 4), 9) << stKind.base;
    EXPECT_EQ(Get32(Pic(), stKind.base + stKind.size * 3 + 4), 0) << stKind.base;  // beyond the channel count
  }
  EXPECT_EQ(Get32(Pic(), Picture::kTitles + Title::kSize + 4), 0);
}

}  // namespace
}  // namespace CameraConfigTest
