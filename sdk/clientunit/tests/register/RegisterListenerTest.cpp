// The registration listener through its exports, with virtual devices (DeviceSimRegister) that
// connect on 127.0.0.1 and announce themselves: the answer with the centre time, the callback's
// record, many devices at once, the idle close of a silent peer, over-long fields, the results
// of a second start and of a stop without start, and silence after the stop.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../api/LogCapture.h"
#include "../system/WaitFor.h"
#include "CCommandServer.h"
#include "CGlobalObject.h"
#include "CRegisterClient.h"
#include "KestoClient.h"
#include "SystemPlatform.h"

namespace {

using DeviceSim::CRegisterClient;
using DeviceSim::tagRegisterDeviceSettings;
using NWDeviceRegister::DeviceRegisterListener;

// What the callback saw, for every test of the program.
class CRegistrationLog {
 public:
  static CRegistrationLog& Instance() {
    static CRegistrationLog s_log;
    return s_log;
  }
  static int32_t CallBack(const DeviceRegisterInfo* pInfo) {
    CRegistrationLog& log = Instance();
    log.m_iInCallBack.fetch_add(1);
    uint32_t dwPause = log.m_dwPauseMs.load();
    if (dwPause != 0) System::Sleep(dwPause);
    {
      std::lock_guard<std::mutex> guard(log.m_mutex);
      log.m_vecInfos.push_back(*pInfo);
    }
    log.m_cv.notify_all();
    log.m_iInCallBack.fetch_sub(1);
    return 0;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_vecInfos.clear();
    m_dwPauseMs.store(0);
  }
  std::vector<DeviceRegisterInfo> Infos() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_vecInfos;
  }
  std::size_t Count() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_vecInfos.size();
  }
  bool WaitForCount(std::size_t count, uint32_t dwTimeoutMs = 60000) {
    std::unique_lock<std::mutex> guard(m_mutex);
    return m_cv.wait_for(guard, std::chrono::milliseconds(dwTimeoutMs),
                         [&] { return m_vecInfos.size() >= count; });
  }

  std::atomic<uint32_t> m_dwPauseMs{0};
  std::atomic<int> m_iInCallBack{0};

 private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::vector<DeviceRegisterInfo> m_vecInfos;
};

tagRegisterDeviceSettings Device(uint32_t dwID) {
  tagRegisterDeviceSettings stSettings;
  stSettings.dwDeviceID = dwID;
  stSettings.strDeviceIP = "10.0.0." + std::to_string(dwID % 250 + 1);
  char acMac[18];
  std::snprintf(acMac, sizeof acMac, "00-1A-2B-3C-%02X-%02X", (dwID >> 8) & 0xFF, dwID & 0xFF);
  stSettings.strDeviceMAC = acMac;
  stSettings.dwCommandPort = 8000 + dwID;
  stSettings.dwHttpPort = 80;
  stSettings.dwDeviceType = 2;
  stSettings.strDeviceVersion = "V3.2." + std::to_string(dwID);
  stSettings.dwMaxConnect = 24;
  return stSettings;
}

const DeviceRegisterInfo* FindDevice(const std::vector<DeviceRegisterInfo>& vecInfos,
                                     uint32_t dwID) {
  for (const DeviceRegisterInfo& stInfo : vecInfos) {
    if (stInfo.m_dwDeviceID == dwID) return &stInfo;
  }
  return nullptr;
}

class RegisterListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    CRegistrationLog::Instance().Clear();
  }
  void TearDown() override {
    Reset();
    if (HasFailure()) {
      for (const std::string& line : m_log.Lines()) std::fprintf(stderr, "%s", line.c_str());
    }
  }
  static void Reset() {
    if (Listener().IsStarted()) KestoClient_DeviceRegisterListenStop();
    Listener().SetIdleTimeoutMs(DeviceRegisterListener::kDefaultIdleTimeoutMs);
    Listener().SetCallBack(nullptr);
  }
  static DeviceRegisterListener& Listener() {
    return CGlobalObject::Instance().DeviceRegisterListener();
  }
  // Starts the listener on a port the system picks; the port, or 0.
  static uint16_t StartListening() {
    if (KestoClient_DeviceRegisterListenStart(0, 0) != 0) return 0;
    return Listener().GetPort();
  }

  CLogCapture m_log;
};

TEST_F(RegisterListenerTest, DeviceIsReportedAnsweredWithTheCentreTimeAndKeptUntilItCloses) {
  ASSERT_EQ(0, KestoClient_DeviceRegisterCB(CRegistrationLog::CallBack));
  uint16_t wPort = StartListening();
  ASSERT_NE(0, wPort);

  tagRegisterDeviceSettings stSettings = Device(17);
  CRegisterClient device(stSettings);
  const std::time_t tBefore = std::time(nullptr);
  ASSERT_EQ(0, device.Start("127.0.0.1", wPort));
  const std::time_t tAfter = std::time(nullptr);

  // The answer's time is the centre's UTC clock, read while the registration ran.
  std::time_t tCentre = 0;
  ASSERT_TRUE(CRegisterClient::ParseCenterTime(device.CenterTime(), tCentre))
      << "'" << device.CenterTime() << "'";
  EXPECT_GE(tCentre, tBefore);
  EXPECT_LE(tCentre, tAfter);

  ASSERT_TRUE(CRegistrationLog::Instance().WaitForCount(1));
  std::vector<DeviceRegisterInfo> vecInfos = CRegistrationLog::Instance().Infos();
  ASSERT_EQ(1u, vecInfos.size());
  const DeviceRegisterInfo& stInfo = vecInfos[0];
  EXPECT_EQ(17u, stInfo.m_dwDeviceID);
  // The far end of the connection, not the address the device reported ("10.0.0.18").
  EXPECT_STREQ("127.0.0.1", stInfo.m_szPeerAddress);
  EXPECT_STREQ(stSettings.strDeviceMAC.c_str(), stInfo.m_szDeviceMAC);
  EXPECT_EQ(8017u, stInfo.m_dwCommandPort);
  EXPECT_EQ(80u, stInfo.m_dwHttpPort);
  EXPECT_EQ(2u, stInfo.m_dwDeviceType);
  EXPECT_STREQ("V3.2.17", stInfo.m_szDeviceVersion);
  EXPECT_EQ(24u, stInfo.m_dwMaxConnect);

  // The session stays open after the registration, and a second announcement on it is reported
  // too.
  EXPECT_TRUE(device.IsConnected());
  EXPECT_EQ(1u, Listener().GetSessionCount());
  EXPECT_EQ(0, device.Register());
  EXPECT_TRUE(CRegistrationLog::Instance().WaitForCount(2));

  // The device goes: its session is torn down and its slot given back.
  device.Stop();
  EXPECT_TRUE(WaitFor([] { return Listener().GetSessionCount() == 0; }));
  EXPECT_EQ(0, KestoClient_DeviceRegisterListenStop());
  EXPECT_EQ(0, Listener().GetPort());
}

TEST_F(RegisterListenerTest, ManyDevicesRegisterAtOnce) {
  ASSERT_EQ(0, KestoClient_DeviceRegisterCB(CRegistrationLog::CallBack));
  uint16_t wPort = StartListening();
  ASSERT_NE(0, wPort);

  constexpr uint32_t kThreads = 8;
  constexpr uint32_t kPerThread = 8;
  std::vector<std::unique_ptr<CRegisterClient>> vecDevices(kThreads * kPerThread);
  std::atomic<uint32_t> dwFailed{0};
  std::vector<std::thread> vecThreads;
  for (uint32_t t = 0; t < kThreads; ++t) {
    vecThreads.emplace_back([&, t] {
      for (uint32_t k = 0; k < kPerThread; ++k) {
        uint32_t dwIndex = t * kPerThread + k;
        vecDevices[dwIndex] = std::make_unique<CRegisterClient>(Device(1000 + dwIndex));
        if (vecDevices[dwIndex]->Start("127.0.0.1", wPort, 20000) != 0) dwFailed.fetch_add(1);
      }
    });
  }
  for (std::thread& thread : vecThreads) thread.join();
  EXPECT_EQ(0u, dwFailed.load());

  const std::size_t kDevices = vecDevices.size();
  ASSERT_TRUE(CRegistrationLog::Instance().WaitForCount(kDevices));
  std::vector<DeviceRegisterInfo> vecInfos = CRegistrationLog::Instance().Infos();
  EXPECT_EQ(kDevices, vecInfos.size());
  std::set<uint32_t> setIDs;
  for (const DeviceRegisterInfo& stInfo : vecInfos) {
    setIDs.insert(stInfo.m_dwDeviceID);
    // Every record is the one device's own.
    uint32_t dwIndex = stInfo.m_dwDeviceID - 1000;
    ASSERT_LT(dwIndex, kDevices);
    EXPECT_STREQ(Device(stInfo.m_dwDeviceID).strDeviceMAC.c_str(), stInfo.m_szDeviceMAC);
    EXPECT_EQ(8000u + stInfo.m_dwDeviceID, stInfo.m_dwCommandPort);
  }
  EXPECT_EQ(kDevices, setIDs.size());
  EXPECT_EQ(kDevices, Listener().GetSessionCount());
  for (auto& pDevice : vecDevices) EXPECT_TRUE(pDevice->IsConnected());

  // Stopping the listener closes every device's connection.
  EXPECT_EQ(0, KestoClient_DeviceRegisterListenStop());
  EXPECT_EQ(0u, Listener().GetSessionCount());
  for (auto& pDevice : vecDevices) EXPECT_TRUE(pDevice->WaitClosedByCentre(10000));
}

TEST_F(RegisterListenerTest, SilentPeerIsClosedAfterTheIdleTimeButARegisteredOneStays) {
  constexpr uint32_t kIdleMs = 300;
  Listener().SetIdleTimeoutMs(kIdleMs);
  ASSERT_EQ(0, KestoClient_DeviceRegisterCB(CRegistrationLog::CallBack));
  uint16_t wPort = StartListening();
  ASSERT_NE(0, wPort);

  CRegisterClient registered(Device(1));
  ASSERT_EQ(0, registered.Start("127.0.0.1", wPort));
  CRegisterClient silent(Device(2));
  uint32_t dwConnected = System::GetTickCount();
  ASSERT_EQ(0, silent.Connect("127.0.0.1", wPort));
  EXPECT_TRUE(WaitFor([] { return Listener().GetSessionCount() == 2; }));

  ASSERT_TRUE(silent.WaitClosedByCentre(60000));
  // Not before its time was over (a little slack for the two clocks' granularity).
  EXPECT_GE(System::GetTickCount() - dwConnected + 20, kIdleMs);
  EXPECT_TRUE(WaitFor([] { return Listener().GetSessionCount() == 1; }));
  EXPECT_GE(m_log.Count("NWDeviceRegister::DeviceRegisterListener::RunTask"), 1u);

  // Three more idle times later the registered device is still connected and served.
  System::Sleep(3 * kIdleMs);
  EXPECT_TRUE(registered.IsConnected());
  EXPECT_EQ(1u, Listener().GetSessionCount());
  EXPECT_EQ(0, registered.Register());
  EXPECT_EQ(2u, CRegistrationLog::Instance().Count());
  // Only the registered device was ever reported.
  for (const DeviceRegisterInfo& stInfo : CRegistrationLog::Instance().Infos()) {
    EXPECT_EQ(1u, stInfo.m_dwDeviceID);
  }
}

TEST_F(RegisterListenerTest, OverLongFieldsReachTheCallbackBoundedAndTerminated) {
  ASSERT_EQ(0, KestoClient_DeviceRegisterCB(CRegistrationLog::CallBack));
  uint16_t wPort = StartListening();
  ASSERT_NE(0, wPort);

  tagRegisterDeviceSettings stSettings = Device(5);
  stSettings.strDeviceIP = std::string(200, '9');
  stSettings.strDeviceMAC = std::string(250, 'M');
  stSettings.strDeviceVersion = std::string(100, 'V');
  CRegisterClient device(stSettings);
  ASSERT_EQ(0, device.Start("127.0.0.1", wPort));
  ASSERT_TRUE(CRegistrationLog::Instance().WaitForCount(1));
  DeviceRegisterInfo stInfo = CRegistrationLog::Instance().Infos()[0];
  EXPECT_EQ(std::string(17, 'M'), std::string(stInfo.m_szDeviceMAC));
  EXPECT_EQ(std::string(19, 'V'), std::string(stInfo.m_szDeviceVersion));
  EXPECT_STREQ("127.0.0.1", stInfo.m_szPeerAddress);
  // The fields after the texts are the device's, untouched by the long texts.
  EXPECT_EQ(8005u, stInfo.m_dwCommandPort);
  EXPECT_EQ(24u, stInfo.m_dwMaxConnect);
  EXPECT_TRUE(device.IsConnected());
}

TEST_F(RegisterListenerTest, SecondStartAndStopWithoutStartGiveOne) {
  EXPECT_EQ(1, KestoClient_DeviceRegisterListenStop());
  ASSERT_NE(0, StartListening());
  EXPECT_EQ(1, KestoClient_DeviceRegisterListenStart(0, 0));
  EXPECT_TRUE(Listener().IsStarted());
  EXPECT_EQ(0, KestoClient_DeviceRegisterListenStop());
  EXPECT_EQ(1, KestoClient_DeviceRegisterListenStop());
  EXPECT_EQ(4, KestoClient_DeviceRegisterCB(nullptr));
}

// A port that cannot be used fails the start, yet the listener counts as started until a stop.
TEST_F(RegisterListenerTest, UnusablePortFailsAndHoldsTheListenerUntilStop) {
  int hTaken = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(hTaken, 0);
  sockaddr_in stAddress{};
  stAddress.sin_family = AF_INET;
  stAddress.sin_addr.s_addr = htonl(INADDR_ANY);
  ASSERT_EQ(0, bind(hTaken, reinterpret_cast<sockaddr*>(&stAddress), sizeof stAddress));
  ASSERT_EQ(0, listen(hTaken, 1));
  socklen_t length = sizeof stAddress;
  ASSERT_EQ(0, getsockname(hTaken, reinterpret_cast<sockaddr*>(&stAddress), &length));
  const int32_t nTakenPort = ntohs(stAddress.sin_port);

  for (int32_t nPort : {nTakenPort, -1, 65536}) {
    EXPECT_EQ(1, KestoClient_DeviceRegisterListenStart(0, nPort)) << nPort;
    EXPECT_EQ(0, Listener().GetPort());
    EXPECT_EQ(1, KestoClient_DeviceRegisterListenStart(0, 0)) << nPort;
    EXPECT_EQ(0, KestoClient_DeviceRegisterListenStop()) << nPort;
  }
  close(hTaken);
  EXPECT_NE(0, StartListening());
}

TEST_F(RegisterListenerTest, RegistrationsBeforeTheCallbackAreAnsweredButNotReported) {
  uint16_t wPort = StartListening();
  ASSERT_NE(0, wPort);
  CRegisterClient early(Device(1));
  ASSERT_EQ(0, early.Start("127.0.0.1", wPort));
  EXPECT_EQ(14u, early.CenterTime().size());

  ASSERT_EQ(0, KestoClient_DeviceRegisterCB(CRegistrationLog::CallBack));
  CRegisterClient late(Device(2));
  ASSERT_EQ(0, late.Start("127.0.0.1", wPort));
  ASSERT_TRUE(CRegistrationLog::Instance().WaitForCount(1));

  // The callback is kept across stop and start.
  ASSERT_EQ(0, KestoClient_DeviceRegisterListenStop());
  wPort = StartListening();
  ASSERT_NE(0, wPort);
  CRegisterClient again(Device(3));
  ASSERT_EQ(0, again.Start("127.0.0.1", wPort));
  ASSERT_TRUE(CRegistrationLog::Instance().WaitForCount(2));
  std::vector<DeviceRegisterInfo> vecInfos = CRegistrationLog::Instance().Infos();
  EXPECT_EQ(nullptr, FindDevice(vecInfos, 1));
  EXPECT_NE(nullptr, FindDevice(vecInfos, 2));
  EXPECT_NE(nullptr, FindDevice(vecInfos, 3));
}

// Registrations that keep coming while the listener stops: once the stop has returned, no
// callback is under way and none starts, also for an announcement on a session of another owner.
TEST_F(RegisterListenerTest, NoCallbackOnceTheStopHasReturned) {
  ASSERT_EQ(0, KestoClient_DeviceRegisterCB(CRegistrationLog::CallBack));
  CRegistrationLog::Instance().m_dwPauseMs.store(30);
  uint16_t wPort = StartListening();
  ASSERT_NE(0, wPort);
  // A command server of another owner: its sessions carry the announcement handler as well.
  NWCommunicationEngine::CCommandServer other(4);
  ASSERT_EQ(0, other.Start(0, INADDR_LOOPBACK));

  std::atomic<bool> bRun{true};
  std::vector<std::thread> vecThreads;
  for (uint32_t t = 0; t < 4; ++t) {
    vecThreads.emplace_back([&, t] {
      uint16_t wTarget = t % 2 == 0 ? wPort : other.GetPort();
      CRegisterClient device(Device(100 + t));
      if (device.Connect("127.0.0.1", wTarget) != 0) return;
      while (bRun.load()) {
        if (device.Register(2000) != 0) break;
      }
    });
  }
  // Both kinds of session are reported while the listener runs.
  ASSERT_TRUE(WaitFor([] {
    std::vector<DeviceRegisterInfo> vecInfos = CRegistrationLog::Instance().Infos();
    return FindDevice(vecInfos, 100) != nullptr && FindDevice(vecInfos, 101) != nullptr;
  }));
  ASSERT_EQ(0, KestoClient_DeviceRegisterListenStop());
  EXPECT_EQ(0, CRegistrationLog::Instance().m_iInCallBack.load());
  std::size_t countAtStop = CRegistrationLog::Instance().Count();
  // The devices on the other server are still answered; none of them is reported now.
  System::Sleep(300);
  EXPECT_EQ(countAtStop, CRegistrationLog::Instance().Count());
  bRun.store(false);
  for (std::thread& thread : vecThreads) thread.join();
  other.Stop();
}

// A callback may not stop the listener it is called by: that stop would wait for itself.
TEST_F(RegisterListenerTest, StopFromInsideTheCallbackIsRefused) {
  static std::atomic<int> s_iStopResult{-1};
  s_iStopResult.store(-1);
  ASSERT_EQ(0, KestoClient_DeviceRegisterCB([](const DeviceRegisterInfo* pInfo) -> int32_t {
    s_iStopResult.store(KestoClient_DeviceRegisterListenStop());
    return CRegistrationLog::CallBack(pInfo);
  }));
  uint16_t wPort = StartListening();
  ASSERT_NE(0, wPort);
  CRegisterClient device(Device(8));
  ASSERT_EQ(0, device.Start("127.0.0.1", wPort));
  ASSERT_TRUE(CRegistrationLog::Instance().WaitForCount(1));
  EXPECT_EQ(1, s_iStopResult.load());
  EXPECT_TRUE(Listener().IsStarted());
  EXPECT_TRUE(device.IsConnected());
  EXPECT_EQ(0, KestoClient_DeviceRegisterListenStop());
}

}  // namespace
