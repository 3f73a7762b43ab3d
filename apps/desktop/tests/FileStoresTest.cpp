// The files the core reads and writes beside the record index: the device list (window slots),
// Config.xml's start-up reads, the record plans, the motion linkages and the logs.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <thread>

#include "Base64Text.h"
#include "CDefaultDeviceAccount.h"
#include "CDeviceListFile.h"
#include "CLogStore.h"
#include "CMotionLinkageFile.h"
#include "CRecordPlanFile.h"
#include "CSecretBox.h"
#include "CSettingsFile.h"
#include "DesktopTestSupport.h"

using namespace Orvane;
using DesktopTest::CTempFolder;
using DesktopTest::ReadFile;
using DesktopTest::Rows;
using DesktopTest::WriteFile;

namespace {

// Builds one row as a hand-edited list would hold it. The channel is text so that a test can pass
// "x". strExtra goes in raw, so a password there must already be XML-escaped; without it the row
// has no password attribute at all.
std::string DeviceRow(const std::string& strChannel, const std::string& strIp,
                      const std::string& strExtra = "") {
  return "<Device channel=\"" + strChannel + "\" type=\"\" ip=\"" + strIp + "\" name=\"n" +
         strChannel + "\" cloudId=\"\" MAC=\"00-11-22-33-44-55\" softVersion=\"\" userName=\"admin\" " +
         strExtra + " nPort=\"5050\" nDevChannel=\"0\" nDevChannelNum=\"1\" nDevType=\"0\" />";
}

// Gives each test its own folder and key. m_folder must stay declared before m_secrets, because
// members are built in declaration order and the key path is taken from the folder.
class DeviceListTest : public ::testing::Test {
 protected:
  CTempFolder m_folder;
  KestoPlatform::CSecretBox m_secrets{m_folder.Sub("key/secret.key")};
  std::string Path() const { return m_folder.Sub("DeviceInfo.xml"); }
};

}  // namespace

// The slot table's load cases: the row's channel picks the slot, rows outside 1..108 are
// skipped, a later row of a channel wins, missing and malformed files load nothing.
TEST_F(DeviceListTest, RowsLandInTheirSlots) {
  // Channels in the file count from 1 and windows from 0, so channel 5 is expected at index 4.
  // nExpectedRows counts accepted rows, not filled slots: two rows for channel 2 give 2 rows but
  // one device.
  const struct {
    const char* pszName;
    std::string strRows;
    int nExpectedRows;
    std::vector<std::pair<int, std::string>> vecSlots;  // window index, ip
  } aCases[] = {
      {"channel 5 is window 4", DeviceRow("5", "10.0.0.5"), 1, {{4, "10.0.0.5"}}},
      {"channels 0 and 109 are skipped", DeviceRow("0", "10.0.0.0") + DeviceRow("109", "10.0.1.9"), 0, {}},
      {"a later row of a channel wins", DeviceRow("2", "10.0.0.1") + DeviceRow("2", "10.0.0.2"), 2,
       {{1, "10.0.0.2"}}},
      {"a channel that is no number is skipped", DeviceRow("x", "10.0.0.7"), 0, {}},
      {"108 is the last window", DeviceRow("108", "10.1.0.8"), 1, {{107, "10.1.0.8"}}},
  };
  for (const auto& stCase : aCases) {
    SCOPED_TRACE(stCase.pszName);
    ASSERT_TRUE(WriteFile(Path(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DeviceInfo>" +
                                      stCase.strRows + "</DeviceInfo>"));
    // A fresh table for each case, so that a device loaded by the case before cannot be counted
    // here.
    ChannelRecordTable table;
    EXPECT_EQ(stCase.nExpectedRows, CDeviceListFile::Load(Path(), table, m_secrets));
    // Counting the filled slots over the whole table also catches a row that landed in a window
    // the case does not list.
    int nWithDevice = 0;
    for (const ChannelRecord& stSlot : table) nWithDevice += stSlot.HasDevice() ? 1 : 0;
    EXPECT_EQ(static_cast<int>(stCase.vecSlots.size()), nWithDevice);
    for (const auto& [nWindow, strIp] : stCase.vecSlots) {
      const ChannelRecord& stSlot = table[static_cast<std::size_t>(nWindow)];
      EXPECT_EQ(strIp, stSlot.m_strIp);
      // The row carries no link or record state, so a loaded slot must start as not connected and
      // not recording.
      EXPECT_EQ(eLinkNotConnected, stSlot.m_nLinkStatus);
      EXPECT_EQ(kRecordOff, stSlot.m_strRecordState);
      EXPECT_EQ("admin", stSlot.m_strUserName);
    }
  }
  ChannelRecordTable table;
  // The file is written again for each content, since a load that finds no list moves the file
  // away.
  for (const char* pszContent : {"", "<DeviceInfo><Device channel=\"1\"", "<Other/>"}) {
    WriteFile(Path(), pszContent);
    EXPECT_EQ(0, CDeviceListFile::Load(Path(), table, m_secrets)) << pszContent;
  }
  EXPECT_EQ(0, CDeviceListFile::Load(m_folder.Sub("missing.xml"), table, m_secrets));
}

// What a load tells its caller: a missing file is a first start (nothing set aside); a file that
// is there but gives no list (empty, cut short, not XML, another root) is
// moved aside with its content whole, so that the next save cannot overwrite it; a list without
// rows is read as such. The same slots stay free in every case but the list.
TEST_F(DeviceListTest, AFileThatGivesNoListIsSetAsideAndSaidSo) {
  using eFile = DeviceListLoad::eFile;
  // The two cut cases are taken from strFull, so they differ from the good list at the end of the
  // test only in where they stop.
  const std::string strDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  const std::string strFull = strDeclaration + "<DeviceInfo>\r\n\t" + DeviceRow("1", "10.0.0.1") + "\r\n</DeviceInfo>\r\n";
  // The length 9 is given for the "not XML" content because it starts with a NUL byte, which would
  // otherwise end the string at once: 2 control bytes and the 7 letters of "garbage".
  const struct {
    const char* pszName;
    // An optional keeps "no file" apart from "a file of zero bytes", which must end in different
    // states.
    std::optional<std::string> strContent;  // none: no file at all
    eFile eExpected;
  } aCases[] = {
      {"no file", std::nullopt, eFile::eMissing},
      {"empty file", std::string(), eFile::eSetAside},
      {"only the declaration", strDeclaration, eFile::eSetAside},
      {"cut inside a row", strFull.substr(0, strFull.size() / 2), eFile::eSetAside},
      {"cut before the closing root", strFull.substr(0, strFull.find("</DeviceInfo>")), eFile::eSetAside},
      {"another root", strDeclaration + "<Other/>", eFile::eSetAside},
      {"not XML", std::string("\x00\x01garbage", 9), eFile::eSetAside},
      {"a list without rows", strDeclaration + "<DeviceInfo/>", eFile::eRead},
  };
  for (const auto& stCase : aCases) {
    SCOPED_TRACE(stCase.pszName);
    // Each case has its own folder, so "no file" really starts without one and no set-aside file
    // of an earlier case is in the way.
    const CTempFolder folder;
    const std::string strPath = folder.Sub("DeviceInfo.xml");
    if (stCase.strContent) ASSERT_TRUE(WriteFile(strPath, *stCase.strContent));
    ChannelRecordTable table;
    DeviceListLoad stLoad;
    // The return value is 0 for all these cases, so a caller can tell a first start from a damaged
    // list only through stLoad.
    EXPECT_EQ(0, CDeviceListFile::Load(strPath, table, m_secrets, &stLoad));
    EXPECT_EQ(stCase.eExpected, stLoad.eState);
    EXPECT_EQ(0, stLoad.nRows);
    for (const ChannelRecord& stSlot : table) EXPECT_FALSE(stSlot.HasDevice());
    if (stCase.eExpected == eFile::eSetAside) {
      EXPECT_TRUE(stLoad.IsDamaged());
      EXPECT_FALSE(DesktopTest::Exists(strPath));
      // rfind with position 0 is a prefix test. What follows ".damaged" in the name is left open
      // here; the real path is the one in strAsidePath.
      EXPECT_EQ(0u, stLoad.strAsidePath.rfind(strPath + ".damaged", 0)) << stLoad.strAsidePath;
      EXPECT_EQ(*stCase.strContent, ReadFile(stLoad.strAsidePath));
    } else {
      EXPECT_FALSE(stLoad.IsDamaged());
      // Load must neither create a missing file nor move away a list that merely has no rows.
      EXPECT_EQ(stCase.strContent.has_value(), DesktopTest::Exists(strPath));
    }
  }
  // The whole list reads as read, with its rows counted.
  ASSERT_TRUE(WriteFile(Path(), strFull));
  ChannelRecordTable table;
  DeviceListLoad stLoad;
  EXPECT_EQ(1, CDeviceListFile::Load(Path(), table, m_secrets, &stLoad));
  EXPECT_EQ(eFile::eRead, stLoad.eState);
  EXPECT_EQ(1, stLoad.nRows);
}

// The files that hold device passwords (sealed) or the program account's password hash are the
// user's alone, whichever writer saved them last; the record plans stay readable by all.
TEST(SecretFilesTest, FilesWithPasswordsOrHashesAreMode0600) {
  const CTempFolder folder;
  KestoPlatform::CSecretBox secrets(folder.Sub("key/secret.key"));
  const std::string strConfig = folder.Sub("Config.xml");
  ChannelRecordTable table;
  // One slot with a password is enough to make the device list save seal something; the other
  // slots stay empty.
  table[0].m_strIp = "10.0.0.1";
  table[0].m_strPassword = "pw";
  // The order matters for Config.xml: one case creates it and the next writes the login hash into
  // the file already there. The lambdas capture by reference, so the folder, table and secrets
  // must outlive this table.
  const struct {
    const char* pszName;
    std::function<bool()> fnSave;
    std::string strPath;
    mode_t nExpected;
  } aCases[] = {
      {"the device list", [&] { return CDeviceListFile::Save(folder.Sub("DeviceInfo.xml"), table, secrets); },
       folder.Sub("DeviceInfo.xml"), 0600},
      {"the settings file made", [&] { return CSettingsFile::CreateIfMissing(strConfig); }, strConfig, 0600},
      {"the settings file with the login hash", [&] { return CSettingsFile::WriteLoginPassword(strConfig, "pw"); },
       strConfig, 0600},
      {"the default device account",
       [&] { return CDefaultDeviceAccount::WritePassword(folder.Sub("DefaultDeviceAccount.xml"), "pw", secrets); },
       folder.Sub("DefaultDeviceAccount.xml"), 0600},
      {"the record plans", [&] { return CRecordPlanFile::Save(folder.Sub("RecordTimeInfo.xml"), {}); },
       folder.Sub("RecordTimeInfo.xml"), 0644},
  };
  for (const auto& stCase : aCases) {
    SCOPED_TRACE(stCase.pszName);
    // A file an older version left readable by all.
    if (DesktopTest::Exists(stCase.strPath)) ASSERT_EQ(0, chmod(stCase.strPath.c_str(), 0644));
    // For Config.xml's second case the mode was just widened to 0644, so the save itself must
    // bring it back to 0600; keeping the mode of the existing file would fail.
    ASSERT_TRUE(stCase.fnSave());
    struct stat st {};
    ASSERT_EQ(0, stat(stCase.strPath.c_str(), &st));
    // The mask 07777 drops the file type bits of st_mode and keeps the permission bits with
    // setuid, setgid and sticky, so an unexpected special bit fails as well.
    EXPECT_EQ(stCase.nExpected, st.st_mode & 07777);
  }
}

// Three devices saved give 108 rows, 105 empty; a P2P device and an adapter device differ only in
// nPort; clear passwords are sealed at the next save and read back the same.
TEST_F(DeviceListTest, SaveWrites108RowsAndSealsPasswords) {
  // The rows cover three password forms: plain text, empty, and one with an XML entity, where
  // "p&lt;3" in the file must arrive as "p<3" in memory.
  ASSERT_TRUE(WriteFile(Path(),
                        "<DeviceInfo>" + DeviceRow("1", "10.0.0.1", "password=\"clear-1\"") +
                            DeviceRow("2", "VEXO-000001-ABCDE", "password=\"\"") +
                            DeviceRow("3", "10.0.0.3", "password=\"p&lt;3\"") + "</DeviceInfo>"));
  ChannelRecordTable table;
  ASSERT_EQ(3, CDeviceListFile::Load(Path(), table, m_secrets));
  EXPECT_EQ("clear-1", table[0].m_strPassword);
  EXPECT_EQ("p<3", table[2].m_strPassword);
  // DeviceRow gives each device port 5050. Changing the port alone, before the save, turns the
  // second slot into a P2P device and must show up as "15" in its saved row.
  table[1].m_nPort = 15;
  EXPECT_TRUE(table[1].IsP2P());
  EXPECT_FALSE(table[0].IsP2P());
  ASSERT_TRUE(CDeviceListFile::Save(Path(), table, m_secrets));

  const std::string strText = ReadFile(Path());
  EXPECT_EQ(0u, strText.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DeviceInfo>", 0));
  // The search runs over the raw text of the file, so the clear password may not remain in any
  // attribute.
  EXPECT_EQ(std::string::npos, strText.find("clear-1"));
  const auto vecRows = Rows(Path());
  ASSERT_EQ(108u, vecRows.size());
  int nEmpty = 0;
  // The attribute order is part of the file format tested here, and the checks below rely on it by
  // index: 2 is ip, 8 password, 9 nPort and 11 nDevChannelNum.
  const std::vector<std::string> vecOrder = {"channel",     "type",     "ip",       "name",
                                             "cloudId",     "MAC",      "softVersion", "userName",
                                             "password",    "nPort",    "nDevChannel", "nDevChannelNum",
                                             "nDevType"};
  for (std::size_t i = 0; i < vecRows.size(); ++i) {
    // This must be an ASSERT: the loop below indexes the row up to vecOrder.size(), and a shorter
    // row would be read past its end.
    ASSERT_EQ(vecOrder.size(), vecRows[i].size());
    for (std::size_t k = 0; k < vecOrder.size(); ++k) EXPECT_EQ(vecOrder[k], vecRows[i][k].first);
    // Rows are saved in window order with the channel counted from 1, so index 0 holds "1" and
    // index 107 holds "108".
    EXPECT_EQ(std::to_string(i + 1), vecRows[i][0].second);
    // An empty ip marks a slot without a device. Such a row still carries usable defaults, port
    // 5050 and one channel.
    if (vecRows[i][2].second.empty()) {
      ++nEmpty;
      EXPECT_EQ("5050", vecRows[i][9].second);
      EXPECT_EQ("1", vecRows[i][11].second);
    }
  }
  EXPECT_EQ(105, nEmpty);
  EXPECT_EQ("15", vecRows[1][9].second);
  // A password is sealed but an empty one stays empty, so a device without a password can still be
  // recognised in the file.
  EXPECT_TRUE(KestoPlatform::CSecretBox::IsSealed(vecRows[0][8].second));
  EXPECT_EQ("", vecRows[1][8].second);

  ChannelRecordTable again;
  // The count is now 108 where the first load gave 3, because the empty rows have valid channels
  // and are counted too. The return value is therefore not the number of devices.
  ASSERT_EQ(108, CDeviceListFile::Load(Path(), again, m_secrets));
  EXPECT_EQ("clear-1", again[0].m_strPassword);
  EXPECT_EQ("p<3", again[2].m_strPassword);
  EXPECT_EQ("", again[1].m_strPassword);
}

// A list written by hand keeps no password in clear past its first load: the load itself writes
// it again sealed, though no device changed. Where no key can be made, a save is refused and the
// file keeps what it held (never an empty password in place of the real one).
TEST_F(DeviceListTest, ClearPasswordsAreSealedOnTheFirstLoad) {
  // The second device has an empty password, so the list mixes a row that needs sealing with one
  // that does not.
  const std::string strHand = "<DeviceInfo>" + DeviceRow("1", "10.0.0.1", "password=\"clear-1\"") +
                              DeviceRow("2", "10.0.0.2", "password=\"\"") + "</DeviceInfo>";
  ASSERT_TRUE(WriteFile(Path(), strHand));
  ChannelRecordTable table;
  // The result counts the 2 rows that were read, although the load has by then rewritten the file
  // with 108.
  ASSERT_EQ(2, CDeviceListFile::Load(Path(), table, m_secrets));
  EXPECT_EQ("clear-1", table[0].m_strPassword);
  // No Save was called in between, so the clear text can only have gone through the load itself.
  // The table above still holds the clear password for use.
  EXPECT_EQ(std::string::npos, ReadFile(Path()).find("clear-1"));
  const auto vecRows = Rows(Path());
  ASSERT_EQ(108u, vecRows.size());
  EXPECT_TRUE(KestoPlatform::CSecretBox::IsSealed(vecRows[0][8].second));
  ChannelRecordTable again;
  ASSERT_EQ(108, CDeviceListFile::Load(Path(), again, m_secrets));
  EXPECT_EQ("clear-1", again[0].m_strPassword);

  // A file where the key's folder should be: no key can be made.
  ASSERT_TRUE(WriteFile(m_folder.Sub("blocked"), "x"));
  // "blocked" is a plain file, so no folder of that name can be made and no key can be stored
  // below it. This fails even for a user with full rights, unlike a folder made read-only.
  KestoPlatform::CSecretBox noKey(m_folder.Sub("blocked/secret.key"));
  const std::string strSealed = ReadFile(Path());
  // The password in memory now differs from the one in the file, so a save that wrote something
  // despite its failure would show in the comparison below.
  table[0].m_strPassword = "changed";
  EXPECT_FALSE(CDeviceListFile::Save(Path(), table, noKey));
  EXPECT_EQ(strSealed, ReadFile(Path()));
  // The hand-written list is put back so that the load again meets a clear password it would want
  // to seal, this time without a key.
  ASSERT_TRUE(WriteFile(Path(), strHand));
  ChannelRecordTable cleared;
  // A load that cannot seal still succeeds: the devices and the clear password reach the table,
  // and the file stays byte for byte as it was.
  ASSERT_EQ(2, CDeviceListFile::Load(Path(), cleared, noKey));
  EXPECT_EQ("clear-1", cleared[0].m_strPassword);
  EXPECT_EQ(strHand, ReadFile(Path()));
}

// A list copied from another account: its sealed password is kept as stored, and saved unchanged.
TEST_F(DeviceListTest, AnotherAccountsPasswordIsKeptAsStored) {
  // A second box with its own key file plays the other account; m_secrets cannot open what it
  // seals.
  KestoPlatform::CSecretBox other(m_folder.Sub("other/secret.key"));
  std::string strForeign;
  ASSERT_TRUE(other.Seal("theirs", strForeign));
  ASSERT_TRUE(WriteFile(Path(), "<DeviceInfo>" +
                                    DeviceRow("1", "10.0.0.1", "password=\"" + strForeign + "\"") +
                                    "</DeviceInfo>"));
  ChannelRecordTable table;
  ASSERT_EQ(1, CDeviceListFile::Load(Path(), table, m_secrets));
  // The flag tells the save that the slot holds stored text and not a clear password. Without it
  // the save would seal the text a second time, and the owner's key would no longer open the
  // result directly.
  EXPECT_TRUE(table[0].m_bPasswordKeptAsStored);
  ASSERT_TRUE(CDeviceListFile::Save(Path(), table, m_secrets));
  EXPECT_EQ(strForeign, Rows(Path())[0][8].second);
}

// Runs both start-up readers over one file into the same settings object, and checks the values
// read together with the fallbacks for what is absent or unusable.
TEST(SettingsFileTest, StartupReadsWithMissingValuesAndElements) {
  const CTempFolder folder;
  const std::string strPath = folder.Sub("Config.xml");
  // recordFileTime is in minutes and becomes seconds: "10" gives 600, while a missing value or
  // "x5" gives 900. A trunFileCount of 0 is kept, but a deviceReconnect of 0 falls back to 60. A
  // flag that is empty or absent counts as on if its element exists; without the element it is
  // off.
  const struct {
    const char* pszName;
    const char* pszContent;
    std::string strRecordPath;
    int nFileSeconds, nReserve, nCount;
    bool bShowMark;
    int nReconnect;
    bool bSync;
    int nHour;
  } aCases[] = {
      {"a full file",
       "<Config><Path recordPath=\"/srv/rec\"/><Login/><RealVideo isShowRecordState=\"0\" "
       "deviceReconnect=\"30\"/><Record recordFileTime=\"10\" diskReserve=\"500\" "
       "trunFileCount=\"0\"/><SyncTime isTimeSyncTime=\"1\" hour=\"3\" minute=\"0\" second=\"0\"/></Config>",
       "/srv/rec", 600, 500, 0, false, 30, true, 3},
      {"empty flags turn the record mark and the sync on; reconnect missing gives 60",
       "<Config><Path/><RealVideo isShowRecordState=\"\"/><Record/><SyncTime/></Config>",
       "", 900, 2048, 100, true, 60, true, 0},
      {"RealVideo and SyncTime missing; a drive letter is no record path",
       "<Config><Path recordPath=\"D:\\rec\"/><Record recordFileTime=\"x5\"/></Config>", "", 900,
       2048, 100, false, 60, false, 0},
      {"Record before RealVideo hides Record from nobody but RealVideo is still found",
       "<Config><Record recordFileTime=\"1\"/><RealVideo deviceReconnect=\"0\"/></Config>", "", 60,
       2048, 100, true, 60, false, 0},
      {"SyncTime before RealVideo is not found after it",
       "<Config><SyncTime isTimeSyncTime=\"1\" hour=\"4\"/><RealVideo/></Config>", "", 900, 2048, 100,
       true, 60, false, 0},
      {"not well formed", "<Config><Path", "", 900, 2048, 100, false, 60, false, 0},
  };
  for (const auto& stCase : aCases) {
    SCOPED_TRACE(stCase.pszName);
    ASSERT_TRUE(WriteFile(strPath, stCase.pszContent));
    // A new settings object for each case, so that a value read from the previous file cannot pass
    // for a default.
    CRuntimeSettings settings;
    CSettingsFile::ReadControlPanelStart(strPath, folder.Sub("config"), settings);
    CSettingsFile::ReadMainWindowStart(strPath, settings);
    // An empty expected path stands for the fallback folder handed to ReadControlPanelStart, used
    // when recordPath is missing or is no path of this platform.
    EXPECT_EQ(stCase.strRecordPath.empty() ? folder.Sub("config") : stCase.strRecordPath,
              settings.RecordPath());
    EXPECT_EQ(stCase.nFileSeconds, settings.nRecordFileSeconds.load());
    EXPECT_EQ(stCase.nReserve, settings.nDiskReserveMB.load());
    EXPECT_EQ(stCase.nCount, settings.nTrunFileCount.load());
    EXPECT_EQ(stCase.bShowMark, settings.bShowRecordState.load());
    EXPECT_EQ(stCase.nReconnect, settings.nReconnectSeconds.load());
    EXPECT_EQ(stCase.bSync, settings.bTimeSyncEnabled.load());
    EXPECT_EQ(stCase.nHour, settings.nSyncHour.load());
  }
}

// A grid with bytes 0 and 335 set, stored as the writers store it (every 0 as 2).
TEST(RecordPlanFileTest, GridsDecodeAndRowsAreRemovedByKey) {
  const CTempFolder folder;
  // The grid is 7 days of 48 half hours, 336 bytes. The last of the 337 bytes stays 0 and is not
  // part of the encoded text.
  uint8_t abyStored[337] = {};
  for (int i = 0; i < 336; ++i) abyStored[i] = 2;
  abyStored[0] = 1;
  abyStored[335] = 1;
  char acText[460];
  // 336 bytes are 112 groups of three and give 112 * 4 = 448 characters without padding. acText
  // leaves room beyond that for the terminator, as it is used as a C string below.
  ASSERT_EQ(448, Base64Encode(abyStored, acText));
  const std::string strPath = folder.Sub("RecordTimeInfo.xml");
  // The first two rows share MAC and channel and differ in name, which makes the removal below
  // observable. The second has four extra characters, 3 more bytes than a grid holds; the third
  // has a time text shorter than one group of four.
  ASSERT_TRUE(WriteFile(strPath, std::string("<RecordTimeInfo>") +
                                     "<RecordTime MAC=\"AA\" name=\"cam\" nDevChannel=\"1\" enable=\"1\" time=\"" +
                                     acText + "\"/>" +
                                     "<RecordTime MAC=\"AA\" name=\"dup\" nDevChannel=\"1\" enable=\"0\" time=\"" +
                                     acText + "AAAA\"/>" +
                                     "<RecordTime MAC=\"BB\" nDevChannel=\"x\" time=\"abc\"/></RecordTimeInfo>"));
  const std::vector<RecordPlanEntry> vecPlans = CRecordPlanFile::Load(strPath);
  // Rows with the same key are not merged, and a row with unusable values is still returned.
  ASSERT_EQ(3u, vecPlans.size());
  EXPECT_TRUE(vecPlans[0].IsEnabled());
  EXPECT_EQ(1, vecPlans[0].abyGrid[0]);
  EXPECT_EQ(1, vecPlans[0].abyGrid[335]);
  // The stored 2 must come back as 0; otherwise a slot that is off would read as set.
  for (int i = 1; i < 335; ++i) ASSERT_EQ(0, vecPlans[0].abyGrid[static_cast<std::size_t>(i)]) << i;
  // A longer text decodes 336 bytes and no more; a text of no whole groups decodes nothing.
  EXPECT_EQ(vecPlans[0].abyGrid, vecPlans[1].abyGrid);
  EXPECT_FALSE(vecPlans[1].IsEnabled());
  // A channel that is no number becomes 0 here, whereas the device list skips such a row.
  EXPECT_EQ(0, vecPlans[2].nDevChannel);
  for (uint8_t byValue : vecPlans[2].abyGrid) ASSERT_EQ(0, byValue);
  // 12:29 on a Wednesday is slot 168, 12:30 is 169.
  EXPECT_EQ(168u, RecordPlanEntry::SlotOf(3, 12, 29));
  EXPECT_EQ(169u, RecordPlanEntry::SlotOf(3, 12, 30));

  // The key is MAC and channel, which two rows share. Just the first goes, so "cam" is removed and
  // "dup" moves up to index 0.
  ASSERT_TRUE(CRecordPlanFile::RemoveFirstRow(strPath, "AA", 1));
  const std::vector<RecordPlanEntry> vecLeft = CRecordPlanFile::Load(strPath);
  ASSERT_EQ(2u, vecLeft.size());
  EXPECT_EQ("dup", vecLeft[0].strName);
  // A key that matches no row is reported as false, so a caller can tell that nothing was removed.
  EXPECT_FALSE(CRecordPlanFile::RemoveFirstRow(strPath, "CC", 0));
  EXPECT_TRUE(CRecordPlanFile::Load(folder.Sub("missing.xml")).empty());
}

// Five rows lead to two sources: the two AA rows fall together, BB's channel "x" reads as 0, CC's
// "on" does not count as enabled, and DD is off.
TEST(MotionLinkageFileTest, EnabledSourcesAreDistinctAndOnlyExactOne) {
  const CTempFolder folder;
  const std::string strPath = folder.Sub("MotionRecordInfo.xml");
  ASSERT_TRUE(WriteFile(strPath,
                        "<MotionRecordInfo>"
                        "<MotionRecord srcMAC=\"AA\" nSrcDevChannel=\"0\" endTime=\"30\" enable=\"1\"/>"
                        "<MotionRecord srcMAC=\"AA\" nSrcDevChannel=\"0\" endTime=\"40\" enable=\"1\"/>"
                        "<MotionRecord srcMAC=\"BB\" nSrcDevChannel=\"x\" endTime=\"5\" enable=\"1\"/>"
                        "<MotionRecord srcMAC=\"CC\" nSrcDevChannel=\"2\" endTime=\"5\" enable=\"on\"/>"
                        "<MotionRecord srcMAC=\"DD\" nSrcDevChannel=\"2\" enable=\"0\"/>"
                        "</MotionRecordInfo>"));
  std::vector<MotionLinkage> vecRows;
  ASSERT_TRUE(CMotionLinkageFile::Load(strPath, vecRows));
  ASSERT_EQ(5u, vecRows.size());
  // Load keeps both AA rows with their own end times; merging happens only in EnabledSources.
  EXPECT_EQ(40, vecRows[1].nEndTimeSeconds);
  const auto vecSources = CMotionLinkageFile::EnabledSources(vecRows);
  ASSERT_EQ(2u, vecSources.size());
  // The sources come in the order of their first row in the file.
  EXPECT_EQ(std::make_pair(std::string("AA"), 0), vecSources[0]);
  EXPECT_EQ(std::make_pair(std::string("BB"), 0), vecSources[1]);
  // vecRows still holds the five rows from before, so this shows that a failed load empties its
  // output and leaves no stale linkages.
  EXPECT_FALSE(CMotionLinkageFile::Load(folder.Sub("missing.xml"), vecRows));
  EXPECT_TRUE(vecRows.empty());
}

TEST(LogStoreTest, DaysRowsReservedCharactersAndTwoWriters) {
  // The day folder is chosen from the local date of the time stamp, so the zone must be fixed
  // before the first write for the folder names below to hold.
  DesktopTest::PinTimeZoneToUtc();
  const CTempFolder folder;
  CLogStore log(folder.Sub("config/db/logDevice"));
  log.InitFiles();
  // One second before midnight, so adding 1 gives 00:00:00 of 7 May. The two stamps lie next to
  // each other but belong to different day files.
  const int64_t qwDay1 = DesktopTest::UtcTime(2024, 5, 6, 23, 59, 59);
  const int64_t qwDay2 = qwDay1 + 1;
  // The later day is written first on purpose: the index keeps the order in which days first
  // appear, and does not sort them.
  log.Write("", qwDay2, 22, "10.0.0.1");
  log.Write("op", qwDay1, 23, "a<b&\"c\"");
  // This day is already listed, so the row is added to its file and the index stays at two
  // entries.
  log.Write("op", qwDay2, 22, "10.0.0.2");
  const auto vecDays = Rows(folder.Sub("config/db/logDevice/LogFileInfo.xml"));
  ASSERT_EQ(2u, vecDays.size());
  EXPECT_EQ("20240507", vecDays[0][0].second);
  EXPECT_EQ("20240506", vecDays[1][0].second);
  const auto vecRows = Rows(folder.Sub("config/db/logDevice/20240507/log.xml"));
  ASSERT_EQ(2u, vecRows.size());
  // The attribute order is checked too. No window or channel attribute appears, because this write
  // named none. The extra parentheses keep the commas in the braces from splitting the macro's
  // arguments.
  EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{
                {"user", ""}, {"time", std::to_string(qwDay2)}, {"option", "22"}, {"optionInfo", "10.0.0.1"}}),
            vecRows[0]);
  // The text must be escaped on writing to survive as an attribute value; read back, it is the
  // original again.
  EXPECT_EQ("a<b&\"c\"", Rows(folder.Sub("config/db/logDevice/20240506/log.xml"))[0][3].second);

  // The folder deleted while running: the next row makes it again.
  std::system(("rm -rf " + folder.Sub("config/db/logDevice")).c_str());
  // Two writers at once give complete rows.
  std::thread other([&log, qwDay2] {
    for (int i = 0; i < 20; ++i) log.Write("a", qwDay2, 22, "x");
  });
  // Both threads write to the same day, so they compete for one file and one index. A row lost
  // between reading and rewriting would lower the count.
  for (int i = 0; i < 20; ++i) log.Write("b", qwDay2, 23, "y");
  // The join must come before the count, and before log goes out of scope, since the thread uses
  // it by reference.
  other.join();
  // 20 rows from each writer give 40; the two rows written earlier went with the deleted folder.
  EXPECT_EQ(40u, Rows(folder.Sub("config/db/logDevice/20240507/log.xml")).size());
  // A damaged day file is moved aside and a new one started.
  WriteFile(folder.Sub("config/db/logDevice/20240507/log.xml"), "<LogFileInfo><RowData");
  log.Write("c", qwDay2, 22, "z");
  // Just the new row is in the fresh file: nothing from the cut-off text is carried over, and the
  // damage does not stop logging.
  EXPECT_EQ(1u, Rows(folder.Sub("config/db/logDevice/20240507/log.xml")).size());
}
