/*
 * Drives the record control model, and the dialog built on it, against a scripted camera whose
 * control state starts at 1. Show reads the schedule block with command 109; Ok compares the
 * chosen state with the last known one and writes with command 110 only when they differ. The
 * tests then look at what reached camera.Sets(). Queued results make one read or write fail, which
 * shows that the known state moves only after the camera has accepted a write.
 */
#include <gtest/gtest.h>

#include <QRadioButton>

#include "CRecordControlDlg.h"
#include "CameraFixture.h"
#include "KestoQtTestApplication.h"
#include "RecordControlModel.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

class RecordControl : public CameraFixture {
 protected:
  void SetUp() override {
    // The stream and channel words are 1 on the camera so that a sent buffer holding 0 there
    // cannot be mistaken for an echo of the block that was read.
    auto& vecSchedule = blocks[eBlock::eSchedule];
    Set32(vecSchedule, Schedule::kCtlState, 1);  // automatic
    Set32(vecSchedule, Schedule::kStreamValid, 1);
    for (int32_t c = 0; c < 16; ++c) Set32(vecSchedule, Schedule::kChannels + Schedule::kChannelSize * c, 1);
    blocks.ScriptInto(camera);
  }
  CRecordControlModel model{camera, 7};
};

TEST_F(RecordControl, NoChangeSendsNothing) {
  ASSERT_TRUE(model.Show());
  EXPECT_EQ(model.State(), 1);
  EXPECT_EQ(model.Ok(1), CRecordControlModel::eOutcome::eClose);
  // With -1, no choice, Ok closes just as it does for an unchanged state.
  EXPECT_EQ(model.Ok(-1), CRecordControlModel::eOutcome::eClose);
  EXPECT_TRUE(camera.Sets().empty());
}

TEST_F(RecordControl, OnlyTheControlPartIsSent) {
  ASSERT_TRUE(model.Show());
  EXPECT_EQ(model.Ok(2), CRecordControlModel::eOutcome::eClose);
  ASSERT_EQ(camera.SetCommands(), (std::vector<uint32_t>{110}));
  const std::vector<uint8_t>& vecSent = camera.Sets()[0].vecData;
  ASSERT_EQ(vecSent.size(), 32524u);
  EXPECT_EQ(Get32(vecSent, 0), 1);
  EXPECT_EQ(Get32(vecSent, Schedule::kCtlStateValid), 1);
  EXPECT_EQ(Get32(vecSent, Schedule::kCtlState), 2);
  // These parts are 1 on the camera, so zeros here prove that the buffer was built fresh and marks
  // only the control state as valid.
  EXPECT_EQ(Get32(vecSent, Schedule::kStreamValid), 0);
  for (int32_t c = 0; c < 16; ++c) EXPECT_EQ(Get32(vecSent, Schedule::kChannels + Schedule::kChannelSize * c), 0) << c;
  // The new state is what the camera has: a second OK sends nothing.
  EXPECT_EQ(model.State(), 2);
  EXPECT_EQ(model.Ok(2), CRecordControlModel::eOutcome::eClose);
  EXPECT_EQ(camera.Sets().size(), 1u);
}

TEST_F(RecordControl, ARefusedWriteKeepsTheCamerasState) {
  ASSERT_TRUE(model.Show());
  camera.QueueSetResult(110, kWholeBlock, 9);
  EXPECT_EQ(model.Ok(0), CRecordControlModel::eOutcome::eFailed);
  EXPECT_EQ(model.State(), 1);
  EXPECT_EQ(model.Ok(-1), CRecordControlModel::eOutcome::eClose);  // nothing new chosen
  EXPECT_EQ(camera.Sets().size(), 1u);
}

TEST_F(RecordControl, OkWaitsForARead) {
  camera.QueueGetResult(109, kWholeBlock, 4);
  EXPECT_FALSE(model.Show());
  camera.QueueGetResult(109, kWholeBlock, 4);
  // No block read yet: OK reads first, and a failed read sends nothing.
  EXPECT_EQ(model.Ok(0), CRecordControlModel::eOutcome::eFailed);
  EXPECT_TRUE(camera.Sets().empty());
  // Show and the first Ok used up both queued failures, so this Ok reads successfully and then
  // writes 0 over the camera's 1.
  EXPECT_EQ(model.Ok(0), CRecordControlModel::eOutcome::eClose);
  ASSERT_EQ(camera.Sets().size(), 1u);
  EXPECT_EQ(Get32(camera.Sets()[0].vecData, Schedule::kCtlState), 0);
}

TEST_F(RecordControl, TheConfigurationMirrorFollows) {
  OpenGroups(CameraOfType(113), {4});
  model.SetMirror(&mirror);
  ASSERT_TRUE(model.Show());
  EXPECT_EQ(model.Ok(0), CRecordControlModel::eOutcome::eClose);
  EXPECT_EQ(Get32(mirror.Working(eBlock::eSchedule), Schedule::kCtlState), 0);
  // Both the working copy and its reference must take the new state; otherwise the mirror would
  // report an unsaved edit for something the camera already has.
  EXPECT_FALSE(mirror.Changed(eBlock::eSchedule));
}

TEST_F(RecordControl, TheDialogShowsAndSends) {
  KestoTest::QtApplication();
  CRecordControlDlg dialog(camera, 7);
  std::vector<std::string> vecMessages;
  dialog.SetMessageHandler([&](const std::string& strKey) { vecMessages.push_back(strKey); });
  dialog.show();
  EXPECT_TRUE(dialog.m_pAutomatic->isChecked());
  camera.QueueSetResult(110, kWholeBlock, 9);
  dialog.m_pOff->setChecked(true);
  dialog.OnOk();
  EXPECT_EQ(vecMessages, (std::vector<std::string>{"IDS_RECORD_REMOTE_CONTROL_ERR"}));
  // After the refusal the buttons go back to the camera's state instead of keeping the rejected
  // choice.
  EXPECT_TRUE(dialog.m_pAutomatic->isChecked());
  dialog.m_pManual->setChecked(true);
  dialog.OnOk();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The refused write is recorded in Sets() too, so the accepted one is the last entry.
  EXPECT_EQ(Get32(camera.Sets().back().vecData, Schedule::kCtlState), 0);
}

}  // namespace
}  // namespace CameraConfigTest
