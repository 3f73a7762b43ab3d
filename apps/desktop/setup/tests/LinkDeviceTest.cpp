// The linkage editor's area step against the virtual device: the picture block (105) read
// through a real adapter login, and the 106 that OK sends changing only the channel's
// detection.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "Brevan.h"
#include "CLinkEditor.h"
#include "CVirtualDevice.h"
#include "SetupTestKit.h"

namespace {

using OrvaneSetup::CBrevanPictureConfig;
using OrvaneSetup::CLinkAreaStep;

class LinkDeviceTest : public ::testing::Test, public SetupTest::CPageFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, Brevan_Start());
    m_pDevice = std::make_unique<DeviceSim::CVirtualDevice>();
    ASSERT_EQ(0, m_pDevice->Start());
    UserLoginPara stPara{};
    std::snprintf(stPara.ServerIP, sizeof stPara.ServerIP, "127.0.0.1");
    stPara.CommandPort = m_pDevice->GetPort();
    std::snprintf(stPara.UName, sizeof stPara.UName, "admin");
    std::snprintf(stPara.UPass, sizeof stPara.UPass, "admin");
    int32_t hUser = -1;
    ASSERT_EQ(0, Brevan_UserLogin(&hUser, 0, &stPara));
    m_slots.LoginHandle(6).store(hUser);
    Bind(6, "Door", "02-00-00-00-00-01", 2);
  }
  void TearDown() override {
    const int32_t hUser = m_slots.LoginHandle(6).exchange(-1);
    if (hUser >= 0) Brevan_UserLogout(hUser);
    m_pDevice.reset();
    Brevan_Stop();
  }
  std::unique_ptr<PicCfgStruct> ReadDevice() {
    auto pBlock = std::make_unique<PicCfgStruct>();
    std::memset(pBlock.get(), 0, sizeof(PicCfgStruct));
    EXPECT_EQ(0, m_config.Read(6, *pBlock));
    return pBlock;
  }

  std::unique_ptr<DeviceSim::CVirtualDevice> m_pDevice;
  CBrevanPictureConfig m_config{m_slots};
};

TEST_F(LinkDeviceTest, OkSendsTheDevicesBlockWithOnlyThatChannelsDetectionChanged) {
  // Seed every channel's detection with values of its own, so that a change to another channel
  // or field shows.
  std::unique_ptr<PicCfgStruct> pSeed = ReadDevice();
  for (int32_t nChannel = 0; nChannel < 4; ++nChannel) {
    MotionStruct& stMotion = pSeed->Motion[nChannel];
    stMotion.Enable = nChannel % 2;
    stMotion.Senstive = nChannel;
    stMotion.XScope = 20 + nChannel;
    stMotion.YScope = 10 + nChannel;
    std::memset(stMotion.MotionScope, 0, sizeof(stMotion.MotionScope));
    stMotion.MotionScope[nChannel] = 1;
  }
  pSeed->Motion[2].Enable = 0;
  ASSERT_EQ(0, m_config.Write(6, *pSeed));
  const std::unique_ptr<PicCfgStruct> pBefore = ReadDevice();
  ASSERT_EQ(22, pBefore->Motion[2].XScope);

  CLinkAreaStep step(m_slots, m_config);
  ASSERT_EQ("", step.Show(6));
  ASSERT_TRUE(step.ReadThisShowing());
  EXPECT_EQ(0, step.Sensitivity());  // detection off on the device
  EXPECT_EQ(22, step.Area().Columns());
  EXPECT_EQ(12, step.Area().Rows());
  step.SetSensitivity(1);  // low: sensitivity 2 on the device
  step.Area().Layout(220, 120);
  ASSERT_TRUE(step.Area().Press(35, 15, true));  // row 1, column 3
  ASSERT_EQ("", step.SendChanges());

  const std::unique_ptr<PicCfgStruct> pAfter = ReadDevice();
  PicCfgStruct& stExpected = *pBefore;
  stExpected.Motion[2].Enable = 1;
  stExpected.Motion[2].Senstive = 2;
  stExpected.Motion[2].MotionScope[32 + 3] = 1;
  EXPECT_EQ(0, std::memcmp(&stExpected.Motion, &pAfter->Motion, sizeof(stExpected.Motion)));
  EXPECT_EQ(0, std::memcmp(&stExpected, pAfter.get(), sizeof(PicCfgStruct)));
}

// Without the login, the read fails with 3 and nothing is sent.
TEST_F(LinkDeviceTest, NoLoginReadsAndSendsNothing) {
  Bind(7, "Loose", "02-00-00-00-00-09", 1);
  CLinkAreaStep step(m_slots, m_config);
  ASSERT_EQ("", step.Show(7));
  EXPECT_FALSE(step.ReadThisShowing());
  step.SetSensitivity(2);
  EXPECT_EQ("IDS_TIP_MOTION_CONFIG_NOT_READ", step.SendChanges());
}

}  // namespace
