/*
 * Checks the screen display boxes, the alarm pages and their dialogs by comparing view state and
 * results with the bytes the models write. The plain tests build models from bare records or
 * numbers. Those on AlarmPagesTest share seeded blocks, which are opened into a mirror whose
 * working copy the pages edit. Offsets are spelled out as block start plus record size times index
 * plus field.
 */
#include <gtest/gtest.h>

#include "AlarmPagesModel.h"
#include "CameraFixture.h"
#include "CameraSave.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

// The device type decides which flags survive: for 113, 0xFF becomes 0x23, leaving bits 0, 1 and
// 5.
TEST(ScreenDisplayTest, BoxesFollowTheDeviceType) {
  EXPECT_EQ(ScreenDisplayFlags(148, 0x1F), 0x1F);
  EXPECT_EQ(ScreenDisplayFlags(148, 0x1F & ~0x08), 0x17);  // spot 3 unchecked
  EXPECT_EQ(ScreenDisplayFlags(113, 0xFF), 0x23);
  EXPECT_EQ(ScreenDisplayBoxes(146).size(), 5u);
  EXPECT_EQ(ScreenDisplayBoxes(113)[2].nControl, 7087);
}

// After four leading bytes, a day takes 288 bytes, six for each of 48 cells. Cell (1, 2) therefore
// fills bytes 304 to 309, and byte 310, where cell (1, 3) starts, must stay 0.
TEST(ArmingScheduleTest, CellsArePaintedOnlyWithAChosenValue) {
  CArmingScheduleModel schedule(std::vector<uint8_t>(2024, 0));
  schedule.Press(0, 0);
  schedule.DragTo(2, 3);
  EXPECT_EQ(schedule.Cell(0, 0), 0);
  EXPECT_EQ(schedule.Record()[4], 0);
  schedule.ChooseValue(1);
  schedule.Press(1, 2);
  EXPECT_EQ(schedule.Cell(1, 2), 1);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(schedule.Record()[4 + 288 + 12 + i], 1);
  EXPECT_EQ(schedule.Record()[4 + 288 + 18], 0);
  schedule.DragTo(3, 0);  // the rectangle from (1, 2) to (3, 0)
  for (int32_t d = 1; d <= 3; ++d)
    for (int32_t c = 0; c <= 2; ++c) EXPECT_EQ(schedule.Cell(d, c), 1) << d << c;
  EXPECT_EQ(schedule.Cell(4, 0), 0);
  EXPECT_EQ(schedule.Cell(1, 3), 0);
  schedule.ChooseValue(0);
  schedule.Press(6, 47);
  // Day 7 would start at byte 4 + 7 * 288 = 2020, and its first cell would run past the 2024-byte
  // record.
  schedule.Press(7, 0);  // outside the grid
  EXPECT_EQ(schedule.Cell(6, 47), 0);
}

// Numbers are shown from 1 and stored from 0. Typed values are clamped to the limit of their
// action, so "129" for action 1 shows 128 and gives index 127.
TEST(LinkageDialogsTest, PtzNumbersStayWithinTheirLimits) {
  std::vector<uint8_t> vecRecord(2184, 0);
  Set32(vecRecord, 28, 1);
  Set32(vecRecord, 92, 4);  // preset 5
  CPtzLinkageModel dialog(vecRecord);
  EXPECT_EQ(dialog.Remembered(1), 5);
  struct tagCase {
    int32_t nAction;
    const char* pszTyped;
    int32_t nShown;
  };
  const tagCase aCases[] = {{1, "0", 1}, {1, "129", 128}, {1, "-4", 1}, {1, "64", 64},
                            {2, "7", 6}, {3, "17", 16},   {3, "9", 9}};
  for (const auto& stCase : aCases) {
    dialog.ChooseAction(stCase.nAction);
    EXPECT_EQ(dialog.OnNumber(stCase.nAction, stCase.pszTyped), stCase.nShown) << stCase.pszTyped;
    EXPECT_EQ(dialog.Index(), stCase.nShown - 1);
  }
  // Switching to cruise and back keeps the remembered preset while the stored index is 0.
  CPtzLinkageModel second(vecRecord);
  second.ChooseAction(2);
  second.ChooseAction(1);
  EXPECT_EQ(second.Remembered(1), 5);
  EXPECT_EQ(second.Index(), 0);
  second.ChooseAction(0);
  EXPECT_EQ(second.Action(), 0);
}

TEST(LinkageDialogsTest, RecordChannelsOfAOneChannelCamera) {
  CRecordLinkageModel dialog(0x0, 1);
  EXPECT_TRUE(dialog.Shown(0));
  EXPECT_FALSE(dialog.Shown(1));
  EXPECT_FALSE(dialog.AllCheckedAtStart());
  dialog.SetChannel(0, true);
  EXPECT_EQ(dialog.Channels(), 0x1u);
  CRecordLinkageModel four(0x6, 4);
  four.SetAll(true);
  EXPECT_EQ(four.Channels(), 0xFu);
  four.SetAll(false);
  EXPECT_EQ(four.Channels(), 0x0u);
  EXPECT_TRUE(CRecordLinkageModel(0x0, 0).AllCheckedAtStart());  // no channel: all of none
}

// A count out of range is refused and the old one kept, unlike the PTZ numbers, which are clamped.
// With three snapshots an interval of 4 fails and 5 passes.
TEST(LinkageDialogsTest, SnapshotCountAndInterval) {
  CSnapLinkageModel dialog(3, 10, 0x4);
  EXPECT_FALSE(dialog.OnCount(61));
  EXPECT_EQ(dialog.Count(), 3);
  EXPECT_STREQ(dialog.Confirm(4), "IDS_SNAPSHORT_PARAM_ERROR");
  EXPECT_EQ(dialog.Confirm(5), nullptr);
  EXPECT_EQ(dialog.Channels(), 0x5u);  // channel 1 always added
  EXPECT_TRUE(dialog.OnCount(1));
  EXPECT_FALSE(dialog.IntervalEnabled());
  EXPECT_EQ(dialog.Confirm(99), nullptr);  // one snapshot: no interval
  EXPECT_FALSE(dialog.OnInterval(31));
}

class AlarmPagesTest : public CameraFixture {
 protected:
  // The blocks must be seeded before OpenGroups, which brings them into the mirror; later changes
  // go through mirror.Working. Input records take 2184 bytes each from offset 24, output records
  // 2032 from 34968, and the 900 is a hold time in seconds.
  void SetUp() override {
    auto& vecAlarm = blocks[eBlock::eAlarm];
    Set32(vecAlarm, 24 + 12, 0x04);  // input 1: record linkage
    Set32(vecAlarm, 24 + 16, 6);
    SetWideText(vecAlarm, 71832 + 4, 21, 20, u"Door contact");
    Set32(vecAlarm, 34968, 1);
    Set32(vecAlarm, 34968 + 4, 900);
    Set32(vecAlarm, 34968 + 2032, 1);
    Set32(blocks[eBlock::eCustom], 16, 1);
    auto stDevice = CameraOfType(113, 2);
    stDevice.byAlarmOutputs = 2;
    OpenGroups(stDevice, {1, 3});
  }
  std::vector<uint8_t>& Alarm() { return mirror.Working(eBlock::eAlarm); }

};

// Switching a linkage off clears its flag but not its channel mask. Switching it on adds channel
// 1, so mask 6 becomes 7 and the empty mask of input 2 becomes 1.
TEST_F(AlarmPagesTest, InputLinkagesSwitchBitsAndKeepTheirMasks) {
  CAlarmInPageModel page(tabs);
  ASSERT_EQ(page.View().vecInputKeys.size(), 2u);
  EXPECT_EQ(page.View().vecInputKeys[1], "IDS_ALARM_CHANNEL_002");
  EXPECT_EQ(page.View().strName, "Door contact");
  EXPECT_TRUE(page.View().bRecord);
  page.SetLinkage(AlarmIn::kRecord, false);
  EXPECT_EQ(Get32(Alarm(), 24 + 12), 0);
  EXPECT_EQ(Get32(Alarm(), 24 + 16), 6);
  page.SetLinkage(AlarmIn::kRecord, true);
  EXPECT_EQ(Get32(Alarm(), 24 + 16), 7);
  page.Select(1);
  page.SetLinkage(AlarmIn::kRecord, true);
  EXPECT_EQ(Get32(Alarm(), 24 + 2184 + 16), 1);
  page.SetLinkage(AlarmIn::kOutput, true);
  EXPECT_EQ(Get32(Alarm(), 24 + 2184 + 24), 1);
  page.SetLinkage(AlarmIn::kPtz, true);
  EXPECT_TRUE(page.View().bPtzSetEnabled);
  page.SetArming(true);
  EXPECT_EQ(Alarm()[24 + 2184 + 2180], 1);
  EXPECT_TRUE(page.View().bScheduleEnabled);
  // The PTZ dialog's result comes back without the record's own first words.
  auto vecRecord = page.PtzDialogRecord();
  EXPECT_EQ(Get32(vecRecord, 0), 1);
  CPtzLinkageModel dialog(vecRecord);
  dialog.ChooseAction(3);
  dialog.OnNumber(3, "4");
  page.TakePtzDialogRecord(dialog.Record());
  // The two equal values differ in meaning: offset 28 holds action 3, offset 92 the typed number 4
  // less one.
  EXPECT_EQ(Get32(Alarm(), 24 + 2184 + 28), 3);
  EXPECT_EQ(Get32(Alarm(), 24 + 2184 + 92), 3);
  EXPECT_EQ(Get32(Alarm(), 24 + 2184), 0);
  // The save sends the alarm block.
  EXPECT_EQ(SaveAllConfig(tabs, tagSaveInput{}), 1);
  EXPECT_EQ(camera.SetCommands(), (std::vector<uint32_t>{118}));
}

// The stored arming state is still shown while its control is locked. The word is cleared before
// the pages are built so that they start from it.
TEST_F(AlarmPagesTest, ArmingWithoutAdvancedAlarmManagementStaysDisabled) {
  Set32(mirror.Working(eBlock::eCustom), 16, 0);
  Alarm()[24 + 2180] = 1;
  CAlarmInPageModel page(tabs);
  EXPECT_TRUE(page.View().bArming);
  EXPECT_FALSE(page.View().bArmingEnabled);
  EXPECT_FALSE(page.View().bScheduleEnabled);
  CAlarmOutPageModel output(tabs);
  EXPECT_FALSE(output.View().bArmingEnabled);
}

// A queued result applies to one rendering, so the same call succeeds the second time. After a
// failure the old name must remain and the block must not count as changed.
TEST_F(AlarmPagesTest, AFailedNameRenderingLeavesNameAndLatticeAsTheyWere) {
  CAlarmInPageModel page(tabs);
  LatticeFont stFont{};
  stFont.m_nHeight = 16;
  camera.QueueLatticeResult(3);
  EXPECT_EQ(page.SetNameAndFont("Window", stFont), 3);
  EXPECT_EQ(view.vecMessages, (std::vector<std::string>{"IDS_SAVE_ERROR_005|IDS_ERROR"}));
  EXPECT_EQ(Utf8Of(GetWideText(Alarm(), 71832 + 4, 21)), "Door contact");
  EXPECT_FALSE(mirror.Changed(eBlock::eAlarm));
  EXPECT_EQ(page.SetNameAndFont("Window", stFont), 0);
  EXPECT_EQ(page.View().strName, "Window");
  EXPECT_EQ(Get32(Alarm(), 71832 + 52), 48);
  EXPECT_EQ(mirror.m_astAlarmInFonts[0].m_nHeight, 16);
  CAlarmOutPageModel output(tabs);
  camera.QueueLatticeResult(3);
  EXPECT_EQ(output.SetNameAndFont("Siren", stFont), 3);
  EXPECT_EQ(Utf8Of(GetWideText(Alarm(), 85016 + 4, 21)), "");
}

// Minutes are clamped to 1 to 60 and stored as seconds: "75" shows 60 and stores 3600. The seeded
// 900 seconds appear as entry 3 with 15 minutes.
TEST_F(AlarmPagesTest, HoldTimesOfTheOutputPage) {
  CAlarmOutPageModel page(tabs);
  ASSERT_EQ(page.View().vecOutputKeys.size(), 2u);
  EXPECT_EQ(page.View().nHoldEntry, 3);
  EXPECT_TRUE(page.View().bMinutesShown);
  EXPECT_EQ(page.View().strMinutes, "15");
  EXPECT_EQ(page.OnMinutes("0"), "1");
  EXPECT_EQ(Get32(Alarm(), 34968 + 4), 60);
  EXPECT_EQ(page.OnMinutes("75"), "60");
  EXPECT_EQ(Get32(Alarm(), 34968 + 4), 3600);
  page.SetHoldEntry(0);
  EXPECT_EQ(Get32(Alarm(), 34968 + 4), 300);
  EXPECT_FALSE(page.View().bMinutesShown);
  // This write bypasses the page, so Show must run before the view follows. The value -2 also
  // selects entry 3, but without the minutes field.
  Set32(Alarm(), 34968 + 4, -2);
  page.Show();
  EXPECT_EQ(page.View().nHoldEntry, 3);
  EXPECT_FALSE(page.View().bMinutesShown);
  // Without the first output's flag no output takes a position.
  Set32(Alarm(), 34968, 0);
  CAlarmOutPageModel none(tabs);
  EXPECT_TRUE(none.View().vecOutputKeys.empty());
  none.SetHoldEntry(1);
  EXPECT_EQ(Get32(Alarm(), 34968 + 2032 + 4), 0);
}

// A list position is not the type: position 2 is type 3, whose record starts at 51224 + 164 * 3 =
// 51716. Flags come first, the record mask at 4 and the output mask at 12.
TEST_F(AlarmPagesTest, ExceptionTypesAndOutputMasks) {
  CExceptionPageModel page(tabs);
  page.ShowPosition(2);
  EXPECT_EQ(page.View().nType, 3);
  EXPECT_FALSE(page.View().bEmailShown);
  EXPECT_FALSE(page.View().bCentreShown);
  EXPECT_TRUE(page.View().bRecordEnabled);
  page.SetFlag(AlarmIn::kRecord, true);
  const std::size_t record = 51224 + 164 * 3;
  EXPECT_EQ(Get32(Alarm(), record), 0x04);
  EXPECT_EQ(Get32(Alarm(), record + 4), 1);
  page.SetAllOutputs(true);
  EXPECT_EQ(Get32(Alarm(), record + 12), 0x3);
  // Replaces the mask instead of adding to it: the 0x3 set just before drops to 0x1.
  page.SetOutputs(true);
  EXPECT_EQ(Get32(Alarm(), record + 12), 0x1);  // output 1 only
  page.SetAllOutputs(true);
  EXPECT_TRUE(page.View().bAllOutputs);
  page.SetOutput(1, false);
  EXPECT_EQ(Get32(Alarm(), record + 12), 0x1);
  EXPECT_FALSE(page.View().bAllOutputs);
  page.ShowPosition(0);
  EXPECT_TRUE(page.View().bEmailShown);
  EXPECT_FALSE(page.View().bRecordEnabled);
}

// Without a selected input, the setters must leave the block unchanged. At the other end, 40
// reported inputs are listed as 16.
TEST_F(AlarmPagesTest, ADeviceWithoutInputsGetsAnEmptyList) {
  tabs.SetDevice(CameraOfType(113, 0));
  CAlarmInPageModel page(tabs);
  EXPECT_TRUE(page.View().vecInputKeys.empty());
  page.SetLinkage(AlarmIn::kRecord, true);
  page.SetType(1);
  EXPECT_FALSE(mirror.Changed(eBlock::eAlarm));
  auto stDevice = CameraOfType(113, 40);
  CCameraMirror other;
  CCameraTabModel otherTabs(other, camera, view);
  otherTabs.SetDevice(stDevice);
  EXPECT_EQ(CAlarmInPageModel(otherTabs).View().vecInputKeys.size(), 16u);
}

}  // namespace
}  // namespace CameraConfigTest
