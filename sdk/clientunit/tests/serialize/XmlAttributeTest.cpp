/*
 * Checks how single members become XML attribute text and how that text is read back. Tables of
 * cases drive the two directions separately through CAllKinds, one member at a time, and round
 * trips then join them. The XmlTest helpers wrap the object in a Command element, and its caption
 * has to be set first because it names the element. The later tests cover the character sets:
 * members hold UTF-8, the text on the wire is GBK unless its declaration says UTF-8, and a text
 * too long for its member is cut between characters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CSerializeXML.h"
#include "CXmlTextCodec.h"
#include "TSerializeXmlFacade.h"
#include "XmlTestSupport.h"

namespace {

using SerializeObject::CSerializeXML;
using SerializeObject::CXmlTextCodec;
using XmlTest::CAllKinds;

// The attribute text of each member kind as it is written.
struct WriteCase {
  const char* pszName;
  // Captureless lambdas convert to this plain function pointer, so a case can set its one member
  // in place.
  void (*pfnSet)(CAllKinds&);
  const char* pszAttribute;
  const char* pszText;
};
// Google Test finds this function by argument-dependent lookup, so it has to stay in the namespace
// of WriteCase. A failure then shows the case name instead of raw bytes.
void PrintTo(const WriteCase& param, std::ostream* pStream) { *pStream << param.pszName; }

class XmlAttributeWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(XmlAttributeWriteTest, WritesTheDecimalText) {
  const WriteCase& param = GetParam();
  CAllKinds object;
  object.SetCaption("E");
  param.pfnSet(object);
  std::string text = XmlTest::Encode(object);
  // The closing quote is part of the searched text, so a longer number such as 2000 cannot pass
  // for 200.
  std::string expected = std::string(param.pszAttribute) + "=\"" + param.pszText + "\"";
  EXPECT_NE(std::string::npos, text.find(expected)) << text;
}

// 32-bit and 64-bit unsigned members are written as the signed number with the same bits:
// 4294967295 becomes -1. Byte and word values fit in a signed int and stay positive. The last case
// fills all 16 bytes of the name without a terminator, so writing has to stop at the member's
// size.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlAttributeWriteTest,
    ::testing::Values(
        WriteCase{"dword_all_ones_is_minus_one", [](CAllKinds& o) { o.m_dwValue = 4294967295u; },
                  "DWord", "-1"},
        WriteCase{"dword_high_is_negative", [](CAllKinds& o) { o.m_dwValue = 2147483648u; },
                  "DWord", "-2147483648"},
        WriteCase{"byte", [](CAllKinds& o) { o.m_byValue = 200; }, "Byte", "200"},
        WriteCase{"word", [](CAllKinds& o) { o.m_wValue = 65535; }, "Word", "65535"},
        WriteCase{"int_negative", [](CAllKinds& o) { o.m_iValue = -5; }, "Int", "-5"},
        WriteCase{"float_six_decimals", [](CAllKinds& o) { o.m_fValue = 1.5f; }, "Float",
                  "1.500000"},
        WriteCase{"float_negative", [](CAllKinds& o) { o.m_fValue = -0.25f; }, "Float",
                  "-0.250000"},
        WriteCase{"int64_two_to_63_is_negative",
                  [](CAllKinds& o) { o.m_qwValue = 9223372036854775808ull; }, "Long",
                  "-9223372036854775808"},
        WriteCase{"text_to_its_terminator",
                  [](CAllKinds& o) { std::strcpy(o.m_acName, "cam 1"); }, "Name", "cam 1"},
        WriteCase{"text_filling_the_member",
                  [](CAllKinds& o) { std::memset(o.m_acName, 'z', sizeof(o.m_acName)); }, "Name",
                  "zzzzzzzzzzzzzzzz"}));

// What each member holds after reading an attribute text.
struct ReadCase {
  const char* pszName;
  const char* pszAttribute;
  const char* pszText;
  bool (*pfnCheck)(const CAllKinds&);
};
void PrintTo(const ReadCase& param, std::ostream* pStream) { *pStream << param.pszName; }

class XmlAttributeReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(XmlAttributeReadTest, ConvertsTheText) {
  const ReadCase& param = GetParam();
  CAllKinds object;
  object.SetCaption("E");
  // Old contents are chosen so that they cannot pass for a result. The name has no terminator
  // until the read stores one, and the cases that expect zero start from 1 and 3.0.
  std::memset(object.m_acName, 'q', sizeof(object.m_acName));
  object.m_byValue = 1;
  object.m_fValue = 3.0f;
  std::string text = std::string("<Command ID=\"1\"><E ") + param.pszAttribute + "=\"" +
                     param.pszText + "\"/></Command>";
  ASSERT_EQ(0, XmlTest::Decode(text, object));
  EXPECT_TRUE(param.pfnCheck(object));
}

// Integer text is read as a signed number that saturates, and is then narrowed to the member. So
// 4294967295 gives 2147483647 in a DWord, where -1 gives all ones. Narrowing keeps the low bits:
// 300 - 256 = 44 for a byte and 70000 - 65536 = 4464 for a word. Text without digits reads as 0
// and still counts as success. A 20-letter name keeps 15 letters, since the sixteenth byte holds
// the terminator.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlAttributeReadTest,
    ::testing::Values(
        ReadCase{"minus_one_is_all_ones", "DWord", "-1",
                 [](const CAllKinds& o) { return o.m_dwValue == 4294967295u; }},
        ReadCase{"plain_digits_above_int_max_saturate", "DWord", "4294967295",
                 [](const CAllKinds& o) { return o.m_dwValue == 2147483647u; }},
        ReadCase{"below_int_min_saturates", "Int", "-2147483649",
                 [](const CAllKinds& o) { return o.m_iValue == INT32_MIN; }},
        ReadCase{"byte_keeps_low_bits", "Byte", "300",
                 [](const CAllKinds& o) { return o.m_byValue == 44; }},
        ReadCase{"word_keeps_low_bits", "Word", "70000",
                 [](const CAllKinds& o) { return o.m_wValue == 4464; }},
        ReadCase{"digits_up_to_the_first_other", "Byte", "12abc",
                 [](const CAllKinds& o) { return o.m_byValue == 12; }},
        ReadCase{"no_digits_read_as_zero", "Byte", "abc",
                 [](const CAllKinds& o) { return o.m_byValue == 0 && o.m_aiResults[0] == 0; }},
        ReadCase{"space_and_plus_sign", "Int", "  +17",
                 [](const CAllKinds& o) { return o.m_iValue == 17; }},
        ReadCase{"hex_is_not_read", "Int", "0x1F",
                 [](const CAllKinds& o) { return o.m_iValue == 0; }},
        ReadCase{"int64_negative_back_to_two_to_63", "Long", "-9223372036854775808",
                 [](const CAllKinds& o) { return o.m_qwValue == 9223372036854775808ull; }},
        ReadCase{"int64_saturates", "Long", "99999999999999999999",
                 [](const CAllKinds& o) { return o.m_qwValue == 9223372036854775807ull; }},
        ReadCase{"float_exponent", "Float", "1.5e3",
                 [](const CAllKinds& o) { return o.m_fValue == 1500.0f; }},
        ReadCase{"float_no_number", "Float", "x1",
                 [](const CAllKinds& o) { return o.m_fValue == 0.0f; }},
        ReadCase{"float_beyond_range", "Float", "1e999",
                 [](const CAllKinds& o) { return std::isinf(o.m_fValue) && o.m_fValue > 0; }},
        ReadCase{"float_beyond_float_range", "Float", "-1e300",
                 [](const CAllKinds& o) { return std::isinf(o.m_fValue) && o.m_fValue < 0; }},
        ReadCase{"text_cut_to_member", "Name", "abcdefghijklmnopqrst",
                 [](const CAllKinds& o) { return std::string(o.m_acName) == "abcdefghijklmno"; }},
        ReadCase{"text_entities", "Name", "a&amp;b&lt;c",
                 [](const CAllKinds& o) { return std::string(o.m_acName) == "a&b<c"; }},
        ReadCase{"empty_text", "Name", "",
                 [](const CAllKinds& o) { return o.m_acName[0] == '\0'; }}));

// The values sit where a sign or width mistake would show. 0xDEADBEEF is above the signed maximum,
// so it travels as -559038737 and has to turn back into the same bits. The float 0.125 is exact in
// six decimals, which is why plain equality holds.
TEST(XmlAttributeTest, EveryKindSurvivesARoundTrip) {
  CAllKinds sent;
  sent.SetCaption("E");
  sent.m_byValue = 255;
  sent.m_wValue = 40000;
  sent.m_iValue = INT32_MIN;
  sent.m_dwValue = 0xDEADBEEF;
  sent.m_qwValue = 0xFEDCBA9876543210ull;
  sent.m_fValue = 0.125f;
  std::strcpy(sent.m_acName, "\xe9\x80\x9a\xe9\x81\x93 7");  // "channel 7" in Chinese
  CAllKinds received;
  received.SetCaption("E");
  ASSERT_EQ(0, XmlTest::Decode(XmlTest::Encode(sent), received));
  EXPECT_EQ(sent.m_byValue, received.m_byValue);
  EXPECT_EQ(sent.m_wValue, received.m_wValue);
  EXPECT_EQ(sent.m_iValue, received.m_iValue);
  EXPECT_EQ(sent.m_dwValue, received.m_dwValue);
  EXPECT_EQ(sent.m_qwValue, received.m_qwValue);
  EXPECT_EQ(sent.m_fValue, received.m_fValue);
  EXPECT_STREQ(sent.m_acName, received.m_acName);
}

// The member's text has to come back literally: a&#x41;b must not arrive as aAb. The list holds
// complete, unfinished and nested references, an ampersand that already looks escaped, and the
// reference for the ampersand itself.
TEST(XmlAttributeTest, TextThatLooksLikeACharacterReferenceSurvives) {
  for (const char* pszText : {"a&#x41;b", "&#x", "x&#x&#x;", "&amp;#x", "&#x26;"}) {
    CAllKinds sent;
    sent.SetCaption("E");
    std::strcpy(sent.m_acName, pszText);
    CAllKinds received;
    received.SetCaption("E");
    ASSERT_EQ(0, XmlTest::Decode(XmlTest::Encode(sent), received));
    EXPECT_STREQ(pszText, received.m_acName);
  }
}

// build returns a heap object that points at dwValue, so the variable has to outlive it and the
// caller deletes it.
TEST(XmlAttributeTest, BuiltBindingsAreOwnedByTheCaller) {
  uint32_t dwValue = 0;
  auto* pBinding = SerializeObject::build_xml_element<1>::build(&dwValue, "V");
  ASSERT_NE(nullptr, pBinding);
  std::string text = "<Command ID=\"1\" V=\"12\"/>";
  // Initialize gets a writable copy, and the size passed in counts the terminator: 24 characters
  // make 25 bytes.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  CSerializeXML xml;
  ASSERT_EQ(0, xml.Initialize(buffer.data(), static_cast<uint32_t>(buffer.size()),
                              CSerializeXML::eModeDecode));
  SerializeObject::CXmlTextCodec codec;
  // A null binding is refused with 1 and is not dereferenced.
  EXPECT_EQ(1, xml.Serialize(static_cast<SerializeObject::ISerializeXMLAttribute*>(nullptr)));
  // Read straight from the root element, as a binding does for the current element.
  TiXmlDocument document;
  document.Parse(text.c_str());
  EXPECT_EQ(0, pBinding->Read(document.RootElement(), codec));
  EXPECT_EQ(12u, dwValue);
  delete pBinding;
}

// Chinese text in UTF-8 goes on the wire as GBK and comes back unchanged.
const char kChinese[] = "\xe4\xb8\xad\xe6\x96\x87\xe6\xb5\x8b\xe8\xaf\x95";  // 4 characters
// The same four characters take two bytes each here, against three in UTF-8.
const char kChineseGbk[] = "\xd6\xd0\xce\xc4\xb2\xe2\xca\xd4";

TEST(XmlTextTest, ChineseTextTravelsAsGbk) {
  CAllKinds sent;
  sent.SetCaption("E");
  std::strcpy(sent.m_acName, kChinese);
  std::string text = XmlTest::Encode(sent);
  EXPECT_NE(std::string::npos, text.find(std::string("Name=\"") + kChineseGbk + "\"")) << text;
  CAllKinds received;
  received.SetCaption("E");
  ASSERT_EQ(0, XmlTest::Decode(text, received));
  EXPECT_STREQ(kChinese, received.m_acName);
}

// A read text longer than the member is cut before a whole character, never inside one.
struct CutCase {
  // Room for the text alone, without the terminator.
  std::size_t maxBytes;
  const char* pszExpected;
};

// The nine wire bytes grow to 13 in UTF-8, so the cut has to be measured on the converted text.
// Characters end at bytes 1, 4, 7, 10 and 13; a limit of 12 therefore falls back to 10, which is
// "a" and three characters.
TEST(XmlTextTest, CutsOnACharacterBoundary) {
  const std::string text = std::string("<Command ID=\"1\"><E Name=\"a") + kChineseGbk + "\"/></Command>";
  // "a" then four three-byte characters, read into members of 2 to 16 bytes.
  const CutCase cases[] = {{1, "a"},
                           {3, "a"},
                           {4, "a\xe4\xb8\xad"},
                           {6, "a\xe4\xb8\xad"},
                           {7, "a\xe4\xb8\xad\xe6\x96\x87"},
                           {12, "a\xe4\xb8\xad\xe6\x96\x87\xe6\xb5\x8b"},
                           {13, "a\xe4\xb8\xad\xe6\x96\x87\xe6\xb5\x8b\xe8\xaf\x95"},
                           {15, "a\xe4\xb8\xad\xe6\x96\x87\xe6\xb5\x8b\xe8\xaf\x95"}};
  for (const CutCase& c : cases) {
    std::string utf8 = std::string("a") + kChinese;
    std::size_t cut = CXmlTextCodec::CutUtf8(utf8.data(), utf8.size(), c.maxBytes);
    EXPECT_EQ(std::string(c.pszExpected), utf8.substr(0, cut)) << c.maxBytes;
  }
  // Through a char[16] member (15 bytes of room) the whole text fits; through the codec the
  // cut of a char[8] member keeps two characters.
  CAllKinds object;
  object.SetCaption("E");
  ASSERT_EQ(0, XmlTest::Decode(text, object));
  EXPECT_EQ(std::string("a") + kChinese, object.m_acName);
  class CShort : public SerializeObject::ISerializeXMLObject {
   public:
    int Serialize(CSerializeXML& xml) override { return xml.Attribute("Name", m_acName); }
    char m_acName[8] = {};
  } shortObject;
  // The caption matches the element E in the text, so the same body can be read into the smaller
  // member.
  shortObject.SetCaption("E");
  ASSERT_EQ(0, XmlTest::Decode(text, shortObject));
  EXPECT_STREQ("a\xe4\xb8\xad\xe6\x96\x87", shortObject.m_acName);
}

// An unconvertible character costs one question mark, however many bytes it has: the four-byte
// emoji gives a single one. The literal is split because a hex escape would otherwise swallow the
// b and c that follow it.
TEST(XmlTextTest, UnconvertibleBytesBecomeQuestionMarks) {
  CXmlTextCodec codec;
  std::string out;
  // A character GBK lacks (an emoji) and a byte that is no UTF-8.
  codec.ToWire("a\xf0\x9f\x98\x80" "b\xff" "c", 8, out);
  EXPECT_EQ("a?b?c", out);
  // A lead byte without its trail byte at the end of GBK text.
  codec.FromWire("x\xd6", out);
  EXPECT_EQ("x?", out);
}

// The declaration switches the conversion off. Read as GBK, these UTF-8 bytes would come out as
// different characters.
TEST(XmlTextTest, BodyDeclaringUtf8IsTakenAsItIs) {
  CAllKinds object;
  object.SetCaption("E");
  std::string text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Command ID=\"1\">") +
                     "<E Name=\"" + kChinese + "\"/></Command>";
  ASSERT_EQ(0, XmlTest::Decode(text, object));
  EXPECT_STREQ(kChinese, object.m_acName);
}

}  // namespace
