// The network settings dialog's checks and changes, and the firmware upgrade's rows over the
// scripted adapter: statuses, percentages, ends of uploads, refused files and Quit.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "CFirmwareUpgradeController.h"
#include "CNetworkSettingsController.h"
#include "ManageTestKit.h"
#include "ProbeRecord.h"

using namespace Orvane;
using eSave = CNetworkSettingsController::eSave;

namespace {

class DeviceSettingsTest : public ::testing::Test, public ManageTest::CManageFixture {};

CNetworkSettingsController::Record ProbedRecord() {
  CNetworkSettingsController::Record stRecord{};
  ProbeRecord::SetText(stRecord, ProbeRecord::kAddress, "192.168.1.10");
  ProbeRecord::SetText(stRecord, ProbeRecord::kMask, "255.255.255.0");
  ProbeRecord::SetText(stRecord, ProbeRecord::kGateway, "192.168.1.1");
  ProbeRecord::SetText(stRecord, ProbeRecord::kBoardType, "IPC");
  ProbeRecord::SetU16(stRecord, ProbeRecord::kCommandPort, 5050);
  const uint8_t abyMac[6] = {0xA0, 0x01, 0x02, 0x03, 0x04, 0x05};
  std::memcpy(stRecord.data() + ProbeRecord::kMac, abyMac, 6);
  return stRecord;
}

}  // namespace

// The refusals in the order address, mask, gateway (blank or 0.0.0.0), and a port outside 1 to
// 65535 (70000 would be stored as 4464); a refusal logs and stores nothing. A save writes one
// log row per changed value and sets the four mask bits also without a change.
TEST_F(DeviceSettingsTest, NetworkSettingsChecksAndChanges) {
  const struct {
    const char* pszName;
    const char* apszInputs[4];
    eSave eExpected;
    std::vector<std::string> vecLog;
    bool bChanged;
  } aCases[] = {
      {"no change", {"192.168.1.10", "255.255.255.0", "192.168.1.1", "5050"}, eSave::eSaved, {}, false},
      {"only the gateway", {"192.168.1.10", "255.255.255.0", "192.168.1.254", "5050"}, eSave::eSaved,
       {"4 192.168.1.1 --> 192.168.1.254"}, true},
      {"address and port", {"192.168.1.11", "255.255.255.0", "192.168.1.1", "6000"}, eSave::eSaved,
       {"4 192.168.1.10 --> 192.168.1.11", "4 5050 --> 6000"}, true},
      {"leading digits of the port", {"192.168.1.10", "255.255.255.0", "192.168.1.1", "7000x"},
       eSave::eSaved, {"4 5050 --> 7000"}, true},
      {"blank address", {"", "0.0.0.0", "", "5050"}, eSave::eBadAddress, {}, false},
      {"zero mask with a valid address", {"192.168.1.10", "0.0.0.0", "192.168.1.1", "5050"},
       eSave::eBadMask, {}, false},
      {"blank gateway", {"192.168.1.10", "255.255.255.0", "", "5050"}, eSave::eBadGateway, {}, false},
      {"field over 255", {"192.168.1.256", "255.255.255.0", "192.168.1.1", "5050"}, eSave::eBadAddress,
       {}, false},
      {"port 70000", {"192.168.1.11", "255.255.255.0", "192.168.1.1", "70000"}, eSave::eBadPort, {}, false},
      {"port of letters", {"192.168.1.10", "255.255.255.0", "192.168.1.1", "abc"}, eSave::eBadPort, {}, false},
      {"port 65535", {"192.168.1.10", "255.255.255.0", "192.168.1.1", "65535"}, eSave::eSaved,
       {"4 5050 --> 65535"}, true},
  };
  std::size_t nLogged = 0;
  for (const auto& stCase : aCases) {
    SCOPED_TRACE(stCase.pszName);
    CNetworkSettingsController settings(m_services);
    EXPECT_EQ(5050, ProbeRecord::U16(settings.DeviceRecord(), ProbeRecord::kCommandPort));
    settings.DeviceRecord() = ProbedRecord();
    EXPECT_EQ("IPC", settings.BoardType());
    EXPECT_EQ("A0-01-02-03-04-05", settings.MacText());
    EXPECT_EQ("5050", settings.Port());
    EXPECT_EQ(stCase.eExpected, settings.Save(stCase.apszInputs[0], stCase.apszInputs[1],
                                              stCase.apszInputs[2], stCase.apszInputs[3]));
    EXPECT_EQ(stCase.bChanged, settings.IsChanged());
    const std::vector<std::string> vecRows = LogRows();
    EXPECT_EQ(stCase.vecLog, std::vector<std::string>(vecRows.begin() + static_cast<long>(nLogged), vecRows.end()));
    nLogged = vecRows.size();
    const uint32_t dwMask = ProbeRecord::U32(settings.DeviceRecord(), ProbeRecord::kChangeMask);
    if (stCase.eExpected == eSave::eSaved) {
      EXPECT_EQ((1u << 5) | (1u << 6) | (1u << 7) | (1u << 11), dwMask);
      EXPECT_EQ(stCase.apszInputs[0], settings.Address());
      EXPECT_EQ(stCase.apszInputs[2], settings.Gateway());
    } else {
      EXPECT_EQ(0u, dwMask);
      EXPECT_EQ("192.168.1.10", settings.Address());
      EXPECT_EQ("5050", settings.Port());
      EXPECT_NE(std::string(), CNetworkSettingsController::MessageOf(stCase.eExpected));
    }
  }
}

namespace {

class UpgradeTest : public DeviceSettingsTest {
 protected:
  void SetUp() override {
    // Windows 3 and 4 hold logins; window 5 has none.
    for (const char* pszAddress : {"192.168.1.3", "192.168.1.4"}) m_adapter.AcceptLogin(pszAddress, "admin", "p");
    m_slots.LoginHandle(3).store(LoginTo("192.168.1.3"));
    m_slots.LoginHandle(4).store(LoginTo("192.168.1.4"));
    m_adapter.ClearCalls();
  }
  int32_t LoginTo(const char* pszAddress) {
    UserLoginPara stPara{};
    std::strcpy(stPara.ServerIP, pszAddress);
    std::strcpy(stPara.UName, "admin");
    std::strcpy(stPara.UPass, "p");
    int32_t hUser = -1;
    m_adapter.UserLogin(&hUser, 0, &stPara);
    return hUser;
  }
  std::unique_ptr<CFirmwareUpgradeController> Make(const std::vector<int32_t>& vecWindows) {
    std::vector<CFirmwareUpgradeController::Device> vecDevices;
    for (int32_t nWindow : vecWindows) {
      vecDevices.push_back({"IPC", "192.168.1." + std::to_string(nWindow), "v1", "IDS_IDLE", nWindow});
    }
    auto pUpgrade = std::make_unique<CFirmwareUpgradeController>(m_services, vecDevices);
    pUpgrade->SetView(&m_view);
    return pUpgrade;
  }
  std::string File(uint64_t qwSize) {
    const std::string strPath = m_folder.Sub("fw" + std::to_string(qwSize) + ".gz");
    DesktopTest::WriteFile(strPath, "");
    EXPECT_EQ(0, ::truncate(strPath.c_str(), static_cast<off_t>(qwSize)));
    return strPath;
  }
  // The upload handles the adapter gave, in connect order.
  std::vector<int32_t> UploadsOpened() {
    std::vector<int32_t> vecHandles;
    for (const std::string& strCall : m_adapter.Calls()) {
      if (strCall.rfind("FileUploadCB ", 0) == 0) vecHandles.push_back(std::stoi(strCall.substr(13)));
    }
    return vecHandles;
  }

  ManageTest::CFakeUpgradeView m_view;
};

}  // namespace

// Two rows start together, each on its window's login with the firmware block (kind 1, the local
// path); progress shows the prefix and the truncated percentage (in 64 bits: 60 MB of 100 MB is
// 60 %), 100 % is not shown; a refusal, a finished upload and a failed send end their rows, close
// their uploads and keep the windows' logins; Quit asks while any upload runs.
TEST_F(UpgradeTest, RowsFollowTheirUploads) {
  auto pUpgrade = Make({3, 4});
  pUpgrade->ChooseFile(File(100u << 20));
  EXPECT_EQ(100u << 20, pUpgrade->FileSize());
  ASSERT_TRUE(pUpgrade->Start());
  EXPECT_EQ(2u, pUpgrade->RunningUploads());
  EXPECT_EQ((std::vector<std::string>{"7 192.168.1.3", "7 192.168.1.4"}), LogRows());
  ASSERT_TRUE(DesktopTest::WaitUntil([&] { return m_adapter.CountOf("FileUploadControl") == 2; }));
  EXPECT_EQ(1u, m_adapter.CountOf("FileUploadConnect " + std::to_string(m_slots.LoginHandle(3).load()) +
                                  " 1 fw104857600.gz " + pUpgrade->FilePath()));
  ASSERT_EQ(2u, UploadsOpened().size());
  // Which connect came first is the threads' affair: each row's upload by its window's login.
  const int32_t hRow0 = m_adapter.UploadOfUser(m_slots.LoginHandle(3).load());
  const int32_t hRow1 = m_adapter.UploadOfUser(m_slots.LoginHandle(4).load());

  m_adapter.DeliverUploadStatus(hRow0, 0, 60u << 20);
  m_adapter.DeliverUploadStatus(hRow1, 0, static_cast<uint32_t>(429ull * (100ull << 20) / 1000));
  ASSERT_TRUE(m_view.PumpUntil([&] { return pUpgrade->StateText(1) != "IDS_IDLE"; }));
  EXPECT_EQ("IDS_UPGRADINGPERCENT[60%]", pUpgrade->StateText(0));
  EXPECT_EQ("IDS_UPGRADINGPERCENT[42%]", pUpgrade->StateText(1));
  m_adapter.DeliverUploadStatus(hRow0, 0, 100u << 20);
  m_adapter.DeliverUploadStatus(hRow0, 5, 100u << 20);
  ASSERT_TRUE(m_view.PumpUntil([&] { return pUpgrade->RunningUploads() == 1; }));
  EXPECT_EQ("IDS_SUCCEEDUPGRADE", pUpgrade->StateText(0));
  EXPECT_EQ("8 192.168.1.3", LogRows().back());
  // The second upload runs on: Quit asks, and Cancel keeps the dialog.
  EXPECT_FALSE(pUpgrade->Quit());
  EXPECT_EQ((std::vector<std::string>{"IDS_DEVICE_SYS_TIP1"}), m_view.m_vecMessages);
  m_adapter.DeliverUploadStatus(hRow1, 3, 0);
  // What the device sends after the final status changes nothing.
  m_adapter.DeliverUploadStatus(hRow1, 5, 0);
  ASSERT_TRUE(m_view.PumpUntil([&] { return !pUpgrade->IsRunning(); }));
  EXPECT_EQ("IDS_FAILEDUPGRADEIDS_DEVICE_SYS_PAGE_FILEERR03", pUpgrade->StateText(1));
  const std::vector<std::string> vecRows = LogRows();
  EXPECT_EQ(1, std::count(vecRows.begin(), vecRows.end(), "8 192.168.1.3"));
  EXPECT_EQ(0, std::count(vecRows.begin(), vecRows.end(), "8 192.168.1.4"));
  EXPECT_TRUE(DesktopTest::WaitUntil([&] { return m_adapter.UploadsClosed().size() == 2; }));
  // The windows' live logins stay.
  EXPECT_TRUE(m_adapter.Logouts().empty());
  // A progress that comes after the close shows the idle text.
  pUpgrade->OnUpgradeProgress(1, 0, 10);
  EXPECT_EQ("IDS_IDLE", pUpgrade->StateText(1));
  EXPECT_TRUE(pUpgrade->Quit());
  EXPECT_EQ(1, m_view.m_nEnded);
}

// A window without a login: three connects fail and the row shows the failure. A send failure and
// a read failure end their rows with the failure text.
TEST_F(UpgradeTest, FailedConnectsSendsAndReads) {
  auto pUpgrade = Make({5, 3, 4});
  pUpgrade->ChooseFile(File(1000));
  ASSERT_TRUE(pUpgrade->Start());
  ASSERT_TRUE(DesktopTest::WaitUntil([&] { return m_adapter.CountOf("FileUploadControl") == 2; }));
  ASSERT_TRUE(m_view.PumpUntil([&] { return pUpgrade->StateText(0) == "IDS_FAILEDUPGRADE"; }));
  EXPECT_EQ(3u, m_adapter.CountOf("FileUploadConnect -1 "));
  EXPECT_EQ(2u, pUpgrade->RunningUploads());
  const std::vector<int32_t> vecUploads = UploadsOpened();
  m_adapter.DeliverUploadStatus(vecUploads[0], 6, 100);
  m_adapter.DeliverUploadStatus(vecUploads[1], 7, 0);
  ASSERT_TRUE(m_view.PumpUntil([&] { return !pUpgrade->IsRunning(); }));
  EXPECT_EQ("IDS_FAILEDUPGRADE", pUpgrade->StateText(1));
  EXPECT_EQ("IDS_FAILEDUPGRADE", pUpgrade->StateText(2));
  // Start again: every row starts anew (none runs).
  ASSERT_TRUE(pUpgrade->Start());
  EXPECT_EQ(3u, pUpgrade->RunningUploads());
}

// An empty file, a file that was never chosen and a path the block cannot hold are refused with
// a message and start nothing; Start leaves a row whose upload still runs alone.
TEST_F(UpgradeTest, RefusedFilesAndRunningRows) {
  auto pUpgrade = Make({3, 4});
  EXPECT_FALSE(pUpgrade->Start());
  pUpgrade->ChooseFile(File(0));
  EXPECT_FALSE(pUpgrade->Start());
  const std::string strLong = m_folder.Sub(std::string(250, 'x') + ".gz");
  pUpgrade->ChooseFile(strLong);
  EXPECT_FALSE(pUpgrade->Start());
  EXPECT_EQ((std::vector<std::string>{"IDS_UPGRADE_FILE_EMPTY", "IDS_UPGRADE_FILE_EMPTY",
                                      "IDS_UPGRADE_PATH_TOO_LONG"}),
            m_view.m_vecMessages);
  EXPECT_EQ(0u, m_adapter.CountOf("FileUploadConnect"));
  EXPECT_FALSE(pUpgrade->IsRunning());

  pUpgrade->ChooseFile(File(5000));
  ASSERT_TRUE(pUpgrade->Start());
  ASSERT_TRUE(DesktopTest::WaitUntil([&] { return m_adapter.CountOf("FileUploadControl") == 2; }));
  const std::vector<int32_t> vecUploads = UploadsOpened();
  m_adapter.DeliverUploadStatus(vecUploads[0], 5, 5000);
  ASSERT_TRUE(m_view.PumpUntil([&] { return pUpgrade->RunningUploads() == 1; }));
  ASSERT_TRUE(pUpgrade->Start());
  EXPECT_EQ(2u, pUpgrade->RunningUploads());
  ASSERT_TRUE(DesktopTest::WaitUntil([&] { return m_adapter.CountOf("FileUploadControl") == 3; }));
}
