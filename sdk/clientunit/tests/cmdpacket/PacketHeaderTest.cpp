#include <gtest/gtest.h>

#include <vector>

#include "../api/LogCapture.h"
#include "CPacketHeader.h"
#include "CSerializeBinary.h"
#include "GoldenMessages.h"

namespace {

using NWCommunicationEngine::CPacketHeader;
using SerializeObject::CSerializeBinary;
using Bytes = std::vector<uint8_t>;

struct HeaderCase {
  const char* pszName;
  uint32_t dwSerial;
  uint32_t dwFlag;
  uint32_t dwLength;
};
void PrintTo(const HeaderCase& param, std::ostream* pStream) { *pStream << param.pszName; }

class PacketHeaderGoldenTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(PacketHeaderGoldenTest, EncodesTo36BytesAndDecodesBack) {
  const HeaderCase& param = GetParam();
  CPacketHeader header;
  header.SetSerial(param.dwSerial);
  header.SetFlag(param.dwFlag);
  header.SetLength(param.dwLength);
  Bytes buffer(64, 0xEE);
  CSerializeBinary binary;
  ASSERT_EQ(0, binary.Initialize(CSerializeBinary::eModeEncode, buffer.data(), 64));
  header.SerializeEntry(binary);
  ASSERT_EQ(36u, binary.GetPosition());
  Bytes expected = GoldenMessages::Header(param.dwSerial, param.dwFlag, param.dwLength);
  EXPECT_EQ(expected, Bytes(buffer.begin(), buffer.begin() + 36));

  CPacketHeader received;
  ASSERT_EQ(0, binary.Initialize(CSerializeBinary::eModeDecode, expected.data(), 36));
  received.SerializeEntry(binary);
  EXPECT_EQ(0u, binary.Failed());
  uint32_t dwValue = 0;
  received.GetSerial(dwValue);
  EXPECT_EQ(param.dwSerial, dwValue);
  received.GetFlag(dwValue);
  EXPECT_EQ(param.dwFlag, dwValue);
  received.GetLength(dwValue);
  EXPECT_EQ(param.dwLength, dwValue);
  EXPECT_EQ(0, received.CheckMagic());
  EXPECT_EQ(0, received.CheckVersion());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PacketHeaderGoldenTest,
    ::testing::Values(HeaderCase{"get_request", 2, 0, 141},
                      HeaderCase{"largest_serial", 32768, 0, 1048540},
                      HeaderCase{"header_only_answer", 0x1234, 1, 0},
                      HeaderCase{"one_way_message", 0, 0, 90}));

TEST(PacketHeaderTest, CountWordIsReadAndIgnored) {
  Bytes wire = GoldenMessages::Header(8, 0, 5);
  wire[23] = 5;  // count word 5: the header is still 36 bytes with three reserved words
  wire.push_back(0xAB);
  CPacketHeader header;
  CSerializeBinary binary;
  ASSERT_EQ(0, binary.Initialize(CSerializeBinary::eModeDecode, wire.data(),
                                 static_cast<uint32_t>(wire.size())));
  header.SerializeEntry(binary);
  EXPECT_EQ(36u, binary.GetPosition());
  uint32_t dwSize = 0;
  header.GetSize(dwSize);
  EXPECT_EQ(36u, dwSize);
  EXPECT_EQ(0, header.CheckMagic());
}

TEST(PacketHeaderTest, WrongMagicOrVersionIsRejectedWithBothValues) {
  Bytes wire = GoldenMessages::Header(2, 0, 0);
  wire[3] = 0x50;  // the media header's magic 0x05011150
  wire[7] = 0x02;  // version 0x1002
  CPacketHeader header;
  CSerializeBinary binary;
  ASSERT_EQ(0, binary.Initialize(CSerializeBinary::eModeDecode, wire.data(), 36));
  header.SerializeEntry(binary);
  CLogCapture log;
  EXPECT_EQ(1, header.CheckMagic());
  EXPECT_EQ(1, header.CheckVersion());
  EXPECT_EQ(1u, log.Count("[NWCommunicationEngine::CPacketHeader::CheckMagic]:"));
  EXPECT_EQ(1u, log.Count(" Magic = 83956052  m_dwMagic = 83956048\n"));
  EXPECT_EQ(1u, log.Count(" Version = 4097  m_dwVersion = 4098\n"));
}

TEST(PacketHeaderTest, ShortHeaderReadsOnlyWhatIsThere) {
  Bytes wire = GoldenMessages::Header(2, 0, 77);
  CPacketHeader header;
  header.SetLength(5);
  CSerializeBinary binary;
  ASSERT_EQ(0, binary.Initialize(CSerializeBinary::eModeDecode, wire.data(), 18));
  CLogCapture log;
  header.SerializeEntry(binary);
  EXPECT_EQ(16u, binary.GetPosition());
  EXPECT_GT(binary.Failed(), 0u);
  uint32_t dwLength = 0;
  header.GetLength(dwLength);
  EXPECT_EQ(5u, dwLength);  // the length word lies past the end and is not taken
}

TEST(PacketHeaderTest, CopyTakesEveryFieldAndTypeIdsCompare) {
  CPacketHeader source;
  source.SetSerial(10);
  source.SetLength(20);
  source.SetFlag(1);
  source.m_adwReserved[1] = 7;
  CPacketHeader target;
  EXPECT_EQ(0, source.CopyTo(&target));
  uint32_t dwValue = 0;
  target.GetSerial(dwValue);
  EXPECT_EQ(10u, dwValue);
  target.GetLength(dwValue);
  EXPECT_EQ(20u, dwValue);
  EXPECT_EQ(7u, target.m_adwReserved[1]);
  EXPECT_EQ(0, target.CheckTypeID(&source));
  EXPECT_EQ(0, target.CompareTypeID(0));
  EXPECT_NE(0, target.CompareTypeID(3));
  CLogCapture log;
  EXPECT_EQ(1, target.CheckTypeID(nullptr));
  EXPECT_EQ(1u, log.Count("NWCommunicationEngine::IMediaPacketBase::CheckTypeID"));
}

}  // namespace
