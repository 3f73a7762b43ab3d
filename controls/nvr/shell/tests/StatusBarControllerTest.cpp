// The status bar's events, alarm line and links over the fake unit, whose events come on its
// own thread as the real unit's do.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "CStatusBarController.h"
#include "DVSADevice.h"
#include "NclTestSupport.h"
#include "UserRights.h"

namespace {

using NvrShell::CStatusBarController;

// Each test logs a device in over the scripted fake and attaches the bar to it. It then pushes
// unit events in with Deliver and reads the outcome back through RefreshAlarmLine, the recovery
// counter, the fake's call list or the log.
class CStatusBarControllerTest : public NclTest::CNclTest {
 protected:
  void SetUp() override {
    CNclTest::SetUp();
    NclTest::tagLoginBlocks blocks(4);
    blocks.pUsers->User[0].UserRight.RemoteRight[3] = 1;  // clear alarms, but not reboot (5)
    // Scripted before Login, so the fake already holds these rights when the device logs in and
    // SetUser looks up admin.
    blocks.Script(m_fake);
    m_pDevice = std::make_unique<NCL::DVSADevice>("192.168.1.10");
    ASSERT_EQ(0, m_pDevice->Login("admin", "pw", 5050));
    NvrCommon::UserRights::Instance().SetUser(m_pDevice.get(), "admin");
    // The text lookup hands each key back unchanged, so the tests compare IDS_ keys and don't
    // depend on a language.
    m_pBar = std::make_unique<CStatusBarController>([](const char* pszKey) { return std::string(pszKey); });
    m_pBar->SetDevice(m_pDevice.get(), [this] { ++m_nRecovered; });
  }
  void TearDown() override {
    // The bar was given a raw pointer to the device, so it has to go first.
    m_pBar.reset();
    m_pDevice.reset();
    CNclTest::TearDown();
  }
  // Waits until the fake has finished delivering, so the next line of a test sees the event's
  // effect although it came on another thread.
  void Deliver(uint32_t dwEvent, uint32_t dwParam1 = 0, uint32_t dwParam2 = 0) {
    m_fake.DeliverEvent(m_pDevice->GetHandle(), dwEvent, dwParam1, dwParam2);
    ASSERT_TRUE(m_fake.WaitForDeliveries());
  }

  std::unique_ptr<NCL::DVSADevice> m_pDevice;
  std::unique_ptr<CStatusBarController> m_pBar;
  // Atomic because the recovery callback may run on the fake's delivery thread while the test
  // reads the count.
  std::atomic<int> m_nRecovered{0};
};

TEST_F(CStatusBarControllerTest, DeviceAndLocalAlarmsAreShownInOrderOnePerCycle) {
  ASSERT_EQ(1u, m_fake.CallsOf("KestoCIU_SubscribeEvent").size());
  EXPECT_EQ(7, m_fake.CallsOf("KestoCIU_SubscribeEvent")[0].vecArguments.at(1));
  EXPECT_EQ("IDS_USER: admin", m_pBar->UserText());
  Deliver(1, 1, 0);
  // The second parameter counts from zero and the text from one: 3 is shown as channel 4, and 15
  // below as channel 16.
  Deliver(1, 8, 3);
  Deliver(1, 0, 0);
  Deliver(1, 9, 15);
  Deliver(1, 5, 0);  // not shown
  m_pBar->ShowLocalAlarm(0);
  m_pBar->ShowLocalAlarm(1);
  EXPECT_TRUE(Logged("Not supported alarm type 5"));
  const char* const apszExpected[] = {
      "IDS_DEVICEALARM: IDS_VIDEOMOTIONALARM, IDS_CHANNEL 1", "IDS_DEVICEALARM: IDS_VIDEOLOSTALARM, IDS_CHANNEL 4",
      "IDS_DEVICEALARM: IDS_IOALARM, IDS_IOIN 1",             "IDS_DEVICEALARM: IDS_VIDEOEXCEPTION, IDS_CHANNEL 16",
      "IDS_LOCALALARM: IDS_NOTENOUGHDISKSPACE",               "IDS_LOCALALARM: "};
  // An argument of 0 gives a blank line and takes nothing from the queue; 1 takes the oldest
  // alarm. Six passes therefore drain the six alarms.
  for (const char* pszExpected : apszExpected) {
    EXPECT_EQ("", m_pBar->RefreshAlarmLine(0).strText);
    EXPECT_EQ(pszExpected, m_pBar->RefreshAlarmLine(1).strText);
  }
  EXPECT_EQ("", m_pBar->RefreshAlarmLine(1).strText) << "no alarm in this cycle";
}

TEST_F(CStatusBarControllerTest, TheQueueKeepsTheNewestAlarms) {
  // The alarms carry channels 1 to kMaxPendingAlarms + 6. The six oldest, i = 0 to 5, are pushed
  // out, so the first one left is i = 6, shown as channel 7.
  for (uint32_t i = 0; i < CStatusBarController::kMaxPendingAlarms + 6; ++i) Deliver(1, 1, i);
  EXPECT_EQ(CStatusBarController::kMaxPendingAlarms, m_pBar->PendingAlarms());
  EXPECT_EQ("IDS_DEVICEALARM: IDS_VIDEOMOTIONALARM, IDS_CHANNEL 7", m_pBar->RefreshAlarmLine(1).strText);
}

TEST_F(CStatusBarControllerTest, ALostLinkShowsNoHeartbeatReportsOnceAndRecovers) {
  // Queued before the link drops, to show that the loss hides the alarm but doesn't discard it.
  Deliver(1, 1, 0);
  Deliver(2);
  CStatusBarController::tagLine stLine = m_pBar->RefreshAlarmLine(0);
  EXPECT_EQ("IDS_NOHEARTBEAT", stLine.strText);
  EXPECT_TRUE(stLine.bConnectionLost) << "the main view hears of the loss";
  stLine = m_pBar->RefreshAlarmLine(1);
  EXPECT_EQ("IDS_NOHEARTBEAT", stLine.strText);
  EXPECT_FALSE(stLine.bConnectionLost) << "once";
  EXPECT_EQ(1u, m_pBar->PendingAlarms()) << "the alarm waits";
  EXPECT_EQ(0, m_nRecovered.load());
  Deliver(4);
  EXPECT_EQ(1, m_nRecovered.load());
  EXPECT_FALSE(m_pBar->IsConnectionLost());
  EXPECT_EQ("IDS_DEVICEALARM: IDS_VIDEOMOTIONALARM, IDS_CHANNEL 1", m_pBar->RefreshAlarmLine(1).strText);
  // Recovery has armed the one-time report again, so a new loss sets bConnectionLost once more.
  Deliver(2);
  EXPECT_TRUE(m_pBar->RefreshAlarmLine(0).bConnectionLost) << "a second loss is reported again";
}

TEST_F(CStatusBarControllerTest, AfterUnsubscribingNoEventReachesTheBar) {
  m_pBar->UnSubscribeEvent();
  // The repeated call must not reach the library, hence the single recorded call below.
  m_pBar->UnSubscribeEvent();
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_UnSubscribeEvent").size());
  m_fake.DeliverEvent(m_pDevice->GetHandle(), 1, 1, 0);  // the unit may still call once
  ASSERT_TRUE(m_fake.WaitForDeliveries());
  m_pBar.reset();  // the bar goes
  m_fake.DeliverEvent(m_pDevice->GetHandle(), 7, 1, 0);
  ASSERT_TRUE(m_fake.WaitForDeliveries());
  EXPECT_EQ(0, m_nRecovered.load());
}

TEST_F(CStatusBarControllerTest, TheLinksNeedTheirRights) {
  // The refusal comes before any device call, as the empty call list shows.
  EXPECT_FALSE(m_pBar->Reboot()) << "no right 5";
  EXPECT_TRUE(m_fake.CallsOf("KestoCIU_DeviceControl").empty());
  EXPECT_TRUE(m_pBar->ClearAlarms());
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_AlarmClear").size());
  EXPECT_TRUE(Logged("KestoCIU_AlarmClear 0"));
}

}  // namespace
