// The device side of the probe protocol without sockets: what the virtual device answers to each
// datagram, what it stores, and what it refuses or drops.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CDiscoveryDevice.h"
#include "CPacketPartnerProbeHeader.h"
#include "CPacketPartnerProbeReplyConfig.h"
#include "CPacketPartnerProbeRequestConfig.h"
#include "CPacketPartnerProbeSetConfig.h"
#include "CPacketProbeGetBaseNetConfig.h"
#include "CPacketProbeSetWlanAPListConfig.h"
#include "CPartnerProbeDatagram.h"

namespace {

using DeviceSim::CDiscoveryDevice;
using NWPartnerProbe::CPartnerProbeDatagram;

// The first two differ only in the last byte, so a comparison that stopped short of six bytes
// would take one for the other.
const uint8_t kOwnMac[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x07};
const uint8_t kOtherMac[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x08};
const uint8_t kEveryMac[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The byte order stays at its default. Datagram and DecodeReply pass no order either, so a test
// that changes it has to build and read its bytes by hand.
DeviceSim::tagDiscoveryDeviceSettings Settings() {
  DeviceSim::tagDiscoveryDeviceSettings stSettings;
  std::memcpy(stSettings.stRecord.m_abyMacAddress, kOwnMac, 6);
  std::strcpy(stSettings.stRecord.m_szIpAddress, "10.0.0.7");
  stSettings.strUser = "admin";
  stSettings.strPassword = "secret";
  return stSettings;
}

// Encodes into an ample buffer and trims it, so that size() is the exact datagram length handed to
// the device.
std::vector<uint8_t> Datagram(uint32_t dwMode, NWCommunicationEngine::IBinaryPacketBase& packet) {
  std::vector<uint8_t> bytes(4096);
  uint32_t dwLength = 0;
  EXPECT_EQ(0, CPartnerProbeDatagram::Encode(dwMode, packet, bytes.data(), 4096, dwLength));
  bytes.resize(dwLength);
  return bytes;
}

// Uses EXPECT because the fatal ASSERT forms need a function that returns void. After a mismatch
// it goes on decoding, and the reply must hold at least the 8 header bytes that are skipped.
template <typename TPacket>
TPacket DecodeReply(const std::vector<uint8_t>& reply, uint16_t wCommand) {
  TPacket cPacket;
  NWPartnerProbe::CPacketPartnerProbeHeader cHeader;
  EXPECT_EQ(0, CPartnerProbeDatagram::DecodeHeader(reply.data(), reply.size(), cHeader));
  EXPECT_EQ(wCommand, cHeader.GetCommand());
  std::vector<uint8_t> body(reply.begin() + 8, reply.end());
  SerializeObject::CSerializeBinary binary;
  binary.SetCountPrefix(0);
  binary.Initialize(SerializeObject::CSerializeBinary::eModeDecode, body.data(), body.size());
  cPacket.Serialize(binary);
  return cPacket;
}

// Both texts must fit their arrays with the closing zero, since strcpy does not check. The rest of
// the block stays zero.
ProbeAuthInfo Login(const char* pszUser, const char* pszPassword) {
  ProbeAuthInfo stAuth{};
  std::strcpy(stAuth.m_szUserName, pszUser);
  std::strcpy(stAuth.m_szPassword, pszPassword);
  return stAuth;
}

TEST(DiscoveryDeviceTest, DiscoveryIsAnsweredWithTheAddressRecordInTheRequestsMode) {
  CDiscoveryDevice device(Settings());
  NWPartnerProbe::CPacketPartnerProbeRequestConfig cRequest;
  // One device serves both rounds, which is why the counter ends at 2.
  for (uint32_t dwMode : {0u, 1u}) {
    std::vector<uint8_t> reply;
    std::vector<uint8_t> request = Datagram(dwMode, cRequest);
    ASSERT_TRUE(device.HandleDatagram(request.data(), request.size(), reply));
    ASSERT_EQ(8u + 96u, reply.size());
    // With the most significant byte first, the mode's lowest byte is the fourth of the datagram.
    EXPECT_EQ(dwMode, reply[3]);
    auto cReply = DecodeReply<NWPartnerProbe::CPacketPartnerProbeReplyConfig>(reply, 0x0102);
    EXPECT_STREQ("10.0.0.7", cReply.m_cDeviceInfo.m_stInfo.m_szIpAddress);
  }
  EXPECT_EQ(2u, device.Counters().dwDiscoveryRequests);
}

// A device serves one build: KestoClientUnit's datagrams carry their numbers most significant
// byte first, Mirrow's least significant byte first. The multicast probe's request tells them
// apart; the device reads and answers in its own order and drops the other build's.
TEST(DiscoveryDeviceTest, EachBuildIsAnsweredInTheByteOrderItSpeaks) {
  struct tagCase {
    const char* pszName;
    SerializeObject::CSerializeBinary::eByteOrder eOrder;
    std::vector<uint8_t> request;
    std::vector<uint8_t> otherRequest;
    std::vector<uint8_t> replyHeader;
    std::vector<uint8_t> port;
  };
  // Mode 1, length 0, command 257. The command's two bytes are equal, so only the mode shows the
  // order: read the wrong way round, 1 becomes 16777216.
  const std::vector<uint8_t> kMsbRequest = {0, 0, 0, 1, 0, 0, 0x01, 0x01};
  const std::vector<uint8_t> kLsbRequest = {1, 0, 0, 0, 0, 0, 0x01, 0x01};
  const tagCase kCases[] = {
      {"KestoClientUnit", SerializeObject::CSerializeBinary::eBigEndian, kMsbRequest, kLsbRequest,
       {0, 0, 0, 1, 0, 96, 0x01, 0x02}, {0x1F, 0x90}},
      {"Mirrow", SerializeObject::CSerializeBinary::eLittleEndian, kLsbRequest, kMsbRequest,
       {1, 0, 0, 0, 96, 0, 0x01, 0x02}, {0x90, 0x1F}},
  };
  for (const tagCase& stCase : kCases) {
    SCOPED_TRACE(stCase.pszName);
    DeviceSim::tagDiscoveryDeviceSettings stSettings = Settings();
    stSettings.eByteOrder = stCase.eOrder;
    // 8080 is 0x1F90, whose two bytes differ, so the answer shows which order was used: 1F 90 or
    // 90 1F at offset 78 of the body.
    stSettings.stRecord.m_awValue[2] = 8080;
    CDiscoveryDevice device(stSettings);
    std::vector<uint8_t> reply;
    ASSERT_TRUE(device.HandleDatagram(stCase.request.data(), stCase.request.size(), reply));
    ASSERT_EQ(8u + 96u, reply.size());
    EXPECT_EQ(stCase.replyHeader, std::vector<uint8_t>(reply.begin(), reply.begin() + 8));
    EXPECT_EQ(stCase.port, std::vector<uint8_t>(reply.begin() + 8 + 78, reply.begin() + 8 + 80));
    // The same device gets the other build's request after its own, so the counters must show one
    // answered and one dropped.
    EXPECT_FALSE(
        device.HandleDatagram(stCase.otherRequest.data(), stCase.otherRequest.size(), reply));
    EXPECT_EQ(1u, device.Counters().dwDiscoveryRequests);
    EXPECT_EQ(1u, device.Counters().dwDropped);
  }
}

TEST(DiscoveryDeviceTest, NetworkSettingsApplyToTheOwnOrEveryAddressAndKeepTheHardwareAddress) {
  struct tagCase {
    const uint8_t* pbyTarget;
    const char* pszExpected;
  };
  // Each case gets a new device, so an address applied in one case cannot make the next one pass.
  for (const tagCase& stCase : {tagCase{kOtherMac, "10.0.0.7"}, tagCase{kOwnMac, "10.9.9.9"},
                                tagCase{kEveryMac, "10.9.9.9"}}) {
    CDiscoveryDevice device(Settings());
    NWPartnerProbe::CPacketPartnerProbeSetConfig cSet;
    std::memcpy(cSet.m_abyTargetMac, stCase.pbyTarget, 6);
    std::strcpy(cSet.m_cDeviceInfo.m_stInfo.m_szIpAddress, "10.9.9.9");
    // The record sent carries another hardware address on purpose: the device must take the IP
    // address from it and keep its own hardware address.
    std::memcpy(cSet.m_cDeviceInfo.m_stInfo.m_abyMacAddress, kOtherMac, 6);
    std::vector<uint8_t> request = Datagram(0, cSet);
    std::vector<uint8_t> reply;
    // False does not mean refused here, since settings are never answered. Whether they were
    // applied shows only in the record.
    EXPECT_FALSE(device.HandleDatagram(request.data(), request.size(), reply));
    EXPECT_STREQ(stCase.pszExpected, device.Record().m_szIpAddress);
    EXPECT_EQ(0, std::memcmp(kOwnMac, device.Record().m_abyMacAddress, 6));
  }
}

TEST(DiscoveryDeviceTest, ConfigurationReadsCheckTheUserAndTheDigest) {
  struct tagCase {
    const char* pszUser;
    const char* pszPassword;
    uint32_t dwResult;
  };
  // One right login, then a password that differs only in case, an empty one and a wrong user. 22
  // is the default refusal code, which Settings() leaves as it is.
  for (const tagCase& stCase : {tagCase{"admin", "secret", 0}, tagCase{"admin", "Secret", 22},
                                tagCase{"admin", "", 22}, tagCase{"root", "secret", 22}}) {
    SCOPED_TRACE(stCase.pszPassword);
    CDiscoveryDevice device(Settings());
    ProbeBaseNetRecord stStored{};
    std::strcpy(stStored.m_szAddress, "172.16.1.1");
    device.SetBaseNet(stStored);
    NWPartnerProbe::CPacketProbeGetBaseNetConfig cRead;
    std::memcpy(cRead.m_cHeader.m_abyMac, kOwnMac, 6);
    cRead.m_cHeader.m_dwSerial = 77;
    cRead.m_cUser.SetLogin(Login(stCase.pszUser, stCase.pszPassword));
    std::vector<uint8_t> request = Datagram(1, cRead);
    std::vector<uint8_t> reply;
    // True for the refused logins too: the refusal is in the result code, not in the return value.
    ASSERT_TRUE(device.HandleDatagram(request.data(), request.size(), reply));
    auto cReply = DecodeReply<NWPartnerProbe::CPacketProbeGetBaseNetConfig>(reply, 0x1101);
    EXPECT_EQ(stCase.dwResult, cReply.m_cHeader.m_dwResult);
    EXPECT_EQ(77u, cReply.m_cHeader.m_dwSerial);
    EXPECT_EQ(0, std::memcmp(kOwnMac, cReply.m_cHeader.m_abyMac, 6));
    // The stored address must not appear in a refusal, whose record stays empty.
    EXPECT_STREQ(stCase.dwResult == 0 ? "172.16.1.1" : "", cReply.m_cRecord.m_stRecord.m_szAddress);
    // The answer never carries the login back.
    EXPECT_EQ('\0', cReply.m_cUser.m_acPassword[0]);
  }
}

TEST(DiscoveryDeviceTest, MalformedAndForeignDatagramsAreDroppedOrIgnored) {
  CDiscoveryDevice device(Settings());
  NWPartnerProbe::CPacketProbeSetWlanAPListConfig cWrite;
  std::memcpy(cWrite.m_cHeader.m_abyMac, kOwnMac, 6);
  cWrite.m_cUser.SetLogin(Login("admin", "secret"));
  cWrite.m_cRecord.m_stRecord.m_dwCount = 2;
  std::vector<uint8_t> good = Datagram(1, cWrite);
  std::vector<uint8_t> elevenEntries = good;
  // Byte 127 is the lowest of the four-byte count that starts at offset 116 of the body. Changing
  // it from 2 to 11 passes the limit of 10 and leaves the datagram's length alone.
  elevenEntries[8 + 116 + 3] = 11;
  std::vector<uint8_t> shortWrite(good.begin(), good.end() - 1);
  // Changed only after the valid datagram was encoded, so the two differ just in the target
  // address.
  cWrite.m_cHeader.m_abyMac[5] = 0x08;
  std::vector<uint8_t> foreign = Datagram(1, cWrite);
  std::vector<uint8_t> reply;
  // Five bytes cannot hold the 8-byte header, so this one fails before its command is looked at.
  EXPECT_FALSE(device.HandleDatagram(good.data(), 5, reply));
  EXPECT_FALSE(device.HandleDatagram(elevenEntries.data(), elevenEntries.size(), reply));
  EXPECT_FALSE(device.HandleDatagram(shortWrite.data(), shortWrite.size(), reply));
  EXPECT_EQ(3u, device.Counters().dwDropped);
  EXPECT_FALSE(device.HandleDatagram(foreign.data(), foreign.size(), reply));
  // Still 3: a well-formed write for another device is ignored, not counted as dropped.
  EXPECT_EQ(3u, device.Counters().dwDropped);
  // Nothing stored so far, so the count of 2 checked at the end can only come from the valid
  // write.
  EXPECT_EQ(0u, device.WlanAPList().m_dwCount);
  // The write form's header says less than it carries; the device reads the whole layout.
  ASSERT_TRUE(device.HandleDatagram(good.data(), good.size(), reply));
  EXPECT_EQ(2u, device.WlanAPList().m_dwCount);
  EXPECT_EQ(1u, device.Counters().dwConfigWrites);
}

}  // namespace
