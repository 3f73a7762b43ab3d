// The storage check with an injected free-space provider, and the deletion of the oldest
// recordings through the record index.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>

#include "CRecordFileNamer.h"
#include "CRecordIndex.h"
#include "CStorageCheck.h"
#include "DesktopTestSupport.h"
#include "FolderHelpers.h"
#include "OrvaneLog.h"

using namespace Orvane;
using DesktopTest::CTempFolder;
using DesktopTest::Exists;
using DesktopTest::ReadFile;
using DesktopTest::Rows;
using DesktopTest::WriteFile;

namespace {

// Free megabytes per path; a path it does not know cannot be read.
class CFakeFreeSpace : public KestoPlatform::IFreeSpace {
 public:
  void Set(const std::string& strPath, uint64_t qwMB) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_mapMB[strPath] = qwMB;
  }
  bool Query(const std::string& strPath, uint64_t& qwAvailable, uint64_t& qwTotal) override {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_mapMB.find(strPath);
    if (it == m_mapMB.end()) return false;
    qwAvailable = it->second << 20;
    qwTotal = qwAvailable * 2;
    return true;
  }

 private:
  std::mutex m_lock;
  std::map<std::string, uint64_t> m_mapMB;
};

class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DesktopTest::PinTimeZoneToUtc();
    CreateFolders(m_folder.Sub("config"));
    CreateFolders(m_folder.Sub("diskA"));
    CreateFolders(m_folder.Sub("diskB"));
    m_settings.nDiskReserveMB.store(2048);
    m_settings.nTrunFileCount.store(100);
    m_settings.SetRecordPath(m_folder.Sub("config"));
  }

  void WriteDiskMap(const std::string& strRecordPath, const std::vector<std::string>& vecDisks) {
    std::string strText = "<RecordDiskMapInfo recordDiskPath=\"" + strRecordPath + "\">";
    for (const std::string& strDisk : vecDisks) strText += "<Map disk=\"" + strDisk + "\"/>";
    WriteFile(m_folder.Sub("config/RecordDiskMapInfo.xml"), strText + "</RecordDiskMapInfo>");
  }

  // A record file of window n at time t below the root, entered in the index.
  std::string Record(const std::string& strRoot, int32_t nWindow, int64_t qwStart) {
    const std::string strPath = m_namer.BuildRecordFilePath(strRoot, qwStart, nWindow);
    WriteFile(strPath, "x");
    RecordFileItem stItem;
    stItem.m_qwStart = qwStart;
    stItem.m_qwEnd = qwStart + 60;
    stItem.m_strChannel = std::to_string(nWindow);
    stItem.m_strRecordDiskName = strRoot;
    stItem.m_strRecordName = strPath;
    stItem.m_nRecordType = 1;
    m_index.WriteRecordIndex({stItem});
    return strPath;
  }

  CTempFolder m_folder;
  CFakeFreeSpace m_space;
  DesktopTest::CFakeClock m_clock{DesktopTest::UtcTime(2024, 5, 8, 12, 0, 0)};
  CRuntimeSettings m_settings;
  std::atomic<bool> m_bExiting{false};
  CRecordIndexUpkeep m_upkeep{m_folder.Path()};
  CRecordIndex m_index{m_upkeep, m_bExiting};
  CRecordFileNamer m_namer{m_index};
  CStorageCheck m_storage{m_settings, m_index, m_space, m_clock, m_folder.Path()};
};

}  // namespace

TEST_F(StorageTest, MovesToTheFirstDiskWithRoom) {
  const std::string strA = m_folder.Sub("diskA");
  const std::string strB = m_folder.Sub("diskB");
  WriteDiskMap(strA, {strA, strB});
  m_space.Set(strA, 2047);
  m_space.Set(strB, 5000);
  EXPECT_EQ(0, m_storage.Pass());
  EXPECT_EQ(strB, m_settings.RecordPath());
  EXPECT_EQ((std::vector<std::string>{strA, strB}), m_storage.Disks());
  // Room on the record path: nothing changes, even when a disk comes back first in the list.
  m_space.Set(strA, 9000);
  m_storage.Pass();
  EXPECT_EQ(strB, m_settings.RecordPath());
  // The list is read again only when the flag is raised.
  WriteDiskMap(strA, {strA});
  m_storage.DiskMapChanged().store(true);
  m_storage.Pass();
  EXPECT_EQ(strA, m_settings.RecordPath());
  EXPECT_EQ(1u, m_storage.Disks().size());
  // A reserve just below the free space has room; equal has none.
  RecordCleanupLimits limits;
  limits.diskReserve = 8999;
  EXPECT_TRUE(CRecordIndexUpkeep::HasDiskSpace(limits, strA, m_space));
  limits.diskReserve = 9000;
  EXPECT_FALSE(CRecordIndexUpkeep::HasDiskSpace(limits, strA, m_space));
  limits.diskReserve = 0;
  m_space.Set(strB, 1);
  EXPECT_TRUE(CRecordIndexUpkeep::HasDiskSpace(limits, strB, m_space));
  EXPECT_FALSE(CRecordIndexUpkeep::HasDiskSpace(limits, m_folder.Sub("missing"), m_space));
}

TEST_F(StorageTest, WithoutAMapFileTheDataRootIsTheRecordRoot) {
  m_space.Set(m_folder.Path(), 100000);
  m_storage.Pass();
  EXPECT_EQ(m_folder.Path(), m_settings.RecordPath());
  EXPECT_EQ(std::vector<std::string>{m_folder.Path()}, m_storage.Disks());
  EXPECT_TRUE(Exists(m_folder.Sub("config/db/record/RecordFileInfo.xml")));
  EXPECT_TRUE(Exists(m_folder.Sub("config/db/record/RecordDirInfo.xml")));
  // Drive letters of an older file name no folder here: the record path stays.
  WriteDiskMap("E:", {"E:", "F:"});
  m_storage.DiskMapChanged().store(true);
  m_storage.Pass();
  EXPECT_EQ(m_folder.Path(), m_settings.RecordPath());
  EXPECT_TRUE(m_storage.Disks().empty());
}

// No disk has room: the oldest day goes first, and with it its day folders.
TEST_F(StorageTest, AllDisksFullDeletesTheOldestRecordings) {
  const std::string strA = m_folder.Sub("diskA");
  WriteDiskMap(strA, {strA});
  m_space.Set(strA, 10);
  const int64_t qwDay1 = DesktopTest::UtcTime(2024, 5, 6, 8, 0, 0);
  const int64_t qwDay2 = DesktopTest::UtcTime(2024, 5, 7, 8, 0, 0);
  const std::string strNew = Record(strA, 1, qwDay2);
  const std::string strOld1 = Record(strA, 0, qwDay1);
  const std::string strOld2 = Record(strA, 1, qwDay1 + 600);
  m_settings.nTrunFileCount.store(2);
  EXPECT_EQ(2, m_storage.Pass());
  EXPECT_FALSE(Exists(strOld1));
  EXPECT_FALSE(Exists(strOld2));
  EXPECT_TRUE(Exists(strNew));
  // The count was reached at the end of the day's rows: the day stays until the next pass.
  EXPECT_EQ(2u, Rows(m_folder.Sub("config/db/record/RecordFileInfo.xml")).size());
  EXPECT_TRUE(Rows(m_folder.Sub("config/db/record/20240506/master.xml")).empty());
  EXPECT_TRUE(Rows(m_folder.Sub("config/db/record/20240506/1.xml")).empty());
  EXPECT_EQ(1, m_storage.Pass());
  EXPECT_FALSE(Exists(strNew));
  EXPECT_FALSE(Exists(m_folder.Sub("config/db/record/20240506")));
  EXPECT_FALSE(Exists(strA + "/record/20240506"));
  EXPECT_FALSE(Exists(strA + "/record/20240507"));
  EXPECT_TRUE(Rows(m_folder.Sub("config/db/record/RecordFileInfo.xml")).empty());
  EXPECT_TRUE(Rows(m_folder.Sub("config/db/record/RecordDirInfo.xml")).empty());
}

// The rows that deletion acts on: only record files inside the roots, never through a link; a
// file that cannot be deleted keeps its row; today's day stays; a count of 0 has no limit.
TEST_F(StorageTest, DeletionKeepsWhatIsNotOurs) {
  const std::string strA = m_folder.Sub("diskA");
  const CTempFolder outside;
  const int64_t qwDay1 = DesktopTest::UtcTime(2024, 5, 6, 8, 0, 0);
  const int64_t qwToday = m_clock.Now() - 3600;
  const std::string strMissing = Record(strA, 0, qwDay1);
  std::remove(strMissing.c_str());
  const std::string strToday = Record(strA, 3, qwToday);
  // A row naming a file outside the roots, one through a linked window folder, and one that is
  // not a record file's name.
  const std::string strVictim = outside.Sub("keep.mp4");
  WriteFile(strVictim, "v");
  RecordFileItem stForeign;
  stForeign.m_qwStart = qwDay1 + 1;
  stForeign.m_qwEnd = qwDay1 + 2;
  stForeign.m_strChannel = "5";
  stForeign.m_strRecordName = strVictim;
  CreateFolders(strA + "/record/20240506");
  ASSERT_EQ(0, symlink(outside.Path().c_str(), (strA + "/record/20240506/6").c_str()));
  RecordFileItem stLinked = stForeign;
  stLinked.m_qwStart = qwDay1 + 3;
  stLinked.m_strChannel = "6";
  stLinked.m_strRecordName = strA + "/record/20240506/6/6_20240506-080003.mp4";
  WriteFile(outside.Sub("6_20240506-080003.mp4"), "v");
  RecordFileItem stOddName = stForeign;
  stOddName.m_qwStart = qwDay1 + 4;
  stOddName.m_strRecordName = strA + "/record/20240506/5/passwd";
  CreateFolders(strA + "/record/20240506/5");
  WriteFile(stOddName.m_strRecordName, "v");
  m_index.WriteRecordIndex({stForeign, stLinked, stOddName});

  RecordCleanupLimits limits;
  limits.trunFileCount = 0;
  const int32_t nRemoved = m_index.WithFileLock([&] {
    return m_upkeep.DeleteOldestRecords(limits, {strA}, DayKey(m_clock.Now()));
  });
  // The missing file's row and today's file go; the three rows that are not ours stay.
  EXPECT_EQ(2, nRemoved);
  EXPECT_FALSE(Exists(strToday));
  EXPECT_TRUE(Exists(strVictim));
  EXPECT_TRUE(Exists(outside.Sub("6_20240506-080003.mp4")));
  EXPECT_TRUE(Exists(stOddName.m_strRecordName));
  EXPECT_EQ(3u, Rows(m_folder.Sub("config/db/record/20240506/master.xml")).size());
  const auto vecDays = Rows(m_folder.Sub("config/db/record/RecordFileInfo.xml"));
  ASSERT_EQ(2u, vecDays.size());
  EXPECT_TRUE(Exists(m_folder.Sub("config/db/record/20240508")));
  EXPECT_TRUE(Rows(m_folder.Sub("config/db/record/20240508/master.xml")).empty());

  EXPECT_TRUE(CRecordIndexUpkeep::IsRecordFilePath("record/20240506/12/12_20240506-080000.mp4"));
  for (const char* pszBad : {"record/20240506/12/13_20240506-080000.mp4",
                             "record/20240506/12/12_20240507-080000.mp4",
                             "record/2024050/12/12_2024050-080000.mp4",
                             "other/20240506/12/12_20240506-080000.mp4",
                             "record/20240506/12/12_20240506-080000.avi",
                             "record/20240506/12/extra/12_20240506-080000.mp4"}) {
    EXPECT_FALSE(CRecordIndexUpkeep::IsRecordFilePath(pszBad)) << pszBad;
  }
}

namespace {

std::mutex g_lockLogLines;
std::vector<std::string> g_vecLogLines;

void KeepLogLine(const char* pszLine) {
  std::lock_guard<std::mutex> guard(g_lockLogLines);
  g_vecLogLines.emplace_back(pszLine);
}

std::size_t LogLinesWith(const std::string& strText) {
  std::lock_guard<std::mutex> guard(g_lockLogLines);
  return static_cast<std::size_t>(std::count_if(g_vecLogLines.begin(), g_vecLogLines.end(),
                                                [&](const std::string& strLine) {
                                                  return strLine.find(strText) != std::string::npos;
                                                }));
}

// What a power cut or a full disk may leave of a day's master.xml.
struct MasterDamage {
  const char* pszName;
  // The damaged file from the whole one; null: the file is gone.
  std::string (*pfnDamage)(const std::string& strWhole);
};

const MasterDamage kMasterDamages[] = {
    {"missing", nullptr},
    {"empty", [](const std::string&) { return std::string(); }},
    {"zero bytes", [](const std::string& strWhole) { return std::string(strWhole.size(), '\0'); }},
    {"cut inside its root line", [](const std::string& strWhole) {
       return strWhole.substr(0, strWhole.find("<RecordFileInfo>") + 8);
     }},
    {"cut inside its last row", [](const std::string& strWhole) {
       return strWhole.substr(0, strWhole.rfind("<RowData") + 20);
     }},
};

}  // namespace

// No disk has room and the oldest day's master.xml cannot be read: the day's recordings are
// entered again from its window files and record folders and deleted oldest first, count by
// count, like those of a readable day; nothing else goes, and the day is logged once.
TEST_F(StorageTest, UnreadableDayIndexIsEnteredAgainNotDeleted) {
  SetLogSink(KeepLogLine);
  for (const MasterDamage& stDamage : kMasterDamages) {
    SCOPED_TRACE(stDamage.pszName);
    const CTempFolder root;
    CRecordIndexUpkeep upkeep{root.Path()};
    CRecordIndex index{upkeep, m_bExiting};
    CRecordFileNamer namer{index};
    const std::string strA = root.Sub("diskA");
    CreateFolders(strA);
    auto record = [&](int32_t nWindow, int64_t qwStart) {
      const std::string strPath = namer.BuildRecordFilePath(strA, qwStart, nWindow);
      WriteFile(strPath, "x");
      RecordFileItem stItem;
      stItem.m_qwStart = qwStart;
      stItem.m_qwEnd = qwStart + 60;
      stItem.m_strDeviceMAC = "00-11-22-33-44-55";
      stItem.m_strChannel = std::to_string(nWindow);
      stItem.m_strRecordDiskName = strA;
      stItem.m_strRecordName = strPath;
      stItem.m_nRecordType = 1;
      index.WriteRecordIndex({stItem});
      return strPath;
    };
    const int64_t qwDay1 = DesktopTest::UtcTime(2024, 5, 6, 8, 0, 0);
    const int64_t qwDay2 = DesktopTest::UtcTime(2024, 5, 7, 8, 0, 0);
    // Oldest first: three files of the damaged day, then two of the next.
    const std::vector<std::string> vecFiles = {record(0, qwDay1), record(1, qwDay1 + 600),
                                               record(0, qwDay1 + 1200), record(0, qwDay2),
                                               record(1, qwDay2 + 600)};
    const std::string strMaster = root.Sub("config/db/record/20240506/master.xml");
    if (stDamage.pfnDamage == nullptr) {
      ASSERT_EQ(0, std::remove(strMaster.c_str()));
    } else {
      ASSERT_TRUE(WriteFile(strMaster, stDamage.pfnDamage(ReadFile(strMaster))));
    }
    RecordCleanupLimits limits;
    limits.trunFileCount = 2;
    auto pass = [&] {
      return index.WithFileLock(
          [&] { return upkeep.DeleteOldestRecords(limits, {strA}, DayKey(m_clock.Now())); });
    };
    auto existing = [&] {
      std::vector<bool> vecExist;
      for (const std::string& strFile : vecFiles) vecExist.push_back(Exists(strFile));
      return vecExist;
    };
    EXPECT_EQ(2, pass());
    EXPECT_EQ((std::vector<bool>{false, false, true, true, true}), existing());
    EXPECT_TRUE(Exists(strA + "/record/20240506"));
    // The day's list names its last file again, with what its window file knows of it.
    const auto vecMaster = Rows(strMaster);
    ASSERT_EQ(1u, vecMaster.size());
    EXPECT_EQ(vecFiles[2], vecMaster[0][5].second);
    EXPECT_EQ("00-11-22-33-44-55", vecMaster[0][1].second);
    EXPECT_EQ(2, pass());
    EXPECT_EQ((std::vector<bool>{false, false, false, false, true}), existing());
    EXPECT_FALSE(Exists(strA + "/record/20240506"));
    EXPECT_FALSE(Exists(root.Sub("config/db/record/20240506")));
    EXPECT_EQ(1u, Rows(root.Sub("config/db/record/RecordFileInfo.xml")).size());
    EXPECT_EQ(1u, LogLinesWith("record index of 20240506"));
    std::lock_guard<std::mutex> guard(g_lockLogLines);
    g_vecLogLines.clear();
  }
  SetLogSink(nullptr);
}

// A day whose rows are all gone keeps its folders while they hold record files that its list
// does not name (never entered, or their entry cut short): those are entered and go through
// their rows in the next pass. A file still being recorded is neither entered nor deleted.
TEST_F(StorageTest, DayFoldersGoOnlyWithoutRecordFiles) {
  const std::string strA = m_folder.Sub("diskA");
  const int64_t qwDay1 = DesktopTest::UtcTime(2024, 5, 6, 8, 0, 0);
  const int64_t qwDay2 = DesktopTest::UtcTime(2024, 5, 7, 23, 50, 0);
  const std::string strListed = Record(strA, 0, qwDay1);
  const std::string strUnlisted = m_namer.BuildRecordFilePath(strA, qwDay1 + 600, 1);
  ASSERT_TRUE(WriteFile(strUnlisted, "u"));
  const std::string strOther = Record(strA, 0, qwDay2);
  // A file of the day before today, still being recorded across midnight.
  RecordFileItem stOpen;
  stOpen.m_qwStart = qwDay2 + 300;
  stOpen.m_strChannel = "2";
  stOpen.m_strRecordDiskName = strA;
  stOpen.m_strRecordName = m_namer.BuildRecordFilePath(strA, stOpen.m_qwStart, 2);
  ASSERT_TRUE(WriteFile(stOpen.m_strRecordName, "o"));
  m_index.NoteFileOpened(stOpen);
  RecordCleanupLimits limits;
  limits.trunFileCount = 0;
  auto pass = [&] {
    return m_index.WithFileLock(
        [&] { return m_upkeep.DeleteOldestRecords(limits, {strA}, DayKey(m_clock.Now())); });
  };
  EXPECT_EQ(2, pass());
  EXPECT_FALSE(Exists(strListed));
  EXPECT_FALSE(Exists(strOther));
  EXPECT_TRUE(Exists(strUnlisted));
  EXPECT_TRUE(Exists(stOpen.m_strRecordName));
  const auto vecMaster = Rows(m_folder.Sub("config/db/record/20240506/master.xml"));
  ASSERT_EQ(1u, vecMaster.size());
  EXPECT_EQ(strUnlisted, vecMaster[0][5].second);
  EXPECT_EQ(std::to_string(qwDay1 + 600), vecMaster[0][0].second);
  EXPECT_TRUE(Rows(m_folder.Sub("config/db/record/20240507/master.xml")).empty());
  EXPECT_EQ(1, pass());
  EXPECT_FALSE(Exists(strUnlisted));
  EXPECT_FALSE(Exists(strA + "/record/20240506"));
  EXPECT_TRUE(Exists(stOpen.m_strRecordName));
  const auto vecDays = Rows(m_folder.Sub("config/db/record/RecordFileInfo.xml"));
  ASSERT_EQ(1u, vecDays.size());
  EXPECT_EQ("20240507", vecDays[0][0].second);
}
