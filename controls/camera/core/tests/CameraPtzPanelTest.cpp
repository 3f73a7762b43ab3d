/*
 * Drives a CCameraPtzPanel by button numbers and compares the PTZ commands that reach the fake
 * SDK. The fixture logs a model 114 camera in and gives the panel the Ptz of its first channel; a
 * test then presses, releases or selects something and takes the resulting commands from Sent().
 * The move mode is shared state outside the panel, which is why SetUp resets it and why selecting
 * a type on the panel changes what later presses send.
 */
#include <gtest/gtest.h>

#include "CCameraDevice.h"
#include "CCameraPtzPanel.h"
#include "DVSAChannel.h"
#include "NclTestSupport.h"
#include "Ptz.h"

namespace {

class CCameraPtzPanelTest : public NclTest::CNclTest {
 protected:
  void SetUp() override {
    CNclTest::SetUp();
    CameraCore::SetPtzMoveMode(CameraCore::kPtzTraditional);
    m_blocks.pDeviceInfo->BoardType = 114;
    m_blocks.pStorage->Valid = 1;
    m_blocks.Script(m_fake);
    NetEthStruct stNetwork{};
    stNetwork.Valid = 1;
    m_fake.SetConfigBlock(101, 0x4, stNetwork);
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
    // with a device that has no channel.
    ASSERT_EQ(0, m_device.Login("admin", "pw", 5050));
    m_panel.SetPtz(m_device.GetChannel(0)->GetPtz());
    m_fake.ClearCalls();
  }

  // Code and four arguments of every PtzControl since the last clear.
  std::vector<std::vector<int64_t>> Sent() {
    std::vector<std::vector<int64_t>> vecSent;
    for (const NCL::tagCiuCall& call : m_fake.CallsOf("KestoCIU_PtzControl")) {
      // The first two arguments, the login handle and the 0 after it, are the same for all tests
      // here and are left out.
      vecSent.emplace_back(call.vecArguments.begin() + 2, call.vecArguments.end());
    }
    // Emptying the log makes each comparison cover only what was sent since the one before it.
    m_fake.ClearCalls();
    return vecSent;
  }

  NclTest::tagLoginBlocks m_blocks{1};
  // Declared before the panel and so destroyed after it: the panel holds a Ptz that it got from
  // this device's channel.
  CameraCore::CCameraDevice m_device{"192.0.2.9"};
  CameraCore::CCameraPtzPanel m_panel;
};

using V = std::vector<std::vector<int64_t>>;

TEST_F(CCameraPtzPanelTest, EveryButtonSendsItsCode) {
  struct tagCase {
    int32_t nButton;
    int64_t nCode;
    int64_t nThird;  // traditional mode
  };
  const tagCase aCases[] = {{1200, 23, 0}, {1201, 21, 0}, {1202, 24, 0}, {1203, 22, 0}, {1217, 11, 0},
                            {1216, 12, 0}, {1218, 14, 0}, {1219, 13, 0}, {1220, 16, 0}, {1221, 15, 0}};
  // Speed buttons count from 1205, so 1208 is speed 3, the third number in the commands expected
  // below.
  m_panel.SetSpeedButton(1208);
  for (const tagCase& c : aCases) {
    SCOPED_TRACE(c.nButton);
    EXPECT_TRUE(m_panel.Press(c.nButton, 0, true));
    EXPECT_TRUE(m_panel.Release(c.nButton, 0));
    EXPECT_EQ((V{{c.nCode, 1, 3, c.nThird, 0}, {c.nCode, 0, 3, c.nThird, 0}}), Sent());
  }
  // A press off the button is ignored; its release still goes (the mouse-up may be anywhere).
  EXPECT_FALSE(m_panel.Press(1201, 0, false));
  EXPECT_TRUE(m_panel.Release(1201, 0));
  EXPECT_EQ((V{{21, 0, 3, 0, 0}}), Sent());
  // From the grid (marker 1): no cursor test.
  EXPECT_TRUE(m_panel.Press(1201, 1, false));
  EXPECT_EQ((V{{21, 1, 3, 0, 0}}), Sent());
  // A marker that is neither 0 nor 1 is refused, and so is an unknown button even with the cursor
  // on it. Neither sends anything.
  EXPECT_FALSE(m_panel.Release(1201, 7));
  EXPECT_FALSE(m_panel.Press(1299, 0, true));
  EXPECT_TRUE(Sent().empty());
}

TEST_F(CCameraPtzPanelTest, ModesChangeTheMovementCommands) {
  m_panel.SelectType(0);  // electronic
  m_panel.Press(1200, 0, true);
  // In this mode the centre button latches: the first click sends 29 with action 1, the next one
  // sends action 0. The speed of 5 is the panel's value before any speed button is chosen.
  m_panel.ClickCentre();
  EXPECT_EQ((V{{23, 1, 5, 1, 0}, {29, 1, 5, 0, 0}}), Sent());
  m_panel.ClickCentre();
  EXPECT_EQ((V{{29, 0, 5, 0, 0}}), Sent());
  m_panel.SelectType(2);  // OSD menu: a press of 21-24 sends nothing, the release goes with 2
  EXPECT_FALSE(m_panel.IsCentreLatching());
  EXPECT_FALSE(m_panel.Press(1201, 0, true));
  EXPECT_TRUE(m_panel.Release(1201, 0));
  EXPECT_TRUE(m_panel.Press(1204, 0, true));
  EXPECT_TRUE(m_panel.Release(1204, 0));
  EXPECT_EQ((V{{21, 0, 5, 2, 0}, {29, 1, 5, 2, 0}, {29, 0, 5, 2, 0}}), Sent());
  // An unknown type falls back to the traditional mode instead of keeping the OSD mode chosen
  // before.
  m_panel.SelectType(9);
  EXPECT_EQ(CameraCore::kPtzTraditional, CameraCore::PtzMoveMode());
}

TEST_F(CCameraPtzPanelTest, TypeBoxOfTheModelSetsTheMode) {
  EXPECT_EQ(1, m_panel.InitialiseType(114));
  EXPECT_EQ(CameraCore::kPtzTraditional, CameraCore::PtzMoveMode());
  EXPECT_EQ(2, m_panel.InitialiseType(121));
  EXPECT_EQ(CameraCore::kPtzOsdMenu, CameraCore::PtzMoveMode());
  // Type 115: traditional controls, electronic mode value in the movement commands.
  EXPECT_EQ(1, m_panel.InitialiseType(115));
  m_panel.Press(1202, 0, true);
  EXPECT_EQ((V{{24, 1, 5, 1, 0}}), Sent());
  // Type 115 left the electronic mode behind. Model 112 has no type box, so its call returns
  // nothing and the mode stays as set here.
  CameraCore::SetPtzMoveMode(CameraCore::kPtzTraditional);
  EXPECT_FALSE(m_panel.InitialiseType(112).has_value());
  EXPECT_EQ(CameraCore::kPtzTraditional, CameraCore::PtzMoveMode());
}

TEST_F(CCameraPtzPanelTest, SpeedAuxPresetsCruisesTracksAndOsd) {
  m_panel.SetSpeedButton(1205);
  EXPECT_EQ(0, m_panel.Speed());
  m_panel.SetSpeedButton(1215);
  EXPECT_EQ(10, m_panel.Speed());
  // 1205 to 1215 give speeds 0 to 10; a number outside that range leaves the speed alone.
  m_panel.SetSpeedButton(1300);
  EXPECT_EQ(10, m_panel.Speed());
  // The entry itself is the command code and the switch state its action. The speed argument stays
  // 0 although speed 10 is selected.
  for (int32_t nEntry = 0; nEntry <= 6; ++nEntry) EXPECT_TRUE(m_panel.Aux(nEntry, nEntry % 2 == 0));
  EXPECT_EQ((V{{0, 1, 0, 0, 0}, {1, 0, 0, 0, 0}, {2, 1, 0, 0, 0}, {3, 0, 0, 0, 0}, {4, 1, 0, 0, 0},
               {5, 0, 0, 0, 0}, {6, 1, 0, 0, 0}}),
            Sent());
  EXPECT_FALSE(m_panel.Aux(7, true));
  m_panel.PresetButton(1224, 0);  // entry "1"
  m_panel.PresetButton(1225, 127);
  EXPECT_FALSE(m_panel.PresetButton(1226, 3));
  EXPECT_EQ((V{{40, 0, 0, 0, 0}, {42, 127, 0, 0, 0}}), Sent());
  int32_t nEdited = -1;
  // Editing a cruise wraps the callback: 55 and 51 go out before it and 52 after it, so the 53 and
  // 65 sent by the callback land in between. Buttons 1228 and 1229 send a single command and take
  // no callback.
  m_panel.CruiseButton(1227, 2, [&](NCL::Ptz& ptz, int32_t n) {
    nEdited = n;
    CameraCore::PtzCommand(ptz, 53, n, 4, 10, 5);
    CameraCore::PtzCommand(ptz, 65, n);
  });
  EXPECT_EQ(2, nEdited);
  m_panel.CruiseButton(1228, 2, nullptr);
  m_panel.CruiseButton(1229, 2, nullptr);
  EXPECT_EQ((V{{55, 2, 0, 0, 0}, {51, 2, 0, 0, 0}, {53, 2, 4, 10, 5}, {65, 2, 0, 0, 0}, {52, 2, 0, 0, 0},
               {54, 2, 0, 0, 0}, {55, 2, 0, 0, 0}}),
            Sent());
  EXPECT_TRUE(m_panel.TrackButton(1230, 3));
  EXPECT_TRUE(m_panel.IsTrackRecording());
  // A refused stop keeps the track recording.
  m_fake.QueueResult("KestoCIU_PtzControl", 20);
  EXPECT_FALSE(m_panel.TrackButton(1230, 3));
  EXPECT_TRUE(m_panel.IsTrackRecording());
  EXPECT_TRUE(m_panel.TrackButton(1230, 3));
  EXPECT_FALSE(m_panel.IsTrackRecording());
  m_panel.TrackButton(1231, 3);
  m_panel.TrackButton(1232, 3);
  m_panel.OsdMenu();
  EXPECT_EQ((V{{61, 3, 0, 0, 0}, {62, 3, 0, 0, 0}, {62, 3, 0, 0, 0}, {63, 3, 0, 0, 0}, {64, 3, 0, 0, 0},
               {70, 1, 0, 0, 0}}),
            Sent());
}

TEST_F(CCameraPtzPanelTest, AbsolutePositionsLoseTheirMarker) {
  m_panel.SetSpeedButton(1210);
  // Buttons 8000 to 8002 become codes 71 to 73, and the value travels in the marker argument with
  // 65535 added. The marker 65535 therefore means position 0, and the cursor flag does not matter.
  EXPECT_TRUE(m_panel.Press(8000, 4500 + 65535, false));
  EXPECT_TRUE(m_panel.Press(8001, 0 + 65535, false));
  EXPECT_TRUE(m_panel.Press(8002, 3 + 65535, false));
  EXPECT_FALSE(m_panel.Release(8000, 0));
  EXPECT_EQ((V{{71, 4500, 5, 0, 0}, {72, 0, 5, 0, 0}, {73, 3, 5, 0, 0}}), Sent());
  // Without a Ptz the panel refuses every request made here and sends nothing.
  m_panel.SetPtz(nullptr);
  EXPECT_FALSE(m_panel.Press(8000, 100 + 65535, false));
  EXPECT_FALSE(m_panel.OsdMenu());
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
