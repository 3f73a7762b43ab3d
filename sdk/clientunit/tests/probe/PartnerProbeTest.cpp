// One pair of probes, multicast and broadcast, wired as partners and kept on the loop-back
// interface through their test route, against simulated devices on consecutive loop-back ports
// and against a device played by hand for the malformed cases.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "../api/LogCapture.h"
#include "../system/WaitFor.h"
#include "CPacketProbeGetWlanAPListConfig.h"
#include "ProbeTestKit.h"

namespace {

using ApplicationLayer::CPartnerProbe;

class PartnerProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CDiscoveryLog::Instance().Clear();
    m_cMulticast.SetPartner(&m_cBroadcast);
    m_cBroadcast.SetPartner(&m_cMulticast);
    auto fnRead = [this](uint32_t dwIndex, uint32_t& dwValue) {
      if (dwIndex != CPartnerProbe::kProbeTimeoutAttribute || !m_bAttributeReadable) return 1;
      dwValue = m_dwProbeTimeoutMs;
      return 0;
    };
    m_cMulticast.SetAttributeReader(fnRead);
    m_cBroadcast.SetAttributeReader(fnRead);
  }
  void TearDown() override {
    CDiscoveryLog::Instance().Clear();
    if (m_cBroadcast.IsStarted()) m_cBroadcast.Destroy();
    if (m_cMulticast.IsStarted()) m_cMulticast.Destroy();
  }

  // Both probes on 127.0.0.1; a send to the discovery port goes to wDiscoveryPort.
  void Open(uint16_t wDiscoveryPort) {
    CPartnerProbe::tagUnicastRoute stRoute = LoopbackRoute(wDiscoveryPort);
    m_cMulticast.SetUnicastRoute(&stRoute);
    m_cBroadcast.SetUnicastRoute(&stRoute);
    ASSERT_EQ(0,
              m_cMulticast.Create(CPartnerProbe::kMulticastGroup, CDiscoveryLog::CallBack, true));
    ASSERT_EQ(
        0, m_cBroadcast.Create(CPartnerProbe::kBroadcastAddress, CDiscoveryLog::CallBack, false));
  }

  std::unique_ptr<ProbeConfigBuffer> Buffer(uint8_t byMain, uint8_t bySub, uint16_t wLength = 0) {
    auto pBuffer = std::make_unique<ProbeConfigBuffer>();
    std::memset(pBuffer.get(), 0xAB, sizeof *pBuffer);
    pBuffer->m_byMainCommand = byMain;
    pBuffer->m_bySubCommand = bySub;
    pBuffer->m_wDataLength = wLength;
    return pBuffer;
  }

  CPartnerProbe m_cMulticast;
  CPartnerProbe m_cBroadcast;
  uint32_t m_dwProbeTimeoutMs = 3000;
  bool m_bAttributeReadable = true;
};

TEST_F(PartnerProbeTest, DiscoveryFindsOneAndSeveralDevices) {
  for (std::size_t count : {1u, 3u}) {
    SCOPED_TRACE(count);
    CDiscoveryLog::Instance().Clear();
    CLoopbackDevices devices;
    ASSERT_TRUE(devices.Start(count));
    Open(devices.Port(0));
    ASSERT_EQ(0, m_cMulticast.GetDeviceConfig(devices.Range()));
    ASSERT_EQ(0, m_cBroadcast.GetDeviceConfig(devices.Range()));
    // The multicast request goes to the discovery port (the first device here) and the
    // broadcast request to every port of the range, so the first device answers twice; both
    // answers reach the multicast probe's callback, whichever probe received them.
    ASSERT_TRUE(WaitFor([&] { return CDiscoveryLog::Instance().Count() == count + 1; }));
    System::Sleep(100);
    EXPECT_EQ(count + 1, CDiscoveryLog::Instance().Count());
    EXPECT_EQ(2u, CDiscoveryLog::Instance().CountFor(devices.Mac(0).data()));
    for (std::size_t i = 0; i < count; ++i) {
      DeviceProbeInfo stExpected = SampleDeviceInfo(static_cast<uint8_t>(i));
      DeviceProbeInfo stSeen = CDiscoveryLog::Instance().LastFor(devices.Mac(i).data());
      EXPECT_EQ(0, std::memcmp(&stExpected, &stSeen, sizeof stSeen)) << i;
    }
    m_cBroadcast.Destroy();
    m_cMulticast.Destroy();
  }
}

TEST_F(PartnerProbeTest, NetworkSettingsChangeTheAddressRecordOfTheTargetOrOfEveryDevice) {
  CLoopbackDevices devices;
  ASSERT_TRUE(devices.Start(2));
  Open(devices.Port(0));
  DeviceProbeInfo stNew = SampleDeviceInfo(1);
  CopyText(stNew.m_szIpAddress, 16, "10.9.8.7");
  ASSERT_EQ(0, m_cBroadcast.SetDeviceConfig(devices.Mac(1).data(), devices.Port(1), stNew));
  ASSERT_TRUE(
      WaitFor([&] { return std::string(devices.Device(1).Record().m_szIpAddress) == "10.9.8.7"; }));
  EXPECT_STREQ("10.1.2.10", devices.Device(0).Record().m_szIpAddress);
  // The next discovery shows the new address.
  ASSERT_EQ(0, m_cBroadcast.GetDeviceConfig(devices.Range()));
  ASSERT_TRUE(WaitFor([&] {
    return std::string(CDiscoveryLog::Instance().LastFor(devices.Mac(1).data()).m_szIpAddress) ==
           "10.9.8.7";
  }));

  CopyText(stNew.m_szIpAddress, 16, "10.7.7.7");
  ASSERT_EQ(0, m_cBroadcast.SetDeviceConfig(devices.Range(), stNew));
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(WaitFor(
        [&] { return std::string(devices.Device(i).Record().m_szIpAddress) == "10.7.7.7"; }));
    // Every device keeps its own hardware address.
    EXPECT_EQ(0, std::memcmp(SampleDeviceInfo(static_cast<uint8_t>(i)).m_abyMacAddress,
                             devices.Device(i).Record().m_abyMacAddress, 6));
  }
  // A reversed range sends nothing.
  uint32_t dwApplied = devices.Device(1).Counters().dwSettingsApplied;
  EXPECT_EQ(0,
            m_cBroadcast.SetDeviceConfig(ProbePortRange{devices.Port(1), devices.Port(0)}, stNew));
  System::Sleep(100);
  EXPECT_EQ(dwApplied, devices.Device(1).Counters().dwSettingsApplied);
}

TEST_F(PartnerProbeTest, ConfigurationRecordsAreReadAndWritten) {
  CLoopbackDevices devices;
  ASSERT_TRUE(devices.Start(1));
  Open(devices.Port(0));
  DeviceSim::CDiscoveryDevice& device = devices.Device(0);
  device.SetBaseNet(SampleBaseNet(1));
  device.SetWlanConnection(SampleWlanConnection(1));
  device.SetWlanAPList(SampleAPList(4));
  struct tagCase {
    uint8_t bySub;
    std::vector<uint8_t> stored;   // what the device holds
    std::vector<uint8_t> written;  // what the write sends
    std::function<std::vector<uint8_t>()> fnDeviceRecord;
  };
  auto bytesOf = [](const auto& stRecord) {
    const auto* p = reinterpret_cast<const uint8_t*>(&stRecord);
    return std::vector<uint8_t>(p, p + sizeof stRecord);
  };
  const tagCase cases[] = {
      {1, bytesOf(SampleBaseNet(1)), bytesOf(SampleBaseNet(2)),
       [&] { return bytesOf(device.BaseNet()); }},
      {2, bytesOf(SampleWlanConnection(1)), bytesOf(SampleWlanConnection(2)),
       [&] { return bytesOf(device.WlanConnection()); }},
      {3, bytesOf(SampleAPList(4)), bytesOf(SampleAPList(10)),
       [&] { return bytesOf(device.WlanAPList()); }},
  };
  CLogCapture log;
  for (const tagCase& stCase : cases) {
    SCOPED_TRACE(static_cast<int>(stCase.bySub));
    auto pRead = Buffer(17, stCase.bySub);
    ASSERT_EQ(0, m_cMulticast.GetDeviceConfig(devices.Mac(0).data(), devices.Port(0), DeviceLogin(),
                                              *pRead));
    ASSERT_EQ(stCase.stored.size(), pRead->m_wDataLength);
    EXPECT_EQ(stCase.stored,
              std::vector<uint8_t>(pRead->m_abyData, pRead->m_abyData + pRead->m_wDataLength));

    auto pWrite = Buffer(18, stCase.bySub, static_cast<uint16_t>(stCase.written.size()));
    std::memcpy(pWrite->m_abyData, stCase.written.data(), stCase.written.size());
    ASSERT_EQ(0, m_cBroadcast.SetDeviceConfig(devices.Mac(0).data(), devices.Port(0), DeviceLogin(),
                                              *pWrite));
    EXPECT_EQ(stCase.written, stCase.fnDeviceRecord());
  }
  EXPECT_EQ(3u, device.Counters().dwConfigReads);
  EXPECT_EQ(3u, device.Counters().dwConfigWrites);
  ExpectNoSecretLogged(log);
}

TEST_F(PartnerProbeTest, AWrongUserBlockIsRefusedWithTheDevicesCode) {
  CLoopbackDevices devices;
  ASSERT_TRUE(devices.Start(1));
  Open(devices.Port(0));
  devices.Device(0).SetBaseNet(SampleBaseNet(1));
  struct tagCase {
    const char* pszWhat;
    ProbeAuthInfo stAuth;
  };
  const tagCase cases[] = {
      {"wrong password", DeviceLogin("admin", "Secret")},
      {"empty password", DeviceLogin("admin", "")},
      {"wrong user", DeviceLogin("root", kDevicePassword)},
  };
  for (const tagCase& stCase : cases) {
    SCOPED_TRACE(stCase.pszWhat);
    auto pRead = Buffer(17, 1);
    EXPECT_EQ(22, m_cMulticast.GetDeviceConfig(devices.Mac(0).data(), devices.Port(0),
                                               stCase.stAuth, *pRead));
    // The caller's buffer is left as it was.
    EXPECT_EQ(0u, pRead->m_wDataLength);
    EXPECT_EQ(0xAB, pRead->m_abyData[0]);
    auto pWrite = Buffer(18, 1, 248);
    ProbeBaseNetRecord stOther = SampleBaseNet(9);
    std::memcpy(pWrite->m_abyData, &stOther, sizeof stOther);
    EXPECT_EQ(22, m_cMulticast.SetDeviceConfig(devices.Mac(0).data(), devices.Port(0),
                                               stCase.stAuth, *pWrite));
    ProbeBaseNetRecord stKept = SampleBaseNet(1);
    ProbeBaseNetRecord stNow = devices.Device(0).BaseNet();
    EXPECT_EQ(0, std::memcmp(&stKept, &stNow, sizeof stNow));
  }
  EXPECT_EQ(6u, devices.Device(0).Counters().dwRefused);
}

TEST_F(PartnerProbeTest, RequestsThatCannotBeMadeAreRefusedWithoutSending) {
  CLoopbackDevices devices;
  ASSERT_TRUE(devices.Start(1));
  Open(devices.Port(0));
  ProbeWlanAPListRecord stEleven = SampleAPList(10);
  stEleven.m_dwCount = 11;
  struct tagCase {
    const char* pszWhat;
    bool bWrite;
    uint8_t byMain;
    uint8_t bySub;
    uint16_t wLength;
    int32_t nPort;
    int expected;
  };
  const int32_t nPort = devices.Port(0);
  const tagCase cases[] = {
      {"read of sub command 4", false, 17, 4, 0, nPort, 1},
      {"read with main command 18", false, 18, 1, 0, nPort, 1},
      {"write with main command 17", true, 17, 1, 248, nPort, 1},
      {"base network write of 247 bytes", true, 18, 1, 247, nPort, 1},
      {"Wi-Fi connection write of 311 bytes", true, 18, 2, 311, nPort, 1},
      {"access point list of 11 entries", true, 18, 3, 1776, nPort, 1},
      {"port 0", false, 17, 1, 0, 0, 4},
      {"port 65536", false, 17, 1, 0, 65536, 4},
  };
  for (const tagCase& stCase : cases) {
    auto pBuffer = Buffer(stCase.byMain, stCase.bySub, stCase.wLength);
    std::memcpy(pBuffer->m_abyData, &stEleven, sizeof stEleven);
    int nResult = stCase.bWrite ? m_cMulticast.SetDeviceConfig(devices.Mac(0).data(), stCase.nPort,
                                                               DeviceLogin(), *pBuffer)
                                : m_cMulticast.GetDeviceConfig(devices.Mac(0).data(), stCase.nPort,
                                                               DeviceLogin(), *pBuffer);
    EXPECT_EQ(stCase.expected, nResult) << stCase.pszWhat;
  }
  System::Sleep(100);
  DeviceSim::tagDiscoveryCounters stCounters = devices.Device(0).Counters();
  EXPECT_EQ(0u, stCounters.dwConfigReads + stCounters.dwConfigWrites + stCounters.dwRefused +
                    stCounters.dwDropped);
}

TEST_F(PartnerProbeTest, AnUnansweredReadTimesOutAfterTheProbeTimeOut) {
  CLoopbackDevices devices;
  ASSERT_TRUE(devices.Start(1));
  Open(devices.Port(0));
  m_dwProbeTimeoutMs = 300;
  const uint8_t abyNobody[6] = {2, 9, 9, 9, 9, 9};
  auto pRead = Buffer(17, 1);
  CLogCapture log;
  uint32_t dwStart = System::GetTickCount();
  EXPECT_EQ(9, m_cMulticast.GetDeviceConfig(abyNobody, devices.Port(0), DeviceLogin(), *pRead));
  EXPECT_GE(System::GetTickCount() - dwStart, 290u);
  EXPECT_EQ(1u, log.Count(" wait cmd:17 1 serial:"));
  ExpectNoSecretLogged(log);
  // Without a readable time-out the read is not even sent.
  m_bAttributeReadable = false;
  EXPECT_EQ(1, m_cMulticast.GetDeviceConfig(devices.Mac(0).data(), devices.Port(0), DeviceLogin(),
                                            *pRead));
  EXPECT_EQ(0u, devices.Device(0).Counters().dwConfigReads);
}

TEST_F(PartnerProbeTest, CreateTwiceAndStoppedInstancesAnswerTheirCodes) {
  CLoopbackDevices devices;
  ASSERT_TRUE(devices.Start(1));
  EXPECT_EQ(4, m_cMulticast.Destroy());
  auto pRead = Buffer(17, 1);
  EXPECT_EQ(4, m_cMulticast.GetDeviceConfig(devices.Range()));
  EXPECT_EQ(4, m_cMulticast.GetDeviceConfig(devices.Mac(0).data(), devices.Port(0), DeviceLogin(),
                                            *pRead));
  EXPECT_EQ(
      4, m_cMulticast.SetDeviceConfig(devices.Mac(0).data(), devices.Port(0), SampleDeviceInfo(0)));
  Open(devices.Port(0));
  EXPECT_EQ(13, m_cMulticast.Create(CPartnerProbe::kMulticastGroup, CDiscoveryLog::CallBack, true));
  EXPECT_NE(0, m_cMulticast.GetLocalPort());
  EXPECT_EQ(0, m_cMulticast.Destroy());
  EXPECT_EQ(0, m_cMulticast.GetLocalPort());
  EXPECT_EQ(4, m_cMulticast.Destroy());
}

TEST_F(PartnerProbeTest, MalformedDatagramsAreDroppedAndTheTaskCarriesOn) {
  CRawDevice device;
  Open(device.Port());
  std::vector<uint8_t> good;
  {
    NWPartnerProbe::CPacketPartnerProbeReplyConfig cReply;
    cReply.m_cDeviceInfo.m_stInfo = SampleDeviceInfo(4);
    good = EncodeDatagram(1, cReply);
  }
  auto withLength = [&](uint16_t wLength, std::size_t size) {
    std::vector<uint8_t> bytes(good.begin(), good.begin() + size);
    bytes[4] = static_cast<uint8_t>(wLength >> 8);
    bytes[5] = static_cast<uint8_t>(wLength);
    return bytes;
  };
  struct tagCase {
    const char* pszWhat;
    std::vector<uint8_t> datagram;
  };
  std::vector<uint8_t> badMode = good;
  badMode[3] = 2;
  std::vector<uint8_t> unknown = good;
  unknown[7] = 4;
  const tagCase cases[] = {
      {"empty", {}},
      {"shorter than the header", std::vector<uint8_t>(good.begin(), good.begin() + 5)},
      {"mode 2", badMode},
      {"unknown command", unknown},
      {"body of 50 bytes", withLength(50, 8 + 50)},
      {"length 96, 40 bytes sent", withLength(96, 8 + 40)},
      {"length 95, 96 bytes sent", withLength(95, 8 + 96)},
  };
  CLogCapture log;
  for (const tagCase& stCase : cases) {
    device.SendTo(m_cMulticast.GetLocalPort(), stCase.datagram);
    device.SendTo(m_cBroadcast.GetLocalPort(), stCase.datagram);
  }
  device.SendTo(m_cBroadcast.GetLocalPort(), good);
  ASSERT_TRUE(WaitFor([] { return CDiscoveryLog::Instance().Count() >= 1; }));
  System::Sleep(100);
  EXPECT_EQ(1u, CDiscoveryLog::Instance().Count());
  DeviceProbeInfo stExpected = SampleDeviceInfo(4);
  DeviceProbeInfo stSeen = CDiscoveryLog::Instance().LastFor(stExpected.m_abyMacAddress);
  EXPECT_EQ(0, std::memcmp(&stExpected, &stSeen, sizeof stSeen));
  // Each dropped datagram left a line on each probe.
  EXPECT_GE(log.Size(), 2 * (std::size(cases) - 1));
}

TEST_F(PartnerProbeTest, ConfigurationRepliesAreMatchedAndCheckedBeforeUse) {
  CRawDevice device;
  Open(device.Port());
  m_dwProbeTimeoutMs = 300;
  const uint8_t abyMac[6] = {2, 0, 0, 0, 0, 0x42};
  using NWPartnerProbe::CPacketProbeGetWlanAPListConfig;
  struct tagCase {
    const char* pszWhat;
    std::function<void(CPacketProbeGetWlanAPListConfig&)> fnShape;
    std::size_t cutBytes;
    int expected;
  };
  const tagCase cases[] = {
      {"11 access points", [](auto& c) { c.m_cRecord.m_stRecord.m_dwCount = 11; }, 0, 9},
      {"count 0xFFFFFFFF", [](auto& c) { c.m_cRecord.m_stRecord.m_dwCount = 0xFFFFFFFFu; }, 0, 9},
      {"another serial", [](auto& c) { c.m_cHeader.m_dwSerial ^= 1; }, 0, 9},
      {"another hardware address", [](auto& c) { c.m_cHeader.m_abyMac[5] ^= 1; }, 0, 9},
      {"cut inside the entries", [](auto&) {}, 100, 9},
      {"device result 5", [](auto& c) { c.m_cHeader.m_dwResult = 5; }, 0, 5},
      {"10 access points", [](auto&) {}, 0, 0},
  };
  for (const tagCase& stCase : cases) {
    SCOPED_TRACE(stCase.pszWhat);
    auto pRead = Buffer(17, 3);
    auto answer = std::async(std::launch::async, [&] {
      return m_cMulticast.GetDeviceConfig(abyMac, device.Port(), DeviceLogin(), *pRead);
    });
    std::vector<uint8_t> request;
    uint16_t wProbePort = 0;
    ASSERT_TRUE(device.Receive(request, wProbePort));
    CPacketProbeGetWlanAPListConfig cReply;
    DecodeDatagram(request, cReply);
    EXPECT_EQ(0, std::memcmp(abyMac, cReply.m_cHeader.m_abyMac, 6));
    cReply.m_cUser = NWPartnerProbe::CPacketProbeUserAuth();
    cReply.m_cRecord.m_stRecord = SampleAPList(10);
    // The count is set after the encode where the encoder would refuse it.
    uint32_t dwCount = 10;
    CPacketProbeGetWlanAPListConfig cShaped = cReply;
    stCase.fnShape(cShaped);
    dwCount = cShaped.m_cRecord.m_stRecord.m_dwCount;
    cShaped.m_cRecord.m_stRecord.m_dwCount = 10;
    std::vector<uint8_t> datagram = EncodeDatagram(1, cShaped);
    datagram[8 + 116] = static_cast<uint8_t>(dwCount >> 24);
    datagram[8 + 117] = static_cast<uint8_t>(dwCount >> 16);
    datagram[8 + 118] = static_cast<uint8_t>(dwCount >> 8);
    datagram[8 + 119] = static_cast<uint8_t>(dwCount);
    datagram.resize(datagram.size() - stCase.cutBytes);
    device.SendTo(wProbePort, datagram);
    EXPECT_EQ(stCase.expected, answer.get());
    if (stCase.expected == 0) {
      ASSERT_EQ(1776u, pRead->m_wDataLength);
      ProbeWlanAPListRecord stExpected = SampleAPList(10);
      EXPECT_EQ(0, std::memcmp(&stExpected, pRead->m_abyData, sizeof stExpected));
    } else {
      EXPECT_EQ(0u, pRead->m_wDataLength);
      EXPECT_EQ(0xAB, pRead->m_abyData[0]);
    }
  }
}

TEST_F(PartnerProbeTest, DestroyWaitsForACallbackUnderWayAndNoCallbackFollows) {
  CRawDevice device;
  Open(device.Port());
  std::vector<uint8_t> reply;
  {
    NWPartnerProbe::CPacketPartnerProbeReplyConfig cReply;
    cReply.m_cDeviceInfo.m_stInfo = SampleDeviceInfo(1);
    reply = EncodeDatagram(1, cReply);
  }
  std::atomic<bool> bStopped{false};
  std::atomic<int> nAfterStop{0};
  std::atomic<bool> bEntered{false};
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  CDiscoveryLog::Instance().SetHook([&] {
    if (bStopped.load()) ++nAfterStop;
    if (!bEntered.exchange(true)) released.wait();
  });
  std::atomic<bool> bFlooding{true};
  const uint16_t wMulticastPort = m_cMulticast.GetLocalPort();
  const uint16_t wBroadcastPort = m_cBroadcast.GetLocalPort();
  std::thread flooder([&] {
    while (bFlooding.load()) {
      device.SendTo(wMulticastPort, reply);
      device.SendTo(wBroadcastPort, reply);
      System::Sleep(1);
    }
  });
  ASSERT_TRUE(WaitFor([&] { return bEntered.load(); }));
  std::atomic<bool> bDestroyed{false};
  std::thread stopper([&] {
    // The order of the library's stop: the broadcast probe first.
    m_cBroadcast.Destroy();
    m_cMulticast.Destroy();
    bStopped.store(true);
    bDestroyed.store(true);
  });
  System::Sleep(300);
  EXPECT_FALSE(bDestroyed.load()) << "the stop returned while a callback was under way";
  release.set_value();
  stopper.join();
  std::size_t count = CDiscoveryLog::Instance().Count();
  System::Sleep(100);
  bFlooding.store(false);
  flooder.join();
  EXPECT_EQ(0, nAfterStop.load());
  EXPECT_EQ(count, CDiscoveryLog::Instance().Count());
}

}  // namespace
