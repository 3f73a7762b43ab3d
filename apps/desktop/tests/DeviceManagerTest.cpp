// The device manager's controller over the scripted adapter and fake shell and view: the two
// discovery stages and the list of devices found, binding and removing devices, and the device
// settings buttons.

#include <gtest/gtest.h>

#include <thread>

#include "CCoreManageShell.h"
#include "CDeviceManagerController.h"
#include "CDiscoveryHub.h"
#include "CMotionLinkageFile.h"
#include "CRecordPlanFile.h"
#include "FolderHelpers.h"
#include "ManageTestKit.h"
#include "MediaStreamFormat.h"
#include "ProbeRecord.h"

using namespace Orvane;
using ManageTest::OnvifReply;
using ManageTest::PrivateReply;
using ManageTest::Record;

namespace {

class DeviceManagerTest : public ::testing::Test, public ManageTest::CManageFixture {
 protected:
  void SetUp() override {
    m_view.m_pController = &m_controller;
    m_controller.OnShow();
  }
  // The rows of the detected list as "type address MAC port channels".
  std::vector<std::string> Rows() const {
    std::vector<std::string> vecRows;
    for (const DetectedRow& stRow : m_controller.DetectedRows()) {
      vecRows.push_back(stRow.Column(DetectedRow::eType) + " " + stRow.Column(DetectedRow::eAddress) +
                        " " + stRow.Column(DetectedRow::eMac) + " " + stRow.Column(DetectedRow::ePort) +
                        " " + stRow.Column(DetectedRow::eChannels));
    }
    return vecRows;
  }
  // A round of the private discovery only, with these replies listed.
  void Discover(const std::vector<DeviceProbeInfo>& vecReplies) {
    m_controller.SetDiscoveryKinds(false, true, false);
    m_controller.OnDetectDevice();
    for (const DeviceProbeInfo& stReply : vecReplies) m_adapter.Deliver(stReply);
    m_view.Pump();
  }
  std::size_t RowIndex(const std::string& strAddress) const {
    for (std::size_t i = 0; i < m_controller.DetectedRows().size(); ++i) {
      if (m_controller.DetectedRows()[i].Column(DetectedRow::eAddress) == strAddress) return i;
    }
    return 999;
  }
  void Select(const std::vector<std::string>& vecAddresses, int32_t nSlot) {
    std::vector<std::size_t> vecRows;
    for (const std::string& strAddress : vecAddresses) vecRows.push_back(RowIndex(strAddress));
    m_controller.SetSelectedDetected(vecRows);
    m_controller.SetSelectedSlot(nSlot);
  }
  // DeviceInfo.xml as the program reads it back.
  ChannelRecordTable SavedList() {
    ChannelRecordTable table;
    CDeviceListFile::Load(DeviceListPath(), table, m_secrets);
    return table;
  }

  ManageTest::CFakeManagerView m_view;
  CDeviceManagerController m_controller{m_services, m_view};
};

bool Contains(const std::vector<std::string>& vecCalls, const std::string& strCall) {
  return std::find(vecCalls.begin(), vecCalls.end(), strCall) != vecCalls.end();
}

}  // namespace

// ONVIF stage: the library is started, stopped and started again; each reply is checked with the
// account typed into the dialog (copied at the start of the round) and completed from its blocks;
// one that refuses the account is never listed. The second stage starts only once the library's
// round is over and the checks have ended.
TEST_F(DeviceManagerTest, TwoStageRoundChecksOnvifRepliesBeforeThePrivateDiscovery) {
  m_adapter.AcceptLogin("192.168.1.30", "op", "pw1");
  m_adapter.SetBlock("192.168.1.30", 101, ManageTest::NetworkBlock("255.255.0.0", "192.168.1.1", "a0:b1:c2:d3:e4:f5"));
  m_adapter.SetBlock("192.168.1.30", 123, ManageTest::DeviceInfoBlock(0x00ABCDEF, "V5.0.1", 4));
  m_adapter.HoldLogins("192.168.1.30");
  m_controller.SetAccount("op", "pw1");
  m_controller.OnDetectDevice();
  // The account changed in the dialog after the start does not reach the round's checks.
  m_controller.SetAccount("other", "x");
  EXPECT_EQ((std::vector<std::string>{"StopP2PLanSearch"}), m_shell.Calls());
  EXPECT_EQ((std::vector<std::string>{"RegisterDetectOver", "DeviceProbeExStart 8060-8060",
                                      "DeviceProbeStop", "DeviceProbeExStart 8060-8060"}),
            m_adapter.Calls());
  EXPECT_EQ((std::vector<bool>{false}), m_view.m_vecEnable);
  m_adapter.Deliver(OnvifReply("192.168.1.30", 8899));
  m_adapter.Deliver(OnvifReply("192.168.1.31"));  // refuses every account
  m_adapter.Deliver(OnvifReply("192.168.1.30"));  // the same device again: no second check
  m_adapter.DetectOver();
  // The check of .30 is held: the second stage waits for it.
  EXPECT_TRUE(DesktopTest::WaitUntil([&] { return m_adapter.CountOf("UserLogin 192.168.1.31") == 1; }));
  m_view.Pump();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  m_view.Pump();
  EXPECT_EQ(0u, m_adapter.CountOf("DeviceProbeExStart2"));
  m_adapter.Release();
  ASSERT_TRUE(m_view.PumpUntil([&] { return m_adapter.CountOf("DeviceProbeExStart2") == 1; }));
  EXPECT_EQ((std::vector<bool>{false, true}), m_view.m_vecEnable);
  EXPECT_TRUE(Contains(m_shell.Calls(), "StartP2PLanSearch"));
  EXPECT_EQ(2u, m_adapter.CountOf("UserLogin 192.168.1.3"));
  for (const auto& stLogin : m_adapter.Logins()) {
    EXPECT_EQ(PROTOCOL_INDEX_ONVIF, stLogin.nProtocol);
    EXPECT_EQ("op", stLogin.strUser);
    EXPECT_EQ("pw1", stLogin.strPassword);
  }
  // The one login made is logged out again.
  EXPECT_EQ(1u, m_adapter.Logouts().size());
  ASSERT_EQ((std::vector<std::string>{"Onvif 192.168.1.30 A0-B1-C2-D3-E4-F5 8899 4"}), Rows());
  const DetectedRow& stRow = m_controller.DetectedRows()[0];
  EXPECT_EQ("00abcdef", stRow.Column(DetectedRow::eDeviceId));
  EXPECT_EQ("V5.0.1", stRow.Column(DetectedRow::eVersion));
  const Record stRecord = m_collector.List()[0];
  EXPECT_EQ("255.255.0.0", ProbeRecord::Text(stRecord, ProbeRecord::kMask));
  EXPECT_EQ(8060, ProbeRecord::U16(stRecord, ProbeRecord::kProbePort));
  EXPECT_EQ(8080, ProbeRecord::U16(stRecord, ProbeRecord::kPort80));
  EXPECT_EQ(554, ProbeRecord::U16(stRecord, ProbeRecord::kPort96));
  EXPECT_EQ("model-x", ProbeRecord::Text(stRecord, ProbeRecord::kInfoText1));
}

// Without an ONVIF library the end of its round never comes: the round goes on to the second
// stage at once instead of leaving the detect button disabled. Without the ONVIF box it starts
// there.
TEST_F(DeviceManagerTest, RoundsWithoutTheOnvifStage) {
  const struct {
    const char* pszName;
    bool bOnvifBox;
    int32_t nRegisterResult;
    std::vector<std::string> vecCalls;
  } aCases[] = {
      {"no ONVIF library", true, 1, {"RegisterDetectOver", "DeviceProbeExStart2 8060-8060"}},
      {"ONVIF box clear", false, 0, {"DeviceProbeExStart2 8060-8060"}},
  };
  for (const auto& stCase : aCases) {
    SCOPED_TRACE(stCase.pszName);
    m_adapter.ClearCalls();
    m_view.m_vecEnable.clear();
    m_adapter.SetResult("RegisterDetectOver", stCase.nRegisterResult);
    m_controller.SetDiscoveryKinds(stCase.bOnvifBox, true, false);
    m_controller.OnDetectDevice();
    // A round that ran before is stopped first.
    std::vector<std::string> vecCalls = m_adapter.Calls();
    if (!vecCalls.empty() && vecCalls[0] == "DeviceProbeStop") vecCalls.erase(vecCalls.begin());
    EXPECT_EQ(stCase.vecCalls, vecCalls);
    EXPECT_EQ((std::vector<bool>{false, true}), m_view.m_vecEnable);
    EXPECT_TRUE(m_controller.IsProbing());
  }
}

// The list leaves out devices bound to a slot (an ONVIF slot by its address, others by MAC) and
// takes a new firmware version into the slot and the file (a reply without a version changes
// nothing); it lists a device that answers twice once, drops unknown kinds, and adds P2P devices
// that no slot holds. One burst of replies is one rebuild.
TEST_F(DeviceManagerTest, DetectedListAgainstTheSlots) {
  Bind(3, "192.168.1.50", "00-1A-2B-3C-4D-05");
  m_slots.Update(3, [](ChannelRecord& stSlot) { stSlot.m_strSoftVersion = "old"; });
  Bind(4, "192.168.1.60", "");
  m_slots.Update(4, [](ChannelRecord& stSlot) { stSlot.m_strType = "Onvif"; });
  Bind(5, "VEXO-1", "VEXO-1", 0);
  m_controller.SetDiscoveryKinds(false, true, true);
  m_controller.OnDetectDevice();
  m_adapter.Deliver(PrivateReply(0x35, 1, 0x05, "192.168.1.50"));
  m_adapter.Deliver(PrivateReply(0xA7, 8, 0x07, "192.168.1.70"));
  m_adapter.Deliver(PrivateReply(0xA7, 8, 0x07, "192.168.1.70"));
  m_adapter.Deliver(PrivateReply(0x99, 1, 0x08, "192.168.1.80"));
  Record stOnvif{};
  ProbeRecord::SetText(stOnvif, ProbeRecord::kAddress, "192.168.1.60");
  ProbeRecord::SetU32(stOnvif, ProbeRecord::kOrigin, 1001);
  m_collector.Append(stOnvif);
  m_collector.AppendP2P("VEXO-1", "p1");
  m_collector.AppendP2P("VEXO-2", "p2");
  // One rebuild for the whole burst, and the search line's settling.
  EXPECT_EQ(2u, m_view.Pump());
  EXPECT_EQ((std::vector<std::string>{" 192.168.1.70 00-1A-2B-3C-4D-07 5050 8",
                                      "Vexonet VEXO-2 VEXO-2 0 1"}),
            Rows());
  EXPECT_EQ("old", m_slots.Get(3).m_strSoftVersion);
  EXPECT_EQ(0, m_nDiskReloads.load());

  // A record that reports a version (as an ONVIF check fills it) for the bound MAC.
  Record stNewer{};
  const uint8_t abyMac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x05};
  std::memcpy(stNewer.data() + ProbeRecord::kMac, abyMac, 6);
  stNewer[0] = 0x35;
  ProbeRecord::SetText(stNewer, ProbeRecord::kVersion, "V2.0");
  m_collector.Append(stNewer);
  m_view.Pump();
  EXPECT_EQ("V2.0", m_slots.Get(3).m_strSoftVersion);
  EXPECT_EQ(1, m_nDiskReloads.load());
  EXPECT_EQ("V2.0", SavedList()[3].m_strSoftVersion);
}

// ">" binds with the account typed into the dialog; onto a taken slot nothing is bound but the
// file is written; ONVIF devices of several channels go to the first free slot with one channel;
// P2P rows bind without the network test; a device of another network is re-addressed first.
TEST_F(DeviceManagerTest, AddOneBindsBySlotAndKind) {
  m_controller.SetAccount("op", "pw1");
  Discover({PrivateReply(0x35, 1, 0x01, "192.168.1.11", 6000), PrivateReply(0x35, 1, 0x02, "192.168.1.12")});
  m_collector.AppendP2P("VEXO-9", "p9");
  m_view.Pump();

  Select({"192.168.1.11"}, 7);
  m_controller.OnAddOne();
  const ChannelRecord stSlot = m_slots.Get(7);
  EXPECT_EQ("192.168.1.11", stSlot.m_strIp);
  EXPECT_EQ("192.168.1.11", stSlot.m_strName);
  EXPECT_EQ("00-1A-2B-3C-4D-01", stSlot.m_strMAC);
  EXPECT_EQ("op", stSlot.m_strUserName);
  EXPECT_EQ("pw1", stSlot.m_strPassword);
  EXPECT_EQ(6000, stSlot.m_nPort);
  EXPECT_EQ(1, stSlot.m_nDevChannelNum);
  EXPECT_EQ("off", stSlot.m_strLinkText);
  EXPECT_EQ(kRecordOff, stSlot.m_strRecordState);
  EXPECT_EQ("8", stSlot.m_strChannel);
  EXPECT_EQ((std::vector<std::string>{"StartReconnect 7", "SetItemTipText 7 192.168.1.11"}), m_shell.Calls());
  EXPECT_EQ((std::vector<std::string>{"3 192.168.1.11"}), LogRows());
  EXPECT_EQ(999u, RowIndex("192.168.1.11"));
  EXPECT_EQ("pw1", SavedList()[7].m_strPassword);

  // Onto the taken slot: nothing, but the file is written again.
  const int nSaves = m_nSaves.load();
  Select({"192.168.1.12"}, 7);
  m_controller.OnAddOne();
  EXPECT_EQ("192.168.1.11", m_slots.Get(7).m_strIp);
  EXPECT_EQ(nSaves + 1, m_nSaves.load());
  EXPECT_NE(999u, RowIndex("192.168.1.12"));

  // P2P.
  Select({"VEXO-9"}, 7);
  m_controller.OnAddOne();
  EXPECT_EQ("192.168.1.11", m_slots.Get(7).m_strIp);
  Select({"VEXO-9"}, 0);
  m_controller.OnAddOne();
  EXPECT_EQ("VEXO-9", m_slots.Get(0).m_strIp);
  EXPECT_EQ("VEXO-9", m_slots.Get(0).m_strMAC);
  EXPECT_EQ("VEXO-9", m_slots.Get(0).m_strCloudId);
  EXPECT_TRUE(m_slots.Get(0).IsP2P());

  // Nothing selected: the tips.
  m_shell.Clear();
  m_controller.SetSelectedDetected({});
  m_controller.OnAddOne();
  Select({"192.168.1.12"}, -1);
  m_controller.OnAddOne();
  EXPECT_EQ((std::vector<std::string>{"ShowTip IDS_TIP_DEVICE_NOT_SELECT", "ShowTip IDS_TIP_CHANNEL_NOT_SELECT"}),
            m_shell.Calls());
}

// A device password that cannot be sealed (no key file can be made): the list is not written,
// neither with an empty password nor in clear, and the user is told so.
TEST_F(DeviceManagerTest, RefusedSaveIsShownAndWritesNothing) {
  ASSERT_TRUE(DesktopTest::WriteFile(m_folder.Sub("key"), "not a folder"));
  m_controller.SetAccount("op", "pw1");
  Discover({PrivateReply(0x35, 1, 0x01, "192.168.1.11", 6000)});
  Select({"192.168.1.11"}, 7);
  m_controller.OnAddOne();
  EXPECT_EQ("192.168.1.11", m_slots.Get(7).m_strIp);
  EXPECT_EQ(std::vector<std::string>{"IDS_DEVICE_LIST_NOT_SAVED"}, m_view.m_vecMessages);
  EXPECT_FALSE(DesktopTest::Exists(DeviceListPath()));
}

// A device outside the PC's networks: confirmed, the single device is bound under the new
// address (logged old --> new) and the device is sent its new address over the discovery
// protocol; declined, nothing is sent or bound and the file is still written. A recorder of
// another network is never bound.
TEST_F(DeviceManagerTest, DeviceOfAnotherNetworkIsReaddressed) {
  Discover({PrivateReply(0x35, 1, 0x21, "10.9.9.21"), PrivateReply(0xA7, 8, 0x22, "10.9.9.22")});
  m_view.m_strNewAddress = "192.168.1.121";
  Select({"10.9.9.21"}, 2);
  m_controller.OnAddOne();
  EXPECT_EQ("192.168.1.121", m_slots.Get(2).m_strIp);
  EXPECT_EQ("192.168.1.121", m_slots.Get(2).m_strName);
  EXPECT_EQ((std::vector<std::string>{"3 10.9.9.21 --> 192.168.1.121"}), LogRows());
  ASSERT_EQ(1u, m_adapter.SetDeviceConfigs().size());
  const auto stSent = m_adapter.SetDeviceConfigs()[0];
  EXPECT_EQ(8060, stSent.nPort);
  EXPECT_EQ(0x21, stSent.abyMac[5]);
  EXPECT_STREQ("192.168.1.121", stSent.stInfo.m_szIpAddress);
  EXPECT_EQ(1u << 5, stSent.stInfo.m_adwValue[2]);
  // Tip unchanged for a re-addressed device.
  EXPECT_EQ((std::vector<std::string>{"StartReconnect 2"}), m_shell.Calls());

  Select({"10.9.9.22"}, 3);
  m_controller.OnAddOne();
  EXPECT_FALSE(m_slots.Get(3).HasDevice());
  EXPECT_EQ(2u, m_adapter.SetDeviceConfigs().size());
  m_view.m_strNewAddress.clear();
  const int nSaves = m_nSaves.load();
  m_controller.OnAddOne();
  EXPECT_EQ(2u, m_adapter.SetDeviceConfigs().size());
  EXPECT_EQ(nSaves + 1, m_nSaves.load());
}

// A recorder: a login checks the typed account first (a refusal shows IDS_LOGINFAIL and binds
// nothing); its checked channels are bound from the selected slot on, each with that account,
// the recorder's name and "_n", its channel and the recorder's kind; the check's login is closed.
TEST_F(DeviceManagerTest, RecorderChannelsAfterAPrivateLogin) {
  Discover({PrivateReply(0xA7, 8, 0x31, "192.168.1.31", 5051)});
  m_controller.SetAccount("op", "bad");
  m_adapter.AcceptLogin("192.168.1.31", "op", "good");
  m_view.m_vecChannels = {0, 3};
  Select({"192.168.1.31"}, 10);
  m_controller.OnAddOne();
  EXPECT_EQ((std::vector<std::string>{"IDS_LOGINFAIL"}), m_view.m_vecMessages);
  EXPECT_FALSE(m_slots.Get(10).HasDevice());
  EXPECT_EQ(-1, m_view.m_nNvrCount);

  m_controller.SetAccount("op", "good");
  Bind(11, "192.168.1.99", "");  // taken: the second channel goes to 12
  m_controller.OnAddOne();
  const auto vecLogins = m_adapter.Logins();
  ASSERT_EQ(2u, vecLogins.size());
  EXPECT_EQ(PROTOCOL_INDEX_PRIVATE, vecLogins[1].nProtocol);
  EXPECT_EQ(5051u, vecLogins[1].dwPort);
  EXPECT_EQ(1u, m_adapter.Logouts().size());
  EXPECT_EQ(8, m_view.m_nNvrCount);
  const ChannelRecord stFirst = m_slots.Get(10);
  const ChannelRecord stSecond = m_slots.Get(12);
  EXPECT_EQ("192.168.1.31_0", stFirst.m_strName);
  EXPECT_EQ("192.168.1.31_3", stSecond.m_strName);
  EXPECT_EQ(0, stFirst.m_nDevChannel);
  EXPECT_EQ(3, stSecond.m_nDevChannel);
  EXPECT_EQ(0xA7, stSecond.m_nDevType);
  EXPECT_EQ(8, stSecond.m_nDevChannelNum);
  EXPECT_EQ("op", stSecond.m_strUserName);
  EXPECT_EQ("good", stSecond.m_strPassword);
  EXPECT_EQ(stFirst.m_strMAC, stSecond.m_strMAC);
  EXPECT_EQ((std::vector<std::string>{"3 192.168.1.31_0", "3 192.168.1.31_3"}), LogRows());
  EXPECT_TRUE(m_controller.DetectedRows().empty());
  const ChannelRecordTable table = SavedList();
  EXPECT_EQ("192.168.1.31_3", table[12].m_strName);
  EXPECT_EQ(167, table[12].m_nDevType);
}

// ">>": binds from the selected slot on until the slots run out, then says so; bound rows leave
// the list together, and a slot with a device added by hand (no MAC) is never taken as free.
TEST_F(DeviceManagerTest, AddSelectedUntilTheSlotsRunOut) {
  for (int32_t i = 0; i < kWindowCount; ++i) {
    if (i != 104 && i != 107) Bind(i, "192.168.1." + std::to_string(200 + i % 50), "");
  }
  Discover({PrivateReply(0x35, 1, 0x41, "192.168.1.41"), PrivateReply(0x35, 1, 0x42, "192.168.1.42"),
            PrivateReply(0x35, 1, 0x43, "192.168.1.43")});
  Select({"192.168.1.41", "192.168.1.42", "192.168.1.43"}, 100);
  m_controller.OnAddSelected();
  EXPECT_EQ("192.168.1.41", m_slots.Get(104).m_strIp);
  EXPECT_EQ("192.168.1.42", m_slots.Get(107).m_strIp);
  EXPECT_EQ("192.168.1.200", m_slots.Get(100).m_strIp);
  EXPECT_TRUE(Contains(m_shell.Calls(), "ShowTip IDS_DEVICE_COUNT_LIMIT"));
  EXPECT_EQ((std::vector<std::string>{" 192.168.1.43 00-1A-2B-3C-4D-43 5050 1"}), Rows());
}

// "<": a device of its own goes back into the list (with its port and channel count) and writes
// code 5; a recorder's channel does not; a P2P window is closed as such; the slot is reset and
// its window closed. "<<" declined changes nothing but writes the file.
TEST_F(DeviceManagerTest, RemovingDevices) {
  Bind(0, "192.168.1.5", "00-1A-2B-3C-4D-05", 6000);
  m_slots.Update(0, [](ChannelRecord& stSlot) { stSlot.m_nDevChannelNum = 1; stSlot.m_strName = "cam"; });
  Bind(1, "192.168.1.6", "00-1A-2B-3C-4D-06");
  m_slots.Update(1, [](ChannelRecord& stSlot) { stSlot.m_nDevChannel = 2; stSlot.m_nDevType = 167; });
  Bind(2, "VEXO-3", "VEXO-3", 3);
  m_slots.Update(2, [](ChannelRecord& stSlot) { stSlot.m_strType = "Vexonet"; });

  m_view.m_bConfirm = false;
  const int nSaves = m_nSaves.load();
  m_controller.OnRemoveAll();
  EXPECT_EQ(nSaves + 1, m_nSaves.load());
  EXPECT_EQ("192.168.1.5", SavedList()[0].m_strIp);
  EXPECT_TRUE(m_shell.Calls().empty());

  for (int32_t nSlot : {0, 1, 2}) {
    m_controller.SetSelectedSlot(nSlot);
    m_controller.OnRemoveOne();
  }
  EXPECT_EQ((std::vector<std::string>{"DeleteRecordPlan 0", "StopWindowRecord 0 0", "CloseWindowStream 0",
                                      "ResetWindowOverlays 0", "DeleteRecordPlan 1", "StopWindowRecord 1 0",
                                      "CloseWindowStream 1", "ResetWindowOverlays 1", "CloseP2PWindow 2",
                                      "DeleteRecordPlan 2", "StopWindowRecord 2 0", "CloseWindowStream 2",
                                      "ResetWindowOverlays 2"}),
            m_shell.Calls());
  EXPECT_EQ((std::vector<std::string>{" 192.168.1.5 00-1A-2B-3C-4D-05 6000 1", "Vexonet VEXO-3 VEXO-3 3 1"}), Rows());
  EXPECT_EQ((std::vector<std::string>{"5 cam", "5 VEXO-3"}), LogRows());
  const ChannelRecord stReset = m_slots.Get(1);
  EXPECT_FALSE(stReset.HasDevice());
  EXPECT_EQ(5050, stReset.m_nPort);
  EXPECT_EQ(0, stReset.m_nDevChannel);
  EXPECT_EQ(1, stReset.m_nDevChannelNum);
  EXPECT_EQ(0, stReset.m_nDevType);
  EXPECT_EQ("2", stReset.m_strChannel);
  EXPECT_EQ("", stReset.m_strMAC);
  EXPECT_FALSE(SavedList()[0].HasDevice());
}

// Manual add: the address of a listed device takes its row (type, MAC, version, port) and the
// row goes; P2P is never matched to a row; otherwise the given values with the first free slot.
TEST_F(DeviceManagerTest, ManualAdd) {
  Discover({PrivateReply(0x35, 1, 0x51, "192.168.1.51", 7000)});
  m_controller.SetSelectedSlot(-1);
  m_controller.OnManualAdd();
  EXPECT_EQ(0, m_view.m_nAddDeviceRuns);
  m_controller.SetSelectedSlot(1);
  m_controller.OnManualAdd();
  EXPECT_EQ(1, m_view.m_nAddDeviceRuns);
  m_controller.AddManualDevice("192.168.1.51", "5050", "u", "", CDeviceManagerController::kProtocolPrivate);
  EXPECT_EQ("00-1A-2B-3C-4D-51", m_slots.Get(1).m_strMAC);
  EXPECT_EQ(7000, m_slots.Get(1).m_nPort);
  EXPECT_EQ("", m_slots.Get(1).m_strPassword);
  EXPECT_TRUE(m_controller.DetectedRows().empty());
  m_controller.AddManualDevice("10.1.1.1", "80", "admin", "p", CDeviceManagerController::kProtocolOnvif);
  EXPECT_EQ("Onvif", m_slots.Get(2).m_strType);
  EXPECT_EQ(80, m_slots.Get(2).m_nPort);
  EXPECT_EQ("", m_slots.Get(2).m_strMAC);
  m_controller.AddManualDevice("VEXO-7", "5", "admin", "p", CDeviceManagerController::kProtocolP2P);
  const ChannelRecord stP2P = m_slots.Get(3);
  EXPECT_EQ("Vexonet", stP2P.m_strType);
  EXPECT_EQ("VEXO-7", stP2P.m_strMAC);
  EXPECT_EQ("VEXO-7", stP2P.m_strCloudId);
  EXPECT_EQ(5, stP2P.m_nPort);
  EXPECT_EQ((std::vector<std::string>{"3 192.168.1.51", "3 10.1.1.1", "3 VEXO-7"}), LogRows());
  // The slot of the ONVIF device added by hand (no MAC) is not free for the next add.
  m_controller.SetSelectedSlot(2);
  m_controller.AddManualDevice("10.1.1.2", "80", "admin", "p", CDeviceManagerController::kProtocolOnvif);
  EXPECT_EQ("10.1.1.1", m_slots.Get(2).m_strIp);
  EXPECT_EQ("10.1.1.2", m_slots.Get(4).m_strIp);
}

// The clock of three checked slots, one without a MAC: two clock blocks (112, 24 bytes of the
// local time) on the windows' logins and two log rows.
TEST_F(DeviceManagerTest, ClockOfTheCheckedDevices) {
  Bind(0, "192.168.1.1", "AA");
  Bind(1, "192.168.1.2", "");
  Bind(2, "192.168.1.3", "BB");
  m_slots.LoginHandle(0).store(7);
  for (int32_t i : {0, 1, 2}) m_controller.SetSlotChecked(i, true);
  m_controller.OnCheckTime();
  const auto vecWrites = m_adapter.ConfigWrites();
  ASSERT_EQ(2u, vecWrites.size());
  EXPECT_EQ(7, vecWrites[0].hUser);
  EXPECT_EQ(-1, vecWrites[1].hUser);
  EXPECT_EQ(112u, vecWrites[0].dwCommand);
  EXPECT_EQ(0xFFFFFFFFu, vecWrites[0].dwAssist);
  ASSERT_EQ(24u, vecWrites[0].vecData.size());
  const int32_t anExpected[6] = {2024, 5, 6, 10, 20, 30};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(static_cast<uint32_t>(anExpected[i]), MediaStreamFormat::GetLE32(vecWrites[0].vecData.data() + 4 * i));
  }
  EXPECT_EQ((std::vector<std::string>{"6 192.168.1.1", "6 192.168.1.3"}), LogRows());
}

// Network settings: a private device's change goes out over the discovery protocol to the
// record's 16-bit port (8060 when it is 0, whatever the next port holds) and a failure shows
// IDS_MSGCFGFAIL; an ONVIF device gets blocks 102 (assist 4, then 1) on a session of its own that
// is always closed, also when the dialog is cancelled; a refused ONVIF login opens no dialog.
TEST_F(DeviceManagerTest, NetworkSettingsOfADetectedDevice) {
  DeviceProbeInfo stPrivate = PrivateReply(0x35, 1, 0x61, "192.168.1.61");
  stPrivate.m_awValue[0] = 0;
  stPrivate.m_awValue[1] = 1;  // the 32 bits at 74 read 65536
  m_adapter.AcceptLogin("192.168.1.62", "admin", "480372");
  m_adapter.SetBlock("192.168.1.62", 101, ManageTest::NetworkBlock("255.255.255.0", "192.168.1.1", "10:20:30:40:50:60"));
  m_adapter.SetBlock("192.168.1.62", 123, ManageTest::DeviceInfoBlock(1, "v", 1));
  m_controller.SetDiscoveryKinds(true, true, false);
  m_controller.OnDetectDevice();
  m_adapter.Deliver(OnvifReply("192.168.1.62"));
  m_adapter.Deliver(stPrivate);
  m_adapter.DetectOver();
  ASSERT_TRUE(m_view.PumpUntil([&] { return m_controller.DetectedRows().size() == 2; }));

  m_view.m_vecNetworkInputs = {"192.168.1.161", "255.255.255.0", "192.168.1.1", "5050"};
  Select({"192.168.1.61"}, -1);
  m_controller.OnConfigDevice();
  EXPECT_EQ("192.168.1.61", ProbeRecord::Text(m_view.m_stSettingsRecord, ProbeRecord::kAddress));
  ASSERT_EQ(1u, m_adapter.SetDeviceConfigs().size());
  EXPECT_EQ(8060, m_adapter.SetDeviceConfigs()[0].nPort);
  EXPECT_STREQ("192.168.1.161", m_adapter.SetDeviceConfigs()[0].stInfo.m_szIpAddress);
  EXPECT_EQ((1u << 5) | (1u << 6) | (1u << 7) | (1u << 11), m_adapter.SetDeviceConfigs()[0].stInfo.m_adwValue[2]);
  EXPECT_TRUE(m_view.m_vecMessages.empty());
  m_adapter.SetResult("DeviceProbeSetDeviceConfig", 1);
  m_controller.OnConfigDevice();
  EXPECT_EQ((std::vector<std::string>{"IDS_MSGCFGFAIL"}), m_view.m_vecMessages);

  // ONVIF: cancelled, then saved.
  m_adapter.ClearCalls();
  m_view.m_vecNetworkInputs.clear();
  Select({"192.168.1.62"}, -1);
  m_controller.OnConfigDevice();
  EXPECT_EQ("Onvif", ProbeRecord::Text(m_view.m_stSettingsRecord, ProbeRecord::kProtocolText));
  EXPECT_EQ("255.255.255.0", ProbeRecord::Text(m_view.m_stSettingsRecord, ProbeRecord::kMask));
  EXPECT_EQ(0u, m_adapter.CountOf("SetConfigV2"));
  EXPECT_EQ(1u, m_adapter.Logouts().size());
  m_view.m_vecNetworkInputs = {"192.168.1.162", "255.255.0.0", "192.168.1.254", "80"};
  m_controller.OnConfigDevice();
  const auto vecWrites = m_adapter.ConfigWrites();
  ASSERT_EQ(2u, vecWrites.size());
  EXPECT_EQ(102u, vecWrites[0].dwCommand);
  EXPECT_EQ(4u, vecWrites[0].dwAssist);
  ASSERT_EQ(72u, vecWrites[0].vecData.size());
  EXPECT_EQ(1u, MediaStreamFormat::GetLE32(vecWrites[0].vecData.data()));
  EXPECT_STREQ("192.168.1.162", reinterpret_cast<const char*>(vecWrites[0].vecData.data() + 4));
  EXPECT_STREQ("255.255.0.0", reinterpret_cast<const char*>(vecWrites[0].vecData.data() + 20));
  EXPECT_STREQ("192.168.1.254", reinterpret_cast<const char*>(vecWrites[0].vecData.data() + 36));
  EXPECT_STREQ("10:20:30:40:50:60", reinterpret_cast<const char*>(vecWrites[0].vecData.data() + 52));
  EXPECT_EQ(1u, vecWrites[1].dwAssist);
  EXPECT_EQ((std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}), vecWrites[1].vecData);
  EXPECT_EQ(2u, m_adapter.Logouts().size());
  EXPECT_EQ(1u, m_view.m_vecMessages.size());

  // A refused ONVIF login: no dialog.
  m_adapter.AcceptLogin("192.168.1.62", "admin", "changed");
  m_view.m_stSettingsRecord = {};
  m_controller.OnConfigDevice();
  EXPECT_EQ("", ProbeRecord::Text(m_view.m_stSettingsRecord, ProbeRecord::kAddress));
}

// Rename: the same name writes nothing; a new one writes code 4 "old --> new", the window's tip
// and the file. The firmware upgrade gets a row per checked slot with a device, IDS_IDLE in a
// local network and IDS_NET_ERROR outside, and the slots are unchecked.
TEST_F(DeviceManagerTest, RenameAndUpgradeRows) {
  Bind(5, "192.168.1.55", "CC");
  m_slots.Update(5, [](ChannelRecord& stSlot) { stSlot.m_strName = "door"; });
  m_controller.SetSelectedSlot(5);
  m_view.m_strNewName = "door";
  const int nSaves = m_nSaves.load();
  m_controller.OnModifyName();
  EXPECT_EQ(nSaves, m_nSaves.load());
  EXPECT_TRUE(LogRows().empty());
  m_view.m_strNewName = "gate";
  m_controller.OnModifyName();
  EXPECT_EQ((std::vector<std::string>{"4 door --> gate"}), LogRows());
  EXPECT_EQ("gate", SavedList()[5].m_strName);
  EXPECT_TRUE(Contains(m_shell.Calls(), "SetItemTipText 5 gate"));

  Bind(6, "10.0.0.66", "DD");
  for (int32_t i : {5, 6, 7}) m_controller.SetSlotChecked(i, true);
  m_controller.OnDeviceUpdate();
  ASSERT_TRUE(m_view.m_pUpgrade);
  EXPECT_EQ("DS_DEVICE_UPDATE", m_view.m_strUpgradeTitle);
  ASSERT_EQ(2u, m_view.m_pUpgrade->RowCount());
  EXPECT_EQ("IDS_IDLE", m_view.m_pUpgrade->StateText(0));
  EXPECT_EQ("IDS_NET_ERROR", m_view.m_pUpgrade->StateText(1));
  EXPECT_EQ(6, m_view.m_pUpgrade->RowDevice(1).nWindow);
  for (int32_t i : {5, 6, 7}) EXPECT_FALSE(m_controller.IsSlotChecked(i));
}

// The address column sorts by octets, the first click ascending, the next descending.
TEST_F(DeviceManagerTest, SortingByAddress) {
  Discover({PrivateReply(0x35, 1, 1, "10.0.0.10"), PrivateReply(0x35, 1, 2, "9.255.255.255"),
            PrivateReply(0x35, 1, 3, "10.0.0.9")});
  const auto fnAddresses = [this] {
    std::vector<std::string> vecAddresses;
    for (const DetectedRow& stRow : m_controller.DetectedRows()) vecAddresses.push_back(stRow.Column(DetectedRow::eAddress));
    return vecAddresses;
  };
  m_controller.OnColumnClick(DetectedRow::eAddress);
  const std::vector<std::string> vecFirst = fnAddresses();
  m_controller.OnColumnClick(DetectedRow::eAddress);
  const std::vector<std::string> vecSecond = fnAddresses();
  // The direction is the program's: whichever came first, the two clicks are opposite orders.
  const std::vector<std::string> vecAscending = {"9.255.255.255", "10.0.0.9", "10.0.0.10"};
  const std::vector<std::string> vecDescending(vecAscending.rbegin(), vecAscending.rend());
  EXPECT_TRUE((vecFirst == vecAscending && vecSecond == vecDescending) ||
              (vecFirst == vecDescending && vecSecond == vecAscending));
  // Ports do not order.
  m_controller.OnColumnClick(DetectedRow::ePort);
  EXPECT_EQ(vecSecond, fnAddresses());
}

// The controller on the headless core, through the services of the core and its window
// operations (CCoreManageShell): replies reach the core's results, a bound window connects (the
// adapter is not started here, so the attempt fails), the device list lands in the data root and
// the storage check is asked to reload; removing the device drops its plan row and raises the
// plan reload.
TEST(DeviceManagerOnCoreTest, ServicesAndWindowOperationsOfTheCore) {
  DesktopTest::PinTimeZoneToUtc();
  const DesktopTest::CTempFolder folder;
  CreateFolders(folder.Sub("config"));
  ASSERT_TRUE(DesktopTest::WriteFile(
      folder.Sub("config/RecordTimeInfo.xml"),
      "<RecordTimeInfo><RecordTime MAC=\"00-1A-2B-3C-4D-15\" name=\"c\" nDevChannel=\"0\" enable=\"1\" "
      "time=\"\"/></RecordTimeInfo>"));
  DesktopTest::CFakeClock clock(DesktopTest::UtcTime(2024, 5, 6, 9, 0, 0));
  DesktopTest::CRecordingPlayer player;
  DesktopTest::CEventObserver observer;
  KestoPlatform::CSecretBox secrets(folder.Sub("key/secret.key"));
  CoreOptions options = DesktopTest::TestCoreOptions(folder.Path(), clock, player, observer, secrets);
  options.bStartAdapter = false;
  options.dwReconnectSpacingMs = 10;
  COrvaneCore core(options);
  core.Initialise();
  ManageTest::CScriptedAdapter adapter;
  CCoreManageShell shell(core);
  ManageServices services = ManageServices::Of(core, adapter, shell);
  services.fnLocalNetworks = [] { return std::vector<LocalNetwork>{CLocalNetworks::Of("192.168.1.1", "255.255.255.0")}; };
  {
    ManageTest::CFakeManagerView view;
    CDeviceManagerController controller(services, view);
    view.m_pController = &controller;
    controller.OnShow();
    controller.SetDiscoveryKinds(false, true, false);
    controller.OnDetectDevice();
    adapter.Deliver(PrivateReply(0x35, 1, 0x15, "192.168.1.15"));
    ASSERT_TRUE(view.PumpUntil([&] { return controller.DetectedRows().size() == 1; }));
    ASSERT_EQ(1u, core.Discovery().List().size());
    core.Storage().DiskMapChanged().store(false);
    controller.SetSelectedDetected({0});
    controller.SetSelectedSlot(0);
    controller.OnAddOne();
    EXPECT_TRUE(DesktopTest::WaitUntil([&] { return observer.Statuses(0).size() >= 2; }));
    EXPECT_EQ(eLinkConnecting, observer.Statuses(0).front());
    EXPECT_TRUE(core.Storage().DiskMapChanged().load());
    ChannelRecordTable table;
    ASSERT_EQ(108, CDeviceListFile::Load(core.ConfigPath("DeviceInfo.xml"), table, secrets));
    EXPECT_EQ("00-1A-2B-3C-4D-15", table[0].m_strMAC);
    ASSERT_TRUE(core.Engine().WaitReconnectsIdle(60000));

    core.Plans().PlanChanged().store(false);
    controller.OnRemoveOne();
    EXPECT_TRUE(core.Plans().PlanChanged().load());
    EXPECT_TRUE(CRecordPlanFile::Load(core.ConfigPath("RecordTimeInfo.xml")).empty());
    EXPECT_FALSE(core.Slots().Get(0).HasDevice());
  }
  CDiscoveryHub::Instance().Attach(nullptr);
  core.Shutdown();
}

// A device added by hand is known to its record plans and motion linkages by its address and
// port. When the network settings move it to another address and port, its window follows it
// there and its plan and linkage rows take the new key (other devices' rows stay as they were),
// the device list is saved and the plan reloaded; a change the device refused moves nothing.
TEST(DeviceManagerOnCoreTest, AHandAddedDeviceKeepsItsPlansAndLinkagesThroughAnAddressChange) {
  DesktopTest::PinTimeZoneToUtc();
  const DesktopTest::CTempFolder folder;
  CreateFolders(folder.Sub("config"));
  const std::string strPlans = folder.Sub("config/RecordTimeInfo.xml");
  const std::string strLinkages = folder.Sub("config/MotionRecordInfo.xml");
  ASSERT_TRUE(DesktopTest::WriteFile(
      folder.Sub("config/DeviceInfo.xml"),
      "<DeviceInfo><Device channel=\"1\" type=\"\" ip=\"192.168.1.15\" name=\"door\" cloudId=\"\" MAC=\"\" "
      "softVersion=\"\" userName=\"admin\" password=\"\" nPort=\"5050\" nDevChannel=\"0\" nDevChannelNum=\"1\" "
      "nDevType=\"0\"/></DeviceInfo>"));
  ASSERT_TRUE(DesktopTest::WriteFile(
      strPlans, "<RecordTimeInfo><RecordTime MAC=\"192.168.1.15:5050\" name=\"door\" nDevChannel=\"0\" enable=\"1\" "
                "time=\"\"/><RecordTime MAC=\"192.168.1.16:5050\" name=\"yard\" nDevChannel=\"0\" enable=\"1\" "
                "time=\"\"/></RecordTimeInfo>"));
  ASSERT_TRUE(DesktopTest::WriteFile(
      strLinkages, "<MotionRecordInfo><MotionRecord srcMAC=\"192.168.1.15:5050\" nSrcDevChannel=\"0\" endTime=\"30\" "
                   "enable=\"1\"/><MotionRecord srcMAC=\"00-1A-2B-3C-4D-16\" nSrcDevChannel=\"0\" endTime=\"9\" "
                   "enable=\"1\"/></MotionRecordInfo>"));
  DesktopTest::CFakeClock clock(DesktopTest::UtcTime(2024, 5, 6, 9, 0, 0));
  DesktopTest::CRecordingPlayer player;
  DesktopTest::CEventObserver observer;
  KestoPlatform::CSecretBox secrets(folder.Sub("key/secret.key"));
  CoreOptions options = DesktopTest::TestCoreOptions(folder.Path(), clock, player, observer, secrets);
  options.bStartAdapter = false;
  options.dwReconnectSpacingMs = 10;
  COrvaneCore core(options);
  core.Initialise();
  ASSERT_EQ("192.168.1.15:5050", core.Slots().Get(0).DeviceKey());
  ManageTest::CScriptedAdapter adapter;
  CCoreManageShell shell(core);
  ManageServices services = ManageServices::Of(core, adapter, shell);
  services.fnLocalNetworks = [] { return std::vector<LocalNetwork>{CLocalNetworks::Of("192.168.1.1", "255.255.255.0")}; };
  auto fnPlanKeys = [&] {
    std::vector<std::string> vecKeys;
    for (const RecordPlanEntry& stEntry : CRecordPlanFile::Load(strPlans)) vecKeys.push_back(stEntry.strMAC);
    return vecKeys;
  };
  auto fnLinkageKeys = [&] {
    std::vector<MotionLinkage> vecRows;
    CMotionLinkageFile::Load(strLinkages, vecRows);
    std::vector<std::string> vecKeys;
    for (const MotionLinkage& stRow : vecRows) vecKeys.push_back(stRow.strSrcMAC);
    return vecKeys;
  };
  {
    ManageTest::CFakeManagerView view;
    CDeviceManagerController controller(services, view);
    view.m_pController = &controller;
    controller.OnShow();
    controller.SetDiscoveryKinds(false, true, false);
    controller.OnDetectDevice();
    // The device bound by hand has no MAC in its window, so discovery lists it.
    adapter.Deliver(PrivateReply(0x35, 1, 0x15, "192.168.1.15", 5050));
    ASSERT_TRUE(view.PumpUntil([&] { return controller.DetectedRows().size() == 1; }));
    controller.SetSelectedDetected({0});
    view.m_vecNetworkInputs = {"192.168.1.115", "255.255.255.0", "192.168.1.1", "6000"};

    // The device refuses the change: it stays where it was, and so do the window and its rows.
    adapter.SetResult("DeviceProbeSetDeviceConfig", 1);
    controller.OnConfigDevice();
    EXPECT_EQ((std::vector<std::string>{"IDS_MSGCFGFAIL"}), view.m_vecMessages);
    EXPECT_EQ("192.168.1.15:5050", core.Slots().Get(0).DeviceKey());
    EXPECT_EQ((std::vector<std::string>{"192.168.1.15:5050", "192.168.1.16:5050"}), fnPlanKeys());

    // The device takes it.
    view.m_vecMessages.clear();
    adapter.SetResult("DeviceProbeSetDeviceConfig", 0);
    core.Plans().PlanChanged().store(false);
    controller.OnConfigDevice();
    EXPECT_TRUE(view.m_vecMessages.empty());
    const ChannelRecord stSlot = core.Slots().Get(0);
    EXPECT_EQ("192.168.1.115", stSlot.m_strIp);
    EXPECT_EQ(6000, stSlot.m_nPort);
    EXPECT_EQ("door", stSlot.m_strName);
    EXPECT_EQ((std::vector<std::string>{"192.168.1.115:6000", "192.168.1.16:5050"}), fnPlanKeys());
    EXPECT_EQ((std::vector<std::string>{"192.168.1.115:6000", "00-1A-2B-3C-4D-16"}), fnLinkageKeys());
    EXPECT_TRUE(core.Plans().PlanChanged().load());
    EXPECT_EQ(0, core.Slots().FirstWindowOf("192.168.1.115:6000", 0));
    ChannelRecordTable table;
    ASSERT_EQ(108, CDeviceListFile::Load(core.ConfigPath("DeviceInfo.xml"), table, secrets));
    EXPECT_EQ("192.168.1.115", table[0].m_strIp);
    EXPECT_EQ(6000, table[0].m_nPort);
    ASSERT_TRUE(core.Engine().WaitReconnectsIdle(60000));
  }
  CDiscoveryHub::Instance().Attach(nullptr);
  core.Shutdown();
}

namespace {

// The device list says why a device is offline when its login was refused.
TEST_F(DeviceManagerTest, RefusedLoginIsShownInTheList) {
  Bind(2, "192.168.1.20", "");
  const struct {
    int32_t nStatus;
    const char* pszText;
  } aCases[] = {{eLinkLoginRefused, "IDS_LOGIN_REFUSED"},
                {eLinkNotConnected, "IDS_DEVICE_OFFLINE"},
                {eLinkStreaming, "IDS_DEVICE_ONLINE"}};
  for (const auto& stCase : aCases) {
    m_slots.Update(2, [&](ChannelRecord& stSlot) { stSlot.m_nLinkStatus = stCase.nStatus; });
    EXPECT_EQ(stCase.pszText, m_controller.SlotColumns(2)[4]) << stCase.nStatus;
  }
}

}  // namespace
