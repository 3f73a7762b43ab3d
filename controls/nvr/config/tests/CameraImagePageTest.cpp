// The camera image page and its dialogs without Qt: the page fill and lists, the copy to other
// channels, the display sections, the motion and video-loss dialogs, the motion grid and the mask
// areas; and one edit of the page through the save of all settings against the fake unit.

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "CameraImagePage.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "DisplayParams.h"
#include "MotionDetection.h"
#include "PrivacyMask.h"

namespace NvrConfigTest {
namespace {

using namespace NvrConfig;

// Holds the device blocks for the page tests without loading them, so a test can still adjust
// m_stBlocks before it calls Load.
class CameraImagePageTest : public ConfigFixture {
 protected:
  void SetUp() override {
    ConfigFixture::SetUp();
    // In mode 3 a channel shows all its settings unless its bit is set in ChannelMask; the test of
    // the hidden settings varies both values.
    m_stBlocks.stCustom.VdResMode.Mode = 3;
    m_stBlocks.stPicture.Motion[0].XScope = 22;
    m_stBlocks.stPicture.Motion[0].YScope = 18;
  }
  // The working copy itself, not a snapshot. CCameraImageModel reads and writes the same data, so
  // a test can prepare a value here and read the result back through the same reference.
  PicCfgStruct& PictureA() { return CConfigStore::Instance().Picture().stWorking; }
  tagDeviceBlocks m_stBlocks;
};

TEST_F(CameraImagePageTest, FillShowsWhatTheChannelHolds) {
  ASSERT_EQ(0, Load(m_stBlocks));
  PicCfgStruct& stPicture = PictureA();
  // Each row gives the raw device values of channel 1 and the list positions they must show.
  // Motion position is 0 for off, otherwise 3 minus the sensitivity: 0 gives 3, 1 gives 2, and 5,
  // read as 2, gives 1. The mask list shows position 0 only for the value 1, so 2 counts as off,
  // while any of the nonzero loss values here counts as on.
  struct tagCase {
    const char* pszWhat;
    int32_t nMotionEnable, nSensitivity, nShowOsd, nMosaic, nLoss;
    int32_t nMotionPosition, nOsdPosition, nMaskPosition, nLossPosition;
    bool bOsdButton;
  } const kCases[] = {
      {"motion off", 0, 1, 0, 0, 0, 0, 0, 1, 1, false},
      {"sensitivity 0", 1, 0, 1, 1, 1, 3, 1, 0, 0, true},
      {"sensitivity 1", 1, 1, 2, 1, 0, 2, 2, 0, 1, true},
      {"sensitivity 5 reads as 2", 1, 5, 3, 2, 7, 1, 3, 1, 1, true},
      {"other OSD bits keep the button", 0, 0, 0x104, 0, 0, 0, 0, 1, 1, true},
  };
  for (const tagCase& stCase : kCases) {
    stPicture.Motion[1].Enable = stCase.nMotionEnable;
    stPicture.Motion[1].Senstive = stCase.nSensitivity;
    stPicture.OSDCfg[1].ShowOsd = stCase.nShowOsd;
    stPicture.Mosaic[1].EnableMosaic = stCase.nMosaic;
    stPicture.VILost[1].Enable = stCase.nLoss;
    const tagImagePageView stView = CCameraImageModel::Fill(1);
    EXPECT_TRUE(stView.bSourceBound && stView.bAllSettings) << stCase.pszWhat;
    EXPECT_EQ(stView.nMotionPosition, stCase.nMotionPosition) << stCase.pszWhat;
    EXPECT_EQ(stView.bMotionButton, stCase.nMotionEnable == 1) << stCase.pszWhat;
    // The position comes from the two low bits alone: 0x104 shows position 0, although the button
    // stays enabled because the whole value is not zero.
    EXPECT_EQ(stView.nOsdPosition, stCase.nOsdPosition) << stCase.pszWhat;
    EXPECT_EQ(stView.bOsdButton, stCase.bOsdButton) << stCase.pszWhat;
    EXPECT_EQ(stView.nMaskPosition, stCase.nMaskPosition) << stCase.pszWhat;
    EXPECT_EQ(stView.nLossPosition, stCase.nLossPosition) << stCase.pszWhat;
    EXPECT_EQ(stView.strName, "B") << stCase.pszWhat;
  }
}

TEST_F(CameraImagePageTest, UnboundSourceAndCodecResourceModeHideTheSettings) {
  ASSERT_EQ(0, Load(m_stBlocks));
  CConfigStore& store = CConfigStore::Instance();
  const int32_t nUnbound = -1;
  // Writes -1 over the four bytes at offset 8 of channel 2's record, which makes Fill treat the
  // channel as having no source. memcpy sets the raw bytes without accessing them through a
  // mismatched type.
  std::memcpy(reinterpret_cast<uint8_t*>(&store.m_stDecoderChannels.astWorking[2]) + 8, &nUnbound, sizeof nUnbound);
  tagImagePageView stView = CCameraImageModel::Fill(2);
  EXPECT_FALSE(stView.bSourceBound);
  EXPECT_FALSE(stView.bAllSettings);

  // Bit 1 takes the settings from channel 1 alone: it still has a source, and channel 0, whose bit
  // is clear, keeps everything.
  store.m_stCustom.stWorking.VdResMode.ChannelMask = 1u << 1;
  stView = CCameraImageModel::Fill(1);
  EXPECT_TRUE(stView.bSourceBound);
  EXPECT_FALSE(stView.bAllSettings);
  EXPECT_TRUE(CCameraImageModel::Fill(0).bAllSettings);
  store.m_stCustom.stWorking.VdResMode.Mode = 1;
  // In mode 1 channel 0 loses its settings although its mask bit is still clear.
  EXPECT_FALSE(CCameraImageModel::Fill(0).bAllSettings);
  // Channels beyond the login's count or the 16 records do nothing.
  EXPECT_FALSE(CCameraImageModel::IsChannel(4));
  // Nothing is compared after these two calls; they must simply return without touching a record
  // outside the array.
  CCameraImageModel::SetMotion(20, 1);
  CCameraImageModel::CopyToChannels(-1, 0);
}

TEST_F(CameraImagePageTest, ListsWriteCopyAAtOnce) {
  ASSERT_EQ(0, Load(m_stBlocks));
  PicCfgStruct& stPicture = PictureA();
  stPicture.Motion[0].Enable = 1;
  // Starts from a value outside the list's range, so the first call also has to replace it.
  stPicture.Motion[0].Senstive = 5;
  CCameraImageModel::SetMotion(0, 1);
  // The reverse of what Fill does: position 1 stores 3 - 1 = 2, and position 3 below stores 0.
  EXPECT_EQ(stPicture.Motion[0].Senstive, 2);
  CCameraImageModel::SetMotion(0, 3);
  EXPECT_EQ(stPicture.Motion[0].Senstive, 0);
  CCameraImageModel::SetMotion(0, 0);
  EXPECT_EQ(stPicture.Motion[0].Enable, 0);
  // Switching motion off clears Enable and leaves the sensitivity alone, so the last choice is
  // kept.
  EXPECT_EQ(stPicture.Motion[0].Senstive, 0);
  stPicture.OSDCfg[0].ShowOsd = 0x104;
  CCameraImageModel::SetOsd(0, 2);
  // Only the two low bits are replaced: 0x104 with position 2 becomes 0x106, and the other OSD
  // bits survive.
  EXPECT_EQ(stPicture.OSDCfg[0].ShowOsd, 0x106);
  CCameraImageModel::SetMask(0, 0);
  // For the mask and video-loss lists position 0 means on and position 1 off, the other way round
  // from motion, where 0 is off.
  EXPECT_EQ(stPicture.Mosaic[0].EnableMosaic, 1);
  CCameraImageModel::SetVideoLoss(0, 1);
  EXPECT_EQ(stPicture.VILost[0].Enable, 0);
}

TEST_F(CameraImagePageTest, CopyGoesToTheTargetAndNeverCopiesTitles) {
  ASSERT_EQ(0, Load(m_stBlocks));
  PicCfgStruct& stPicture = PictureA();
  // Marks one field in each part that is to be copied, so a part left out by the copy would show
  // up as a difference.
  stPicture.Chroma[1].ChromaSec[0].Brightness = 99;
  stPicture.Motion[1].MotionScope[5] = 1;
  stPicture.Mosaic[1].EnableMosaic = 1;
  stPicture.OSDCfg[1].NameTopLeftX = 300;
  stPicture.VILost[1].Enable = 1;
  // A full copy taken before any call, to compare with the parts that must not change.
  const PicCfgStruct stBefore = stPicture;

  CCameraImageModel::CopyToChannels(1, 2);  // position 2 is channel 1 itself
  EXPECT_TRUE(SamePart(stPicture, stBefore));

  CCameraImageModel::CopyToChannels(1, 4);  // channel 3 only
  EXPECT_EQ(stPicture.Chroma[3].ChromaSec[0].Brightness, 99);
  // Target positions count from 1, so position 4 is channel 3, and its neighbour keeps the loaded
  // value.
  EXPECT_EQ(stPicture.Chroma[2].ChromaSec[0].Brightness, 0);

  CCameraImageModel::CopyToChannels(1, kCopyToAllChannels);
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_TRUE(SamePart(stPicture.Motion[k], stPicture.Motion[1])) << k;
    EXPECT_TRUE(SamePart(stPicture.Mosaic[k], stPicture.Mosaic[1])) << k;
    EXPECT_TRUE(SamePart(stPicture.OSDCfg[k], stPicture.OSDCfg[1])) << k;
    EXPECT_TRUE(SamePart(stPicture.VILost[k], stPicture.VILost[1])) << k;
    // Titles are compared with the state before the copy, not with channel 1: each channel must
    // keep its own name.
    EXPECT_TRUE(SamePart(stPicture.ChName_1[k], stBefore.ChName_1[k])) << k;
  }
  // Beyond the login's four channels nothing changes.
  EXPECT_TRUE(SamePart(stPicture.Motion[4], stBefore.Motion[4]));
}

TEST_F(CameraImagePageTest, RenamedTitleKeepsTheOldBitmapWhenRenderingFails) {
  ASSERT_EQ(0, Load(m_stBlocks));
  AliasName1Struct& stName = PictureA().ChName_1[2];
  // A marker byte in the old bitmap; if it is still there after the failed call, the bitmap was
  // not overwritten.
  stName.Lattice[0] = 0x5A;
  LatticeFont stFont{};
  stFont.m_nHeight = 20;
  stFont.m_nWeight = 700;
  std::strcpy(stFont.m_szFaceName, "Sans");
  // Only one failure is queued, so the same call made again further down succeeds.
  fake.QueueResult("KestoCIU_StringToLattice", 5);
  EXPECT_STREQ(CCameraImageModel::RenameWithFont(fake, 2, "Gate", stFont), "IDS_SAVE_ERROR_005");
  // The new text is stored even though rendering failed; the bitmap, its width and the font
  // details below stay those of the old title.
  EXPECT_EQ(CCameraImageModel::Fill(2).strName, "Gate");
  EXPECT_EQ(stName.Lattice[0], 0x5A);
  EXPECT_EQ(stName.Width, 40);
  EXPECT_EQ(stName.FontInfo.FontSize, 16);

  EXPECT_EQ(CCameraImageModel::RenameWithFont(fake, 2, "Gate", stFont), nullptr);
  // The font reaches the title's record only after a successful rendering: the size goes from 16
  // to 20.
  EXPECT_EQ(stName.FontInfo.FontSize, 20);
  EXPECT_EQ(stName.FontInfo.FontStyle, 700);
  EXPECT_STREQ(stName.FontInfo.FontName, "Sans");
  // The chosen font is also kept per channel in the store, beside the title's own record.
  EXPECT_EQ(CConfigStore::Instance().m_astChannelFonts[2].m_nWeight, 700);
  // The failed attempt counts as a call too, so the successful one is at index 1.
  ASSERT_EQ(fake.CallsOf("KestoCIU_StringToLattice").size(), 2u);
  EXPECT_EQ(fake.CallsOf("KestoCIU_StringToLattice")[1].strText, "Gate");
}

TEST_F(CameraImagePageTest, TitlesAreCutToTwentyWholeCharacters) {
  EXPECT_EQ(TitleUnits("abc"), u"abc");
  // The limit is counted in UTF-16 units: 30 plain letters are cut to 20.
  EXPECT_EQ(TitleUnits(std::string(30, 'x')).size(), 20u);
  // Six bytes of UTF-8 become two units, so the length in bytes says nothing about the limit.
  EXPECT_EQ(TitleUnits("\xE9\x97\xA8\xE5\x8F\xA3"), u"\u95E8\u53E3");
  // A pair that no longer fits is left out whole, a broken sequence becomes U+FFFD.
  EXPECT_EQ(TitleUnits(std::string(19, 'a') + "\xF0\x9F\x98\x80").size(), 19u);
  EXPECT_EQ(TitleUnits("a\xE9"), u"a\uFFFD");
}

TEST_F(CameraImagePageTest, TitleAndMotionGoOutAsTheirPartsOnly) {
  ASSERT_EQ(0, Load(m_stBlocks));
  CCameraImageModel::SetName(2, "Gate");
  CCameraImageModel::SetMotion(1, 2);
  tagSaveInput stInput;
  // The save checks the network settings as well, so it needs valid input there even though the
  // test edits only picture settings.
  stInput.stNetwork = GoodNetworkInput();
  ASSERT_TRUE(Save(stInput)) << (sink.vecErrors.empty() ? "" : sink.vecErrors[0]);
  // Both edits belong to the picture block, so a single command carries them.
  ASSERT_EQ(SetCommands(), std::vector<int64_t>{106});
  const PicCfgStruct stSent = SentBlock<PicCfgStruct>(106);
  for (int32_t n = 0; n < 4; ++n) {
    EXPECT_EQ(stSent.ChName_1[n].Valid, n == 2 ? 1u : 0u) << n;
    // Renaming marks the channel's OSD record along with its title, so both go out for channel 2.
    EXPECT_EQ(stSent.OSDCfg[n].Valid, n == 2 ? 1u : 0u) << n;
    EXPECT_EQ(stSent.Motion[n].Valid, n == 1 ? 1u : 0u) << n;
    // The title travels in ChName_1; the separate ChName records are not marked for any channel.
    EXPECT_EQ(stSent.ChName[n].Valid, 0u) << n;
    EXPECT_EQ(stSent.Chroma[n].Valid, 0u) << n;
  }
  EXPECT_EQ(stSent.ChName_1[2].Name[0], u'G');
  // List position 2 was chosen, which is sensitivity 3 - 2 = 1.
  EXPECT_EQ(stSent.Motion[1].Senstive, 1);
  ASSERT_EQ(sink.vecPosts.size(), 1u);
  // The rename is announced once, with the channel as parameter; the motion edit posts nothing.
  EXPECT_EQ(sink.vecPosts[0], (std::pair<uint32_t, uintptr_t>{kMsgChannelRenamed, 2}));
}

TEST(DisplayParamsTest, SectionsAndEndTimes) {
  ChromaStruct stChroma{};
  // Section times are seconds since midnight, so 12 * 3600 is noon.
  auto set = [&](int s, int nStart, int nStop) {
    stChroma.ChromaSec[s].StartTime = nStart;
    stChroma.ChromaSec[s].StopTime = nStop;
  };
  set(1, 8 * 3600, 12 * 3600);
  set(2, 12 * 3600, 18 * 3600);
  // Sections that only touch are accepted: one stops at 43200 and the next starts there.
  EXPECT_EQ(CheckChromaSections(stChroma), nullptr);
  set(2, 11 * 3600 + 59 * 60, 18 * 3600);
  // Starting at 11:59, which is 43140, reaches one minute into the section that stops at 43200.
  EXPECT_STREQ(CheckChromaSections(stChroma), "IDS_INVALIDTIMERANGE_01");
  set(2, 0, 0);  // unused: skipped
  EXPECT_EQ(CheckChromaSections(stChroma), nullptr);
  set(1, 10 * 3600, 9 * 3600);
  // A section that starts after it stops gets a different message from two that overlap.
  EXPECT_STREQ(CheckChromaSections(stChroma), "IDS_INVALIDTIMERANGE");
  set(1, 8 * 3600, 12 * 3600);
  set(5, 9 * 3600, 10 * 3600);  // not shown, but still checked
  EXPECT_STREQ(CheckChromaSections(stChroma), "IDS_INVALIDTIMERANGE_01");
  set(0, 0, 86400);  // entry 0 is never checked
  set(5, 0, 0);
  // Entry 0 covers the whole day and would overlap section 1 if it were compared.
  EXPECT_EQ(CheckChromaSections(stChroma), nullptr);

  // A stop time is stored in whole minutes. From second 30 it goes up to the next minute: 17:30:40
  // is stored as 17:31, which is 61200 + 1860 = 63060, and is shown with second 59. Below 30 it
  // goes down: 17:30:29 becomes 63000, shown with second 0. The last minute of the day rounds up
  // to 86400.
  struct tagEnd {
    tagClock stIn;
    int32_t nStored, nShownSecond;
  } const kEnds[] = {{{17, 30, 40}, 63060, 59}, {{17, 30, 29}, 63000, 0}, {{23, 59, 59}, 86400, 59}, {{0, 0, 30}, 60, 59}};
  for (const tagEnd& stEnd : kEnds) {
    // A copy is needed because StopTimeOf also rewrites the seconds of the clock it is given.
    tagClock stClock = stEnd.stIn;
    EXPECT_EQ(StopTimeOf(stClock), stEnd.nStored);
    EXPECT_EQ(stClock.nSecond, stEnd.nShownSecond);
  }
  const tagClock stClock = ClockOf(63060);
  // Reading the stored value back gives 17:31, not the 17:30:59 that was shown when it was stored.
  EXPECT_EQ(stClock.nHour * 100 + stClock.nMinute, 1731);
  // Start times keep their seconds: 8 * 3600 + 12 = 28812.
  EXPECT_EQ(StartTimeOf({8, 0, 12}), 28812);

  ChromaSecStruct stSection{};
  SetChromaValue(stSection, eChromaValue::eSaturation, 200);
  SetChromaValue(stSection, eChromaValue::eHue, 200);
  // Saturation is limited to 127, while hue accepts the same 200 unchanged.
  EXPECT_EQ(stSection.Saturation, 127);
  EXPECT_EQ(stSection.Hue, 200);
}

TEST(MotionDialogTest, OutputBoxesAndActions) {
  HandleExceptionStruct stActions{};
  stActions.HandleType = kActionAlarmOutputs;
  // Bits 0, 1 and 4 to 7 are set, so with four outputs some boxes are checked but hidden. Their
  // bits must not be lost when a visible box changes.
  stActions.AlarmOutChannelMask = 0xF3;
  tagOutputBoxes stBoxes = OutputBoxes(stActions, 4);
  EXPECT_TRUE(stBoxes.bSwitch);
  for (int j = 0; j < 8; ++j) {
    EXPECT_EQ(stBoxes.abShown[j], j < 4) << j;
    EXPECT_EQ(stBoxes.abChecked[j], ((0xF3 >> j) & 1) != 0) << j;
  }
  SetAlarmOutput(stActions, 1, true);
  SetAlarmOutput(stActions, 0, false);
  SetAlarmOutput(stActions, 9, true);
  // Output 1 was already on, clearing output 0 turns 0xF3 into 0xF2, and output 9 has no bit in
  // the mask and is ignored.
  EXPECT_EQ(stActions.AlarmOutChannelMask, 0xF2);
  // Switching the outputs off keeps the mask; on again shows the old choice.
  SetAction(stActions, kActionAlarmOutputs, false);
  stBoxes = OutputBoxes(stActions, 4);
  EXPECT_FALSE(stBoxes.bSwitch || stBoxes.abShown[0]);
  EXPECT_EQ(stActions.AlarmOutChannelMask, 0xF2);
  SetAction(stActions, kActionAlarmOutputs | kActionSound, true);
  EXPECT_EQ(stActions.HandleType, kActionAlarmOutputs | kActionSound);
  // Even with 40 outputs reported, the result has eight boxes, of which the last is now shown.
  EXPECT_TRUE(OutputBoxes(stActions, 40).abShown[7]);

  MotionStruct stMotion{};
  // A state other than 0 and 1, to show that the list still displays it as position 1.
  stMotion.MotionTime.State = 2;
  EXPECT_EQ(ArmingPosition(stMotion.MotionTime), 1);
  // Returns a copy made ready for the schedule dialog, with Valid and State set to 1.
  const TimeSchedule stEdit = MotionScheduleForEditing(stMotion);
  EXPECT_EQ(stEdit.Valid, 1u);
  EXPECT_EQ(stEdit.State, 1);
  StoreMotionArming(stMotion, 0);
  EXPECT_EQ(stMotion.MotionTime.State, 0);
}

TEST(VideoLossDialogTest, StateStaysUntilChosenAndOnlyTheGridComesBack) {
  VILostStruct stLoss{};
  // Unusual Valid and State values, so that any later overwrite of either would be noticed.
  stLoss.VILostTime.Valid = 0;
  stLoss.VILostTime.State = 2;
  stLoss.VILostTime.Schedule[3][7] = 1;
  EXPECT_EQ(ArmingPosition(stLoss.VILostTime), 1);
  TimeSchedule stEdit = LossScheduleForEditing(stLoss);
  EXPECT_EQ(stEdit.Valid, 1u);
  EXPECT_EQ(stEdit.State, 1);
  EXPECT_EQ(stEdit.Schedule[3][7], 1);
  stEdit.Schedule[0][0] = 1;
  // The edited copy now differs in State too; taking it back must ignore that and bring over only
  // the grid.
  stEdit.State = 0;
  TakeLossScheduleGrid(stLoss, stEdit);
  EXPECT_EQ(stLoss.VILostTime.Schedule[0][0], 1);
  // The device's State of 2 survives opening and closing the schedule. It changes only when an
  // arming entry is stored, as below.
  EXPECT_EQ(stLoss.VILostTime.State, 2);
  EXPECT_EQ(stLoss.VILostTime.Valid, 0u);
  StoreLossArming(stLoss, 1);
  EXPECT_EQ(stLoss.VILostTime.State, 1);
  StoreLossArming(stLoss, 0);
  EXPECT_EQ(stLoss.VILostTime.State, 0);
}

TEST(MotionGridTest, ScopesThatCannotBeLaidOutAreRefused) {
  MotionStruct stMotion{};
  // Columns and rows must each be from 1 to 32, the row length of the stored scope. Each limit is
  // tried along with a value beyond it.
  struct tagScope {
    int32_t nX, nY;
    bool bOk;
  } const kScopes[] = {{22, 18, true}, {1, 1, true}, {32, 32, true}, {0, 18, false},
                       {22, 0, false}, {33, 18, false}, {22, 40, false}, {-1, 5, false}};
  for (const tagScope& stScope : kScopes) {
    stMotion.XScope = stScope.nX;
    stMotion.YScope = stScope.nY;
    EXPECT_EQ(CMotionGrid::CheckScope(stMotion) == nullptr, stScope.bOk) << stScope.nX << "x" << stScope.nY;
    CMotionGrid grid;
    grid.Load(stMotion, 640, 516);  // a refused scope leaves an empty grid that ignores the mouse
    grid.Press(10, 10, true);
    grid.Move(600, 400);
    EXPECT_EQ(grid.Snapshot().nColumns, stScope.bOk ? stScope.nX : 0);
  }
}

TEST(MotionGridTest, StrokesSetAndClearTheCellsTheyTouch) {
  // A cell is the width divided by the columns, and the height less 36 divided by the rows: 660 /
  // 22 = 30 and (576 - 36) / 18 = 30. In the second case this gives 704 / 16 = 44 and (612 - 36) /
  // 12 = 48.
  struct tagCase {
    int32_t nX, nY, nWidth, nHeight, nCellWidth, nCellHeight;
  } const kCases[] = {{22, 18, 660, 576, 30, 30}, {16, 12, 704, 612, 44, 48}, {32, 32, 640, 676, 20, 20}};
  for (const tagCase& stCase : kCases) {
    MotionStruct stMotion{};
    stMotion.XScope = stCase.nX;
    stMotion.YScope = stCase.nY;
    // A stored row is 32 entries long whatever the number of columns, so this is cell (1, 1) in
    // all three cases.
    stMotion.MotionScope[32 * 1 + 1] = 7;  // a device value other than 1 reads as set
    CMotionGrid grid;
    grid.Load(stMotion, stCase.nWidth, stCase.nHeight);
    CMotionGrid::tagSnapshot stGrid = grid.Snapshot();
    ASSERT_EQ(stGrid.nCellWidth, stCase.nCellWidth);
    ASSERT_EQ(stGrid.nCellHeight, stCase.nCellHeight);
    EXPECT_EQ(stGrid.abCells[1][1], 1);
    // Left drag over the whole grid, then a right drag clearing a block partly covered.
    grid.Press(0, 0, true);
    // The last pixel of the last cell, so the drag spans the whole grid without leaving it.
    grid.Move(stCase.nCellWidth * stCase.nX - 1, stCase.nCellHeight * stCase.nY - 1);
    grid.Release();
    grid.Press(stCase.nCellWidth + 1, stCase.nCellHeight + 1, false);
    // The stroke ends one pixel inside row 2 and column 2, yet those cells are cleared in full:
    // touching a cell is enough.
    grid.Move(2 * stCase.nCellWidth + 1, 2 * stCase.nCellHeight + 1);
    grid.Release();
    grid.Move(0, 0);  // no button: nothing
    grid.Press(stCase.nCellWidth * stCase.nX + 5, 0, true);  // outside the columns: nothing
    grid.StoreInto(stMotion);
    // Walks all 32 by 32 entries, not just the grid in use, so that cells outside the scope are
    // checked to be 0.
    for (int r = 0; r < 32; ++r)
      for (int k = 0; k < 32; ++k) {
        const bool bInGrid = r < stCase.nY && k < stCase.nX;
        const bool bCleared = r >= 1 && r <= 2 && k >= 1 && k <= 2;
        const uint8_t byExpected = bInGrid && !bCleared ? 1 : 0;
        EXPECT_EQ(stMotion.MotionScope[32 * r + k], byExpected) << stCase.nX << ": " << r << "," << k;
      }
  }
}

TEST(MotionGridTest, DrawingCopiesWhileTheUserPaints) {
  MotionStruct stMotion{};
  stMotion.XScope = 22;
  stMotion.YScope = 18;
  CMotionGrid grid;
  grid.Load(stMotion, 660, 576);
  std::atomic<bool> bStop{false};
  std::thread player([&] {
    // The player's thread: a copy per frame, never a half-written grid.
    while (!bStop.load()) {
      const CMotionGrid::tagSnapshot stGrid = grid.Snapshot();
      EXPECT_EQ(stGrid.nColumns, 22);
    }
  });
  for (int i = 0; i < 2000; ++i) {
    // Odd passes set cells and even passes clear them, so the grid keeps changing while the other
    // thread copies it.
    grid.Press(i % 600, i % 500, (i & 1) != 0);
    grid.Move(600 - i % 600, 500 - i % 500);
    grid.Release();
  }
  // Must come before join, which would otherwise wait forever for the player's loop to end.
  bStop = true;
  player.join();
}

TEST(MaskAreasTest, ClicksDragsAndDeletes) {
  MosaicStruct stMosaic{};
  CMaskAreas areas;
  areas.Load(stMosaic);
  // A click in cell (row 2, column 3).
  areas.LeftDown(3 * 44 + 5, 2 * 48 + 5);
  areas.LeftUp(3 * 44 + 6, 2 * 48 + 6);
  // A drag from cell (0, 0) to cell (11, 15).
  areas.LeftDown(1, 1);
  areas.MouseMove(300, 300);
  areas.MouseMove(703, 575);
  areas.LeftUp(703, 575);
  CMaskAreas::tagAreas astAreas = areas.Areas();
  // Edges snap to cells of 44 by 48: column 3 runs from 132 to 176 and row 2 from 96 to 144.
  EXPECT_EQ(astAreas[0], (tagMaskRect{132, 96, 176, 144}));
  // The right and bottom edges lie one past the last pixel: dragging to (703, 575) gives 704 by
  // 576.
  EXPECT_EQ(astAreas[1], (tagMaskRect{0, 0, 704, 576}));
  // A drag out of the grid drops the area being drawn.
  areas.LeftDown(50, 50);
  areas.MouseMove(100, 100);
  // x = 800 lies beyond the grid's 704, which cancels the drag; the release that follows must not
  // bring the area back.
  areas.MouseMove(800, 100);
  areas.LeftUp(800, 100);
  EXPECT_TRUE(areas.Areas()[2].Empty());
  // A right click inside both areas deletes both.
  areas.RightUp(140, 100);
  astAreas = areas.Areas();
  EXPECT_TRUE(astAreas[0].Empty() && astAreas[1].Empty());
  // A fifth area cannot be started.
  for (int i = 0; i < 4; ++i) {
    areas.LeftDown(i * 88 + 1, 1);
    // The clicks fall in columns 0, 2, 4 and 6, so they make four separate areas and use up every
    // place.
    areas.LeftUp(i * 88 + 1, 1);
  }
  areas.LeftDown(600, 500);
  areas.LeftUp(600, 500);
  // A click at y = 500 falls in row 10, whose top is 10 * 48 = 480, so no area may have that top.
  for (const tagMaskRect& stArea : areas.Areas()) EXPECT_NE(stArea.nTop, 480);
}

TEST(MaskAreasTest, OnlyEnabledEntriesLoadAndUntouchedEntriesStayAsSent) {
  MosaicStruct stMosaic{};
  stMosaic.MosaicInfo[0] = {1, 1, 44, 48, 88, 96};
  stMosaic.MosaicInfo[1] = {1, 0, 0, 0, 176, 144};  // disabled, with edges
  stMosaic.MosaicInfo[2] = {0, 0, 0, 0, 0, 0};
  // Entry 5 lies past the four areas the editor holds; it is never loaded and must come through
  // unchanged.
  stMosaic.MosaicInfo[5] = {1, 1, 7, 7, 9, 9};
  CMaskAreas areas;
  areas.Load(stMosaic);
  EXPECT_EQ(areas.Areas()[0], (tagMaskRect{44, 48, 88, 96}));
  EXPECT_TRUE(areas.Areas()[1].Empty());
  const MosaicStruct stBefore = stMosaic;
  areas.StoreInto(stMosaic);
  // Storing without an edit changes nothing, not even the leftover edges of the disabled entry 1.
  EXPECT_TRUE(SamePart(stMosaic, stBefore));
  // One new area in entry 1: written with Present 1; the others stay byte for byte.
  areas.LeftDown(500, 500);
  areas.LeftUp(500, 500);
  areas.StoreInto(stMosaic);
  EXPECT_EQ(stMosaic.MosaicInfo[1].Enable, 1);
  // The click at (500, 500) takes the first free place, entry 1. Column 11 starts at 11 * 44 =
  // 484, and row 10 ends at 11 * 48 = 528.
  EXPECT_EQ(stMosaic.MosaicInfo[1].HideAreaTopLeftX, 484);
  EXPECT_EQ(stMosaic.MosaicInfo[1].HideAreaBottomRightY, 528);
  EXPECT_TRUE(SamePart(stMosaic.MosaicInfo[0], stBefore.MosaicInfo[0]));
  EXPECT_TRUE(SamePart(stMosaic.MosaicInfo[2], stBefore.MosaicInfo[2]));
  EXPECT_TRUE(SamePart(stMosaic.MosaicInfo[5], stBefore.MosaicInfo[5]));
  // A deleted area is written empty.
  areas.RightUp(50, 50);
  // The right click at (50, 50) falls inside area 0, which spans 44 to 88 across and 48 to 96
  // down.
  areas.StoreInto(stMosaic);
  // The entry stays valid with Enable 0 and its edges cleared, so the deletion itself is written
  // out.
  EXPECT_EQ(stMosaic.MosaicInfo[0].Valid, 1u);
  EXPECT_EQ(stMosaic.MosaicInfo[0].Enable, 0);
  EXPECT_EQ(stMosaic.MosaicInfo[0].HideAreaBottomRightX, 0);
}

}  // namespace
}  // namespace NvrConfigTest
