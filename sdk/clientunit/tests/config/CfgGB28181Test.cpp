#include <gtest/gtest.h>

#include <string>

#include "CfgBlockTestSupport.h"
#include "CfgGoldenCases.h"

namespace {

using CfgTest::Bytes;
using CfgTest::RecordImage;
using CfgTest::Text;
using CfgTest::U32;
using CfgTest::XmlNode;

constexpr uint32_t kInfoSize = 2596;
constexpr uint32_t kDvrSize = 23556;

// The golden block with one of its nodes removed: an attribute of the block (pszAttribute) or a
// child element, or an entry of one of its lists.
std::string InfoWithout(const char* pszAttribute, const char* pszChild, const char* pszEntry) {
  XmlNode block = CfgTest::GB28181InfoElement();
  if (pszAttribute != nullptr) {
    std::erase_if(block.attributes, [&](const auto& attribute) {
      return attribute.first == pszAttribute;
    });
  }
  std::erase_if(block.children, [&](const XmlNode& child) {
    return pszChild != nullptr && child.strName == pszChild;
  });
  for (XmlNode& child : block.children) {
    std::erase_if(child.children, [&](const XmlNode& entry) {
      return pszEntry != nullptr && entry.strName == pszEntry;
    });
  }
  return block.Text();
}

// Identifiers the device left out still read as valid, empty entries.
TEST(CfgGB28181InfoTest, EveryIdentifierReadsValid) {
  CLogCapture log;
  CfgTest::DecodedGet got = CfgTest::GetFromReply(
      203, 0xFFFFFFFF, kInfoSize, InfoWithout(nullptr, nullptr, "ChannelID_4"));
  EXPECT_EQ(0, got.iTranslationResult);
  EXPECT_EQ(1u, log.Count("Failed"));
  Bytes expected = RecordImage(kInfoSize, CfgTest::GB28181InfoFields());
  std::fill_n(expected.begin() + 164 + 4 * 48 + 4, 32, 0);
  EXPECT_EQ(expected, got.record);
}

// Reading stops at the first missing node; what came before it stays, the identifiers after it
// read valid and empty.
TEST(CfgGB28181InfoTest, BreakOffKeepsWhatCameBefore) {
  CfgTest::DecodedGet got =
      CfgTest::GetFromReply(203, 0xFFFFFFFF, kInfoSize, InfoWithout("Block", nullptr, nullptr));
  Bytes expected = RecordImage(kInfoSize, CfgTest::GB28181InfoFields());
  std::fill_n(expected.begin(), 4, 0);
  std::fill(expected.begin() + 2468, expected.end(), 0);
  EXPECT_EQ(expected, got.record);

  got = CfgTest::GetFromReply(203, 0xFFFFFFFF, kInfoSize, InfoWithout(nullptr, "AlarminID", nullptr));
  std::vector<CfgTest::Field> fields;
  for (const CfgTest::Field& field : CfgTest::GB28181InfoFields()) {
    if (field.dwOffset >= 932 && field.eFieldKind == CfgTest::Field::eText) continue;
    if (field.dwOffset == 0) continue;
    fields.push_back(field);
  }
  EXPECT_EQ(RecordImage(kInfoSize, fields), got.record);
}

// A set sends all 42 identifiers, whatever the entries' valid words, empty ones as empty texts;
// the entries' reserved bytes never travel.
TEST(CfgGB28181InfoTest, SetSendsEveryIdentifier) {
  Bytes record = RecordImage(kInfoSize, {U32(0, 1), Text(4, "pw"), Text(68 + 4, "34020000001110000001"),
                                         Text(68 + 36, "RESERVED")});
  CfgTest::SentSet sent = CfgTest::SetOfRecord(204, 0xFFFFFFFF, record);
  EXPECT_EQ(0, sent.iTranslationResult);
  std::size_t count = 0;
  for (std::size_t at = sent.strElement.find(" ID=\""); at != std::string::npos;
       at = sent.strElement.find(" ID=\"", at + 1)) {
    ++count;
  }
  EXPECT_EQ(42u, count);
  EXPECT_NE(std::string::npos, sent.strElement.find("<DeviceID ID=\"34020000001110000001\" />"));
  EXPECT_NE(std::string::npos, sent.strElement.find("<AlarmoutID_7 ID=\"\" />"));
  EXPECT_EQ(std::string::npos, sent.strElement.find("RESERVED"));

  // With the block's own flag 0 nothing of it goes out.
  record[0] = 0;
  EXPECT_EQ("<GB28181InfoCfg />", CfgTest::SetOfRecord(204, 0xFFFFFFFF, record).strElement);
}

// Each exchange dumps the identifiers, never the password.
TEST(CfgGB28181InfoTest, DumpListsTheIdentifiers) {
  CLogCapture log;
  CfgTest::GetFromReply(203, 0xFFFFFFFF, kInfoSize, CfgTest::GB28181InfoElement().Text());
  EXPECT_EQ(1u, log.Count("*** get ***"));
  EXPECT_EQ(1u, log.Count("cDeviceID.sID: 34020000001110000001 \n "));
  EXPECT_EQ(16u, log.Count("cChannelID["));
  EXPECT_EQ(1u, log.Count("cAlarmoutID[7].sID: 34020000001350000008 \n "));
  EXPECT_EQ(0u, log.Count("sip-secret-42"));
  log.Clear();
  CfgTest::SetOfRecord(204, 0xFFFFFFFF, RecordImage(kInfoSize, CfgTest::GB28181InfoFields()));
  EXPECT_EQ(1u, log.Count("*** set ***"));
  EXPECT_EQ(16u, log.Count("cAlarminID["));
  EXPECT_EQ(0u, log.Count("sip-secret-42"));
}

// The recorder block reads its five children in order up to the first missing one.
TEST(CfgGB28181DVRTest, BlockStopsAtItsFirstMissingChild) {
  XmlNode whole("GB28181DVR");
  whole.Child(CfgTest::GbRegisterElement("GB28181DVRRegister"))
      .Child(CfgTest::GbListElement("Channel", 16, 10, 5));
  CfgTest::DecodedGet got = CfgTest::GetFromReply(308, 0xFFFFFFFF, kDvrSize, whole.Text());
  EXPECT_EQ(0, got.iTranslationResult);
  EXPECT_EQ(RecordImage(kDvrSize, CfgTest::Shifted(CfgTest::GbRegisterFields(), 4)), got.record);
}

TEST(CfgGB28181DVRTest, SetFollowsTheValidFlags) {
  std::vector<CfgTest::Field> fields = {U32(0, 0)};
  for (const CfgTest::Field& field : CfgTest::Shifted(CfgTest::GbRegisterFields(), 4))
    fields.push_back(field);
  EXPECT_EQ("<GB28181DVR />",
            CfgTest::SetOfRecord(309, 0xFFFFFFFF, RecordImage(kDvrSize, fields)).strElement);

  // The block valid, its registration not: the registration goes out empty, the rest in full.
  std::vector<CfgTest::Field> catalog = {U32(0, 1)};
  for (const CfgTest::Field& field : CfgTest::Shifted(CfgTest::GbCatalogFields(2), 432))
    catalog.push_back(field);
  std::string element =
      CfgTest::SetOfRecord(309, 0xFFFFFFFF, RecordImage(kDvrSize, catalog)).strElement;
  EXPECT_EQ(0u, element.find("<GB28181DVR>\n    <GB28181DVRRegister />\n" +
                             CfgTest::Indented(CfgTest::GbCatalogElement("GB28181DVRCatalog", 2).Text(),
                                               1) +
                             "    <Channel>\n        <Channel_0 />\n"));
}

// A list's part reads only its own range of the whole record, and a set of it sends nothing else.
TEST(CfgGB28181DVRTest, ListPartTouchesOnlyItsRange) {
  Bytes record = RecordImage(kDvrSize, CfgTest::GbListFields(10020, 16, 30, -1));
  Bytes other = RecordImage(kDvrSize, {U32(0, 1), U32(4, 1), Text(8, "not-sent"), U32(996, 1),
                                       Text(1004, "other-list")});
  for (std::size_t i = 0; i < kDvrSize; ++i) record[i] |= (i < 10020 || i >= 19044) ? other[i] : 0;
  std::string element = CfgTest::SetOfRecord(309, 4, record).strElement;
  EXPECT_EQ(CfgTest::GbListElement("AlamInArray", 16, 30, -1).Text(), element);
  CfgTest::DecodedGet got = CfgTest::GetFromReply(308, 4, kDvrSize, element);
  EXPECT_EQ(RecordImage(kDvrSize, CfgTest::GbListFields(10020, 16, 30, -1)), got.record);
}

// Part numbers are ordinals: anything else is refused without a line.
TEST(CfgGB28181DVRTest, OtherPartNumbersFailSilently) {
  for (uint32_t dwAssist : {0u, 6u, 0x3u | 0x4u, 0x10u}) {
    SCOPED_TRACE(dwAssist);
    CLogCapture log;
    CfgTest::DecodedGet got =
        CfgTest::GetFromReply(308, dwAssist, 428, CfgTest::GbRegisterElement("Register").Text());
    EXPECT_EQ(1, got.iTranslationResult);
    EXPECT_EQ(Bytes(428, 0), got.record);
    CfgTest::SentSet sent =
        CfgTest::SetOfRecord(309, dwAssist, RecordImage(428, CfgTest::GbRegisterFields()));
    EXPECT_EQ(1, sent.iTranslationResult);
    EXPECT_EQ("", sent.strElement);
    EXPECT_EQ(0u, log.Size());
  }
}

// Coordinates that six decimals do not hold come back as the float nearest their text.
TEST(CfgGB28181DVRTest, CoordinatesPassAsFloats) {
  std::string element =
      "<Catalog Enable=\"1\" ID=\"x\" Owner=\"o\" CivilCode=\"c\" Address=\"a\" Block=\"b\" "
      "Secrecy=\"0\" Longitude=\"116.397128\" Latitude=\"-39.9\" />";
  CfgTest::DecodedGet got = CfgTest::GetFromReply(308, 2, 564, element);
  float fLongitude;
  float fLatitude;
  std::memcpy(&fLongitude, got.record.data() + 556, 4);
  std::memcpy(&fLatitude, got.record.data() + 560, 4);
  EXPECT_EQ(116.397128f, fLongitude);
  EXPECT_EQ(-39.9f, fLatitude);
  EXPECT_NE(std::string::npos, CfgTest::SetOfRecord(309, 2, got.record)
                                   .strElement.find("Longitude=\"116.397125\" Latitude=\"-39.900002\""));
}

}  // namespace
