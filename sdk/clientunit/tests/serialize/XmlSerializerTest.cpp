/*
 * Drives CSerializeXML in both directions over buffers the tests own, checking the exact text, the
 * return codes and the logged function names. An encode runs Initialize, SetAttributeValue for the
 * envelope, Serialize for each object and then Flush, which is the step that puts text into the
 * buffer. A decode runs Initialize over the text, after which the envelope ID, objects and
 * attributes are read from the parsed tree through a cursor. Calls answer 0 on success and 1 on
 * refusal, and a refusal must leave the caller's variables and any message in progress as they
 * were.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../api/LogCapture.h"
#include "CSerializeXML.h"
#include "XmlTestSupport.h"

namespace {

using SerializeObject::CSerializeXML;
using XmlTest::CAllKinds;
using XmlTest::CHolder;
using XmlTest::kDeclaration;

// An element with a fixed name and no members.
class CEmpty : public SerializeObject::ISerializeXMLObject {
 public:
  // Keeps the pointer and copies nothing, so the name must outlive the object; the tests pass
  // string literals.
  explicit CEmpty(const char* pszName) : m_pszName(pszName) {}
  // Adds no attributes or children, which is why the element prints in its short form, as in
  // "<GetCfg />".
  int Serialize(CSerializeXML&) override { return 0; }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = m_pszName;
    return 0;
  }

 private:
  const char* m_pszName;
};

// One set of Initialize arguments that must be refused. The buffer is given as a flag because the
// real one exists only inside the test body.
struct InitializeCase {
  const char* pszName;
  bool bNullBuffer;
  uint32_t dwSize;
  int iMode;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in its
// messages; without it the struct would be shown as raw bytes.
void PrintTo(const InitializeCase& param, std::ostream* pStream) { *pStream << param.pszName; }

class XmlInitializeTest : public ::testing::TestWithParam<InitializeCase> {};

// Starts a message with ID 7, then calls Initialize again with bad arguments. The refusal has to
// come before any state is dropped: the mode stays encode, and Flush still prints the first
// envelope into the first buffer.
TEST_P(XmlInitializeTest, RefusesAndLeavesTheMessageBeingWritten) {
  const InitializeCase& param = GetParam();
  std::vector<char> buffer(256);
  CSerializeXML xml;
  ASSERT_EQ(0, xml.Initialize(buffer.data(), 256, CSerializeXML::eModeEncode));
  ASSERT_EQ(0, xml.SetAttributeValue("7"));
  std::vector<char> other(64);
  EXPECT_EQ(1, xml.Initialize(param.bNullBuffer ? nullptr : other.data(), param.dwSize,
                              param.iMode));
  EXPECT_EQ(CSerializeXML::eModeEncode, xml.GetMode());
  ASSERT_EQ(0, xml.Flush());
  EXPECT_EQ(kDeclaration + "<Command ID=\"7\" />\n", std::string(buffer.data()));
}

// The two mode rows pass a real buffer and a nonzero size, so only the mode can cause their
// refusal. The other two rows take away the buffer or the size.
INSTANTIATE_TEST_SUITE_P(Cases, XmlInitializeTest,
                         ::testing::Values(InitializeCase{"mode0", false, 64, 0},
                                           InitializeCase{"mode3", false, 64, 3},
                                           InitializeCase{"null_buffer", true, 64, 2},
                                           InitializeCase{"size0", false, 0, 1}));

TEST(XmlSerializerTest, EncodesAnEmptyPacketInsideTheEnvelope) {
  CEmpty packet("GetCfg");
  std::vector<char> buffer(512);
  CSerializeXML xml;
  ASSERT_EQ(0, xml.Initialize(buffer.data(), 512, CSerializeXML::eModeEncode));
  ASSERT_EQ(0, xml.SetAttributeValue("14"));
  ASSERT_EQ(0, xml.Serialize(packet));
  ASSERT_EQ(0, xml.Flush());
  const std::string expected = kDeclaration + "<Command ID=\"14\">\n    <GetCfg />\n</Command>\n";
  EXPECT_EQ(expected, std::string(buffer.data()));
  // The used length counts the terminating zero byte, hence one more than the text.
  EXPECT_EQ(expected.size() + 1, xml.GetUsedLength());
}

TEST(XmlSerializerTest, SecondEnvelopeIsRefusedAndTheFirstStays) {
  std::vector<char> buffer(512);
  CSerializeXML xml;
  ASSERT_EQ(0, xml.Initialize(buffer.data(), 512, CSerializeXML::eModeEncode));
  ASSERT_EQ(0, xml.SetAttributeValue("13"));
  CLogCapture log;
  EXPECT_EQ(1, xml.SetAttributeValue("15"));
  EXPECT_EQ(1u, log.Count("SerializeObject::CSerializeXML::SetAttributeValue"));
  ASSERT_EQ(0, xml.Flush());
  EXPECT_EQ(kDeclaration + "<Command ID=\"13\" />\n", std::string(buffer.data()));
}

// A null ID makes the helper skip SetAttributeValue, so no Command element is opened and the
// packet's own element lands at the top level without indent.
TEST(XmlSerializerTest, WithoutEnvelopeThePacketIsTheRoot) {
  CEmpty packet("Alone");
  EXPECT_EQ(kDeclaration + "<Alone />\n", XmlTest::Encode(packet, nullptr));
}

TEST(XmlSerializerTest, FlushKeepsOneByteOfTheBufferFree) {
  CEmpty packet("P");
  const std::string text = XmlTest::Encode(packet);
  // Room for the text, its zero byte and the one byte that must stay free. Here the text is 96
  // characters, so 98 bytes fit and report 97 used, while a buffer of 97 is refused although text
  // and zero byte alone would fill it exactly.
  const uint32_t dwFits = static_cast<uint32_t>(text.size()) + 2;
  for (uint32_t dwSize : {dwFits, dwFits - 1}) {
    // The filler shows whether a refused Flush wrote anything: every byte must still be 'x'
    // afterwards, so a partial print would fail the test.
    std::vector<char> buffer(dwSize, 'x');
    CSerializeXML xml;
    ASSERT_EQ(0, xml.Initialize(buffer.data(), dwSize, CSerializeXML::eModeEncode));
    xml.SetAttributeValue("1");
    xml.Serialize(packet);
    CLogCapture log;
    if (dwSize == dwFits) {
      ASSERT_EQ(0, xml.Flush());
      EXPECT_EQ(dwSize - 1, xml.GetUsedLength());
      EXPECT_EQ(text, std::string(buffer.data()));
    } else {
      EXPECT_EQ(1, xml.Flush());
      EXPECT_EQ(0u, xml.GetUsedLength());
      EXPECT_EQ(1u, log.Count("SerializeObject::CSerializeXML::Flush"));
      EXPECT_EQ(std::string(dwSize, 'x'), std::string(buffer.begin(), buffer.end()));
    }
  }
}

TEST(XmlSerializerTest, FindsAnElementWrappedOneLevelDeeper) {
  // Holder sits inside Wrap; once it is read the cursor rests on Wrap, so its sibling Next is
  // found there and Wrap's own attribute is read.
  const std::string text =
      "<Command ID=\"1\"><Wrap Int=\"6\"><Holder After=\"9\"><Inner DWord=\"5\"/></Holder>"
      "<Next Int=\"8\"/></Wrap><Next Int=\"1\"/></Command>";
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  CSerializeXML xml;
  ASSERT_EQ(0, xml.Initialize(buffer.data(), static_cast<uint32_t>(buffer.size()),
                              CSerializeXML::eModeDecode));
  CHolder holder;
  // Begin and End are called by hand around the object's entry so that the test can go on using
  // the cursor where DecoderEnd leaves it.
  ASSERT_EQ(0, xml.DecoderBegin(holder));
  EXPECT_EQ(0, holder.SerializeEntry(xml));
  ASSERT_EQ(0, xml.DecoderEnd());
  EXPECT_EQ(9u, holder.m_dwAfter);
  EXPECT_EQ(5u, holder.m_inner.m_dwValue);
  int32_t iWrap = 0;
  EXPECT_EQ(0, xml.Attribute("Int", iWrap));
  EXPECT_EQ(6, iWrap);
  CAllKinds next;
  next.SetCaption("Next");
  ASSERT_EQ(0, xml.Serialize(next));
  // Both Next elements carry Int, so the value tells which one was found: 8 lies inside Wrap, 1
  // directly under Command.
  EXPECT_EQ(8, next.m_iValue);
}

// CHolder stores the result of each step and returns 0 regardless, so Decode succeeds while the
// missing Inner shows up as 1 in m_iInnerResult. After must then still be read from Holder, which
// proves the failed search did not move the cursor.
TEST(XmlSerializerTest, MissingNestedElementLeavesTheObjectAndTheParentGoesOn) {
  CHolder holder;
  holder.m_inner.m_dwValue = 77;
  holder.m_inner.m_iResult = 5;  // would surface if the object were called
  ASSERT_EQ(0, XmlTest::Decode("<Command ID=\"1\"><Holder After=\"3\"/></Command>", holder));
  EXPECT_EQ(1, holder.m_iInnerResult);
  // The initial -1 is overwritten by the first Attribute call, so finding it here means Inner's
  // Serialize was never entered.
  EXPECT_EQ(-1, holder.m_inner.m_aiResults[0]);
  EXPECT_EQ(77u, holder.m_inner.m_dwValue);
  EXPECT_EQ(0, holder.m_iAfterResult);
  EXPECT_EQ(3u, holder.m_dwAfter);
}

TEST(XmlSerializerTest, MissingAttributesKeepTheirValues) {
  CAllKinds object;
  object.SetCaption("E");
  object.m_dwValue = 42;
  std::strcpy(object.m_acName, "kept");
  object.m_fValue = 2.5f;
  ASSERT_EQ(0, XmlTest::Decode("<Command ID=\"1\"><E Byte=\"7\"/></Command>", object));
  EXPECT_EQ(0, object.m_aiResults[0]);
  EXPECT_EQ(7, object.m_byValue);
  // Index 0 is Byte, the one attribute present; the other six must each report 1 without touching
  // their members.
  for (int i = 1; i < 7; ++i) EXPECT_EQ(1, object.m_aiResults[i]) << i;
  EXPECT_EQ(42u, object.m_dwValue);
  EXPECT_STREQ("kept", object.m_acName);
  EXPECT_EQ(2.5f, object.m_fValue);
}

// The root does hold Int, but no object has been entered yet, so the cursor is on no element and
// the read must fail, leaving 11 in place.
TEST(XmlSerializerTest, AttributeOutsideAnyElementIsLoggedAndFails) {
  std::string text = "<Command ID=\"1\" Int=\"4\"/>";
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  CSerializeXML xml;
  ASSERT_EQ(0, xml.Initialize(buffer.data(), static_cast<uint32_t>(buffer.size()),
                              CSerializeXML::eModeDecode));
  int32_t iValue = 11;
  CLogCapture log;
  EXPECT_EQ(1, xml.Attribute("Int", iValue));
  EXPECT_EQ(11, iValue);
  EXPECT_EQ(1u, log.Count("SerializeObject::CSerializeXML::Read"));
}

TEST(XmlSerializerTest, SerialiserWithoutModeLogsAndFails) {
  CSerializeXML xml;
  CAllKinds object;
  object.SetCaption("E");
  CLogCapture log;
  EXPECT_EQ(1, xml.Serialize(object));
  // Without a mode the call is refused before the object is reached, so its first result is still
  // -1.
  EXPECT_EQ(-1, object.m_aiResults[0]);
  EXPECT_EQ(1u, log.Count("SerializeObject::CSerializeXML::Serialize"));
}

// A body and the outcome of reading its envelope ID. The id field is compared only when iResult is
// 0.
struct IdCase {
  const char* pszName;
  std::string text;
  int iResult;
  std::string id;
};
void PrintTo(const IdCase& param, std::ostream* pStream) { *pStream << param.pszName; }

class XmlIdTest : public ::testing::TestWithParam<IdCase> {};

// Bodies that are no XML or are cut short are read without harm: the envelope's ID is found
// only where the parsed part holds it, and an object whose attribute did not parse keeps its
// values.
TEST_P(XmlIdTest, ReadsTheEnvelopeIdOrFailsCleanly) {
  const IdCase& param = GetParam();
  std::vector<char> buffer(param.text.begin(), param.text.end());
  buffer.push_back('\0');
  CSerializeXML xml;
  ASSERT_EQ(0, xml.Initialize(buffer.data(), static_cast<uint32_t>(buffer.size()),
                              CSerializeXML::eModeDecode));
  // Doubles as a marker: a failed read must leave this text alone and not clear or partly fill it.
  char acId[CSerializeXML::kIdTextSize] = "unchanged";
  EXPECT_EQ(param.iResult, xml.GetAttributeValue(acId));
  EXPECT_EQ(param.iResult == 0 ? param.id : std::string("unchanged"), std::string(acId));
  CAllKinds object;
  object.SetCaption("E");
  object.m_iValue = 99;
  // The result is not checked, since only the object's value matters here. In cut_in_child the
  // text does contain Int="5", but its tag never closes, so 99 must survive.
  xml.Serialize(object);
  EXPECT_EQ(99, object.m_iValue);
}

// Names are matched by exact case, so Id does not count as ID, and the root must be Command. A cut
// inside the root's own tag loses the ID, whereas a cut after that tag has closed keeps it.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlIdTest,
    ::testing::Values(
        IdCase{"plain", "<Command ID=\"13\"><X/></Command>", 0, "13"},
        IdCase{"after_declaration", kDeclaration + "<Command ID=\"15\" />", 0, "15"},
        IdCase{"long_id_cut_to_63", "<Command ID=\"" + std::string(70, '7') + "\"/>", 0,
               std::string(63, '7')},
        IdCase{"not_xml", "this is no xml at all", 1, ""},
        IdCase{"empty", "", 1, ""},
        IdCase{"no_id", "<Command Id=\"13\"/>", 1, ""},
        IdCase{"other_root", "<Reply ID=\"13\"/>", 1, ""},
        IdCase{"cut_in_tag", "<Command ID=\"13", 1, ""},
        // A body cut short or unbalanced leaves the part that parsed; devices' bodies are taken
        // as far as they go.
        IdCase{"cut_in_child", "<Command ID=\"13\"><E Int=\"5", 0, "13"},
        IdCase{"unbalanced", "<Command ID=\"13\"><E></F></Command>", 0, "13"},
        IdCase{"markup_soup", "<<<>>>&&&;</>", 1, ""},
        IdCase{"high_bytes", "\xff\xfe\xef\xbb\xbf<\xe4\xb8\xad ID=\"1\"/>", 1, ""}));

TEST(XmlSerializerTest, BodyEndsAtItsFirstZeroByteOrItsSize) {
  // The size ends the text inside the second element: the first envelope is still whole.
  std::string text = "<Command ID=\"21\"/><Command ID=\"22\"/>";
  CSerializeXML xml;
  // The first element is exactly 18 characters long, so the given size holds no zero byte and the
  // parser has to stop by the count alone.
  ASSERT_EQ(0, xml.Initialize(text.data(), 18, CSerializeXML::eModeDecode));
  char acId[CSerializeXML::kIdTextSize] = {};
  ASSERT_EQ(0, xml.GetAttributeValue(acId));
  EXPECT_STREQ("21", acId);
  std::string zero = std::string("<Command ID=\"31\"/>") + '\0' + "garbage<";
  // Here the size runs past the embedded zero byte, so the zero must end the text before the
  // garbage. The same serialiser is initialised again without a Reset, and the new body replaces
  // the old one.
  ASSERT_EQ(0, xml.Initialize(zero.data(), static_cast<uint32_t>(zero.size()),
                              CSerializeXML::eModeDecode));
  ASSERT_EQ(0, xml.GetAttributeValue(acId));
  EXPECT_STREQ("31", acId);
}

TEST(XmlSerializerTest, NestingBeyondTheLimitIsNotParsed) {
  // Deep enough that parsing it would recurse past any thread's stack.
  const int kDeep = 400000;
  std::string deep = "<Command ID=\"1\">";
  for (int i = 0; i < kDeep; ++i) deep += "<a>";
  CSerializeXML xml;
  CLogCapture log;
  // Initialize still answers 0 for a body that is too deep; the refusal shows only in the log
  // entry and in the missing ID.
  ASSERT_EQ(0, xml.Initialize(deep.data(), static_cast<uint32_t>(deep.size()),
                              CSerializeXML::eModeDecode));
  char acId[CSerializeXML::kIdTextSize] = {};
  EXPECT_EQ(1, xml.GetAttributeValue(acId));
  EXPECT_EQ(1u, log.Count("SerializeObject::CSerializeXML::Initialize"));

  // Within the limit, and with many closed siblings, the body parses.
  std::string fine = "<Command ID=\"2\">";
  // With Command these make kMaxElementDepth - 1 open levels, just inside the limit. The quoted
  // '>' must not be taken for the end of the tag.
  for (int i = 0; i < CSerializeXML::kMaxElementDepth - 2; ++i) fine += "<a x='>'>";
  for (int i = 0; i < CSerializeXML::kMaxElementDepth - 2; ++i) fine += "</a>";
  // Far more elements than the depth limit, but each closes at once, so a check that counted
  // opened tags without subtracting closed ones would wrongly refuse this body.
  for (int i = 0; i < 5000; ++i) fine += "<b/>";
  fine += "</Command>";
  ASSERT_EQ(0, xml.Initialize(fine.data(), static_cast<uint32_t>(fine.size()),
                              CSerializeXML::eModeDecode));
  ASSERT_EQ(0, xml.GetAttributeValue(acId));
  EXPECT_STREQ("2", acId);
}

TEST(XmlSerializerTest, AbandonedHalfWrittenMessageIsFreed) {
  // Elements opened and never closed are not yet in the tree; Reset and Initialize free them
  // (the sanitizer build reports a leak otherwise).
  std::vector<char> buffer(256);
  CSerializeXML xml;
  CEmpty outer("Outer");
  CEmpty inner("Inner");
  ASSERT_EQ(0, xml.Initialize(buffer.data(), 256, CSerializeXML::eModeEncode));
  xml.SetAttributeValue("1");
  ASSERT_EQ(0, xml.EncoderBegin(outer));
  ASSERT_EQ(0, xml.EncoderBegin(inner));
  // Two nested elements are still open at this point, so Initialize has to release both before it
  // starts the new message.
  ASSERT_EQ(0, xml.Initialize(buffer.data(), 256, CSerializeXML::eModeEncode));
  xml.SetAttributeValue("2");
  ASSERT_EQ(0, xml.EncoderBegin(outer));
  xml.Reset();
  EXPECT_EQ(CSerializeXML::eModeNone, xml.GetMode());
}

}  // namespace
