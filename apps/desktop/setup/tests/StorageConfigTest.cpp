// The storage page's rows and save over a table of mount points and free-space figures.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "CMountPoints.h"
#include "CRecordDiskMapFile.h"
#include "CStorageConfigController.h"
#include "DesktopTestSupport.h"

namespace {

using DesktopTest::CFakeClock;
using DesktopTest::CTempFolder;
using OrvaneSetup::CStorageConfigController;

class CTableFreeSpace : public KestoPlatform::IFreeSpace {
 public:
  bool Query(const std::string& strPath, uint64_t& qwAvailable, uint64_t& qwTotal) override {
    const auto it = m_mapFigures.find(strPath);
    if (it == m_mapFigures.end()) return false;
    qwAvailable = it->second.first;
    qwTotal = it->second.second;
    return true;
  }
  std::map<std::string, std::pair<uint64_t, uint64_t>> m_mapFigures;
};

class StorageConfigTest : public ::testing::Test {
 protected:
  StorageConfigTest()
      : m_clock(DesktopTest::UtcTime(2024, 5, 6, 7, 8, 9)),
        m_log(m_folder.Sub("log")),
        m_controller(m_settings, m_log, m_clock, m_space, [this] { return m_vecMounts; },
                     m_folder.Sub("RecordDiskMapInfo.xml"), &m_bReload) {
    DesktopTest::PinTimeZoneToUtc();
    m_space.m_mapFigures = {{"/", {(5ull << 30) + 123, 20ull << 30}},
                            {"/d", {1ull << 20, 2ull << 20}},
                            {"/e", {(300ull << 20) + (1 << 19), 4000ull << 20}}};
    m_settings.SetRecordPath("/old");
    m_settings.SetCurrentUser("admin");
  }
  std::string MapPath() const { return m_folder.Sub("RecordDiskMapInfo.xml"); }
  std::vector<std::string> Ticked() const {
    std::vector<std::string> vecTicked;
    for (const OrvaneSetup::DiskRow& row : m_controller.Rows()) {
      if (row.bTicked) vecTicked.push_back(row.strName);
    }
    return vecTicked;
  }
  size_t LogRows() const {
    std::vector<Orvane::LogRow> vecRows;
    m_log.ReadDay("20240506", vecRows);
    for (const Orvane::LogRow& row : vecRows) EXPECT_EQ(Orvane::eLogStorageSaved, row.nOption);
    return vecRows.size();
  }

  CTempFolder m_folder;
  CFakeClock m_clock;
  Orvane::CRuntimeSettings m_settings;
  Orvane::CLogStore m_log;
  CTableFreeSpace m_space;
  std::vector<std::string> m_vecMounts = {"/", "/d", "/gone", "/e"};
  std::atomic<bool> m_bReload{false};
  CStorageConfigController m_controller;
};

TEST_F(StorageConfigTest, RowsWithoutTheFileTickEveryDiskButTheSystemOne) {
  ASSERT_TRUE(m_controller.Fill());
  // "/gone" cannot tell its free space: no row.
  ASSERT_EQ(3u, m_controller.Rows().size());
  EXPECT_EQ("/", m_controller.Rows()[0].strName);
  EXPECT_EQ(20480u, m_controller.Rows()[0].qwTotalMB);
  EXPECT_EQ(5120u, m_controller.Rows()[0].qwFreeMB);
  EXPECT_EQ(300u, m_controller.Rows()[2].qwFreeMB);
  EXPECT_EQ((std::vector<std::string>{"/d", "/e"}), Ticked());

  // The example of a machine with two disks: only the second is ticked, and saved alone.
  m_vecMounts = {"/", "/e"};
  ASSERT_TRUE(m_controller.Fill());
  EXPECT_EQ((std::vector<std::string>{"/e"}), Ticked());
  EXPECT_EQ("IDS_TIP_SAVE_SUCCESS", m_controller.Save());
  std::string strRecordPath;
  std::vector<std::string> vecDisks;
  ASSERT_TRUE(Orvane::CRecordDiskMapFile::Load(MapPath(), strRecordPath, vecDisks));
  EXPECT_EQ("/e", strRecordPath);
  EXPECT_EQ((std::vector<std::string>{"/e"}), vecDisks);
  EXPECT_EQ(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<RecordDiskMapInfo recordDiskPath=\"/e\">\r\n"
      "\t<Map disk=\"/e\" />\r\n</RecordDiskMapInfo>\r\n",
      DesktopTest::ReadFile(MapPath()));

  // A single disk without the file is ticked, also "/".
  std::remove(MapPath().c_str());
  m_vecMounts = {"/"};
  ASSERT_TRUE(m_controller.Fill());
  EXPECT_EQ((std::vector<std::string>{"/"}), Ticked());
}

TEST_F(StorageConfigTest, TheFileTicksItsDisksAndOldNamesDropOut) {
  ASSERT_TRUE(Orvane::CRecordDiskMapFile::Save(MapPath(), "E:", {"E:", "/e", "/gone", "F:"}));
  ASSERT_TRUE(m_controller.Fill());
  EXPECT_EQ((std::vector<std::string>{"/e"}), Ticked());
  EXPECT_EQ("IDS_TIP_SAVE_SUCCESS", m_controller.Save());
  std::string strRecordPath;
  std::vector<std::string> vecDisks;
  ASSERT_TRUE(Orvane::CRecordDiskMapFile::Load(MapPath(), strRecordPath, vecDisks));
  EXPECT_EQ((std::vector<std::string>{"/e"}), vecDisks);
  EXPECT_EQ(std::string::npos, DesktopTest::ReadFile(MapPath()).find("E:"));
}

TEST_F(StorageConfigTest, SaveMakesTheFirstTickedDiskTheRecordPathAtOnce) {
  ASSERT_TRUE(m_controller.Fill());
  for (size_t nRow = 0; nRow < m_controller.Rows().size(); ++nRow) {
    m_controller.SetTicked(nRow, nRow == 2);
  }
  EXPECT_EQ("IDS_TIP_SAVE_SUCCESS", m_controller.Save());
  EXPECT_EQ("/e", m_settings.RecordPath());
  EXPECT_TRUE(m_bReload.load());
  EXPECT_EQ(1u, LogRows());
  // The rows and ticks stay as they are after a save.
  EXPECT_EQ((std::vector<std::string>{"/e"}), Ticked());
}

TEST_F(StorageConfigTest, NothingTickedUnreadableFileAndFailedWriteChangeNothing) {
  ASSERT_TRUE(m_controller.Fill());
  for (size_t nRow = 0; nRow < m_controller.Rows().size(); ++nRow) m_controller.SetTicked(nRow, false);
  EXPECT_EQ("IDS_TIP_RECORD_NOT_SELECT_DISK", m_controller.Save());
  EXPECT_FALSE(DesktopTest::Exists(MapPath()));

  // A file that does not parse ticks nothing (no fall back to the first-run rule).
  DesktopTest::WriteFile(MapPath(), "<RecordDiskMapInfo recordDiskPath=\"/e\"><Map ");
  EXPECT_FALSE(m_controller.Fill());
  EXPECT_TRUE(Ticked().empty());

  // A list that cannot be written (a folder stands in its place) is reported, and neither the
  // record path nor the storage check's list change.
  std::remove(MapPath().c_str());
  ASSERT_EQ(0, mkdir(MapPath().c_str(), 0755));
  ASSERT_TRUE(DesktopTest::WriteFile(MapPath() + "/keep", "x"));
  m_controller.Fill();
  m_controller.SetTicked(1, true);
  EXPECT_EQ("IDS_TIP_SAVE_FAILED", m_controller.Save());
  EXPECT_EQ("/old", m_settings.RecordPath());
  EXPECT_FALSE(m_bReload.load());
  EXPECT_EQ(0u, LogRows());
}

}  // namespace

// A mount table as the kernel gives it: of its storage mounts only those the user can write are
// offered. The EFI partition (vfat, its folder the administrator's only) and a mount whose folder
// has gone are left out; without a map file the one writable disk is then the one ticked. Run
// as the administrator, the check is made as an ordinary user (who is the one it is about).
TEST_F(StorageConfigTest, OnlyMountsTheUserCanWriteAreOffered) {
  ASSERT_EQ(0, chmod(m_folder.Path().c_str(), 0755));
  const std::string strData = m_folder.Sub("data");
  const std::string strEfi = m_folder.Sub("efi");
  ASSERT_EQ(0, mkdir(strData.c_str(), 0777));
  ASSERT_EQ(0, chmod(strData.c_str(), 0777));
  ASSERT_EQ(0, mkdir(strEfi.c_str(), 0700));
  const std::string strTable =
      "22 1 0:21 / /proc rw,nosuid - proc proc rw\n"
      "30 1 8:2 / " + strData + " rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
      "31 30 8:1 / " + strEfi + " rw,relatime shared:2 - vfat /dev/sda1 rw,fmask=0077,dmask=0077\n"
      "32 30 8:3 / " + m_folder.Sub("gone") + " rw,relatime shared:3 - ext4 /dev/sda3 rw\n";
  const std::vector<std::string> vecListed = KestoPlatform::CMountPoints::Parse(strTable);
  ASSERT_EQ((std::vector<std::string>{strData, strEfi, m_folder.Sub("gone")}), vecListed);
  std::vector<std::string> vecOffered;
  if (geteuid() == 0) {
    ASSERT_EQ(0, seteuid(65534));
    vecOffered = CStorageConfigController::WritableMounts(vecListed);
    ASSERT_EQ(0, seteuid(0));
  } else {
    vecOffered = CStorageConfigController::WritableMounts(vecListed);
  }
  EXPECT_EQ((std::vector<std::string>{strData}), vecOffered);

  m_vecMounts = vecOffered;
  m_space.m_mapFigures[strData] = {1ull << 30, 2ull << 30};
  m_space.m_mapFigures[strEfi] = {100ull << 20, 512ull << 20};
  ASSERT_TRUE(m_controller.Fill());
  ASSERT_EQ(1u, m_controller.Rows().size());
  EXPECT_EQ((std::vector<std::string>{strData}), Ticked());
}
