// The sub-stream page and the custom function page: lists, what showing and choosing store, the
// copy, the switches with their refresh of the tab control, and the saves they cause.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>

#include "CConfigFrame.h"
#include "CSubStreamAndFunctionPages.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "CustomFunctions.h"
#include "KestoQtTestApplication.h"
#include "SubStream.h"

namespace NvrConfigTest {
namespace {

using NvrConfig::CConfigStore;

class SubStreamTest : public ConfigFixture {};

TEST_F(SubStreamTest, ShowingChangesNothingAndChoicesStore) {
  tagDeviceBlocks stBlocks(4);
  // The members stand in the order Valid, Enalbe, frame rate, bit rate, as the checks on channel 3
  // show: {1, 1, 10, 256} is read back as 10 and 256.
  stBlocks.stCompress.CompressChannel[0].AuxCompressInfo = {1, 0, 7, 7};
  stBlocks.stCompress.CompressChannel[1].AuxCompressInfo = {1, 1, 25, 100};
  stBlocks.stCompress.CompressChannel[2].AuxCompressInfo = {1, 1, 10, 256};
  ASSERT_EQ(0, Load(stBlocks));
  NvrConfig::CSubStreamModel model(CConfigStore::Instance());
  EXPECT_EQ(model.View(0).nSwitch, 0);
  NvrConfig::tagSubStreamView stView = model.View(1);
  EXPECT_EQ(stView.nSwitch, 1);
  // A bit rate of 100 and a frame rate of 25 are both shown as entry 0. The stored numbers must
  // survive that, which the comparison of the two copies below proves.
  EXPECT_EQ(stView.nBitrate, 0);
  EXPECT_EQ(stView.nFrameRate, 0);
  stView = model.View(2);
  EXPECT_EQ(stView.nBitrate, 4);
  EXPECT_EQ(stView.nFrameRate, 3);
  // Four channels were loaded, so index 4 is one past the end and gives a view marked not valid.
  EXPECT_FALSE(model.View(4).bValid);
  // A reference to both copies: the checks further down see each edit of the model at once.
  const auto& stCopies = CConfigStore::Instance().m_stCompress;
  EXPECT_TRUE(NvrConfig::SamePart(stCopies.stWorking, stCopies.stSnapshot));
  // With the working copy equal to the snapshot, a save succeeds and sends no set command.
  ASSERT_TRUE(Save({}));
  EXPECT_TRUE(SetCommands().empty());

  model.SelectBitrate(1, 5);
  model.SelectFrameRate(1, 4);
  EXPECT_EQ(stCopies.stWorking.CompressChannel[1].AuxCompressInfo.VideoBitrate, 512);
  EXPECT_EQ(stCopies.stWorking.CompressChannel[1].AuxCompressInfo.VideoFrameRate, 15);
  // With no entry selected (-1) the lookups still give usable numbers, 32 and 15, and do not read
  // outside their lists.
  EXPECT_EQ(NvrConfig::SubStreamBitrateOfEntry(-1), 32);
  EXPECT_EQ(NvrConfig::SubStreamFrameRateOfEntry(-1), 15);

  // Channel 3 (1-based) to all: channels 1, 2 and 4, each present.
  model.Copy(2, 3);
  // The target 3 counts from 1 and is the source itself (index 2), so channel index 1 keeps the
  // 512 chosen above. Target 0 means all channels.
  EXPECT_EQ(stCopies.stWorking.CompressChannel[1].AuxCompressInfo.VideoBitrate, 512);
  model.Copy(2, 0);
  // Channel index 0 had its sub-stream switched off, so the copy has to carry the switch as well
  // as the two rates.
  for (int32_t c : {0, 1, 3}) {
    const AuxCompressInfoStruct& stAux = stCopies.stWorking.CompressChannel[c].AuxCompressInfo;
    EXPECT_EQ(stAux.Valid, 1u) << c;
    EXPECT_EQ(stAux.Enalbe, 1) << c;
    EXPECT_EQ(stAux.VideoBitrate, 256) << c;
    EXPECT_EQ(stAux.VideoFrameRate, 10) << c;
  }
  // Index 4 lies behind the four channels in use. A copy to all must leave it as loaded, or the
  // save would send a channel the device does not have.
  EXPECT_TRUE(NvrConfig::SamePart(stCopies.stWorking.CompressChannel[4], stCopies.stSnapshot.CompressChannel[4]));
  fake.ClearCalls();
  ASSERT_TRUE(Save({}));
  // The save marks as absent what equals the snapshot: the source channel, which the copy left
  // alone, and the main record settings of channel index 0, of which just the sub-stream changed.
  ASSERT_EQ(SetCommands(), std::vector<int64_t>{108});
  const CompressCfgStruct stSent = SentBlock<CompressCfgStruct>(108);
  EXPECT_EQ(stSent.CompressChannel[2].Valid, 0u);
  EXPECT_EQ(stSent.CompressChannel[0].AuxCompressInfo.Valid, 1u);
  EXPECT_EQ(stSent.CompressChannel[0].RecordPara[0].Valid, 0u);
}

class CustomFunctionTest : public ConfigFixture {};

TEST_F(CustomFunctionTest, SwitchesStoreTheirWordAndOnlyTheToggledOneIsSent) {
  tagDeviceBlocks stBlocks(4, 146);
  // 5 is neither 0 nor 1. It checks that a WorkMode other than 0 shows as checked, and that the
  // clicks below write exactly 1 or 0 over it.
  stBlocks.stCustom.User.WorkMode = 5;
  stBlocks.stCustom.NTP.Valid = stBlocks.stCustom.User.Valid = stBlocks.stCustom.Alarm.Valid = 1;
  ASSERT_EQ(0, Load(stBlocks));
  NvrConfig::CCustomFunctionModel model(CConfigStore::Instance());
  std::vector<NvrConfig::tagCustomSwitchView> vecView = model.View();
  // Searches vecView by control number. The vector is captured by reference, so after a new View()
  // the same lambda reads the new list. A number that is not listed gives a default view.
  auto viewOf = [&](int32_t nControl) {
    for (const auto& stView : vecView)
      if (stView.pSwitch->nControl == nControl) return stView;
    return NvrConfig::tagCustomSwitchView{};
  };
  EXPECT_TRUE(viewOf(660).bVisible);
  EXPECT_FALSE(viewOf(657).bVisible);
  EXPECT_TRUE(viewOf(654).bChecked);
  // Board type 3 hides switch 660 although the NTP part is still valid. The view is a result, not
  // a live link, so it has to be fetched again after the change.
  CConfigStore::Instance().DeviceInfo().stWorking.BoardType = 3;
  vecView = model.View();
  EXPECT_FALSE(viewOf(660).bVisible);
  CConfigStore::Instance().DeviceInfo().stWorking.BoardType = 146;

  // Click stores the new word and returns the number that belongs to the switch, the same for on
  // and off.
  EXPECT_EQ(model.Click(654, true), 20002u);
  EXPECT_EQ(CConfigStore::Instance().m_stCustom.stWorking.User.WorkMode, 1);
  EXPECT_EQ(model.Click(654, false), 20002u);
  EXPECT_EQ(CConfigStore::Instance().m_stCustom.stWorking.User.WorkMode, 0);
  // Puts the loaded 5 back. The User part equals its snapshot again, so the save below has just
  // the NTP switch to send; without this line User would be sent too.
  CConfigStore::Instance().m_stCustom.stWorking.User.WorkMode = 5;
  // A control number without a switch returns 0.
  EXPECT_EQ(model.Click(1, true), 0u);

  EXPECT_EQ(model.Click(660, true), 20009u);
  ASSERT_TRUE(Save({}));
  ASSERT_EQ(SetCommands(), std::vector<int64_t>{134});
  const DeviceCustomStruct stSent = SentBlock<DeviceCustomStruct>(134);
  EXPECT_EQ(stSent.NTP.Valid, 1u);
  EXPECT_EQ(stSent.NTP.WorkMode, 1);
  // The parts that were not toggled must arrive marked absent, including User, which was changed
  // and then restored.
  for (const WorkModeStruct* pPart : {&stSent.User, &stSent.Alarm, &stSent.Record, &stSent.Storage, &stSent.PTZ,
                                      &stSent.Wizard, &stSent.Maintenacce})
    EXPECT_EQ(pPart->Valid, 0u);
  EXPECT_EQ(stSent.VdResMode.Valid, 0u);
}

class SubStreamAndFunctionWidgetTest : public ConfigFixture {
 protected:
  // The Qt application has to exist before the first widget is created, so it comes ahead of the
  // base set-up.
  void SetUp() override {
    KestoTest::QtApplication();
    ConfigFixture::SetUp();
  }
};

TEST_F(SubStreamAndFunctionWidgetTest, SwitchesRefreshTheTabsAndTheSubStreamRowsMove) {
  tagDeviceBlocks stBlocks(4);
  stBlocks.stCompress.CompressChannel[1].AuxCompressInfo = {1, 1, 10, 64};
  stBlocks.ScriptInto(fake);
  LeaveLogin(stBlocks);
  NvrConfig::CConfigFrame frame(fake, kUser, "admin");
  // An empty handler: the test looks at the tabs and the stored words, not at error texts.
  frame.SetErrorHandler([](const std::string&) {});
  ASSERT_EQ(frame.LoadAll(), 0);
  frame.Button(2)->click();
  // Two tabs while the record switch is off; the same group is opened again after the click below.
  EXPECT_EQ(frame.TabBar()->count(), 2);

  frame.Button(10)->click();
  // The cast gives null if dialog 370 is another kind of page, which the next check turns into a
  // plain failure before the pointer is used.
  auto* pCustom = dynamic_cast<NvrConfig::CCustomFunctionPage*>(frame.PageWidget(370));
  ASSERT_NE(pCustom, nullptr);
  EXPECT_FALSE(pCustom->Box(656)->isChecked());
  pCustom->Box(656)->click();
  EXPECT_EQ(CConfigStore::Instance().m_stCustom.stWorking.Record.WorkMode, 1);
  // The record group gains the manual and event tabs, without a new load.
  frame.Button(2)->click();
  EXPECT_EQ(frame.TabBar()->count(), 4);
  ASSERT_NE(frame.PageWidget(413), nullptr);

  // Maintenance joins the device group, the storage switch the disk group's two pages.
  auto listed = [&](int32_t nButton, int32_t nDialog) {
    frame.Button(nButton)->click();
    for (const NvrConfig::tagPageEntry* pPage : frame.Pages().Tabs())
      if (pPage->nDialog == nDialog) return true;
    return false;
  };
  EXPECT_FALSE(listed(9, 379));
  EXPECT_FALSE(listed(7, 376));
  frame.Button(10)->click();
  // The page pointer from the first visit is used again here, so a refresh of the tabs must not
  // destroy and rebuild this page.
  pCustom->Box(662)->click();
  pCustom->Box(661)->click();
  EXPECT_TRUE(listed(9, 379));
  EXPECT_TRUE(listed(7, 376));
  EXPECT_TRUE(listed(7, 377));

  frame.Button(3)->click();
  auto* pSub = dynamic_cast<NvrConfig::CSubStreamPage*>(frame.PageWidget(415));
  ASSERT_NE(pSub, nullptr);
  // The row position while channel index 0 is shown with its bit rate box hidden, kept as the base
  // for the shift checked below.
  const int nOffY = pSub->m_pCopyRow->y();
  EXPECT_TRUE(pSub->m_pBitrate->isHidden());
  pSub->m_pChannel->setCurrentIndex(1);
  // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the test emits
  // it by hand to make the page follow the new channel.
  emit pSub->m_pChannel->activated(1);
  EXPECT_FALSE(pSub->m_pBitrate->isHidden());
  EXPECT_EQ(pSub->m_pCopyRow->y(), nOffY + NvrConfig::kSubStreamRowShift);
  // 64 is entry 2 of the bit rates and 10 is entry 3 of the frame rates, as loaded for channel
  // index 1.
  EXPECT_EQ(pSub->m_pBitrate->currentIndex(), 2);
  EXPECT_EQ(pSub->m_pFrameRate->currentIndex(), 3);
}

}  // namespace
}  // namespace NvrConfigTest
