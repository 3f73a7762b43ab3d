// The classic login and logout through the exported functions against the virtual device in
// classic mode (and in its own protocol for the probe and the wrong protocol).

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>

#include "../api/LogCapture.h"
#include "ClassicLoginTestKit.h"
#include "KestoTestEnvironment.h"
#include "TClassicEmptyPacket.h"

namespace {

using ClassicLoginTestKit::CClassicLoginTest;
using ClassicLoginTestKit::kProtocolClassic;
using ClassicLoginTestKit::kProtocolProbe;

// Both logins stay open together, so the second must take the next slot: slot 0 gives handle 512
// and slot 1 gives 513, whichever way the protocol was chosen.
TEST_F(CClassicLoginTest, ClassicAndProbedLoginsGiveHandlesFrom512) {
  int32_t hFirst = -1;
  int32_t hSecond = -1;
  ASSERT_EQ(0, LoginClassic(hFirst, kProtocolClassic));
  // The probe finds the classic protocol within one round trip of its own.
  ASSERT_EQ(0, LoginClassic(hSecond, kProtocolProbe));
  EXPECT_EQ(512, hFirst);
  EXPECT_EQ(513, hSecond);
  EXPECT_EQ(2u, Classic().LoginCount());
  EXPECT_EQ(2u, Classic().LoggedInSessions().size());
  // The probe's own connection was not a login.
  EXPECT_EQ(1u, Classic().RequestCount(NWRemoteCommand::CQueryVideoInRequest::kCode));
  // Read while the first login is still open, since a logged-out handle has no client object any
  // more. The media port must be the one the device really listens on.
  ApplicationLayer::tagServerInformation stInformation{};
  ClientOf(hFirst)->GetServerInformation(stInformation);
  EXPECT_EQ(m_pDevice->GetMediaPort(), stInformation.m_dwTcpMediaPort);
  EXPECT_EQ(0, KestoClient_UserLogout(hFirst));
  EXPECT_EQ(0, KestoClient_UserLogout(hSecond));
}

// The handle shows which protocol the probe settled on: classic logins count from 512, so a value
// from 0 to 511 means the login went through the device's own protocol.
TEST_F(CClassicLoginTest, ProbedLoginToADeviceOfTheNewProtocolLogsInThere) {
  DeviceSim::CVirtualDevice* pNew = MakeDevice(SessionTestKit::CSessionTest::DeviceSettings());
  ASSERT_NE(nullptr, pNew);
  int32_t hUser = -1;
  ASSERT_EQ(0, Login(hUser, SessionTestKit::kUser, SessionTestKit::kPassword, kProtocolProbe, pNew));
  EXPECT_GE(hUser, 0);
  EXPECT_LT(hUser, 512);
  EXPECT_EQ(1u, pNew->LoggedInSessions().size());
}

TEST_F(CClassicLoginTest, ClassicLoginToADeviceOfTheNewProtocolTimesOutAndLeavesNothing) {
  DeviceSim::CVirtualDevice* pNew = MakeDevice(SessionTestKit::CSessionTest::DeviceSettings());
  ASSERT_NE(nullptr, pNew);
  // Set before the login, because this time-out decides how long the unanswered classic request is
  // waited for.
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, 300));
  // A marker value: a failed login must leave the caller's handle variable as it was.
  int32_t hUser = 77;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(9, Login(hUser, SessionTestKit::kUser, SessionTestKit::kPassword, kProtocolClassic, pNew));
  // The lower bound shows that result 9 came from waiting out the full 300 ms, not from an early
  // connection error.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  EXPECT_EQ(77, hUser);
  // The command connection is closed: the device sees its session end.
  EXPECT_TRUE(SessionTestKit::WaitFor([&] { return pNew->OpenSessionCount() == 0; }));
  // And the slot is free again.
  ASSERT_EQ(0, LoginClassic(hUser));
  EXPECT_EQ(512, hUser);
}

TEST_F(CClassicLoginTest, RefusedLoginGivesOneAndFreesTheSlot) {
  CLogCapture log;
  m_pDevice->Faults().RefuseLogin(1);
  int32_t hUser = 77;
  EXPECT_EQ(1, LoginClassic(hUser));
  EXPECT_EQ(77, hUser);
  EXPECT_EQ(1u, log.Count({"CUserClassic::Login Error : 0"}));
  // The device notices the closed connection on its own time, so its session count is polled
  // rather than read once.
  EXPECT_TRUE(SessionTestKit::WaitFor([&] { return Classic().OpenSessionCount() == 0; }));
  m_pDevice->Faults().RefuseLogin(0);
  // The fault is lifted first, so this login succeeds, and getting 512 again proves that the
  // refused attempt gave its slot back.
  ASSERT_EQ(0, LoginClassic(hUser));
  EXPECT_EQ(512, hUser);
}

// The caller can't tell a wrong password from a device that refuses: both give 1. The device
// counts no login for it.
TEST_F(CClassicLoginTest, WrongPasswordIsRefusedLikeARefusal) {
  int32_t hUser = 77;
  EXPECT_EQ(1, LoginClassic(hUser, kProtocolClassic, "not-the-password"));
  EXPECT_EQ(0u, Classic().LoginCount());
}

// The first argument is the result code in the answer, the second the port. A zero result must not
// make the client discard the port or fail the login.
TEST_F(CClassicLoginTest, MediaPortAnswerWithResultZeroIsTaken) {
  Classic().SetMediaPortAnswer(0, 6000);
  int32_t hUser = -1;
  ASSERT_EQ(0, LoginClassic(hUser));
  ApplicationLayer::tagServerInformation stInformation{};
  ASSERT_NE(nullptr, ClientOf(hUser));
  ClientOf(hUser)->GetServerInformation(stInformation);
  EXPECT_EQ(6000u, stInformation.m_dwTcpMediaPort);
}

TEST_F(CClassicLoginTest, DelayedAndDroppedAnswers) {
  struct tagCase {
    const char* pszName;
    uint32_t dwCode;
    DeviceSim::eReplyFault eFault;
    uint32_t dwDelayMs;
    int32_t iExpected;
  };
  const tagCase acCases[] = {
      {"login answered late, within the time-out", 0x18000000, DeviceSim::eFaultDelay, 150, 0},
      {"media-port query never answered", 0x32000000, DeviceSim::eFaultDrop, 0, 9},
      // A subscription that fails fails the login with 1, whatever the session's result.
      {"heart-beat subscription never answered", 0x22000000, DeviceSim::eFaultDrop, 0, 1},
  };
  // Leaves room for the 150 ms delay of the first case, while each dropped answer costs its case
  // one full 1.5 s wait.
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, 1500));
  for (const tagCase& stCase : acCases) {
    m_pDevice->Faults().SetReplyFault(stCase.dwCode, stCase.eFault, stCase.dwDelayMs);
    int32_t hUser = -1;
    EXPECT_EQ(stCase.iExpected, LoginClassic(hUser)) << stCase.pszName;
    if (stCase.iExpected == 0) {
      EXPECT_EQ(512, hUser) << stCase.pszName;
      EXPECT_EQ(0, KestoClient_UserLogout(hUser));
    }
    // The cases share one device, so each must clear its fault and see its session gone before the
    // next; otherwise a leftover fault or session would leak into the following case.
    m_pDevice->Faults().ClearReplyFaults();
    EXPECT_TRUE(SessionTestKit::WaitFor([&] { return Classic().OpenSessionCount() == 0; }))
        << stCase.pszName;
  }
}

TEST_F(CClassicLoginTest, LogoutSendsTheRequestAndFreesTheHandle) {
  int32_t hUser = -1;
  ASSERT_EQ(0, LoginClassic(hUser));
  EXPECT_EQ(0, KestoClient_UserLogout(hUser));
  EXPECT_EQ(1u, Classic().LogoutCount());
  EXPECT_EQ(nullptr, ClientOf(hUser));
  // The handle is in the classic range but no longer in use, which gives 18. The same code answers
  // 1024, the first value past 512 + 511, while a negative handle gives 4.
  EXPECT_EQ(18, KestoClient_UserLogout(hUser));
  EXPECT_TRUE(SessionTestKit::WaitFor([&] { return Classic().OpenSessionCount() == 0; }));
  EXPECT_FALSE(CGlobalObject::Instance().HeartBeatCheck().IsRegistered(512));
  EXPECT_EQ(18, KestoClient_UserLogout(1024)) << "beyond the classic handles";
  EXPECT_EQ(4, KestoClient_UserLogout(-1));
}

TEST_F(CClassicLoginTest, PasswordAppearsInNoLogLine) {
  constexpr const char* kSecret = "Pw-7f3a9c";
  // The fixture's device is replaced by one whose only user has the distinctive password, so a
  // match in the log can come from nowhere else.
  m_pDevice->Stop();
  DeviceSim::tagDeviceSettings stSettings = DeviceSettings();
  stSettings.vecUsers = {{SessionTestKit::kUser, kSecret}};
  DeviceSim::CVirtualDevice* pDevice = MakeDevice(stSettings);
  ASSERT_NE(nullptr, pDevice);
  CLogCapture log;
  for (uint32_t dwProtocol : {kProtocolClassic, kProtocolProbe}) {
    int32_t hUser = -1;
    ASSERT_EQ(0, Login(hUser, SessionTestKit::kUser, kSecret, dwProtocol, pDevice));
    ASSERT_EQ(0, KestoClient_UserLogout(hUser));
  }
  int32_t hUser = -1;
  EXPECT_EQ(1, Login(hUser, SessionTestKit::kUser, "Pw-wrong-0c1d", kProtocolClassic, pDevice));
  // Without captured lines the zero counts below would pass without proving anything.
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_EQ(0u, log.Count({kSecret}));
  EXPECT_EQ(0u, log.Count({"Pw-wrong-0c1d"}));
}

class CClassicFullTableTest : public CClassicLoginTest {
 protected:
  DeviceSim::tagDeviceSettings DeviceSettings() override {
    DeviceSim::tagDeviceSettings stSettings = CClassicLoginTest::DeviceSettings();
    stSettings.dwHeartBeatIntervalMs = SessionTestKit::kRealHeartBeatIntervalMs;
    return stSettings;
  }
};

// Fills handles 512 to 1023, then checks that one more login fails without reaching the device:
// its session and login counts both stay at 512.
TEST_F(CClassicFullTableTest, The513thLoginGivesOneWithNothingConnected) {
  // Two ends of 512 connections, each with its thread, in one process.
  rlimit stLimit{};
  getrlimit(RLIMIT_NOFILE, &stLimit);
  // A process may raise its soft limit up to the hard one without privileges. The limit is read
  // again afterwards, since the raise may have been skipped or have failed.
  if (stLimit.rlim_cur < 4096 && stLimit.rlim_max >= 4096) {
    stLimit.rlim_cur = 4096;
    setrlimit(RLIMIT_NOFILE, &stLimit);
  }
  getrlimit(RLIMIT_NOFILE, &stLimit);
  KESTO_NEEDS(stLimit.rlim_cur >= 4096, "4096 open files, has " << stLimit.rlim_cur);
  for (int32_t i = 0; i < 512; ++i) {
    int32_t hUser = -1;
    ASSERT_EQ(0, LoginClassic(hUser)) << i;
    ASSERT_EQ(512 + i, hUser);
  }
  int32_t hUser = 99;
  EXPECT_EQ(1, LoginClassic(hUser));
  EXPECT_EQ(99, hUser);
  EXPECT_EQ(512u, Classic().OpenSessionCount());
  EXPECT_EQ(512u, Classic().LoginCount());
  // Frees a slot in the middle, 800 - 512 = 288, so the next login must find that gap rather than
  // continue after the last handle.
  EXPECT_EQ(0, KestoClient_UserLogout(800));
  // The device's table is full as well until it has seen that connection end.
  ASSERT_TRUE(SessionTestKit::WaitFor([&] { return Classic().OpenSessionCount() == 511; }));
  ASSERT_EQ(0, LoginClassic(hUser));
  EXPECT_EQ(800, hUser);
}

}  // namespace
