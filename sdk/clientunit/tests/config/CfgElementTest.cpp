/*
 * Checks how configuration elements cross between fixed-size binary records and XML text, mostly
 * where the text is incomplete or the record is marked invalid. PartFromReply takes an element
 * through a get reply and hands back the record bytes; ElementOfSet takes a record through a set
 * and hands back the element lines. The parameterised suite and several single tests compare those
 * results with images built by RecordImage. The remaining tests drive packet objects directly,
 * with XmlTest::Decode and XmlTest::Encode for the XML, to check captions, copying and the
 * schedule's slot text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../serialize/XmlTestSupport.h"
#include "../api/LogCapture.h"
#include "CPacketNetCfg.h"
#include "CPacketNetEML_1.h"
#include "CPacketNetEth.h"
#include "CPacketSetCfgReply.h"
#include "CPacketTime.h"
#include "CPacketTimeSchedule.h"
#include "CPacketWorkMode.h"
#include "CfgTestSupport.h"

namespace {

using CfgTest::Bytes;
using CfgTest::I32;
using CfgTest::Text;
using CfgTest::U16;
using CfgTest::U32;

// A part's record as a get decodes it from a reply carrying the element.
Bytes PartFromReply(uint32_t dwGetCommand, uint32_t dwAssistCommand, uint32_t dwSize,
                    const std::string& strElement) {
  auto pReply = CfgTest::DecodeGetReply(
      CfgTest::GetReplyBody(dwGetCommand, dwAssistCommand, dwSize, strElement));
  // A reply that does not decode gives an empty record, which differs from an image of non-zero
  // size, so the caller's comparison fails instead of a null pointer being followed.
  if (pReply == nullptr) return {};
  return CfgTest::RecordOf(*pReply, dwSize);
}

// The element lines a set writes for a record (what follows the envelope inside "SetCfg").
std::string ElementOfSet(uint32_t dwSetCommand, uint32_t dwAssistCommand, const Bytes& record) {
  std::string body = CfgTest::EncodeSet(dwSetCommand, dwAssistCommand, record,
                                        static_cast<uint32_t>(record.size()))
                         .strBody;
  // The search for the tag end starts at "<CfgInfo", so a self-closing tag before the envelope is
  // not picked up. Adding 3 steps over "/>" and its newline. This relies on the envelope being
  // written as a self-closing tag.
  std::size_t begin = body.find("/>\n", body.find("<CfgInfo")) + 3;
  // The four spaces belong to the closing tag's own indentation. Cutting before them leaves the
  // element lines with their eight leading spaces and their last newline, which is why the
  // expected texts below have both.
  std::size_t end = body.rfind("    </SetCfg>");
  return body.substr(begin, end - begin);
}

// Decoding stops at the first missing attribute, so the element stays invalid and the fields
// after it keep their reset values even when the reply carries them.
struct PartialCase {
  const char* pszName;
  uint32_t dwGetCommand;
  uint32_t dwAssistCommand;
  // Size of the part's record in bytes. It goes into the reply, sets how many bytes are taken from
  // the decoded packet and sizes the expected image, so all three agree.
  uint32_t dwSize;
  std::string strElement;
  // Only the fields that differ from 0 need listing. Where no field at offset 0 is given, the case
  // also demands that the valid word stays 0.
  std::vector<CfgTest::Field> fields;
  std::size_t failedLines = 0;  // one per array entry the reply lacks
};
// GoogleTest finds this overload through the type's namespace and prints the case name in failure
// messages instead of a dump of the struct's bytes.
void PrintTo(const PartialCase& param, std::ostream* pStream) { *pStream << param.pszName; }

class CfgPartialElementTest : public ::testing::TestWithParam<PartialCase> {};

TEST_P(CfgPartialElementTest, ReadsUpToTheFirstMissingAttribute) {
  const PartialCase& partial = GetParam();
  // Must exist before the reply is decoded, so that the lines logged during decoding are counted.
  CLogCapture log;
  EXPECT_EQ(CfgTest::RecordImage(partial.dwSize, partial.fields),
            PartFromReply(partial.dwGetCommand, partial.dwAssistCommand, partial.dwSize,
                          partial.strElement));
  EXPECT_EQ(partial.failedLines, log.Count("Failed"));
}

// Offsets are relative to the part's own record. In the accounts case the missing count reads -1
// rather than 0, the account at offset 8 is still read, and DDNS_1 to DDNS_31 give the 31 log
// lines. In the connection case reading stops at SSID, yet the key block at 168 is read and valid;
// its last key sits at 176 + 4 * 132 = 704. The time record has no valid word, so Year is at 0.
// The 32-byte agent field keeps 31 of 40 characters plus the terminator.
INSTANTIATE_TEST_SUITE_P(
    Cases, CfgPartialElementTest,
    ::testing::Values(
        PartialCase{"first_attribute_missing",
                    101,
                    0x4,
                    72,
                    "<NetEth SubnetMask=\"255.255.255.0\" Gateway=\"192.168.1.1\" "
                    "MacAddress=\"00:11:22:33:44:55\" />",
                    {}},
        PartialCase{"second_of_fifteen_missing",
                    103,
                    0x20,
                    628,
                    "<NetEML_1 EmlEnable=\"1\" Protocol=\"3\" SmtpAuth=\"4\" SmtpTLS=\"5\" "
                    "Timeout=\"6\" SmtpServer=\"mail.example.com\" SmtpPort=\"465\" />",
                    {I32(4, 1)}},
        PartialCase{"count_missing_accounts_read",
                    101,
                    0x40,
                    17032,
                    "<DDNSCfg>\n    <DDNS>\n        <DDNS_0 DdnsEnable=\"1\" DdnsState=\"2\" "
                    "ProtocolName=\"p\" UserName=\"u\" UserPassword=\"w\" DomainName=\"d\" "
                    "RegisterPort=\"1\" AutoRegIntervals=\"2\" />\n    </DDNS>\n</DDNSCfg>",
                    {I32(4, -1), U32(8, 1), I32(12, 1), I32(16, 2), Text(20, "p"), Text(148, "u"),
                     Text(212, "w"), Text(276, "d"), U16(532, 1), I32(536, 2)},
                    31},
        PartialCase{"upnp_without_reserve_element",
                    101,
                    0x40000,
                    104,
                    "<UPNPConfig Enable=\"1\" WanAddress=\"w\" LocalHttp=\"2\" ExportHttp=\"3\" "
                    "HttpState=\"4\" LocalMobile=\"5\" ExportMobile=\"6\" MobileState=\"7\" "
                    "LocalCommand=\"8\" ExportCommand=\"9\" CommandState=\"10\" LocalMedia=\"11\" "
                    "ExportMedia=\"12\" MediaState=\"13\" />",
                    {I32(4, 1), Text(8, "w"), I32(24, 2), I32(28, 3), I32(32, 4), I32(36, 5),
                     I32(40, 6), I32(44, 7), I32(48, 8), I32(52, 9), I32(56, 10), I32(60, 11),
                     I32(64, 12), I32(68, 13)}},
        PartialCase{"mobile_settings_without_child", 101, 0x200, 12, "<MobileCfg />", {}},
        PartialCase{"connection_keys_without_connection",
                    101,
                    0x10000,
                    836,
                    "<WIFIConnect Connect=\"1\">\n    <WIFIKeyCfg DefKeyID=\"2\">\n"
                    "        <Key Key=\"k\" />\n    </WIFIKeyCfg>\n</WIFIConnect>",
                    {I32(4, 1), U32(168, 1), I32(172, 2), U32(704, 1), Text(708, "k")}},
        PartialCase{"time_without_clock_of_day",
                    111,
                    0xFFFFFFFF,
                    24,
                    "<SySTime Year=\"2024\" Month=\"5\" Day=\"6\" />",
                    {I32(0, 2024), I32(4, 5), I32(8, 6)}},
        PartialCase{
            "long_text_cut_to_its_field",
            103,
            0x80,
            300,
            "<SHFerrow Enable=\"1\" AlarmAgentID=\"" + std::string(40, 'a') +
                "\" AlarmHostAddress=\"h\" AlarmHostPort=\"1\" />",
            {U32(0, 1), I32(4, 1), Text(8, std::string(31, 'a')), Text(40, "h"), U16(296, 1)}},
        PartialCase{"unsigned_text_beyond_the_signed_range_saturates",
                    103,
                    0x40,
                    8,
                    "<NetCMSForProtocol CMSProtocol=\"4294967295\" />",
                    {U32(0, 1), U32(4, 0x7FFFFFFF)}}),
    [](const ::testing::TestParamInfo<PartialCase>& info) { return info.param.pszName; });

// Unlike a missing attribute of the element itself, a gap among the reserve words does not end the
// reading. Word i lies at 72 + 4 * i, so the absent Reserve_3 leaves 0 at 84 while Reserve_2 at 80
// and Reserve_4 at 88 keep their values.
TEST(CfgElementTest, ReserveEntryMissingIsLoggedAndTheElementStaysValid) {
  CLogCapture log;
  Bytes record = PartFromReply(
      101, 0x40000, 104,
      "<UPNPConfig Enable=\"1\" WanAddress=\"w\" LocalHttp=\"2\" ExportHttp=\"3\" HttpState=\"4\" "
      "LocalMobile=\"5\" ExportMobile=\"6\" MobileState=\"7\" LocalCommand=\"8\" "
      "ExportCommand=\"9\" CommandState=\"10\" LocalMedia=\"11\" ExportMedia=\"12\" "
      "MediaState=\"13\"><Reserve Reserve_0=\"1\" Reserve_1=\"2\" Reserve_2=\"3\" Reserve_4=\"5\" "
      "Reserve_5=\"6\" Reserve_6=\"7\" Reserve_7=\"8\" /></UPNPConfig>");
  // Stops the test when the reply did not decode, because the word checks below read through a raw
  // pointer and need all 104 bytes.
  ASSERT_EQ(104u, record.size());
  EXPECT_EQ(1u, CfgTest::WordAt(record.data(), 0));
  EXPECT_EQ(3u, CfgTest::WordAt(record.data(), 80));
  EXPECT_EQ(0u, CfgTest::WordAt(record.data(), 84));
  EXPECT_EQ(5u, CfgTest::WordAt(record.data(), 88));
  EXPECT_EQ(1u, log.Count("Failed"));
}

// On a set only elements whose valid flag is 1 carry values; the others are written empty.
TEST(CfgElementTest, SetWritesValuesOnlyForValidElements) {
  // With the block's own flag 0 not even the names of its children are written.
  EXPECT_EQ("        <NetCfg />\n", ElementOfSet(102, 0xFFFFFFFF, Bytes(20152, 0)));

  // The children in the order the set writes them. This is not the order of the record: NetEth
  // comes first here but sits at offset 20, behind DHCPCfg and DHCPState.
  const char* const kChildren[] = {"NetEth",
                                   "PPPoEIF",
                                   "DHCPCfg",
                                   "DHCPState",
                                   "PPPoECfg",
                                   "DNSCfg",
                                   "DDNSCfg",
                                   "HttpCfg",
                                   "ListenPortCfg",
                                   "MobileCfg",
                                   "AutoDetect",
                                   "WIFINetEth",
                                   "WIFIAccessPointCFG",
                                   "WIFIConnect",
                                   "WIFIDHCPState",
                                   "WIFIDNSCfg",
                                   "WIFIStatus",
                                   "WIFIDHCPCfg",
                                   "UPNPConfig"};
  std::string expected = "<NetCfg>\n";
  for (const char* pszChild : kChildren) expected += std::string("    <") + pszChild + " />\n";
  expected += "</NetCfg>\n";
  EXPECT_EQ(CfgTest::Indented(expected, 2),
            ElementOfSet(102, 0xFFFFFFFF, CfgTest::RecordImage(20152, {U32(0, 1)})));

  std::string withAddresses = expected;
  // "<NetEth />" is 10 characters long, and its opening bracket keeps the search from matching
  // WIFINetEth. The record sets NetEth's flag at 20 and its address at 20 + 4 = 24; the three
  // texts left empty are still written, as empty attributes.
  withAddresses.replace(
      withAddresses.find("<NetEth />"), 10,
      "<NetEth IPAddress=\"1.2.3.4\" SubnetMask=\"\" Gateway=\"\" MacAddress=\"\" />");
  EXPECT_EQ(
      CfgTest::Indented(withAddresses, 2),
      ElementOfSet(102, 0xFFFFFFFF,
                   CfgTest::RecordImage(20152, {U32(0, 1), U32(20, 1), Text(24, "1.2.3.4")})));

  // A flag of 2 is not 1.
  EXPECT_EQ("        <NetEth />\n",
            ElementOfSet(102, 0x4, CfgTest::RecordImage(72, {U32(0, 2), Text(4, "1.2.3.4")})));
}

// The word at offset 4 is dropped both ways: a 7 in the record is not sent, and an extra attribute
// in the reply does not reach the record.
TEST(CfgElementTest, HttpWordBeforeThePortIsNotCarried) {
  EXPECT_EQ("        <HttpCfg HttpPort=\"80\" />\n",
            ElementOfSet(102, 0x80, CfgTest::RecordImage(12, {U32(0, 1), U32(4, 7), U16(8, 80)})));
  EXPECT_EQ(CfgTest::RecordImage(12, {U32(0, 1), U16(8, 80)}),
            PartFromReply(101, 0x80, 12, "<HttpCfg Reserved=\"7\" HttpPort=\"80\" />"));
}

// The time record has no valid word that could mark it empty, so even an all-zero record is sent
// with its six attributes.
TEST(CfgElementTest, TimeIsAlwaysSentWhole) {
  EXPECT_EQ(
      "        <SySTime Year=\"0\" Month=\"0\" Day=\"0\" Hour=\"0\" Minute=\"0\" Second=\"0\" />\n",
      ElementOfSet(112, 0xFFFFFFFF, Bytes(24, 0)));
}

TEST(CfgElementTest, TimeTakesItsNameFromItsCaptionAndCopiesOnlyValues) {
  CmdPacket::CPacketTime loginTime;
  // The caption becomes the element name on encoding, so one type can serve several elements.
  loginTime.SetCaption("LoginTime");
  loginTime.m_record.Year = 2023;
  EXPECT_EQ(XmlTest::kDeclaration +
                "<Command ID=\"1\">\n    <LoginTime Year=\"2023\" Month=\"0\" Day=\"0\" Hour=\"0\" "
                "Minute=\"0\" Second=\"0\" />\n</Command>\n",
            XmlTest::Encode(loginTime));
  CmdPacket::CPacketTime copy;
  ASSERT_EQ(0, loginTime.CopyTo(&copy));
  EXPECT_EQ(2023, copy.m_record.Year);
  const char* pszCaption = nullptr;
  ASSERT_EQ(0, copy.GetCaption(pszCaption));
  // The copy still has the default caption, although its source was renamed before copying.
  EXPECT_STREQ("SySTime", pszCaption);
  // The caption is held in the packet's own buffer, cut to 31 characters; the temporary string is
  // gone after this statement. The pointer is therefore fetched again before the next check.
  copy.SetCaption(std::string(40, 'x').c_str());
  ASSERT_EQ(0, copy.GetCaption(pszCaption));
  EXPECT_EQ(std::string(31, 'x'), pszCaption);
  CmdPacket::CPacketSetCfgReply other;
  // A target of another packet type is refused with 1.
  EXPECT_EQ(1, loginTime.CopyTo(&other));
}

TEST(CfgElementTest, ElementCopyTakesTheValidFlagAndFieldsButNotTheCaption) {
  CmdPacket::CPacketNetEth source;
  source.SetCaption("WIFINetEth");
  source.m_record.Valid = 1;
  std::strcpy(source.m_record.IPAddress, "10.1.1.1");
  CmdPacket::CPacketNetEth target;
  // Both captions are set explicitly and differ, so a copy that carried the name along would show
  // up as "WIFINetEth" in the target.
  target.SetCaption("NetEth");
  ASSERT_EQ(0, source.CopyTo(&target));
  EXPECT_EQ(1u, target.m_record.Valid);
  EXPECT_STREQ("10.1.1.1", target.m_record.IPAddress);
  const char* pszCaption = nullptr;
  ASSERT_EQ(0, target.GetCaption(pszCaption));
  EXPECT_STREQ("NetEth", pszCaption);
  CmdPacket::CPacketNetCfg other;
  EXPECT_EQ(1, source.CopyTo(&other));
}

// The serialiser is passed on as constructed, set neither to read nor to write. The call still
// returns 0, so the log line is the only sign that nothing was done.
TEST(CfgElementTest, SerialiserWithoutModeIsLoggedAndChangesNothing) {
  CmdPacket::CPacketNetEML_1 element;
  element.m_record.EmlEnable = 5;
  SerializeObject::CSerializeXML xml;
  CLogCapture log;
  EXPECT_EQ(0, element.Serialize(xml));
  EXPECT_EQ(5, element.m_record.EmlEnable);
  EXPECT_EQ(1u, log.Count("Failed"));
}

// The week schedule's text: one character per slot counted from the digit zero.
class CfgTimeScheduleTest : public ::testing::Test {
 protected:
  // The caption has to match the element name that Holder writes, since decoding looks the element
  // up by it.
  CfgTimeScheduleTest() { m_schedule.SetCaption("RecordTime"); }
  std::string Holder(const std::string& strAttributes) {
    return "<Command ID=\"1\"><RecordTime " + strAttributes + " /></Command>";
  }
  // Views the 7 by 288 schedule as one run of 2016 bytes, so that slot k of the text can be
  // compared with byte k.
  const unsigned char* Slots() const {
    return reinterpret_cast<const unsigned char*>(&m_schedule.m_record.Schedule);
  }
  CmdPacket::CPacketTimeSchedule m_schedule;
};

TEST_F(CfgTimeScheduleTest, FullTextGivesTheSlotsAndEncodesBackTheSame) {
  std::string strSetType;
  // The last slot of each 288-slot row is set as well as every seventh slot, so that a wrong row
  // length would move the marks. Slot 2015 is row 6, column 287, because 6 * 288 + 287 = 2015.
  for (int k = 0; k < 2016; ++k) strSetType += (k % 7 == 0 || k % 288 == 287) ? '1' : '0';
  ASSERT_EQ(0, XmlTest::Decode(Holder("SetType=\"" + strSetType + "\" State=\"3\""), m_schedule));
  EXPECT_EQ(1u, m_schedule.m_record.Valid);
  EXPECT_EQ(3, m_schedule.m_record.State);
  EXPECT_EQ(1, m_schedule.m_record.Schedule[0][0]);
  EXPECT_EQ(0, m_schedule.m_record.Schedule[0][1]);
  EXPECT_EQ(1, m_schedule.m_record.Schedule[6][287]);
  EXPECT_EQ(XmlTest::kDeclaration + "<Command ID=\"1\">\n    <RecordTime SetType=\"" + strSetType +
                "\" State=\"3\" />\n</Command>\n",
            XmlTest::Encode(m_schedule));
}

// Each character gives its distance from '0', so "0123456789" fills the first ten slots with 0 to
// 9. Encoding pads with 2006 zeros to reach 2016 characters.
TEST_F(CfgTimeScheduleTest, ShortTextLeavesTheRestZeroAndIsWrittenInFull) {
  ASSERT_EQ(0, XmlTest::Decode(Holder("SetType=\"0123456789\" State=\"1\""), m_schedule));
  EXPECT_EQ(1u, m_schedule.m_record.Valid);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(k, Slots()[k]);
  // ASSERT ends the test at the first wrong slot instead of reporting up to 2006 of them.
  for (int k = 10; k < 2016; ++k) ASSERT_EQ(0, Slots()[k]) << k;
  std::string text = XmlTest::Encode(m_schedule);
  EXPECT_NE(std::string::npos, text.find("SetType=\"0123456789" + std::string(2006, '0') + "\""));
}

TEST_F(CfgTimeScheduleTest, MissingAttributesLeaveItInvalid) {
  ASSERT_EQ(0, XmlTest::Decode(Holder("SetType=\"11\""), m_schedule));
  EXPECT_EQ(0u, m_schedule.m_record.Valid);
  // The slots were read before the missing State ended the reading, so they stay although the
  // element is invalid.
  EXPECT_EQ(1, Slots()[1]);
  // Decodes into the same object on purpose: slot 1 was 1 and must now read 0, which shows that
  // decoding resets the record first. State is read after SetType, so it stays 0 here even though
  // it is present.
  ASSERT_EQ(0, XmlTest::Decode(Holder("State=\"2\""), m_schedule));
  EXPECT_EQ(0u, m_schedule.m_record.Valid);
  EXPECT_EQ(0, m_schedule.m_record.State);
  EXPECT_EQ(0, Slots()[1]);
  EXPECT_EQ(XmlTest::kDeclaration + "<Command ID=\"1\">\n    <RecordTime />\n</Command>\n",
            XmlTest::Encode(m_schedule));
}

// The element and its only attribute share one name, and a negative value survives both
// directions.
TEST(CfgElementTest, WorkModeIsOneAttributeNamedByItsContainer) {
  CmdPacket::CPacketWorkMode workMode;
  workMode.SetCaption("WorkMode");
  ASSERT_EQ(0,
            XmlTest::Decode("<Command ID=\"1\"><WorkMode WorkMode=\"-2\" /></Command>", workMode));
  EXPECT_EQ(1u, workMode.m_record.Valid);
  EXPECT_EQ(-2, workMode.m_record.WorkMode);
  EXPECT_EQ(
      XmlTest::kDeclaration + "<Command ID=\"1\">\n    <WorkMode WorkMode=\"-2\" />\n</Command>\n",
      XmlTest::Encode(workMode));
}

}  // namespace
