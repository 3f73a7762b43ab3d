// The system parameters page's save on a temporary Config.xml: what changes reaches the file and
// the settings in memory, what is refused stores nothing, and row 11 is logged only for a write.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "CPasswordHash.h"
#include "CSettingsFile.h"
#include "CSystemParamController.h"
#include "DesktopTestSupport.h"

namespace {

using DesktopTest::CFakeClock;
using DesktopTest::CTempFolder;
using OrvaneSetup::CSystemParamController;
using OrvaneSetup::SystemParamFields;

// Drives CSystemParamController against a real file in a temporary folder, with a fake clock and a
// log store of its own. The fixture writes the XML below, lets the start-up readers fill the
// settings from it, and hands the same settings, log and path to the controller. A test then loads
// the page's fields, edits them and saves. It checks the outcome in four places that have to
// agree: the returned message and written flag, the file on disk, the settings in memory and the
// day's log rows. Refusal tests compare the file byte for byte with this text, so a changed value
// here also changes the expected numbers further down.
constexpr const char* kConfig =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Config>\r\n"
    "\t<Path recordPath=\"\" snapPath=\"/snaps\" />\r\n"
    "\t<Login user=\"admin\" pwd=\"oldclear\" type=\"0\" />\r\n"
    "\t<RealVideo isShowRecordState=\"1\" deviceReconnect=\"60\" />\r\n"
    "\t<Record recordFileTime=\"15\" diskReserve=\"2048\" trunFileCount=\"100\" />\r\n"
    "\t<SyncTime isTimeSyncTime=\"1\" hour=\"3\" minute=\"4\" second=\"5\" />\r\n"
    "</Config>\r\n";

// gtest builds a new fixture for each test, so file, settings and log start afresh and no test
// sees what another one saved.
class SystemParamTest : public ::testing::Test {
 protected:
  // The controller gets the path before the file exists; the body writes the file afterwards. The
  // time zone is pinned so that the fake clock's moment falls on 6 May 2024 wherever the test
  // runs, which is the day LogRows asks for.
  SystemParamTest()
      : m_clock(DesktopTest::UtcTime(2024, 5, 6, 7, 8, 9)),
        m_log(m_folder.Sub("log")),
        m_controller(m_settings, m_log, m_clock, ConfigPath(), m_folder.Sub("config")) {
    DesktopTest::PinTimeZoneToUtc();
    // Has to come before the two readers below, which take their values from this file.
    DesktopTest::WriteFile(ConfigPath(), kConfig);
    // The settings in memory as the start-up readers leave them for this file.
    Orvane::CSettingsFile::ReadMainWindowStart(ConfigPath(), m_settings);
    Orvane::CSettingsFile::ReadControlPanelStart(ConfigPath(), m_folder.Sub("config"), m_settings);
    // The user name equals the account in the file. The password change depends on that match, and
    // the log rows carry this name.
    m_settings.SetCurrentUser("admin");
  }
  std::string ConfigPath() const { return m_folder.Sub("Config.xml"); }
  // Reads the value from disk again at each call, so it shows what was stored and not what the
  // controller remembers. The check is an EXPECT because an ASSERT cannot be used in a function
  // that returns a value.
  std::string Attribute(const char* pszElement, const char* pszAttribute) const {
    std::vector<Orvane::ConfigValue> vecValues = {{pszElement, pszAttribute}};
    EXPECT_TRUE(Orvane::CSettingsFile::Read(ConfigPath(), vecValues));
    return vecValues[0].strValue;
  }
  std::vector<Orvane::LogRow> LogRows() const {
    std::vector<Orvane::LogRow> vecRows;
    // The day is the fake clock's date written as year, month, day; a different start time in the
    // constructor needs a different string here.
    m_log.ReadDay("20240506", vecRows);
    return vecRows;
  }
  // Starts an edit from the file's present values, so a test changes only the fields it is about
  // and the rest count as unchanged in the save.
  SystemParamFields Loaded() {
    SystemParamFields stFields;
    EXPECT_TRUE(m_controller.Load(stFields));
    return stFields;
  }

  // Members are built in the order they are declared. The folder comes first because the log and
  // the controller take paths inside it, and the controller comes last because it is given the
  // settings, the log and the clock; it is also destroyed before them.
  CTempFolder m_folder;
  CFakeClock m_clock;
  Orvane::CRuntimeSettings m_settings;
  Orvane::CLogStore m_log;
  CSystemParamController m_controller;
};

TEST_F(SystemParamTest, LoadShowsTheFileAndTheSettings) {
  const SystemParamFields stFields = Loaded();
  EXPECT_EQ("/snaps", stFields.strSnapPath);
  EXPECT_TRUE(stFields.bShowRecordState);
  EXPECT_EQ("60", stFields.strReconnect);
  EXPECT_EQ("15", stFields.strFileMinutes);
  EXPECT_EQ("2048", stFields.strDiskReserve);
  EXPECT_EQ("100", stFields.strTrunFileCount);
  // The choice has three states: 1 for isTimeSyncTime="1", 0 for off, and -1 when the file has no
  // SyncTime element.
  EXPECT_EQ(1, stFields.nSyncChoice);
  EXPECT_EQ(3, stFields.nSyncHour);
  EXPECT_EQ(5, stFields.nSyncSecond);
  EXPECT_FALSE(stFields.bChangePassword);

  // Empty and 0 values show the defaults the program uses for them; an empty snapshot folder
  // shows the config folder; no SyncTime ticks neither button.
  DesktopTest::WriteFile(ConfigPath(),
                         "<Config><Path snapPath=\"\" /><Record recordFileTime=\"0\" "
                         "diskReserve=\"\" /></Config>");
  // A second load on the same controller shows the rewritten file, so loading goes back to the
  // disk and does not reuse the first result.
  const SystemParamFields stEmpty = Loaded();
  EXPECT_EQ(m_folder.Sub("config"), stEmpty.strSnapPath);
  EXPECT_EQ("15", stEmpty.strFileMinutes);
  EXPECT_EQ("2048", stEmpty.strDiskReserve);
  EXPECT_EQ("100", stEmpty.strTrunFileCount);
  EXPECT_EQ(-1, stEmpty.nSyncChoice);
}

TEST_F(SystemParamTest, SaveWithoutChangesWritesNothing) {
  struct stat before {};
  // The inode is noted because equal text alone would not reveal a file replaced by an identical
  // copy; a replacement would normally have another inode.
  ASSERT_EQ(0, stat(ConfigPath().c_str(), &before));
  SystemParamFields stFields = Loaded();
  stFields.bChangeRecord = true;  // ticked, the same values
  EXPECT_EQ("IDS_TIP_SAVE_SUCCESS", m_controller.Save(stFields).strMessageId);
  // The second save repeats the first with the same fields, and neither may touch the file or add
  // a log row.
  EXPECT_FALSE(m_controller.Save(stFields).bWritten);
  EXPECT_EQ(kConfig, DesktopTest::ReadFile(ConfigPath()));
  struct stat after {};
  ASSERT_EQ(0, stat(ConfigPath().c_str(), &after));
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_TRUE(LogRows().empty());
}

TEST_F(SystemParamTest, ChangesReachTheFileTheSettingsAndTheLog) {
  SystemParamFields stFields = Loaded();
  stFields.strSnapPath = "/media/pictures";
  stFields.bShowRecordState = false;
  // The spaces are deliberate: the number is stored trimmed, as "120" in the file and 120 in
  // memory.
  stFields.strReconnect = " 120 ";
  stFields.bChangeRecord = true;
  stFields.strFileMinutes = "10";
  // A reserve of 0 is a valid entry and is stored as 0, whereas a file length of 0 is refused.
  stFields.strDiskReserve = "0";
  stFields.strTrunFileCount = "7";
  stFields.nSyncHour = 23;
  stFields.nSyncMinute = 59;
  const OrvaneSetup::SaveOutcome outcome = m_controller.Save(stFields);
  EXPECT_EQ("IDS_TIP_SAVE_SUCCESS", outcome.strMessageId);
  EXPECT_TRUE(outcome.bWritten);
  EXPECT_EQ("/media/pictures", Attribute("Path", "snapPath"));
  EXPECT_EQ("0", Attribute("RealVideo", "isShowRecordState"));
  EXPECT_EQ("120", Attribute("RealVideo", "deviceReconnect"));
  EXPECT_EQ("10", Attribute("Record", "recordFileTime"));
  EXPECT_EQ("0", Attribute("Record", "diskReserve"));
  EXPECT_EQ("7", Attribute("Record", "trunFileCount"));
  EXPECT_EQ("23", Attribute("SyncTime", "hour"));
  EXPECT_EQ("59", Attribute("SyncTime", "minute"));
  // The second was not edited, so it keeps the 5 it was loaded with while hour and minute change
  // around it.
  EXPECT_EQ("5", Attribute("SyncTime", "second"));
  EXPECT_FALSE(m_settings.bShowRecordState.load());
  EXPECT_EQ(120, m_settings.nReconnectSeconds.load());
  // The page and the file hold minutes, the settings hold seconds: 10 * 60 = 600.
  EXPECT_EQ(600, m_settings.nRecordFileSeconds.load());
  EXPECT_EQ(0, m_settings.nDiskReserveMB.load());
  EXPECT_EQ(7, m_settings.nTrunFileCount.load());
  EXPECT_EQ(23, m_settings.nSyncHour.load());
  EXPECT_EQ(59, m_settings.nSyncMinute.load());
  const std::vector<Orvane::LogRow> vecRows = LogRows();
  ASSERT_EQ(1u, vecRows.size());
  EXPECT_EQ("admin", vecRows[0].strUser);
  EXPECT_EQ(Orvane::eLogParametersSaved, vecRows[0].nOption);
  EXPECT_EQ(m_clock.Now(), vecRows[0].qwTime);
  EXPECT_EQ("", vecRows[0].strOptionInfo);
  // The rest of the file stands as it was.
  EXPECT_EQ("", Attribute("Path", "recordPath"));
  // A save without a password change leaves the stored password as it is, even one still in clear
  // text.
  EXPECT_EQ("oldclear", Attribute("Login", "pwd"));
}

TEST_F(SystemParamTest, UntickedGroupsAndSyncOffStoreNoneOfTheirFields) {
  SystemParamFields stFields = Loaded();
  stFields.strFileMinutes = "1";  // 1065 not ticked
  stFields.strOldPassword = "wrong";  // 1054 not ticked
  stFields.nSyncChoice = 0;
  stFields.nSyncHour = 12;
  // The save succeeds despite the wrong old password, because a group that is not ticked is not
  // checked either. What gets written is the sync switch.
  EXPECT_TRUE(m_controller.Save(stFields).bWritten);
  EXPECT_EQ("15", Attribute("Record", "recordFileTime"));
  EXPECT_EQ(900, m_settings.nRecordFileSeconds.load());
  EXPECT_EQ("0", Attribute("SyncTime", "isTimeSyncTime"));
  // With the sync off only the switch is stored; the hour stays 3 in the file and in memory
  // although the field says 12.
  EXPECT_EQ("3", Attribute("SyncTime", "hour"));
  EXPECT_FALSE(m_settings.bTimeSyncEnabled.load());
  EXPECT_EQ(3, m_settings.nSyncHour.load());
}

// Every refusal stores nothing of the save: neither the snapshot folder changed alongside nor
// any setting, and no row is logged.
TEST_F(SystemParamTest, RefusedSavesStoreNothing) {
  // One refusal: fnEdit spoils freshly loaded fields, and pszMessage is the message the save must
  // answer with.
  struct Case {
    const char* pszName;
    std::function<void(SystemParamFields&)> fnEdit;
    const char* pszMessage;
  };
  const Case aCases[] = {
      {"wrong old password", [](SystemParamFields& f) {
         f.bChangePassword = true;
         // One letter short of the stored password, so a comparison by prefix would wrongly let it
         // through.
         f.strOldPassword = "oldclea";
       }, "IDS_TIP_PASSWORD_WRONG"},
      {"repetition differs", [](SystemParamFields& f) {
         f.bChangePassword = true;
         // The old password is right here, so the refusal can only come from the two new ones that
         // differ.
         f.strOldPassword = "oldclear";
         f.strNewPassword = "new1";
         f.strNewPasswordAgain = "new2";
       }, "IDS_TIP_PASSWORD_NEW_ADD_CONFIRM_DIFFERENCE"},
      {"reconnect below the range", [](SystemParamFields& f) { f.strReconnect = "5"; },
       "IDS_TIP_RECONNECT_RANGE"},
      {"reconnect 0", [](SystemParamFields& f) { f.strReconnect = "0"; }, "IDS_TIP_RECONNECT_RANGE"},
      {"reconnect above the range", [](SystemParamFields& f) { f.strReconnect = "601"; },
       "IDS_TIP_RECONNECT_RANGE"},
      {"reconnect not a number", [](SystemParamFields& f) { f.strReconnect = "6O"; },
       "IDS_TIP_RECONNECT_RANGE"},
      {"reconnect empty", [](SystemParamFields& f) { f.strReconnect = ""; },
       "IDS_TIP_RECONNECT_RANGE"},
      {"record length 0", [](SystemParamFields& f) {
         f.bChangeRecord = true;
         f.strFileMinutes = "0";
       }, "IDS_TIP_RECORD_LENGTH_RANGE"},
      {"record length above a day", [](SystemParamFields& f) {
         f.bChangeRecord = true;
         // A day has 24 * 60 = 1440 minutes, so this is the first value above it.
         f.strFileMinutes = "1441";
       }, "IDS_TIP_RECORD_LENGTH_RANGE"},
      {"negative reserve", [](SystemParamFields& f) {
         f.bChangeRecord = true;
         f.strDiskReserve = "-1";
       }, "IDS_TIP_DISK_RESERVE_RANGE"},
      {"no file per pass", [](SystemParamFields& f) {
         f.bChangeRecord = true;
         f.strTrunFileCount = "0";
       }, "IDS_TIP_TRUN_COUNT_RANGE"},
      {"sync hour 24", [](SystemParamFields& f) { f.nSyncHour = 24; }, "IDS_TIP_SYNC_TIME_RANGE"},
  };
  for (const Case& stCase : aCases) {
    SCOPED_TRACE(stCase.pszName);
    SystemParamFields stFields = Loaded();
    // Two valid changes go along with the bad one. Without them the save would have nothing to
    // store, and the checks below could not show that one bad field holds back the others.
    stFields.strSnapPath = "/elsewhere";
    stFields.bShowRecordState = false;
    stCase.fnEdit(stFields);
    const OrvaneSetup::SaveOutcome outcome = m_controller.Save(stFields);
    EXPECT_EQ(stCase.pszMessage, outcome.strMessageId);
    EXPECT_FALSE(outcome.bWritten);
    EXPECT_EQ(kConfig, DesktopTest::ReadFile(ConfigPath()));
    EXPECT_TRUE(m_settings.bShowRecordState.load());
    // The settings must still hold the file's figures, 60 seconds and 15 * 60 = 900 seconds, after
    // every refused case.
    EXPECT_EQ(60, m_settings.nReconnectSeconds.load());
    EXPECT_EQ(900, m_settings.nRecordFileSeconds.load());
  }
  // The labelled limits themselves are taken.
  for (const char* pszReconnect : {"10", "600"}) {
    // The second pass loads the 10 stored by the first, so 600 is again a real change and is
    // written.
    SystemParamFields stFields = Loaded();
    stFields.strReconnect = pszReconnect;
    EXPECT_TRUE(m_controller.Save(stFields).bWritten) << pszReconnect;
    EXPECT_EQ(std::atoi(pszReconnect), m_settings.nReconnectSeconds.load());
  }
  // One row for each of the two accepted limits; the refused cases before them added none.
  EXPECT_EQ(2u, LogRows().size());
}

TEST_F(SystemParamTest, PasswordChangeStoresTheHashedForm) {
  // A clear password of an older file is accepted, and replaced by the hashed form.
  SystemParamFields stFields = Loaded();
  stFields.bChangePassword = true;
  stFields.strOldPassword = "oldclear";
  stFields.strNewPassword = stFields.strNewPasswordAgain = "s3cret";
  EXPECT_TRUE(m_controller.Save(stFields).bWritten);
  // The stored form is checked by matching and not by comparing text, then the whole file is
  // searched for the clear password.
  const std::string strStored = Attribute("Login", "pwd");
  EXPECT_TRUE(KestoPlatform::CPasswordHash::IsHashed(strStored));
  EXPECT_TRUE(KestoPlatform::CPasswordHash::Matches("s3cret", strStored));
  EXPECT_EQ(std::string::npos, DesktopTest::ReadFile(ConfigPath()).find("s3cret"));
  // The hashed one is then checked; an empty new password is refused (it would let anyone
  // unlock) and the stored one stays.
  stFields.strOldPassword = "s3cret";
  // The old password is correct, so it is the empty new one that causes the refusal.
  stFields.strNewPassword = stFields.strNewPasswordAgain = "";
  EXPECT_EQ("IDS_TIP_ACCOUNT_PASSWORD_EMPTY", m_controller.Save(stFields).strMessageId);
  EXPECT_TRUE(KestoPlatform::CPasswordHash::Matches("s3cret", Attribute("Login", "pwd")));
  stFields.strNewPassword = stFields.strNewPasswordAgain = "other";
  EXPECT_TRUE(m_controller.Save(stFields).bWritten);
  EXPECT_TRUE(KestoPlatform::CPasswordHash::Matches("other", Attribute("Login", "pwd")));
  // Another user logged in than the file's account: refused.
  m_settings.SetCurrentUser("guest");
  // This is the right old password by now, which leaves the different user name as the reason for
  // the refusal.
  stFields.strOldPassword = "other";
  EXPECT_EQ("IDS_TIP_PASSWORD_WRONG", m_controller.Save(stFields).strMessageId);
  // No account in the file: said so, not reported as saved.
  DesktopTest::WriteFile(ConfigPath(), "<Config><Path snapPath=\"/s\" /></Config>");
  // The user is still "guest", so this answer also shows that a missing account is reported ahead
  // of a user mismatch.
  EXPECT_EQ("IDS_TIP_NO_PROGRAM_ACCOUNT", m_controller.Save(stFields).strMessageId);
}

TEST_F(SystemParamTest, UnreadableFileIsReportedAndChangesNothing) {
  DesktopTest::WriteFile(ConfigPath(), "<Config><Path snapPath=\"/s\" ");
  SystemParamFields stFields;
  EXPECT_FALSE(m_controller.Load(stFields));
  EXPECT_EQ("", stFields.strSnapPath);
  EXPECT_EQ("60", stFields.strReconnect);
  // 30 lies within the accepted 10 to 600, so the save is refused for the file and not for the
  // range.
  stFields.strReconnect = "30";
  stFields.bShowRecordState = false;
  EXPECT_EQ("IDS_TIP_CONFIG_UNREADABLE", m_controller.Save(stFields).strMessageId);
  EXPECT_EQ(60, m_settings.nReconnectSeconds.load());
  EXPECT_TRUE(m_settings.bShowRecordState.load());
  EXPECT_TRUE(LogRows().empty());
}

// A save whose change has no place in the file says so and is not reported as saved; a missing
// file is made (the shipped one) and takes the change.
TEST_F(SystemParamTest, ChangeWithoutItsElementIsNotReportedAsSaved) {
  // The file parses but has no RealVideo element, so the changed record-state box has nowhere to
  // go.
  DesktopTest::WriteFile(ConfigPath(), "<Config><Path recordPath=\"\" snapPath=\"/s\" /></Config>");
  SystemParamFields stFields = Loaded();
  stFields.bShowRecordState = false;
  const auto stOutcome = m_controller.Save(stFields);
  EXPECT_EQ("IDS_TIP_SAVE_NOT_STORED", stOutcome.strMessageId);
  EXPECT_FALSE(stOutcome.bWritten);
  // Memory follows the file: a change that was not stored is not applied to the running settings
  // either.
  EXPECT_TRUE(m_settings.bShowRecordState.load());
  EXPECT_TRUE(LogRows().empty());

  // The file has to be gone altogether, because a missing file is created on save while one that
  // does not parse is refused.
  ASSERT_EQ(0, std::remove(ConfigPath().c_str()));
  const auto stMade = m_controller.Save(stFields);
  EXPECT_EQ("IDS_TIP_SAVE_SUCCESS", stMade.strMessageId);
  EXPECT_TRUE(stMade.bWritten);
  // The same fields that could not be stored before now find their element in the new file, which
  // also brings an "admin" account.
  EXPECT_EQ("0", Attribute("RealVideo", "isShowRecordState"));
  EXPECT_EQ("admin", Attribute("Login", "user"));
  EXPECT_FALSE(m_settings.bShowRecordState.load());
}

TEST_F(SystemParamTest, ChosenFolderDropsTheTrailingSlash) {
  EXPECT_EQ("/media/usb", CSystemParamController::ChosenFolder("/media/usb/"));
  EXPECT_EQ("/media/usb", CSystemParamController::ChosenFolder("/media/usb"));
  // The root keeps its slash, since dropping it would leave an empty path.
  EXPECT_EQ("/", CSystemParamController::ChosenFolder("/"));
  EXPECT_EQ("", CSystemParamController::ChosenFolder(""));
}

}  // namespace
