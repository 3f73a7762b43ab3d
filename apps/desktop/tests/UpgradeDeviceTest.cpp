// The firmware upgrade over the real adapter and client library to virtual devices on 127.0.0.1:
// two rows upload at once and each device holds the .gz byte for byte; the device's refusals,
// a dropped media connection and a file that can no longer be read end their rows with their
// statuses; the windows' logins stay open after every end.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>

#include "CBrevanDeviceAdapter.h"
#include "CFirmwareUpgradeController.h"
#include "CTransferStore.h"
#include "CVirtualDevice.h"
#include "ManageTestKit.h"

using namespace Orvane;
using DeviceSim::CTransferStore;

namespace {

// The real adapter, with each upload's first final status written down on its way to the
// controller (handles are slots that later uploads take again, so each registration is a record
// of its own).
class CStatusTap : public CBrevanDeviceAdapter {
 public:
  int32_t FileUploadCB(int32_t hUpload, FileUploadCallBack pfnCallBack, void* pUser) override {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_mapTargets[hUpload] = {pfnCallBack, pUser, m_vecFinals.size()};
      m_vecFinals.push_back(0);
    }
    return CBrevanDeviceAdapter::FileUploadCB(hUpload, &CStatusTap::Tap, this);
  }
  // The first final status (not 0) of every upload, in the order they were registered.
  std::vector<uint32_t> Finals() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecFinals;
  }

 private:
  struct tagTarget {
    FileUploadCallBack pfnCallBack = nullptr;
    void* pUser = nullptr;
    std::size_t nRecord = 0;
  };
  static int32_t Tap(int32_t hUpload, FileUploadStatus stStatus, void* pUser) {
    auto* pSelf = static_cast<CStatusTap*>(pUser);
    tagTarget stTarget;
    {
      std::lock_guard<std::mutex> guard(pSelf->m_lock);
      stTarget = pSelf->m_mapTargets[hUpload];
      uint32_t& dwFinal = pSelf->m_vecFinals[stTarget.nRecord];
      if (stStatus.m_dwStatus != 0 && dwFinal == 0) dwFinal = stStatus.m_dwStatus;
    }
    return stTarget.pfnCallBack(hUpload, stStatus, stTarget.pUser);
  }
  mutable std::mutex m_lock;
  std::map<int32_t, tagTarget> m_mapTargets;
  std::vector<uint32_t> m_vecFinals;
};

class UpgradeDeviceTest : public ::testing::Test, public ManageTest::CManageFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, Brevan_Start());
    for (std::size_t i = 0; i < 2; ++i) {
      DeviceSim::tagDeviceSettings stSettings;
      stSettings.eType = DeviceSim::eDeviceType::eIpc;
      stSettings.dwChannels = 1;
      stSettings.vecUsers = {{"admin", "up-pw"}};
      m_apDevices[i] = std::make_unique<DeviceSim::CVirtualDevice>(stSettings);
      ASSERT_EQ(0, m_apDevices[i]->Start());
      UserLoginPara stPara{};
      std::snprintf(stPara.ServerIP, sizeof stPara.ServerIP, "127.0.0.1");
      stPara.CommandPort = m_apDevices[i]->GetPort();
      std::snprintf(stPara.UName, sizeof stPara.UName, "admin");
      std::snprintf(stPara.UPass, sizeof stPara.UPass, "up-pw");
      int32_t hUser = -1;
      ASSERT_EQ(0, Brevan_UserLogin(&hUser, 0, &stPara));
      m_slots.LoginHandle(static_cast<int32_t>(i)).store(hUser);
    }
  }
  void TearDown() override {
    m_pUpgrade.reset();
    for (int32_t i = 0; i < 2; ++i) {
      const int32_t hUser = m_slots.LoginHandle(i).exchange(-1);
      if (hUser >= 0) Brevan_UserLogout(hUser);
    }
    for (auto& pDevice : m_apDevices) pDevice.reset();
    Brevan_Stop();
  }
  CTransferStore& Store(std::size_t i) { return CTransferStore::Of(*m_apDevices[i]); }
  std::vector<uint8_t> WriteFirmware(const std::string& strName, std::size_t nBytes) {
    std::vector<uint8_t> vecBytes(nBytes);
    std::mt19937 random(static_cast<uint32_t>(nBytes));
    for (uint8_t& byValue : vecBytes) byValue = static_cast<uint8_t>(random());
    // A gzip member's magic first, as a firmware file has it.
    if (nBytes >= 2) {
      vecBytes[0] = 0x1F;
      vecBytes[1] = 0x8B;
    }
    std::ofstream file(m_folder.Sub(strName), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(vecBytes.data()), static_cast<std::streamsize>(vecBytes.size()));
    return vecBytes;
  }
  bool RunToEnd() { return m_view.PumpUntil([this] { return !m_pUpgrade->IsRunning(); }, 60000); }

  CStatusTap m_tap;
  ManageServices m_realServices{m_slots,   m_settings, m_log, m_collector, m_clock,
                                m_tap,     m_shell,    m_services.fnText, m_services.fnSaveDeviceList,
                                m_services.fnLocalNetworks};
  std::unique_ptr<DeviceSim::CVirtualDevice> m_apDevices[2];
  ManageTest::CFakeUpgradeView m_view;
  std::unique_ptr<CFirmwareUpgradeController> m_pUpgrade;
};

}  // namespace

// Two devices upgrade at once; each holds the file as it was, received as a firmware upgrade (use
// 1, under the file's own name); the rows show success, codes 7 and 8 are logged, the logins
// stay.
TEST_F(UpgradeDeviceTest, ParallelRowsDeliverTheFileWhole) {
  const std::vector<uint8_t> vecFirmware = WriteFirmware("firmware.gz", 300000);
  std::vector<CFirmwareUpgradeController::Device> vecDevices = {
      {"IPC", "127.0.0.1", "v1", "IDS_IDLE", 0}, {"IPC", "127.0.0.2", "v1", "IDS_IDLE", 1}};
  m_pUpgrade = std::make_unique<CFirmwareUpgradeController>(m_realServices, vecDevices);
  m_pUpgrade->SetView(&m_view);
  m_pUpgrade->ChooseFile(m_folder.Sub("firmware.gz"));
  ASSERT_TRUE(m_pUpgrade->Start());
  ASSERT_TRUE(RunToEnd());
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ("IDS_SUCCEEDUPGRADE", m_pUpgrade->StateText(i));
    std::vector<uint8_t> vecReceived;
    ASSERT_TRUE(Store(i).GetUploadedFile("firmware.gz", vecReceived));
    EXPECT_TRUE(vecReceived == vecFirmware);
    CTransferStore::tagSession stSession;
    ASSERT_TRUE(Store(i).GetSession(Store(i).Sessions(CTransferStore::eKindUpload).back(), stSession));
    EXPECT_EQ(1u, stSession.dwFileType);
    EXPECT_EQ(vecFirmware.size(), stSession.dwAnnouncedSize);
    EXPECT_TRUE(DesktopTest::WaitUntil([&] {
      CTransferStore::tagSession stNow;
      return Store(i).GetSession(Store(i).Sessions(CTransferStore::eKindUpload).back(), stNow) && stNow.bReleased;
    }));
    EXPECT_EQ(1u, m_apDevices[i]->LoggedInSessions().size());
  }
  const std::vector<std::string> vecRows = LogRows();
  EXPECT_EQ(2, std::count(vecRows.begin(), vecRows.end(), "7 127.0.0.1") +
                   std::count(vecRows.begin(), vecRows.end(), "7 127.0.0.2"));
  EXPECT_EQ(1, std::count(vecRows.begin(), vecRows.end(), "8 127.0.0.1"));
  EXPECT_EQ(1, std::count(vecRows.begin(), vecRows.end(), "8 127.0.0.2"));
}

// The device's four refusals (its verdicts 5, 8, 9 and 7) reach the rows as statuses 1 to 4, each
// with its own text; a media connection the device drops is status 6, a file that shrank under
// the upload status 7.
TEST_F(UpgradeDeviceTest, RefusalsDroppedLinkAndUnreadableFile) {
  WriteFirmware("small.gz", 20000);
  const uint32_t adwVerdicts[4] = {5, 8, 9, 7};
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    CTransferStore::tagFaults stFaults;
    stFaults.vecUploadVerdicts = {adwVerdicts[i]};
    Store(0).SetFaults(stFaults);
    m_pUpgrade = std::make_unique<CFirmwareUpgradeController>(
        m_realServices, std::vector<CFirmwareUpgradeController::Device>{{"IPC", "127.0.0.1", "v1", "IDS_IDLE", 0}});
    m_pUpgrade->SetView(&m_view);
    m_pUpgrade->ChooseFile(m_folder.Sub("small.gz"));
    ASSERT_TRUE(m_pUpgrade->Start());
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ("IDS_FAILEDUPGRADEIDS_DEVICE_SYS_PAGE_FILEERR0" + std::to_string(i + 1), m_pUpgrade->StateText(0));
  }
  Store(0).SetFaults(CTransferStore::tagFaults());

  // The device drops the media connection after 64 KiB of a 1 MB file.
  WriteFirmware("drop.gz", 1 << 20);
  CTransferStore::tagFaults stDrop;
  stDrop.qwUploadCloseAfter = 64 * 1024;
  Store(1).SetFaults(stDrop);
  m_pUpgrade = std::make_unique<CFirmwareUpgradeController>(
      m_realServices, std::vector<CFirmwareUpgradeController::Device>{{"IPC", "127.0.0.1", "v1", "IDS_IDLE", 1}});
  m_pUpgrade->SetView(&m_view);
  m_pUpgrade->ChooseFile(m_folder.Sub("drop.gz"));
  ASSERT_TRUE(m_pUpgrade->Start());
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ("IDS_FAILEDUPGRADE", m_pUpgrade->StateText(0));

  // A large file that shrinks once the upload runs: the next block cannot be read.
  const std::string strShrinking = m_folder.Sub("shrink.gz");
  WriteFirmware("shrink.gz", 0);
  ASSERT_EQ(0, ::truncate(strShrinking.c_str(), 64 << 20));
  Store(1).SetFaults(CTransferStore::tagFaults());
  m_pUpgrade = std::make_unique<CFirmwareUpgradeController>(
      m_realServices, std::vector<CFirmwareUpgradeController::Device>{{"IPC", "127.0.0.1", "v1", "IDS_IDLE", 1}});
  m_pUpgrade->SetView(&m_view);
  m_pUpgrade->ChooseFile(strShrinking);
  ASSERT_TRUE(m_pUpgrade->Start());
  ASSERT_TRUE(m_view.PumpUntil([this] { return m_pUpgrade->StateText(0).rfind("IDS_UPGRADINGPERCENT", 0) == 0; }));
  ASSERT_EQ(0, ::truncate(strShrinking.c_str(), 0));
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ("IDS_FAILEDUPGRADE", m_pUpgrade->StateText(0));

  // Every upload's final status, as the library reported it.
  EXPECT_EQ((std::vector<uint32_t>{1, 2, 3, 4, 6, 7}), m_tap.Finals());
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(1u, m_apDevices[i]->LoggedInSessions().size()) << i;
}
