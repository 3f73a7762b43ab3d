// The PTZ page and the idle action dialogs over the scripted camera: block 115's serial and
// action records of a channel, the protocol list from block 113, the address and period checks.

#include <gtest/gtest.h>

#include "CameraFixture.h"
#include "CameraSave.h"
#include "PtzPageModel.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

// Channel 0's record is the first in the table, so no channel stride is added.
constexpr std::size_t kAction0 = Decoder::kActions;

class PtzPageTest : public CameraFixture {
 protected:
  void SetUp() override {
    auto& vecTable = blocks[eBlock::ePtzProtocols];
    Set32(vecTable, PtzProtocol::kCount, 3);
    const char* apszNames[3] = {"PELCO-D", "hidden", "PELCO-P"};
    for (int32_t i = 0; i < 3; ++i) {
      const std::size_t entry = PtzProtocol::kEntries + PtzProtocol::kEntrySize * i;
      // The middle entry is marked invalid and left out of the list, so list positions and table
      // entries differ: PELCO-P is entry 2 but item 1.
      Set32(vecTable, entry + PtzProtocol::kValid, i == 1 ? 0 : 1);
      SetText(vecTable, entry + PtzProtocol::kName, 48, apszNames[i]);
    }
    auto& vecDecoder = blocks[eBlock::eDecoder];
    SetText(vecDecoder, Decoder::kChannels + Decoder::kProtocol, 48, "PELCO-P");
    Set32(vecDecoder, Decoder::kChannels + Decoder::kBaudRate, 4800);
    Set32(vecDecoder, Decoder::kChannels + Decoder::kAddress, 12);
    Set32(vecDecoder, kAction0 + Decoder::kActionPresent, 1);
    Set32(vecDecoder, kAction0 + Decoder::kActionUseable, 1);
    // 600 seconds matches no fixed period, so the dialog opens on its custom item.
    Set32(vecDecoder, kAction0 + Decoder::kActionCycle, 600);
    Set32(vecDecoder, kAction0 + Decoder::kActionType, 1);
    // The number is stored counting from 0 and shown counting from 1, so this 4 appears as "5".
    Set32(vecDecoder, kAction0 + Decoder::kActionIndex, 4);
    OpenGroups(CameraOfType(kTypePtzCamera), {2});
  }
  std::vector<uint8_t>& DecoderCopy() { return mirror.Working(eBlock::eDecoder); }
};

TEST_F(PtzPageTest, ChannelShowsItsRecordAndEditsLandInTheWorkingCopy) {
  CPtzPageModel page(tabs);
  EXPECT_EQ(page.Protocols(), (std::vector<std::string>{"PELCO-D", "PELCO-P"}));
  tagPtzPageView stView = page.Show(0);
  EXPECT_EQ(stView.nProtocolItem, 1);
  EXPECT_EQ(stView.strAddress, "12");
  // The baud items are 1200, 2400, 4800 and 9600 in that order, which makes 4800 item 2.
  EXPECT_EQ(stView.nBaudItem, 2);
  EXPECT_TRUE(stView.bIdleOn);

  page.SetProtocol(0, "PELCO-D");
  EXPECT_EQ(GetText(DecoderCopy(), Decoder::kChannels + Decoder::kProtocol, 48), "PELCO-D");
  for (const auto& [nItem, nBaud] : {std::pair{0, 1200}, std::pair{1, 2400}, std::pair{3, 9600}}) {
    page.SetBaudItem(0, nItem);
    EXPECT_EQ(Get32(DecoderCopy(), Decoder::kChannels + Decoder::kBaudRate), nBaud);
  }
  // Address 255 is taken, 256 and negative ones are refused with the stored one kept.
  EXPECT_TRUE(page.SetAddress(0, "255"));
  // 4294967297 is 2^32 + 1 and would turn into a valid-looking 1 if it were cut to 32 bits before
  // the range check.
  for (const char* pszText : {"256", "-1", "4294967297"}) {
    SCOPED_TRACE(pszText);
    EXPECT_FALSE(page.SetAddress(0, pszText));
    EXPECT_EQ(page.StoredAddress(0), "255");
  }
  camera.ClearCalls();
  ASSERT_EQ(SaveAllConfig(tabs, {}), 1);
  // Just the edited decoder block is sent; the protocol table, which was only read, is not.
  EXPECT_EQ(camera.SetCommands(), (std::vector<uint32_t>{116}));
}

TEST_F(PtzPageTest, UnknownNamesAndRatesLeaveTheSelection) {
  SetText(DecoderCopy(), Decoder::kChannels + Decoder::kProtocol, 48, "pelco-p");  // names compare exactly
  // 19200 is none of the four listed rates, so like the unknown name it gives item -1, no
  // selection.
  Set32(DecoderCopy(), Decoder::kChannels + Decoder::kBaudRate, 19200);
  CPtzPageModel page(tabs);
  const tagPtzPageView stView = page.Show(0);
  EXPECT_EQ(stView.nProtocolItem, -1);
  EXPECT_EQ(stView.nBaudItem, -1);
}

// Switching the idle function on for a record without presence stores Useable 1, and the page
// shows it off again when the channel is shown anew.
TEST_F(PtzPageTest, IdleFunctionNeedsPresenceAndUseable) {
  CPtzPageModel page(tabs);
  // The item numbers run opposite to the stored word: item 1 stores Useable 0, and item 0 stores
  // 1.
  page.SetIdleItem(0, 1);
  EXPECT_EQ(Get32(DecoderCopy(), kAction0 + Decoder::kActionUseable), 0);
  EXPECT_FALSE(page.Show(0).bIdleOn);
  Set32(DecoderCopy(), kAction0 + Decoder::kActionPresent, 0);
  page.SetIdleItem(0, 0);
  EXPECT_EQ(Get32(DecoderCopy(), kAction0 + Decoder::kActionUseable), 1);
  // The switch writes Useable only. Presence stays 0, and the view needs both words to show the
  // function as on.
  EXPECT_EQ(Get32(DecoderCopy(), kAction0 + Decoder::kActionPresent), 0);
  EXPECT_FALSE(page.Show(0).bIdleOn);
}

TEST_F(PtzPageTest, CustomCycleOfTenMinutesAndTheRangeOfMinutes) {
  CPtzActionModel dialog(mirror, 0);
  EXPECT_EQ(dialog.PeriodItem(), CPtzActionModel::kCustomItem);  // 600 s
  EXPECT_TRUE(dialog.CustomEnabled());
  EXPECT_EQ(dialog.CheckedType(), 1);
  EXPECT_EQ(dialog.NumberText(), "5");
  CPtzCycleModel cycle(dialog.Cycle());
  EXPECT_EQ(cycle.MinutesText(), "10");
  // Accepted minutes run from 1 to 60. Both neighbours of that range, a negative number and an
  // empty text get the same message.
  for (const char* pszMinutes : {"61", "0", "-5", ""}) EXPECT_STREQ(cycle.Accept(pszMinutes), "IDS_PTZ_ACTION_CYCLE_RANGE") << pszMinutes;
  ASSERT_EQ(cycle.Accept("60"), nullptr);
  // The custom cycle is written to the working copy at once, in seconds, without waiting for the
  // dialog's OK.
  dialog.SetCustomCycle(cycle.Seconds());
  EXPECT_EQ(Get32(DecoderCopy(), kAction0 + Decoder::kActionCycle), 3600);
  // A custom period of 15 minutes is the list's own position.
  ASSERT_EQ(cycle.Accept("15"), nullptr);
  dialog.SetCustomCycle(cycle.Seconds());
  // 15 minutes are 900 seconds, which the list has as item 2, so the dialog leaves the custom item
  // and disables the custom button.
  EXPECT_EQ(dialog.PeriodItem(), 2);
  EXPECT_FALSE(dialog.CustomEnabled());
}

TEST_F(PtzPageTest, NumbersAreBroughtIntoTheirRangesAndOkStoresTheAction) {
  CPtzActionModel dialog(mirror, 0);
  struct tagCase {
    int32_t nType;
    const char* pszTyped;
    const char* pszRewrite;  // null: kept as typed
  };
  // The upper limit depends on the type: 16 for type 1, 256 for types 0 and 3. The lower limit
  // shows in the row where 0 becomes 1.
  for (const tagCase& stCase : {tagCase{1, "17", "16"}, tagCase{0, "0", "1"}, tagCase{0, "256", nullptr},
                                tagCase{3, "257", "256"}, tagCase{2, "16", nullptr}}) {
    SCOPED_TRACE(stCase.pszTyped);
    // A fresh string for each row, because empty afterwards means that the typed text was left as
    // it is.
    std::string strRewrite;
    dialog.OnNumberTyped(stCase.nType, stCase.pszTyped, &strRewrite);
    EXPECT_EQ(strRewrite, stCase.pszRewrite ? stCase.pszRewrite : "");
  }
  dialog.CheckType(1);
  dialog.SelectPeriod(1);
  // OK stores the cycle itself, 300 seconds for item 1. The type and number are then taken from
  // the dialog and stored through the page's SetAction, with the typed 5 becoming index 4.
  ASSERT_TRUE(dialog.Accept("5"));
  EXPECT_EQ(Get32(DecoderCopy(), kAction0 + Decoder::kActionCycle), 300);
  ASSERT_TRUE(dialog.HasAction());
  CPtzPageModel page(tabs);
  page.SetAction(0, dialog.Action(), dialog.Index());
  EXPECT_EQ(Get32(DecoderCopy(), kAction0 + Decoder::kActionType), 1);
  EXPECT_EQ(Get32(DecoderCopy(), kAction0 + Decoder::kActionIndex), 4);
}

// An action type outside 0..3 checks no radio button: OK keeps the action, and with no period
// selected OK does nothing.
TEST_F(PtzPageTest, NoTypeCheckedKeepsTheActionAndNoPeriodKeepsTheDialogOpen) {
  // Set before the dialog is built, since the dialog takes its checked type from the record.
  Set32(DecoderCopy(), kAction0 + Decoder::kActionType, 7);
  CPtzActionModel dialog(mirror, 0);
  EXPECT_EQ(dialog.CheckedType(), -1);
  dialog.SelectPeriod(0);
  ASSERT_TRUE(dialog.Accept("3"));
  // OK succeeds without a type, so a caller has to ask HasAction before storing an action.
  EXPECT_FALSE(dialog.HasAction());
  // The first period item stands for a cycle of 0, which replaces the 600 from SetUp.
  EXPECT_EQ(Get32(DecoderCopy(), kAction0 + Decoder::kActionCycle), 0);
}

}  // namespace
}  // namespace CameraConfigTest
