// The quick add's controller over the scripted adapter and fake shell and view: discovery with
// the default account, the list of unbound devices, binding the dialog's window (released first
// when it holds a device) and re-addressing, and Quit's bounded wait.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CDiscoveryHub.h"
#include "CQuickAddController.h"
#include "ManageTestKit.h"
#include "ProbeRecord.h"

using namespace Orvane;
using ManageTest::OnvifReply;
using ManageTest::PrivateReply;

namespace {

constexpr int32_t kWindow = 9;

class QuickAddTest : public ::testing::Test, public ManageTest::CManageFixture {
 protected:
  void SetUp() override { m_view.m_pController = &m_controller; }
  std::vector<std::string> Rows() const {
    std::vector<std::string> vecRows;
    for (const DetectedRow& stRow : m_controller.Rows()) {
      vecRows.push_back(stRow.Column(DetectedRow::eType) + "|" + stRow.Column(DetectedRow::eAddress) +
                        "|" + stRow.Column(DetectedRow::eMac) + "|" + stRow.Column(DetectedRow::eVersion));
    }
    return vecRows;
  }
  // Opens the dialog with these replies of the ONVIF pass (checked with the default account) and
  // of the private pass, and waits for the list.
  void Open(const std::vector<DeviceProbeInfo>& vecOnvif, const std::vector<DeviceProbeInfo>& vecPrivate,
            std::size_t nExpectedRows) {
    m_controller.OnOpen();
    for (const DeviceProbeInfo& stReply : vecOnvif) m_adapter.Deliver(stReply);
    m_adapter.DetectOver();
    ASSERT_TRUE(m_view.PumpUntil([&] { return m_adapter.CountOf("DeviceProbeExStart2") == 1; }));
    for (const DeviceProbeInfo& stReply : vecPrivate) m_adapter.Deliver(stReply);
    ASSERT_TRUE(m_view.PumpUntil([&] { return m_controller.Rows().size() == nExpectedRows; }));
  }
  int32_t RowOf(const std::string& strAddress) const {
    for (std::size_t i = 0; i < m_controller.Rows().size(); ++i) {
      if (m_controller.Rows()[i].Column(DetectedRow::eAddress) == strAddress) return static_cast<int32_t>(i);
    }
    return -1;
  }

  ManageTest::CFakeQuickAddView m_view;
  CQuickAddController m_controller{m_services, m_view, kWindow};
};

}  // namespace

// Opening starts the ONVIF pass at once (detect disabled until it is over); its replies are
// checked with "admin" and the default device password; the list leaves out devices a window
// holds and shows ONVIF rows without a version.
TEST_F(QuickAddTest, OpeningDiscoversWithTheDefaultAccount) {
  m_settings.SetDefaultDevicePassword("dflt");
  m_adapter.AcceptLogin("192.168.1.30", "admin", "dflt");
  m_adapter.SetBlock("192.168.1.30", 101, ManageTest::NetworkBlock("255.255.255.0", "192.168.1.1", "0a:0b:0c:0d:0e:0f"));
  m_adapter.SetBlock("192.168.1.30", 123, ManageTest::DeviceInfoBlock(0x1234, "V9", 1));
  m_adapter.AcceptLogin("192.168.1.31", "admin", "other");  // refuses the default account
  m_adapter.AcceptLogin("192.168.1.32", "admin", "dflt");
  m_adapter.SetBlock("192.168.1.32", 101, ManageTest::NetworkBlock("255.255.255.0", "192.168.1.1", "0a:0b:0c:0d:0e:32"));
  m_adapter.SetBlock("192.168.1.32", 123, ManageTest::DeviceInfoBlock(0x32, "V9", 1));
  Bind(0, "192.168.1.32", "");
  m_slots.Update(0, [](ChannelRecord& stSlot) { stSlot.m_strType = "Onvif"; });
  Bind(1, "192.168.1.99", "00-1A-2B-3C-4D-44");
  Open({OnvifReply("192.168.1.30"), OnvifReply("192.168.1.31"), OnvifReply("192.168.1.32")},
       {PrivateReply(0xA8, 16, 0x43, "192.168.1.43"), PrivateReply(0x35, 1, 0x44, "192.168.1.44")}, 2);
  const std::vector<std::string> vecCalls = m_adapter.Calls();
  ASSERT_LE(4u, vecCalls.size());
  EXPECT_EQ((std::vector<std::string>{"RegisterDetectOver", "DeviceProbeExStart 8060-8060", "DeviceProbeStop",
                                      "DeviceProbeExStart 8060-8060"}),
            std::vector<std::string>(vecCalls.begin(), vecCalls.begin() + 4));
  // The bound ONVIF device was checked and listed in the results, but a window holds it.
  EXPECT_EQ(4u, m_collector.List().size());
  EXPECT_EQ(false, m_view.m_vecEnable.front());
  EXPECT_EQ(true, m_view.m_vecEnable.back());
  for (const auto& stLogin : m_adapter.Logins()) {
    EXPECT_EQ("admin", stLogin.strUser);
    EXPECT_EQ("dflt", stLogin.strPassword);
  }
  EXPECT_EQ((std::vector<std::string>{"Onvif|192.168.1.30|0A-0B-0C-0D-0E-0F|", "|192.168.1.43|00-1A-2B-3C-4D-43|"}),
            Rows());
}

// Add: without a selection a tip; in a local network the window is bound with the default
// account, connected, logged and saved (row w + 1 of the file) and the dialog ends; a window that
// holds a device has it released first, and nothing of the old binding stays.
TEST_F(QuickAddTest, AddBindsTheDialogsWindow) {
  Bind(kWindow, "192.168.1.90", "00-1A-2B-3C-4D-90");
  m_slots.Update(kWindow, [](ChannelRecord& stSlot) {
    stSlot.m_nDevType = 167;
    stSlot.m_nDevChannel = 5;
    stSlot.m_strRecordState = kRecordOn;
  });
  Open({}, {PrivateReply(0x35, 1, 0x45, "192.168.1.45", 6001)}, 1);
  m_controller.SetSelectedRow(-1);
  m_controller.OnAdd();
  EXPECT_EQ((std::vector<std::string>{"ShowTip IDS_TIP_DEVICE_NOT_SELECT"}), m_shell.Calls());
  EXPECT_EQ(0, m_view.m_nEnded);

  m_shell.Clear();
  m_controller.SetSelectedRow(RowOf("192.168.1.45"));
  m_controller.OnAdd();
  EXPECT_EQ((std::vector<std::string>{"StopWindowRecord 9 0", "DeleteRecordPlan 9", "CloseWindowStream 9",
                                      "StartReconnect 9", "SetItemTipText 9 192.168.1.45"}),
            m_shell.Calls());
  const ChannelRecord stSlot = m_slots.Get(kWindow);
  EXPECT_EQ("192.168.1.45", stSlot.m_strIp);
  EXPECT_EQ("00-1A-2B-3C-4D-45", stSlot.m_strMAC);
  EXPECT_EQ("admin", stSlot.m_strUserName);
  EXPECT_EQ("480372", stSlot.m_strPassword);
  EXPECT_EQ(6001, stSlot.m_nPort);
  EXPECT_EQ(0, stSlot.m_nDevType);
  EXPECT_EQ(0, stSlot.m_nDevChannel);
  EXPECT_EQ(kRecordOff, stSlot.m_strRecordState);
  EXPECT_EQ("off", stSlot.m_strLinkText);
  EXPECT_EQ((std::vector<std::string>{"3 192.168.1.45"}), LogRows());
  EXPECT_EQ(1, m_view.m_nEnded);
  EXPECT_EQ(0, m_nDiskReloads.load());
  ChannelRecordTable table;
  ASSERT_EQ(108, CDeviceListFile::Load(DeviceListPath(), table, m_secrets));
  EXPECT_EQ("192.168.1.45", table[kWindow].m_strIp);
  EXPECT_EQ("480372", table[kWindow].m_strPassword);
}

// A device outside the PC's networks: confirmed with a new address, the window holds it under
// that address (logged old --> new) and the device gets a set-config record with the new address
// and bit 5; cancelled, nothing is bound and the dialog still closes after a save.
TEST_F(QuickAddTest, AddOutsideTheLocalNetworks) {
  Open({}, {PrivateReply(0x35, 1, 0x46, "10.8.8.46"), PrivateReply(0x35, 1, 0x47, "10.8.8.47")}, 2);
  m_view.m_strNewAddress = "192.168.1.146";
  m_controller.SetSelectedRow(RowOf("10.8.8.46"));
  m_controller.OnAdd();
  EXPECT_EQ("192.168.1.146", m_slots.Get(kWindow).m_strIp);
  EXPECT_EQ((std::vector<std::string>{"3 10.8.8.46 --> 192.168.1.146"}), LogRows());
  ASSERT_EQ(1u, m_adapter.SetDeviceConfigs().size());
  const auto stSent = m_adapter.SetDeviceConfigs()[0];
  EXPECT_STREQ("192.168.1.146", stSent.stInfo.m_szIpAddress);
  EXPECT_EQ(1u << 5, stSent.stInfo.m_adwValue[2]);
  EXPECT_EQ(8060, stSent.nPort);
  EXPECT_EQ(0x46, stSent.abyMac[5]);

  m_view.m_strNewAddress.clear();
  Bind(kWindow, "", "");
  const int nSaves = m_nSaves.load();
  m_controller.SetSelectedRow(RowOf("10.8.8.47"));
  m_controller.OnAdd();
  EXPECT_FALSE(m_slots.Get(kWindow).HasDevice());
  EXPECT_EQ(nSaves + 1, m_nSaves.load());
  EXPECT_EQ(2, m_view.m_nEnded);
  EXPECT_EQ(1u, m_adapter.SetDeviceConfigs().size());
}

// Sorting: one direction flag for every column, flipping at each click; the address column by
// octets; the port column keeps the order.
TEST_F(QuickAddTest, SortingFlipsOnEveryClick) {
  Open({}, {PrivateReply(0x35, 1, 1, "192.168.1.10"), PrivateReply(0x35, 1, 2, "192.168.1.9"),
            PrivateReply(0x35, 1, 3, "192.168.1.100")},
       3);
  m_controller.OnColumnClick(DetectedRow::eAddress);
  const std::string strFirst = m_controller.Rows()[0].Column(DetectedRow::eAddress);
  m_controller.OnColumnClick(DetectedRow::eAddress);
  const std::string strSecond = m_controller.Rows()[0].Column(DetectedRow::eAddress);
  EXPECT_TRUE((strFirst == "192.168.1.9" && strSecond == "192.168.1.100") ||
              (strFirst == "192.168.1.100" && strSecond == "192.168.1.9"));
}

// Quit while login checks run: the checks not begun are dropped, the ones under way are waited
// for, and only with a bound; a check that never ends does not hold the dialog.
TEST_F(QuickAddTest, QuitCancelsQueuedChecksAndWaitsWithABound) {
  m_settings.SetDefaultDevicePassword("dflt");
  m_controller.OnOpen();
  // More replies than the pool has threads, all held at their login, which then succeeds (a
  // check that ended has logged out).
  for (int i = 0; i < 20; ++i) {
    const std::string strAddress = "192.168.1." + std::to_string(150 + i);
    m_adapter.AcceptLogin(strAddress, "admin", "dflt");
    m_adapter.HoldLogins(strAddress);
    m_adapter.Deliver(OnvifReply(strAddress.c_str()));
  }
  ASSERT_TRUE(DesktopTest::WaitUntil([&] { return m_adapter.CountOf("UserLogin") == 8; }));
  // The held logins go on only once Quit has dropped the queued checks, however late that
  // thread runs; the bound is then only a hang guard.
  m_controller.SetQuitWaitMs(60000);
  std::atomic<bool> bCancelSeen{false};
  std::thread release([this, &bCancelSeen] {
    bCancelSeen.store(DesktopTest::WaitUntil([this] { return m_controller.QuitCancels() == 1; }));
    m_adapter.Release();
  });
  // True: the checks under way ended within Quit's bound (false would say the bound ran out).
  const bool bEnded = m_controller.OnQuit();
  // Read before the join: Quit returned with the eight checks under way ended, not later.
  const std::size_t nLogouts = m_adapter.CountOf("UserLogout");
  release.join();
  EXPECT_TRUE(bCancelSeen.load());
  EXPECT_TRUE(bEnded);
  EXPECT_EQ(8u, nLogouts);
  EXPECT_EQ(1, m_view.m_nEnded);
  // Every check of the round has ended, the dropped ones too: the twelve that had not begun
  // never logged in.
  EXPECT_EQ(8u, m_adapter.CountOf("UserLogin"));

  // A check that never ends: Quit returns when its bound runs out.
  m_controller.SetQuitWaitMs(10);
  m_controller.OnDetect();
  m_adapter.HoldLogins("192.168.1.200");
  m_adapter.Deliver(OnvifReply("192.168.1.200"));
  ASSERT_TRUE(DesktopTest::WaitUntil([&] { return m_adapter.CountOf("UserLogin 192.168.1.200") == 1; }));
  EXPECT_FALSE(m_controller.OnQuit());
  EXPECT_EQ(2u, m_controller.QuitCancels());
  EXPECT_EQ(2, m_view.m_nEnded);
}

// A failed probe stop at detect leaves the detect button disabled and starts nothing.
TEST_F(QuickAddTest, FailedStopEndsTheDetect) {
  m_controller.OnOpen();
  m_adapter.SetResult("DeviceProbeStop", 1);
  m_adapter.ClearCalls();
  m_view.m_vecEnable.clear();
  m_controller.OnDetect();
  EXPECT_EQ((std::vector<std::string>{"DeviceProbeStop"}), m_adapter.Calls());
  EXPECT_EQ((std::vector<bool>{false}), m_view.m_vecEnable);
}
