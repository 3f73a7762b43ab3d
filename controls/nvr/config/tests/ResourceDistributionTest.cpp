/*
 * Checks how a chosen resource mode and channel mask are accepted, first on the model and then
 * through the dialog. Each test loads a device's blocks into the CConfigStore singleton before it
 * builds the model or the dialog, because both are judged against what the store holds. The fake
 * unit records the calls, so a test can tell a choice that was sent from one that was only
 * answered. The store's working copy and its snapshot are compared after each outcome, since a
 * later save depends on the two agreeing.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>

#include "ActiveDeviceContext.h"
#include "CResourceDistributeDialog.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "KestoQtTestApplication.h"
#include "PageSupport.h"
#include "ResourceDistribution.h"

namespace NvrConfigTest {
namespace {

using NvrConfig::CConfigStore;
using NvrConfig::CResourceDistribution;
using O = CResourceDistribution::eOutcome;

class ResourceDistributionTest : public ConfigFixture {
 protected:
  // Sets the custom block's mode and mask and leaves the other blocks as tagDeviceBlocks builds
  // them for that channel count.
  void LoadWith(int32_t nChannels, int32_t nMode, uint32_t dwMask) {
    tagDeviceBlocks stBlocks(nChannels);
    stBlocks.stCustom.VdResMode.Mode = nMode;
    stBlocks.stCustom.VdResMode.ChannelMask = dwMask;
    ASSERT_EQ(Load(stBlocks), 0);
  }
  const DeviceCustomStruct& Working() { return CConfigStore::Instance().m_stCustom.stWorking; }
  const DeviceCustomStruct& Snapshot() { return CConfigStore::Instance().m_stCustom.stSnapshot; }
};

TEST_F(ResourceDistributionTest, LimitsPerChannelCount) {
  struct tagCase {
    int32_t nChannels, nMode;
    uint32_t dwChecked;
    O eOutcome;
    int32_t nLimit;
  };
  // The masks sit at or just past each limit where possible. With 16 channels in mode 2, 0x000F
  // has four bits and closes, while 0x001F has five and is refused with limit 4. A 4-channel
  // device gets eNoModes even for a single channel.
  const tagCase kCases[] = {
      {16, 2, 0x000F, O::eClose, 0},   {16, 2, 0x001F, O::eTooMany, 4},  {16, 1, 0x00FF, O::eClose, 0},
      {16, 1, 0x01FF, O::eTooMany, 8}, {8, 1, 0x0003, O::eClose, 0},     {8, 1, 0x0007, O::eTooMany, 2},
      {8, 2, 0x003F, O::eClose, 0},    {8, 2, 0x00FF, O::eTooMany, 6},   {4, 1, 0x0001, O::eNoModes, 0},
  };
  for (const tagCase& stCase : kCases) {
    SCOPED_TRACE(std::to_string(stCase.nChannels) + "/" + std::to_string(stCase.nMode));
    // The loaded mode equals the accepted one, so no case stops at the question about a mode
    // change.
    LoadWith(stCase.nChannels, stCase.nMode, 0);
    CResourceDistribution model;
    int32_t nLimit = 0;
    EXPECT_EQ(model.Accept(fake, kUser, stCase.nMode, stCase.dwChecked, false, &nLimit), stCase.eOutcome);
    if (stCase.eOutcome == O::eTooMany) {
      EXPECT_EQ(nLimit, stCase.nLimit);
    }
  }
}

TEST_F(ResourceDistributionTest, SendsOnlyTheResourcePartAndMirrorsWhatWasTaken) {
  LoadWith(16, 1, 0x0003);
  CResourceDistribution model;
  // Same mode, same mask: nothing is sent.
  EXPECT_EQ(model.Accept(fake, kUser, 1, 0x0003, false), O::eClose);
  EXPECT_TRUE(fake.CallsOf("KestoCIU_SetConfig").empty());
  // Same mode, another mask: sent, and both copies take it.
  EXPECT_EQ(model.Accept(fake, kUser, 1, 0x000F, false), O::eClose);
  const DeviceCustomStruct stSent = SentBlock<DeviceCustomStruct>(134);
  EXPECT_EQ(stSent.Valid, 1u);
  EXPECT_EQ(stSent.VdResMode.Valid, 1u);
  EXPECT_EQ(stSent.VdResMode.ChannelMask, 0x000Fu);
  // The three flags are summed, so one part marked valid is enough to fail the check.
  EXPECT_EQ(stSent.Record.Valid + stSent.Storage.Valid + stSent.PTZ.Valid, 0u);
  EXPECT_EQ(Working().VdResMode.ChannelMask, 0x000Fu);
  EXPECT_EQ(Snapshot().VdResMode.ChannelMask, 0x000Fu);
  EXPECT_EQ(CConfigStore::Instance().m_dwHighResolutionChannelMask, 0x000Fu);

  // A mode change asks first; confirmed and taken, both copies hold the new mode too.
  fake.ClearCalls();
  EXPECT_EQ(model.Accept(fake, kUser, 0, 0x000F, false), O::eConfirmMode);
  EXPECT_TRUE(fake.CallsOf("KestoCIU_SetConfig").empty());
  EXPECT_EQ(model.Accept(fake, kUser, 0, 0x000F, true), O::eClose);
  EXPECT_EQ(SentBlock<DeviceCustomStruct>(134).VdResMode.ChannelMask, 0u);  // mode 0: no channels
  EXPECT_EQ(Working().VdResMode.Mode, 0);
  EXPECT_EQ(Snapshot().VdResMode.Mode, 0);
  // In mode 0 the store's mask becomes all ones, although the mask just sent was 0.
  EXPECT_EQ(CConfigStore::Instance().m_dwHighResolutionChannelMask, 0xFFFFFFFFu);

  // A refusal after a confirmed mode change is reported; the copies keep what they held.
  fake.QueueResult("KestoCIU_SetConfig", 20);
  // One channel is within the limit of mode 2 and the change is confirmed, so Accept gets as far
  // as sending and meets the queued result.
  EXPECT_EQ(model.Accept(fake, kUser, 2, 0x0001, true), O::eSendFailed);
  EXPECT_EQ(Working().VdResMode.Mode, 0);
  // And the save finds nothing to send for the block.
  fake.ClearCalls();
  EXPECT_TRUE(Save(NvrConfig::tagSaveInput{}));
  EXPECT_TRUE(SetCommands().empty());
}

TEST_F(ResourceDistributionTest, DialogOnAnEightChannelDevice) {
  KestoTest::QtApplication();
  LoadWith(8, 1, 0x0001);
  std::vector<QString> vecTold;
  // Collects the message instead of showing it. The lambda refers to the local vecTold, so the
  // prompts are reset at the end of the test.
  NvrConfig::PagePrompts().fnTellText = [&](QWidget*, const QString& strText) { vecTold.push_back(strText); };
  NvrConfig::CResourceDistributeDialog dialog;
  EXPECT_EQ(dialog.m_pMode->count(), 3);
  EXPECT_EQ(dialog.m_pMode->currentIndex(), 1);
  EXPECT_TRUE(dialog.m_apChannels[0]->isChecked());
  EXPECT_TRUE(dialog.m_apChannels[8]->isHidden());
  // With channel 0 already checked this makes three, one more than the limit of 2 for 8 channels
  // in mode 1.
  dialog.m_apChannels[1]->setChecked(true);
  dialog.m_apChannels[2]->setChecked(true);
  dialog.accept();
  ASSERT_EQ(vecTold.size(), 1u);
  EXPECT_TRUE(vecTold[0].contains(QStringLiteral("2")));
  // A result of 0 is also what a dialog holds before it is closed, so the refused accept has not
  // ended it with Accepted.
  EXPECT_EQ(dialog.result(), 0);
  dialog.m_pMode->setCurrentIndex(0);
  // The handler is called directly, so the check does not rely on which combo box signal leads to
  // it.
  dialog.OnModeChanged();
  EXPECT_TRUE(dialog.m_apChannels[0]->isHidden());
  NvrConfig::ResetPagePrompts();
}

}  // namespace
}  // namespace NvrConfigTest
