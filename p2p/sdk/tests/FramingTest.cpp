// Packet framing and the TLV codec against the byte layouts of the protocol, written out by hand
// here rather than made by the encoder under test.

#include <gtest/gtest.h>

#include <numeric>

#include "CScriptedTransmitter.h"
#include "VexoSockStream.h"
#include "VexoTLVCmdParser.h"
#include "VexoTLVRecords.h"
#include "VexoTestKit.h"
#include "VexoWire.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes LengthWord(uint32_t dwLength) {
  return {static_cast<uint8_t>(dwLength >> 24), static_cast<uint8_t>(dwLength >> 16),
          static_cast<uint8_t>(dwLength >> 8), static_cast<uint8_t>(dwLength)};
}
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes result;
  for (const Bytes& part : parts) result.insert(result.end(), part.begin(), part.end());
  return result;
}
Bytes Tlv(uint16_t wType, const Bytes& value, int iLength = -1) {
  const uint16_t wLength = static_cast<uint16_t>(iLength < 0 ? value.size() : iLength);
  return Concat({{static_cast<uint8_t>(wType), static_cast<uint8_t>(wType >> 8),
                  static_cast<uint8_t>(wLength), static_cast<uint8_t>(wLength >> 8)},
                 value});
}

struct StreamFixture : ::testing::Test {
  std::shared_ptr<VexoTest::CScriptedTransmitter::CScript> pScript =
      std::make_shared<VexoTest::CScriptedTransmitter::CScript>();
  VexoTLVCmdSockStream stream;
  VexoTimeout timeout{0, 20000};
  void SetUp() override {
    ASSERT_EQ(stream.openWith(std::make_unique<VexoTest::CScriptedTransmitter>(pScript)), 0);
  }
  void Script(std::vector<Bytes> vecChunks) {
    for (Bytes& chunk : vecChunks) pScript->chunks.push_back(std::move(chunk));
  }
};

struct LengthCase {
  const char* pszName;
  uint32_t dwLength;
  int iStatus;  // of receivePacket
};

class PacketLength : public StreamFixture, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(PacketLength, IsAcceptedOrRefusedAtTheBounds) {
  const LengthCase& c = GetParam();
  VexoTest::CLogCapture log;
  const uint32_t dwBody = c.dwLength >= 4 && c.dwLength <= 512000 ? c.dwLength - 4 : 0;
  Script({LengthWord(c.dwLength), {0x07, 0, 0, 0}, Bytes(dwBody, 0xAB)});
  int iStatus = -2;
  VexoOWSPPacketHeader header;
  const uint8_t* pBody = stream.receivePacket(iStatus, header, &timeout);
  EXPECT_EQ(iStatus, c.iStatus);
  if (c.iStatus == 0) {
    ASSERT_NE(pBody, nullptr);
    EXPECT_EQ(header.m_dwLength, c.dwLength);
    EXPECT_EQ(header.m_dwSequence, 7u);
    EXPECT_EQ(pBody[dwBody - 1], 0xAB);
  } else {
    EXPECT_EQ(pBody, nullptr);
    EXPECT_TRUE(log.Contains("wrong packet Length"));
  }
}

INSTANTIATE_TEST_SUITE_P(Bounds, PacketLength,
                         ::testing::Values(LengthCase{"Four", 4, 258}, LengthCase{"Five", 5, 0},
                                           LengthCase{"Max", 512000, 0},
                                           LengthCase{"AboveMax", 512001, 258}),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(StreamFixture, ZeroLengthWordsAreSkippedAndThreeMakeAnEmptyPacket) {
  // One zero word, then a packet of length 10.
  Script({LengthWord(0), LengthWord(10), {1, 0, 0, 0}, Tlv(42, {1, 0})});
  int iStatus = -2;
  VexoOWSPPacketHeader header;
  ASSERT_NE(stream.receivePacket(iStatus, header, &timeout), nullptr);
  EXPECT_EQ(header.m_dwLength, 10u);
  // Three zero words in a row, then a sequence word: a packet without a body.
  Script({LengthWord(0), LengthWord(0), LengthWord(0), {2, 0, 0, 0}});
  ASSERT_NE(stream.receivePacket(iStatus, header, &timeout), nullptr);
  EXPECT_EQ(iStatus, 0);
  EXPECT_EQ(header.m_dwLength, 4u);
  EXPECT_EQ(header.m_dwSequence, 2u);
}

TEST_F(StreamFixture, BytesCutIntoOneByteReadsAreNotLost) {
  const Bytes vecPacket = Concat({LengthWord(4 + 8), {3, 0, 0, 0}, Tlv(42, {1, 0, 0, 0})});
  std::vector<Bytes> vecChunks;
  for (uint8_t byte : vecPacket) vecChunks.push_back({byte});
  Script(vecChunks);
  int iStatus = -2;
  VexoTLVCmdList* pList = stream.receiveCommands(iStatus, &timeout);
  ASSERT_NE(pList, nullptr);
  ASSERT_EQ(pList->size(), 1u);
  const auto* pReply = VexoRecordAs<VexoTLVLoginRSP>((*pList)[0].get());
  ASSERT_NE(pReply, nullptr);
  EXPECT_EQ(pReply->m_payload.result, 1);
}

TEST_F(StreamFixture, SilenceIsAShortReadAndAFailedTransportIsMinusOne) {
  int iStatus = -2;
  VexoOWSPPacketHeader header;
  EXPECT_EQ(stream.receivePacket(iStatus, header, &timeout), nullptr);
  EXPECT_EQ(iStatus, 258);
  pScript->bFailWhenEmpty = true;
  EXPECT_EQ(stream.receivePacket(iStatus, header, &timeout), nullptr);
  EXPECT_EQ(iStatus, -1);
}

TEST_F(StreamFixture, ShortSendBreaksTheStreamAndKeepsTheSequence) {
  VexoTLVTalkREQ talk;
  talk.m_payload.action = 1;
  ASSERT_EQ(stream.sendCommands({&talk}, &timeout), 0);
  EXPECT_EQ(stream.sequence(), 2u);
  EXPECT_EQ(pScript->sent,
            Concat({LengthWord(16), {1, 0, 0, 0}, {0x4B, 0x01, 8, 0}, {0, 0, 0, 0, 1, 0, 0, 0}}));
  pScript->iSendLimit = 5;
  EXPECT_EQ(stream.sendCommands({&talk}, &timeout), 258);
  EXPECT_EQ(stream.sequence(), 2u);
  EXPECT_TRUE(pScript->bClosed) << "half a packet on the wire: the connection is broken";
  EXPECT_EQ(stream.sendCommands({&talk}, &timeout), -1);
}

TEST(TLVRecords, PtzControlGoesOutAsTlvOfLength24) {
  VexoTLVPTZControlREQ command;
  command.m_head.channel = 2;
  command.m_head.cmdCode = 9;
  uint8_t abyParams[16];
  for (int i = 0; i < 4; ++i) VexoWire::PutU32(abyParams + 4 * i, static_cast<uint32_t>(i + 1));
  ASSERT_TRUE(command.setParameters(abyParams, sizeof abyParams));
  uint8_t abyOut[64];
  ASSERT_EQ(command.marshal(abyOut, sizeof abyOut), 28);
  const Bytes vecExpected = {0x33, 0x00, 0x18, 0x00, 0, 0, 0, 0, 0x02, 0x09, 0x10, 0x00,
                             1,    0,    0,    0,    2, 0, 0, 0, 3,    0,    0,    0,
                             4,    0,    0,    0};
  EXPECT_EQ(Bytes(abyOut, abyOut + 28), vecExpected);
}

TEST(TLVRecords, RecordThatDoesNotFitTheBufferIsRefused) {
  VexoTLVFileInfo file;
  uint8_t abyOut[100];
  VexoTest::CLogCapture log;
  EXPECT_EQ(file.marshal(abyOut, sizeof abyOut), -1);
  EXPECT_TRUE(log.Contains("VexoTLVCmd::marshal[")) << "place[line] : message";
  EXPECT_TRUE(log.Contains("given buf is too small"));
}

TEST(TLVRecords, DumpsAreWrittenOnlyWhenAsked) {
  VexoTLVSwitchChannelRSP reply;
  VexoTest::CLogCapture log;
  reply.dump("");
  EXPECT_TRUE(log.Lines().empty()) << "no dump unless asked for";
  {
    VexoTest::CRecordDumps dumps;
    reply.dump("");
  }
  EXPECT_TRUE(log.Contains("VexoTLVSwitchChannelRSP {"));
  const std::size_t lines = log.Lines().size();
  reply.dump("");
  EXPECT_EQ(log.Lines().size(), lines) << "off again";
}

TEST(TLVRecords, LoginDumpLeavesThePasswordOut) {
  VexoTLVLoginREQ login;
  std::strcpy(login.m_payload.userName, "admin");
  std::strcpy(login.m_payload.password, "s3cret-pw");
  VexoTest::CLogCapture log;
  VexoTest::CRecordDumps dumps;
  login.dump("");
  EXPECT_TRUE(log.Contains("userName = admin"));
  EXPECT_TRUE(log.Contains("\"tlv_len\" = 68"));
  for (const std::string& strLine : log.Lines()) {
    EXPECT_EQ(strLine.find("s3cret"), std::string::npos) << strLine;
  }
}

struct ParseFixture : ::testing::Test {
  VexoTLVCmdParser parser;
  VexoTLVCmdList list;
  int Parse(const Bytes& body) { return parser.parse(body.data(), body.size(), list); }
};

TEST_F(ParseFixture, ShortBodiesGiveNothing) {
  EXPECT_EQ(Parse({}), 0);
  EXPECT_EQ(Parse({0x2A, 0, 2, 0}), 0);
  EXPECT_TRUE(list.empty());
}

struct DeviceInfoCase {
  uint16_t wLength;
  const char* pszClass;
};
class DeviceInfoLength : public ParseFixture, public ::testing::WithParamInterface<DeviceInfoCase> {};

TEST_P(DeviceInfoLength, ChoosesTheClassAndTheNextRecordFollowsItsPayload) {
  Bytes vecInfo(GetParam().wLength, 0);
  std::memcpy(vecInfo.data() + 32, "camera", 6);
  vecInfo[68] = 16;  // channelNum
  ASSERT_GT(Parse(Concat({Tlv(70, vecInfo), Tlv(39, {5, 0, 1, 0})})), 0);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_STREQ(list[0]->className(), GetParam().pszClass);
  Bytes vecPayload(list[0]->payloadSize());
  list[0]->marshalPayload(vecPayload.data(), vecPayload.size());
  EXPECT_EQ(vecPayload[68], 16);
  const auto* pVersion = VexoRecordAs<VexoTLVVersionInfoRSP>(list[1].get());
  ASSERT_NE(pVersion, nullptr);
  EXPECT_EQ(pVersion->m_payload.versionMajor, 5);
  EXPECT_EQ(pVersion->m_payload.versionMinor, 1);
}

INSTANTIATE_TEST_SUITE_P(Lengths, DeviceInfoLength,
                         ::testing::Values(DeviceInfoCase{72, "VexoTLVDeviceInfo"},
                                           DeviceInfoCase{74, "VexoTLVDeviceInfo2"}));

TEST_F(ParseFixture, UnknownTypesAreSkippedByTheirLength) {
  // A keep-alive answer with a value that would read as a login reply if it were parsed.
  ASSERT_GT(Parse(Concat({Tlv(57, Tlv(42, {2, 0, 0, 0})), Tlv(42, {1, 0, 0, 0}),
                          Tlv(999, {1, 2, 3, 4})})), 0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(VexoRecordAs<VexoTLVLoginRSP>(list[0].get())->m_payload.result, 1);
}

TEST_F(ParseFixture, FixedRecordShorterThanItsClassFailsThePacket) {
  VexoTest::CLogCapture log;
  EXPECT_EQ(Parse(Tlv(335, Bytes(100, 0))), -1);
  EXPECT_TRUE(log.Contains("fail to unmarshal tlv buf = TLV_T_FILE_INFO"));
}

TEST_F(ParseFixture, WholeFrameOfMoreThan64KiBRunsToTheEndOfThePacket) {
  Bytes vecFrame(100000);
  std::iota(vecFrame.begin(), vecFrame.end(), 0);
  ASSERT_GT(Parse(Concat({Tlv(99, Bytes(12, 0)), Tlv(100, vecFrame, 100000 & 0xFFFF)})), 0);
  ASSERT_EQ(list.size(), 2u);
  const auto& frame = static_cast<const VexoTLVMediaFrame&>(*list[1]);
  EXPECT_EQ(frame.type(), 100);
  EXPECT_EQ(Bytes(frame.data(), frame.data() + frame.dataLength()), vecFrame);
}

struct FragmentCase {
  const char* pszName;
  uint16_t wFirst;
  uint16_t wFrameType;
};
class FragmentAssembly : public ParseFixture, public ::testing::WithParamInterface<FragmentCase> {};

TEST_P(FragmentAssembly, JoinsFragmentsAcrossPacketsIntoOneFrame) {
  const FragmentCase& c = GetParam();
  Bytes vecFrame(50000);
  std::iota(vecFrame.begin(), vecFrame.end(), 7);
  Bytes vecAnnounce(16, 0);
  VexoWire::PutU32(vecAnnounce.data() + 12, 50000);
  ASSERT_GT(Parse(Tlv(109, vecAnnounce)), 0);
  ASSERT_GT(Parse(Tlv(c.wFirst, Bytes(vecFrame.begin(), vecFrame.begin() + 20000))), 0);
  ASSERT_GT(Parse(Tlv(c.wFirst + 1, Bytes(vecFrame.begin() + 20000, vecFrame.begin() + 40000))), 0);
  list.clear();
  ASSERT_GT(Parse(Tlv(c.wFirst + 2, Bytes(vecFrame.begin() + 40000, vecFrame.end()))), 0);
  ASSERT_EQ(list.size(), 1u);
  const auto& frame = static_cast<const VexoTLVMediaFrame&>(*list[0]);
  EXPECT_EQ(frame.type(), c.wFrameType);
  EXPECT_EQ(Bytes(frame.data(), frame.data() + frame.dataLength()), vecFrame);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FragmentAssembly,
                         ::testing::Values(FragmentCase{"KeyFrame", 103, 100},
                                           FragmentCase{"PredictedFrame", 106, 101}),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(ParseFixture, FrameTakesTheAnnouncedSizeButNeverMoreThanAssembled) {
  Bytes vecAnnounce(16, 0);
  VexoWire::PutU32(vecAnnounce.data() + 12, 3000);  // less than will be joined
  Parse(Tlv(109, vecAnnounce));
  Parse(Tlv(106, Bytes(2000, 1)));
  Parse(Tlv(108, Bytes(2000, 2)));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(static_cast<const VexoTLVMediaFrame&>(*list[1]).dataLength(), 3000u);
  VexoWire::PutU32(vecAnnounce.data() + 12, 90000);  // more than will be joined
  Parse(Tlv(109, vecAnnounce));
  Parse(Tlv(103, Bytes(1000, 1)));
  Parse(Tlv(105, Bytes(500, 2)));
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(static_cast<const VexoTLVMediaFrame&>(*list[3]).dataLength(), 1500u);
}

TEST_F(ParseFixture, FrameBeyondTheAssemblyBufferIsDroppedAndTheNextOneComes) {
  VexoTest::CLogCapture log;
  Parse(Tlv(106, Bytes(60000, 1)));
  EXPECT_EQ(Parse(Tlv(107, Bytes(60000, 2))), 60004) << "no failure: the frame is dropped";
  Parse(Tlv(107, Bytes(100, 3)));
  EXPECT_GT(Parse(Tlv(108, Bytes(100, 4))), 0);
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(log.Contains("dropped"));
  Parse(Tlv(106, Bytes(10, 5)));
  Parse(Tlv(108, Bytes(10, 6)));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(static_cast<const VexoTLVMediaFrame&>(*list[0]).dataLength(), 20u);
}

TEST_F(ParseFixture, StrayFragmentsAreDroppedAndCounted) {
  VexoTest::CLogCapture log;
  EXPECT_GT(Parse(Tlv(107, Bytes(100, 1))), 0);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(Parse(Tlv(108, Bytes(100, 1))), 104) << "a last fragment without a first one";
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(parser.strayFragmentCount(), 1u);
  EXPECT_TRUE(log.Contains("last fragment without a first one dropped (1 so far)"));
  // A repeat of the last fragment after a finished frame makes no second frame.
  Parse(Tlv(103, Bytes(10, 5)));
  Parse(Tlv(105, Bytes(10, 6)));
  Parse(Tlv(105, Bytes(10, 6)));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(static_cast<const VexoTLVMediaFrame&>(*list[0]).dataLength(), 20u);
  EXPECT_EQ(parser.strayFragmentCount(), 2u);
  // The next frame is joined as usual.
  Parse(Tlv(106, Bytes(10, 7)));
  Parse(Tlv(108, Bytes(10, 8)));
  EXPECT_EQ(list.size(), 2u);
  // A fragment longer than its packet still fails the packet.
  EXPECT_EQ(Parse(Tlv(106, Bytes(10, 1), 500)), -1);
}

TEST_F(StreamFixture, BadFragmentFailsTheReceiveWith258) {
  VexoTest::CLogCapture log;
  Script({LengthWord(4 + 104), {1, 0, 0, 0}, Tlv(105, Bytes(100, 0), 500)});
  int iStatus = -2;
  EXPECT_EQ(stream.receiveCommands(iStatus, &timeout), nullptr);
  EXPECT_EQ(iStatus, 258);
  EXPECT_TRUE(log.Contains("refused"));
}

TEST(TLVTypes, NamesAsTheProtocolGivesThem) {
  EXPECT_STREQ(VexoTLV::tlvTypeName(40), "TLV_T_VERSION_INFO");
  EXPECT_STREQ(VexoTLV::tlvTypeName(423), "TLV_T_ALARM_PUSH_CONFIG_GET_REQ");
  EXPECT_STREQ(VexoTLV::tlvTypeName(65535), "TLV_T_STREAM_FILE_END_INFO");
  for (uint16_t wType : {103, 109, 455, 456, 459, 463, 500}) {
    EXPECT_STREQ(VexoTLV::tlvTypeName(wType), "") << wType;
  }
}

TEST(TLVRecords, GidNotifyReportsTheWireType) {
  VexoTLVCmdParser parser;
  VexoTLVCmdList list;
  const Bytes vecBody = Tlv(463, Bytes(32, 'a'));
  ASSERT_GT(parser.parse(vecBody.data(), vecBody.size(), list), 0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->type(), 463);
  EXPECT_EQ(VexoTlvGidNotify().type(), 460);
}

}  // namespace
