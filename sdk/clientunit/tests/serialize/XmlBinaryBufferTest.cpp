/*
 * Checks the buffer that carries a block of bytes as Base64 text in an XML attribute. Write
 * encodes bytes into the held text, Serialize moves that text to or from the document, and Read
 * decodes it into the caller's memory. The tests start with the plain encoding and its line
 * breaks, go on to size limits and refusals, and then send blocks through whole messages. The last
 * group reuses one buffer for texts of different sizes, since the text storage grows on demand up
 * to a fixed limit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../api/LogCapture.h"
#include "CSerializeXML.h"
#include "CSerializeXMLBinaryBuffer.h"
#include "XmlTestSupport.h"

namespace {

using SerializeObject::CSerializeXML;
using SerializeObject::CSerializeXMLBinaryBuffer;

// The pattern starts 3, 10, 17 and repeats only after 256 bytes, because 7 is odd. A lost, doubled
// or shifted byte therefore shows up in a comparison.
std::vector<unsigned char> Block(uint32_t dwCount) {
  std::vector<unsigned char> block(dwCount);
  for (uint32_t i = 0; i < dwCount; ++i) block[i] = static_cast<unsigned char>(i * 7 + 3);
  return block;
}

struct Base64Case {
  const char* pszName;
  std::string bytes;
  std::string text;
};
void PrintTo(const Base64Case& param, std::ostream* pStream) { *pStream << param.pszName; }

class Base64Test : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64Test, EncodesAndDecodesTheVector) {
  const Base64Case& param = GetParam();
  CSerializeXMLBinaryBuffer block;
  ASSERT_EQ(0, block.Write(param.bytes.data(), static_cast<uint32_t>(param.bytes.size())));
  EXPECT_EQ(param.text, std::string(block.GetText()));
  std::vector<unsigned char> decoded(param.bytes.size());
  uint32_t dwCount = 0;
  ASSERT_EQ(0, block.Read(decoded.data(), static_cast<uint32_t>(decoded.size()), dwCount));
  EXPECT_EQ(param.bytes, std::string(decoded.begin(), decoded.end()));
}

// Encodes exactly 57 bytes whatever the size of the vector, so the caller must pass at least that
// many. The line break after the 76 characters is dropped.
std::string Text76(const std::vector<unsigned char>& bytes57) {
  std::string text;
  CSerializeXMLBinaryBuffer::EncodeBase64(bytes57.data(), 57, text);
  return text.substr(0, 76);
}

// The cases cover the three possible group endings: one leftover byte gives two padding signs, two
// give one, and none gives no padding. The last case has a zero byte inside, so its string needs
// the explicit length 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, Base64Test,
    ::testing::Values(Base64Case{"one_byte", "f", "Zg=="}, Base64Case{"two_bytes", "fo", "Zm8="},
                      Base64Case{"three_bytes", "foo", "Zm9v"},
                      Base64Case{"six_bytes", "foobar", "Zm9vYmFy"},
                      Base64Case{"all_bits", std::string("\xff\xfe\xfd\x00\x01", 5), "//79AAE="}));

// 57 bytes are 19 groups of three and fill a line of 76 characters. The break follows a full line
// even when nothing comes after it, hence 78. The 58th byte adds one padded group of four, and no
// break follows that short line: 78 + 4 = 82.
TEST(Base64Test, BreaksTheLineAfterEvery76Characters) {
  std::vector<unsigned char> bytes = Block(58);
  std::string text57;
  CSerializeXMLBinaryBuffer::EncodeBase64(bytes.data(), 57, text57);
  ASSERT_EQ(78u, text57.size());
  EXPECT_EQ("\r\n", text57.substr(76));
  EXPECT_EQ(std::string::npos, text57.substr(0, 76).find_first_of("\r\n="));
  std::string text58;
  CSerializeXMLBinaryBuffer::EncodeBase64(bytes.data(), 58, text58);
  ASSERT_EQ(82u, text58.size());
  EXPECT_EQ(text57, text58.substr(0, 78));
  EXPECT_EQ("==", text58.substr(80));
  EXPECT_EQ(Text76(bytes), text58.substr(0, 76));

  // Decoding skips the line breaks: the same text without them gives the same bytes.
  std::string joined = text58.substr(0, 76) + text58.substr(78);
  std::vector<unsigned char> a(58), b(58);
  EXPECT_EQ(58u, CSerializeXMLBinaryBuffer::DecodeBase64(text58.data(), text58.size(), a.data()));
  EXPECT_EQ(58u, CSerializeXMLBinaryBuffer::DecodeBase64(joined.data(), joined.size(), b.data()));
  EXPECT_EQ(bytes, a);
  EXPECT_EQ(bytes, b);
}

TEST(Base64Test, BlockSizeLimits) {
  CSerializeXMLBinaryBuffer block;
  CLogCapture log;
  // One byte more than the limit is allocated, so the oversized Write is given memory that really
  // holds that many bytes.
  std::vector<unsigned char> bytes = Block(CSerializeXMLBinaryBuffer::kMaxBlockSize + 1);
  EXPECT_EQ(1, block.Write(bytes.data(), 0));
  EXPECT_EQ(1u, log.Count("SerializeObject::CSerializeXMLBinaryBuffer::Write"));
  EXPECT_EQ(1, block.Write(bytes.data(), CSerializeXMLBinaryBuffer::kMaxBlockSize + 1));
  EXPECT_EQ(2u, log.Count("SerializeObject::CSerializeXMLBinaryBuffer::Write"));
  ASSERT_EQ(0, block.Write(bytes.data(), CSerializeXMLBinaryBuffer::kMaxBlockSize));
  // The length includes the line breaks: 699052 characters make 9198 full lines, and 9198 breaks
  // of two characters add 18396.
  EXPECT_EQ(717448u, std::string(block.GetText()).size());
  std::vector<unsigned char> decoded(CSerializeXMLBinaryBuffer::kMaxBlockSize);
  uint32_t dwCount = 0;
  ASSERT_EQ(0, block.Read(decoded.data(), CSerializeXMLBinaryBuffer::kMaxBlockSize, dwCount));
  EXPECT_EQ(CSerializeXMLBinaryBuffer::kMaxBlockSize, dwCount);
  EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), bytes.begin()));
}

// A refused Read changes neither the target nor the count, which is why both start with
// recognisable values. Five bytes do not fit in four, and no part of them is delivered.
TEST(Base64Test, ReadRefusesWhatDoesNotFitOrIsEmpty) {
  CSerializeXMLBinaryBuffer block;
  CLogCapture log;
  std::vector<unsigned char> small(4, 0xAA);
  uint32_t dwCount = 99;
  EXPECT_EQ(1, block.Read(small.data(), 4, dwCount));  // no text yet
  std::vector<unsigned char> bytes = Block(5);
  ASSERT_EQ(0, block.Write(bytes.data(), 5));
  EXPECT_EQ(1, block.Read(small.data(), 4, dwCount));
  EXPECT_EQ(std::vector<unsigned char>(4, 0xAA), small);
  EXPECT_EQ(99u, dwCount);
  ASSERT_EQ(0, block.ReallocBuffer());
  EXPECT_EQ(1, block.Read(small.data(), 4, dwCount));
  EXPECT_EQ(3u, log.Count("SerializeObject::CSerializeXMLBinaryBuffer::Read"));
  // A text cut inside a group gives the bytes its characters hold and reads nothing past it.
  std::vector<unsigned char> out(4);
  // Three characters carry 18 bits, which is two whole bytes; a single character carries six bits
  // and gives none.
  EXPECT_EQ(2u, CSerializeXMLBinaryBuffer::DecodeBase64("Zm9", 3, out.data()));
  EXPECT_EQ('f', out[0]);
  EXPECT_EQ('o', out[1]);
  EXPECT_EQ(0u, CSerializeXMLBinaryBuffer::DecodeBase64("Z", 1, out.data()));
}

// The owner of a block, as the application feature configuration carries it.
class CFeature : public SerializeObject::ISerializeXMLObject {
 public:
  // The block takes its element name from this caption, so it is set before any serialising can
  // happen.
  CFeature() { m_block.SetCaption("AppFeature"); }
  int Serialize(CSerializeXML& xml) override { return xml.Serialize(m_block); }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "AppFeatureConfig";
    return 0;
  }
  CSerializeXMLBinaryBuffer m_block;
};

// 60 bytes become 80 characters, enough for one line break inside the text. An XML parser may turn
// a raw break in an attribute into spaces, so it travels as character references; after parsing,
// the decoder skips it again.
TEST(Base64Test, TravelsAsAnElementWithOneAttributeOfTheSameName) {
  CFeature sent;
  std::vector<unsigned char> bytes = Block(60);
  ASSERT_EQ(0, sent.m_block.Write(bytes.data(), 60));
  std::string text = XmlTest::Encode(sent);
  // Inside the attribute the line break is written as character references.
  std::string line = std::string(sent.m_block.GetText()).substr(0, 76);
  EXPECT_NE(std::string::npos,
            text.find("<AppFeature AppFeature=\"" + line + "&#x0D;&#x0A;")) << text;
  EXPECT_NE(std::string::npos, text.find("<AppFeatureConfig>")) << text;

  CFeature received;
  ASSERT_EQ(0, XmlTest::Decode(text, received));
  std::vector<unsigned char> decoded(CSerializeXMLBinaryBuffer::kMaxBlockSize);
  uint32_t dwCount = 0;
  ASSERT_EQ(0, received.m_block.Read(decoded.data(), CSerializeXMLBinaryBuffer::kMaxBlockSize,
                                     dwCount));
  ASSERT_EQ(60u, dwCount);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), decoded.begin()));
}

// The text buffer starts small and grows to the text it is given: whatever the sizes before,
// the text received or written last is there whole, and a copy takes the whole of its source.
struct GrowthCase {
  const char* pszName;
  // The size of the block the same buffer held before, which decides how much room it already has.
  uint32_t dwEarlierBytes;  // 0: no earlier text
  uint32_t dwLaterBytes;
};
void PrintTo(const GrowthCase& param, std::ostream* pStream) { *pStream << param.pszName; }

class BinaryBufferGrowthTest : public ::testing::TestWithParam<GrowthCase> {
 protected:
  // The body of a message with the object, in a buffer that holds the largest block's text.
  static std::string Encode(SerializeObject::ISerializeXMLObject& object) {
    // Two megabytes leave room for the escaped breaks: the largest text has 699052 characters plus
    // 9198 breaks of 12 characters, 809428 in all, before the surrounding elements.
    std::vector<char> buffer(1 << 21);
    CSerializeXML xml;
    EXPECT_EQ(0, xml.Initialize(buffer.data(), static_cast<uint32_t>(buffer.size()),
                                CSerializeXML::eModeEncode));
    xml.SetAttributeValue("1");
    xml.Serialize(object);
    EXPECT_EQ(0, xml.Flush());
    // The used length counts the terminator, which is left out of the returned body. Flush has to
    // come first, as it completes the text.
    return std::string(buffer.data(), xml.GetUsedLength() - 1);
  }
  // The block's bytes back out of a buffer, all of them or a failure.
  static std::vector<unsigned char> ReadAll(const CSerializeXMLBinaryBuffer& block) {
    std::vector<unsigned char> decoded(CSerializeXMLBinaryBuffer::kMaxBlockSize);
    uint32_t dwCount = 0;
    // An empty vector stands for failure. The tests write blocks of at least 60 bytes, so it
    // cannot equal an expected block.
    if (block.Read(decoded.data(), CSerializeXMLBinaryBuffer::kMaxBlockSize, dwCount) != 0) {
      return {};
    }
    decoded.resize(dwCount);
    return decoded;
  }
};

// The same received object is decoded into twice when there is an earlier size, so a short text
// after a long one must not keep the old tail, and a long one after a short one must not be cut.
TEST_P(BinaryBufferGrowthTest, DecodedTextArrivesWhole) {
  const GrowthCase& param = GetParam();
  CFeature received;
  if (param.dwEarlierBytes != 0) {
    CFeature earlier;
    ASSERT_EQ(0, earlier.m_block.Write(Block(param.dwEarlierBytes).data(), param.dwEarlierBytes));
    ASSERT_EQ(0, XmlTest::Decode(Encode(earlier), received));
    ASSERT_EQ(Block(param.dwEarlierBytes), ReadAll(received.m_block));
  }
  CFeature sent;
  const std::vector<unsigned char> bytes = Block(param.dwLaterBytes);
  ASSERT_EQ(0, sent.m_block.Write(bytes.data(), param.dwLaterBytes));
  ASSERT_EQ(0, XmlTest::Decode(Encode(sent), received));
  // The texts are compared as well as the bytes, because the decoder skips line breaks and would
  // hide a lost one.
  EXPECT_EQ(std::string(sent.m_block.GetText()), std::string(received.m_block.GetText()));
  EXPECT_EQ(bytes, ReadAll(received.m_block));
  EXPECT_LE(received.m_block.GetTextCapacity(), CSerializeXMLBinaryBuffer::kTextBufferSize);
}

// Covers the two ways to fill a buffer without XML. The copy is reused like the source, so
// CopyText also has to replace an earlier text of another size.
TEST_P(BinaryBufferGrowthTest, WrittenAndCopiedTextIsWhole) {
  const GrowthCase& param = GetParam();
  CSerializeXMLBinaryBuffer block;
  CSerializeXMLBinaryBuffer copy;
  ASSERT_EQ(0, copy.ReallocBuffer());
  if (param.dwEarlierBytes != 0) {
    ASSERT_EQ(0, block.Write(Block(param.dwEarlierBytes).data(), param.dwEarlierBytes));
    ASSERT_EQ(0, copy.CopyText(block));
  }
  const std::vector<unsigned char> bytes = Block(param.dwLaterBytes);
  ASSERT_EQ(0, block.Write(bytes.data(), param.dwLaterBytes));
  EXPECT_EQ(bytes, ReadAll(block));
  ASSERT_EQ(0, copy.CopyText(block));
  EXPECT_EQ(std::string(block.GetText()), std::string(copy.GetText()));
  EXPECT_EQ(bytes, ReadAll(copy));
}

// Reserving more room has to carry the existing text along: 4000 characters and 52 breaks, 4104 in
// all. A request one above the limit is refused with a log entry and leaves the text as it was.
TEST(BinaryBufferGrowth, GrowingKeepsEveryByteOfTheText) {
  CSerializeXMLBinaryBuffer block;
  const std::vector<unsigned char> bytes = Block(3000);  // 4,000 characters and line breaks
  ASSERT_EQ(0, block.Write(bytes.data(), 3000));
  const std::string text(block.GetText());
  ASSERT_EQ(0, block.ReserveText(CSerializeXMLBinaryBuffer::kTextBufferSize));
  EXPECT_EQ(CSerializeXMLBinaryBuffer::kTextBufferSize, block.GetTextCapacity());
  EXPECT_EQ(text, std::string(block.GetText()));
  CLogCapture log;
  EXPECT_EQ(1, block.ReserveText(CSerializeXMLBinaryBuffer::kTextBufferSize + 1));
  EXPECT_EQ(1u, log.Count("SerializeObject::CSerializeXMLBinaryBuffer::ReserveText"));
  EXPECT_EQ(text, std::string(block.GetText()));
}

constexpr uint32_t kLargest = CSerializeXMLBinaryBuffer::kMaxBlockSize;

// The pairs cover growing, shrinking and starting fresh; 3100 bytes, for example, need 4244
// characters with their breaks. The lambda puts the case names into the test names, so they have
// to stay unique.
INSTANTIATE_TEST_SUITE_P(
    Sizes, BinaryBufferGrowthTest,
    ::testing::Values(GrowthCase{"small_into_fresh", 0, 60},
                      GrowthCase{"largest_into_fresh", 0, kLargest},
                      GrowthCase{"just_past_the_first_buffer", 0, 3100},
                      GrowthCase{"largest_after_small", 60, kLargest},
                      GrowthCase{"small_after_largest", kLargest, 60},
                      GrowthCase{"medium_after_medium", 20000, 200000}),
    [](const ::testing::TestParamInfo<GrowthCase>& info) { return info.param.pszName; });

// Serialize refuses twice and logs both times: first without a caption, then with a caption but no
// text to encode. SetCaption(nullptr) returns 1 and adds nothing to the count of Serialize
// entries.
TEST(Base64Test, SerializeNeedsACaptionAndATextToWrite) {
  CSerializeXMLBinaryBuffer block;
  std::vector<char> buffer(1024);
  CSerializeXML xml;
  ASSERT_EQ(0, xml.Initialize(buffer.data(), 1024, CSerializeXML::eModeEncode));
  xml.SetAttributeValue("1");
  CLogCapture log;
  EXPECT_EQ(1, block.Serialize(xml));  // no caption
  EXPECT_EQ(1, block.SetCaption(nullptr));
  ASSERT_EQ(0, block.SetCaption("B"));
  EXPECT_EQ(1, block.Serialize(xml));  // encoding without a text
  EXPECT_EQ(2u, log.Count("SerializeObject::CSerializeXMLBinaryBuffer::Serialize"));
}

}  // namespace
