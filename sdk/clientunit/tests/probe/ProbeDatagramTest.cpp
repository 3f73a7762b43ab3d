// The probe datagrams against bytes laid out by hand from the wire tables, in both directions:
// each packet encodes to exactly the expected datagram, and the expected datagram decodes back
// to the packet's records. Then the checks that a receiver makes before it decodes anything.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CPacketPartnerProbeHeader.h"
#include "CPacketPartnerProbeReplyConfig.h"
#include "CPacketPartnerProbeRequestConfig.h"
#include "CPacketPartnerProbeSetConfig.h"
#include "CPacketProbeGetBaseNetConfig.h"
#include "CPacketProbeGetWlanAPListConfig.h"
#include "CPacketProbeGetWlanConnectionConfig.h"
#include "CPacketProbeSetBaseNetConfig.h"
#include "CPacketProbeSetWlanAPListConfig.h"
#include "CPartnerProbeDatagram.h"
#include "ProbeRecords.h"
#include "WireBytes.h"

namespace {

using NWCommunicationEngine::IBinaryPacketBase;
using NWPartnerProbe::CPartnerProbeDatagram;

// MD5("admin") as the devices compare it.
constexpr const char* kAdminDigest = "21232f297a57a5a743894a0e4a801fc3";
// The same six bytes stand as literals in HeaderExtend, DeviceInfoBytes and the set packet's
// expected bytes, so a change here has to be made there too.
const uint8_t kMac[6] = {0x02, 0x00, 0x5E, 0x10, 0x20, 0x01};

// Encodes into a buffer of 8192 bytes and cuts it to the length reported back. A refused encode
// gives an empty vector, which the tests use as the sign of failure. The largest datagram here,
// ten access points, takes 1780 bytes.
std::vector<uint8_t> Encode(uint32_t dwMode, IBinaryPacketBase& packet) {
  std::vector<uint8_t> bytes(8192);
  uint32_t dwLength = 0;
  if (CPartnerProbeDatagram::Encode(dwMode, packet, bytes.data(), bytes.size(), dwLength) != 0) {
    return {};
  }
  bytes.resize(dwLength);
  return bytes;
}

// Decodes the body of a datagram into the packet, bounded by the datagram itself.
int DecodeBody(std::vector<uint8_t> datagram, IBinaryPacketBase& packet) {
  // The datagram comes by value, so the decoder works on a copy and the expected bytes stay as
  // they were. It must hold at least the 8 header bytes, because size() - 8 is unsigned and would
  // wrap for a shorter one.
  SerializeObject::CSerializeBinary binary;
  binary.SetCountPrefix(0);
  // The bound is the number of bytes really present after the header, not the length that the
  // header states. The two differ for access point lists, and the short-body test depends on this.
  if (binary.Initialize(SerializeObject::CSerializeBinary::eModeDecode, datagram.data() + 8,
                        static_cast<uint32_t>(datagram.size() - 8)) != 0) {
    return 1;
  }
  return packet.Serialize(binary);
}

// Builds the 8 header bytes: 4 for the mode, 2 for the length, 1 for each half of the command. The
// length is written as given and never derived from a body, so a case can state one that differs
// from the bytes that follow.
CWireBytes Header(uint32_t dwMode, uint16_t wLength, uint8_t byMain, uint8_t bySub) {
  CWireBytes bytes;
  bytes.U32(dwMode).U16(wLength).U8(byMain).U8(bySub);
  return bytes;
}

// The 96 bytes of SampleDeviceInfo(1), written from the table with literal values.
std::vector<uint8_t> DeviceInfoBytes() {
  CWireBytes bytes;
  // Four single bytes and six of MAC address put the first text at offset 10, the place that the
  // termination test overwrites.
  bytes.U8(4).U8(0x11).U8(0x22).U8(0x33).Bytes({0x02, 0x00, 0x5E, 0x10, 0x20, 0x01});
  bytes.Text("10.1.2.11", 16).Text("255.255.255.0", 16).Text("10.1.2.1", 16).Text("8.8.4.4", 16);
  // The four texts end at offset 74 and the four 16-bit values at 82. The two zero bytes then
  // bring the 32-bit values to 84, and 84 + 12 gives the 96.
  bytes.U16(5000).U16(80).U16(6000).U16(554).Zero(2);
  bytes.U32(0x01020304).U32(0xA0B0C0D0).U32(1);
  return bytes.Get();
}

// The extended header takes 6 + 2 + 4 + 4 + 4 + 12 = 32 bytes. The serial is the one value that
// differs between cases.
CWireBytes HeaderExtend(uint32_t dwSerial) {
  CWireBytes bytes;
  bytes.Bytes({0x02, 0x00, 0x5E, 0x10, 0x20, 0x01}).U16(0).U32(0).U32(dwSerial).U32(0).Zero(12);
  return bytes;
}

// The user block takes 32 + 40 + 12 = 84 bytes. The password field is written exactly as passed,
// so a caller hands over the digest or an empty text, not the plain password. The words 1, 2, 3
// have to match AdminLogin.
CWireBytes UserBlock(const std::string& password) {
  CWireBytes bytes;
  bytes.Text("admin", 32).Text(password, 40).U32(1).U32(2).U32(3);
  return bytes;
}

// Lays out the 248 bytes that SampleBaseNet must encode to for the same seed: 4 single bytes,
// three blocks of 64, a text of 16, then 8 + 16 + 12 bytes of numbers.
std::vector<uint8_t> BaseNetBytes(uint8_t bySeed) {
  CWireBytes bytes;
  for (int i = 0; i < 4; ++i) bytes.U8(static_cast<uint8_t>(bySeed + i));
  for (int e = 0; e < 3; ++e) {
    bytes.U8(static_cast<uint8_t>(0x40 + e)).U8(static_cast<uint8_t>(0x50 + e));
    for (int b = 0; b < 6; ++b) bytes.U8(static_cast<uint8_t>(e * 16 + b));
    for (int a = 0; a < 3; ++a) {
      bytes.Text("192.168." + std::to_string(e) + "." + std::to_string(a + bySeed), 16);
    }
    bytes.U32(0x1000u * (e + 1)).U32(0x2000u * (e + 1) + bySeed);
  }
  bytes.Text("172.16.0.1", 16);
  for (int i = 0; i < 4; ++i) bytes.U16(static_cast<uint16_t>(0x0101 * (i + 1)));
  for (int i = 0; i < 4; ++i) bytes.U32(0x01000000u * (i + 1) + bySeed);
  for (int i = 0; i < 3; ++i) bytes.U32(0xF0000000u + i);
  return bytes.Get();
}

// Takes 4 + 164 x dwCount + 12 bytes; three entries make 508. An entry is 128 + 18 + 2 bytes, then
// four 32-bit values. Entries beyond the count do not travel, so an empty list is just 16 bytes.
std::vector<uint8_t> APListBytes(uint32_t dwCount) {
  CWireBytes bytes;
  bytes.U32(dwCount);
  for (uint32_t i = 0; i < dwCount; ++i) {
    bytes.Text("ap-" + std::to_string(i), 128).Text("00:11:22:33:44:55", 18).Zero(2);
    // Each value tells its entry and its place: entry 2 carries 200 to 203.
    for (int v = 0; v < 4; ++v) bytes.U32(i * 100 + v);
  }
  bytes.U32(7).U32(8).U32(9);
  return bytes.Get();
}

// Starts from a zeroed struct, so the bytes after each text are zero. The password is the plain
// one; the expected datagrams show its digest in that place.
ProbeAuthInfo AdminLogin(const char* pszPassword) {
  ProbeAuthInfo stAuth{};
  CopyText(stAuth.m_szUserName, sizeof stAuth.m_szUserName, "admin");
  CopyText(stAuth.m_szPassword, sizeof stAuth.m_szPassword, pszPassword);
  stAuth.m_adwWord[0] = 1;
  stAuth.m_adwWord[1] = 2;
  stAuth.m_adwWord[2] = 3;
  return stAuth;
}

// Makes a configuration packet with address, serial and login filled in. It serves any class that
// has m_cHeader and m_cUser members of this shape. The record stays as constructed: read requests
// send it that way, write requests fill it in afterwards.
template <typename TPacket>
std::unique_ptr<TPacket> ConfigRequest(uint32_t dwSerial, const char* pszPassword) {
  auto pPacket = std::make_unique<TPacket>();
  std::memcpy(pPacket->m_cHeader.m_abyMac, kMac, 6);
  pPacket->m_cHeader.m_dwSerial = dwSerial;
  pPacket->m_cUser.SetLogin(AdminLogin(pszPassword));
  return pPacket;
}

// One row of the table that the first test walks through. The packets are made by functions
// because they are of different classes and each run needs fresh ones. fnCheckDecoded may be null,
// and then a successful decode is enough.
struct tagGoldenCase {
  const char* pszName;
  uint32_t dwMode;
  // The packet to encode, and an empty one of the same class to decode into.
  std::function<std::unique_ptr<IBinaryPacketBase>()> fnMake;
  std::function<std::unique_ptr<IBinaryPacketBase>()> fnMakeEmpty;
  std::vector<uint8_t> expected;
  // Checks the packet decoded from the expected bytes.
  std::function<void(IBinaryPacketBase&)> fnCheckDecoded;
};

std::vector<tagGoldenCase> GoldenCases() {
  using namespace NWPartnerProbe;
  std::vector<tagGoldenCase> cases;
  // Both modes share one request and differ in the fourth byte alone. The bytes are written raw,
  // not through Header, which pins the byte order: mode 1 must appear as 0, 0, 0, 1. The length is
  // zero, as no body follows.
  for (uint32_t dwMode : {1u, 0u}) {
    cases.push_back({dwMode ? "discovery request, multicast" : "discovery request, broadcast",
                     dwMode, [] { return std::make_unique<CPacketPartnerProbeRequestConfig>(); },
                     [] { return std::make_unique<CPacketPartnerProbeRequestConfig>(); },
                     CWireBytes().Bytes({0, 0, 0, static_cast<uint8_t>(dwMode), 0, 0, 1, 1}).Get(),
                     nullptr});
  }
  cases.push_back(
      {"discovery reply", 1,
       [] {
         auto p = std::make_unique<CPacketPartnerProbeReplyConfig>();
         p->m_cDeviceInfo.m_stInfo = SampleDeviceInfo(1);
         return p;
       },
       [] { return std::make_unique<CPacketPartnerProbeReplyConfig>(); },
       Header(1, 96, 1, 2).Append(DeviceInfoBytes()).Get(),
       [](IBinaryPacketBase& packet) {
         DeviceProbeInfo stExpected = SampleDeviceInfo(1);
         // A cast to a reference throws std::bad_cast for another class, so fnMakeEmpty and this
         // check have to name the same one.
         auto& stInfo =
             dynamic_cast<CPacketPartnerProbeReplyConfig&>(packet).m_cDeviceInfo.m_stInfo;
         // The comparison covers the whole struct, including the bytes behind each text's NUL, so
         // leftovers in a field's tail fail it as well.
         EXPECT_EQ(0, std::memcmp(&stExpected, &stInfo, sizeof stInfo));
       }});
  // The body is the target's address followed by the same 96 bytes as in the reply: 6 + 96 = 102.
  cases.push_back({"set network settings", 0,
                   [] {
                     auto p = std::make_unique<CPacketPartnerProbeSetConfig>();
                     std::memcpy(p->m_abyTargetMac, kMac, 6);
                     p->m_cDeviceInfo.m_stInfo = SampleDeviceInfo(1);
                     return p;
                   },
                   [] { return std::make_unique<CPacketPartnerProbeSetConfig>(); },
                   Header(0, 102, 1, 3)
                       .Bytes({0x02, 0x00, 0x5E, 0x10, 0x20, 0x01})
                       .Append(DeviceInfoBytes())
                       .Get(),
                   [](IBinaryPacketBase& packet) {
                     auto& cSet = dynamic_cast<CPacketPartnerProbeSetConfig&>(packet);
                     EXPECT_EQ(0, std::memcmp(kMac, cSet.m_abyTargetMac, 6));
                     DeviceProbeInfo stExpected = SampleDeviceInfo(1);
                     EXPECT_EQ(0, std::memcmp(&stExpected, &cSet.m_cDeviceInfo.m_stInfo, 96));
                   }});
  // A read request: 8 + 364 bytes, body length 364, the password as its digest, a zero record.
  cases.push_back({"base network read request", 1,
                   [] { return ConfigRequest<CPacketProbeGetBaseNetConfig>(0x12345678, "admin"); },
                   [] { return std::make_unique<CPacketProbeGetBaseNetConfig>(); },
                   Header(1, 364, 0x11, 0x01)
                       .Append(HeaderExtend(0x12345678).Get())
                       .Append(UserBlock(kAdminDigest).Get())
                       .Zero(248)
                       .Get(),
                   [](IBinaryPacketBase& packet) {
                     auto& cRead = dynamic_cast<CPacketProbeGetBaseNetConfig&>(packet);
                     EXPECT_EQ(0x12345678u, cRead.m_cHeader.m_dwSerial);
                     EXPECT_STREQ("admin", cRead.m_cUser.m_acUserName);
                     // The decoded block holds what travelled: the digest, never the password.
                     EXPECT_STREQ(kAdminDigest, cRead.m_cUser.m_acPassword);
                     // CheckLogin takes the plain password and returns 0 for a match, although the
                     // block holds the digest. The second call shows that a password which merely
                     // begins with the right one is refused.
                     EXPECT_EQ(0, cRead.m_cUser.CheckLogin("admin", "admin"));
                     EXPECT_EQ(1, cRead.m_cUser.CheckLogin("admin", "admin1"));
                   }});
  // An empty password travels as an empty field, not as the digest of the empty text.
  cases.push_back({"Wi-Fi connection read request, empty password", 1,
                   [] { return ConfigRequest<CPacketProbeGetWlanConnectionConfig>(7, ""); },
                   [] { return std::make_unique<CPacketProbeGetWlanConnectionConfig>(); },
                   Header(1, 428, 0x11, 0x02)
                       .Append(HeaderExtend(7).Get())
                       .Append(UserBlock("").Get())
                       .Zero(312)
                       .Get(),
                   [](IBinaryPacketBase& packet) {
                     auto& cRead = dynamic_cast<CPacketProbeGetWlanConnectionConfig&>(packet);
                     // An empty field matches the empty password and nothing else is let through
                     // for it: "x" must give 1.
                     EXPECT_EQ(0, cRead.m_cUser.CheckLogin("admin", ""));
                     EXPECT_EQ(1, cRead.m_cUser.CheckLogin("admin", "x"));
                   }});
  // A read request carries an empty list: a zero count and 12 trailing bytes, 16 in all. The body
  // is therefore 32 + 84 + 16 = 132 bytes.
  cases.push_back({"access point list read request", 1,
                   [] { return ConfigRequest<CPacketProbeGetWlanAPListConfig>(9, "admin"); },
                   [] { return std::make_unique<CPacketProbeGetWlanAPListConfig>(); },
                   Header(1, 32 + 84 + 16, 0x11, 0x03)
                       .Append(HeaderExtend(9).Get())
                       .Append(UserBlock(kAdminDigest).Get())
                       .U32(0)
                       .Zero(12)
                       .Get(),
                   nullptr});
  // The write has the read's layout and length, 364, but command 0x12 and a filled record. Seed 5
  // must be the same in the packet, the expected bytes and the check.
  cases.push_back(
      {"base network write request", 0,
       [] {
         auto p = ConfigRequest<CPacketProbeSetBaseNetConfig>(0xCAFE, "admin");
         p->m_cRecord.m_stRecord = SampleBaseNet(5);
         return p;
       },
       [] { return std::make_unique<CPacketProbeSetBaseNetConfig>(); },
       Header(0, 364, 0x12, 0x01)
           .Append(HeaderExtend(0xCAFE).Get())
           .Append(UserBlock(kAdminDigest).Get())
           .Append(BaseNetBytes(5))
           .Get(),
       [](IBinaryPacketBase& packet) {
         ProbeBaseNetRecord stExpected = SampleBaseNet(5);
         auto& cWrite = dynamic_cast<CPacketProbeSetBaseNetConfig&>(packet);
         EXPECT_EQ(0, std::memcmp(&stExpected, &cWrite.m_cRecord.m_stRecord, sizeof stExpected));
       }});
  // Three access points: 32 + 84 + 4 + 3 x 164 + 12 bytes of body, while the header says
  // 32 + 16 + 3 x 176.
  cases.push_back(
      {"access point list write request, 3 entries", 1,
       [] {
         // The sums come to 624 bytes of body against 576 in the header, so a decoder bounded by
         // the stated length would lose the last 48 bytes.
         auto p = ConfigRequest<CPacketProbeSetWlanAPListConfig>(0xABCDEF01, "admin");
         p->m_cRecord.m_stRecord = SampleAPList(3);
         return p;
       },
       [] { return std::make_unique<CPacketProbeSetWlanAPListConfig>(); },
       Header(1, 32 + 16 + 3 * 176, 0x12, 0x03)
           .Append(HeaderExtend(0xABCDEF01).Get())
           .Append(UserBlock(kAdminDigest).Get())
           .Append(APListBytes(3))
           .Get(),
       [](IBinaryPacketBase& packet) {
         ProbeWlanAPListRecord stExpected = SampleAPList(3);
         auto& cWrite = dynamic_cast<CPacketProbeSetWlanAPListConfig&>(packet);
         // The whole record is compared, including the entries beyond the three in use, so
         // decoding must not leave anything in them that SampleAPList does not have.
         EXPECT_EQ(0, std::memcmp(&stExpected, &cWrite.m_cRecord.m_stRecord, sizeof stExpected));
       }});
  return cases;
}

// Each case runs against the hand-written bytes in both directions. Decoding starts from those
// bytes rather than from the encoder's output, so a mistake made alike in encoder and decoder
// cannot cancel itself out.
TEST(ProbeDatagramTest, PacketsEncodeToTheTableBytesAndDecodeBack) {
  for (const tagGoldenCase& stCase : GoldenCases()) {
    SCOPED_TRACE(stCase.pszName);
    auto pPacket = stCase.fnMake();
    std::vector<uint8_t> encoded = Encode(stCase.dwMode, *pPacket);
    EXPECT_EQ(stCase.expected.size(), encoded.size());
    EXPECT_EQ(stCase.expected, encoded);
    // The same bytes again: the user block's encode leaves the plain password in place.
    EXPECT_EQ(encoded, Encode(stCase.dwMode, *pPacket));

    NWPartnerProbe::CPacketPartnerProbeHeader cHeader;
    // An assertion, because the header checks below mean nothing after a refusal. It ends the
    // whole test, not just this case.
    ASSERT_EQ(0,
              CPartnerProbeDatagram::DecodeHeader(
                  stCase.expected.data(), static_cast<uint32_t>(stCase.expected.size()), cHeader));
    uint32_t dwTypeID = 0;
    // The packet's own type ID must equal the command read from the header, which ties the class
    // to its two command bytes.
    pPacket->GetTypeID(dwTypeID);
    EXPECT_EQ(dwTypeID, cHeader.GetCommand());
    EXPECT_EQ(stCase.dwMode, cHeader.m_dwMode);
    // The discovery requests are 8 bytes long and have no body to decode.
    if (stCase.expected.size() > 8) {
      auto pDecoded = stCase.fnMakeEmpty();
      EXPECT_EQ(0, DecodeBody(stCase.expected, *pDecoded));
      if (stCase.fnCheckDecoded) stCase.fnCheckDecoded(*pDecoded);
    }
  }
}

TEST(ProbeDatagramTest, TextsAreTerminatedWithinTheirFieldsBothWays) {
  // A peer's address text that fills all 16 bytes arrives cut to 15 characters.
  CWireBytes bytes;
  bytes.Append(Header(1, 96, 1, 2).Get());
  std::vector<uint8_t> info = DeviceInfoBytes();
  // Fills the whole first text field and leaves no NUL in it, so the decoder itself has to end the
  // text.
  std::memset(info.data() + 10, 'A', 16);
  bytes.Append(info);
  NWPartnerProbe::CPacketPartnerProbeReplyConfig cReply;
  ASSERT_EQ(0, DecodeBody(bytes.Get(), cReply));
  EXPECT_EQ(std::string(15, 'A'), cReply.m_cDeviceInfo.m_stInfo.m_szIpAddress);

  // A caller's unterminated text goes out with a NUL in its last byte.
  std::memset(cReply.m_cDeviceInfo.m_stInfo.m_szIpAddress, 'B', 16);
  std::vector<uint8_t> encoded = Encode(1, cReply);
  ASSERT_EQ(8u + 96u, encoded.size());
  // The field starts at 8 + 10 = 18 in the datagram. Its 15 characters run up to 32, and byte 33
  // is the last of the 16.
  EXPECT_EQ(std::string(15, 'B'), std::string(encoded.begin() + 18, encoded.begin() + 33));
  EXPECT_EQ(0, encoded[33]);
}

// The record has room for ten entries. Ten must pass and eleven must be refused by the encoder, by
// the decoder and by the layout check alike.
TEST(ProbeDatagramTest, AccessPointListsLongerThanTheRecordAreRefused) {
  NWPartnerProbe::CPacketProbeSetWlanAPListConfig cWrite;
  cWrite.m_cRecord.m_stRecord = SampleAPList(10);
  std::vector<uint8_t> ten = Encode(1, cWrite);
  EXPECT_EQ(8u + 116 + 4 + 10 * 164 + 12, ten.size());
  // Only the count changes. Encode answers the refusal with an empty vector.
  cWrite.m_cRecord.m_stRecord.m_dwCount = 11;
  EXPECT_TRUE(Encode(1, cWrite).empty());

  struct tagCase {
    uint32_t dwCount;
    int expected;
  };
  // The largest count is there for the arithmetic: multiplied by 164 in 32 bits it would wrap
  // round, so the count has to be compared before any size is computed from it.
  for (const tagCase& stCase : {tagCase{10, 0}, tagCase{11, 1}, tagCase{0xFFFFFFFFu, 1}}) {
    SCOPED_TRACE(stCase.dwCount);
    std::vector<uint8_t> datagram = ten;
    // The count sits after the header, the extended header and the user block.
    CWireBytes count;
    count.U32(stCase.dwCount);
    std::copy(count.Get().begin(), count.Get().end(), datagram.begin() + 8 + 116);
    NWPartnerProbe::CPacketProbeSetWlanAPListConfig cDecoded;
    EXPECT_EQ(stCase.expected, DecodeBody(datagram, cDecoded));
    // After a refusal the count must be zero, so that code walking the list by its count does not
    // run past the ten entries.
    EXPECT_EQ(stCase.expected == 0 ? 10u : 0u, cDecoded.m_cRecord.m_stRecord.m_dwCount);
    uint32_t dwLayout = 0;
    EXPECT_EQ(
        stCase.expected == 0 ? CPartnerProbeDatagram::eLayoutKnown
                             : CPartnerProbeDatagram::eLayoutCountRefused,
        CPartnerProbeDatagram::LayoutSize(0x1203, datagram.data() + 8,
                                          static_cast<uint32_t>(datagram.size() - 8), dwLayout));
  }
}

TEST(ProbeDatagramTest, AReceiverChecksHeaderAndLayoutBeforeDecoding) {
  struct tagCase {
    const char* pszName;
    std::vector<uint8_t> datagram;
    int headerResult;
  };
  // A header needs all 8 bytes and a mode of 0 or 1; anything else gives 1. The seven-byte case is
  // a valid request without its last byte.
  const tagCase headerCases[] = {
      {"empty", {}, 1},
      {"seven bytes", {0, 0, 0, 1, 0, 0, 1}, 1},
      {"mode 2", {0, 0, 0, 2, 0, 0, 1, 1}, 1},
      {"mode 0", {0, 0, 0, 0, 0, 0, 1, 1}, 0},
  };
  for (const tagCase& stCase : headerCases) {
    NWPartnerProbe::CPacketPartnerProbeHeader cHeader;
    EXPECT_EQ(stCase.headerResult,
              CPartnerProbeDatagram::DecodeHeader(
                  stCase.datagram.data(), static_cast<uint32_t>(stCase.datagram.size()), cHeader))
        << stCase.pszName;
  }
  struct tagLayout {
    uint16_t wCommand;
    int expected;
    uint32_t dwSize;
  };
  // Sizes are those of the body, without the 8 header bytes. 0x0103 gives 6 + 96 = 102, and 0x1202
  // gives 32 + 84 + 312 = 428.
  const tagLayout layouts[] = {
      {0x0101, CPartnerProbeDatagram::eLayoutKnown, 0},
      {0x0102, CPartnerProbeDatagram::eLayoutKnown, 96},
      {0x0103, CPartnerProbeDatagram::eLayoutKnown, 102},
      {0x1101, CPartnerProbeDatagram::eLayoutKnown, 364},
      {0x1202, CPartnerProbeDatagram::eLayoutKnown, 428},
      // A list whose count lies beyond the bytes at hand is taken as empty.
      {0x1103, CPartnerProbeDatagram::eLayoutKnown, 132},
      {0x0104, CPartnerProbeDatagram::eLayoutUnknownCommand, 0},
      {0x1104, CPartnerProbeDatagram::eLayoutUnknownCommand, 0},
  };
  for (const tagLayout& stLayout : layouts) {
    // Starts at a value that no layout has, so the test notices when LayoutSize leaves the size
    // unset, also for an unknown command, where 0 is expected.
    uint32_t dwSize = 99;
    // No body is passed, so the size has to come from the command alone and nothing may be read
    // through the null pointer.
    EXPECT_EQ(stLayout.expected,
              CPartnerProbeDatagram::LayoutSize(stLayout.wCommand, nullptr, 0, dwSize))
        << stLayout.wCommand;
    EXPECT_EQ(stLayout.dwSize, dwSize) << stLayout.wCommand;
  }
}

TEST(ProbeDatagramTest, ShortBodiesLeaveWholePartsAtZero) {
  // A write reply of the access point list whose header length (48 for no entries) leaves out
  // the user block: the extended header decodes, the rest stays zero.
  NWPartnerProbe::CPacketProbeSetWlanAPListConfig cWrite;
  cWrite.m_cHeader.m_dwSerial = 42;
  cWrite.m_cHeader.m_dwResult = 5;
  cWrite.m_cUser.SetLogin(AdminLogin("admin"));
  std::vector<uint8_t> datagram = Encode(1, cWrite);
  ASSERT_EQ(8u + 132u, datagram.size());
  // Keeps the 32 bytes of the extended header and the first 16 of the user block's 84.
  datagram.resize(8 + 48);
  NWPartnerProbe::CPacketProbeSetWlanAPListConfig cDecoded;
  // The decode reports failure, yet the parts that were complete before the cut keep their values.
  // A caller that gets 1 may still read the serial and the result.
  EXPECT_EQ(1, DecodeBody(datagram, cDecoded));
  EXPECT_EQ(42u, cDecoded.m_cHeader.m_dwSerial);
  EXPECT_EQ(5u, cDecoded.m_cHeader.m_dwResult);
  // The name "admin" lies within the 16 bytes that did arrive. It must still be empty, because a
  // part that does not fit as a whole is not filled at all.
  EXPECT_EQ('\0', cDecoded.m_cUser.m_acUserName[0]);

  NWPartnerProbe::CPacketPartnerProbeReplyConfig cReply;
  std::vector<uint8_t> shortReply = Header(1, 96, 1, 2).Append(DeviceInfoBytes()).Get();
  // One byte short of the 96 is enough for the whole device record to stay at zero, its first
  // field included.
  shortReply.resize(8 + 95);
  EXPECT_EQ(1, DecodeBody(shortReply, cReply));
  EXPECT_EQ(0, cReply.m_cDeviceInfo.m_stInfo.m_byDeviceType);
}

}  // namespace
