#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CfgGoldenCases.h"
#include "CfgTestSupport.h"
#include "CfgXmlElement.h"

namespace {

using CfgTest::Bytes;
using CfgTest::Field;
using CfgTest::I32;
using CfgTest::U32;
using CfgTest::XmlElement;
namespace Golden = CfgTest::DeviceGolden;

// Shields without "SetDellocal": invalid, the value reads as not sent and the 32 shields that
// follow in the group are not read, although the reply carries them.
TEST(CfgDecoderTest, ShieldsWithoutSetDellocalAreNotRead) {
  std::vector<Field> unused;
  std::string strElement = Golden::PtzShield(unused, 0).Print();
  const std::string strAttribute = " SetDellocal=\"3\"";
  strElement.erase(strElement.find(strAttribute), strAttribute.size());
  auto pReply = CfgTest::DecodeGetReply(CfgTest::GetReplyBody(115, 3, 1296, strElement));
  ASSERT_NE(nullptr, pReply);
  EXPECT_EQ(CfgTest::RecordImage(1296, {I32(4, 1), I32(8, 2), I32(12, -1)}),
            CfgTest::RecordOf(*pReply, 1296));
}

// A decoder channel whose name is missing but whose serial line is complete is valid.
TEST(CfgDecoderTest, ChannelWithSerialLineAndNoNameIsValid) {
  XmlElement decoders("Decoder");
  decoders.Child(XmlElement("Decoder_0")
                     .Child(XmlElement("Serial")
                                .Attr("BaudRate", 4800)
                                .Attr("ComType", 1)
                                .Attr("DataBit", 7)
                                .Attr("nDecoderAddress", 2)
                                .Attr("Flowcontrol", 0)
                                .Attr("Parity", 1)
                                .Attr("StopBit", 2)));
  for (int i = 1; i < 16; ++i) decoders.Child(XmlElement("Decoder_" + std::to_string(i)));
  auto pReply = CfgTest::DecodeGetReply(CfgTest::GetReplyBody(
      115, 0xFFFFFFFF, 8848, XmlElement("DecoderCfg").Child(decoders).Print()));
  ASSERT_NE(nullptr, pReply);
  EXPECT_EQ(
      CfgTest::RecordImage(8848, {U32(0, 1), U32(4, 1), U32(56, 1), I32(60, 4800), I32(64, 7),
                                  I32(68, 2), I32(72, 1), I32(76, 0), I32(80, 2), I32(84, 1)}),
      CfgTest::RecordOf(*pReply, 8848));
}

// A channel's own PTZ action stays in the caller's record: it is neither sent nor read back.
TEST(CfgDecoderTest, PerChannelActionIsNotExchanged) {
  std::vector<Field> fields = {U32(0, 1),   U32(4, 1),  CfgTest::Text(8, "PELCO-D"),
                               U32(88, 1),  I32(92, 1), I32(96, 2),
                               I32(100, 3), I32(104, 4)};
  std::string strBody =
      CfgTest::EncodeSet(116, 0xFFFFFFFF, CfgTest::RecordImage(8848, fields), 8848).strBody;
  EXPECT_NE(std::string::npos, strBody.find("<Decoder_0 PTZName=\"PELCO-D\">"));
  EXPECT_EQ(std::string::npos, strBody.find("Cycle=\"2\""));
}

}  // namespace
