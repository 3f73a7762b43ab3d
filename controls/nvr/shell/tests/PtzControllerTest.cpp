// The PTZ panel's logic over the fake unit: which command each control sends.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CPtzController.h"
#include "DVSAChannel.h"
#include "DVSADevice.h"
#include "NclTestSupport.h"
#include "UserRights.h"

namespace {

using NvrShell::CPtzController;

// Checks which commands the PTZ panel sends for its buttons, and when it sends none. The fixture
// logs in, binds the first channel's PTZ and clears the recorded calls, so Sent() starts empty and
// lists just what a test caused. The panel keeps state between clicks (speed, centre latch,
// pattern recording), so the order of the clicks decides what is sent.
class CPtzControllerTest : public NclTest::CNclTest {
 protected:
  void SetUp() override {
    CNclTest::SetUp();
    NclTest::tagLoginBlocks blocks(4);
    // Bit 0 stands for GetChannel(0); GetChannel(1) therefore lacks the right, which the last test
    // uses.
    blocks.pUsers->User[0].UserRight.ChannelRight[8 - 2] = 0x1;  // PTZ on channel 1 only
    blocks.Script(m_fake);
    m_pDevice = std::make_unique<NCL::DVSADevice>("192.168.1.10");
    ASSERT_EQ(0, m_pDevice->Login("admin", "pw", 5050));
    NvrCommon::UserRights::Instance().SetUser(m_pDevice.get(), "admin");
    ASSERT_TRUE(m_panel.SetPtz(m_pDevice->GetChannel(0)->GetPtz(), 0));
    m_fake.ClearCalls();
  }
  void TearDown() override {
    m_pDevice.reset();
    CNclTest::TearDown();
  }
  // (command, parameter 1, parameter 2) of every PTZ call so far.
  std::vector<std::vector<int64_t>> Sent() {
    std::vector<std::vector<int64_t>> vecSent;
    for (const auto& stCall : m_fake.CallsOf("KestoCIU_PtzControl")) {
      // The first two arguments of the call are left out, since the tests compare only the command
      // and its parameters.
      vecSent.push_back({stCall.vecArguments.at(2), stCall.vecArguments.at(3), stCall.vecArguments.at(4)});
    }
    return vecSent;
  }

  std::unique_ptr<NCL::DVSADevice> m_pDevice;
  CPtzController m_panel;
};

TEST_F(CPtzControllerTest, PressAndReleaseSendStartAndStopAtTheCurrentSpeed) {
  m_panel.Press(1200);
  m_panel.SetSpeedButton(1215);  // the speed at release counts
  m_panel.Release(1200);
  m_panel.SetSpeedButton(1205);
  m_panel.Press(1201);
  m_panel.Release(1201);
  // The speed is the button id minus 1205 and starts at 5. The press sends 5, the release sends 10
  // after button 1215, and button 1205 gives 0 for the second pair.
  EXPECT_EQ((std::vector<std::vector<int64_t>>{{23, 1, 5}, {23, 0, 10}, {21, 1, 0}, {21, 0, 0}}), Sent());
  EXPECT_EQ(0, m_panel.Speed());
  m_panel.SetSpeedButton(1216);
  EXPECT_EQ(0, m_panel.Speed()) << "1216 is no speed button";
}

TEST_F(CPtzControllerTest, TheCentreLatchesUntilTheNextPress) {
  m_panel.Press(1204);
  m_panel.Release(1204);
  EXPECT_TRUE(m_panel.IsCentreLatched());
  m_panel.Press(1204);
  m_panel.Release(1204);
  // Four clicks give two commands: the first release only latches, so the stop is not sent until
  // the centre is used again.
  EXPECT_EQ((std::vector<std::vector<int64_t>>{{29, 1, 5}, {29, 0, 5}}), Sent());
}

TEST_F(CPtzControllerTest, PresetsRunFromOneTo256) {
  const struct {
    const char* pszText;
    bool bAccepted;
  } aCases[] = {{"256", true}, {"1", true}, {"257", false}, {"0", false}, {"", false}, {"x5", false},
                {"99999999999999999999", false}};
  // Accepted numbers are sent counted from zero, so "256" becomes 255 and "1" becomes 0. Refused
  // texts send nothing.
  for (const auto& stCase : aCases) {
    EXPECT_EQ(stCase.bAccepted, m_panel.PresetButton(1225, stCase.pszText)) << stCase.pszText;
  }
  m_panel.PresetButton(1224, "12abc");
  m_panel.PresetButton(1226, "3");
  // "12abc" is read up to its first non-digit, giving 12 and thus 11, while "x5" has no leading
  // digit and is refused. Button 1226 adds no call here.
  EXPECT_EQ((std::vector<std::vector<int64_t>>{{42, 255, 0}, {42, 0, 0}, {40, 11, 0}}), Sent());
}

TEST_F(CPtzControllerTest, ThePatternToggleFollowsTheDevicesAnswer) {
  EXPECT_FALSE(m_panel.PatternButton(1230, 2)) << "recording: the list is locked";
  EXPECT_TRUE(m_panel.IsRecordingPattern());
  // Refuses the command that ends the recording. The panel stays in recording, so the next click
  // sends 62 again instead of starting anew with 61.
  m_fake.QueueResult("KestoCIU_PtzControl", 20);
  EXPECT_FALSE(m_panel.PatternButton(1230, 2)) << "a refused end keeps recording";
  EXPECT_TRUE(m_panel.PatternButton(1230, 2));
  m_panel.PatternButton(1231, 2);
  m_panel.PatternButton(1232, 2);
  EXPECT_EQ((std::vector<std::vector<int64_t>>{{61, 2, 0}, {62, 2, 0}, {62, 2, 0}, {63, 2, 0}, {64, 2, 0}}), Sent());
}

TEST_F(CPtzControllerTest, WithoutRightEightOrAPtzThePanelIsDisabledAndKeepsItsSpeed) {
  m_panel.SetSpeedButton(1208);
  EXPECT_FALSE(m_panel.SetPtz(m_pDevice->GetChannel(1)->GetPtz(), 1));
  // A missing right disables the panel but does not unbind the PTZ, so being bound is not enough
  // for a command to go out.
  EXPECT_NE(nullptr, m_panel.BoundPtz()) << "the PTZ stays bound";
  EXPECT_FALSE(m_panel.SetPtz(nullptr, -1));
  m_panel.Press(1200);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(3, m_panel.Speed());
  m_panel.SwitchFunction(1, true);
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(m_panel.SetPtz(m_pDevice->GetChannel(0)->GetPtz(), 0));
  m_panel.SwitchFunction(1, true);
  m_panel.SwitchFunction(2, false);
  // Function n is sent as command n + 1 with 1 for on and 0 for off. The two clicks made while
  // disabled are not sent afterwards.
  EXPECT_EQ((std::vector<std::vector<int64_t>>{{2, 1, 0}, {3, 0, 0}}), Sent());
}

}  // namespace
