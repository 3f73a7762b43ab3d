// The probe exports over real multicast and broadcast: the library runs in a network namespace
// "host" (kpa, 10.202.0.1) joined by a virtual Ethernet pair to a namespace "device" (kpb,
// 10.202.0.2) in which three simulated devices share the discovery port 8060. Nothing leaves the
// machine; without namespaces (not root, no iproute2) the tests skip and ProbeExportTest runs
// the same exchange on the loop-back interface.

#include <gtest/gtest.h>

#include "KestoTestEnvironment.h"

#include <memory>
#include <vector>

#include "../api/LogCapture.h"
#include "../system/NetworkNamespace.h"
#include "../system/WaitFor.h"
#include "CGlobalObject.h"
#include "KestoClient.h"
#include "ProbeTestKit.h"

namespace {

constexpr std::size_t kDevices = 3;

class ProbeNamespaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    const bool bNamespaces = m_host.Create("phost", reason) && m_device.Create("pdevice", reason);
    KESTO_NEEDS(bNamespaces,
                "a network namespace for the probe's multicast and broadcast (root, iproute2): "
                    << reason);
    KESTO_NEEDS(CNetworkNamespace::Connect(m_host, "kpa", "10.202.0.1/24", "02:00:00:00:02:01",
                                           m_device, "kpb", "10.202.0.2/24"),
                "a virtual Ethernet pair between the test's network namespaces");
    CDiscoveryLog::Instance().Clear();
    KestoClient_Stop();
    ASSERT_EQ(0, KestoClient_Start());
    ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_PROBE_TIMEOUT, 1000));
    // The devices' sockets are made on a thread inside the device namespace and stay there.
    RunOnOwnThread([&] {
      ASSERT_TRUE(m_device.Enter());
      for (std::size_t i = 0; i < kDevices; ++i) {
        m_vecDevices.push_back(std::make_unique<DeviceSim::CDiscoveryDevice>(
            DeviceSettings(static_cast<uint8_t>(10 + i))));
        m_vecResponders.push_back(
            std::make_unique<DeviceSim::CDiscoveryResponder>(*m_vecDevices.back()));
        ASSERT_EQ(0, m_vecResponders.back()->StartOnDiscoveryPort());
      }
    });
  }
  void TearDown() override {
    KestoClient_DeviceProbeStop();
    KestoClient_SetAttribute(KESTO_ATTRIBUTE_PROBE_TIMEOUT, 3000);
    KestoClient_Stop();
    m_vecResponders.clear();
    m_vecDevices.clear();
    CDiscoveryLog::Instance().Clear();
  }
  std::array<uint8_t, 6> Mac(std::size_t i) const {
    std::array<uint8_t, 6> mac{};
    std::memcpy(mac.data(), m_vecDevices[i]->Record().m_abyMacAddress, 6);
    return mac;
  }

  CNetworkNamespace m_host;
  CNetworkNamespace m_device;
  std::vector<std::unique_ptr<DeviceSim::CDiscoveryDevice>> m_vecDevices;
  std::vector<std::unique_ptr<DeviceSim::CDiscoveryResponder>> m_vecResponders;
};

TEST_F(ProbeNamespaceTest, MulticastAndBroadcastFindEveryDeviceAndReachEachOne) {
  RunOnOwnThread([&] {
    ASSERT_TRUE(m_host.Enter());
    CLogCapture log;
    ProbePortRange stRange{8060, 8060};
    ASSERT_EQ(0, KestoClient_DeviceProbeStart(&stRange, CDiscoveryLog::CallBack));
    // Each device hears the multicast request and the broadcast one and answers both.
    ASSERT_TRUE(WaitFor([&] {
      for (std::size_t i = 0; i < kDevices; ++i) {
        if (CDiscoveryLog::Instance().CountFor(Mac(i).data()) < 2) return false;
      }
      return true;
    }));
    for (std::size_t i = 0; i < kDevices; ++i) {
      EXPECT_EQ(2u, m_vecDevices[i]->Counters().dwDiscoveryRequests) << i;
      DeviceProbeInfo stExpected = SampleDeviceInfo(static_cast<uint8_t>(10 + i));
      DeviceProbeInfo stSeen = CDiscoveryLog::Instance().LastFor(Mac(i).data());
      EXPECT_EQ(0, std::memcmp(&stExpected, &stSeen, sizeof stSeen)) << i;
    }
    // The host's own broadcast came back to it and was dropped before any decoding.
    EXPECT_EQ(kDevices * 2, CDiscoveryLog::Instance().Count());

    // New network settings for the second device only.
    DeviceProbeInfo stNew = SampleDeviceInfo(11);
    CopyText(stNew.m_szIpAddress, 16, "10.202.0.77");
    auto mac = Mac(1);
    ASSERT_EQ(0, KestoClient_DeviceProbeSetDeviceConfig(mac.data(), 8060, &stNew));
    EXPECT_TRUE(WaitFor(
        [&] { return std::string(m_vecDevices[1]->Record().m_szIpAddress) == "10.202.0.77"; }));
    EXPECT_STREQ("10.1.2.20", m_vecDevices[0]->Record().m_szIpAddress);
    EXPECT_STREQ("10.1.2.22", m_vecDevices[2]->Record().m_szIpAddress);

    // A configuration read and a write through the multicast probe.
    m_vecDevices[2]->SetBaseNet(SampleBaseNet(6));
    auto pBuffer = std::make_unique<ProbeConfigBuffer>();
    pBuffer->m_byMainCommand = 17;
    pBuffer->m_bySubCommand = 1;
    ProbeAuthInfo stAuth = DeviceLogin();
    auto mac2 = Mac(2);
    ASSERT_EQ(0, KestoClient_DeviceProbeGetConfig(mac2.data(), 8060, &stAuth, pBuffer.get()));
    ProbeBaseNetRecord stExpected = SampleBaseNet(6);
    ASSERT_EQ(248u, pBuffer->m_wDataLength);
    EXPECT_EQ(0, std::memcmp(&stExpected, pBuffer->m_abyData, 248));
    ProbeBaseNetRecord stWritten = SampleBaseNet(7);
    pBuffer->m_byMainCommand = 18;
    std::memcpy(pBuffer->m_abyData, &stWritten, sizeof stWritten);
    ASSERT_EQ(0, KestoClient_DeviceProbeSetConfig(mac2.data(), 8060, &stAuth, pBuffer.get()));
    ProbeBaseNetRecord stStored = m_vecDevices[2]->BaseNet();
    EXPECT_EQ(0, std::memcmp(&stWritten, &stStored, sizeof stStored));
    ProbeAuthInfo stWrong = DeviceLogin("admin", "secret2");
    EXPECT_EQ(22, KestoClient_DeviceProbeSetConfig(mac2.data(), 8060, &stWrong, pBuffer.get()));

    EXPECT_EQ(0, KestoClient_DeviceProbeStop());
    ExpectNoSecretLogged(log);
  });
}

TEST_F(ProbeNamespaceTest, TheServiceStopClosesTheDiscoverySockets) {
  RunOnOwnThread([&] {
    ASSERT_TRUE(m_host.Enter());
    ProbePortRange stRange{8060, 8060};
    ASSERT_EQ(0, KestoClient_DeviceProbeStart(&stRange, CDiscoveryLog::CallBack));
    ASSERT_TRUE(WaitFor([&] { return CDiscoveryLog::Instance().Count() >= kDevices; }));
    ASSERT_EQ(0, KestoClient_Stop());
    // Port 8060 is free again in the host namespace: nothing of the probes stayed open.
    System::CSocketFacade facade;
    int hSocket = -1;
    EXPECT_EQ(0, facade.Server(8060, System::CSocketFacade::eServerUdp, 0, hSocket));
    facade.Close(&hSocket);
  });
}

}  // namespace
