// The alarm pages' models and the linkage dialogs: capability switches, the lists and what each
// choice stores, names typed and rendered, copies, output delays and positions, the exception
// boxes, the mask boxes, the screen, PTZ and snapshot dialogs, and the save of what changed.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "AlarmPages.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"

namespace NvrConfigTest {
namespace {

using NvrConfig::CConfigStore;

// Loads a made-up device into the configuration store, lets a model change the working copy, and
// compares that with the loaded snapshot or with the block sent on saving.
class AlarmPagesTest : public ConfigFixture {
 protected:
  // Sets up defaults and then runs fnEdit, so a test can override any of them, the counts
  // included. The assertion ends just this helper if loading fails; the calling test goes on.
  void LoadDevice(int32_t nInputs, int32_t nOutputs, const std::function<void(tagDeviceBlocks&)>& fnEdit = {}) {
    tagDeviceBlocks stBlocks(4);
    stBlocks.stInfo.AlarmInChannels = static_cast<uint8_t>(nInputs);
    stBlocks.stInfo.AlarmOutChannels = static_cast<uint8_t>(nOutputs);
    // The first nOutputs entries are marked present. A test that needs gaps passes 0 and marks its
    // own.
    for (int32_t j = 0; j < 8; ++j) stBlocks.stAlarm.AlarmOut[j].Valid = j < nOutputs ? 1 : 0;
    for (SystemExceptionStruct& stException : stBlocks.stAlarm.SystemException) stException.Valid = 1;
    for (AliasName1Struct& stName : stBlocks.stAlarm.AlarmInAlias_1) stName.Valid = 1;
    for (AliasName1Struct& stName : stBlocks.stAlarm.AlarmOutAlias_1) stName.Valid = 1;
    if (fnEdit) fnEdit(stBlocks);
    ASSERT_EQ(0, Load(stBlocks));
  }
  // A live reference: after a model call, Alarm() shows the new value without being fetched again,
  // while Loaded() keeps what the device delivered.
  static AlarmCfgStruct& Alarm() { return CConfigStore::Instance().m_stAlarm.stWorking; }
  static const AlarmCfgStruct& Loaded() { return CConfigStore::Instance().m_stAlarm.stSnapshot; }
};

TEST_F(AlarmPagesTest, AlarmInputListsSwitchesAndTheSave) {
  LoadDevice(4, 2, [](tagDeviceBlocks& stBlocks) {
    stBlocks.stCustom.Alarm.WorkMode = 1;
    stBlocks.stCustom.AMS.WorkMode = 2;
    stBlocks.stAlarm.AlarmIn[1].HandleException.MonitorMask = 0x10;
    stBlocks.stAlarm.AlarmIn[1].HandleException.HandleType = NvrConfig::kLinkRecord | NvrConfig::kLinkEmail;
    stBlocks.stAlarm.AlarmIn[1].AlarmInChannelTime.State = 2;
  });
  NvrConfig::CAlarmInModel model(CConfigStore::Instance());
  EXPECT_EQ(model.InputCount(), 4);
  // Channel indexes count from 0 and the text keys from 1, so index 9 gives 010.
  EXPECT_EQ(NvrConfig::AlarmChannelKey(9), "IDS_ALARM_CHANNEL_010");
  NvrConfig::tagAlarmInView stView = model.View(1);
  EXPECT_TRUE(stView.bValid);
  // The view reduces the mask to a list choice: any bits, here 0x10, show as entry 1. The loaded
  // arming state 2 likewise shows as entry 1 below.
  EXPECT_EQ(stView.nScreen, 1);
  EXPECT_TRUE(stView.bRecord && stView.bEmail && !stView.bSound && !stView.bPtz);
  EXPECT_EQ(stView.nArming, 1);
  EXPECT_TRUE(stView.bArmingEnabled && stView.bScheduleEnabled);
  EXPECT_FALSE(stView.bEmailEnabled);
  EXPECT_TRUE(stView.bCentreEnabled);
  // Four inputs have indexes 0 to 3, so index 4 must give an invalid view.
  EXPECT_FALSE(model.View(4).bValid);

  // The screen list off and on again leaves the main display only.
  model.SelectScreen(1, 0);
  model.SelectScreen(1, 1);
  EXPECT_EQ(Alarm().AlarmIn[1].HandleException.MonitorMask, 1);
  model.SelectArming(1, 0);
  EXPECT_EQ(Alarm().AlarmIn[1].AlarmInChannelTime.State, 0);
  EXPECT_FALSE(model.View(1).bScheduleEnabled);
  model.SetLink(1, NvrConfig::kLinkSound, true);
  model.SetLink(1, NvrConfig::kLinkEmail, false);
  // SetLink touches one bit per call. Sound was added and e-mail removed, while the record bit
  // from loading stayed.
  EXPECT_EQ(Alarm().AlarmIn[1].HandleException.HandleType, NvrConfig::kLinkRecord | NvrConfig::kLinkSound);
  model.SelectType(1, 1);
  EXPECT_EQ(Alarm().AlarmIn[1].AlarmInType, 1);
  // Without the advanced alarm switch the arming controls stay disabled.
  CConfigStore::Instance().m_stCustom.stWorking.Alarm.WorkMode = 0;
  model.SelectArming(1, 1);
  EXPECT_FALSE(model.View(1).bArmingEnabled);
  EXPECT_FALSE(model.View(1).bScheduleEnabled);
  // Puts back the loaded value, so that the custom block has no difference of its own when the
  // save below looks for changes.
  CConfigStore::Instance().m_stCustom.stWorking.Alarm.WorkMode = 1;

  ASSERT_TRUE(Save({}));
  // The alarm block is the one thing that differs from the snapshot, so one command is expected.
  ASSERT_EQ(SetCommands(), std::vector<int64_t>{118});
  const AlarmCfgStruct stSent = SentBlock<AlarmCfgStruct>(118);
  // In the sent block Valid marks the entries that changed. Just input 1 was edited, so the other
  // fifteen must go out with 0, although they were loaded as they came.
  for (int32_t n = 0; n < 16; ++n) EXPECT_EQ(stSent.AlarmIn[n].Valid, n == 1 ? 1u : 0u) << n;
  EXPECT_EQ(stSent.AlarmIn[1].HandleException.MonitorMask, 1);
}

TEST_F(AlarmPagesTest, CountsFromTheDeviceAreClamped) {
  // The edit runs after the defaults: the eight output entries stay present while the reported
  // count becomes 30. Counts of 40 inputs and 30 outputs must come out as 16 and 8, the sizes of
  // the arrays they index.
  LoadDevice(40, 8, [](tagDeviceBlocks& stBlocks) { stBlocks.stInfo.AlarmOutChannels = 30; });
  EXPECT_EQ(NvrConfig::CAlarmInModel(CConfigStore::Instance()).InputCount(), 16);
  EXPECT_EQ(NvrConfig::CExceptionModel(CConfigStore::Instance()).OutputCount(), 8);
  // Nothing to compare here: the call drives the copy to all inputs with the reported count of 40,
  // which must not run past the array.
  NvrConfig::CAlarmInModel(CConfigStore::Instance()).Copy(0, 0);
  EXPECT_EQ(NvrConfig::CMaskBoxes(0xFFFF, 40, 16, false).Count(), 16);
  EXPECT_EQ(NvrConfig::CMaskBoxes(0xFF, 30, 8, true).Count(), 8);
}

TEST_F(AlarmPagesTest, AlarmInputCopyLeavesNamesAndOtherInputs) {
  // Input 1 gets a type, links and a schedule entry unlike the others, so that a copy is visible.
  // The name on input 0 would be lost if names were copied too.
  LoadDevice(4, 1, [](tagDeviceBlocks& stBlocks) {
    stBlocks.stAlarm.AlarmIn[1].AlarmInType = 1;
    stBlocks.stAlarm.AlarmIn[1].HandleException.HandleType = 0x7F;
    stBlocks.stAlarm.AlarmIn[1].AlarmInChannelTime.Schedule[2][10] = 1;
    stBlocks.stAlarm.AlarmInAlias_1[0].Name[0] = u'X';
  });
  NvrConfig::CAlarmInModel model(CConfigStore::Instance());
  model.Copy(1, 2);
  // The source counts from 0 but the target from 1, so Copy(1, 2) copies input 1 onto itself and
  // nothing may change. Target 0 stands for all inputs.
  EXPECT_TRUE(NvrConfig::SamePart(Alarm(), Loaded()));
  model.Copy(1, 0);
  for (int32_t n = 0; n < 4; ++n) EXPECT_TRUE(NvrConfig::SamePart(Alarm().AlarmIn[n], Loaded().AlarmIn[1])) << n;
  // The device has four inputs, so entries 4 to 15 must stay as loaded even when copying to all.
  for (int32_t n = 4; n < 16; ++n) EXPECT_TRUE(NvrConfig::SamePart(Alarm().AlarmIn[n], Loaded().AlarmIn[n])) << n;
  EXPECT_TRUE(NvrConfig::SamePart(Alarm().AlarmInAlias_1, Loaded().AlarmInAlias_1));
}

TEST_F(AlarmPagesTest, NamesTypedAndRendered) {
  LoadDevice(2, 2, [](tagDeviceBlocks& stBlocks) {
    stBlocks.stAlarm.AlarmInAlias_1[0].Width = 40;
    stBlocks.stAlarm.AlarmInAlias_1[0].Height = 16;
    stBlocks.stAlarm.AlarmInAlias_1[0].Lattice[0] = 0x5A;
  });
  CConfigStore& store = CConfigStore::Instance();
  // The checks below look into the AlarmInAlias_1 records, so the test makes sense only when the
  // store uses wide names.
  ASSERT_TRUE(CConfigStore::WideNames());
  NvrConfig::CAlarmInModel model(store);
  // Typing keeps the first 20 characters and leaves the rendering alone.
  model.TypeName(0, u"abcdefghijklmnopqrstuvwxy");
  // The typed text has 25 letters; the cut after 20 leaves "t" as the last.
  EXPECT_EQ(model.View(0).strName, u"abcdefghijklmnopqrst");
  EXPECT_EQ(Alarm().AlarmInAlias_1[0].Width, 40);
  EXPECT_EQ(Alarm().AlarmInAlias_1[0].Lattice[0], 0x5A);

  // A refused rendering: the message, the new name kept, the old rendering too.
  LatticeFont stFont{};
  stFont.m_nHeight = 24;
  stFont.m_nWeight = 700;
  std::strcpy(stFont.m_szFaceName, "Sans");
  // One queued result makes just the next rendering call fail. The second RenderName below finds
  // the queue empty and succeeds.
  fake.QueueResult("KestoCIU_StringToLattice", 5);
  EXPECT_STREQ(model.RenderName(fake, 0, u"门口", stFont), "IDS_SAVE_ERROR_005");
  EXPECT_EQ(model.View(0).strName, u"门口");
  EXPECT_EQ(Alarm().AlarmInAlias_1[0].Width, 40);
  EXPECT_EQ(Alarm().AlarmInAlias_1[0].Lattice[0], 0x5A);
  EXPECT_EQ(Alarm().AlarmInAlias_1[0].FontInfo.FontSize, 0);
  const int32_t nLoadedWeight = store.m_astAlarmInFonts[0].m_nWeight;
  // Makes sure the loaded weight is not already 700; otherwise the check after the accepted
  // rendering would prove nothing.
  EXPECT_NE(700, nLoadedWeight);
  // An accepted one takes the unit's rendering and the font, also into the input's font entry.
  EXPECT_EQ(model.RenderName(fake, 0, u"门口", stFont), nullptr);
  EXPECT_EQ(700, store.m_astAlarmInFonts[0].m_nWeight);
  EXPECT_STREQ("Sans", store.m_astAlarmInFonts[0].m_szFaceName);
  // The old width of 40 is replaced by what the fake unit returned, which shows that the rendering
  // was taken over as well as the font.
  EXPECT_EQ(Alarm().AlarmInAlias_1[0].Width, 0);
  EXPECT_EQ(Alarm().AlarmInAlias_1[0].FontInfo.FontSize, 24);
  EXPECT_EQ(Alarm().AlarmInAlias_1[0].FontInfo.FontStyle, 700);
  EXPECT_STREQ(Alarm().AlarmInAlias_1[0].FontInfo.FontName, "Sans");
  EXPECT_EQ(fake.CallsOf("KestoCIU_StringToLattice").back().strText, "门口");

  // Narrow records: at most 20 bytes, never half a character.
  AliasNameStruct stNarrow{};
  NvrConfig::StoreAlarmName(stNarrow, u"一二三四五六七八");
  // These characters take three bytes each in UTF-8. Six fill 18 bytes, and a seventh would need
  // 21, so it is dropped whole.
  EXPECT_STREQ(stNarrow.Name, "一二三四五六");
  EXPECT_EQ(NvrConfig::AlarmNameOf(stNarrow), u"一二三四五六");
  // A pair of surrogates is not cut in half.
  AliasName1Struct stWide{};
  std::u16string strLong(19, u'a');
  strLong += u"\U0001F600";
  NvrConfig::StoreAlarmName(stWide, strLong);
  // Nineteen letters and a surrogate pair make 21 units. A cut at 20 would keep half the pair, so
  // the name ends after the letters.
  EXPECT_EQ(NvrConfig::AlarmNameOf(stWide), std::u16string(19, u'a'));
}

TEST_F(AlarmPagesTest, OutputDelaysAndPositions) {
  LoadDevice(2, 0, [](tagDeviceBlocks& stBlocks) {
    // Outputs 1, 3 and 6 only: positions 0, 1, 2.
    for (int32_t j : {0, 2, 5}) stBlocks.stAlarm.AlarmOut[j].Valid = 1;
    // Delays are in seconds: 1800 shows as 30 minutes and 90 as 1, rounded down. The negative
    // value below still selects the custom entry, 3, but has no minutes to show.
    stBlocks.stAlarm.AlarmOut[0].AlarmOutDelay = 1800;
    stBlocks.stAlarm.AlarmOut[2].AlarmOutDelay = 90;
    stBlocks.stAlarm.AlarmOut[5].AlarmOutDelay = -2;
    // Gives output 3 a schedule unlike the others, so that the copy checks below can tell its
    // contents apart.
    stBlocks.stAlarm.AlarmOut[2].AlarmOutChannelTime.Schedule[0][0] = 1;
    stBlocks.stCustom.Alarm.WorkMode = 1;
  });
  NvrConfig::CAlarmOutModel model(CConfigStore::Instance());
  EXPECT_EQ(model.Outputs(), (std::vector<int32_t>{0, 2, 5}));
  struct tagCase {
    int32_t nPosition, nDelay;
    bool bMinutes;
    int32_t nMinutes;
  };
  for (const tagCase& stCase : std::vector<tagCase>{{0, 3, true, 30}, {1, 3, true, 1}, {2, 3, false, 0}}) {
    const NvrConfig::tagAlarmOutView stView = model.View(stCase.nPosition);
    EXPECT_EQ(stView.nDelay, stCase.nDelay) << stCase.nPosition;
    EXPECT_EQ(stView.bMinutes, stCase.bMinutes) << stCase.nPosition;
    if (stCase.bMinutes) {
      EXPECT_EQ(stView.nMinutes, stCase.nMinutes) << stCase.nPosition;
    }
  }
  EXPECT_TRUE(model.View(0).bCopyRow);
  // Typed minutes are held between 1 and 60 and stored in seconds: "0" becomes 1 and 60 seconds,
  // "75" becomes 60 and 3600.
  EXPECT_EQ(model.TypeMinutes(1, "0"), 1);
  EXPECT_EQ(Alarm().AlarmOut[2].AlarmOutDelay, 60);
  EXPECT_EQ(model.TypeMinutes(1, "75"), 60);
  EXPECT_EQ(Alarm().AlarmOut[2].AlarmOutDelay, 3600);
  model.SelectDelay(1, 1);
  EXPECT_EQ(Alarm().AlarmOut[2].AlarmOutDelay, 600);
  EXPECT_EQ(model.View(1).nDelay, 1);
  // The custom entry stores nothing by itself.
  model.SelectDelay(1, 3);
  EXPECT_EQ(Alarm().AlarmOut[2].AlarmOutDelay, 600);
  model.SelectArming(2, 1);
  EXPECT_EQ(Alarm().AlarmOut[5].AlarmOutChannelTime.State, 1);
  EXPECT_TRUE(model.View(2).bScheduleEnabled);

  // Position 1 is output 3: copying it to position 2 writes output 6; to all, the present ones.
  model.Copy(1, 3);
  // The source is position 1 counted from 0, the target is 3 counted from 1, that is position 2.
  // Positions run over present outputs only, which leads to array entries 2 and 5.
  EXPECT_TRUE(NvrConfig::SamePart(Alarm().AlarmOut[5], Alarm().AlarmOut[2]));
  EXPECT_FALSE(NvrConfig::SamePart(Alarm().AlarmOut[0], Alarm().AlarmOut[2]));
  model.Copy(1, 0);
  EXPECT_TRUE(NvrConfig::SamePart(Alarm().AlarmOut[0], Alarm().AlarmOut[2]));
  // Copying to all skips the absent outputs, so their entries must equal the loaded ones.
  for (int32_t j : {1, 3, 4, 6, 7}) EXPECT_TRUE(NvrConfig::SamePart(Alarm().AlarmOut[j], Loaded().AlarmOut[j])) << j;
  model.TypeName(1, u"Siren");
  // Names go through the same mapping: position 1 writes alias entry 2.
  EXPECT_EQ(NvrConfig::AlarmNameOf(Alarm().AlarmOutAlias_1[2]), u"Siren");

  ASSERT_TRUE(Save({}));
  const AlarmCfgStruct stSent = SentBlock<AlarmCfgStruct>(118);
  for (int32_t j = 0; j < 8; ++j) EXPECT_EQ(stSent.AlarmOut[j].Valid, j == 0 || j == 2 || j == 5 ? 1u : 0u) << j;
  EXPECT_EQ(stSent.AlarmOutAlias_1[2].Valid, 1u);
}

TEST_F(AlarmPagesTest, OneOutputHidesTheCopyRow) {
  LoadDevice(2, 1);
  EXPECT_FALSE(NvrConfig::CAlarmOutModel(CConfigStore::Instance()).View(0).bCopyRow);
}

TEST_F(AlarmPagesTest, ExceptionBoxes) {
  LoadDevice(2, 4, [](tagDeviceBlocks& stBlocks) {
    stBlocks.stAlarm.SystemException[3].HandleException.HandleType = NvrConfig::kLinkCentre | NvrConfig::kLinkEmail;
    stBlocks.stAlarm.SystemException[1].HandleException.HandleType = NvrConfig::kLinkAlarmOut;
    stBlocks.stAlarm.SystemException[1].HandleException.AlarmOutChannelMask = 0xF5;
    stBlocks.stCustom.AMS.WorkMode = 2;
  });
  NvrConfig::CExceptionModel model(CConfigStore::Instance());
  NvrConfig::tagExceptionView stView = model.View(3);
  // Row 3 hides the two boxes, yet the view still reports their stored bits.
  EXPECT_FALSE(stView.bCentreAndEmailShown);
  EXPECT_TRUE(stView.bCentre && stView.bEmail);
  EXPECT_FALSE(stView.bCentreEnabled);
  EXPECT_TRUE(model.View(0).bCentreAndEmailShown);

  stView = model.View(1);
  EXPECT_TRUE(stView.bOutputs);
  EXPECT_EQ(stView.nOutputCount, 4);
  // 0xF5 has bits 0, 2 and 4 to 7 set. With four outputs only the low half, 0101, is shown, which
  // ticks outputs 0 and 2.
  EXPECT_EQ(stView.abOutput, (std::array<bool, 8>{true, false, true, false}));
  EXPECT_FALSE(stView.bAll);
  model.SetAllOutputs(1, true);
  // The all box writes the full byte, beyond the four outputs present. Clearing output 2 then
  // takes away 0x04 and leaves 0xFB.
  EXPECT_EQ(Alarm().SystemException[1].HandleException.AlarmOutChannelMask, 0xFF);
  EXPECT_TRUE(model.View(1).bAll);
  model.SetOutput(1, 2, false);
  EXPECT_EQ(Alarm().SystemException[1].HandleException.AlarmOutChannelMask, 0xFB);
  EXPECT_FALSE(model.View(1).bAll);
  model.SetAllOutputs(1, false);
  EXPECT_EQ(Alarm().SystemException[1].HandleException.AlarmOutChannelMask, 0);
  model.SetOutput(1, 5, true);
  // Output 5 does not exist on a device with four, so the click is ignored.
  EXPECT_EQ(Alarm().SystemException[1].HandleException.AlarmOutChannelMask, 0);
  // The switch keeps the mask.
  model.SetOutput(1, 1, true);
  model.SetLink(1, NvrConfig::kLinkAlarmOut, false);
  model.SetLink(1, NvrConfig::kLinkAlarmOut, true);
  EXPECT_EQ(model.View(1).abOutput[1], true);
  model.SetLink(0, NvrConfig::kLinkPrompt, true);
  EXPECT_TRUE(model.View(0).bPrompt);

  CConfigStore::Instance().DeviceInfo().stWorking.AlarmOutChannels = 0;
  // With no outputs there is no unticked box left, so the all box reads as ticked whatever the
  // mask holds.
  EXPECT_TRUE(model.View(1).bAll);
}

TEST(AlarmLinkageDialogs, MaskBoxes) {
  // Two outputs with both bits: the all box is checked; unchecking it clears the whole mask.
  NvrConfig::CMaskBoxes outputs(0x83, 2, 8, true);
  EXPECT_TRUE(outputs.AllChecked());
  outputs.ClickAll(false);
  EXPECT_EQ(outputs.Mask(), 0u);
  outputs.ClickAll(true);
  EXPECT_EQ(outputs.Mask(), 0x03u);
  outputs.ClickItem(1, false);
  EXPECT_FALSE(outputs.AllChecked());
  EXPECT_EQ(outputs.Mask(), 0x01u);
  outputs.ClickItem(5, true);
  EXPECT_EQ(outputs.Mask(), 0x01u);

  // Eight channels: the all box sets 0x00FF and keeps bits 8 to 15; one box leaves it checked.
  NvrConfig::CMaskBoxes record(0x0300, 8, 16, false);
  EXPECT_FALSE(record.AllChecked());
  record.ClickAll(true);
  EXPECT_EQ(record.Mask(), 0x03FFu);
  record.ClickItem(3, false);
  // With false the all box keeps its own state: clearing item 3 makes the mask 0x03F7, yet the box
  // stays ticked. Unticking it then removes the low eight bits and leaves 0x0300.
  EXPECT_TRUE(record.AllChecked());
  EXPECT_FALSE(record.Checked(3));
  record.ClickAll(false);
  EXPECT_EQ(record.Mask(), 0x0300u);
  EXPECT_TRUE(NvrConfig::CMaskBoxes(0, 0, 16, false).AllChecked());
}

TEST(AlarmLinkageDialogs, ScreenBoxes) {
  std::vector<NvrConfig::tagScreenBox> vecBoxes = NvrConfig::ScreenBoxes(146, 2);
  ASSERT_EQ(vecBoxes.size(), 5u);
  std::vector<int32_t> vecShown;
  for (const auto& stBox : vecBoxes)
    if (stBox.bVisible) vecShown.push_back(stBox.nId);
  EXPECT_EQ(vecShown, (std::vector<int32_t>{3121, 305, 306}));
  // Loaded 0x08 (SPOT 3, hidden) survives OK.
  const uint32_t dwLoaded = 0x09;
  std::vector<bool> vecChecked;
  for (const auto& stBox : vecBoxes) vecChecked.push_back((dwLoaded & stBox.dwBit) != 0);
  // Ticks the second box, whose bit is 0x02. Together with the loaded 0x09 this makes 0x0B, so the
  // bit of the hidden box is carried through.
  vecChecked[1] = true;
  EXPECT_EQ(NvrConfig::ScreenMaskOf(vecBoxes, vecChecked), 0x0Bu);

  vecBoxes = NvrConfig::ScreenBoxes(3, 2);
  ASSERT_EQ(vecBoxes.size(), 3u);
  EXPECT_TRUE(vecBoxes[0].bVisible && !vecBoxes[1].bVisible && !vecBoxes[2].bVisible);
  vecChecked = {false, true, true};
  // Both ticked boxes are hidden here and still count: 0x02 and 0x20 make 0x22.
  EXPECT_EQ(NvrConfig::ScreenMaskOf(vecBoxes, vecChecked), 0x22u);
}

TEST(AlarmLinkageDialogs, PtzNumbersAndActions) {
  HandleExceptionStruct stHandle{};
  stHandle.PtzAction[2] = 2;
  stHandle.PtzIndex[2] = 6;
  NvrConfig::tagPtzLinkageView stView = NvrConfig::PtzViewOf(stHandle, 2);
  EXPECT_EQ(stView.nAction, 2);
  // The stored index counts from 0 and the shown number from 1, so 6 shows as 7, and only in the
  // field of the chosen action.
  EXPECT_EQ(stView.anNumbers, (std::array<int32_t, 3>{0, 7, 0}));
  EXPECT_EQ(stView.abEnabled, (std::array<bool, 3>{false, true, false}));
  // Typed numbers are held between 1 and 256 and stored one lower, as 0 to 255.
  EXPECT_EQ(NvrConfig::TypePtzNumber(stHandle, 2, "0"), 1);
  EXPECT_EQ(stHandle.PtzIndex[2], 0);
  EXPECT_EQ(NvrConfig::TypePtzNumber(stHandle, 2, "300"), 256);
  EXPECT_EQ(stHandle.PtzIndex[2], 255);
  NvrConfig::SelectPtzAction(stHandle, 2, 0);
  EXPECT_EQ(NvrConfig::PtzViewOf(stHandle, 2).abEnabled, (std::array<bool, 3>{}));
  NvrConfig::SelectPtzAction(stHandle, 2, 1);
  // The actions share one index per channel: 255, stored under action 2, now shows as 256 in the
  // first field.
  EXPECT_EQ(NvrConfig::PtzViewOf(stHandle, 2).anNumbers[0], 256);
  NvrConfig::SelectPtzAction(stHandle, 16, 1);
  NvrConfig::SelectPtzAction(stHandle, 2, 7);
  // Channel 16 and action 7 are out of range, so channel 2 keeps action 1.
  EXPECT_EQ(stHandle.PtzAction[2], 1);
  // A device's largest index shows as the largest number (found by fuzzing: the +1 overflowed).
  stHandle.PtzIndex[2] = INT32_MAX;
  EXPECT_EQ(NvrConfig::PtzViewOf(stHandle, 2).anNumbers[0], INT32_MAX);
}

TEST(AlarmLinkageDialogs, SnapshotCountAndInterval) {
  NvrConfig::CSnapshotSettings settings({1, 1, 10});
  EXPECT_FALSE(settings.IntervalEnabled());
  // With a count of 1 the interval field is disabled, so its text does not stop the confirmation.
  EXPECT_TRUE(settings.Confirm("2"));
  EXPECT_EQ(settings.TypeCount("3"), 3);
  EXPECT_TRUE(settings.IntervalEnabled());
  // Out-of-range input is refused rather than clamped: 61 leaves the count at 3, and 31 leaves the
  // interval at 10.
  EXPECT_EQ(settings.TypeCount("61"), 3);
  EXPECT_EQ(settings.TypeInterval("31"), 10);
  EXPECT_EQ(settings.TypeInterval("4"), 4);
  // Confirm is stricter than typing: 4 was accepted as an interval while typing but is refused
  // here. A confirmed 30 ends up in the capture settings.
  EXPECT_FALSE(settings.Confirm("4"));
  EXPECT_TRUE(settings.Confirm("30"));
  EXPECT_EQ(settings.Capture().CapPicIntervalTime, 30);
  EXPECT_EQ(settings.Capture().Valid, 1u);
}

}  // namespace
}  // namespace NvrConfigTest
