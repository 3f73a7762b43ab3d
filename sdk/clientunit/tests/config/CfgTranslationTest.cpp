#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../api/LogCapture.h"
#include "CCfgInfoTranslation.h"
#include "CfgGoldenCases.h"
#include "CfgTestSupport.h"

namespace {

using CfgTest::Bytes;
using CfgTest::Field;
using CfgTest::I32;
using CfgTest::Text;
using CfgTest::U32;
using CmdPacket::CCfgInfoTranslation;

const char* const kGetOperation = "CmdPacket::CCfgInfoTranslation::CfgPacketToStruct";
const char* const kSetOperation = "CmdPacket::CCfgInfoTranslation::CfgStructToPacket";

// A request the translation cannot carry.
struct RefusedCase {
  const char* pszName;
  uint32_t dwMainCommand;  // a get id or a set id
  uint32_t dwAssistCommand;
  std::size_t failedLines;  // "Failed" lines of the translation
};
void PrintTo(const RefusedCase& param, std::ostream* pStream) { *pStream << param.pszName; }

const RefusedCase kRefusedGets[] = {
    {"two_bits_at_once", 101, 0x3, 1},
    {"unlisted_bit", 103, 0x100, 1},
    {"part_of_whole_only_block", 111, 0x1, 1},
    {"part_of_silent_block", 203, 0x1, 0},
};
const RefusedCase kRefusedSets[] = {
    {"two_bits_at_once", 102, 0x3, 1},         {"unlisted_bit", 104, 0x100, 1},
    {"part_of_whole_only_block", 112, 0x1, 1}, {"read_only_part_is_silent", 102, 0x8000, 0},
    {"part_of_silent_block", 204, 0x1, 0},
};
std::string CaseName(const ::testing::TestParamInfo<RefusedCase>& info) {
  return info.param.pszName;
}

class CfgRefusedGetTest : public ::testing::TestWithParam<RefusedCase> {};

// The reply carries an element of the block, but nothing reaches the record and the reply is
// marked untranslated, so that the get cannot end as a success with an empty record.
TEST_P(CfgRefusedGetTest, GetFailsWithAnEmptyRecord) {
  const RefusedCase& refused = GetParam();
  CLogCapture log;
  auto pReply = CfgTest::DecodeGetReply(CfgTest::GetReplyBody(
      refused.dwMainCommand, refused.dwAssistCommand, 72,
      "<NetEth IPAddress=\"192.168.1.10\" SubnetMask=\"255.255.255.0\" Gateway=\"192.168.1.1\" "
      "MacAddress=\"00:11:22:33:44:55\" />"));
  ASSERT_NE(nullptr, pReply);
  EXPECT_EQ(1, pReply->m_iTranslationResult);
  EXPECT_TRUE(CfgTest::ZeroFrom(*pReply, 0));
  EXPECT_EQ(72u, pReply->m_cfgInfo.m_dwConfigLen);
  EXPECT_EQ(refused.failedLines, log.Count(kGetOperation));
  EXPECT_EQ(refused.failedLines, log.Count("Failed"));
  // The sender learns so before it sends anything, with the same line.
  log.Clear();
  EXPECT_EQ(1, CCfgInfoTranslation::CheckCommand(refused.dwMainCommand, refused.dwAssistCommand));
  EXPECT_EQ(refused.failedLines, log.Count(kGetOperation));
}

INSTANTIATE_TEST_SUITE_P(Cases, CfgRefusedGetTest, ::testing::ValuesIn(kRefusedGets), CaseName);

class CfgRefusedSetTest : public ::testing::TestWithParam<RefusedCase> {};

// A set sends no block element, however valid the record's elements are.
TEST_P(CfgRefusedSetTest, SetCarriesNoElement) {
  const RefusedCase& refused = GetParam();
  Bytes record = CfgTest::RecordImage(
      2412, {U32(0, 1), U32(4, 1), U32(20, 1), U32(64, 1), U32(72, 1), U32(128, 1)});
  CLogCapture log;
  CfgTest::EncodedSet encoded =
      CfgTest::EncodeSet(refused.dwMainCommand, refused.dwAssistCommand, record, 72);
  EXPECT_EQ(1, encoded.iTranslationResult);
  EXPECT_EQ(CfgTest::SetBody(refused.dwMainCommand, refused.dwAssistCommand, 72, ""),
            encoded.strBody);
  EXPECT_EQ(refused.failedLines, log.Count(kSetOperation));
  EXPECT_EQ(refused.failedLines, log.Count("Failed"));
  log.Clear();
  EXPECT_EQ(1, CCfgInfoTranslation::CheckCommand(refused.dwMainCommand, refused.dwAssistCommand));
  EXPECT_EQ(refused.failedLines, log.Count(kSetOperation));
}

INSTANTIATE_TEST_SUITE_P(Cases, CfgRefusedSetTest, ::testing::ValuesIn(kRefusedSets), CaseName);

TEST(CfgTranslationTest, CarriedRequestsPassTheCheck) {
  CLogCapture log;
  for (uint32_t dwMainCommand : {101u, 102u, 103u, 104u, 111u, 112u}) {
    EXPECT_EQ(0, CCfgInfoTranslation::CheckCommand(dwMainCommand, 0xFFFFFFFF)) << dwMainCommand;
  }
  EXPECT_EQ(0, CCfgInfoTranslation::CheckCommand(101, 0x8000));
  EXPECT_EQ(0, CCfgInfoTranslation::CheckCommand(102, 0x40000));
  EXPECT_EQ(0, CCfgInfoTranslation::CheckCommand(104, 0x80));
  // No configuration block has these ids: the envelope travels alone.
  EXPECT_EQ(0, CCfgInfoTranslation::CheckCommand(141, 0xFFFFFFFF));
  EXPECT_EQ(0, CCfgInfoTranslation::CheckCommand(142, 0x1));
  EXPECT_EQ(0u, log.Size());
}

// A main id that no block has: nothing is translated, nothing logged, "ConfigLen" still read.
TEST(CfgTranslationTest, MainIdWithoutBlockCarriesTheEnvelopeOnly) {
  CLogCapture log;
  auto pReply = CfgTest::DecodeGetReply(
      CfgTest::GetReplyBody(141, 0xFFFFFFFF, 77, "<NetEth IPAddress=\"192.168.1.10\" />"));
  ASSERT_NE(nullptr, pReply);
  EXPECT_EQ(0, pReply->m_iTranslationResult);
  EXPECT_EQ(141u, pReply->m_cfgInfo.m_dwMainCommand);
  EXPECT_EQ(77u, pReply->m_cfgInfo.m_dwConfigLen);
  EXPECT_TRUE(CfgTest::ZeroFrom(*pReply, 0));

  CfgTest::EncodedSet encoded = CfgTest::EncodeSet(142, 0x1, Bytes(16, 1), 16);
  EXPECT_EQ(0, encoded.iTranslationResult);
  EXPECT_EQ(CfgTest::SetBody(142, 0x1, 16, ""), encoded.strBody);
  EXPECT_EQ(0u, log.Size());
}

// A reply packet decoded again reads as a fresh one: whatever its buffer held before (a reply
// decoded earlier, bytes written into it) is 0 after the decode, however little the new reply
// writes.
TEST(CfgTranslationTest, ReplyDecodedAgainKeepsNothingOfBefore) {
  struct ReplyCase {
    const char* pszName;
    uint32_t dwMainCommand;
    uint32_t dwAssistCommand;
  };
  const ReplyCase kCases[] = {{"refused_part", 101, 0x3}, {"main_id_without_block", 141, 0xFFFFFFFF}};
  for (const ReplyCase& replyCase : kCases) {
    SCOPED_TRACE(replyCase.pszName);
    CmdPacket::CPacketGetCfgReply reply;
    ASSERT_NE(nullptr, reply.m_cfgInfo.m_acConfig);
    std::memset(reply.m_cfgInfo.m_acConfig, 0xEE, CmdPacket::CPacketCfgInfo::kConfigSize);
    const std::string strBody = CfgTest::GetReplyBody(replyCase.dwMainCommand,
                                                      replyCase.dwAssistCommand, 72,
                                                      "<NetEth IPAddress=\"192.168.1.10\" />");
    std::vector<char> text(strBody.begin(), strBody.end());
    text.push_back('\0');
    SerializeObject::CSerializeXML xml;
    ASSERT_EQ(0, xml.Initialize(text.data(), static_cast<uint32_t>(text.size()),
                                SerializeObject::CSerializeXML::eModeDecode));
    xml.Serialize(reply);
    ASSERT_NE(nullptr, reply.m_cfgInfo.m_acConfig);
    EXPECT_EQ(72u, reply.m_cfgInfo.m_dwConfigLen);
    EXPECT_TRUE(CfgTest::ZeroFrom(reply, 0));
  }
}

TEST(CfgTranslationTest, ApplicationFeaturesReplyLengthIsNotRead) {
  auto pReply = CfgTest::DecodeGetReply(CfgTest::GetReplyBody(200, 0x5, 1234, ""));
  ASSERT_NE(nullptr, pReply);
  EXPECT_EQ(0u, pReply->m_cfgInfo.m_dwConfigLen);
}

// The block's element may sit inside the envelope; "ConfigLen" is then the envelope's.
TEST(CfgTranslationTest, BlockInsideTheEnvelopeDecodesAlike) {
  const std::string body = CfgTest::kDeclaration +
                           "<Command ID=\"15\"><GetCfgReply CmdReply=\"0\" Version=\"3\">"
                           "<CfgInfo MainCommand=\"101\" AssistCommand=\"4\" ConfigLen=\"72\">"
                           "<NetEth IPAddress=\"192.168.1.10\" SubnetMask=\"255.255.255.0\" "
                           "Gateway=\"192.168.1.1\" MacAddress=\"00:11:22:33:44:55\" />"
                           "</CfgInfo></GetCfgReply></Command>";
  auto pReply = CfgTest::DecodeGetReply(body);
  ASSERT_NE(nullptr, pReply);
  EXPECT_EQ(0, pReply->m_iTranslationResult);
  EXPECT_EQ(72u, pReply->m_cfgInfo.m_dwConfigLen);
  EXPECT_EQ(CfgTest::RecordImage(72, {U32(0, 1), Text(4, "192.168.1.10"), Text(20, "255.255.255.0"),
                                      Text(36, "192.168.1.1"), Text(52, "00:11:22:33:44:55")}),
            CfgTest::RecordOf(*pReply, 72));
}

// Two gets in a row, as for two devices: the second device's record holds only what it sent.
struct SuccessionCase {
  const char* pszName;
  uint32_t dwGetCommand;
  uint32_t dwAssistCommand;
  uint32_t dwRecordSize;
  std::string strFirstElement;   // the first device's complete element
  std::string strSecondElement;  // the second device's, lacking most of it
  std::vector<Field> secondFields;
};
void PrintTo(const SuccessionCase& param, std::ostream* pStream) { *pStream << param.pszName; }

class CfgSuccessionTest : public ::testing::TestWithParam<SuccessionCase> {};

TEST_P(CfgSuccessionTest, SecondDeviceSeesNothingOfTheFirst) {
  const SuccessionCase& succession = GetParam();
  auto pFirst = CfgTest::DecodeGetReply(
      CfgTest::GetReplyBody(succession.dwGetCommand, succession.dwAssistCommand,
                            succession.dwRecordSize, succession.strFirstElement));
  ASSERT_NE(nullptr, pFirst);
  auto pSecond = CfgTest::DecodeGetReply(
      CfgTest::GetReplyBody(succession.dwGetCommand, succession.dwAssistCommand,
                            succession.dwRecordSize, succession.strSecondElement));
  ASSERT_NE(nullptr, pSecond);
  EXPECT_EQ(0, pSecond->m_iTranslationResult);
  EXPECT_EQ(CfgTest::RecordImage(succession.dwRecordSize, succession.secondFields),
            CfgTest::RecordOf(*pSecond, succession.dwRecordSize));
}

std::string WholeElement(const char* pszBlock, const std::vector<CfgTest::GoldenPart>& parts) {
  std::string text = std::string("<") + pszBlock + ">\n";
  for (const CfgTest::GoldenPart& part : parts) text += CfgTest::Indented(part.strElement, 1);
  return text + "</" + pszBlock + ">";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CfgSuccessionTest,
    ::testing::Values(
        // Only the DDNS count keeps its not-sent value, -1.
        SuccessionCase{"network_block_with_one_child",
                       101,
                       0xFFFFFFFF,
                       20152,
                       WholeElement("NetCfg", CfgTest::NetCfgParts()),
                       "<NetCfg>\n    <DHCPState DhcpState=\"7\" />\n</NetCfg>",
                       {U32(0, 1), U32(12, 1), I32(16, 7), I32(324, -1)}},
        SuccessionCase{"network_block_without_element",
                       101,
                       0xFFFFFFFF,
                       20152,
                       WholeElement("NetCfg", CfgTest::NetCfgParts()),
                       "",
                       {I32(324, -1)}},
        SuccessionCase{"services_block_with_time_server_only",
                       103,
                       0xFFFFFFFF,
                       2412,
                       WholeElement("NetManager", CfgTest::NetManagerParts()),
                       "<NetManager>\n    <NetNTP Enable=\"1\" NtpHostAddress=\"ntp.example.org\" "
                       "NtpHostPort=\"123\" AutoRegIntervals=\"60\" />\n</NetManager>",
                       {U32(0, 1), U32(544, 1), I32(548, 1), Text(552, "ntp.example.org"),
                        CfgTest::U16(808, 123), I32(812, 60)}},
        SuccessionCase{"time_block_without_element",
                       111,
                       0xFFFFFFFF,
                       24,
                       "<SySTime Year=\"2024\" Month=\"2\" Day=\"29\" Hour=\"23\" Minute=\"59\" "
                       "Second=\"58\" />",
                       "",
                       {}},
        SuccessionCase{
            "part_without_element", 101, 0x40, 17032, CfgTest::DdnsElement(), "", {I32(4, -1)}}),
    [](const ::testing::TestParamInfo<SuccessionCase>& info) { return info.param.pszName; });

// An array entry one reply lacked is still sent by a later set that holds it.
TEST(CfgTranslationTest, EntryMissingFromOneReplyIsSentLater) {
  std::string element = CfgTest::DdnsElement();
  const std::string missing = "        <DDNS_3 />\n";
  element.erase(element.find(missing), missing.size());
  CLogCapture log;
  auto pReply = CfgTest::DecodeGetReply(CfgTest::GetReplyBody(101, 0x40, 17032, element));
  ASSERT_NE(nullptr, pReply);
  EXPECT_EQ(1u, log.Count("Failed"));

  Bytes record = CfgTest::RecordImage(
      17032, {U32(0, 1), I32(4, 1), U32(8 + 3 * 532, 1), Text(8 + 3 * 532 + 12, "dyndns")});
  CfgTest::EncodedSet encoded = CfgTest::EncodeSet(102, 0x40, record, 17032);
  EXPECT_NE(
      std::string::npos,
      encoded.strBody.find("<DDNS_3 DdnsEnable=\"0\" DdnsState=\"0\" ProtocolName=\"dyndns\""));
}

// Gets of several devices at once on several threads: each record is its own device's.
TEST(CfgTranslationTest, ConcurrentGetsKeepTheirDevicesApart) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 40;
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &mismatches] {
      std::string address = "10.0.0." + std::to_string(t + 1);
      std::string body = CfgTest::GetReplyBody(
          101, 0xFFFFFFFF, 20152,
          t % 2 == 0 ? "<NetCfg>\n    <NetEth IPAddress=\"" + address +
                           "\" SubnetMask=\"255.0.0.0\" Gateway=\"10.0.0.254\" MacAddress=\"m\" "
                           "/>\n</NetCfg>"
                     : "<NetCfg>\n    <HttpCfg HttpPort=\"" + std::to_string(8000 + t) +
                           "\" />\n</NetCfg>");
      Bytes expected = CfgTest::RecordImage(
          20152,
          t % 2 == 0
              ? std::vector<Field>{U32(0, 1), U32(20, 1), Text(24, address), Text(40, "255.0.0.0"),
                                   Text(56, "10.0.0.254"), Text(72, "m"), I32(324, -1)}
              : std::vector<Field>{U32(0, 1), U32(17352, 1),
                                   CfgTest::U16(17360, static_cast<uint16_t>(8000 + t)),
                                   I32(324, -1)});
      for (int i = 0; i < kRounds; ++i) {
        auto pReply = CfgTest::DecodeGetReply(body);
        if (pReply == nullptr || CfgTest::RecordOf(*pReply, 20152) != expected) ++mismatches;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(0, mismatches.load());
}

}  // namespace
