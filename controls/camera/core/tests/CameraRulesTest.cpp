/*
 * Checks the camera client's decision rules by calling them with plain numbers and comparing the
 * answers; no device or fake is involved. Model numbers decide streams, tree items, PTZ type boxes
 * and side tab pages, while other rules cover tool bar layout, full-screen fitting, the cell grid
 * and snapshot names. Most of the rules are asked once and answer from their arguments. The
 * exceptions are CLiveAudioMute and CStartRetry, which remember cells between calls, so the order
 * of calls in their tests matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "CameraRules.h"
#include "ClientConfigTypes.h"

namespace {

using CameraCore::tagTreeItem;

// The first text names channels without a name of their own, and the other two build the sub
// stream suffixes. "CIF" is not among them, so that part of a label is fixed.
const CameraCore::tagTreeTexts kTexts{"Channel", "Sub", "HD"};

TEST(CameraModelTest, ModelsDecideStreamsPositioningKindAndSideTab) {
  struct tagCase {
    int32_t nModel;
    bool bMulti;
    bool bPositioning;
    int32_t nKind;  // from a previous kind of 7
    int32_t nPages;
  };
  // Models 115, 121 and 0x110 hand the previous kind of 7 back, so they set none themselves. Being
  // multi-stream does not imply side tab pages either: 116 has several streams and no page.
  const tagCase aCases[] = {
      {112, false, false, 1, 0}, {113, true, false, 1, 1}, {114, true, true, 2, 2},
      {115, false, false, 7, 0}, {116, true, false, 1, 0}, {120, true, false, 1, 1},
      {121, true, true, 7, 2},   {122, true, false, 1, 1}, {0x110, false, false, 7, 0},
  };
  for (const tagCase& c : aCases) {
    SCOPED_TRACE(c.nModel);
    EXPECT_EQ(c.bMulti, CameraCore::IsMultiStreamCamera(c.nModel));
    EXPECT_EQ(c.bPositioning, CameraCore::IsPositioningCamera(c.nModel));
    EXPECT_EQ(c.nKind, CameraCore::CameraKindOf(c.nModel, 7));
    EXPECT_EQ(c.nPages, CameraCore::SideTabPagesOf(c.nModel));
  }
}

TEST(CameraModelTest, StreamKindsGiveTheMediaTypes) {
  using CameraCore::eStreamKind;
  EXPECT_EQ(1, CameraCore::MediaTypeOf(false, eStreamKind::eMain));
  EXPECT_EQ(4, CameraCore::MediaTypeOf(true, eStreamKind::eCifSub));
  EXPECT_EQ(5, CameraCore::MediaTypeOf(true, eStreamKind::eHighDefinitionSub));
  // The high-definition choice stays for every later start, main stream cells included.
  EXPECT_EQ(5, CameraCore::MediaTypeOf(false, eStreamKind::eHighDefinitionSub));
}

TEST(ChannelTreeTest, ItemsPerModel) {
  // The second number tells the streams apart when an item is opened: 0 for the main stream, 1 for
  // CIF and 101 for high definition.
  const std::vector<tagTreeItem> v113 = CameraCore::ChannelTreeItems(113, {"Door"}, kTexts);
  EXPECT_EQ((std::vector<tagTreeItem>{{0, 0, "Door"}, {0, 1, "Door_CIF_Sub"}, {0, 101, "Door_HD_Sub"}}), v113);
  // An empty name is replaced by the channel text and a number counted from 1. Model 116 offers
  // one sub stream, so its label needs no "HD", but its data is still 101.
  EXPECT_EQ((std::vector<tagTreeItem>{{0, 0, "Channel 1"}, {0, 101, "Channel 1_Sub"}}),
            CameraCore::ChannelTreeItems(116, {""}, kTexts));
  EXPECT_EQ((std::vector<tagTreeItem>{{0, 0, "Door"}, {0, 1, "Door_CIF_Sub"}}),
            CameraCore::ChannelTreeItems(122, {"Door"}, kTexts));
  // A camera that is no multi-stream model still offers its CIF sub stream.
  EXPECT_EQ((std::vector<tagTreeItem>{{0, 0, "Door"}, {0, 1, "Door_CIF_Sub"}}),
            CameraCore::ChannelTreeItems(112, {"Door"}, kTexts));
  // With four channels model 113 lists main streams only. The unnamed second channel has index 1
  // and is labelled "Channel 2".
  EXPECT_EQ((std::vector<tagTreeItem>{{0, 0, "A"}, {1, 0, "Channel 2"}, {2, 0, "C"}, {3, 0, "D"}}),
            CameraCore::ChannelTreeItems(113, {"A", "", "C", "D"}, kTexts));
}

TEST(ChannelTreeTest, DoubleClickChoices) {
  using CameraCore::eStreamKind;
  struct tagCase {
    int32_t nModel, nData, nPosition, nCount;
    bool bOpens;
    int32_t nChannel;
    bool bSub;
    std::optional<eStreamKind> eKind;
  };
  // On model 113 data 0 takes the channel from the position, while 1 and 101 are the bases of the
  // two sub streams: 1 - 1 and 101 - 101 both give channel 0, whatever the position. On model 112
  // the data is the channel itself, so 16 opens channel 16 and no stream kind is set. A channel at
  // or beyond the count opens nothing, as with position 4 of 4.
  const tagCase aCases[] = {
      {113, 0, 2, 4, true, 2, false, eStreamKind::eMain},
      {113, 1, 1, 1, true, 0, true, eStreamKind::eCifSub},
      {113, 101, 2, 1, true, 0, true, eStreamKind::eHighDefinitionSub},
      // Model 122 has no high-definition stream: data 101 would open "channel 101".
      {122, 101, 2, 1, false, 0, false, std::nullopt},
      {112, 16, 0, 17, true, 16, false, std::nullopt},
      {113, 15, 0, 4, false, 0, false, std::nullopt},  // CIF of channel 14 on a 4-channel camera
      {113, 0, 4, 4, false, 0, false, std::nullopt},
  };
  for (const tagCase& c : aCases) {
    SCOPED_TRACE(testing::Message() << c.nModel << " data " << c.nData);
    const auto choice = CameraCore::TreeItemChoice(c.nModel, c.nData, c.nPosition, c.nCount);
    ASSERT_EQ(c.bOpens, choice.has_value());
    if (!choice) continue;
    EXPECT_EQ(c.nChannel, choice->nChannel);
    EXPECT_EQ(c.bSub, choice->bSubStream);
    EXPECT_EQ(c.eKind, choice->eKind);
  }
}

TEST(ToolBarTest, ButtonsByVoiceFlagAndStorage) {
  using B = CameraCore::tagToolButton;
  // Each button starts where the one before it ends, so the offsets are running sums of the
  // widths. With voice and storage, 1001, 3000 and 7118 join in and the narrow last button moves
  // from 3 * 105 = 315 to 6 * 105 = 630.
  EXPECT_EQ((std::vector<B>{{1000, 0, 105}, {1002, 105, 105}, {1010, 210, 105}, {1004, 315, 40}}),
            CameraCore::ToolBarButtons(0, false));
  EXPECT_EQ((std::vector<B>{{1000, 0, 105}, {1001, 105, 105}, {1002, 210, 105}, {3000, 315, 105},
                            {1010, 420, 105}, {7118, 525, 105}, {1004, 630, 40}}),
            CameraCore::ToolBarButtons(1, true));
}

TEST(ToolBarTest, EachButtonTakesItsFourPicturesFromItsStrip) {
  using I = CameraCore::tagToolButtonImages;
  const struct {
    int32_t nId;
    bool bTalking;
    const char* pszStrip;
    // Each button owns four neighbouring pictures and uses the second one first: 3000 starts at 8
    // and gets 9, 8, 10, 11. While talking, 1001 swaps its first two, from 5, 4 to 4, 5. An
    // unknown button gets no strip and -1 throughout.
    I stImages;
  } kCases[] = {{1000, false, "IDB_TBAR_BTNS", {nullptr, 1, 0, 2, 3}},   {1001, false, "IDB_TBAR_BTNS", {nullptr, 5, 4, 6, 7}},
                {1001, true, "IDB_TBAR_BTNS", {nullptr, 4, 5, 6, 7}},    {1002, false, "IDB_TOOLBAR_FILEMAN", {nullptr, 1, 0, 2, 3}},
                {3000, false, "IDB_TBAR_BTNS", {nullptr, 9, 8, 10, 11}}, {1010, false, "IDB_TBAR_BTNS", {nullptr, 41, 40, 42, 43}},
                {7118, false, "IDB_TBAR_BTNS", {nullptr, 45, 44, 46, 47}}, {1004, false, "IDB_TBAR_BTNS", {nullptr, 17, 16, 18, 19}},
                {1005, false, nullptr, {nullptr, -1, -1, -1, -1}}};
  for (const auto& c : kCases) {
    I stImages = CameraCore::ToolButtonImages(c.nId, c.bTalking);
    EXPECT_STREQ(c.pszStrip != nullptr ? c.pszStrip : "", stImages.pszStrip != nullptr ? stImages.pszStrip : "") << c.nId;
    // The strip name has just been compared as text. It is cleared because the expected entries
    // hold a null pointer there, which leaves the picture numbers to decide.
    stImages.pszStrip = nullptr;
    EXPECT_EQ(c.stImages, stImages) << c.nId << " talking " << c.bTalking;
  }
}

TEST(CellPromptTest, EachCellButtonHasItsHelpTextAndNoOtherIdHasOne) {
  const struct {
    int32_t nButton;
    // 1099 and 1108 lie just outside the range on either side, and 1216 is a button of the PTZ
    // panel, so none of them may borrow a cell's text.
    const char* pszKey;
  } kCases[] = {{1100, "IDS_PMPT_CONTRAST_ADD"}, {1101, "IDS_PMPT_CONTRAST_DEL"}, {1102, "IDS_PMPT_BRIGHT_ADD"},
                {1103, "IDS_PMPT_BRIGHT_DEL"},   {1104, "IDS_PMPT_SOUND"},        {1105, "IDS_PMPT_RECORD"},
                {1106, "IDS_PMPT_CAPTURE"},      {1107, "IDS_PMPT_CLOSE"},        {1099, nullptr},
                {1108, nullptr},                 {1216, nullptr},                 {0, nullptr}};
  for (const auto& c : kCases) {
    const char* pszKey = CameraCore::ButtonPromptKey(c.nButton);
    if (c.pszKey == nullptr) {
      EXPECT_EQ(nullptr, pszKey) << c.nButton;
    } else {
      ASSERT_NE(nullptr, pszKey) << c.nButton;
      EXPECT_STREQ(c.pszKey, pszKey) << c.nButton;
    }
  }
}

TEST(ToolBarTest, StorageNeedsAValidBlockWithADiskInState1) {
  auto pBlock = std::make_unique<StorageCfgStruct>();
  EXPECT_FALSE(CameraCore::StorageBlockHasDisk(pBlock.get(), sizeof *pBlock));
  // The last slot used here is 7, so a search that looked only at the first disk would fail below.
  // The disk alone is not enough while the block itself is not valid.
  pBlock->Disk[7].Valid = 1;
  EXPECT_FALSE(CameraCore::StorageBlockHasDisk(pBlock.get(), sizeof *pBlock));
  pBlock->Valid = 1;
  EXPECT_TRUE(CameraCore::StorageBlockHasDisk(pBlock.get(), sizeof *pBlock));
  pBlock->Disk[7].Valid = 2;
  EXPECT_FALSE(CameraCore::StorageBlockHasDisk(pBlock.get(), sizeof *pBlock));
  // A buffer one byte short of the structure is refused, whatever it contains.
  EXPECT_FALSE(CameraCore::StorageBlockHasDisk(pBlock.get(), sizeof *pBlock - 1));
}

TEST(PtzModeTest, ModeValuesOfEveryMovementCode) {
  for (int32_t nCode : {21, 22, 23, 24, 29}) {
    SCOPED_TRACE(nCode);
    const bool bDirection = nCode != 29;
    EXPECT_EQ(0, CameraCore::PtzModeValue(CameraCore::kPtzTraditional, nCode, 1));
    EXPECT_EQ(bDirection ? 1 : 0, CameraCore::PtzModeValue(CameraCore::kPtzElectronic, nCode, 1));
    EXPECT_EQ(2, CameraCore::PtzModeValue(CameraCore::kPtzOsdMenu, nCode, 0));
    // No value means that the command must not be sent: in the OSD mode the press of a direction
    // is dropped, but its release and the centre code 29 carry 2.
    EXPECT_EQ(bDirection ? std::nullopt : std::optional<int32_t>(2),
              CameraCore::PtzModeValue(CameraCore::kPtzOsdMenu, nCode, 1));
    EXPECT_EQ(std::nullopt, CameraCore::PtzModeValue(3, nCode, 0));
  }
}

TEST(PtzModeTest, TypeBoxPerModelAndGroupsPerSelection) {
  EXPECT_FALSE(CameraCore::PtzTypeBoxOf(112).has_value());
  const auto box114 = CameraCore::PtzTypeBoxOf(114);
  ASSERT_TRUE(box114);
  EXPECT_EQ(1, box114->nSelected);
  EXPECT_EQ(CameraCore::kPtzTraditional, box114->nMode);
  const auto box121 = CameraCore::PtzTypeBoxOf(121);
  ASSERT_TRUE(box121);
  EXPECT_EQ(3, box121->nEntries);
  EXPECT_EQ(CameraCore::kPtzOsdMenu, box121->nMode);
  // Type 115: the traditional controls, no box, and the electronic mode value.
  const auto box115 = CameraCore::PtzTypeBoxOf(115);
  ASSERT_TRUE(box115);
  // The box exists but stays hidden, so a caller must look at bShown and not only at whether a box
  // came back. Its mode also differs from the one its selection would normally give.
  EXPECT_FALSE(box115->bShown);
  EXPECT_EQ(1, box115->nSelected);
  EXPECT_EQ(CameraCore::kPtzElectronic, box115->nMode);
  // The two lookups treat an unknown selection differently: the mode falls back to 1, whereas the
  // groups below return nothing for 3.
  EXPECT_EQ(1, CameraCore::PtzModeOfSelection(5));
  EXPECT_FALSE(CameraCore::PtzGroupsOf(0)->bLensGroupsShown);
  EXPECT_FALSE(CameraCore::PtzGroupsOf(0)->bCentreShown);
  EXPECT_TRUE(CameraCore::PtzGroupsOf(1)->bLensGroupsShown);
  EXPECT_FALSE(CameraCore::PtzGroupsOf(2)->bCentreLatching);
  EXPECT_TRUE(CameraCore::PtzGroupsOf(2)->bOsdButtonShown);
  EXPECT_FALSE(CameraCore::PtzGroupsOf(3).has_value());
}

TEST(FullScreenTest, AspectClassesAndFitting) {
  // Class 0 is 4:3, class 1 is 16:9 and class 2 is 5:4. 1280 x 800 has a ratio of 1.6, matches
  // none of them and ends up in class 0.
  EXPECT_EQ(0, CameraCore::ScreenAspectClass(1024, 768));
  EXPECT_EQ(1, CameraCore::ScreenAspectClass(1920, 1080));
  EXPECT_EQ(2, CameraCore::ScreenAspectClass(1280, 1024));
  EXPECT_EQ(0, CameraCore::ScreenAspectClass(1280, 800));
  EXPECT_EQ(1, CameraCore::StreamAspectClass(CameraCore::StreamAspectOfResolution(10)));
  EXPECT_EQ(0, CameraCore::StreamAspectClass(CameraCore::StreamAspectOfResolution(7)));
  EXPECT_EQ(2, CameraCore::StreamAspectClass(CameraCore::StreamAspectOfResolution(0)));
  EXPECT_EQ(2, CameraCore::StreamAspectClass(CameraCore::StreamAspectOfResolution(30)));
  using R = NvrShell::tagCellRect;
  // A 16:9 stream on a 1280 x 1024 screen: 1280 x 720 at y 152.
  EXPECT_EQ((R{0, 152, 1280, 720, true}), CameraCore::FitFullScreen(1280, 1024, 2, 1));
  // The arguments are width, height, screen class and stream class. A wider stream keeps the full
  // width: 1024 * 9 / 16 = 576, with (768 - 576) / 2 = 96 left above it.
  EXPECT_EQ((R{0, 96, 1024, 576, true}), CameraCore::FitFullScreen(1024, 768, 0, 1));
  // A narrower stream keeps the full height instead: 1080 * 4 / 3 = 1440, centred at (1920 - 1440)
  // / 2 = 240. When both classes agree the picture fills the screen, as in the last case.
  EXPECT_EQ((R{240, 0, 1440, 1080, true}), CameraCore::FitFullScreen(1920, 1080, 1, 0));
  EXPECT_EQ((R{0, 32, 1280, 960, true}), CameraCore::FitFullScreen(1280, 1024, 2, 0));
  EXPECT_EQ((R{32, 0, 960, 768, true}), CameraCore::FitFullScreen(1024, 768, 0, 2));
  EXPECT_EQ((R{0, 0, 1024, 768, true}), CameraCore::FitFullScreen(1024, 768, 0, 0));
}

TEST(LiveAudioMuteTest, TalkBackRestoresTheCellThatHadSound) {
  CameraCore::CLiveAudioMute mute;
  EXPECT_EQ(std::vector<int32_t>{3}, mute.Start({3}));
  EXPECT_EQ(3, mute.End());
  // End hands the cell back once and then forgets it, so a second call cannot switch the sound on
  // again.
  EXPECT_EQ(-1, mute.End());
  // The user switched the cell off during the talk: it stays silent.
  mute.Start({5});
  mute.UserSwitchedOff(5);
  EXPECT_EQ(-1, mute.End());
  mute.Start({});
  EXPECT_EQ(-1, mute.End());
}

TEST(CameraGridTest, LayoutTwoOnFourHundredByThreeHundred) {
  const NvrShell::tagGridArrangement stGrid = NvrShell::ArrangeCells(2, false, 9, 400, 300);
  ASSERT_TRUE(stGrid.bValid);
  using R = NvrShell::tagCellRect;
  // Two columns leave three gaps of 2 pixels: (400 - 6) / 2 = 197 wide and (300 - 6) / 2 = 147
  // high. The second column starts at 2 + 197 + 2 = 201.
  EXPECT_EQ((R{2, 2, 197, 147, true}), stGrid.aCells[0]);
  EXPECT_EQ((R{201, 2, 197, 147, true}), stGrid.aCells[1]);
  EXPECT_EQ((R{2, 151, 197, 147, true}), stGrid.aCells[2]);
  EXPECT_EQ((R{201, 151, 197, 147, true}), stGrid.aCells[3]);
  for (int k = 4; k < 16; ++k) EXPECT_FALSE(stGrid.aCells[k].bShown);
  EXPECT_EQ(0, stGrid.nSelected);  // cell 9 is hidden: cell 0 is selected
  const NvrShell::tagGridArrangement stFive = NvrShell::ArrangeCells(5, false, 0, 410, 410);
  int nShown = 0;
  for (const R& r : stFive.aCells) nShown += r.bShown ? 1 : 0;
  EXPECT_EQ(8, nShown);
  // Layout 5 is a 4 x 4 raster with cells of (410 - 5 * 2) / 4 = 100. The large cell spans three
  // of them and the two gaps between, 304 in all; the seven cells left over make eight shown.
  EXPECT_EQ(3 * 100 + 4, stFive.aCells[0].nWidth);
  EXPECT_FALSE(NvrShell::ArrangeCells(6, false, 0, 400, 300).bValid);
}

TEST(SnapshotNameTest, TheCameraCountsFromOne) {
  std::set<std::string> setFiles{"/s/a.bmp", "/s/a(1).bmp"};
  // The set is captured by reference, so the erase further down is seen by the next lookup.
  auto fnExists = [&](const std::string& s) { return setFiles.count(s) != 0; };
  EXPECT_EQ("/s/b.bmp", NvrShell::UniqueSnapshotPath("/s/b.bmp", fnExists, 1));
  // A free name is used unchanged; otherwise the numbers are tried from 1 upwards. The first gap
  // wins, so (1) is given out again once its file is gone.
  EXPECT_EQ("/s/a(2).bmp", NvrShell::UniqueSnapshotPath("/s/a.bmp", fnExists, 1));
  setFiles.erase("/s/a(1).bmp");
  EXPECT_EQ("/s/a(1).bmp", NvrShell::UniqueSnapshotPath("/s/a.bmp", fnExists, 1));
}

}  // namespace

namespace {

TEST(StartRetryTest, CellsComeDueTenSecondsAfterTheirFailure) {
  CameraCore::CStartRetry retry;
  retry.Failed({2, 5}, 1000);
  // Cells 2 and 5 failed at 1000 and are due at 11000, so one millisecond earlier nothing comes
  // back.
  EXPECT_TRUE(retry.Due(10999).empty());
  retry.Failed({7}, 4000);
  // Due also removes what it returns. Only cell 7 is still waiting afterwards, until 4000 + 10000
  // = 14000, and that is why the retry stays pending.
  EXPECT_EQ((std::vector<int32_t>{2, 5}), retry.Due(11000));
  EXPECT_TRUE(retry.IsPending());
  // A cell emptied meanwhile is not tried again.
  retry.Forget(7);
  EXPECT_TRUE(retry.Due(20000).empty());
  EXPECT_FALSE(retry.IsPending());
  // A cell failing again starts its ten seconds anew.
  retry.Failed({3}, 0);
  retry.Failed({3}, 9000);
  // The failure at 9000 replaces the one at 0, so the old due time of 10000 no longer counts and
  // the cell waits until 19000.
  EXPECT_TRUE(retry.Due(10000).empty());
  EXPECT_EQ(std::vector<int32_t>{3}, retry.Due(19000));
}

}  // namespace
