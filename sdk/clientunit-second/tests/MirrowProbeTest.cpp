// Mirrow's probe kinds: the datagrams byte by byte, and the exports on the started library, whose
// two probes are kept on the loop-back interface through their test route while simulated devices
// answer on consecutive loop-back ports. Mirrow's datagrams carry their numbers least significant
// byte first (the kind's two bytes high byte first, the extended reply's value at 96 most
// significant byte first).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "../../clientunit/tests/probe/ProbeTestKit.h"
#include "../../clientunit/tests/probe/WireBytes.h"
#include "../../clientunit/tests/system/NetworkNamespace.h"
#include "../../clientunit/tests/system/WaitFor.h"
#include "KestoTestEnvironment.h"
#include "CGlobalObject.h"
#include "CPacketPartnerProbe2ndIP.h"
#include "CPacketPartnerProbeHeader.h"
#include "CPacketPartnerProbeReplyConfig.h"
#include "Mirrow.h"

namespace {

using ApplicationLayer::CPartnerProbe;
using NWPartnerProbe::CPartnerProbeDatagram;

// The datagram helpers, the simulated devices and the header decoding below are all handed this
// one order, so both ends of each exchange agree on it.
constexpr CPartnerProbeDatagram::ByteOrder kLsbFirst =
    CPartnerProbeDatagram::kLeastSignificantFirst;

// The records that reach the extended and the second-IP callbacks, from any thread.
template <typename TRecord>
class TRecordLog {
 public:
  // The library takes a plain function pointer without a context argument, so the callback has to
  // find its log through a static. Each record type gets its own instance, and the language makes
  // the first use thread-safe.
  static TRecordLog& Instance() {
    static TRecordLog s_cLog;
    return s_cLog;
  }
  // Copies the record under the lock, so nothing in the log depends on the caller's pointer once
  // the call has returned.
  static int32_t CallBack(const TRecord* pRecord) {
    std::lock_guard<std::mutex> guard(Instance().m_mutex);
    Instance().m_vecRecords.push_back(*pRecord);
    return 0;
  }
  // Returns a copy made under the lock. A test can therefore walk the result while a probe thread
  // goes on appending to the log.
  std::vector<TRecord> Records() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_vecRecords;
  }
  // The log lives as long as the process. Without clearing it, records of an earlier test would
  // satisfy the next test's wait at once.
  void Clear() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_vecRecords.clear();
  }

 private:
  std::mutex m_mutex;
  std::vector<TRecord> m_vecRecords;
};
using CExLog = TRecordLog<DeviceProbeExInfo>;
using C2ndIPLog = TRecordLog<DeviceProbe2ndIPInfo>;

DeviceProbe2ndIPInfo Sample2ndIP(uint8_t bySeed) {
  DeviceProbe2ndIPInfo stInfo{};
  for (uint8_t i = 0; i < 6; ++i) stInfo.m_abyMacAddress[i] = static_cast<uint8_t>(bySeed + i);
  std::snprintf(stInfo.m_szIpAddress, sizeof stInfo.m_szIpAddress, "192.168.%u.2", bySeed);
  std::snprintf(stInfo.m_szNetMask, sizeof stInfo.m_szNetMask, "255.255.255.0");
  std::snprintf(stInfo.m_szGateway, sizeof stInfo.m_szGateway, "192.168.%u.1", bySeed);
  stInfo.m_adwValue[0] = 0x11223344u + bySeed;
  stInfo.m_adwValue[1] = 0xA0B0C0D0u;
  return stInfo;
}

// The text of a fixed field of the wire, zero-padded.
void PutText(std::vector<uint8_t>& bytes, const char* pszText, std::size_t width) {
  // The text may be at most width long, as the copy is bounded by the text alone. A shorter one
  // leaves zeros behind it, as a fixed wire field needs.
  std::vector<uint8_t> field(width, 0);
  std::memcpy(field.data(), pszText, std::strlen(pszText));
  bytes.insert(bytes.end(), field.begin(), field.end());
}
// The datagrams' integers travel as Mirrow's devices send them: least significant byte first.
void Put32(std::vector<uint8_t>& bytes, uint32_t dwValue) {
  // Shifts by 0, 8, 16 and 24, so 0x1122334B is appended as 4B 33 22 11 whatever the host's own
  // byte order.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(dwValue >> (8 * i)));
}

// The 76 bytes are 8 of header, 6 of target MAC and a 62-byte record (6 of MAC, three texts of 16,
// two values of 4). So 68 bytes follow the header while its length field says 70; the test pins
// both numbers.
TEST(MirrowProbeDatagramTest, TheSecondIPSetIs76BytesAndItsHeaderSays70) {
  NWPartnerProbe::CPacketPartnerProbe2ndIPSetConfig cSet;
  const uint8_t abyTarget[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  std::memcpy(cSet.m_abyTargetMac, abyTarget, 6);
  cSet.m_cInfo.m_stInfo = Sample2ndIP(7);
  // Set to FF FF so that it would show up in the comparison if the encoder ever wrote this member.
  cSet.m_cInfo.m_stInfo.m_wZero = 0xFFFF;  // not sent
  // The body length 70 least significant byte first, the kind high byte first.
  std::vector<uint8_t> expected = {0, 0, 0, 0, 70, 0, 0x02, 0x03};
  expected.insert(expected.end(), abyTarget, abyTarget + 6);
  // These are the MAC bytes that seed 7 produces. They are written out so that the expected
  // datagram does not lean on the record being encoded.
  const uint8_t abyRecordMac[6] = {7, 8, 9, 10, 11, 12};
  expected.insert(expected.end(), abyRecordMac, abyRecordMac + 6);
  PutText(expected, "192.168.7.2", 16);
  PutText(expected, "255.255.255.0", 16);
  PutText(expected, "192.168.7.1", 16);
  // The first value of the sample: 0x11223344 plus the seed 7.
  Put32(expected, 0x1122334Bu);
  Put32(expected, 0xA0B0C0D0u);
  ASSERT_EQ(76u, expected.size());
  EXPECT_EQ(expected, EncodeDatagram(0, cSet, kLsbFirst));

  // The reply of a device carries the same 62-byte record; decoding restores it.
  NWPartnerProbe::CPacketPartnerProbe2ndIPReplyConfig cReply;
  cReply.m_cInfo.m_stInfo = Sample2ndIP(7);
  std::vector<uint8_t> reply = EncodeDatagram(1, cReply, kLsbFirst);
  ASSERT_EQ(8u + 62u, reply.size());
  // The record starts at 14 in the set (8 of header, 6 of target) but at 8 in the reply, which
  // names no target.
  EXPECT_EQ(std::vector<uint8_t>(expected.begin() + 14, expected.end()),
            std::vector<uint8_t>(reply.begin() + 8, reply.end()));
  NWPartnerProbe::CPacketPartnerProbe2ndIPReplyConfig cDecoded;
  DecodeDatagram(reply, cDecoded, kLsbFirst);
  DeviceProbe2ndIPInfo stExpected = Sample2ndIP(7);
  // Compares the whole structure, so members that do not travel, such as m_wZero, must come out of
  // the decoding as zero too.
  EXPECT_EQ(0, std::memcmp(&stExpected, &cDecoded.m_cInfo.m_stInfo, sizeof stExpected));
}

TEST(MirrowProbeDatagramTest, TheExtendedReplyReadsItsValueAt96MostSignificantByteFirst) {
  const DeviceProbeInfo stInfo = SampleDeviceInfo(3);
  NWPartnerProbe::CPacketPartnerProbeReplyConfig cPlain;
  cPlain.m_cDeviceInfo.m_stInfo = stInfo;
  // Starts from an encoded plain reply, so that only the extension has to be written by hand: 2
  // bytes of value and 32 + 32 + 16 + 16 + 16 of text make 114, and 96 + 114 is the 210 checked
  // below.
  std::vector<uint8_t> datagram = EncodeDatagram(1, cPlain, kLsbFirst);
  ASSERT_EQ(8u + 96u, datagram.size());
  // The extension by hand: 0x1234 as 12 34, then the five texts.
  datagram.push_back(0x12);
  datagram.push_back(0x34);
  PutText(datagram, "model-x", 32);
  PutText(datagram, "firmware 2.7", 32);
  PutText(datagram, "serial", 16);
  PutText(datagram, "t4", 16);
  PutText(datagram, "t5", 16);
  ASSERT_EQ(8u + 210u, datagram.size());
  // Bytes 4 and 5 hold the length. Patching byte 4 is enough because 210 fits in one byte and byte
  // 5 is already 0 from the 96 encoded before.
  datagram[4] = 210;  // the header's body length, least significant byte first
  NWPartnerProbe::CPacketPartnerProbeReplyConfig cDecoded;
  DecodeDatagram(datagram, cDecoded, kLsbFirst);
  const DeviceProbeExInfo stRecord = cDecoded.Record();
  EXPECT_EQ(0, std::memcmp(&stInfo, &stRecord.m_stInfo, sizeof stInfo));
  // Read in the order of the other integers, the bytes 12 34 would give 0x3412, so this check
  // tells the two orders apart.
  EXPECT_EQ(0x1234, stRecord.m_wExValue);
  EXPECT_STREQ("model-x", stRecord.m_szExText1);
  EXPECT_STREQ("firmware 2.7", stRecord.m_szExText2);
  EXPECT_STREQ("serial", stRecord.m_szExText3);
  EXPECT_STREQ("t5", stRecord.m_szExText5);
  EXPECT_EQ(0, stRecord.m_wZero);
  // The port at 78, as the datagrams' other integers: least significant byte first.
  EXPECT_EQ(stInfo.m_awValue[2], datagram[8 + 79] << 8 | datagram[8 + 78]);

  // A device of the second build's kind encodes the same bytes.
  DeviceSim::tagDiscoveryDeviceSettings stSettings;
  // The simulated device is given the record just decoded, so its answer closes the circle:
  // decoding the handmade bytes and encoding them again must lose nothing.
  stSettings.stRecord = stInfo;
  stSettings.bExtendedReply = true;
  stSettings.stExtended = stRecord;
  stSettings.eByteOrder = kLsbFirst;
  DeviceSim::CDiscoveryDevice cDevice(stSettings);
  NWPartnerProbe::CPacketPartnerProbeRequestConfig cRequest;
  std::vector<uint8_t> request = EncodeDatagram(1, cRequest, kLsbFirst);
  std::vector<uint8_t> answer;
  ASSERT_TRUE(
      cDevice.HandleDatagram(request.data(), static_cast<uint32_t>(request.size()), answer));
  // The comparison includes the header, so the answer must also carry mode 1 and the length 210.
  EXPECT_EQ(datagram, answer);
}

// Both probes of the started library on the loop-back interface, the discovery port's datagrams
// to wDiscoveryPort; and back to the discovery sockets after a stop.
void RouteProbes(uint16_t wDiscoveryPort) {
  CPartnerProbe::tagUnicastRoute stRoute = LoopbackRoute(wDiscoveryPort);
  CGlobalObject::Instance().MulticastProbe().SetUnicastRoute(&stRoute);
  CGlobalObject::Instance().BroadcastProbe().SetUnicastRoute(&stRoute);
}
// The routes are taken away only after the probes and the client have stopped, so no running probe
// changes its way of sending. The results of the two stops are not checked, because a test may
// already have stopped its probe itself.
void StopAndUnrouteProbes() {
  KestoClient_DeviceProbeStop();
  KestoClient_Stop();
  CGlobalObject::Instance().MulticastProbe().SetUnicastRoute(nullptr);
  CGlobalObject::Instance().BroadcastProbe().SetUnicastRoute(nullptr);
}

class CMirrowProbeTest : public ::testing::Test {
 protected:
  // The logs are emptied before the client starts, so whatever they hold later belongs to this
  // test. Two devices are needed to tell a plain reply from an extended one and to see whether a
  // set stays with its target.
  void SetUp() override {
    CExLog::Instance().Clear();
    C2ndIPLog::Instance().Clear();
    CDiscoveryLog::Instance().Clear();
    ASSERT_EQ(0, KestoClient_Start());
    ASSERT_TRUE(m_devices.Start(2, kLsbFirst));
    // The second device answers with the extended body, the first with the plain one.
    m_devices.Device(1).SetExtendedReply(Extension());
    for (std::size_t i = 0; i < 2; ++i)
      m_devices.Device(i).SetSecondIP(Sample2ndIP(static_cast<uint8_t>(40 + i)));
    // The route's discovery port is that of device 0. This device is thus reached by the multicast
    // probe as well as by the broadcast over the port range.
    RouteProbes(m_devices.Port(0));
  }
  void TearDown() override { StopAndUnrouteProbes(); }
  static DeviceProbeExInfo Extension() {
    DeviceProbeExInfo stEx{};
    stEx.m_wExValue = 0xBEEF;
    CopyText(stEx.m_szExText1, sizeof stEx.m_szExText1, "extended");
    CopyText(stEx.m_szExText5, sizeof stEx.m_szExText5, "last");
    return stEx;
  }
  // One running probe is enough for true, so expecting false demands that both are stopped.
  static bool ProbesRun() {
    return CGlobalObject::Instance().MulticastProbe().IsStarted() ||
           CGlobalObject::Instance().BroadcastProbe().IsStarted();
  }

  CLoopbackDevices m_devices;
};

// Tells three refusals apart by their code: 4 for a bad argument, 1 while a probe of any of the
// three kinds is running, and 2 when the client has been stopped.
TEST_F(CMirrowProbeTest, StartsRefuseBadArgumentsAndASecondProbe) {
  struct tagCase {
    const char* pszName;
    ProbePortRange stPorts;
    bool bNullPorts;
    bool bNullCallBack;
  };
  // Each row breaks one thing only. The range 1000 to 1000 in the last two rows is a valid one, so
  // the 4 there comes from the null pointer, while 999 lies just below the lowest port accepted.
  const tagCase kCases[] = {
      {"first port below 1000", {999, 2000}, false, false},
      {"reversed range", {2000, 1000}, false, false},
      {"no ports", {1000, 1000}, true, false},
      {"no callback", {1000, 1000}, false, true},
  };
  for (const tagCase& stCase : kCases) {
    SCOPED_TRACE(stCase.pszName);
    const ProbePortRange* pPorts = stCase.bNullPorts ? nullptr : &stCase.stPorts;
    EXPECT_EQ(4, KestoClient_DeviceProbeExStart(
                     pPorts, stCase.bNullCallBack ? nullptr : &CExLog::CallBack));
    EXPECT_EQ(4, KestoClient_DeviceProbe2ndIPStart(
                     pPorts, stCase.bNullCallBack ? nullptr : &C2ndIPLog::CallBack));
    // A refused start must not leave one of the two probes running.
    EXPECT_FALSE(ProbesRun());
  }
  ProbePortRange stRange = m_devices.Range();
  // The basic probe blocks both other kinds here, and further down the extended one blocks the
  // basic one. The stop between them is what lets the second start succeed.
  ASSERT_EQ(0, KestoClient_DeviceProbeStart(&stRange, CDiscoveryLog::CallBack));
  EXPECT_EQ(1, KestoClient_DeviceProbeExStart(&stRange, &CExLog::CallBack));
  EXPECT_EQ(1, KestoClient_DeviceProbe2ndIPStart(&stRange, &C2ndIPLog::CallBack));
  ASSERT_EQ(0, KestoClient_DeviceProbeStop());
  ASSERT_EQ(0, KestoClient_DeviceProbeExStart(&stRange, &CExLog::CallBack));
  EXPECT_EQ(1, KestoClient_DeviceProbeStart(&stRange, CDiscoveryLog::CallBack));
  ASSERT_EQ(0, KestoClient_DeviceProbeStop());
  // The comma operator runs the stop first and drops its result, so the value compared is that of
  // the start on a stopped client.
  EXPECT_EQ(2, (KestoClient_Stop(), KestoClient_DeviceProbeExStart(&stRange, &CExLog::CallBack)));
  // Starts the client again so that TearDown finds it in the state SetUp left it in.
  ASSERT_EQ(0, KestoClient_Start());
}

TEST_F(CMirrowProbeTest, TheExtendedProbeHandsOnTheWholeRecord) {
  ProbePortRange stRange = m_devices.Range();
  ASSERT_EQ(0, KestoClient_DeviceProbeExStart(&stRange, &CExLog::CallBack));
  // The first device hears both probes (the multicast probe's route leads to it), the second the
  // broadcast probe.
  ASSERT_TRUE(WaitFor([&] { return CExLog::Instance().Records().size() >= 3; }));
  // The record is 212 bytes long: 96 of basic information, then 116 made up of the 2-byte value,
  // 112 bytes of texts and the 2 bytes of m_wZero.
  const uint8_t abyZero[212 - 96] = {};
  bool abSeen[2] = {false, false};
  for (const DeviceProbeExInfo& stRecord : CExLog::Instance().Records()) {
    // Replies may arrive in any order, so the MAC address and not the position decides which
    // device a record belongs to.
    const bool bExtended = std::memcmp(stRecord.m_stInfo.m_abyMacAddress,
                                       m_devices.Mac(1).data(), 6) == 0;
    abSeen[bExtended ? 1 : 0] = true;
    const DeviceProbeInfo stInfo = m_devices.Device(bExtended ? 1 : 0).Record();
    EXPECT_EQ(0, std::memcmp(&stInfo, &stRecord.m_stInfo, sizeof stInfo));
    if (bExtended) {
      EXPECT_EQ(0xBEEF, stRecord.m_wExValue);
      EXPECT_STREQ("extended", stRecord.m_szExText1);
      EXPECT_STREQ("last", stRecord.m_szExText5);
    } else {
      // The plain 96-byte reply: zeros after byte 95.
      EXPECT_EQ(0, std::memcmp(reinterpret_cast<const uint8_t*>(&stRecord) + 96, abyZero,
                               sizeof abyZero));
    }
  }
  EXPECT_TRUE(abSeen[0] && abSeen[1]);
  // Replies to an extended probe must not reach the basic callback as well.
  EXPECT_EQ(0u, CDiscoveryLog::Instance().Count());
  // Needed before the basic probe can start, which would otherwise be refused with 1.
  ASSERT_EQ(0, KestoClient_DeviceProbeStop());

  // The basic probe gets the first 96 bytes of the extended reply.
  ASSERT_EQ(0, KestoClient_DeviceProbeStart(&stRange, CDiscoveryLog::CallBack));
  // Waits for device 1 in particular, since a reply of device 0 is a plain one and would say
  // nothing about cutting an extended reply down to 96 bytes.
  ASSERT_TRUE(
      WaitFor([&] { return CDiscoveryLog::Instance().CountFor(m_devices.Mac(1).data()) >= 1; }));
  const DeviceProbeInfo stSeen = CDiscoveryLog::Instance().LastFor(m_devices.Mac(1).data());
  const DeviceProbeInfo stInfo = m_devices.Device(1).Record();
  EXPECT_EQ(0, std::memcmp(&stInfo, &stSeen, sizeof stInfo));
}

TEST_F(CMirrowProbeTest, TheSecondIPProbeFindsAndSetsEachDevice) {
  ProbePortRange stRange = m_devices.Range();
  const DeviceProbe2ndIPInfo stSet = Sample2ndIP(90);
  // The same arguments are accepted further down, so the 4 here comes from no probe running yet.
  EXPECT_EQ(4, KestoClient_DeviceProbeSetDeviceConfig2ndIP(m_devices.Mac(1).data(),
                                                           m_devices.Port(1), &stSet));
  ASSERT_EQ(0, KestoClient_DeviceProbe2ndIPStart(&stRange, &C2ndIPLog::CallBack));
  // Three records are two from device 0, which hears both probes, and one from device 1. Waiting
  // for fewer could end before device 1 has answered.
  ASSERT_TRUE(WaitFor([&] { return C2ndIPLog::Instance().Records().size() >= 3; }));
  for (const DeviceProbe2ndIPInfo& stRecord : C2ndIPLog::Instance().Records()) {
    // The comparison's result serves as the index: 1 when the MAC is that of device 1, otherwise
    // 0.
    const std::size_t i = std::memcmp(stRecord.m_abyMacAddress, m_devices.Mac(1).data(), 6) == 0;
    DeviceProbe2ndIPInfo stExpected = Sample2ndIP(static_cast<uint8_t>(40 + i));
    // A device answers with its own MAC address, not with the one in the sample it was given, so
    // the expected record is adjusted.
    std::memcpy(stExpected.m_abyMacAddress, m_devices.Mac(i).data(), 6);
    EXPECT_EQ(0, std::memcmp(&stExpected, &stRecord, sizeof stExpected)) << i;
  }
  // Checked before the research below, so that it shows the second-IP probe itself sends no
  // discovery request.
  EXPECT_EQ(0u, m_devices.Device(0).Counters().dwDiscoveryRequests);

  // Research sends the discovery request; its replies find neither a basic nor an extended
  // callback.
  EXPECT_EQ(0, KestoClient_DeviceProbeResearch(&stRange));
  ASSERT_TRUE(WaitFor([&] { return m_devices.Device(1).Counters().dwDiscoveryRequests >= 1; }));
  DeviceProbeExInfo stReply{};
  stReply.m_stInfo = m_devices.Device(1).Record();
  // Hands a reply over directly instead of waiting for one from the network, which makes the
  // outcome with no fitting callback visible as the result 1.
  EXPECT_EQ(1, CGlobalObject::Instance().BroadcastProbe().DeliverDiscoveryReply(stReply));
  EXPECT_TRUE(CExLog::Instance().Records().empty());

  // The set reaches the one device it names.
  EXPECT_EQ(4, KestoClient_DeviceProbeSetDeviceConfig2ndIP(nullptr, m_devices.Port(1), &stSet));
  EXPECT_EQ(4, KestoClient_DeviceProbeSetDeviceConfig2ndIP(m_devices.Mac(1).data(),
                                                           m_devices.Port(1), nullptr));
  ASSERT_EQ(0, KestoClient_DeviceProbeSetDeviceConfig2ndIP(m_devices.Mac(1).data(),
                                                           m_devices.Port(1), &stSet));
  // A set returns once it is sent, so the test has to wait for the device's own counter before it
  // reads what was stored.
  ASSERT_TRUE(WaitFor([&] { return m_devices.Device(1).Counters().dw2ndIPApplied >= 1; }));
  const DeviceProbe2ndIPInfo stStored = m_devices.Device(1).SecondIP();
  // The address comes from seed 90. Before the set the device held 192.168.41.2.
  EXPECT_STREQ("192.168.90.2", stStored.m_szIpAddress);
  EXPECT_EQ(stSet.m_adwValue[0], stStored.m_adwValue[0]);
  EXPECT_EQ(0u, m_devices.Device(0).Counters().dw2ndIPApplied);
}

// The started library's probes against a device played by hand on the loop-back interface: what
// they send and what they read, byte by byte from the wire layout of Mirrow's datagrams.
class CMirrowProbeWireTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CExLog::Instance().Clear();
    C2ndIPLog::Instance().Clear();
    ASSERT_EQ(0, KestoClient_Start());
    RouteProbes(m_cDevice.Port());
  }
  void TearDown() override { StopAndUnrouteProbes(); }
  // A range of a single port yields one broadcast datagram. With the multicast one this makes the
  // two that ReceiveTwo expects.
  ProbePortRange Range() const { return {m_cDevice.Port(), m_cDevice.Port()}; }
  // The two datagrams of one start or set (the multicast probe's and the broadcast probe's), in
  // ascending byte order; empty when they did not both come.
  std::vector<std::vector<uint8_t>> ReceiveTwo() const {
    std::vector<std::vector<uint8_t>> vecDatagrams(2);
    uint16_t wPort = 0;
    for (std::vector<uint8_t>& datagram : vecDatagrams) {
      // An empty result fails both the size checks and the comparisons of the callers, so a
      // missing datagram cannot go unnoticed.
      if (!m_cDevice.Receive(datagram, wPort)) return {};
    }
    // The two probes may arrive in either order. As the mode's low byte comes first on the wire,
    // sorting puts the broadcast datagram (mode 0) before the multicast one (mode 1).
    std::sort(vecDatagrams.begin(), vecDatagrams.end());
    return vecDatagrams;
  }
  // The kind is split by hand because U16 would write its low byte first. Kind 0x0203 has to go
  // out as 02 03 while length 70 goes out as 46 00.
  static CWireBytes Header(uint32_t dwMode, uint16_t wBodyLength, uint16_t wKind) {
    CWireBytes bytes(true);
    bytes.U32(dwMode).U16(wBodyLength);
    return bytes.Bytes({static_cast<uint8_t>(wKind >> 8), static_cast<uint8_t>(wKind)});
  }
  // Sends a device's answer to the multicast probe, whose callbacks take every reply.
  void Answer(const CWireBytes& bytes) const {
    // The port is asked for at the time of sending, so a test must have started its probe before
    // it answers.
    m_cDevice.SendTo(CGlobalObject::Instance().MulticastProbe().GetLocalPort(), bytes.Get());
  }

  CRawDevice m_cDevice;
};

TEST_F(CMirrowProbeWireTest, TheRequestsCarryTheirHeaderLeastSignificantByteFirst) {
  struct tagCase {
    const char* pszName;
    bool bSecondIP;
    uint16_t wKind;
  };
  const tagCase kCases[] = {{"extended probe", false, 0x0101}, {"second-IP probe", true, 0x0201}};
  for (const tagCase& stCase : kCases) {
    SCOPED_TRACE(stCase.pszName);
    const ProbePortRange stRange = Range();
    ASSERT_EQ(0, stCase.bSecondIP
                     ? KestoClient_DeviceProbe2ndIPStart(&stRange, &C2ndIPLog::CallBack)
                     : KestoClient_DeviceProbeExStart(&stRange, &CExLog::CallBack));
    const std::vector<std::vector<uint8_t>> vecExpected = {
        Header(0, 0, stCase.wKind).Get(),  // the broadcast probe's
        Header(1, 0, stCase.wKind).Get(),  // the multicast probe's: 01 00 00 00 00 00
    };
    EXPECT_EQ(vecExpected, ReceiveTwo());
    // Without this stop the second case's start would be refused with 1.
    ASSERT_EQ(0, KestoClient_DeviceProbeStop());
  }
}

TEST_F(CMirrowProbeWireTest, TheExtendedReplyIsReadFromItsLayout) {
  const ProbePortRange stRange = Range();
  ASSERT_EQ(0, KestoClient_DeviceProbeExStart(&stRange, &CExLog::CallBack));
  // Takes the two requests off the socket, so that a later ReceiveTwo sees only what comes after
  // them.
  ASSERT_EQ(2u, ReceiveTwo().size());
  const uint8_t abyMac[6] = {0x02, 0x00, 0x5E, 0x0A, 0x0B, 0x0C};
  CWireBytes reply = Header(1, 210, 0x0102);
  reply.Bytes({0x35, 0x11, 0x22, 0x33});
  for (uint8_t byMac : abyMac) reply.U8(byMac);
  reply.Text("192.168.5.20", 16).Text("255.255.255.0", 16).Text("192.168.5.1", 16);
  reply.Text("8.8.4.4", 16);
  // 40000 is above 32767, so reading it as a signed 16-bit number would show. It is the third
  // value and stands at 78 in the body.
  reply.U16(0x0102).U16(0x0304).U16(40000).U16(0x0506);
  // Bytes 82 and 83 of the body. They are not zero, so a reader that took them for data would fail
  // the comparison at the end.
  reply.Bytes({0xEE, 0xEE});  // skipped
  reply.U32(0x11223344).U32(0x55667788).U32(0x99AABBCC);
  reply.Bytes({0x12, 0x34});  // the value at 96, most significant byte first
  reply.Text("model-x", 32).Text("firmware 2.7", 32).Text("serial", 16).Text("t4", 16);
  reply.Text("t5", 16);
  ASSERT_EQ(8u + 210u, reply.Size());
  Answer(reply);
  ASSERT_TRUE(WaitFor([] { return !CExLog::Instance().Records().empty(); }));

  // The expected record is filled member by member and not through the library's decoder, so that
  // a mistake there cannot appear on both sides.
  DeviceProbeExInfo stExpected{};
  DeviceProbeInfo& stInfo = stExpected.m_stInfo;
  stInfo.m_byDeviceType = 0x35;
  stInfo.m_byByte1 = 0x11;
  stInfo.m_byByte2 = 0x22;
  stInfo.m_byByte3 = 0x33;
  std::memcpy(stInfo.m_abyMacAddress, abyMac, 6);
  CopyText(stInfo.m_szIpAddress, 16, "192.168.5.20");
  CopyText(stInfo.m_szAddress2, 16, "255.255.255.0");
  CopyText(stInfo.m_szAddress3, 16, "192.168.5.1");
  CopyText(stInfo.m_szAddress4, 16, "8.8.4.4");
  const uint16_t awValue[4] = {0x0102, 0x0304, 40000, 0x0506};
  std::memcpy(stInfo.m_awValue, awValue, sizeof awValue);
  const uint32_t adwValue[3] = {0x11223344, 0x55667788, 0x99AABBCC};
  std::memcpy(stInfo.m_adwValue, adwValue, sizeof adwValue);
  stExpected.m_wExValue = 0x1234;
  CopyText(stExpected.m_szExText1, sizeof stExpected.m_szExText1, "model-x");
  CopyText(stExpected.m_szExText2, sizeof stExpected.m_szExText2, "firmware 2.7");
  CopyText(stExpected.m_szExText3, sizeof stExpected.m_szExText3, "serial");
  CopyText(stExpected.m_szExText4, sizeof stExpected.m_szExText4, "t4");
  CopyText(stExpected.m_szExText5, sizeof stExpected.m_szExText5, "t5");
  const DeviceProbeExInfo stSeen = CExLog::Instance().Records().front();
  // The two single checks name the member that is wrong, where the comparison of the whole record
  // could only say that something differs.
  EXPECT_EQ(40000, stSeen.m_stInfo.m_awValue[2]);
  EXPECT_EQ(0x1234, stSeen.m_wExValue);
  EXPECT_EQ(0, std::memcmp(&stExpected, &stSeen, sizeof stExpected));
}

TEST_F(CMirrowProbeWireTest, TheSecondIPReplyAndTheSetsFollowTheirLayout) {
  const ProbePortRange stRange = Range();
  ASSERT_EQ(0, KestoClient_DeviceProbe2ndIPStart(&stRange, &C2ndIPLog::CallBack));
  ASSERT_EQ(2u, ReceiveTwo().size());
  const DeviceProbe2ndIPInfo stSample = Sample2ndIP(7);
  // Writes the 62 record bytes for the reply and for the set alike, so both are held to the same
  // layout.
  auto record = [&](CWireBytes& bytes) {
    for (uint8_t byMac : stSample.m_abyMacAddress) bytes.U8(byMac);
    bytes.Text("192.168.7.2", 16).Text("255.255.255.0", 16).Text("192.168.7.1", 16);
    bytes.U32(0x1122334B).U32(0xA0B0C0D0);
  };
  CWireBytes reply = Header(1, 62, 0x0202);
  record(reply);
  ASSERT_EQ(8u + 62u, reply.Size());
  Answer(reply);
  ASSERT_TRUE(WaitFor([] { return !C2ndIPLog::Instance().Records().empty(); }));
  const DeviceProbe2ndIPInfo stSeen = C2ndIPLog::Instance().Records().front();
  EXPECT_EQ(0x1122334Bu, stSeen.m_adwValue[0]);
  EXPECT_EQ(0, std::memcmp(&stSample, &stSeen, sizeof stSample));

  // The second-IP set: 76 bytes, its header saying 70.
  const uint8_t abyTarget[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  // Sent while the second-IP probe is still running, as a set without a running probe is refused
  // with 4.
  ASSERT_EQ(0,
            KestoClient_DeviceProbeSetDeviceConfig2ndIP(abyTarget, m_cDevice.Port(), &stSample));
  std::vector<std::vector<uint8_t>> vecExpected;
  // Mode 0 comes first to match the order in which ReceiveTwo returns the datagrams.
  for (uint32_t dwMode : {0u, 1u}) {
    CWireBytes set = Header(dwMode, 70, 0x0203);
    for (uint8_t byMac : abyTarget) set.U8(byMac);
    record(set);
    vecExpected.push_back(set.Get());
  }
  ASSERT_EQ(76u, vecExpected[0].size());
  EXPECT_EQ(vecExpected, ReceiveTwo());

  // The network settings (kind 0x0103): the target, then the 96-byte device information.
  const DeviceProbeInfo stInfo = SampleDeviceInfo(4);
  ASSERT_EQ(0, KestoClient_DeviceProbeSetDeviceConfig(abyTarget, m_cDevice.Port(), &stInfo));
  vecExpected.clear();
  for (uint32_t dwMode : {0u, 1u}) {
    // Here the length equals the bytes that follow, 6 of target and 96 of information, unlike the
    // second-IP set with its 70 for 68.
    CWireBytes set = Header(dwMode, 102, 0x0103);
    for (uint8_t byMac : abyTarget) set.U8(byMac);
    set.U8(stInfo.m_byDeviceType).U8(0x11).U8(0x22).U8(0x33);
    for (uint8_t byMac : stInfo.m_abyMacAddress) set.U8(byMac);
    set.Text("10.1.2.14", 16).Text("255.255.255.0", 16).Text("10.1.2.1", 16).Text("8.8.4.4", 16);
    // The two bytes that a reader skips go out as zeros, which keeps the 32-bit values at 84.
    set.U16(5000).U16(80).U16(6000).U16(554).Zero(2);
    set.U32(0x01020304).U32(0xA0B0C0D0).U32(4);
    vecExpected.push_back(set.Get());
  }
  ASSERT_EQ(8u + 102u, vecExpected[0].size());
  EXPECT_EQ(vecExpected, ReceiveTwo());
}

// A UDP socket bound to a port of every address of the namespace it was made in, joined to the
// probe's group when asked; it reads datagrams up to the marker "end".
class CUdpListener {
 public:
  // A socket belongs to the network namespace of the thread that creates it and stays there. The
  // object must therefore be made on a thread that has entered the device's namespace, but can be
  // read from any thread afterwards.
  CUdpListener(uint16_t wPort, const char* pszGroupInterface) {
    m_hSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    int iOn = 1;
    setsockopt(m_hSocket, SOL_SOCKET, SO_REUSEADDR, &iOn, sizeof iOn);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(wPort);
    // The zeroed address means every local address. Readiness gathers the results of the bind and
    // of the group join, and the join is not tried when the bind has failed.
    m_bReady = bind(m_hSocket, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
    if (pszGroupInterface != nullptr) {
      ip_mreq stGroup{};
      inet_pton(AF_INET, CPartnerProbe::kMulticastGroup, &stGroup.imr_multiaddr);
      inet_pton(AF_INET, pszGroupInterface, &stGroup.imr_interface);
      m_bReady = m_bReady && setsockopt(m_hSocket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &stGroup,
                                        sizeof stGroup) == 0;
    }
  }
  ~CUdpListener() { close(m_hSocket); }
  bool Ready() const { return m_bReady; }
  // The datagrams before the marker; false when the marker did not come in time.
  bool ReadToMarker(std::vector<std::vector<uint8_t>>& vecDatagrams) const {
    for (;;) {
      pollfd stWait{m_hSocket, POLLIN, 0};
      // The ten seconds count anew for each datagram. Zero is a time-out and a negative value an
      // error; both end the reading.
      if (poll(&stWait, 1, 10000) <= 0) return false;
      std::vector<uint8_t> bytes(2048);
      ssize_t received = recv(m_hSocket, bytes.data(), bytes.size(), 0);
      if (received < 0) return false;
      // Cut to the length received, so that the comparison with the marker is exact. A probe
      // datagram has a header of 8 bytes and cannot be mistaken for it.
      bytes.resize(static_cast<std::size_t>(received));
      if (bytes == std::vector<uint8_t>{'e', 'n', 'd'}) return true;
      vecDatagrams.push_back(bytes);
    }
  }

 private:
  int m_hSocket = -1;
  bool m_bReady = false;
};

// The marker after the probe's datagrams, on the same way: to the group on 8060 through the
// host's interface, and by broadcast to the port.
void SendMarkers(uint16_t wBroadcastPort) {
  int hSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  int iOn = 1;
  // Without this option the system refuses a send to the broadcast address.
  setsockopt(hSocket, SOL_SOCKET, SO_BROADCAST, &iOn, sizeof iOn);
  in_addr stInterface{};
  inet_pton(AF_INET, "10.202.1.1", &stInterface);
  // Chooses the interface by the host's own address, so the multicast marker leaves through the
  // virtual Ethernet pair.
  setsockopt(hSocket, IPPROTO_IP, IP_MULTICAST_IF, &stInterface, sizeof stInterface);
  sockaddr_in stTarget{};
  stTarget.sin_family = AF_INET;
  stTarget.sin_port = htons(CPartnerProbe::kDiscoveryPort);
  inet_pton(AF_INET, CPartnerProbe::kMulticastGroup, &stTarget.sin_addr);
  sendto(hSocket, "end", 3, 0, reinterpret_cast<sockaddr*>(&stTarget), sizeof stTarget);
  stTarget.sin_port = htons(wBroadcastPort);
  stTarget.sin_addr.s_addr = htonl(INADDR_BROADCAST);
  sendto(hSocket, "end", 3, 0, reinterpret_cast<sockaddr*>(&stTarget), sizeof stTarget);
  close(hSocket);
}

// The header of a received probe datagram: mode and command.
std::pair<uint32_t, uint16_t> ModeAndCommand(const std::vector<uint8_t>& datagram) {
  NWPartnerProbe::CPacketPartnerProbeHeader cHeader;
  if (CPartnerProbeDatagram::DecodeHeader(datagram.data(), static_cast<uint32_t>(datagram.size()),
                                          cHeader, kLsbFirst) != 0)
    return {99, 0};
  // When the header cannot be decoded the result is mode 99, which matches neither 0 nor 1 and so
  // fails the caller's comparison.
  return {cHeader.m_dwMode, cHeader.GetCommand()};
}

TEST(MirrowProbeNamespaceTest, OnePortGivesOneMulticastAndOneBroadcastDatagram) {
  CNetworkNamespace cHost;
  CNetworkNamespace cDevice;
  std::string reason;
  const bool bNamespaces = cHost.Create("mhost", reason) && cDevice.Create("mdevice", reason);
  KESTO_NEEDS(bNamespaces,
              "a network namespace for the probe's multicast and broadcast (root, iproute2): "
                  << reason);
  KESTO_NEEDS(CNetworkNamespace::Connect(cHost, "kma", "10.202.1.1/24", "02:00:00:00:03:01",
                                         cDevice, "kmb", "10.202.1.2/24"),
              "a virtual Ethernet pair between the test's network namespaces");
  std::unique_ptr<CUdpListener> pGroup, pBroadcast;
  // Entering a namespace affects the calling thread, so this is done on a thread of its own and
  // the test's thread stays where it was.
  RunOnOwnThread([&] {
    ASSERT_TRUE(cDevice.Enter());
    pGroup = std::make_unique<CUdpListener>(CPartnerProbe::kDiscoveryPort, "10.202.1.2");
    pBroadcast = std::make_unique<CUdpListener>(1000, nullptr);
  });
  // A failed assertion inside the lambda leaves only the lambda, so the listeners have to be
  // checked again out here.
  ASSERT_TRUE(pGroup && pGroup->Ready() && pBroadcast && pBroadcast->Ready());
  for (bool bSecondIP : {false, true}) {
    SCOPED_TRACE(bSecondIP ? "second-IP probe" : "extended probe");
    const uint16_t wKind = bSecondIP ? 0x0201 : 0x0101;
    // The client is started and stopped on the thread inside the host's namespace, so that the
    // probe's sockets are opened there.
    RunOnOwnThread([&] {
      ASSERT_TRUE(cHost.Enter());
      ASSERT_EQ(0, KestoClient_Start());
      ProbePortRange stRange{1000, 1000};
      ASSERT_EQ(0, bSecondIP ? KestoClient_DeviceProbe2ndIPStart(&stRange, &C2ndIPLog::CallBack)
                             : KestoClient_DeviceProbeExStart(&stRange, &CExLog::CallBack));
      // Follows the probe's datagrams on the same way, so the listeners can stop at the marker and
      // count exactly what the start has sent, without guessing a waiting time.
      SendMarkers(1000);
      // A start while the probe runs: refused, nothing sent.
      EXPECT_EQ(1, KestoClient_DeviceProbeExStart(&stRange, &CExLog::CallBack));
      EXPECT_EQ(0, KestoClient_DeviceProbeStop());
      EXPECT_EQ(0, KestoClient_Stop());
    });
    std::vector<std::vector<uint8_t>> vecGroup, vecBroadcast;
    ASSERT_TRUE(pGroup->ReadToMarker(vecGroup));
    ASSERT_TRUE(pBroadcast->ReadToMarker(vecBroadcast));
    ASSERT_EQ(1u, vecGroup.size());
    EXPECT_EQ((std::pair<uint32_t, uint16_t>{1, wKind}), ModeAndCommand(vecGroup[0]));
    const uint8_t byHigh = static_cast<uint8_t>(wKind >> 8);
    const uint8_t byLow = static_cast<uint8_t>(wKind);
    // Compares the raw bytes too, since a decoder and an encoder sharing the same wrong order
    // would still agree on mode and command.
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 0, 0, 0, 0, byHigh, byLow}), vecGroup[0]);
    ASSERT_EQ(1u, vecBroadcast.size());
    EXPECT_EQ((std::pair<uint32_t, uint16_t>{0, wKind}), ModeAndCommand(vecBroadcast[0]));
  }
}

}  // namespace
