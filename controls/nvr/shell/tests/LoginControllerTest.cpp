// The login form's logic and the process's devices, over the fake unit.

#include <gtest/gtest.h>

#include <cstring>

#include "CLoginController.h"
#include "ClientApiTypes.h"
#include "DVSADevice.h"
#include "DeviceManager.h"
#include "NclTestSupport.h"

namespace {

using NvrShell::CLoginController;
using NvrShell::DeviceManager;

// Runs the login form's logic against a scripted unit and the process-wide device list. A login
// first checks the typed fields, then asks the web server for the command port, falls back to the
// typed port if that fails, and registers the device only on success. The tests read the port back
// from the record of the login call. The device list is shared by all controllers and outlasts
// each test, so it has to be emptied in between.
class CLoginControllerTest : public NclTest::CNclTest {
 protected:
  void SetUp() override {
    CNclTest::SetUp();
    m_blocks.Script(m_fake);
    m_login.SetDeviceAddress("192.168.1.10");
  }
  void TearDown() override {
    // A device left in the list would make the next test's login fail with the one-login outcome.
    // It is logged out before the base class tears down.
    DeviceManager::Instance().LogoutAll();
    CNclTest::TearDown();
  }
  void ServePort(uint16_t wPort) {
    DeviceHttpConfig stConfig{};
    stConfig.m_wCommandPort = wPort;
    m_fake.SetHttpConfig(stConfig);
  }
  // Returns the command port of the latest login call, taken from the raw record that was passed
  // to the unit.
  uint32_t LoginPort() {
    const auto vecCalls = m_fake.CallsOf("KestoCIU_UserLogin");
    EXPECT_FALSE(vecCalls.empty());
    // The expectation above does not end the method, so this return keeps back() from being called
    // on an empty list.
    if (vecCalls.empty()) return 0;
    UserLoginPara stLogin;
    std::memcpy(&stLogin, vecCalls.back().vecRecord.data(), sizeof stLogin);
    return stLogin.CommandPort;
  }

  NclTest::tagLoginBlocks m_blocks{4};
  CLoginController m_login;
};

TEST_F(CLoginControllerTest, TheWebServersPortHidesThePortBoxAndWinsAtLogin) {
  ServePort(6060);
  EXPECT_TRUE(m_login.QueryDevicePort("http://192.168.1.10/Config.html"));
  EXPECT_FALSE(m_login.IsPortBoxShown());
  EXPECT_EQ(6060, m_login.Port());
  EXPECT_EQ("http://192.168.1.10/Config.html", m_fake.CallsOf("KestoCIU_GetDeviceConfigFromHttp")[0].strText);

  const auto stResult = m_login.Login("admin", "pw", "5050");
  ASSERT_EQ(CLoginController::eOutcome::eLoggedIn, stResult.eKind);
  EXPECT_EQ(1, stResult.nDeviceId);
  // The text box said 5050, but the web server answered 6060, and that is what the device was
  // sent.
  EXPECT_EQ(6060u, LoginPort()) << "the reported port replaces the typed one";
  ASSERT_NE(nullptr, DeviceManager::Instance().GetDevice(1));
  EXPECT_EQ(4, DeviceManager::Instance().GetDevice(1)->GetChannelCount());
}

TEST_F(CLoginControllerTest, AFailedPortQueryShowsTheBoxWith5050AndALaterAnswerStillCounts) {
  // Fails only the first query. Login sends its own query later, and that one gets the port served
  // below.
  m_fake.QueueResult("KestoCIU_GetDeviceConfigFromHttp", 10);
  EXPECT_FALSE(m_login.QueryDevicePort("http://192.168.1.10/Config.html"));
  EXPECT_TRUE(m_login.IsPortBoxShown());
  EXPECT_EQ(5050, m_login.Port());
  ServePort(7070);  // answers at login
  ASSERT_EQ(CLoginController::eOutcome::eLoggedIn, m_login.Login("admin", "pw", "5050").eKind);
  EXPECT_EQ(7070u, LoginPort());
}

TEST_F(CLoginControllerTest, OnlyHttpAddressesReachTheUnit) {
  for (const char* pszAddress : {"file:///etc/passwd", "https://x/", ""}) {
    EXPECT_FALSE(m_login.QueryDevicePort(pszAddress));
    EXPECT_TRUE(m_login.IsPortBoxShown());
  }
  // None of the three addresses got as far as the unit: the file and https schemes and the empty
  // text are refused beforehand.
  EXPECT_TRUE(m_fake.CallsOf("KestoCIU_GetDeviceConfigFromHttp").empty());
  // Login queries the port too, so this second failure is needed to make it use the typed 5051.
  m_fake.QueueResult("KestoCIU_GetDeviceConfigFromHttp", 10);
  ASSERT_EQ(CLoginController::eOutcome::eLoggedIn, m_login.Login("admin", "pw", "5051").eKind);
  EXPECT_EQ(5051u, LoginPort()) << "the typed port without a web server";
}

TEST_F(CLoginControllerTest, RefusedInputNeverReachesTheDevice) {
  const struct {
    const char* pszUser;
    const char* pszPort;
    const char* pszKey;
  } aCases[] = {{"", "5050", "IDS_PLSINPUTUSERNAME"}, {"admin", "", "IDS_LOGIN_INVALID_PWD"},
                {"admin", "65536", "IDS_LOGIN_BAD_PORT"}, {"admin", "0", "IDS_LOGIN_BAD_PORT"}};
  // Each case breaks one input: no user name, no port, 65536 as the first value above 16 bits, and
  // 0. An empty port has a different message key from one out of range.
  for (const auto& stCase : aCases) {
    const auto stResult = m_login.Login(stCase.pszUser, "pw", stCase.pszPort);
    EXPECT_EQ(CLoginController::eOutcome::eInputRefused, stResult.eKind);
    EXPECT_STREQ(stCase.pszKey, stResult.pszMessageKey);
  }
  EXPECT_TRUE(m_fake.CallsOf("KestoCIU_UserLogin").empty());
  EXPECT_EQ(0u, DeviceManager::Instance().Count());
}

TEST_F(CLoginControllerTest, ALoginErrorNamesItsTextAndRegistersNothing) {
  const std::pair<int32_t, const char*> aCases[] = {
      {21, "IDS_LOGIN_ERROR_01"}, {5, "IDS_LOGIN_ERROR_09"}, {9, "IDS_LOGIN_ERROR_08"}};
  for (const auto& [nCode, pszKey] : aCases) {
    // The code goes to the next login call, and the controller must return it unchanged along with
    // its text key.
    m_fake.QueueResult("KestoCIU_UserLogin", nCode);
    const auto stResult = m_login.Login("admin", "pw", "5050");
    EXPECT_EQ(CLoginController::eOutcome::eLoginFailed, stResult.eKind);
    EXPECT_EQ(nCode, stResult.nError);
    EXPECT_STREQ(pszKey, stResult.pszMessageKey);
  }
  // A user the device's table does not have: the device model answers -1.
  m_blocks.SetUsers({{"operator"}});
  // The blocks have to be scripted again for the changed user table to reach the unit.
  m_blocks.Script(m_fake);
  const auto stResult = m_login.Login("admin", "pw", "5050");
  EXPECT_STREQ("IDS_LOGIN_ERROR_10", stResult.pszMessageKey);
  EXPECT_EQ(0u, DeviceManager::Instance().Count());
}

TEST_F(CLoginControllerTest, OneDevicePerProcessAndTheCheckBoxKeepsTheFirstLoginsChoice) {
  m_login.SetAutoOpenAllChannels(false);
  m_login.SetCurrentAutoOpen(true);
  ASSERT_EQ(CLoginController::eOutcome::eLoggedIn, m_login.Login("admin", "pw", "5050").eKind);
  // A second controller with another address is refused all the same, because the limit belongs to
  // the shared device list and not to the controller.
  CLoginController second;
  second.SetDeviceAddress("192.168.1.11");
  const auto stResult = second.Login("admin", "pw", "5050");
  EXPECT_EQ(CLoginController::eOutcome::eOnlyOneLogin, stResult.eKind);
  EXPECT_STREQ("IDS_ONLYONELOGIN", stResult.pszMessageKey);
  EXPECT_EQ(1u, DeviceManager::Instance().Count());

  DeviceManager::Instance().LogoutDevice(1);
  EXPECT_EQ(0u, DeviceManager::Instance().Count());
  m_login.SetCurrentAutoOpen(false);  // changed, but no login follows
  // The login committed true. The later change to false was not followed by a login, so resetting
  // the fields brings true back.
  EXPECT_TRUE(m_login.ResetFields()) << "the committed state of the first login";
  EXPECT_TRUE(m_login.GetAutoOpenAllChannels());
  // Logging out freed the only place, so a new login is accepted.
  ASSERT_EQ(CLoginController::eOutcome::eLoggedIn, m_login.Login("admin", "pw", "5050").eKind);
}

TEST_F(CLoginControllerTest, LogoutAllLogsTheDeviceOutAndNoLineHoldsThePassword) {
  ASSERT_EQ(CLoginController::eOutcome::eLoggedIn, m_login.Login("admin", "TopSecret-9", "5050").eKind);
  EXPECT_TRUE(m_fake.CallsOf("KestoCIU_UserLogout").empty());
  EXPECT_TRUE(DeviceManager::Instance().LogoutAll());
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_UserLogout").size());
  EXPECT_EQ(nullptr, DeviceManager::Instance().GetDevice(1));
  // The user and address are expected in the log, which shows that logging works and gives the
  // missing password below its meaning.
  EXPECT_TRUE(Logged("admin logined 192.168.1.10"));
  EXPECT_FALSE(Logged("TopSecret-9"));
}

}  // namespace
