#include <gtest/gtest.h>

#include <string>

#include "CSerializeXMLBinaryBuffer.h"
#include "CfgBlockTestSupport.h"
#include "CfgGoldenCases.h"

namespace {

using CfgTest::Bytes;

Bytes Pattern(std::size_t count) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 131 + 7);
  return bytes;
}

// The attribute's text as the set wrote it (line breaks as the printer escapes them).
std::string SentText(const Bytes& data) {
  std::string element = CfgTest::SetOfRecord(201, 0xFFFFFFFF, data).strElement;
  std::size_t at = element.find("AppFeature=\"");
  if (at == std::string::npos) return "<none>";
  return element.substr(at + 12, element.find('"', at + 12) - at - 12);
}

TEST(CfgAppFeatureTest, TextBreaksAfterEverySeventySixCharacters) {
  const std::string kBreak = "&#x0D;&#x0A;";
  struct {
    std::size_t count;
    std::size_t textLength;  // without the breaks
    std::size_t breaks;
  } const kCases[] = {{1, 4, 0}, {56, 76, 0}, {57, 76, 1}, {58, 80, 1}, {114, 152, 2}};
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.count);
    std::string text = SentText(Pattern(row.count));
    std::size_t breaks = 0;
    for (std::size_t at = text.find(kBreak); at != std::string::npos;
         at = text.find(kBreak, at + 1)) {
      ++breaks;
      EXPECT_EQ(0u, (at - (breaks - 1) * kBreak.size()) % 76);
    }
    EXPECT_EQ(row.breaks, breaks);
    EXPECT_EQ(row.textLength + breaks * kBreak.size(), text.size());
  }
  EXPECT_EQ("==", SentText(Pattern(1)).substr(2));
}

// What a set sends, a get of the device's echo gives back byte for byte, whatever the assist.
TEST(CfgAppFeatureTest, BytesRoundTripAtTheLimits) {
  for (std::size_t count : {std::size_t{1}, std::size_t{3}, std::size_t{1000},
                            std::size_t{CfgTest::kConfigLimit}}) {
    SCOPED_TRACE(count);
    Bytes data = Pattern(count);
    CfgTest::SentSet sent = CfgTest::SetOfRecord(201, 0x7, data);
    ASSERT_EQ(0, sent.iTranslationResult);
    CfgTest::DecodedGet got =
        CfgTest::GetFromReply(200, 0x7, static_cast<uint32_t>(count), sent.strElement);
    EXPECT_EQ(0, got.iTranslationResult);
    EXPECT_EQ(count, got.dwConfigLen);
    EXPECT_EQ(data, got.record);
    EXPECT_TRUE(got.bZeroAfter);
  }
}

// A set longer than the block takes, or of no bytes, sends no element at all: neither an empty
// one nor any earlier text.
TEST(CfgAppFeatureTest, RefusedSetSendsNothing) {
  ASSERT_EQ(0, CfgTest::SetOfRecord(201, 0xFFFFFFFF, Pattern(10)).iTranslationResult);
  for (uint32_t dwLength : {0u, CfgTest::kConfigLimit + 1, 0xFFFFFFFFu}) {
    SCOPED_TRACE(dwLength);
    CLogCapture log;
    CfgTest::SentSet sent = CfgTest::SetOfRecord(201, 0xFFFFFFFF, Pattern(16), dwLength);
    EXPECT_EQ(1, sent.iTranslationResult);
    EXPECT_EQ("", sent.strElement);
    EXPECT_EQ(1u, log.Count("Failed"));
  }
}

// A device's text is decoded only as far as the caller's area reaches: a longer one fails the get
// and writes nothing, where it used to run past the buffer.
TEST(CfgAppFeatureTest, GetOfMoreBytesThanTheAreaFails) {
  std::string text;
  Bytes data = Pattern(CfgTest::kConfigLimit + 1);
  SerializeObject::CSerializeXMLBinaryBuffer::EncodeBase64(data.data(),
                                                           static_cast<uint32_t>(data.size()), text);
  std::string element =
      CfgTest::XmlNode("AppFeatureConfig")
          .Child(CfgTest::XmlNode("AppFeature").Attr("AppFeature", text))
          .Text();
  CLogCapture log;
  CfgTest::DecodedGet got = CfgTest::GetFromReply(200, 0xFFFFFFFF, 0, element);
  EXPECT_EQ(1, got.iTranslationResult);
  EXPECT_EQ(0u, got.dwConfigLen);
  EXPECT_TRUE(got.bZeroAfter);
  EXPECT_EQ(1u, log.Count("Failed"));
}

// A text too long for the text buffer was cut on reading, so its bytes are not all there: the get
// fails rather than hand over the part that fitted. The line feeds (which the decoder skips) stand
// in the body as they are, so that the body stays about as long as the text.
TEST(CfgAppFeatureTest, GetOfACutTextFails) {
  std::string body = CfgTest::kDeclaration +
                     "<Command ID=\"15\"><GetCfgReply CmdReply=\"0\" Version=\"3\">"
                     "<CfgInfo MainCommand=\"200\" AssistCommand=\"-1\" />"
                     "<AppFeatureConfig><AppFeature AppFeature=\"QUJDREVG";
  body.append(SerializeObject::CSerializeXMLBinaryBuffer::kTextBufferSize, '\n');
  body += "\" /></AppFeatureConfig></GetCfgReply></Command>";
  auto pReply = CfgTest::DecodeGetReply(body);
  ASSERT_NE(nullptr, pReply);
  EXPECT_EQ(1, pReply->m_iTranslationResult);
  EXPECT_EQ(0u, pReply->m_cfgInfo.m_dwConfigLen);
  EXPECT_TRUE(CfgTest::ZeroFrom(*pReply, 0));

  // The same text a little shorter fits, and gives its six bytes.
  body.erase(body.find("QUJDREVG") + 8, 16);
  pReply = CfgTest::DecodeGetReply(body);
  ASSERT_NE(nullptr, pReply);
  EXPECT_EQ(0, pReply->m_iTranslationResult);
  EXPECT_EQ(6u, pReply->m_cfgInfo.m_dwConfigLen);
  EXPECT_EQ(std::string("ABCDEF"), std::string(pReply->m_cfgInfo.m_acConfig, 6));
}

// An empty text and a reply without the block both give an empty feature string: length 0.
TEST(CfgAppFeatureTest, EmptyOrMissingTextGivesNoBytes) {
  for (const std::string& element :
       {std::string("<AppFeatureConfig>\n    <AppFeature AppFeature=\"\" />\n</AppFeatureConfig>"),
        std::string("<AppFeatureConfig />"), std::string()}) {
    SCOPED_TRACE(element);
    CfgTest::DecodedGet got = CfgTest::GetFromReply(200, 0xFFFFFFFF, 0, element);
    EXPECT_EQ(0, got.iTranslationResult);
    EXPECT_EQ(0u, got.dwConfigLen);
    EXPECT_TRUE(got.bZeroAfter);
  }
}

}  // namespace
