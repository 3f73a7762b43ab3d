/*
 * Checks the models behind the image dialogs and the image-mode page: colour sections, mode time
 * rows, lens level, motion settings and the user-defined mode. A dialog model edits its own copy
 * of a byte record, and the tests read the outcome through View and through the raw words. Where a
 * model has Apply, it writes to the scripted camera when something changed, and a successful write
 * brings the mirror's working copy and snapshot into line. Fixture tests edit blocks before
 * OpenGroups loads them; later edits go straight to the mirror to imitate another page. Models
 * without camera access are built from hand-made records.
 */
#include <gtest/gtest.h>

#include "CameraFixture.h"
#include "ImageDialogsModel.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

constexpr std::size_t kColor0 = Picture::kColor;

// The image group of a camera with image-sensor settings (type 113), time sections supported.
class ImageDialogsTest : public CameraFixture {
 protected:
  // Section 0 runs from 0 to 86400 seconds, the whole day, and section 1 from 3600 to 7200, that
  // is 01:00 to 02:00. The edits come before OpenGroups so that working copy and snapshot both
  // start with them and an untouched dialog has nothing to write.
  void SetUp() override {
    Set32(blocks[eBlock::eCustom], Custom::kTimeSections, 1);
    auto& vecPic = blocks[eBlock::ePicture];
    Set32(vecPic, kColor0 + Color::Section(0) + Color::kEnd, 86400);
    Set32(vecPic, kColor0 + Color::Section(0) + Color::kBrightness, 128);
    Set32(vecPic, kColor0 + Color::Section(1) + Color::kBegin, 3600);
    Set32(vecPic, kColor0 + Color::Section(1) + Color::kEnd, 7200);
    Set32(vecPic, Picture::kMotion + 4, 1);  // the camera's motion switch: never part of an Apply image
    OpenGroups(CameraOfType(113), {1, 2});
  }
  std::vector<uint8_t> ColorOf(const std::vector<uint8_t>& vecPic) const {
    return BlockPart(vecPic, kColor0, Picture::kColorSize);
  }
  std::vector<uint8_t> WorkingColor() const { return ColorOf(mirror.Working(eBlock::ePicture)); }
};

TEST_F(ImageDialogsTest, SectionZeroIsTheWholeDayAndItsPickersAreOff) {
  CDisplayParamModel dialog(tabs, 0, WorkingColor());
  // The stored end of 86400 would be 24:00:00, which is no time of day, so the view shows the last
  // second instead.
  EXPECT_EQ(dialog.View().stEnd, (tagDayTime{23, 59, 59}));
  EXPECT_FALSE(dialog.View().bPickersEnabled);
  EXPECT_TRUE(dialog.View().bTimeRowShown);
  EXPECT_EQ(dialog.View().anValues[0], 128);
  dialog.LoadSection(1);
  EXPECT_TRUE(dialog.View().bPickersEnabled);
  EXPECT_EQ(dialog.View().stBegin, (tagDayTime{1, 0, 0}));
  EXPECT_EQ(dialog.View().stEnd, (tagDayTime{2, 0, 0}));
  // The capability is looked up in the working copy when a section is loaded, so clearing it takes
  // effect in a dialog that is already open.
  Set32(mirror.Working(eBlock::eCustom), Custom::kTimeSections, 0);
  dialog.LoadSection(1);
  EXPECT_FALSE(dialog.View().bTimeRowShown);
}

TEST_F(ImageDialogsTest, EndTimesSnapToWholeMinutesAndSectionsMustNotOverlap) {
  CDisplayParamModel dialog(tabs, 0, WorkingColor());
  // End 10:15:40 shows 10:15:59 and stores 36960; 10:15:20 shows 10:15:00.
  dialog.LoadSection(3);
  EXPECT_EQ(dialog.SetEnd({10, 15, 40}), (tagDayTime{10, 15, 59}));
  // An end shown with second 59 is stored as the next full minute: 10:16:00 is 10 * 3600 + 16 * 60
  // = 36960. This lets a following section begin at exactly the stored end.
  EXPECT_EQ(Get32(dialog.Record(), Color::Section(3) + Color::kEnd), 36960);
  EXPECT_EQ(dialog.SetEnd({10, 15, 20}), (tagDayTime{10, 15, 0}));
  EXPECT_EQ(Get32(dialog.Record(), Color::Section(3) + Color::kEnd), 36900);
  dialog.SetBegin({0, 0, 0});
  dialog.SetEnd({0, 0, 0});  // section 3 unused again
  // Section 2 08:00:00 - 12:00:59 is 28800 - 43260; a section 3 from 12:01 does not overlap.
  dialog.LoadSection(1);
  dialog.SetBegin({6, 0, 0});
  dialog.SetEnd({7, 0, 0});
  dialog.LoadSection(2);
  dialog.SetBegin({8, 0, 0});
  dialog.SetEnd({12, 0, 59});
  EXPECT_EQ(Get32(dialog.Record(), Color::Section(2) + Color::kBegin), 28800);
  EXPECT_EQ(Get32(dialog.Record(), Color::Section(2) + Color::kEnd), 43260);
  dialog.LoadSection(3);
  // 12:01:00 is 43260, equal to the stored end of section 2, and touching ranges are allowed.
  // Section 0 covers the whole day and still does not count as an overlap.
  dialog.SetBegin({12, 1, 0});
  dialog.SetEnd({13, 0, 0});
  EXPECT_TRUE(dialog.Ok());
  // Section 1 08:00-12:00 and section 2 11:00-13:00 overlap.
  dialog.LoadSection(1);
  dialog.SetBegin({8, 0, 0});
  dialog.SetEnd({12, 0, 0});
  dialog.LoadSection(2);
  dialog.SetBegin({11, 0, 0});
  dialog.SetEnd({13, 0, 0});
  EXPECT_FALSE(dialog.Ok());
  EXPECT_EQ(view.vecMessages.back(), "IDS_INVALIDTIMERANGE_01|IDS_ERROR");
  dialog.SetBegin({14, 0, 0});
  EXPECT_FALSE(dialog.Ok());
  EXPECT_EQ(view.vecMessages.back(), "IDS_INVALIDTIMERANGE|IDS_ERROR");
}

TEST_F(ImageDialogsTest, ApplyWritesOnlyAChangeAndUpdatesWorkingCopyAndSnapshot) {
  CDisplayParamModel dialog(tabs, 0, WorkingColor());
  EXPECT_TRUE(dialog.Apply());
  EXPECT_TRUE(camera.Sets().empty());  // nothing changed
  dialog.SetValue(CDisplayParamModel::eValue::eSaturation, 200);  // brought to 127
  dialog.SetValue(CDisplayParamModel::eValue::eBrightness, 77);
  ASSERT_TRUE(dialog.Apply());
  ASSERT_EQ(camera.Sets().size(), 1u);
  const tagSetCall& stCall = camera.Sets()[0];
  EXPECT_EQ(stCall.dwCommand, 106u);
  EXPECT_EQ(stCall.dwAssist, kWholeBlock);
  // The command carries the full picture block although one colour record changed: the first word
  // is 1 and the colour record sits at its normal offset.
  ASSERT_EQ(stCall.vecData.size(), 251980u);
  EXPECT_EQ(Get32(stCall.vecData, 0), 1);
  EXPECT_EQ(Get32(stCall.vecData, kColor0 + Color::Section(0) + Color::kBrightness), 77);
  EXPECT_EQ(Get32(stCall.vecData, kColor0 + Color::Section(0) + Color::kSaturation), 127);
  EXPECT_EQ(Get32(stCall.vecData, Picture::kMotion + 4), 0);  // the rest of the image is zero
  // Both copies take the new record after the write; were the snapshot left behind, the next Apply
  // would see the same change and write again.
  EXPECT_EQ(ColorOf(mirror.Snapshot(eBlock::ePicture)), dialog.Record());
  EXPECT_EQ(WorkingColor(), dialog.Record());
  EXPECT_TRUE(dialog.Apply());
  EXPECT_EQ(camera.Sets().size(), 1u);  // the second Apply has nothing new
}

TEST_F(ImageDialogsTest, AFailedApplyIsReportedAndChangesNoCopy) {
  const std::vector<uint8_t> vecBefore = WorkingColor();
  CDisplayParamModel dialog(tabs, 0, vecBefore);
  dialog.SetValue(CDisplayParamModel::eValue::eContrast, 9);
  camera.QueueSetResult(106, kWholeBlock, 4);
  EXPECT_FALSE(dialog.Apply());
  EXPECT_EQ(view.vecMessages, (std::vector<std::string>{"IDS_OPERFAILED|IDS_PROMPT"}));
  EXPECT_EQ(WorkingColor(), vecBefore);
  EXPECT_EQ(ColorOf(mirror.Snapshot(eBlock::ePicture)), vecBefore);
}

TEST_F(ImageDialogsTest, RestoreDefaultsReplacesOnlyThatColourRecord) {
  Set32(mirror.Working(eBlock::ePicture), Picture::kMotion + 8, 2);  // another page's unsaved edit
  // The camera's colour after the reset, and another field the read brings that must not land.
  auto vecCamera = mirror.Snapshot(eBlock::ePicture);
  Set32(vecCamera, kColor0 + Color::Section(1) + Color::kBrightness, 64);
  // The camera answers 0 where the working copy holds 2; keeping 2 proves that the read-back is
  // merged by colour record and not copied as a block.
  Set32(vecCamera, Picture::kMotion + 8, 0);
  camera.SetBlock(eBlock::ePicture, vecCamera);
  CDisplayParamModel dialog(tabs, 0, WorkingColor());
  dialog.LoadSection(1);
  // RestoreDefaults has two steps, a reset command to the camera and a read of the picture block,
  // and the two failures queued below hit one step each.
  ASSERT_TRUE(dialog.RestoreDefaults());
  EXPECT_EQ(camera.vecChromaDefaults, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 2}}));
  EXPECT_EQ(dialog.View().anValues[0], 64);
  EXPECT_EQ(dialog.View().nSection, 1);
  EXPECT_EQ(Get32(mirror.Working(eBlock::ePicture), kColor0 + Color::Section(1) + Color::kBrightness), 64);
  EXPECT_EQ(Get32(mirror.Snapshot(eBlock::ePicture), kColor0 + Color::Section(1) + Color::kBrightness), 64);
  EXPECT_EQ(Get32(mirror.Working(eBlock::ePicture), Picture::kMotion + 8), 2);
  // A refusal is reported; a failed read leaves the dialog as it was.
  camera.QueueSetResult(191, 0, 6);
  EXPECT_FALSE(dialog.RestoreDefaults());
  EXPECT_EQ(view.vecMessages.back(), "IDS_OPERFAILED|IDS_PROMPT");
  camera.QueueGetResult(105, kWholeBlock, 6);
  // Here the reset goes through and the read-back fails. The unsaved 3 is set so that an unwanted
  // reload of the record would be visible.
  dialog.SetValue(CDisplayParamModel::eValue::eBrightness, 3);
  EXPECT_FALSE(dialog.RestoreDefaults());
  EXPECT_EQ(dialog.View().anValues[0], 3);
}

// ----- Image-mode time periods.

std::vector<uint8_t> ModeTimeBlock(std::initializer_list<int32_t> listEnds) {
  // Builds one enabled row per listed end, with a row beginning where the one before it ended. The
  // ends 21600, 64800 and 86399 give 00:00 to 06:00, 06:00 to 18:00 and 18:00 to 23:59:59, and the
  // fourth row stays zero and disabled. Callers may list at most four ends, the number of rows the
  // block has.
  std::vector<uint8_t> vecBlock(72, 0);
  Set32(vecBlock, 0, 1);
  int32_t r = 0, nBegin = 0;
  for (int32_t nEnd : listEnds) {
    Set32(vecBlock, CImageModeTimeModel::Enable(r), 1);
    Set32(vecBlock, CImageModeTimeModel::Begin(r), nBegin);
    Set32(vecBlock, CImageModeTimeModel::End(r), nEnd);
    nBegin = nEnd;
    ++r;
  }
  return vecBlock;
}

TEST(ImageModeTimeTest, RowsFollowEachOtherAndEndOfDayDisablesTheRest) {
  CImageModeTimeModel dialog(ModeTimeBlock({21600, 64800, 86399}));
  const auto& astRows = dialog.Rows();
  EXPECT_EQ(astRows[1].stBegin, (tagDayTime{6, 0, 0}));
  EXPECT_EQ(astRows[2].stBegin, (tagDayTime{18, 0, 0}));
  EXPECT_EQ(astRows[3].stEnd, (tagDayTime{23, 59, 59}));
  EXPECT_FALSE(astRows[3].bModeEnabled);  // row 3 ends the day
  EXPECT_FALSE(astRows[3].bEndEnabled);
  EXPECT_TRUE(astRows[2].bModeEnabled);
  // Row 1 ending at 23:59:59 stores 86399 and turns rows 2-4 off.
  EXPECT_EQ(dialog.SetEnd(0, {23, 59, 45}), (tagDayTime{23, 59, 59}));
  // The last minute of the day is stored as 86399 and not rounded up to 86400, unlike 20:00:59
  // further down, which becomes 20 * 3600 + 60 = 72060.
  EXPECT_EQ(Get32(dialog.Block(), CImageModeTimeModel::End(0)), 86399);
  for (int32_t r = 1; r < 4; ++r) {
    EXPECT_FALSE(dialog.Rows()[r].bModeEnabled) << r;
    EXPECT_EQ(Get32(dialog.Block(), CImageModeTimeModel::Enable(r)), 0) << r;
  }
  // Row 1 ending at 08:00:20 (snapped to 08:00:00) opens row 2 from there.
  EXPECT_EQ(dialog.SetEnd(0, {8, 0, 20}), (tagDayTime{8, 0, 0}));
  // A row's end drives the next row: 8 * 3600 = 28800 becomes its begin, and the row switched off
  // a moment ago is enabled again.
  EXPECT_EQ(Get32(dialog.Block(), CImageModeTimeModel::Begin(1)), 28800);
  EXPECT_EQ(Get32(dialog.Block(), CImageModeTimeModel::Enable(1)), 1);
  EXPECT_EQ(dialog.Rows()[1].stBegin, (tagDayTime{8, 0, 0}));
  EXPECT_TRUE(dialog.Rows()[1].bEndEnabled);
  // Row 3's end sets row 4 to the end of the day.
  dialog.SetEnd(2, {20, 0, 59});
  EXPECT_EQ(Get32(dialog.Block(), CImageModeTimeModel::End(2)), 72060);
  EXPECT_EQ(Get32(dialog.Block(), CImageModeTimeModel::End(3)), 86399);
  // The last row closes the day, so its end cannot be edited while its mode still can.
  EXPECT_FALSE(dialog.Rows()[3].bEndEnabled);
  dialog.SetMode(3, 2);
  EXPECT_EQ(Get32(dialog.Block(), CImageModeTimeModel::Mode(3)), 2);
}

TEST(ImageModeTimeTest, OkRefusesARowThatEndsBeforeItBegins) {
  CRecordingView view;
  EXPECT_TRUE(CImageModeTimeModel(ModeTimeBlock({21600, 86399})).Ok(view));
  auto vecBad = ModeTimeBlock({21600, 18000});
  EXPECT_FALSE(CImageModeTimeModel(vecBad).Ok(view));
  EXPECT_EQ(view.vecMessages, (std::vector<std::string>{"IDS_CAMERA_IMAGE_PAGE_IMAGEMODETIME_ERR01|IDS_ERROR"}));
  // Rows after the first unused one are not checked.
  Set32(vecBad, CImageModeTimeModel::Enable(0), 0);
  EXPECT_TRUE(CImageModeTimeModel(vecBad).Ok(view));
}

TEST(LensLevelTest, TheLevelOfTheCurrentTemplateIsEditedInPlace) {
  std::vector<uint8_t> vecIsp(3096, 0);
  Set32(vecIsp, Isp::kTemplate, 2);
  Set32(vecIsp, Isp::Word(2, Isp::kLensLevel), 12);  // out of range: item 0
  // Eleven keys give the valid items 0 to 10, so the stored 12 falls back to item 0.
  EXPECT_EQ(LensLevelItem(vecIsp), 0);
  SetLensLevel(vecIsp, 7);
  EXPECT_EQ(Get32(vecIsp, Isp::Word(2, Isp::kLensLevel)), 7);
  EXPECT_EQ(LensLevelItem(vecIsp), 7);
  EXPECT_EQ(Get32(vecIsp, Isp::Word(0, Isp::kLensLevel)), 0);
  EXPECT_EQ(LensLevelKeys().size(), 11u);
  EXPECT_EQ(LensLevelKeys()[5], "IDS_CAMERA_DISPLAY_LEVEL_00");
}

// ----- Motion detection settings.

std::vector<uint8_t> MotionRecord(uint32_t dwFlags, uint32_t dwOutputs, int32_t nMode) {
  std::vector<uint8_t> vecRecord(Picture::kMotionSize, 0);
  Set32(vecRecord, Motion::kFlags, static_cast<int32_t>(dwFlags));
  Set32(vecRecord, Motion::kOutputMask, static_cast<int32_t>(dwOutputs));
  Set32(vecRecord, Motion::kArmingMode, nMode);
  return vecRecord;
}

TEST(MotionSetTest, OutputBoxesFollowTheOutputCount) {
  // Flag 0x10 switches the outputs on and mask 0x03 picks the first two; the third argument is
  // schedule support and the fourth email support.
  CMotionSetModel dialog(MotionRecord(0x10, 0x03, 0), 2, true, true, 1);
  EXPECT_TRUE(dialog.View().bOutputs);
  // Braces with two values leave the other six false, so this also checks that boxes 3 to 8 are
  // hidden.
  EXPECT_EQ(dialog.View().abOutputShown, (std::array<bool, 8>{true, true}));
  EXPECT_EQ(dialog.View().abOutputChecked, (std::array<bool, 8>{true, true}));
  // No outputs: the switch is hidden and no box shown.
  CMotionSetModel none(MotionRecord(0x10, 0x03, 0), 0, true, true, 1);
  EXPECT_FALSE(none.View().bOutputsShown);
  EXPECT_EQ(none.View().abOutputShown, (std::array<bool, 8>{}));
}

TEST(MotionSetTest, SwitchingOutputsOnSetsOutputOneOnly) {
  CMotionSetModel dialog(MotionRecord(0, 0x06, 0), 4, true, true, 1);
  EXPECT_EQ(dialog.View().abOutputShown, (std::array<bool, 8>{}));
  dialog.SetOutputs(true);
  // The old mask 0x06 is replaced, not extended, so switching on starts from output 1 whatever was
  // chosen before.
  EXPECT_EQ(Get32(dialog.Record(), Motion::kOutputMask), 1);
  EXPECT_EQ(dialog.View().abOutputShown, (std::array<bool, 8>{true, true, true, true}));
  EXPECT_EQ(dialog.View().abOutputChecked, (std::array<bool, 8>{true}));
  dialog.SetOutput(2, true);
  // SetOutput counts from 0, so index 2 is bit 2: 0x1 | 0x4 = 5.
  EXPECT_EQ(Get32(dialog.Record(), Motion::kOutputMask), 5);
  dialog.SetOutputs(false);
  EXPECT_EQ(Get32(dialog.Record(), Motion::kFlags), 0);
  EXPECT_EQ(dialog.View().abOutputShown, (std::array<bool, 8>{}));
}

TEST(MotionSetTest, LinkageBoxesSetTheirFlagsAndMasks) {
  auto vecRecord = MotionRecord(0, 0, 1);
  Set32(vecRecord, Motion::kRecordMask, 0x6);
  CMotionSetModel dialog(vecRecord, 1, true, false, 1);
  EXPECT_EQ(dialog.View().nArming, 1);
  EXPECT_TRUE(dialog.View().bScheduleEnabled);
  EXPECT_FALSE(dialog.View().bEmailEnabled);
  for (uint32_t dwBit : {0x02u, 0x20u, 0x80u, 0x40u}) {
    dialog.SetFlag(dwBit, true);
    EXPECT_TRUE(static_cast<uint32_t>(Get32(dialog.Record(), Motion::kFlags)) & dwBit) << dwBit;
  }
  EXPECT_TRUE(dialog.View().bPtzSetEnabled);
  dialog.SetFlag(0x08, true);
  EXPECT_EQ(Get32(dialog.Record(), Motion::kSnapshotMask), 1);
  dialog.SetFlag(0x04, true);
  // The record mask starts as 0x6 and gains bit 0, giving 0x7, so bits already set are kept; the
  // output switch, by contrast, resets its mask.
  EXPECT_EQ(Get32(dialog.Record(), Motion::kRecordMask), 0x7);
  // Unchecking the record box keeps the mask; only the flag goes.
  dialog.SetFlag(0x04, false);
  EXPECT_EQ(Get32(dialog.Record(), Motion::kRecordMask), 0x7);
  EXPECT_FALSE(static_cast<uint32_t>(Get32(dialog.Record(), Motion::kFlags)) & 0x04);
  dialog.SetArming(0);
  EXPECT_EQ(Get32(dialog.Record(), Motion::kArmingMode), 0);
  EXPECT_FALSE(dialog.View().bScheduleEnabled);
}

TEST(MotionSetTest, WithoutScheduleSupportTheArmingRowStaysOff) {
  CMotionSetModel dialog(MotionRecord(0, 0, 1), 1, false, true, 1);
  EXPECT_FALSE(dialog.View().bArmingEnabled);
  EXPECT_FALSE(dialog.View().bScheduleEnabled);
}

TEST(MotionSetTest, NestedDialogCopiesCarryTheirPartsOfTheRecord) {
  auto vecRecord = MotionRecord(0x40, 0, 0);
  Set32(vecRecord, Motion::kSchedule + 8, 0x0101);
  Set32(vecRecord, Motion::kLinkage + 20, 3);  // a PTZ action
  vecRecord[Motion::kCells + 33] = 1;
  CMotionSetModel dialog(vecRecord, 1, true, true, 1);
  const auto vecSchedule = dialog.ScheduleCopy();
  // The 2024-byte copy keeps the offsets of the record's schedule, as the word at kSchedule + 8 is
  // found at 8, and its first and last words are 1.
  ASSERT_EQ(vecSchedule.size(), 2024u);
  EXPECT_EQ(Get32(vecSchedule, 0), 1);
  EXPECT_EQ(Get32(vecSchedule, 2020), 1);
  EXPECT_EQ(Get32(vecSchedule, 8), 0x0101);
  auto vecPtz = dialog.PtzBlock();
  // The block holds the linkage part from offset 8 and the schedule from 160: 160 + 2024 = 2184,
  // so the schedule reaches to the end.
  ASSERT_EQ(vecPtz.size(), 2184u);
  EXPECT_EQ(Get32(vecPtz, 4), 1);
  EXPECT_EQ(Get32(vecPtz, 8 + 20), 3);
  EXPECT_EQ(Get32(vecPtz, 160 + 8), 0x0101);
  Set32(vecPtz, 8 + 20, 2);
  dialog.TakePtzBlock(vecPtz);
  EXPECT_EQ(Get32(dialog.Record(), Motion::kLinkage + 20), 2);
  EXPECT_EQ(dialog.AreaCells()[33], 1);
  std::vector<uint8_t> vecCells(1024, 0);
  vecCells[0] = 1;
  dialog.TakeAreaCells(vecCells);
  EXPECT_EQ(dialog.Record()[Motion::kCells], 1);
  EXPECT_EQ(dialog.Record()[Motion::kCells + 33], 0);
}

// ----- User-defined image mode.

class UserDefModeTest : public CameraFixture {
 protected:
  // Image mode 3 is the user-defined one; it is set in template 0 before loading, so that working
  // copy and snapshot start alike.
  void SetUp() override {
    Set32(blocks[eBlock::eIsp], Isp::Word(0, Isp::kImageMode), 3);
    OpenGroups(CameraOfType(113), {1, 2});
  }
  // The 44-byte record follows the block's first word, hence offset 4 here and in the check of the
  // written data.
  std::vector<uint8_t> Record() const { return BlockPart(mirror.Working(eBlock::eImageMode), 4, 44); }
};

TEST_F(UserDefModeTest, ExposureListsFollowTheVideoStandard) {
  // Standard 2 selects the EXPTIME50 keys and 1 the EXPTIME60 keys. Key numbers start at 1, so
  // item 9 carries number 10.
  const auto vec50 = CUserDefModeModel::ExposureTimeKeys(2), vec60 = CUserDefModeModel::ExposureTimeKeys(1);
  ASSERT_EQ(vec50.size(), 14u);
  ASSERT_EQ(vec60.size(), 14u);
  EXPECT_EQ(vec50.front(), "IDC_CAMERA_USERDEF_MODE_DLG_EXPTIME50_01");
  EXPECT_EQ(vec50.back(), "IDC_CAMERA_USERDEF_MODE_DLG_EXPTIME50_14");
  EXPECT_EQ(vec60[9], "IDC_CAMERA_USERDEF_MODE_DLG_EXPTIME60_10");
  CUserDefModeModel dialog(tabs, Record());
  EXPECT_EQ(dialog.ExposureTimeKeys(), vec50);  // the typical camera is PAL (2)
}

TEST_F(UserDefModeTest, GainsShowOneForZeroAndManualBalanceEnablesThem) {
  CUserDefModeModel dialog(tabs, Record());
  const auto nRed = static_cast<int32_t>(CUserDefModeModel::eBar::eRedGain);
  EXPECT_EQ(dialog.View().astrLabels[nRed], "1");
  EXPECT_EQ(dialog.View().anPositions[nRed], 1);
  EXPECT_EQ(Get32(dialog.Record(), UserMode::kRedGain), 0);  // kept until the bar moves
  EXPECT_FALSE(dialog.View().bManualGainsEnabled);
  dialog.SetWhiteBalance(2);
  EXPECT_TRUE(dialog.View().bManualGainsEnabled);
  dialog.SetWhiteBalance(1);
  EXPECT_FALSE(dialog.View().bManualGainsEnabled);
  dialog.SetBar(CUserDefModeModel::eBar::eRedGain, 40);
  EXPECT_EQ(Get32(dialog.Record(), UserMode::kRedGain), 40);
  EXPECT_EQ(dialog.View().astrLabels[nRed], "40");
  EXPECT_STREQ(dialog.View().pszGainLabelKey, "IDC_CAMERA_USERDEF_MODE_DLG_MAXGAIN");
  dialog.SetExposureMode(2);
  EXPECT_STREQ(dialog.View().pszGainLabelKey, "IDC_CAMERA_USERDEF_MODE_DLG_GAIN");
  EXPECT_STREQ(dialog.View().pszShutterLabelKey, "IDC_CAMERA_USERDEF_MODE_DLG_SHUTTER");
}

TEST_F(UserDefModeTest, ApplyWritesTheImageModeFirstThenTheUserMode) {
  // The image page switched the mode to user-defined since the load.
  Set32(mirror.Working(eBlock::eIsp), Isp::Word(0, Isp::kImageMode), 3);
  // A snapshot of 0 against a working 3 makes the ISP block count as changed, so Apply has two
  // blocks to write.
  Set32(mirror.Snapshot(eBlock::eIsp), Isp::Word(0, Isp::kImageMode), 0);
  CUserDefModeModel dialog(tabs, Record());
  dialog.SetBar(CUserDefModeModel::eBar::eSharpness, 60);
  ASSERT_TRUE(dialog.Apply());
  ASSERT_EQ(camera.Sets().size(), 2u);
  // 146 with the ISP block goes first and 106 with assist 0x200 second; the next test relies on
  // this order to see the second write held back.
  EXPECT_EQ(camera.Sets()[0].dwCommand, 146u);
  EXPECT_EQ(Get32(camera.Sets()[0].vecData, 0), 1);
  EXPECT_EQ(camera.Sets()[1].dwCommand, 106u);
  EXPECT_EQ(camera.Sets()[1].dwAssist, 0x200u);
  EXPECT_EQ(Get32(camera.Sets()[1].vecData, 4 + UserMode::kSharpness), 60);
  EXPECT_FALSE(mirror.Changed(eBlock::eIsp));
  EXPECT_FALSE(mirror.Changed(eBlock::eImageMode));
  // Nothing new: the second Apply writes nothing.
  EXPECT_TRUE(dialog.Apply());
  EXPECT_EQ(camera.Sets().size(), 2u);
  // The mode unchanged since the load: only the user-defined block goes.
  dialog.SetBar(CUserDefModeModel::eBar::eNoise3D, 9);
  ASSERT_TRUE(dialog.Apply());
  EXPECT_EQ(camera.SetCommands(), (std::vector<uint32_t>{146, 106, 106}));
}

TEST_F(UserDefModeTest, AFailedImageModeWriteStopsApply) {
  Set32(mirror.Working(eBlock::eIsp), Isp::Word(0, Isp::kImageMode), 3);
  Set32(mirror.Snapshot(eBlock::eIsp), Isp::Word(0, Isp::kImageMode), 1);
  CUserDefModeModel dialog(tabs, Record());
  dialog.SetBar(CUserDefModeModel::eBar::eGain, 30);
  camera.QueueSetResult(146, kWholeBlock, 2);
  EXPECT_FALSE(dialog.Apply());
  EXPECT_EQ(camera.SetCommands(), (std::vector<uint32_t>{146}));
  EXPECT_EQ(view.vecMessages, (std::vector<std::string>{"IDS_IPC_ERR4|IDS_ERROR"}));
  EXPECT_TRUE(mirror.Changed(eBlock::eIsp));
  // A refused user mode keeps its snapshot, so the save tries again.
  camera.QueueSetResult(106, 0x200, 2);
  // Result 2 again, but on the second write: 146 succeeds this time, and the message differs from
  // the one for a failed image mode.
  EXPECT_FALSE(dialog.Apply());
  EXPECT_EQ(view.vecMessages.back(), "IDS_OPERFAILED|IDS_PROMPT");
  EXPECT_TRUE(mirror.Changed(eBlock::eImageMode));
}

// ----- Image-mode page.

class ImageModePageTest : public CameraFixture {
 protected:
  void SetUp() override { OpenGroups(CameraOfType(kTypePtzCamera), {2}); }
};

TEST_F(ImageModePageTest, DayAndNightAreEditedWithEveryMinute) {
  CImageModePageModel page(tabs);
  // A reference into the mirror: the page edits the working copy directly, so the setters show up
  // here with no Apply.
  auto& vecTimes = mirror.Working(eBlock::eImageModeTime);
  // The block is one 4-byte word followed by 60-byte mode records, so 4 + 60 starts mode 1. Within
  // a record, 4 is the enable word and 8, 12, 20 and 24 are begin hour, begin minute, end hour and
  // end minute, in the order of the time indices 0 to 3.
  Set32(vecTimes, 4 + 60 + 12, 59);  // the night begins at minute 59
  page.SelectMode(1);
  EXPECT_EQ(page.View().anTimes[1], 59);
  page.SetEnabled(true);
  page.SetTime(0, 20);
  page.SetTime(3, 59);
  EXPECT_EQ(Get32(vecTimes, 4 + 60 + 4), 1);
  EXPECT_EQ(Get32(vecTimes, 4 + 60 + 8), 20);
  EXPECT_EQ(Get32(vecTimes, 4 + 60 + 24), 59);
  EXPECT_TRUE(page.View().bEnabled);
  Set32(vecTimes, 4 + 60 + 20, 24);  // not an hour of the list: no selection
  EXPECT_EQ(page.View().anTimes[2], -1);
  page.SelectMode(0);
  EXPECT_FALSE(page.View().bEnabled);
}

}  // namespace
}  // namespace CameraConfigTest
