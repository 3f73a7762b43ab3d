// The device manager's discovery over the real adapter and client library: the program runs in a
// network namespace "host" (kdh, 10.203.0.1) joined by a virtual Ethernet pair to a namespace
// "device" (kdd, 10.203.0.2) where two virtual devices answer the probe on port 8060: a camera
// whose record names an address of another network, and an 8-channel recorder whose record names
// the virtual device that serves its logins. Nothing leaves the machine; without namespaces (not
// root, no iproute2) the test skips.

#include <gtest/gtest.h>

#include <memory>

#include "CBrevanDeviceAdapter.h"
#include "CCapturedOutput.h"
#include "CDeviceManagerController.h"
#include "CDiscoveryDevice.h"
#include "CDiscoveryResponder.h"
#include "CVirtualDevice.h"
#include "KestoTestEnvironment.h"
#include "ManageTestKit.h"
#include "NetworkNamespace.h"

using namespace Orvane;

namespace {

constexpr uint32_t kDeviceAddress = 0x0ACB0002;  // 10.203.0.2

DeviceSim::tagDiscoveryDeviceSettings Responder(uint8_t byKind, uint8_t byChannels, uint8_t byMacLast,
                                                const char* pszAddress, uint16_t wPort) {
  DeviceSim::tagDiscoveryDeviceSettings stSettings;
  stSettings.stRecord = ManageTest::PrivateReply(byKind, byChannels, byMacLast, pszAddress, wPort);
  const uint8_t abyMac[6] = {0x02, 0x00, 0x00, 0x00, 0x03, byMacLast};
  std::memcpy(stSettings.stRecord.m_abyMacAddress, abyMac, 6);
  stSettings.strPassword = "probe-pw";
  return stSettings;
}

class DiscoveryNamespaceTest : public ::testing::Test, public ManageTest::CManageFixture {
 protected:
  void SetUp() override {
    std::string strReason;
    const bool bNamespaces = m_host.Create("dhost", strReason) && m_device.Create("ddevice", strReason);
    KESTO_NEEDS(bNamespaces, "a network namespace for the probe's multicast and broadcast (root, iproute2): "
                                 << strReason);
    KESTO_NEEDS(CNetworkNamespace::Connect(m_host, "kdh", "10.203.0.1/24", "02:00:00:00:03:ff", m_device,
                                           "kdd", "10.203.0.2/24"),
                "a virtual Ethernet pair between the test's network namespaces");
    // The devices' sockets are made on a thread inside the device namespace and stay there.
    RunOnOwnThread([&] {
      ASSERT_TRUE(m_device.Enter());
      DeviceSim::tagDeviceSettings stRecorder;
      stRecorder.eType = DeviceSim::eDeviceType::eNvr;
      stRecorder.dwChannels = 8;
      stRecorder.vecUsers = {{"op", "pw-9"}};
      m_pRecorder = std::make_unique<DeviceSim::CVirtualDevice>(stRecorder);
      ASSERT_EQ(0, m_pRecorder->Start(0, kDeviceAddress));
      m_pCamera = std::make_unique<DeviceSim::CDiscoveryDevice>(Responder(0x35, 1, 0x01, "192.168.77.5", 5050));
      m_pNvr = std::make_unique<DeviceSim::CDiscoveryDevice>(
          Responder(0xA7, 8, 0x02, "10.203.0.2", m_pRecorder->GetPort()));
      m_pCameraResponder = std::make_unique<DeviceSim::CDiscoveryResponder>(*m_pCamera);
      m_pNvrResponder = std::make_unique<DeviceSim::CDiscoveryResponder>(*m_pNvr);
      ASSERT_EQ(0, m_pCameraResponder->StartOnDiscoveryPort());
      ASSERT_EQ(0, m_pNvrResponder->StartOnDiscoveryPort());
    });
    m_vecNetworks = {CLocalNetworks::Of("10.203.0.1", "255.255.255.0")};
  }
  void TearDown() override {
    m_pCameraResponder.reset();
    m_pNvrResponder.reset();
    m_pRecorder.reset();
  }

  CNetworkNamespace m_host;
  CNetworkNamespace m_device;
  std::unique_ptr<DeviceSim::CVirtualDevice> m_pRecorder;
  std::unique_ptr<DeviceSim::CDiscoveryDevice> m_pCamera;
  std::unique_ptr<DeviceSim::CDiscoveryDevice> m_pNvr;
  std::unique_ptr<DeviceSim::CDiscoveryResponder> m_pCameraResponder;
  std::unique_ptr<DeviceSim::CDiscoveryResponder> m_pNvrResponder;
};

}  // namespace

// Both devices are found by the private discovery, after the ONVIF stage has reported the end of
// its probe (no ONVIF device answers in these namespaces); the recorder's channels are bound after a private login with the typed
// account (a wrong one is refused by the device); the camera of another network is re-addressed,
// and its responder's record holds the new address.
TEST_F(DiscoveryNamespaceTest, FindBindAndReaddressThroughTheAdapter) {
  RunOnOwnThread([&] {
    ASSERT_TRUE(m_host.Enter());
    CCapturedOutput log;
    ASSERT_EQ(0, Brevan_Start());
    {
      CBrevanDeviceAdapter adapter;
      ManageServices services{m_slots,    m_settings,         m_log, m_collector, m_clock, adapter,
                              m_shell,    m_services.fnText,  m_services.fnSaveDeviceList,
                              m_services.fnLocalNetworks};
      ManageTest::CFakeManagerView view;
      CDeviceManagerController controller(services, view);
      view.m_pController = &controller;
      controller.OnShow();
      controller.SetDiscoveryKinds(true, true, false);
      controller.OnDetectDevice();
      EXPECT_EQ((std::vector<bool>{false}), view.m_vecEnable);
      // The ONVIF probe runs its whole wait before the private stage starts.
      ASSERT_TRUE(view.PumpUntil(
          [&] { return view.m_vecEnable.size() == 2 && controller.DetectedRows().size() == 2; }, 90000));
      EXPECT_EQ((std::vector<bool>{false, true}), view.m_vecEnable);
      std::size_t nRecorder = 0;
      std::size_t nCamera = 0;
      for (std::size_t i = 0; i < 2; ++i) {
        const DetectedRow& stRow = controller.DetectedRows()[i];
        if (stRow.Column(DetectedRow::eAddress) == "10.203.0.2") nRecorder = i;
        if (stRow.Column(DetectedRow::eAddress) == "192.168.77.5") nCamera = i;
      }
      const DetectedRow& stRecorderRow = controller.DetectedRows()[nRecorder];
      EXPECT_EQ("02-00-00-00-03-02", stRecorderRow.Column(DetectedRow::eMac));
      EXPECT_EQ("8", stRecorderRow.Column(DetectedRow::eChannels));
      EXPECT_EQ(std::to_string(m_pRecorder->GetPort()), stRecorderRow.Column(DetectedRow::ePort));
      EXPECT_EQ("02-00-00-00-03-01", controller.DetectedRows()[nCamera].Column(DetectedRow::eMac));

      // The recorder: refused with a wrong password, bound with the right one.
      controller.SetSelectedDetected({nRecorder});
      controller.SetSelectedSlot(0);
      controller.SetAccount("op", "wrong");
      view.m_vecChannels = {0, 1};
      controller.OnAddOne();
      EXPECT_EQ((std::vector<std::string>{"IDS_LOGINFAIL"}), view.m_vecMessages);
      EXPECT_FALSE(m_slots.Get(0).HasDevice());
      controller.SetAccount("op", "pw-9");
      controller.OnAddOne();
      EXPECT_EQ(1u, view.m_vecMessages.size());
      EXPECT_EQ("10.203.0.2_0", m_slots.Get(0).m_strName);
      EXPECT_EQ("10.203.0.2_1", m_slots.Get(1).m_strName);
      EXPECT_EQ(1, m_slots.Get(1).m_nDevChannel);
      EXPECT_EQ(0xA7, m_slots.Get(1).m_nDevType);
      EXPECT_EQ("pw-9", m_slots.Get(1).m_strPassword);
      EXPECT_EQ(m_pRecorder->GetPort(), m_slots.Get(1).m_nPort);
      // The check's login was closed again.
      EXPECT_TRUE(DesktopTest::WaitUntil([&] { return m_pRecorder->LoggedInSessions().empty(); }));

      // The camera: another network, re-addressed on confirmation.
      ASSERT_EQ(1u, controller.DetectedRows().size());
      controller.SetSelectedDetected({0});
      controller.SetSelectedSlot(5);
      view.m_strNewAddress = "10.203.0.55";
      controller.OnAddOne();
      EXPECT_EQ("10.203.0.55", m_slots.Get(5).m_strIp);
      EXPECT_TRUE(DesktopTest::WaitUntil(
          [&] { return std::string(m_pCamera->Record().m_szIpAddress) == "10.203.0.55"; }));
      EXPECT_STREQ("10.203.0.2", m_pNvr->Record().m_szIpAddress);
      EXPECT_EQ((std::vector<std::string>{"3 10.203.0.2_0", "3 10.203.0.2_1", "3 192.168.77.5 --> 10.203.0.55"}),
                LogRows());
      ChannelRecordTable table;
      ASSERT_EQ(108, CDeviceListFile::Load(DeviceListPath(), table, m_secrets));
      EXPECT_EQ("10.203.0.55", table[5].m_strIp);
      EXPECT_EQ("02-00-00-00-03-02", table[1].m_strMAC);
    }
    Brevan_Stop();
    // No password, and no sealed form of one, in any line of the libraries or the program.
    const std::string strLog = log.Finish();
    // The captured lines, a failure's message among them, are shown again.
    std::fwrite(strLog.data(), 1, strLog.size(), stdout);
    EXPECT_FALSE(strLog.empty());
    for (const auto& vecRow : DesktopTest::Rows(DeviceListPath())) {
      if (!vecRow[8].second.empty()) {
        EXPECT_EQ(std::string::npos, strLog.find(vecRow[8].second));
      }
    }
    for (const char* pszSecret : {"pw-9", "wrong", "probe-pw", "480372"}) {
      EXPECT_EQ(std::string::npos, strLog.find(pszSecret)) << pszSecret;
    }
  });
}
