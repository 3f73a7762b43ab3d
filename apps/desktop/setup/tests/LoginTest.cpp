// The login and lock dialog's logic on a temporary Config.xml: who gets in, what the file keeps,
// what the shell and the operation log are told, the growing delay and the account offer.

#include <gtest/gtest.h>

#include "CLoginController.h"
#include "CPasswordHash.h"
#include "CSettingsFile.h"
#include "DesktopTestSupport.h"

namespace {

using DesktopTest::CTempFolder;
using OrvaneSetup::CLoginController;
using eResult = CLoginController::eResult;

class CRecordingShell : public OrvaneSetup::ILoginShell {
 public:
  void Unlock() override { strEvents += "unlock;"; }
  void Lock() override { strEvents += "lock;"; }
  void SetLoginUser(const std::string& strText) override { strEvents += "user=" + strText + ";"; }
  std::string Text(const std::string& strId) const override { return "<" + strId + ">"; }
  std::string strEvents;
};

std::string ConfigWith(const std::string& strLogin) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Config>\r\n\t<Path snapPath=\"\" />\r\n" +
         strLogin + "\t<RealVideo isShowRecordState=\"1\" />\r\n</Config>\r\n";
}

class LoginTest : public ::testing::Test {
 protected:
  LoginTest()
      : m_clock(DesktopTest::UtcTime(2024, 5, 6, 7, 8, 9)),
        m_log(m_folder.Sub("log")),
        m_controller(m_settings, m_log, m_clock, m_shell, ConfigPath(), [this] { return m_qwNowMs; }) {
    DesktopTest::PinTimeZoneToUtc();
  }
  std::string ConfigPath() const { return m_folder.Sub("Config.xml"); }
  Orvane::ConfigLogin Stored() const {
    Orvane::ConfigLogin stLogin;
    EXPECT_TRUE(Orvane::CSettingsFile::ReadLogin(ConfigPath(), stLogin));
    return stLogin;
  }
  std::vector<Orvane::LogRow> LogRows() const {
    std::vector<Orvane::LogRow> vecRows;
    m_log.ReadDay("20240506", vecRows);
    return vecRows;
  }

  CTempFolder m_folder;
  DesktopTest::CFakeClock m_clock;
  Orvane::CRuntimeSettings m_settings;
  Orvane::CLogStore m_log;
  CRecordingShell m_shell;
  int64_t m_qwNowMs = 1000000;
  CLoginController m_controller;
};

TEST_F(LoginTest, ExactUserAndPasswordLogIn) {
  DesktopTest::WriteFile(ConfigPath(), ConfigWith("\t<Login user=\"Admin\" pwd=\"" +
                                                  KestoPlatform::CPasswordHash::Hash("pw", 1000) +
                                                  "\" type=\"0\" />\r\n"));
  const CLoginController::Opening stOpening = m_controller.Open();
  EXPECT_TRUE(stOpening.bAccountFound);
  EXPECT_EQ("Admin", stOpening.strUser);
  EXPECT_FALSE(stOpening.bRemember);
  struct Case {
    const char* pszUser;
    const char* pszPassword;
  };
  for (const Case& stCase : {Case{"admin", "pw"}, Case{"Admin", "PW"}, Case{"Admin", ""}}) {
    const CLoginController::Outcome outcome = m_controller.Ok(stCase.pszUser, stCase.pszPassword, false);
    EXPECT_EQ(eResult::eStayOpen, outcome.result) << stCase.pszUser << " " << stCase.pszPassword;
    EXPECT_EQ("IDS_TIP_USERNAME_OR_PASSWORD_WRONG", outcome.strMessageId);
    EXPECT_TRUE(outcome.bFocusPassword);
    // After the third failure the next attempt waits a second.
    m_qwNowMs += 1000;
  }
  EXPECT_TRUE(m_shell.strEvents.empty());
  EXPECT_EQ(eResult::eLoggedIn, m_controller.Ok("Admin", "pw", true).result);
  EXPECT_EQ("user=<IDS_CURRENT_USER>Admin;unlock;", m_shell.strEvents);
  EXPECT_EQ("Admin", m_settings.CurrentUser());
  EXPECT_EQ("1", Stored().strType);
  const std::vector<Orvane::LogRow> vecRows = LogRows();
  ASSERT_EQ(1u, vecRows.size());
  EXPECT_EQ(Orvane::eLogUserLogin, vecRows[0].nOption);
  EXPECT_EQ("Admin", vecRows[0].strUser);
  EXPECT_EQ("Admin", vecRows[0].strOptionInfo);
}

TEST_F(LoginTest, FailedAttemptsWaitLongerEachTime) {
  DesktopTest::WriteFile(ConfigPath(), ConfigWith("\t<Login user=\"admin\" pwd=\"clear\" />\r\n"));
  m_controller.Open();
  for (int i = 0; i < 3; ++i) m_controller.Ok("admin", "bad", false);
  EXPECT_EQ(1000, m_controller.DelayLeftMs());
  // While the delay runs even the right password is not tried.
  m_qwNowMs += 999;
  EXPECT_EQ("IDS_TIP_LOGIN_WAIT", m_controller.Ok("admin", "clear", false).strMessageId);
  m_qwNowMs += 1;
  m_controller.Ok("admin", "bad", false);
  EXPECT_EQ(2000, m_controller.DelayLeftMs());
  for (int i = 0; i < 10; ++i) {
    m_qwNowMs += m_controller.DelayLeftMs();
    m_controller.Ok("admin", "bad", false);
  }
  EXPECT_EQ(30000, m_controller.DelayLeftMs());
  m_qwNowMs += 30000;
  EXPECT_EQ(eResult::eLoggedIn, m_controller.Ok("admin", "clear", false).result);
  // A login starts the count afresh.
  m_controller.Ok("admin", "bad", false);
  EXPECT_EQ(0, m_controller.DelayLeftMs());
}

TEST_F(LoginTest, ClearPasswordIsHashedAtTheFirstLogin) {
  DesktopTest::WriteFile(ConfigPath(), ConfigWith("\t<Login user=\"admin\" pwd=\"old\" type=\"0\" />\r\n"));
  m_controller.Open();
  EXPECT_EQ(eResult::eLoggedIn, m_controller.Ok("admin", "old", false).result);
  const Orvane::ConfigLogin stLogin = Stored();
  EXPECT_TRUE(KestoPlatform::CPasswordHash::IsHashed(stLogin.strStoredPassword));
  EXPECT_TRUE(KestoPlatform::CPasswordHash::Matches("old", stLogin.strStoredPassword));
  EXPECT_EQ(std::string::npos, DesktopTest::ReadFile(ConfigPath()).find("\"old\""));
  EXPECT_EQ("0", stLogin.strType);
}

TEST_F(LoginTest, RememberedPasswordStandsUntilTheFieldOrUserChanges) {
  const std::string strHashed = KestoPlatform::CPasswordHash::Hash("pw", 1000);
  DesktopTest::WriteFile(ConfigPath(), ConfigWith("\t<Login user=\"admin\" pwd=\"" + strHashed +
                                                  "\" type=\"1\" />\r\n"));
  CLoginController::Opening stOpening = m_controller.Open();
  EXPECT_TRUE(stOpening.bRemember);
  // Another user name needs the real password.
  EXPECT_EQ(eResult::eStayOpen, m_controller.Ok("root", CLoginController::kPlaceholder, true).result);
  EXPECT_EQ(eResult::eLoggedIn, m_controller.Ok("admin", CLoginController::kPlaceholder, true).result);
  EXPECT_EQ(strHashed, Stored().strStoredPassword);
  // Touching the field drops the remembered password.
  m_controller.Open();
  m_controller.PasswordEdited();
  EXPECT_EQ(eResult::eStayOpen, m_controller.Ok("admin", CLoginController::kPlaceholder, true).result);
  // Unticking the box stores type 0: the next opening remembers nothing.
  EXPECT_EQ(eResult::eLoggedIn, m_controller.Ok("admin", "pw", false).result);
  EXPECT_EQ("0", Stored().strType);
  EXPECT_FALSE(m_controller.Open().bRemember);
}

TEST_F(LoginTest, LockForgetsTheRememberedPassword) {
  DesktopTest::WriteFile(ConfigPath(), ConfigWith("\t<Login user=\"admin\" pwd=\"x\" type=\"1\" />\r\n"));
  m_controller.Open();
  EXPECT_EQ(eResult::eClosed, m_controller.LockProgram().result);
  EXPECT_EQ("user=<IDS_HAVE_LOCK>;lock;", m_shell.strEvents);
  EXPECT_EQ("0", Stored().strType);
  EXPECT_TRUE(LogRows().empty());
}

TEST_F(LoginTest, WithoutAnAccountOneCanBeSet) {
  DesktopTest::WriteFile(ConfigPath(), ConfigWith(""));
  EXPECT_FALSE(m_controller.Open().bAccountFound);
  EXPECT_EQ("IDS_TIP_NO_ACCOUNT_SET_ONE", m_controller.Ok("admin", "", false).strMessageId);
  EXPECT_EQ("IDS_TIP_PASSWORD_NEW_ADD_CONFIRM_DIFFERENCE",
            m_controller.SetAccount("boss", "a", "b").strMessageId);
  EXPECT_EQ("IDS_TIP_ACCOUNT_USER_EMPTY", m_controller.SetAccount("", "a", "a").strMessageId);
  EXPECT_EQ(eResult::eLoggedIn, m_controller.SetAccount("boss", "secret", "secret").result);
  EXPECT_EQ("boss", m_settings.CurrentUser());
  const Orvane::ConfigLogin stLogin = Stored();
  EXPECT_EQ("boss", stLogin.strUser);
  EXPECT_TRUE(KestoPlatform::CPasswordHash::Matches("secret", stLogin.strStoredPassword));
  EXPECT_EQ(std::string::npos, DesktopTest::ReadFile(ConfigPath()).find("secret"));
  // Login stands after Path, where the readers' order looks for it: RealVideo is still found.
  std::vector<Orvane::ConfigValue> vecValues = {{"Login", "user"}, {"RealVideo", "isShowRecordState"}};
  ASSERT_TRUE(Orvane::CSettingsFile::Read(ConfigPath(), vecValues));
  EXPECT_TRUE(vecValues[1].bElementFound);
  // The new account logs in.
  m_controller.Open();
  EXPECT_EQ(eResult::eLoggedIn, m_controller.Ok("boss", "secret", false).result);

  // No file at all: one is made; a file that cannot be read is left as it is.
  std::remove(ConfigPath().c_str());
  EXPECT_EQ(eResult::eLoggedIn, m_controller.SetAccount("boss", "s", "s").result);
  DesktopTest::WriteFile(ConfigPath(), "<Config><Path ");
  EXPECT_EQ("IDS_TIP_CONFIG_UNREADABLE", m_controller.SetAccount("boss", "s", "s").strMessageId);
  EXPECT_EQ("<Config><Path ", DesktopTest::ReadFile(ConfigPath()));
}

// A new data root's settings name the user and no password; an older file may hold an empty
// clear or hashed one. None of them lets an empty password in: each offers the account instead,
// which takes no empty password either, and once set the account is never replaced by the offer.
TEST_F(LoginTest, AnAccountWithoutAPasswordIsOfferedAndAnEmptyPasswordNeverLogsIn) {
  const struct {
    const char* pszWhat;
    std::string strLogin;  // empty: the file a new data root gets
  } aCases[] = {
      {"a new data root", ""},
      {"an empty clear password", "\t<Login user=\"admin\" pwd=\"\" type=\"0\" />\r\n"},
      {"an empty password hashed",
       "\t<Login user=\"admin\" pwd=\"" + KestoPlatform::CPasswordHash::Hash("", 1000) + "\" type=\"1\" />\r\n"},
  };
  for (const auto& stCase : aCases) {
    std::remove(ConfigPath().c_str());
    if (stCase.strLogin.empty()) {
      ASSERT_TRUE(Orvane::CSettingsFile::CreateIfMissing(ConfigPath()));
    } else {
      DesktopTest::WriteFile(ConfigPath(), ConfigWith(stCase.strLogin));
    }
    const CLoginController::Opening stOpening = m_controller.Open();
    EXPECT_FALSE(stOpening.bAccountFound) << stCase.pszWhat;
    EXPECT_EQ("admin", stOpening.strUser) << stCase.pszWhat;
    EXPECT_FALSE(stOpening.bRemember) << stCase.pszWhat;
    EXPECT_EQ("IDS_TIP_NO_ACCOUNT_SET_ONE", m_controller.Ok("admin", "", true).strMessageId) << stCase.pszWhat;
    EXPECT_EQ("IDS_TIP_ACCOUNT_PASSWORD_EMPTY", m_controller.SetAccount("admin", "", "").strMessageId)
        << stCase.pszWhat;
    EXPECT_EQ("", m_shell.strEvents) << stCase.pszWhat;
    EXPECT_EQ(eResult::eLoggedIn, m_controller.SetAccount("admin", "s3cret", "s3cret").result) << stCase.pszWhat;
    m_shell.strEvents.clear();
    // Set: an empty password is wrong, and the offer cannot replace the account.
    EXPECT_TRUE(m_controller.Open().bAccountFound) << stCase.pszWhat;
    EXPECT_EQ("IDS_TIP_USERNAME_OR_PASSWORD_WRONG", m_controller.Ok("admin", "", false).strMessageId)
        << stCase.pszWhat;
    EXPECT_EQ("IDS_TIP_ACCOUNT_ALREADY_SET", m_controller.SetAccount("admin", "x", "x").strMessageId)
        << stCase.pszWhat;
    EXPECT_EQ("", m_shell.strEvents) << stCase.pszWhat;
    EXPECT_EQ(eResult::eLoggedIn, m_controller.Ok("admin", "s3cret", false).result) << stCase.pszWhat;
    m_shell.strEvents.clear();
    m_qwNowMs += 100000;  // past any attempt delay
  }
}

}  // namespace
