#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../api/LogCapture.h"
#include "CfgGoldenCases.h"
#include "CfgTestSupport.h"

namespace {

using CfgTest::Bytes;
using CfgTest::Field;
using CfgTest::I32;
using CfgTest::U32;
namespace Golden = CfgTest::DeviceGolden;

constexpr uint32_t kCompressSize = 3024;

std::string CompressElement(std::vector<Field>& fields) {
  return Golden::CompressCfgElement(fields, false).Print();
}

// A channel whose reply lacks "PreRecordTime" is invalid, while its capability, auxiliary and
// recording streams are still filled.
TEST(CfgCompressTest, ChannelWithoutPreRecordTimeKeepsItsStreams) {
  std::vector<Field> fields = {U32(0, 1)};
  std::string strElement = CompressElement(fields);
  const std::string strChannel = "<CompressChannel_15 DelayRecordTime=\"25\" PreRecordTime=\"20\">";
  std::size_t at = strElement.find(strChannel);
  ASSERT_NE(std::string::npos, at);
  strElement.replace(at, strChannel.size(), "<CompressChannel_15 DelayRecordTime=\"25\">");
  auto pReply =
      CfgTest::DecodeGetReply(CfgTest::GetReplyBody(107, 0xFFFFFFFF, kCompressSize, strElement));
  ASSERT_NE(nullptr, pReply);
  constexpr uint32_t kChannel = 12 + 15 * 152;
  std::vector<Field> expected;
  for (const Field& field : fields) {
    if (field.dwOffset != kChannel && field.dwOffset != kChannel + 8) expected.push_back(field);
  }
  // Read up to the missing attribute: the delay stays.
  EXPECT_EQ(CfgTest::RecordImage(kCompressSize, expected),
            CfgTest::RecordOf(*pReply, kCompressSize));
}

struct InvalidPartCase {
  const char* pszName;
  uint32_t dwValidOffset;  // the flag set to 0 in the golden record
  std::string strSent;     // what the request carries in its place
};
void PrintTo(const InvalidPartCase& param, std::ostream* pStream) { *pStream << param.pszName; }

class CfgCompressInvalidTest : public ::testing::TestWithParam<InvalidPartCase> {};

// An element the caller marks invalid goes out empty, without attributes and children.
TEST_P(CfgCompressInvalidTest, SendsTheElementEmpty) {
  std::vector<Field> fields = {U32(0, 1)};
  CompressElement(fields);
  Bytes record = CfgTest::RecordImage(kCompressSize, fields);
  for (int i = 0; i < 4; ++i) record[GetParam().dwValidOffset + i] = 0;
  std::string strBody = CfgTest::EncodeSet(108, 0xFFFFFFFF, record, kCompressSize).strBody;
  EXPECT_NE(std::string::npos, strBody.find(GetParam().strSent + "\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CfgCompressInvalidTest,
    ::testing::Values(InvalidPartCase{"channel", 12 + 15 * 152, "<CompressChannel_15 />"},
                      InvalidPartCase{"vga_streams", 2444, "<VGANetCfg />"},
                      InvalidPartCase{"capability", 12 + 12, "<CompressCapability />"}),
    [](const ::testing::TestParamInfo<InvalidPartCase>& info) { return info.param.pszName; });

// A reply with 8 of the 16 channels logs one line for the 8 it lacks; a later set sends all 16
// channels of the caller's record, not only those that reply had.
TEST(CfgCompressTest, ChannelsMissingFromAReplyAreStillSentLater) {
  std::vector<Field> fields = {U32(0, 1)};
  std::string strElement = CompressElement(fields);
  for (int i = 8; i < 16; ++i) {
    std::string strEmpty = "        <CompressChannel_" + std::to_string(i) + " />\n";
    std::size_t at = strElement.find(strEmpty);
    if (at != std::string::npos) strElement.erase(at, strEmpty.size());
  }
  std::size_t begin = strElement.find("        <CompressChannel_15 ");
  std::size_t end = strElement.find("        </CompressChannel_15>\n");
  ASSERT_NE(std::string::npos, begin);
  strElement.erase(begin, end + 30 - begin);
  CLogCapture log;
  auto pReply =
      CfgTest::DecodeGetReply(CfgTest::GetReplyBody(107, 0xFFFFFFFF, kCompressSize, strElement));
  ASSERT_NE(nullptr, pReply);
  EXPECT_EQ(1u, log.Count("Failed: 8 array entries missing"));
  EXPECT_EQ(1u, log.Size());

  std::string strBody =
      CfgTest::EncodeSet(108, 0xFFFFFFFF, CfgTest::RecordImage(kCompressSize, fields),
                         kCompressSize)
          .strBody;
  EXPECT_NE(std::string::npos, strBody.find("<CompressChannel_12 />"));
  EXPECT_NE(std::string::npos, strBody.find("<CompressChannel_15 DelayRecordTime=\"25\""));
}

}  // namespace
