#include <gtest/gtest.h>

#include <string>

#include "CfgBlockTestSupport.h"
#include "CfgGoldenCases.h"

namespace {

using CfgTest::Bytes;
using CfgTest::RecordImage;
using CfgTest::Text;
using CfgTest::U16;
using CfgTest::U32;
using CfgTest::XmlNode;

// The guard block reads "Device", "Channel", "Alarmin", "Alarmout" up to the first missing one and
// traces every status it hands over, valid flag first.
TEST(CfgQuorraGuardTest, ReplyWithoutAlarmOutputsIsInvalidButFilled) {
  XmlNode block = CfgTest::QuorraGuardElement();
  block.children.pop_back();
  CLogCapture log;
  CfgTest::DecodedGet got = CfgTest::GetFromReply(402, 0xFFFFFFFF, 332, block.Text());
  EXPECT_EQ(0, got.iTranslationResult);
  Bytes expected = RecordImage(332, CfgTest::QuorraGuardFields());
  std::fill_n(expected.begin(), 4, 0);
  std::fill(expected.begin() + 268, expected.end(), 0);
  EXPECT_EQ(expected, got.record);
  EXPECT_EQ(1u, log.Count("Track"));
  // The trace line, then valid and status of the device and of the 40 entries.
  EXPECT_EQ(83u, log.Count("CfgCodecQuorraGuard.cpp"));
}

TEST(CfgQuorraGuardTest, MissingDeviceStopsTheBlock) {
  XmlNode block = CfgTest::QuorraGuardElement();
  block.children.erase(block.children.begin());
  CfgTest::DecodedGet got = CfgTest::GetFromReply(402, 0xFFFFFFFF, 332, block.Text());
  EXPECT_EQ(Bytes(332, 0), got.record);
}

// The array's element alone makes the block valid; the entries the reply lacks read invalid.
TEST(CfgQuorraFTPTest, FourServersOfSixteen) {
  XmlNode list("ftp");
  for (int i = 0; i < 4; ++i) {
    list.Child(XmlNode("ftp_" + std::to_string(i))
                   .Attr("sAddress", "h" + std::to_string(i))
                   .Attr("nPort", 21 + i)
                   .Attr("sUsername", "u")
                   .Attr("sPassword", "p")
                   .Attr("sPath", "/"));
  }
  CLogCapture log;
  CfgTest::DecodedGet got =
      CfgTest::GetFromReply(404, 0xFFFFFFFF, 10372, XmlNode("QuorraFTP").Child(list).Text());
  EXPECT_EQ(12u, log.Count("Failed"));
  std::vector<CfgTest::Field> fields = {U32(0, 1)};
  for (uint32_t i = 0; i < 4; ++i) {
    for (const CfgTest::Field& field :
         CfgTest::Shifted({U32(0, 1), Text(4, "h" + std::to_string(i)),
                           U16(260, static_cast<uint16_t>(21 + i)), Text(262, "u"),
                           Text(326, "p"), Text(390, "/")},
                          4 + 648 * i)) {
      fields.push_back(field);
    }
  }
  EXPECT_EQ(RecordImage(10372, fields), got.record);
}

// The record's port is 16 bits: a reply's larger port keeps its low bits, a set sends the port
// without sign.
TEST(CfgQuorraFTPTest, PortIsSixteenBits) {
  std::string element =
      "<QuorraFTP>\n    <ftp>\n        <ftp_0 sAddress=\"a\" nPort=\"70000\" sUsername=\"u\" "
      "sPassword=\"p\" sPath=\"/\" />\n    </ftp>\n</QuorraFTP>";
  CfgTest::DecodedGet got = CfgTest::GetFromReply(404, 0xFFFFFFFF, 10372, element);
  EXPECT_EQ(70000u & 0xFFFF, got.record[4 + 260] | got.record[4 + 261] << 8);

  Bytes record = RecordImage(10372, {U32(0, 1), U32(4, 1), U16(264, 0xFFFF)});
  EXPECT_NE(std::string::npos,
            CfgTest::SetOfRecord(405, 0xFFFFFFFF, record).strElement.find("nPort=\"65535\""));
}

TEST(CfgQuorraTimeTest, InvalidRecordSendsAnEmptyElement) {
  EXPECT_EQ("<QuorraTime />",
            CfgTest::SetOfRecord(407, 0xFFFFFFFF, RecordImage(8, {U32(4, 9)})).strElement);
  EXPECT_EQ(RecordImage(8, {U32(0, 1), U32(4, 0xFFFFFFFF)}),
            CfgTest::GetFromReply(406, 0xFFFFFFFF, 8, "<QuorraTime nMode=\"-1\" />").record);
}

// The three blocks are whole only, and unlisted values fail without a line.
TEST(CfgQuorraTest, PartsAreRefusedSilently) {
  for (uint32_t dwGet : {402u, 404u, 406u}) {
    SCOPED_TRACE(dwGet);
    CLogCapture log;
    EXPECT_EQ(1, CfgTest::GetFromReply(dwGet, 0x1, 8, "<QuorraTime nMode=\"1\" />").iTranslationResult);
    EXPECT_EQ(1, CfgTest::SetOfRecord(dwGet + 1, 0x1, Bytes(8, 1)).iTranslationResult);
    EXPECT_EQ(0u, log.Count("Failed"));
  }
}

}  // namespace
