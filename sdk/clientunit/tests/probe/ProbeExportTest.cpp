// The probe exports on the started library. The library's two probes are kept on the loop-back
// interface through their test route, and simulated devices answer on consecutive loop-back
// ports; the same exchange over real multicast and broadcast runs in ProbeNamespaceTest.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "../api/LogCapture.h"
#include "../system/WaitFor.h"
#include "CGlobalObject.h"
#include "KestoClient.h"
#include "ProbeTestKit.h"

namespace {

using ApplicationLayer::CPartnerProbe;

// Gives each test a freshly started library, three simulated devices and both probes routed to the
// loop-back interface. The devices are started before the route is set, because the route needs
// the first one's port.
class ProbeExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CDiscoveryLog::Instance().Clear();
    // Ends whatever an earlier test left running. The result is ignored, since there may be
    // nothing to stop.
    KestoClient_Stop();
    ASSERT_EQ(0, KestoClient_Start());
    ASSERT_TRUE(m_devices.Start(3));
    Route(m_devices.Port(0));
    // A short wait of 300 ms keeps the time-out test quick; its lower bound is computed from this
    // number.
    ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_PROBE_TIMEOUT, 300));
  }
  // The routes and the time-out are set back because the library's global objects outlive the
  // fixture, and later tests would otherwise inherit them. The routes go last, once the probes are
  // stopped.
  void TearDown() override {
    KestoClient_DeviceProbeStop();
    KestoClient_SetAttribute(KESTO_ATTRIBUTE_PROBE_TIMEOUT, 3000);
    KestoClient_Stop();
    CGlobalObject::Instance().MulticastProbe().SetUnicastRoute(nullptr);
    CGlobalObject::Instance().BroadcastProbe().SetUnicastRoute(nullptr);
    CDiscoveryLog::Instance().Clear();
  }
  static void Route(uint16_t wDiscoveryPort) {
    CPartnerProbe::tagUnicastRoute stRoute = LoopbackRoute(wDiscoveryPort);
    CGlobalObject::Instance().MulticastProbe().SetUnicastRoute(&stRoute);
    CGlobalObject::Instance().BroadcastProbe().SetUnicastRoute(&stRoute);
  }
  // True if either probe runs, so a false result proves that both have stopped. To prove that both
  // run, a test has to ask each one.
  static bool ProbesRun() {
    return CGlobalObject::Instance().MulticastProbe().IsStarted() ||
           CGlobalObject::Instance().BroadcastProbe().IsStarted();
  }
  // Asks for at least perDevice log entries from every device since the log was last cleared. More
  // are accepted, as the same device can answer both probes.
  bool AllSeen(std::size_t perDevice) {
    for (std::size_t i = 0; i < m_devices.Size(); ++i) {
      if (CDiscoveryLog::Instance().CountFor(m_devices.Mac(i).data()) < perDevice) return false;
    }
    return true;
  }

  // Destroyed after TearDown, so the devices are still there while the probes are being stopped.
  CLoopbackDevices m_devices;
};

TEST_F(ProbeExportTest, StartResearchAndStop) {
  ProbePortRange stRange = m_devices.Range();
  ASSERT_EQ(0, KestoClient_DeviceProbeStart(&stRange, CDiscoveryLog::CallBack));
  EXPECT_TRUE(WaitFor([&] { return AllSeen(1); }));
  // A second start fails and leaves the running probes as they are.
  EXPECT_EQ(1, KestoClient_DeviceProbeStart(&stRange, CDiscoveryLog::CallBack));
  EXPECT_TRUE(CGlobalObject::Instance().MulticastProbe().IsStarted());
  EXPECT_TRUE(CGlobalObject::Instance().BroadcastProbe().IsStarted());
  EXPECT_EQ(0, KestoClient_DeviceProbeResearch(&stRange));
  EXPECT_TRUE(WaitFor([&] { return AllSeen(2); }));
  EXPECT_EQ(0, KestoClient_DeviceProbeStop());
  EXPECT_FALSE(ProbesRun());
  // Stopping probes that are already stopped has its own result, 4, distinct from the 1 of a
  // refused start or research.
  EXPECT_EQ(4, KestoClient_DeviceProbeStop());
  // Research on stopped probes fails and leaves them stopped.
  EXPECT_EQ(1, KestoClient_DeviceProbeResearch(&stRange));
  EXPECT_FALSE(ProbesRun());
}

TEST_F(ProbeExportTest, NetworkSettingsOfOneAndOfEveryDevice) {
  ProbePortRange stRange = m_devices.Range();
  ASSERT_EQ(0, KestoClient_DeviceProbeStart(&stRange, CDiscoveryLog::CallBack));
  DeviceProbeInfo stNew = SampleDeviceInfo(2);
  CopyText(stNew.m_szIpAddress, 16, "192.0.2.20");
  // The settings are meant for the device with this address. The wait below is needed because the
  // call can return before the device has stored them.
  ASSERT_EQ(0, KestoClient_DeviceProbeSetDeviceConfig(m_devices.Mac(2).data(), m_devices.Port(2),
                                                      &stNew));
  EXPECT_TRUE(WaitFor(
      [&] { return std::string(m_devices.Device(2).Record().m_szIpAddress) == "192.0.2.20"; }));
  EXPECT_STREQ("10.1.2.11", m_devices.Device(1).Record().m_szIpAddress);

  // Another address than before, so that device 2, which already took the first one, also has to
  // change.
  CopyText(stNew.m_szIpAddress, 16, "192.0.2.99");
  ASSERT_EQ(0, KestoClient_DeviceProbeSetAllDeviceConfig(&stRange, &stNew));
  for (std::size_t i = 0; i < m_devices.Size(); ++i) {
    EXPECT_TRUE(WaitFor([&] {
      return std::string(m_devices.Device(i).Record().m_szIpAddress) == "192.0.2.99";
    })) << i;
  }
}

TEST_F(ProbeExportTest, ConfigurationReadWriteRefusalAndTimeOut) {
  ProbePortRange stRange = m_devices.Range();
  ASSERT_EQ(0, KestoClient_DeviceProbeStart(&stRange, CDiscoveryLog::CallBack));
  m_devices.Device(1).SetWlanConnection(SampleWlanConnection(3));
  // One buffer serves all the calls below. The sub-command and the length of 312 left by the read
  // are used again by the write, which changes just the main command and the data.
  auto pBuffer = std::make_unique<ProbeConfigBuffer>();
  // Capturing starts before the first request that carries a login, so the check at the end covers
  // all of them.
  CLogCapture log;
  ProbeAuthInfo stAuth = DeviceLogin();
  pBuffer->m_byMainCommand = 17;
  pBuffer->m_bySubCommand = 2;
  ASSERT_EQ(0, KestoClient_DeviceProbeGetConfig(m_devices.Mac(1).data(), m_devices.Port(1), &stAuth,
                                                pBuffer.get()));
  ASSERT_EQ(312u, pBuffer->m_wDataLength);
  ProbeWlanConnectionRecord stExpected = SampleWlanConnection(3);
  EXPECT_EQ(0, std::memcmp(&stExpected, pBuffer->m_abyData, 312));

  ProbeWlanConnectionRecord stNew = SampleWlanConnection(4);
  pBuffer->m_byMainCommand = 18;
  std::memcpy(pBuffer->m_abyData, &stNew, sizeof stNew);
  ASSERT_EQ(0, KestoClient_DeviceProbeSetConfig(m_devices.Mac(1).data(), m_devices.Port(1), &stAuth,
                                                pBuffer.get()));
  // There is no waiting here, unlike for the network settings: once the write has returned 0, the
  // device must already hold the record.
  ProbeWlanConnectionRecord stStored = m_devices.Device(1).WlanConnection();
  EXPECT_EQ(0, std::memcmp(&stNew, &stStored, sizeof stNew));

  ProbeAuthInfo stWrong = DeviceLogin("admin", "guess");
  // Back to a read, so that 22 comes from the wrong password and not from a change of command.
  pBuffer->m_byMainCommand = 17;
  EXPECT_EQ(22, KestoClient_DeviceProbeGetConfig(m_devices.Mac(1).data(), m_devices.Port(1),
                                                 &stWrong, pBuffer.get()));

  // A device that answers neither probe: the multicast probe's wait, then the broadcast probe's.
  const uint8_t abyNobody[6] = {2, 7, 7, 7, 7, 7};
  uint32_t dwStart = System::GetTickCount();
  EXPECT_EQ(9,
            KestoClient_DeviceProbeGetConfig(abyNobody, m_devices.Port(1), &stAuth, pBuffer.get()));
  // Two waits of 300 ms make 600; 20 ms are allowed for the coarseness of the tick count. The
  // unsigned difference stays right when the counter wraps.
  EXPECT_GE(System::GetTickCount() - dwStart, 2 * 300u - 20);
  // One line for each probe's wait. The answered and the refused read above had the same command,
  // so neither may have logged such a line.
  EXPECT_EQ(2u, log.Count(" wait cmd:17 2 serial:"));
  ExpectNoSecretLogged(log);
}

// The library's stop closes the probes (they used to run on, and call back, after it), and no
// callback runs once either stop has returned, even with replies arriving all the time.
TEST_F(ProbeExportTest, NoCallbackAfterTheProbeStopOrTheServiceStop) {
  for (bool bServiceStop : {false, true}) {
    SCOPED_TRACE(bServiceStop ? "service stop" : "probe stop");
    CDiscoveryLog::Instance().Clear();
    CRawDevice device;
    // Replaces the fixture's route, so the probes talk to this round's raw device instead of the
    // three simulated ones.
    Route(device.Port());
    ProbePortRange stRange{device.Port(), device.Port()};
    ASSERT_EQ(0, KestoClient_DeviceProbeStart(&stRange, CDiscoveryLog::CallBack));
    std::atomic<bool> bStopped{false};
    std::atomic<int> nAfterStop{0};
    CDiscoveryLog::Instance().SetHook([&] {
      if (bStopped.load()) ++nAfterStop;
      // A slow callback, so that one is under way when the stop comes.
      System::Sleep(20);
    });
    std::vector<uint8_t> reply;
    {
      NWPartnerProbe::CPacketPartnerProbeReplyConfig cReply;
      cReply.m_cDeviceInfo.m_stInfo = SampleDeviceInfo(5);
      reply = EncodeDatagram(0, cReply);
    }
    // Taken while the probes run, since the flood must go on to these same ports after they have
    // stopped.
    const uint16_t awPorts[2] = {CGlobalObject::Instance().MulticastProbe().GetLocalPort(),
                                 CGlobalObject::Instance().BroadcastProbe().GetLocalPort()};
    std::atomic<bool> bFlooding{true};
    // Replies arrive about every millisecond while a callback takes 20, so more are waiting to be
    // handled when the stop comes.
    std::thread flooder([&] {
      while (bFlooding.load()) {
        for (uint16_t wPort : awPorts) device.SendTo(wPort, reply);
        System::Sleep(1);
      }
    });
    ASSERT_TRUE(WaitFor([] { return CDiscoveryLog::Instance().Count() >= 3; }));
    if (bServiceStop) {
      EXPECT_EQ(0, KestoClient_Stop());
    } else {
      EXPECT_EQ(0, KestoClient_DeviceProbeStop());
    }
    // Set only after the stop has returned; a callback that starts from here on is counted as a
    // failure.
    bStopped.store(true);
    EXPECT_FALSE(ProbesRun());
    std::size_t count = CDiscoveryLog::Instance().Count();
    // The flood goes on during this pause, which gives a probe that still listens the chance to
    // betray itself.
    System::Sleep(150);
    bFlooding.store(false);
    flooder.join();
    EXPECT_EQ(0, nAfterStop.load());
    EXPECT_EQ(count, CDiscoveryLog::Instance().Count());
    if (bServiceStop) {
      // A started library again: the probes start anew.
      EXPECT_EQ(2, KestoClient_DeviceProbeStop());
      ASSERT_EQ(0, KestoClient_Start());
      ASSERT_EQ(0, KestoClient_DeviceProbeStart(&stRange, CDiscoveryLog::CallBack));
      EXPECT_EQ(0, KestoClient_DeviceProbeStop());
    }
  }
}

TEST_F(ProbeExportTest, TheProbeIsNotControlledFromItsOwnCallback) {
  ProbePortRange stRange = m_devices.Range();
  std::promise<std::array<int32_t, 3>> results;
  // A promise takes one value and throws on a second, while the hook runs for each reply. The
  // exchange lets a single callback through, even if two come at once.
  std::atomic<bool> bOnce{false};
  CDiscoveryLog::Instance().SetHook([&] {
    if (bOnce.exchange(true)) return;
    ProbePortRange stAgain = m_devices.Range();
    // Elements in braces are evaluated from left to right, so the calls run as stop, research,
    // start. All three must return 1 and leave the probe as it is.
    results.set_value({KestoClient_DeviceProbeStop(), KestoClient_DeviceProbeResearch(&stAgain),
                       KestoClient_DeviceProbeStart(&stAgain, CDiscoveryLog::CallBack)});
  });
  ASSERT_EQ(0, KestoClient_DeviceProbeStart(&stRange, CDiscoveryLog::CallBack));
  auto future = results.get_future();
  // The limit makes the test fail here, instead of waiting for ever, if a call from the callback
  // never returns.
  ASSERT_EQ(std::future_status::ready, future.wait_for(std::chrono::seconds(60)));
  EXPECT_EQ((std::array<int32_t, 3>{1, 1, 1}), future.get());
  // The refused stop must not have had any effect; the same call from outside the callback then
  // succeeds.
  EXPECT_TRUE(CGlobalObject::Instance().MulticastProbe().IsStarted());
  EXPECT_EQ(0, KestoClient_DeviceProbeStop());
}

}  // namespace
