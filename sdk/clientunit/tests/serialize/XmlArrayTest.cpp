/*
 * Checks how TSerializeXMLArray turns a fixed-size array into one XML element and back. An object
 * array writes a child element for an entry, named from the caption plus the index, while an
 * integer array puts numbered attributes on its own element. Presence flags link the two
 * directions: decoding clears the flag of an entry the text lacks, and encoding then leaves that
 * entry out. Most checks send a COwner through the XmlTest helpers; the rest call the array
 * directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "../api/LogCapture.h"
#include "CSerializeXML.h"
#include "TSerializeXMLArray.h"
#include "XmlTestSupport.h"

namespace {

using SerializeObject::CSerializeXML;
using SerializeObject::TSerializeXMLArray;

// One entry of an object array: its name comes from the array.
class CEntry : public SerializeObject::ISerializeXMLObject {
 public:
  int Serialize(CSerializeXML& xml) override { return xml.Attribute("V", m_dwValue); }
  // The default differs from the values in the test text, so an entry that was not read can be
  // told from one read as 0.
  uint32_t m_dwValue = 1000;
};

// An owner with an object array, an integer array and attributes on both sides of them.
class COwner : public SerializeObject::ISerializeXMLObject {
 public:
  COwner() {
    m_arrX.SetCaption("X");
    m_arrReserve.SetCaption("Reserve");
  }
  int Serialize(CSerializeXML& xml) override {
    xml.Attribute("Before", m_dwBefore);
    // Both results are stored instead of returned, so a missing array does not keep After from
    // being read and the tests can check the two separately.
    m_iArrayResult = xml.Serialize(m_arrX);
    m_iReserveResult = xml.Serialize(m_arrReserve);
    xml.Attribute("After", m_dwAfter);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "Owner";
    return 0;
  }

  uint32_t m_dwBefore = 0;
  TSerializeXMLArray<CEntry, 16> m_arrX;
  TSerializeXMLArray<uint32_t, 3> m_arrReserve;
  uint32_t m_dwAfter = 0;
  int m_iArrayResult = -1;
  int m_iReserveResult = -1;
};

std::string PartialList() {
  std::string text = "<Command ID=\"1\"><Owner Before=\"4\" After=\"5\"><X>";
  // Out of order, with an index past the end and a foreign name that are both ignored.
  for (int i = 7; i >= 0; --i) text += "<X_" + std::to_string(i) + " V=\"" + std::to_string(i * 10) + "\"/>";
  text += "<X_16 V=\"1\"/><Y_3 V=\"2\"/></X></Owner></Command>";
  return text;
}

// Eight of the 16 entries are sent, in falling order, so they must be matched by name and not by
// position. The other eight account for the eight log entries: index 8, for example, keeps 1000
// and gets flag 0.
TEST(XmlArrayTest, PartlyFilledListReadsWhatIsThereAndMarksTheRest) {
  COwner owner;
  CLogCapture log;
  ASSERT_EQ(0, XmlTest::Decode(PartialList(), owner));
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(static_cast<uint32_t>(i * 10), owner.m_arrX[i].m_dwValue) << i;
    EXPECT_EQ(1, owner.m_arrX.Present(i)) << i;
  }
  for (int i = 8; i < 16; ++i) {
    EXPECT_EQ(1000u, owner.m_arrX[i].m_dwValue) << i;
    EXPECT_EQ(0, owner.m_arrX.Present(i)) << i;
  }
  EXPECT_EQ(8u, log.Count("SerializeObject::TSerializeXMLArray<"));
  EXPECT_EQ(0, owner.m_iArrayResult);
  // The integer array's element is missing: it keeps values and flags, and says so.
  EXPECT_EQ(1, owner.m_iReserveResult);
  EXPECT_EQ(1, owner.m_arrReserve.Present(0));
  EXPECT_EQ(4u, owner.m_dwBefore);
  EXPECT_EQ(5u, owner.m_dwAfter);

  // Encoding again writes only the entries that were present.
  std::string text = XmlTest::Encode(owner);
  for (int i = 0; i < 8; ++i) {
    EXPECT_NE(std::string::npos, text.find("<X_" + std::to_string(i) + " ")) << text;
  }
  EXPECT_EQ(std::string::npos, text.find("<X_8")) << text;
}

TEST(XmlArrayTest, IntegerListIsOneElementWithNumberedAttributes) {
  COwner owner;
  // Flags start at 1, so they are cleared here to get the empty X element in the expected text.
  for (int i = 0; i < 16; ++i) owner.m_arrX.Present(i) = 0;
  owner.m_arrReserve[0] = 1;
  owner.m_arrReserve[1] = 0xFFFFFFFF;
  owner.m_arrReserve[2] = 3;
  std::string text = XmlTest::Encode(owner);
  const std::string expected = XmlTest::kDeclaration +
                               "<Command ID=\"1\">\n"
                               "    <Owner Before=\"0\" After=\"0\">\n"
                               "        <X />\n"
                               "        <Reserve Reserve_0=\"1\" Reserve_1=\"-1\" Reserve_2=\"3\" />\n"
                               "    </Owner>\n"
                               "</Command>\n";
  EXPECT_EQ(expected, text);

  COwner received;
  // The preset value shows that a number absent from the text leaves the member alone and clears
  // its flag.
  received.m_arrReserve[2] = 77;
  ASSERT_EQ(0, XmlTest::Decode(
                   "<Command ID=\"1\"><Owner><Reserve Reserve_1=\"-1\" Reserve_0=\"1\"/></Owner>"
                   "</Command>",
                   received));
  EXPECT_EQ(1u, received.m_arrReserve[0]);
  EXPECT_EQ(0xFFFFFFFFu, received.m_arrReserve[1]);
  EXPECT_EQ(77u, received.m_arrReserve[2]);
  EXPECT_EQ(0, received.m_arrReserve.Present(2));
}

// With no caption there is no element name to use, so both ways in return 1.
TEST(XmlArrayTest, ArrayWithoutCaptionIsSkippedSilently) {
  TSerializeXMLArray<CEntry, 4> unnamed;
  std::vector<char> buffer(256);
  CSerializeXML xml;
  ASSERT_EQ(0, xml.Initialize(buffer.data(), 256, CSerializeXML::eModeEncode));
  xml.SetAttributeValue("1");
  CLogCapture log;
  EXPECT_EQ(1, xml.Serialize(unnamed));
  EXPECT_EQ(1, unnamed.Serialize(xml));
  EXPECT_EQ(0u, log.Size());
  EXPECT_EQ(1, unnamed.SetCaption(nullptr));
}

// Initialize is not called, so the serialiser has no mode. The result is still 0 and the flags
// stay 1; the failure shows in the log, once for an entry.
TEST(XmlArrayTest, SerialiserWithoutModeLogsEveryEntry) {
  TSerializeXMLArray<CEntry, 5> list;
  list.SetCaption("L");
  CSerializeXML xml;
  CLogCapture log;
  EXPECT_EQ(0, list.Serialize(xml));
  EXPECT_EQ(5u, log.Count("SerializeObject::TSerializeXMLArray<"));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(1, list.Present(i));
}

TEST(XmlArrayTest, CopyTakesEntriesAndFlags) {
  TSerializeXMLArray<CEntry, 3> source;
  source.SetCaption("S");
  source[1].m_dwValue = 5;
  source.Present(2) = 0;
  TSerializeXMLArray<CEntry, 3> target;
  target = source;
  const char* pszCaption = nullptr;
  target.GetCaption(pszCaption);
  EXPECT_STREQ("S", pszCaption);
  EXPECT_EQ(5u, target[1].m_dwValue);
  EXPECT_EQ(0, target.Present(2));
  // Entry names are lent only while the array serialises: no entry keeps one afterwards.
  EXPECT_EQ(1, target[0].GetCaption(pszCaption));
}

}  // namespace
