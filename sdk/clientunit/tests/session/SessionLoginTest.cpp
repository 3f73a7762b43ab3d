// Login and logout through the exported functions against the virtual device.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

#include "../api/LogCapture.h"
#include "../system/SilentPeer.h"
#include "KestoTestEnvironment.h"
#include "CGlobalObject.h"
#include "SessionTestKit.h"

namespace {

using SessionTestKit::CSessionTest;
using SessionTestKit::LoginRecord;

using CLoginTest = CSessionTest;

// Handle 1 is freed while 0 and 2 are still in use, so the next login shows which rule picks the
// slot: the lowest free one gives 1, while counting on from the last handle would give 3. The
// fixed numbers need a client table that is empty when the test starts.
TEST_F(CLoginTest, HandlesAreTheLowestFreeSlotsInOrder) {
  int32_t ahUser[3] = {-1, -1, -1};
  for (int32_t& hUser : ahUser) ASSERT_EQ(0, Login(hUser));
  EXPECT_EQ(0, ahUser[0]);
  EXPECT_EQ(1, ahUser[1]);
  EXPECT_EQ(2, ahUser[2]);
  EXPECT_EQ(3u, m_pDevice->LoggedInSessions().size());
  EXPECT_EQ(0, KestoClient_UserLogout(1));
  int32_t hAgain = -1;
  ASSERT_EQ(0, Login(hAgain));
  EXPECT_EQ(1, hAgain);
}

TEST_F(CLoginTest, EveryPasswordLengthLogsIn) {
  // Single DES for up to 8 characters, triple DES beyond, the all-zero key for none.
  for (auto [pszUser, pszPassword] : {std::pair{"admin", "admin"},
                                      std::pair{"viewer", "a-longer-pass"},
                                      std::pair{"nopass", ""}}) {
    // EXPECT rather than ASSERT lets the remaining password lengths run after one fails. In that
    // case hUser is still -1 and the logout fails as well, since -1 is refused with code 4.
    int32_t hUser = -1;
    EXPECT_EQ(0, Login(hUser, pszUser, pszPassword)) << pszUser;
    EXPECT_EQ(0, KestoClient_UserLogout(hUser)) << pszUser;
  }
}

// One refused login. A null fnFault leaves the device without a scripted fault, so the refusal
// must come from the credentials alone. nExpected is the exact result of the login, and pszLogLine
// must appear exactly once.
struct tagRefusalCase {
  const char* pszName;
  const char* pszUser;
  const char* pszPassword;
  std::function<void(DeviceSim::CDeviceFaultScript&)> fnFault;
  int32_t nExpected;
  const char* pszLogLine;
};

// The device's refusal code reaches the caller unchanged, even one without a log text of its own:
// 77 comes back as 77. The wrong proof is the exception, as the client itself ends that login,
// with 1.
TEST_F(CLoginTest, RefusalsGiveTheDevicesCodeAndFreeTheSlot) {
  const tagRefusalCase kCases[] = {
      {"unknown user", "nobody", "admin", nullptr, 21, "CUser::Login User Name Error\n"},
      {"wrong password", "admin", "admim", nullptr, 22, "CUser::Login User Pass Error\n"},
      {"too many users", "admin", "admin", [](auto& f) { f.RefuseLogin(25); }, 25,
       "CUser::Login User Overflow\n"},
      {"address not allowed", "admin", "admin", [](auto& f) { f.RefuseLogin(23); }, 23,
       "CUser::Login User IP Limited\n"},
      {"private service down", "admin", "admin", [](auto& f) { f.RefuseLogin(28); }, 28,
       "CUser::Login PrivateService Have Not Been Started\n"},
      {"other device code", "admin", "admin", [](auto& f) { f.RefuseLogin(77); }, 77,
       "CUser::Login Other Error : 77 \n"},
      // The device accepts but cannot prove that it read the challenge.
      {"wrong proof", "admin", "admin", [](auto& f) { f.SetWrongLoginProof(true); }, 1,
       "****************KestoClient_UserLogin End Result = 1\n"},
  };
  for (const tagRefusalCase& stCase : kCases) {
    SCOPED_TRACE(stCase.pszName);
    // The fault script outlives a login, so without this reset a row would also run under the
    // fault of the row before it. With it, the rows may stand in any order.
    m_pDevice->Faults().Reset();
    if (stCase.fnFault) stCase.fnFault(m_pDevice->Faults());
    CLogCapture cLog;
    // 99 is a marker, because with an empty table a successful login would write 0. Finding it
    // unchanged shows that a failed login does not touch the caller's handle.
    int32_t hUser = 99;
    EXPECT_EQ(stCase.nExpected, Login(hUser, stCase.pszUser, stCase.pszPassword));
    EXPECT_EQ(99, hUser);
    EXPECT_EQ(1u, cLog.Count({stCase.pszLogLine}));
    // The refused login holds no slot and no connection.
    uint32_t dwCount = 7;
    ASSERT_EQ(0, CGlobalObject::Instance().ClientManager().GetClientNumber(dwCount));
    EXPECT_EQ(0u, dwCount);
  }
  // The last row leaves the wrong proof switched on, which would make this login fail too. Handle
  // 0 then shows that none of the refusals above used up a slot.
  m_pDevice->Faults().Reset();
  int32_t hUser = -1;
  ASSERT_EQ(0, Login(hUser));
  EXPECT_EQ(0, hUser);
  // A connection left over from a refused login would keep the count above 1. The wait gives the
  // device time to close its ends of those connections.
  EXPECT_TRUE(SessionTestKit::WaitFor([&] { return m_pDevice->OpenSessionCount() == 1; }));
}

TEST_F(CLoginTest, ADeviceThatDoesNotAnswerTimesOut) {
  // The challenge request is answered only after 20 s: a login that waited for the answer, or
  // for the 30 s default reply time-out, would get it and go on.
  m_pDevice->Faults().SetReplyFault(26, DeviceSim::eFaultDelay, 20000);
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_CONNECT_TIMEOUT, 300));
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, 300));
  for (uint32_t dwProtocol : {0u, 2u}) {
    SCOPED_TRACE(dwProtocol);
    // The count runs on through both rounds, so each round compares with the value noted before
    // its own login.
    const uint32_t dwSeen = m_pDevice->Faults().SeenCount(26);
    int32_t hUser = 99;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(9, Login(hUser, "admin", "admin", dwProtocol));
    // The lower bound shows that the login waited for its time-out instead of failing at once. It
    // lies a little under the 300 ms set above to leave room for timer rounding.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_EQ(99, hUser);
    EXPECT_TRUE(SessionTestKit::WaitFor([&] { return m_pDevice->Faults().SeenCount(26) == dwSeen + 1; }));
  }
}

TEST_F(CLoginTest, AConnectThatDoesNotCompleteFailsWithTheConnectCode) {
  // A listening socket whose accept queue is full: the next connect is never completed.
  SilentPeerKit::CSilentPeer cPeer;
  ASSERT_TRUE(cPeer.IsReady());
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_CONNECT_TIMEOUT, 300));
  UserLoginPara stPara = LoginRecord(cPeer.Port());
  int32_t hUser = 99;
  CLogCapture log;
  auto start = std::chrono::steady_clock::now();
  // A connect that times out gives 14, while a missing reply on an open connection gives 9, so
  // callers can tell the two apart.
  EXPECT_EQ(14, KestoClient_UserLogin(&hUser, &stPara));
  // Left to itself the system would try for minutes; the library's own default is 10 s. The
  // connect's time-out line names the attribute's 300 ms; the bound is only a hang guard.
  EXPECT_EQ(1u, log.Count(" timeout:300ms "));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_EQ(99, hUser);
  EXPECT_EQ(0u, cPeer.WaitingConnects());
}

TEST_F(CLoginTest, AProbeFindsTheProtocol) {
  int32_t hUser = -1;
  ASSERT_EQ(0, Login(hUser, "admin", "admin", 0));
  EXPECT_EQ(0, hUser);
  int32_t nVersion = 0;
  EXPECT_EQ(0, KestoClient_GetSDKVersion("127.0.0.1", m_pDevice->GetPort(), 2000, &nVersion));
  EXPECT_EQ(2, nVersion);

  // A device that answers the classic probe and then closes every connection: the login goes on
  // with the classic login, whose media-port query finds the connection closed.
  int hListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in stAddress{};
  stAddress.sin_family = AF_INET;
  stAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(0, bind(hListen, reinterpret_cast<sockaddr*>(&stAddress), sizeof stAddress));
  ASSERT_EQ(0, listen(hListen, 8));
  socklen_t length = sizeof stAddress;
  // The port was left at 0 for bind, which lets the system pick a free one. It is known only after
  // bind and is read back here for the login record below.
  getsockname(hListen, reinterpret_cast<sockaddr*>(&stAddress), &length);
  std::atomic<bool> bStop{false};
  // From here to the join only EXPECT checks may be used. A failing ASSERT would leave the test
  // with the thread still joinable, and its destructor would then end the whole process.
  std::thread classicDevice([&] {
    while (!bStop.load()) {
      int hPeer = accept(hListen, nullptr, nullptr);
      if (hPeer < 0) return;
      unsigned char abyRequest[64];
      ssize_t nRead = recv(hPeer, abyRequest, sizeof abyRequest, 0);
      // Only the classic query (5 bytes, starting 00 00 01 00) gets the classic answer.
      if (nRead == 5 && abyRequest[2] == 0x01) {
        const unsigned char abyAnswer[6] = {0x01, 0x00, 0x02, 0x00, 0x00, 0x01};
        // The client may already have closed its end. MSG_NOSIGNAL turns that into an error
        // return, where a plain send could raise SIGPIPE and kill the test process.
        send(hPeer, abyAnswer, sizeof abyAnswer, MSG_NOSIGNAL);
      }
      close(hPeer);
    }
  });
  UserLoginPara stPara = LoginRecord(ntohs(stAddress.sin_port), "admin", "admin", 0);
  int32_t hClassic = 99;
  CLogCapture cLog;
  EXPECT_EQ(1, KestoClient_UserLogin(&hClassic, &stPara));
  EXPECT_EQ(99, hClassic);
  EXPECT_EQ(1u, cLog.Count({"****************KestoClient_UserLogin End Result = 1\n"}));
  EXPECT_EQ(0, KestoClient_GetSDKVersion("127.0.0.1", ntohs(stAddress.sin_port), 2000, &nVersion));
  EXPECT_EQ(1, nVersion);
  bStop.store(true);
  // The thread is usually blocked in accept. The shutdown wakes it with an error and it returns,
  // which closing the descriptor alone would not ensure. The join must come last, or it could wait
  // for ever.
  shutdown(hListen, SHUT_RDWR);
  close(hListen);
  classicDevice.join();
}

TEST_F(CLoginTest, LogoutTwiceAndOtherHandles) {
  int32_t hUser = -1;
  ASSERT_EQ(0, Login(hUser));
  CLogCapture cLog;
  EXPECT_EQ(0, KestoClient_UserLogout(hUser));
  EXPECT_EQ(1u, cLog.Count({"****************KestoClient_UserLogout End hUser = 0\n"}));
  EXPECT_EQ(18, KestoClient_UserLogout(hUser));
  EXPECT_EQ(4, KestoClient_UserLogout(-1));
  // 600 lies beyond the 512 slots of the table and gets the same code as a freed handle, 18. Only
  // the negative handle is told apart, with 4.
  EXPECT_EQ(18, KestoClient_UserLogout(600));
  // The device saw the logout exchange.
  EXPECT_TRUE(m_pDevice->LoggedInSessions().empty());
  EXPECT_TRUE(SessionTestKit::WaitFor([&] { return m_pDevice->OpenSessionCount() == 0; }));
}

TEST_F(CLoginTest, AFailedLogoutExchangeStillFreesTheHandle) {
  int32_t hUser = -1;
  ASSERT_EQ(0, Login(hUser));
  // Set after the login, so that only the logout runs with the short time-out. The dropped reply
  // then costs 200 ms, and the failure shows in the log alone: the caller still gets 0.
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, 200));
  m_pDevice->Faults().SetReplyFault(28, DeviceSim::eFaultDrop);
  CLogCapture cLog;
  EXPECT_EQ(0, KestoClient_UserLogout(hUser));
  EXPECT_EQ(1u, cLog.Count({"Logout failed\n"}));
  EXPECT_EQ(18, KestoClient_UserLogout(hUser));
}

// The device accepts 520 sessions and logins, more than the client's 512 handles, so the refusal
// of login 513 must come from the client's own table.
class CFullTableTest : public CSessionTest {
 protected:
  DeviceSim::tagDeviceSettings DeviceSettings() override {
    DeviceSim::tagDeviceSettings stSettings = CSessionTest::DeviceSettings();
    stSettings.dwMaxSessions = 520;
    stSettings.dwMaxLogins = 520;
    stSettings.dwHeartBeatIntervalMs = SessionTestKit::kRealHeartBeatIntervalMs;
    return stSettings;
  }
};

TEST_F(CFullTableTest, FiveHundredTwelveLoginsThenTheTableIsFull) {
  // Two ends of 512 connections, each with its thread and wake descriptor, in one process.
  rlimit stLimit{};
  getrlimit(RLIMIT_NOFILE, &stLimit);
  // The soft limit may be raised up to the hard limit without privileges. The sockets alone need
  // 512 x 2 = 1024 descriptors. The limit is read again afterwards, so the check below judges the
  // value really in force.
  if (stLimit.rlim_cur < 4096 && stLimit.rlim_max >= 4096) {
    stLimit.rlim_cur = 4096;
    setrlimit(RLIMIT_NOFILE, &stLimit);
  }
  getrlimit(RLIMIT_NOFILE, &stLimit);
  KESTO_NEEDS(stLimit.rlim_cur >= 4096, "4096 open files, has " << stLimit.rlim_cur);
  for (int32_t i = 0; i < 512; ++i) {
    int32_t hUser = -1;
    ASSERT_EQ(0, Login(hUser)) << i;
    ASSERT_EQ(i, hUser);
  }
  int32_t hUser = 99;
  EXPECT_EQ(1, Login(hUser));
  EXPECT_EQ(99, hUser);
  EXPECT_EQ(512u, m_pDevice->LoggedInSessions().size());
  // With every other slot taken, 300 is the only handle the next login can get.
  EXPECT_EQ(0, KestoClient_UserLogout(300));
  ASSERT_EQ(0, Login(hUser));
  EXPECT_EQ(300, hUser);
}

TEST_F(CLoginTest, TwoThreadsLogInToTwoDevicesAtOnce) {
  DeviceSim::CVirtualDevice* pSecond = MakeDevice(DeviceSettings());
  ASSERT_NE(nullptr, pSecond);
  for (int iRound = 0; iRound < 5; ++iRound) {
    int32_t hFirst = -1;
    int32_t hSecond = -1;
    int32_t nFirst = -1;
    int32_t nSecond = -1;
    // Each thread writes only its own handle and result, and the main thread reads them after both
    // joins, so no lock is needed.
    std::thread first([&] { nFirst = Login(hFirst, "admin", "admin", 2, m_pDevice); });
    std::thread second([&] { nSecond = Login(hSecond, "viewer", "a-longer-pass", 2, pSecond); });
    first.join();
    second.join();
    ASSERT_EQ(0, nFirst);
    ASSERT_EQ(0, nSecond);
    EXPECT_NE(hFirst, hSecond);
    // Either thread may come first, but together they must get the two lowest slots. This holds in
    // each round because both handles are logged out at its end.
    EXPECT_TRUE((hFirst == 0 && hSecond == 1) || (hFirst == 1 && hSecond == 0));
    EXPECT_EQ(1u, m_pDevice->LoggedInSessions().size());
    EXPECT_EQ(1u, pSecond->LoggedInSessions().size());
    // Each handle talks to its own device.
    SessionTestKit::CEventCollector cFirstEvents;
    SessionTestKit::CEventCollector cSecondEvents;
    // Both handles subscribe to the same bit, so an event delivered to the wrong client would show
    // up in the other collector.
    ASSERT_EQ(0, KestoClient_SubscribeEvent(hFirst, 0x10, &SessionTestKit::CEventCollector::OnEvent,
                                            &cFirstEvents));
    ASSERT_EQ(0, KestoClient_SubscribeEvent(hSecond, 0x10, &SessionTestKit::CEventCollector::OnEvent,
                                            &cSecondEvents));
    EXPECT_EQ(1u, pSecond->SendEvent(DeviceSim::CVirtualDevice::kAllSessions, 0x10, 2));
    ASSERT_TRUE(SessionTestKit::WaitFor([&] { return cSecondEvents.Count() == 1; }));
    EXPECT_EQ(hSecond, cSecondEvents.Calls()[0].hUser);
    EXPECT_EQ(0u, cFirstEvents.Count());
    // The collectors live for one round only, while the clients hold pointers to them. Both
    // logouts therefore come before the collectors go out of scope.
    EXPECT_EQ(0, KestoClient_UserLogout(hFirst));
    EXPECT_EQ(0, KestoClient_UserLogout(hSecond));
  }
}

TEST_F(CLoginTest, NoLogLineCarriesThePassword) {
  const char* pszPassword = "Pw-Secret-9x";
  // A separate account is needed because the password of "admin" equals its user name, so finding
  // it in a log line would prove nothing.
  m_pDevice->State().SetUser("keeper", pszPassword);
  CLogCapture cLog;
  int32_t hUser = -1;
  ASSERT_EQ(0, Login(hUser, "keeper", pszPassword));
  SessionTestKit::CEventCollector cEvents;
  ASSERT_EQ(0, KestoClient_SubscribeEvent(hUser, 1, &SessionTestKit::CEventCollector::OnEvent,
                                          &cEvents));
  EXPECT_EQ(0, KestoClient_UserLogout(hUser));
  // A refused login and one that times out write their lines too.
  EXPECT_EQ(22, Login(hUser, "keeper", "Pw-Secret-9y"));
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, 200));
  m_pDevice->Faults().SetReplyFault(24, DeviceSim::eFaultDrop);
  EXPECT_EQ(9, Login(hUser, "keeper", pszPassword));
  const std::vector<std::string> vecLines = cLog.Lines();
  // An empty capture would let the search below pass without checking anything. The wrong password
  // differs only in its last character, so one search for the common start covers both.
  ASSERT_GT(vecLines.size(), 10u);
  for (const std::string& strLine : vecLines) {
    EXPECT_EQ(std::string::npos, strLine.find("Pw-Secret")) << strLine;
  }
}

}  // namespace
