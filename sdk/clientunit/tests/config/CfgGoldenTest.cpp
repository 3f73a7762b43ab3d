/*
 * Runs golden cases through the configuration codec in both directions. The get test wraps a
 * case's element text in a reply, decodes it and compares the record bytes with an image built
 * from the case's fields. The set test starts from that same image and compares the encoded body
 * with text built from the element. One table of fields therefore pins both directions.
 */
#include <gtest/gtest.h>

#include "../api/LogCapture.h"
#include "CfgGoldenCases.h"
#include "CfgTestSupport.h"

namespace {

using CfgTest::GoldenCase;

class CfgGoldenGetTest : public ::testing::TestWithParam<GoldenCase> {};

// A device's reply with the element fills exactly the record's fields, and nothing beyond it.
TEST_P(CfgGoldenGetTest, GetReplyFillsTheRecordAtItsOffsets) {
  const GoldenCase& golden = GetParam();
  // Has to exist before the decode, because the count at the end is about what decoding logs.
  CLogCapture log;
  auto pReply = CfgTest::DecodeGetReply(CfgTest::GetReplyBody(
      golden.dwGetCommand, golden.dwAssistCommand, golden.dwRecordSize, golden.strElement));
  ASSERT_NE(nullptr, pReply);
  EXPECT_EQ(0u, pReply->m_dwCmdReply);
  EXPECT_EQ(0, pReply->m_iTranslationResult);
  EXPECT_EQ(golden.dwGetCommand, pReply->m_cfgInfo.m_dwMainCommand);
  EXPECT_EQ(golden.dwAssistCommand, pReply->m_cfgInfo.m_dwAssistCommand);
  EXPECT_EQ(golden.dwRecordSize, pReply->m_cfgInfo.m_dwConfigLen);
  EXPECT_EQ(CfgTest::RecordImage(golden.dwRecordSize, golden.fields),
            CfgTest::RecordOf(*pReply, golden.dwRecordSize));
  // The image comparison covers only the first dwRecordSize bytes; this one covers the buffer from
  // that offset on.
  EXPECT_TRUE(CfgTest::ZeroFrom(*pReply, golden.dwRecordSize));
  // Only the arrays' empty entries are found without values; nothing is missing.
  EXPECT_EQ(0u, log.Count("Failed"));
}

INSTANTIATE_TEST_SUITE_P(Blocks, CfgGoldenGetTest, ::testing::ValuesIn(CfgTest::AllGoldenCases()),
                         CfgTest::GoldenCaseName);

class CfgGoldenSetTest : public ::testing::TestWithParam<GoldenCase> {};

// The caller's record goes out as the documented body, byte for byte.
TEST_P(CfgGoldenSetTest, SetRequestIsTheDocumentedBody) {
  const GoldenCase& golden = GetParam();
  // A block's set command is its get command plus one, so get 101 is sent as set 102.
  uint32_t dwSetCommand = golden.dwGetCommand + 1;
  CfgTest::EncodedSet encoded = CfgTest::EncodeSet(
      dwSetCommand, golden.dwAssistCommand,
      CfgTest::RecordImage(golden.dwRecordSize, golden.fields), golden.dwRecordSize);
  EXPECT_EQ(0, encoded.iTranslationResult);
  // An empty strSetElement means the request carries the same element as the reply.
  EXPECT_EQ(CfgTest::SetBody(dwSetCommand, golden.dwAssistCommand, golden.dwRecordSize,
                             golden.strSetElement.empty() ? golden.strElement
                                                          : golden.strSetElement),
            encoded.strBody);
}

INSTANTIATE_TEST_SUITE_P(Blocks, CfgGoldenSetTest,
                         ::testing::ValuesIn(CfgTest::SettableGoldenCases()),
                         CfgTest::GoldenCaseName);

}  // namespace
