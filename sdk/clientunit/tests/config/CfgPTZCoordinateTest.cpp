#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CPacketPTZCoodinate.h"
#include "CSerializeXML.h"
#include "CfgBlockTestSupport.h"
#include "CfgGoldenCases.h"
#include "TCfgCodec.h"

namespace {

using CfgTest::Bytes;
using CfgTest::F32;
using CfgTest::I32;
using CfgTest::RecordImage;
using CfgTest::U32;
using CmdPacket::CPacketPTZCoodinate;
using CmdPacket::TCfgCodec;
using SerializeObject::CSerializeXML;

// The part codec the decoder and PTZ extension block lists for its part 5, run on a reply body's
// "GetCfgReply" element as the translation runs it.
Bytes Decode(const std::string& strElement) {
  std::string body = "<Command ID=\"15\"><GetCfgReply>" + strElement + "</GetCfgReply></Command>";
  std::vector<char> text(body.begin(), body.end());
  text.push_back('\0');
  CSerializeXML xml;
  EXPECT_EQ(0, xml.Initialize(text.data(), static_cast<uint32_t>(text.size()),
                              CSerializeXML::eModeDecode));
  // Enter "GetCfgReply" as the reply packet does before the translation runs.
  struct CReply : SerializeObject::ISerializeXMLObject {
    int Serialize(CSerializeXML& inner) override {
      record.assign(20, 0xEE);
      return TCfgCodec<CPacketPTZCoodinate>::PacketToStruct(inner, nullptr, record.data());
    }
    int GetCaption(const char*& pszCaption) const override {
      pszCaption = "GetCfgReply";
      return 0;
    }
    Bytes record;
  } reply;
  xml.Serialize(reply);
  return reply.record;
}

// The element the codec writes for a record, on its own.
std::string Encode(const Bytes& record) {
  std::vector<char> buffer(4096);
  CSerializeXML xml;
  xml.Initialize(buffer.data(), static_cast<uint32_t>(buffer.size()), CSerializeXML::eModeEncode);
  xml.SetAttributeValue("15");
  TCfgCodec<CPacketPTZCoodinate>::StructToPacket(xml, "IgnoredCaption", record.data());
  if (xml.Flush() != 0) return {};
  std::string text(buffer.data());
  std::size_t begin = text.find("<CPacketPTZCoodinate");
  std::size_t end = text.find("/>", begin);
  return begin == std::string::npos ? text : text.substr(begin, end + 2 - begin);
}

TEST(CfgPTZCoordinateTest, PositionRoundTripsBitForBit) {
  Bytes record = RecordImage(20, {U32(0, 1), F32(4, 123.5f), F32(8, -45.25f), F32(12, 2.875f),
                                  I32(16, -2)});
  std::string element = Encode(record);
  EXPECT_EQ(
      "<CPacketPTZCoodinate H_coordinate=\"123.500000\" V_coordinate=\"-45.250000\" "
      "multiplecoord=\"2.875000\" Orientation=\"-2\" />",
      element);
  EXPECT_EQ(record, Decode(element));
}

// Reading stops at the first missing attribute: invalid, the later values 0.
TEST(CfgPTZCoordinateTest, PartialPositionIsInvalid) {
  EXPECT_EQ(RecordImage(20, {F32(4, 1.5f), F32(8, 2.5f)}),
            Decode("<CPacketPTZCoodinate H_coordinate=\"1.5\" V_coordinate=\"2.5\" "
                   "Orientation=\"3\" />"));
  EXPECT_EQ(Bytes(20, 0), Decode("<Other H_coordinate=\"1.5\" />"));
}

TEST(CfgPTZCoordinateTest, InvalidRecordWritesAnEmptyElement) {
  EXPECT_EQ("<CPacketPTZCoodinate />",
            Encode(RecordImage(20, {U32(0, 0), F32(4, 1.0f), I32(16, 4)})));
}

}  // namespace
