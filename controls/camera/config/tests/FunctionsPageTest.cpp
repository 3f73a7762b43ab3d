/*
 * Runs the device functions page and the resource distribution dialog as models, without widgets,
 * over the scripted camera. A case first opens the device, which fills the mirror from the
 * camera's custom block, and then builds its model over it. Switches change the working copy and
 * return the refresh message to send. An accepted distribution goes to the camera at once, and the
 * mirror and the shared channel mask follow only when the camera took it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CameraFixture.h"
#include "FunctionsPageModel.h"
#include "RecordPagesModel.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

class FunctionsPage : public CameraFixture {
 protected:
  // The words go into the camera's block before the groups open, because opening is what brings
  // them into the mirror. The model has to be built after this call.
  void Open(int32_t nChannels, int32_t nMode, uint32_t dwMask, int32_t nValid = 1) {
    // The mask outlives the models, so it is put back to -1, every channel allowed, before each
    // opening.
    ResourceDistributeChannelMask() = -1;
    auto& vecCustom = blocks[eBlock::eCustom];
    Set32(vecCustom, Custom::kResourceValid, nValid);
    Set32(vecCustom, Custom::kResourceMode, nMode);
    Set32(vecCustom, Custom::kResourceMask, static_cast<int32_t>(dwMask));
    Set32(vecCustom, Custom::kStorageMode, 1);
    tagCameraDevice stDevice = CameraOfType(112);
    stDevice.nChannelCount = nChannels;
    OpenGroups(stDevice, {1});
  }
  int32_t Word(std::size_t offset) { return Get32(mirror.Working(eBlock::eCustom), offset); }
};

// Offset and message run in step: the message is 20001 + offset / 8, so offset 80 gives 20011. The
// missing 20010 belongs to the storage switch, which has a case of its own. Switching off returns
// the same message as switching on.
TEST_F(FunctionsPage, SwitchesStoreAndNameTheirRefresh) {
  Open(1, 0, 0);
  CFunctionsPageModel model(tabs);
  const struct {
    int32_t nControl;
    std::size_t offset;
    uint32_t dwRefresh;
  } aCases[] = {{654, 8, 20002},  {658, 16, 20003}, {655, 24, 20004}, {657, 32, 20005}, {656, 40, 20006},
                {659, 48, 20007}, {315, 56, 20008}, {660, 64, 20009}, {662, 80, 20011}};
  for (const auto& stCase : aCases) {
    EXPECT_EQ(model.Click(stCase.nControl, true), stCase.dwRefresh) << stCase.nControl;
    EXPECT_EQ(Word(stCase.offset), 1) << stCase.nControl;
    EXPECT_EQ(model.Click(stCase.nControl, false), stCase.dwRefresh);
    EXPECT_EQ(Word(stCase.offset), 0);
  }
  EXPECT_EQ(model.Click(265, true), 0u);
  int32_t nVisible = 0;
  for (const tagFunctionSwitchView& stView : model.View()) nVisible += stView.bVisible;
  EXPECT_EQ(nVisible, 3);
}

// Only switching off asks. A refusal leaves the word at 1 and returns 0, meaning nothing to
// refresh; consent clears it and returns 20010. Switching on again neither asks nor refreshes, so
// the count stays at 2.
TEST_F(FunctionsPage, StorageSwitchAsksBeforeItGoesOff) {
  Open(1, 0, 0);
  CFunctionsPageModel model(tabs);
  int32_t nAsked = 0;
  EXPECT_EQ(model.ClickStorage(false, [&] { return ++nAsked, false; }), 0u);
  EXPECT_EQ(Word(Custom::kStorageMode), 1);
  EXPECT_EQ(model.ClickStorage(false, [&] { return ++nAsked, true; }), 20010u);
  EXPECT_EQ(Word(Custom::kStorageMode), 0);
  EXPECT_EQ(model.ClickStorage(true, [&] { return ++nAsked, true; }), 0u);
  EXPECT_EQ(Word(Custom::kStorageMode), 1);
  EXPECT_EQ(nAsked, 2);
}

// The stored mask counts only when the resource item is valid and its mode is not 0. The first
// case has mode 2 and mask 0x3 but no valid item, so there is no button and every channel stays
// allowed.
TEST_F(FunctionsPage, ResourceMaskAndButton) {
  const struct {
    int32_t nValid, nMode;
    bool bButton;
    int32_t nMask;
  } aCases[] = {{0, 2, false, -1}, {1, 0, true, -1}, {1, 1, true, 0x3}};
  for (const auto& stCase : aCases) {
    // Wiped so that nothing loaded in the round before carries over into this one.
    mirror.Wipe();
    Open(8, stCase.nMode, 0x3, stCase.nValid);
    CFunctionsPageModel model(tabs);
    model.ApplyResourceMask();
    EXPECT_EQ(model.OffersResourceDistribution(), stCase.bButton);
    EXPECT_EQ(ResourceDistributeChannelMask(), stCase.nMask);
  }
}

// Mask bits are channels: 0x1F is five of them, one more than mode 2 allows on 16 channels. The
// limit is checked first, then whether anything changed, and only a real change is sent.
TEST_F(FunctionsPage, DistributionLimitsAndSends) {
  Open(16, 2, 0x3);
  CResourceDistributeModel model(tabs);
  const tagResourceView stStart = model.Start();
  EXPECT_EQ(stStart.vecModeKeys.size(), 3u);
  EXPECT_EQ(stStart.strNoteKey, "IDS_RESOURCEDISTRIBUTE_03");
  EXPECT_EQ(stStart.nBoxes, 16);
  EXPECT_EQ(stStart.dwChecked, 0x3u);
  EXPECT_EQ(model.ForMode(0).nBoxes, 0);
  // Five channels in mode 2 of a 16-channel device: the limit is 4 and nothing is sent.
  EXPECT_EQ(model.Accept(2, 0x1F, false), CResourceDistributeModel::eOutcome::eTooMany);
  EXPECT_EQ(model.Limit(), 4);
  EXPECT_TRUE(camera.Sets().empty());
  // The same choice sends nothing.
  EXPECT_EQ(model.Accept(2, 0x3, false), CResourceDistributeModel::eOutcome::eClose);
  EXPECT_TRUE(camera.Sets().empty());
  // A new mask: refused, then taken.
  camera.QueueSetResult(134, kWholeBlock, 5);
  EXPECT_EQ(model.Accept(2, 0x6, false), CResourceDistributeModel::eOutcome::eSendFailed);
  // After the refusal the mirror still holds the old mask. That is also why the same choice counts
  // as a change and is sent again on the next try.
  EXPECT_EQ(Word(Custom::kResourceMask), 0x3);
  EXPECT_EQ(model.Accept(2, 0x6, false), CResourceDistributeModel::eOutcome::eClose);
  ASSERT_EQ(camera.Sets().size(), 2u);
  const std::vector<uint8_t>& vecSent = camera.Sets().back().vecData;
  ASSERT_EQ(vecSent.size(), 96u);
  EXPECT_EQ(Get32(vecSent, 0), 1);
  EXPECT_EQ(Get32(vecSent, 8), 0);  // every item but the resource item marked absent
  EXPECT_EQ(Get32(vecSent, Custom::kResourceValid), 1);
  EXPECT_EQ(Get32(vecSent, Custom::kResourceMode), 2);
  EXPECT_EQ(Get32(vecSent, Custom::kResourceMask), 0x6);
  EXPECT_EQ(Word(Custom::kResourceMask), 0x6);
  // The accepted block went into the snapshot as well as the working copy, so the page has nothing
  // left to save.
  EXPECT_FALSE(mirror.Changed(eBlock::eCustom));
  EXPECT_EQ(ResourceDistributeChannelMask(), 0x6);
}

// The last argument says whether the user has confirmed a change of mode. Without it the model
// answers eConfirmMode and sends nothing; the caller asks and then calls again with true. The
// scripted refusal is used up by the first confirmed call, so the second one succeeds.
TEST_F(FunctionsPage, ModeChangeAsksAndReportsARefusal) {
  Open(8, 1, 0x1);
  CResourceDistributeModel model(tabs);
  EXPECT_EQ(model.Accept(2, 0x7, false), CResourceDistributeModel::eOutcome::eConfirmMode);
  EXPECT_TRUE(camera.Sets().empty());
  camera.QueueSetResult(134, kWholeBlock, 3);
  EXPECT_EQ(model.Accept(2, 0x7, true), CResourceDistributeModel::eOutcome::eSendFailed);
  EXPECT_EQ(Word(Custom::kResourceMode), 1);
  EXPECT_EQ(ResourceDistributeChannelMask(), -1);
  EXPECT_EQ(model.Accept(2, 0x7, true), CResourceDistributeModel::eOutcome::eClose);
  EXPECT_EQ(Word(Custom::kResourceMode), 2);
  EXPECT_EQ(Get32(mirror.Snapshot(eBlock::eCustom), Custom::kResourceMode), 2);
  EXPECT_EQ(ResourceDistributeChannelMask(), 0x7);
  // Mode 0 takes no channels; going there ends with every channel allowed.
  EXPECT_EQ(model.Accept(0, 0xFF, true), CResourceDistributeModel::eOutcome::eClose);
  EXPECT_EQ(Get32(camera.Sets().back().vecData, Custom::kResourceMask), 0);
  EXPECT_EQ(ResourceDistributeChannelMask(), -1);
  // An 8-channel device allows 2 channels in mode 1.
  EXPECT_EQ(model.Accept(1, 0x7, true), CResourceDistributeModel::eOutcome::eTooMany);
  EXPECT_EQ(model.Limit(), 2);
}

// Confirmation makes no difference here: with one channel the call ends before anything is sent.
TEST_F(FunctionsPage, OneChannelCameraHasNoModes) {
  Open(1, 0, 0);
  CResourceDistributeModel model(tabs);
  EXPECT_TRUE(model.Start().vecModeKeys.empty());
  EXPECT_EQ(model.Accept(1, 1, true), CResourceDistributeModel::eOutcome::eNoModes);
  EXPECT_TRUE(camera.Sets().empty());
}

}  // namespace
}  // namespace CameraConfigTest
