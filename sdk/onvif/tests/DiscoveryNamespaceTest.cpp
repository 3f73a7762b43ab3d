// A WS-Discovery search over real multicast, inside network namespaces the test makes: the library
// runs in a namespace "host" (10.203.0.1) joined by a virtual Ethernet pair to a namespace
// "device" (10.203.0.2 to 10.203.0.4) that holds virtual ONVIF devices and their responders.
// Nothing leaves the machine; without root (or iproute2) the tests skip, and fail under CI.

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CWsDiscoveryResponder.h"
#include "KestoTestEnvironment.h"
#include "NetworkNamespace.h"
#include "OnvifTestKit.h"
#include "WaitFor.h"

namespace {

using Application::COnvifGlobalObject;
using OnvifTest::LoginRecord;

// What the search reported, in order: device reports and the end of the search.
struct SearchLog {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<DeviceProbeInfo> vecReports;
  std::vector<std::string> vecEvents;  // "report" or "over", in order
  int nOver = 0;

  void Clear() {
    std::lock_guard<std::mutex> guard(lock);
    vecReports.clear();
    vecEvents.clear();
    nOver = 0;
  }
  // The end callback comes from the search thread before it marks the search finished and
  // leaves, so the wait also waits for that: a start right after it would be refused otherwise.
  bool WaitForOver(int nCount, int timeoutMs = 60000) {
    {
      std::unique_lock<std::mutex> guard(lock);
      if (!changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                            [&] { return nOver >= nCount; }))
        return false;
    }
    return WaitFor([] { return !COnvifGlobalObject::Instance().DeviceProbe().IsBusy(); });
  }
};
SearchLog g_search;

int32_t OnReport(const DeviceProbeInfo* pInfo) {
  std::lock_guard<std::mutex> guard(g_search.lock);
  g_search.vecReports.push_back(*pInfo);
  g_search.vecEvents.push_back("report");
  g_search.changed.notify_all();
  return 0;
}

int32_t OnSearchOver() {
  std::lock_guard<std::mutex> guard(g_search.lock);
  ++g_search.nOver;
  g_search.vecEvents.push_back("over");
  g_search.changed.notify_all();
  return 0;
}

// One virtual device: its ONVIF service and its WS-Discovery answer.
struct Device {
  std::string strAddress;
  std::string strEndpoint;
  std::unique_ptr<DeviceSim::CVirtualOnvifDevice> pOnvif;
  std::unique_ptr<DeviceSim::CWsDiscoveryResponder> pResponder;
};

class OnvifDiscoveryNamespaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    const bool bNamespaces = m_host.Create("ohost", reason) && m_device.Create("odev", reason);
    KESTO_NEEDS(bNamespaces,
                "network namespaces for the WS-Discovery multicast (root, iproute2): " << reason);
    KESTO_NEEDS(CNetworkNamespace::Connect(m_host, "koa", "10.203.0.1/24", "02:00:00:00:03:01",
                                           m_device, "kob", "10.203.0.2/24") &&
                    m_device.Ip("addr add 10.203.0.3/24 dev kob") &&
                    m_device.Ip("addr add 10.203.0.4/24 dev kob"),
                "a virtual Ethernet pair between the test's network namespaces");
    g_search.Clear();
    OnvifClient_Stop();
    ASSERT_EQ(0, OnvifClient_Start());
    Probe().Reset();
    // A search ends after 10 s without an answer: long enough that a test's logins fall inside it
    // and a directed probe's answer arrives within it on a loaded machine.
    Probe().SetTiming({10, 300});
    RegisterDetectOver(&OnSearchOver);
    // The devices' sockets are made on a thread inside the device namespace and stay there.
    RunOnOwnThread([&] {
      ASSERT_TRUE(m_device.Enter());
      // Two devices answer the multicast Probe (the first twice); the third answers only a Probe
      // sent to it, on the UDP port of its ONVIF service's number.
      AddDevice("10.203.0.2", "urn:uuid:a0000000-0000-4000-8000-00000000000a", true, 2);
      AddDevice("10.203.0.3", "urn:uuid:b0000000-0000-4000-8000-00000000000b", true, 1);
      AddDevice("10.203.0.4", "urn:uuid:c0000000-0000-4000-8000-00000000000c", false, 1);
    });
  }
  void TearDown() override {
    Probe().Reset();
    OnvifClient_Stop();
    m_vecDevices.clear();
  }
  static Application::CDeviceProbe& Probe() { return COnvifGlobalObject::Instance().DeviceProbe(); }

  void AddDevice(const std::string& strAddress, const std::string& strEndpoint, bool bMulticast,
                 int nCopies) {
    Device stDevice;
    stDevice.strAddress = strAddress;
    stDevice.strEndpoint = strEndpoint;
    stDevice.pOnvif = std::make_unique<DeviceSim::CVirtualOnvifDevice>();
    ASSERT_EQ(0, stDevice.pOnvif->Start(strAddress));
    DeviceSim::tagDiscoveryIdentity stIdentity;
    stIdentity.strEndpoint = strEndpoint;
    stIdentity.strXAddrs = stDevice.pOnvif->DeviceServiceUrl();
    stDevice.pResponder = std::make_unique<DeviceSim::CWsDiscoveryResponder>(stIdentity);
    stDevice.pResponder->SetAnswerCopies(nCopies);
    in_addr stAddress{};
    inet_pton(AF_INET, strAddress.c_str(), &stAddress);
    ASSERT_EQ(0, bMulticast ? stDevice.pResponder->StartMulticast()
                            : stDevice.pResponder->StartUnicast(stAddress.s_addr,
                                                                stDevice.pOnvif->Port()));
    m_vecDevices.push_back(std::move(stDevice));
  }

  CNetworkNamespace m_host;
  CNetworkNamespace m_device;
  std::vector<Device> m_vecDevices;
};

TEST_F(OnvifDiscoveryNamespaceTest, EachDeviceIsReportedOnceWithItsPortAndTheEndComesLast) {
  RunOnOwnThread([&] {
    ASSERT_TRUE(m_host.Enter());
    ASSERT_EQ(0, OnvifClient_DeviceProbeStart(nullptr, &OnReport));
    ASSERT_TRUE(g_search.WaitForOver(1));
    // The host has one address besides the loop-back: the search probes from it.
    in_addr stChosen{};
    stChosen.s_addr = Probe().ChosenAddress();
    EXPECT_STREQ("10.203.0.1", inet_ntoa(stChosen));
  });
  std::lock_guard<std::mutex> guard(g_search.lock);
  ASSERT_EQ(2u, g_search.vecReports.size());
  EXPECT_EQ((std::vector<std::string>{"report", "report", "over"}), g_search.vecEvents);
  for (std::size_t i = 0; i < 2; ++i) {
    const DeviceProbeInfo& stInfo = g_search.vecReports[i];
    const Device& device =
        *std::find_if(m_vecDevices.begin(), m_vecDevices.end(), [&](const Device& d) {
          return d.strAddress == stInfo.m_szIpAddress && d.pOnvif->Port() == stInfo.m_awValue[2];
        });
    EXPECT_EQ(device.pOnvif->Port(), stInfo.m_awValue[2]) << stInfo.m_szIpAddress;
    EXPECT_EQ(1001u, stInfo.m_adwValue[0]);
    EXPECT_EQ(0x5040u, stInfo.m_adwValue[2]);
  }
  EXPECT_NE(std::string(g_search.vecReports[0].m_szIpAddress),
            std::string(g_search.vecReports[1].m_szIpAddress));
  EXPECT_EQ(1u, m_vecDevices[0].pResponder->AnsweredMessageIds().size());
  EXPECT_EQ(1u, m_vecDevices[1].pResponder->AnsweredMessageIds().size());
  EXPECT_TRUE(m_vecDevices[2].pResponder->AnsweredMessageIds().empty());
}

TEST_F(OnvifDiscoveryNamespaceTest, EverySecondStartOnlyClearsTheToggle) {
  RunOnOwnThread([&] {
    ASSERT_TRUE(m_host.Enter());
    EXPECT_EQ(0, OnvifClient_DeviceProbeStart(nullptr, &OnReport));
    EXPECT_EQ(0, OnvifClient_DeviceProbeStart(nullptr, &OnReport));
    // A third start while the search runs is refused.
    EXPECT_EQ(1, OnvifClient_DeviceProbeStart(nullptr, &OnReport));
    ASSERT_TRUE(g_search.WaitForOver(1));
    // Research works only while a search is started.
    EXPECT_EQ(1, OnvifClient_DeviceProbeResearch(nullptr));
    // The next start (the toggle was set by the refused third) only clears the toggle; the one
    // after it searches again.
    EXPECT_EQ(0, OnvifClient_DeviceProbeStart(nullptr, &OnReport));
    EXPECT_EQ(0, OnvifClient_DeviceProbeStart(nullptr, &OnReport));
    ASSERT_TRUE(g_search.WaitForOver(2));
  });
  std::lock_guard<std::mutex> guard(g_search.lock);
  EXPECT_EQ(2, g_search.nOver);
  const std::vector<std::string> ids = m_vecDevices[0].pResponder->AnsweredMessageIds();
  ASSERT_EQ(2u, ids.size());
  EXPECT_NE(ids[0], ids[1]);
}

TEST_F(OnvifDiscoveryNamespaceTest, ALoginDuringASearchUsesTheAnnouncedAddressOrProbesTheDevice) {
  RunOnOwnThread([&] {
    ASSERT_TRUE(m_host.Enter());
    ASSERT_EQ(0, OnvifClient_DeviceProbeStart(nullptr, &OnReport));
    ASSERT_TRUE(WaitFor([&] { return Probe().Devices().size() >= 2; }));
    // A device the search found: its announced service address and endpoint.
    UserLoginPara stFound = LoginRecord("10.203.0.2", m_vecDevices[0].pOnvif->Port());
    int32_t hFound = -1;
    ASSERT_EQ(0, OnvifClient_UserLogin(&hFound, &stFound));
    Application::CClient* pClient = nullptr;
    COnvifGlobalObject::Instance().ClientManager().GetClient(hFound, pClient);
    EXPECT_EQ(m_vecDevices[0].pOnvif->DeviceServiceUrl(), pClient->GetDeviceServiceAddress());
    EXPECT_EQ(m_vecDevices[0].strEndpoint, pClient->GetDeviceIdentity());
    // A device it has not found is asked directly, reported at once and logged in at its
    // announced address.
    UserLoginPara stProbed = LoginRecord("10.203.0.4", m_vecDevices[2].pOnvif->Port());
    int32_t hProbed = -1;
    ASSERT_EQ(0, OnvifClient_UserLogin(&hProbed, &stProbed));
    COnvifGlobalObject::Instance().ClientManager().GetClient(hProbed, pClient);
    EXPECT_EQ(m_vecDevices[2].strEndpoint, pClient->GetDeviceIdentity());
    EXPECT_EQ(1u, m_vecDevices[2].pResponder->AnsweredMessageIds().size());
    ASSERT_TRUE(g_search.WaitForOver(1));
    // After the search the list serves no login: the address gives the default URL.
    UserLoginPara stAfter = LoginRecord("10.203.0.2", m_vecDevices[0].pOnvif->Port());
    int32_t hAfter = -1;
    ASSERT_EQ(0, OnvifClient_UserLogin(&hAfter, &stAfter));
    COnvifGlobalObject::Instance().ClientManager().GetClient(hAfter, pClient);
    EXPECT_EQ(m_vecDevices[0].pOnvif->DeviceServiceUrl(), pClient->GetDeviceIdentity());
  });
  std::lock_guard<std::mutex> guard(g_search.lock);
  EXPECT_EQ(3u, g_search.vecReports.size());
  EXPECT_EQ("over", g_search.vecEvents.back());
}

// A host whose only interface is the loop-back: the search has nowhere to search from. The start
// says so at once and ends the search, the searcher is idle again, the next start is taken, and a
// login afterwards probes for nothing.
TEST(OnvifDiscoveryLoopbackOnlyTest, AStartWithoutALocalAddressEndsAtOnceAndLeavesTheSearcherIdle) {
  CNetworkNamespace lone;
  std::string reason;
  KESTO_NEEDS(lone.Create("olone", reason), "a network namespace with only a loop-back: " << reason);
  g_search.Clear();
  OnvifClient_Stop();
  ASSERT_EQ(0, OnvifClient_Start());
  Application::CDeviceProbe& probe = COnvifGlobalObject::Instance().DeviceProbe();
  probe.Reset();
  RegisterDetectOver(&OnSearchOver);
  RunOnOwnThread([&] {
    ASSERT_TRUE(lone.Enter());
    for (int nStart = 1; nStart <= 2; ++nStart) {
      EXPECT_EQ(1, OnvifClient_DeviceProbeStart(nullptr, &OnReport)) << nStart;
      EXPECT_TRUE(g_search.WaitForOver(nStart)) << nStart;
      EXPECT_EQ(Application::CDeviceProbe::kStateIdle, probe.State()) << nStart;
      EXPECT_FALSE(probe.IsBusy()) << nStart;
    }
    DeviceSim::CVirtualOnvifDevice device;
    ASSERT_EQ(0, device.Start());
    CLogCapture log;
    UserLoginPara stPara = LoginRecord("127.0.0.1", device.Port());
    int32_t hUser = -1;
    ASSERT_EQ(0, OnvifClient_UserLogin(&hUser, &stPara));
    EXPECT_EQ(0u, log.Count("Application::CDeviceProbe::ProbePoint"));
    EXPECT_EQ(0u, log.Count("soap.udp://127.0.0.1"));
    OnvifClient_UserLogout(hUser);
  });
  std::lock_guard<std::mutex> guard(g_search.lock);
  EXPECT_EQ(2, g_search.nOver);
  EXPECT_TRUE(g_search.vecReports.empty());
  probe.Reset();
  OnvifClient_Stop();
}

}  // namespace
