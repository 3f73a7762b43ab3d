// The writers of the program's files, byte for byte against golden files written from the file
// formats (tests/data/filestores), read by xmllint, and read back by the readers: the device
// list, Config.xml's writes, the logs, the record plans, the motion linkages and the default
// device account; and the folder and time helpers under pinned time zones.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tinyxml.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "CDefaultDeviceAccount.h"
#include "CDeviceListFile.h"
#include "CLogStore.h"
#include "CMotionLinkageFile.h"
#include "CPasswordHash.h"
#include "CRecordPlanFile.h"
#include "CSecretBox.h"
#include "CSettingsFile.h"
#include "CXmlFile.h"
#include "DesktopTestSupport.h"
#include "FolderHelpers.h"
#include "KestoTestEnvironment.h"

using namespace Orvane;
using DesktopTest::CTempFolder;
using DesktopTest::ReadFile;
using DesktopTest::Rows;
using DesktopTest::WriteFile;

namespace {

std::string GoldenFile(const std::string& strName) {
  return std::string(ORVANE_TEST_DATA) + "/filestores/" + strName;
}

class FileFormatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DesktopTest::PinTimeZoneToUtc();
    KESTO_NEEDS(DesktopTest::HaveXmlLint(), "xmllint (package libxml2-utils)");
  }
  // The file equals its golden file and xmllint reads it.
  void ExpectGolden(const std::string& strPath, const std::string& strGolden) {
    EXPECT_EQ(ReadFile(GoldenFile(strGolden)), ReadFile(strPath)) << strGolden;
    EXPECT_TRUE(DesktopTest::XmlLintAccepts(strPath)) << strPath;
  }

  CTempFolder m_folder;
  KestoPlatform::CSecretBox m_secrets{m_folder.Sub("key/secret.key")};
};

ChannelRecord RecorderChannel(int32_t nChannel) {
  ChannelRecord stSlot;
  stSlot.m_strIp = "10.0.0.8";
  stSlot.m_strName = "10.0.0.8_" + std::to_string(nChannel);
  stSlot.m_strMAC = "00-11-22-33-44-08";
  stSlot.m_strSoftVersion = "V2.1";
  stSlot.m_strUserName = "admin";
  stSlot.m_nDevChannel = nChannel;
  stSlot.m_nDevChannelNum = 8;
  stSlot.m_nDevType = 167;
  return stSlot;
}

}  // namespace

// 108 rows also without a device; a recorder's two channels share address and MAC and differ in
// channel, name and nDevChannel; a P2P row holds the cloud id in ip, cloudId and MAC with nPort 0.
TEST_F(FileFormatsTest, DeviceListRowsAsTheFormatGivesThem) {
  const std::string strPath = m_folder.Sub("DeviceInfo.xml");
  ChannelRecordTable table;
  ASSERT_TRUE(CDeviceListFile::Save(strPath, table, m_secrets));
  ExpectGolden(strPath, "DeviceInfo-empty.xml");

  table[0] = RecorderChannel(0);
  table[1] = RecorderChannel(1);
  ChannelRecord& stP2P = table[4];
  stP2P.m_strType = "Vexonet";
  stP2P.m_strIp = stP2P.m_strName = stP2P.m_strCloudId = stP2P.m_strMAC = "VEXO-000123-ABCDE";
  stP2P.m_strSoftVersion = "P1.0";
  stP2P.m_strUserName = "admin";
  stP2P.m_nPort = 0;
  ASSERT_TRUE(CDeviceListFile::Save(strPath, table, m_secrets));
  ExpectGolden(strPath, "DeviceInfo-recorder-p2p.xml");

  ChannelRecordTable again;
  ASSERT_EQ(108, CDeviceListFile::Load(strPath, again, m_secrets));
  EXPECT_EQ("10.0.0.8_1", again[1].m_strName);
  EXPECT_EQ(1, again[1].m_nDevChannel);
  EXPECT_EQ(167, again[1].m_nDevType);
  EXPECT_TRUE(again[4].IsP2P());
  EXPECT_FALSE(again[0].IsP2P());
  EXPECT_EQ("2", again[1].m_strChannel);
}

// Each writer finds its elements in the order Path, Login, RealVideo, Record, SyncTime, each
// search after the element found before; a value of an element it does not find is dropped and
// no element is added.
TEST_F(FileFormatsTest, ConfigWritesFollowTheElementOrder) {
  const std::string strPath = m_folder.Sub("Config.xml");
  const std::string strInOrder =
      "<Config><Path recordPath=\"/r\" snapPath=\"\"/><Login user=\"admin\"/>"
      "<RealVideo isShowRecordState=\"1\" deviceReconnect=\"60\"/>"
      "<Record recordFileTime=\"15\" diskReserve=\"2048\" trunFileCount=\"100\"/>"
      "<SyncTime isTimeSyncTime=\"0\" hour=\"0\" minute=\"0\" second=\"0\"/></Config>";
  const struct {
    const char* pszName;
    std::string strContent;
    std::vector<bool> vecFound;  // snapPath, isShowRecordState, diskReserve, hour
  } aCases[] = {
      {"every element in order", strInOrder, {true, true, true, true}},
      {"Path missing", "<Config><Login/><RealVideo/><Record/><SyncTime/></Config>",
       {false, true, true, true}},
      {"Record before RealVideo", "<Config><Path/><Record/><RealVideo/><SyncTime/></Config>",
       {true, true, false, true}},
      {"SyncTime first", "<Config><SyncTime/><Path/><RealVideo/><Record/></Config>",
       {true, true, true, false}},
      {"only Record", "<Config><Record/></Config>", {false, false, true, false}},
  };
  for (const auto& stCase : aCases) {
    SCOPED_TRACE(stCase.pszName);
    ASSERT_TRUE(WriteFile(strPath, stCase.strContent));
    std::vector<ConfigValue> vecChanges = {{"Path", "snapPath", "/snaps"},
                                           {"RealVideo", "isShowRecordState", "0"},
                                           {"Record", "diskReserve", "4096"},
                                           {"SyncTime", "hour", "3"}};
    ASSERT_TRUE(CSettingsFile::Write(strPath, vecChanges));
    std::vector<ConfigValue> vecRead = {{"Path", "snapPath"},
                                        {"RealVideo", "isShowRecordState"},
                                        {"Record", "diskReserve"},
                                        {"SyncTime", "hour"}};
    ASSERT_TRUE(CSettingsFile::Read(strPath, vecRead));
    for (std::size_t i = 0; i < vecChanges.size(); ++i) {
      EXPECT_EQ(stCase.vecFound[i], vecChanges[i].bElementFound) << i;
      EXPECT_EQ(stCase.vecFound[i], vecRead[i].bPresent && vecRead[i].strValue == vecChanges[i].strValue)
          << i;
    }
    EXPECT_TRUE(DesktopTest::XmlLintAccepts(strPath));
  }
  // The settings page's order against the whole file: each value where it belongs.
  ASSERT_TRUE(WriteFile(strPath, strInOrder));
  std::vector<ConfigValue> vecPage = {{"Path", "snapPath", "/snaps"},
                                      {"Record", "recordFileTime", "10"},
                                      {"Record", "trunFileCount", "5"},
                                      {"SyncTime", "isTimeSyncTime", "1"}};
  ASSERT_TRUE(CSettingsFile::Write(strPath, vecPage));
  EXPECT_EQ(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Config>\r\n"
      "\t<Path recordPath=\"/r\" snapPath=\"/snaps\" />\r\n\t<Login user=\"admin\" />\r\n"
      "\t<RealVideo isShowRecordState=\"1\" deviceReconnect=\"60\" />\r\n"
      "\t<Record recordFileTime=\"10\" diskReserve=\"2048\" trunFileCount=\"5\" />\r\n"
      "\t<SyncTime isTimeSyncTime=\"1\" hour=\"0\" minute=\"0\" second=\"0\" />\r\n</Config>\r\n",
      ReadFile(strPath));
  EXPECT_EQ("/snaps", CSettingsFile::ReadSnapshotRoot(strPath, "/cfg"));

  // A file that does not parse is never written; a missing one is not made.
  const std::string strBroken = "<Config><Path snapPath=\"/x\"";
  ASSERT_TRUE(WriteFile(strPath, strBroken));
  EXPECT_FALSE(CSettingsFile::Write(strPath, vecPage));
  EXPECT_EQ(strBroken, ReadFile(strPath));
  EXPECT_EQ("/cfg", CSettingsFile::ReadSnapshotRoot(strPath, "/cfg"));
  EXPECT_FALSE(CSettingsFile::Write(m_folder.Sub("none.xml"), vecPage));
  EXPECT_FALSE(DesktopTest::Exists(m_folder.Sub("none.xml")));
  // A drive letter or a relative snapshot folder names no folder here.
  for (const char* pszSnap : {"", "D:\\snap", "snap"}) {
    ASSERT_TRUE(WriteFile(strPath, std::string("<Config><Path snapPath=\"") + pszSnap + "\"/></Config>"));
    EXPECT_EQ("/cfg", CSettingsFile::ReadSnapshotRoot(strPath, "/cfg")) << pszSnap;
  }
}

// The shipped settings file: every element in order, so that every reader and writer finds its
// own; the account without a password.
TEST_F(FileFormatsTest, ShippedSettingsFile) {
  const std::string strPath = m_folder.Sub("Config.xml");
  ASSERT_TRUE(WriteFile(strPath, ReadFile(ORVANE_SHIPPED_CONFIG)));
  EXPECT_TRUE(DesktopTest::XmlLintAccepts(strPath));
  CRuntimeSettings settings;
  CSettingsFile::ReadControlPanelStart(strPath, "/cfg", settings);
  CSettingsFile::ReadMainWindowStart(strPath, settings);
  EXPECT_EQ("/cfg", settings.RecordPath());
  EXPECT_EQ(15 * 60, settings.nRecordFileSeconds.load());
  EXPECT_EQ(2048, settings.nDiskReserveMB.load());
  EXPECT_EQ(100, settings.nTrunFileCount.load());
  EXPECT_TRUE(settings.bShowRecordState.load());
  EXPECT_EQ(60, settings.nReconnectSeconds.load());
  EXPECT_FALSE(settings.bTimeSyncEnabled.load());
  ConfigLogin stLogin;
  ASSERT_TRUE(CSettingsFile::ReadLogin(strPath, stLogin));
  EXPECT_EQ("admin", stLogin.strUser);
  EXPECT_EQ("", stLogin.strStoredPassword);
  std::vector<ConfigValue> vecAll = {{"Path", "snapPath", ""},          {"Login", "type", "0"},
                                     {"RealVideo", "deviceReconnect", "60"}, {"Record", "diskReserve", "2048"},
                                     {"SyncTime", "second", "0"}};
  ASSERT_TRUE(CSettingsFile::Write(strPath, vecAll));
  for (const ConfigValue& stValue : vecAll) EXPECT_TRUE(stValue.bElementFound) << stValue.strElement;
  // Written back unchanged, the file is the shipped one byte for byte.
  EXPECT_EQ(ReadFile(ORVANE_SHIPPED_CONFIG), ReadFile(strPath));
}

// A data root without a settings file gets the shipped one; a file already there stays as it is.
TEST_F(FileFormatsTest, MissingSettingsFileIsCreatedAsShipped) {
  const std::string strPath = m_folder.Sub("Config.xml");
  ASSERT_TRUE(CSettingsFile::CreateIfMissing(strPath));
  EXPECT_EQ(ReadFile(ORVANE_SHIPPED_CONFIG), ReadFile(strPath));
  ASSERT_TRUE(WriteFile(strPath, "<Config><Path snapPath=\"/s\" /></Config>"));
  ASSERT_TRUE(CSettingsFile::CreateIfMissing(strPath));
  EXPECT_EQ("<Config><Path snapPath=\"/s\" /></Config>", ReadFile(strPath));
}

// The program account's password reaches the file only hashed; an old clear value still
// compares until then.
TEST_F(FileFormatsTest, LoginPasswordIsStoredHashed) {
  const std::string strPath = m_folder.Sub("Config.xml");
  ASSERT_TRUE(WriteFile(strPath, "<Config><Path/><Login user=\"admin\" pwd=\"old-clear\" type=\"1\"/></Config>"));
  ConfigLogin stLogin;
  ASSERT_TRUE(CSettingsFile::ReadLogin(strPath, stLogin));
  EXPECT_TRUE(stLogin.bFound);
  EXPECT_EQ("admin", stLogin.strUser);
  EXPECT_EQ("1", stLogin.strType);
  EXPECT_TRUE(KestoPlatform::CPasswordHash::Matches("old-clear", stLogin.strStoredPassword));

  ASSERT_TRUE(CSettingsFile::WriteLoginPassword(strPath, "n3w&pass"));
  EXPECT_EQ(std::string::npos, ReadFile(strPath).find("n3w"));
  ASSERT_TRUE(CSettingsFile::ReadLogin(strPath, stLogin));
  EXPECT_TRUE(KestoPlatform::CPasswordHash::IsHashed(stLogin.strStoredPassword));
  EXPECT_TRUE(KestoPlatform::CPasswordHash::Matches("n3w&pass", stLogin.strStoredPassword));
  EXPECT_FALSE(KestoPlatform::CPasswordHash::Matches("old-clear", stLogin.strStoredPassword));

  // No Login element: nothing is stored (no element is added).
  ASSERT_TRUE(WriteFile(strPath, "<Config><Path/></Config>"));
  EXPECT_FALSE(CSettingsFile::WriteLoginPassword(strPath, "x"));
  ASSERT_TRUE(CSettingsFile::ReadLogin(strPath, stLogin));
  EXPECT_FALSE(stLogin.bFound);
}

// Rows over two days, one dated the day before the one written just ahead of it, reserved
// characters and an empty user; the readers give them back as written.
TEST_F(FileFormatsTest, LogDaysAndRowsAsTheFormatGivesThem) {
  CLogStore log(m_folder.Sub("config/db/log"));
  log.InitFiles();
  const int64_t qwDay2 = DesktopTest::UtcTime(2024, 5, 7, 0, 0, 0);
  log.Write("", qwDay2, eLogDeviceOnline, "10.0.0.1");
  log.Write("op", qwDay2 - 1, eLogDeviceOffline, "10.0.0.2");
  log.Write("op", qwDay2, eLogDeviceAdded, "a < b & \"c\"");
  ExpectGolden(m_folder.Sub("config/db/log/LogFileInfo.xml"), "LogFileInfo.xml");
  ExpectGolden(m_folder.Sub("config/db/log/20240507/log.xml"), "log-20240507.xml");
  ExpectGolden(m_folder.Sub("config/db/log/20240506/log.xml"), "log-20240506.xml");

  EXPECT_EQ((std::vector<std::string>{"20240507", "20240506"}), log.Days());
  std::vector<LogRow> vecRows;
  ASSERT_TRUE(log.ReadDay("20240507", vecRows));
  ASSERT_EQ(2u, vecRows.size());
  EXPECT_EQ("", vecRows[0].strUser);
  EXPECT_EQ(qwDay2, vecRows[0].qwTime);
  EXPECT_EQ(eLogDeviceOnline, vecRows[0].nOption);
  EXPECT_EQ("a < b & \"c\"", vecRows[1].strOptionInfo);
  // Keys that are no dates name no file.
  WriteFile(m_folder.Sub("config/db/log/LogFileInfo.xml"),
            "<LogFileInfo><RowData date=\"../../x\"/><RowData date=\"20240506\"/></LogFileInfo>");
  EXPECT_EQ((std::vector<std::string>{"20240506"}), log.Days());
  EXPECT_FALSE(log.ReadDay("../20240506", vecRows));
  EXPECT_FALSE(log.ReadDay("20240508", vecRows));
  EXPECT_EQ((std::vector<const char*>{"IDS_START_OVER", "IDS_RECORD_MANUAL"}).size(),
            LogCodeTextIds(eLogManualRecordStart).size());
  EXPECT_STREQ("IDS_LINK_PLAN", LogCodeTextIds(eLogLinkageStopped)[1]);
  EXPECT_TRUE(LogCodeTextIds(26).empty());
}

// Rows put into the day file in place make the text a whole document of the rows is written as,
// and a file changed or removed by anyone else is read afresh.
TEST_F(FileFormatsTest, LogDayTextKeptBetweenWritesIsTheFileText) {
  CLogStore log(m_folder.Sub("config/db/logFault"));
  const std::string strDay = m_folder.Sub("config/db/logFault/20240507/log.xml");
  const int64_t qwTime = DesktopTest::UtcTime(2024, 5, 7, 8, 0, 0);
  const auto fnAsWritten = [&strDay] {
    TiXmlDocument document;
    return KestoPlatform::CXmlFile::Load(strDay, document) ? KestoPlatform::CXmlFile::Text(document)
                                                           : std::string("not loaded");
  };
  for (int i = 0; i < 5; ++i) log.Write("u", qwTime + i, eLogDiskWriteFault, "/rec/" + std::to_string(i) + "<&'\"");
  EXPECT_EQ(fnAsWritten(), ReadFile(strDay));
  EXPECT_EQ(5u, Rows(strDay).size());
  EXPECT_TRUE(DesktopTest::XmlLintAccepts(strDay));

  // Another writer (another store, or a hand edit) replaced the file: its rows are kept.
  CLogStore other(m_folder.Sub("config/db/logFault"));
  other.Write("other", qwTime, eLogDiskWriteRestore, "b");
  log.Write("u", qwTime, eLogDiskWriteFault, "c");
  const auto vecRows = Rows(strDay);
  ASSERT_EQ(7u, vecRows.size());
  EXPECT_EQ("other", vecRows[5][0].second);
  EXPECT_EQ("c", vecRows[6][3].second);
  EXPECT_EQ(fnAsWritten(), ReadFile(strDay));
  // The day file removed: the next row starts it anew.
  ASSERT_EQ(0, std::remove(strDay.c_str()));
  log.Write("u", qwTime, eLogDiskWriteFault, "d");
  ASSERT_EQ(1u, Rows(strDay).size());
  EXPECT_EQ(fnAsWritten(), ReadFile(strDay));
}

// A row goes into the day file in place: the file stays the one it was, so a reader that holds
// it open finds the new rows, and a row into a long day costs what one into a short day does.
TEST_F(FileFormatsTest, LogRowGoesIntoTheDayFileInPlace) {
  CLogStore log(m_folder.Sub("config/db/logDevice"));
  const std::string strDay = m_folder.Sub("config/db/logDevice/20240507/log.xml");
  const int64_t qwTime = DesktopTest::UtcTime(2024, 5, 7, 8, 0, 0);
  log.Write("u", qwTime, eLogDeviceOnline, "10.0.0.1");
  struct stat stBefore {};
  ASSERT_EQ(0, stat(strDay.c_str(), &stBefore));
  std::ifstream openBefore(strDay, std::ios::binary);
  ASSERT_TRUE(openBefore.is_open());
  for (int i = 1; i <= 100; ++i) log.Write("u", qwTime + i, eLogDeviceOffline, "10.0.0." + std::to_string(i));

  struct stat stAfter {};
  ASSERT_EQ(0, stat(strDay.c_str(), &stAfter));
  EXPECT_EQ(stBefore.st_ino, stAfter.st_ino) << "the day file was written anew for a row";
  const std::string strSeen((std::istreambuf_iterator<char>(openBefore)), std::istreambuf_iterator<char>());
  EXPECT_EQ(ReadFile(strDay), strSeen);
  ASSERT_EQ(101u, Rows(strDay).size());
  EXPECT_EQ("10.0.0.100", Rows(strDay)[100][3].second);
  EXPECT_TRUE(DesktopTest::XmlLintAccepts(strDay));
}

namespace {

struct LogRowText {
  const char* pszUser;
  int64_t qwTime;
  int32_t nOption;
  const char* pszInfo;
};

// The day file that one store writing the rows into an empty log makes.
std::string DayTextOf(const std::vector<LogRowText>& vecRows) {
  const CTempFolder folder;
  CLogStore log(folder.Sub("config/db/log"));
  log.InitFiles();
  for (const LogRowText& stRow : vecRows) log.Write(stRow.pszUser, stRow.qwTime, stRow.nOption, stRow.pszInfo);
  return ReadFile(folder.Sub("config/db/log/20240506/log.xml"));
}

std::vector<std::string> InfosOf(const std::vector<LogRow>& vecRows) {
  std::vector<std::string> vecInfos;
  for (const LogRow& stRow : vecRows) vecInfos.push_back(stRow.strOptionInfo);
  return vecInfos;
}

// The names in a folder other than the one given.
std::vector<std::string> OthersIn(const std::string& strFolder, const std::string& strName) {
  std::vector<std::string> vecNames;
  for (const auto& entry : std::filesystem::directory_iterator(strFolder)) {
    if (entry.path().filename() != strName) vecNames.push_back(entry.path().filename().string());
  }
  return vecNames;
}

const std::string kLogIndex =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<LogFileInfo>\r\n\t<RowData date=\"20240506\" />\r\n"
    "</LogFileInfo>\r\n";

}  // namespace

// A power cut while a row goes in leaves any first part of its one write (the row, then the
// closing tag, over the old closing tag) in the day file. For a cut after every byte of it: the
// log query reads every row before it and the cut row whole or not at all, and the next row of
// the next run lands after them in a file that is again the one the rows written whole make.
TEST(LogTornAppend, CutAtEveryByteKeepsTheRowsBefore) {
  DesktopTest::PinTimeZoneToUtc();
  const int64_t qwDay = DesktopTest::UtcTime(2024, 5, 6, 10, 0, 0);
  const std::vector<LogRowText> vecBefore = {{"admin", qwDay, eLogUserLogin, "admin"},
                                             {"", qwDay + 1, eLogDeviceOnline, "a<b&\"c\"'d"},
                                             {"admin", qwDay + 2, eLogDeviceAdded, "cam \xC3\xA9 1"}};
  const LogRowText stCut = {"admin", qwDay + 3, eLogDeviceEdited, "old --> new"};
  const LogRowText stNext = {"admin", qwDay + 4, eLogDeviceDeleted, "next"};
  auto with = [&vecBefore](std::vector<LogRowText> vecMore) {
    std::vector<LogRowText> vecRows = vecBefore;
    vecRows.insert(vecRows.end(), vecMore.begin(), vecMore.end());
    return vecRows;
  };
  const std::string strBefore = DayTextOf(vecBefore);
  const std::string strAfter = DayTextOf(with({stCut}));
  const std::string strNextWithCut = DayTextOf(with({stCut, stNext}));
  const std::string strNextWithoutCut = DayTextOf(with({stNext}));
  const std::size_t nAt = strBefore.rfind("</LogFileInfo>");
  ASSERT_NE(std::string::npos, nAt);
  ASSERT_EQ(strBefore.substr(0, nAt), strAfter.substr(0, nAt));
  const std::string strWrite = strAfter.substr(nAt);
  const std::size_t nRowWhole = strWrite.find("/>") + 2;
  std::vector<std::string> vecInfosBefore;
  for (const LogRowText& stRow : vecBefore) vecInfosBefore.push_back(stRow.pszInfo);

  for (std::size_t nCut = 0; nCut <= strWrite.size(); ++nCut) {
    SCOPED_TRACE("cut after byte " + std::to_string(nCut));
    std::string strTorn = strBefore.substr(0, nAt) + strWrite.substr(0, nCut);
    if (nAt + nCut < strBefore.size()) strTorn += strBefore.substr(nAt + nCut);
    const bool bCutRowWhole = nCut >= nRowWhole;

    const CTempFolder folder;
    CreateFolders(folder.Sub("config/db/log/20240506"));
    ASSERT_TRUE(WriteFile(folder.Sub("config/db/log/LogFileInfo.xml"), kLogIndex));
    const std::string strPath = folder.Sub("config/db/log/20240506/log.xml");
    ASSERT_TRUE(WriteFile(strPath, strTorn));

    // The log query's reading: the rows before, and the cut row when whole; the file untouched.
    CLogStore log(folder.Sub("config/db/log"));
    std::vector<LogRow> vecRead;
    ASSERT_TRUE(log.ReadDay("20240506", vecRead));
    std::vector<std::string> vecExpected = vecInfosBefore;
    if (bCutRowWhole) vecExpected.push_back(stCut.pszInfo);
    EXPECT_EQ(vecExpected, InfosOf(vecRead));
    EXPECT_EQ(strTorn, ReadFile(strPath)) << "a reader changed the file";

    // The next row: the file is repaired and takes it after the rows it kept.
    log.Write(stNext.pszUser, stNext.qwTime, stNext.nOption, stNext.pszInfo);
    EXPECT_EQ(bCutRowWhole ? strNextWithCut : strNextWithoutCut, ReadFile(strPath));
    EXPECT_EQ(std::vector<std::string>{}, OthersIn(folder.Sub("config/db/log/20240506"), "log.xml"))
        << "a cut row alone is no damage to keep";
  }
}

// Day files that do not parse, as the next row finds them: the rows it keeps, and whether the
// file as it was is kept beside it (it holds rows that the new file does not).
TEST(LogDayFileRepair, NextRowKeepsTheWholeRowsAndSetsAsideWhatItCannotKeep) {
  DesktopTest::PinTimeZoneToUtc();
  const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<LogFileInfo>\r\n";
  const std::string kRow1 = "\t<RowData user=\"u\" time=\"1714989600\" option=\"22\" optionInfo=\"one\" />\r\n";
  const std::string kRow2 = "\t<RowData user=\"u\" time=\"1714989601\" option=\"23\" optionInfo=\"two\" />\r\n";
  const std::string kEnd = "</LogFileInfo>\r\n";
  struct Case {
    const char* pszName;
    std::string strText;
    bool bReadable;                         // the log query reads it
    std::vector<std::string> vecRead;       // ... as these rows
    std::vector<std::string> vecAfter;      // the rows after the next row went in
    bool bSetAside;
  } const aCases[] = {
      {"cut inside the last row", kHead + kRow1 + kRow2 + "\t<RowData user=\"u\" ti", true, {"one", "two"},
       {"one", "two", "new"}, false},
      {"cut inside the closing tag", kHead + kRow1 + kRow2 + "</LogFil", true, {"one", "two"},
       {"one", "two", "new"}, false},
      {"zero bytes that never became the row", kHead + kRow1 + kRow2 + std::string(48, '\0'), true,
       {"one", "two"}, {"one", "two", "new"}, false},
      {"whole rows after a damaged line", kHead + kRow1 + "\t<RowData user=\"u\r\n" + kRow2 + kEnd, true,
       {"one"}, {"one", "new"}, true},
      {"zero bytes before whole rows", kHead + kRow1 + std::string(8, '\0') + "\r\n" + kRow2 + kEnd, true,
       {"one"}, {"one", "new"}, true},
      {"no day file's layout", "<LogFileInfo><RowData", false, {}, {"new"}, true},
      {"another root", "<?xml version=\"1.0\"?>\r\n<Other />\r\n", false, {}, {"new"}, true},
  };
  for (const Case& stCase : aCases) {
    SCOPED_TRACE(stCase.pszName);
    const CTempFolder folder;
    CreateFolders(folder.Sub("config/db/log/20240506"));
    ASSERT_TRUE(WriteFile(folder.Sub("config/db/log/LogFileInfo.xml"), kLogIndex));
    const std::string strPath = folder.Sub("config/db/log/20240506/log.xml");
    ASSERT_TRUE(WriteFile(strPath, stCase.strText));
    CLogStore log(folder.Sub("config/db/log"));
    std::vector<LogRow> vecRead;
    EXPECT_EQ(stCase.bReadable, log.ReadDay("20240506", vecRead));
    EXPECT_EQ(stCase.vecRead, InfosOf(vecRead));

    log.Write("u", DesktopTest::UtcTime(2024, 5, 6, 10, 0, 2), eLogDeviceOnline, "new");
    ASSERT_TRUE(log.ReadDay("20240506", vecRead));
    EXPECT_EQ(stCase.vecAfter, InfosOf(vecRead));
    EXPECT_TRUE(DesktopTest::XmlLintAccepts(strPath));
    const std::vector<std::string> vecOthers = OthersIn(folder.Sub("config/db/log/20240506"), "log.xml");
    if (!stCase.bSetAside) {
      EXPECT_EQ(std::vector<std::string>{}, vecOthers);
      continue;
    }
    ASSERT_EQ(1u, vecOthers.size());
    EXPECT_EQ(0u, vecOthers[0].rfind("log.xml.damaged", 0)) << vecOthers[0];
    EXPECT_EQ(stCase.strText, ReadFile(folder.Sub("config/db/log/20240506/" + vecOthers[0])));
  }
}

// A grid of all 1, one of all 0 (stored as 2, never as zero bytes) and one of bytes 0 and 335;
// read back the same, and written again the same.
TEST_F(FileFormatsTest, PlanGridsAsTheFormatGivesThem) {
  const std::string strPath = m_folder.Sub("RecordTimeInfo.xml");
  std::vector<RecordPlanEntry> vecPlans(3);
  vecPlans[0].strMAC = "AA-00-00-00-00-01";
  vecPlans[0].strName = "cam all";
  vecPlans[0].strEnable = "1";
  vecPlans[0].abyGrid.fill(1);
  vecPlans[1].strMAC = "AA-00-00-00-00-02";
  vecPlans[1].strName = "cam none";
  vecPlans[1].nDevChannel = 3;
  vecPlans[1].strEnable = "stopped";
  vecPlans[2].strMAC = "AA-00-00-00-00-03";
  vecPlans[2].strName = "cam ends";
  vecPlans[2].nDevChannel = 1;
  vecPlans[2].strEnable = "1";
  vecPlans[2].abyGrid[0] = 1;
  vecPlans[2].abyGrid[335] = 1;
  ASSERT_TRUE(CRecordPlanFile::Save(strPath, vecPlans));
  ExpectGolden(strPath, "RecordTimeInfo.xml");

  const std::vector<RecordPlanEntry> vecRead = CRecordPlanFile::Load(strPath);
  ASSERT_EQ(3u, vecRead.size());
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(vecPlans[i].abyGrid, vecRead[i].abyGrid) << i;
    EXPECT_EQ(vecPlans[i].IsEnabled(), vecRead[i].IsEnabled()) << i;
  }
  ASSERT_TRUE(CRecordPlanFile::Save(strPath, vecRead));
  ExpectGolden(strPath, "RecordTimeInfo.xml");
}

// Two rows of one source (a file edited by hand): the editor's save changes the first only,
// start, stop and delete act on both; the first save makes the file.
TEST_F(FileFormatsTest, LinkageWritersAndTwoRowsOfOneSource) {
  const std::string strPath = m_folder.Sub("MotionRecordInfo.xml");
  const LinkageSource stA{"00-11-22-33-44-55", 2};
  const LinkageSource stB{"00-11-22-33-44-66", 0};
  LinkageSaveResult stSaved = CMotionLinkageFile::SaveLinkage(strPath, stA, 30, true);
  EXPECT_TRUE(stSaved.bSaved);
  EXPECT_TRUE(stSaved.bNewRow);
  stSaved = CMotionLinkageFile::SaveLinkage(strPath, stB, 0, false);
  EXPECT_TRUE(stSaved.bNewRow);
  ExpectGolden(strPath, "MotionRecordInfo.xml");

  ASSERT_TRUE(WriteFile(strPath,
                        "<MotionRecordInfo>"
                        "<MotionRecord srcMAC=\"00-11-22-33-44-55\" nSrcDevChannel=\"2\" endTime=\"30\" enable=\"0\"/>"
                        "<MotionRecord srcMAC=\"00-11-22-33-44-66\" nSrcDevChannel=\"x\" endTime=\"5\" enable=\"1\"/>"
                        "<MotionRecord srcMAC=\"00-11-22-33-44-55\" nSrcDevChannel=\"2\" endTime=\"\" enable=\"on\"/>"
                        "</MotionRecordInfo>"));
  stSaved = CMotionLinkageFile::SaveLinkage(strPath, stA, 45, true);
  EXPECT_FALSE(stSaved.bNewRow);
  EXPECT_EQ("0", stSaved.strPreviousEnable);
  std::vector<MotionLinkage> vecRows;
  ASSERT_TRUE(CMotionLinkageFile::Load(strPath, vecRows));
  ASSERT_EQ(3u, vecRows.size());
  EXPECT_EQ(45, vecRows[0].nEndTimeSeconds);
  EXPECT_TRUE(vecRows[0].bEnabled);
  EXPECT_EQ("", vecRows[2].strEndTime);
  EXPECT_FALSE(vecRows[2].bEnabled);
  // "x" is channel 0: the second row is source B.
  EXPECT_EQ(stB, vecRows[1].Source());

  std::vector<LinkageSource> vecChanged;
  ASSERT_TRUE(CMotionLinkageFile::SetEnabled(strPath, {stA}, true, vecChanged));
  EXPECT_EQ((std::vector<LinkageSource>{stA}), vecChanged);  // "on" became "1"; the first was "1"
  ASSERT_TRUE(CMotionLinkageFile::SetEnabled(strPath, {stA, stB}, false, vecChanged));
  EXPECT_EQ((std::vector<LinkageSource>{stA, stB, stA}), vecChanged);
  ASSERT_TRUE(CMotionLinkageFile::Load(strPath, vecRows));
  for (const MotionLinkage& stRow : vecRows) EXPECT_FALSE(stRow.bEnabled);
  ASSERT_TRUE(CMotionLinkageFile::Remove(strPath, {stA}, vecChanged));
  EXPECT_EQ(2u, vecChanged.size());
  ASSERT_TRUE(CMotionLinkageFile::Load(strPath, vecRows));
  ASSERT_EQ(1u, vecRows.size());
  EXPECT_EQ(stB, vecRows[0].Source());
  EXPECT_TRUE(DesktopTest::XmlLintAccepts(strPath));

  // A file that does not parse: start, stop and delete change nothing; the editor's save keeps
  // it aside and starts a new file.
  ASSERT_TRUE(WriteFile(strPath, "<MotionRecordInfo><MotionRecord"));
  EXPECT_FALSE(CMotionLinkageFile::SetEnabled(strPath, {stA}, true, vecChanged));
  EXPECT_FALSE(CMotionLinkageFile::Remove(strPath, {stA}, vecChanged));
  EXPECT_TRUE(CMotionLinkageFile::SaveLinkage(strPath, stA, 10, true).bNewRow);
  ASSERT_TRUE(CMotionLinkageFile::Load(strPath, vecRows));
  EXPECT_EQ(1u, vecRows.size());
  // A path relative to the working directory is refused.
  EXPECT_FALSE(CMotionLinkageFile::SaveLinkage("config/MotionRecordInfo.xml", stA, 10, true).bSaved);
  EXPECT_FALSE(DesktopTest::Exists("config/MotionRecordInfo.xml"));
}

// The default device password is a setting: its default, a clear value written by hand, and the
// sealed form the program writes.
TEST_F(FileFormatsTest, DefaultDevicePasswordSetting) {
  const std::string strPath = m_folder.Sub(CDefaultDeviceAccount::kFileName);
  EXPECT_EQ("480372", CDefaultDeviceAccount::ReadPassword(strPath, m_secrets));
  ASSERT_TRUE(WriteFile(strPath, "<DefaultDeviceAccount password=\"by-hand\"/>"));
  EXPECT_EQ("by-hand", CDefaultDeviceAccount::ReadPassword(strPath, m_secrets));
  ASSERT_TRUE(CDefaultDeviceAccount::WritePassword(strPath, "s3cret", m_secrets));
  EXPECT_EQ(std::string::npos, ReadFile(strPath).find("s3cret"));
  EXPECT_EQ("s3cret", CDefaultDeviceAccount::ReadPassword(strPath, m_secrets));
  KestoPlatform::CSecretBox other(m_folder.Sub("other/secret.key"));
  EXPECT_EQ("480372", CDefaultDeviceAccount::ReadPassword(strPath, other));
  EXPECT_TRUE(DesktopTest::XmlLintAccepts(strPath));
}

// Stored times are UTC: a local date converts with the zone's own daylight saving.
TEST(FolderAndTimeHelpersTest, LocalTimesUnderPinnedZones) {
  const struct {
    const char* pszZone;
    int nYear, nMonth, nDay, nHour, nMinute, nSecond;
    int64_t qwExpected;
  } aCases[] = {
      {"UTC", 2024, 5, 6, 12, 30, 15, DesktopTest::UtcTime(2024, 5, 6, 12, 30, 15)},
      {"UTC", 1970, 1, 1, 0, 0, 0, 0},
      {"JST-9", 1970, 1, 1, 9, 0, 0, 0},
      {"JST-9", 1970, 1, 1, 0, 0, 0, -1},  // east of UTC: before 1970 UTC
      {"UTC", 1969, 12, 31, 23, 59, 59, -1},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 2024, 7, 1, 12, 0, 0, DesktopTest::UtcTime(2024, 7, 1, 10, 0, 0)},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 2024, 1, 15, 12, 0, 0, DesktopTest::UtcTime(2024, 1, 15, 11, 0, 0)},
      {"EST5EDT,M3.2.0,M11.1.0", 2024, 8, 1, 8, 0, 0, DesktopTest::UtcTime(2024, 8, 1, 12, 0, 0)},
  };
  for (const auto& stCase : aCases) {
    SCOPED_TRACE(std::string(stCase.pszZone) + " " + std::to_string(stCase.nYear) + "-" +
                 std::to_string(stCase.nMonth) + "-" + std::to_string(stCase.nDay));
    setenv("TZ", stCase.pszZone, 1);
    tzset();
    // The day of the week does not count.
    EXPECT_EQ(stCase.qwExpected, SystemTimeToTime64(stCase.nYear, stCase.nMonth, 6, stCase.nDay,
                                                    stCase.nHour, stCase.nMinute, stCase.nSecond));
  }
  DesktopTest::PinTimeZoneToUtc();

  const CTempFolder folder;
  ASSERT_TRUE(WriteFile(folder.Sub("file"), "x"));
  EXPECT_FALSE(FolderExist(folder.Sub("file")));
  EXPECT_FALSE(CreateFolder(folder.Sub("file")));
  EXPECT_FALSE(FolderExist(folder.Sub("none")));
  EXPECT_FALSE(CreateFolder(folder.Sub("none/child")));
  EXPECT_FALSE(FolderExist(folder.Sub("none")));
  EXPECT_TRUE(CreateFolder(folder.Sub("made")));
  EXPECT_TRUE(FolderExist(folder.Sub("made")));
  EXPECT_FALSE(CreateFolder(folder.Sub("made")));
}
