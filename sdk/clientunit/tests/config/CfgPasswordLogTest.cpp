#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CfgBlockTestSupport.h"
#include "CfgGoldenCases.h"

namespace {

using CfgTest::XmlNode;

// A block that carries passwords: a reply lacking one list entry (so that the get writes its
// "Failed" line), the record a set sends, and the passwords in both.
struct PasswordCase {
  const char* pszName;
  uint32_t dwGetCommand;
  uint32_t dwAssistCommand;
  uint32_t dwRecordSize;
  std::string strReply;
  std::vector<CfgTest::Field> fields;
  std::vector<std::string> passwords;
};
void PrintTo(const PasswordCase& param, std::ostream* pStream) { *pStream << param.pszName; }

// The element with the entry of that name removed from whichever list holds it.
std::string Without(XmlNode element, const std::string& strEntry) {
  for (XmlNode& child : element.children) {
    std::erase_if(child.children,
                  [&](const XmlNode& entry) { return entry.strName == strEntry; });
  }
  return element.Text();
}

// The recorder block with its registration only.
std::vector<CfgTest::Field> RecorderFields() {
  std::vector<CfgTest::Field> fields = {CfgTest::U32(0, 1)};
  for (const CfgTest::Field& field : CfgTest::Shifted(CfgTest::GbRegisterFields(), 4))
    fields.push_back(field);
  return fields;
}

class CfgPasswordLogTest : public ::testing::TestWithParam<PasswordCase> {};

// Passwords travel between record and XML and nowhere else: no log line of a get, a set, a
// refused request or a dump carries one.
TEST_P(CfgPasswordLogTest, NoLogLineCarriesAPassword) {
  const PasswordCase& row = GetParam();
  CLogCapture log;
  CfgTest::DecodedGet got =
      CfgTest::GetFromReply(row.dwGetCommand, row.dwAssistCommand, row.dwRecordSize, row.strReply);
  EXPECT_EQ(0, got.iTranslationResult);
  CfgTest::Bytes record = CfgTest::RecordImage(row.dwRecordSize, row.fields);
  CfgTest::SentSet sent = CfgTest::SetOfRecord(row.dwGetCommand + 1, row.dwAssistCommand, record);
  EXPECT_EQ(0, sent.iTranslationResult);
  CfgTest::SetOfRecord(row.dwGetCommand + 1, 0x40000000, record);
  CfgTest::GetFromReply(row.dwGetCommand, 0x40000000, row.dwRecordSize, row.strReply);
  // The passwords did travel, and the missing entry was logged.
  for (const std::string& password : row.passwords) {
    EXPECT_NE(std::string::npos, sent.strElement.find("\"" + password + "\"")) << password;
  }
  EXPECT_GE(log.Count("Failed"), 1u);
  for (const std::string& line : log.Lines()) {
    for (const std::string& password : row.passwords) {
      EXPECT_EQ(std::string::npos, line.find(password)) << line;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, CfgPasswordLogTest,
    ::testing::Values(
        PasswordCase{"source_devices", 139, 0xFFFFFFFF, 5892,
                     Without(CfgTest::SourceDevInfoCfgElement(), "SourceDevInfo_7"),
                     CfgTest::SourceDevInfoCfgFields(), {"pw-source-0", "pw-source-15"}},
        PasswordCase{"gb28181_platform", 203, 0xFFFFFFFF, 2596,
                     Without(CfgTest::GB28181InfoElement(), "ChannelID_3"),
                     CfgTest::GB28181InfoFields(), {"sip-secret-42"}},
        PasswordCase{"gb28181_recorder", 308, 0xFFFFFFFF, 23556,
                     Without(XmlNode("GB28181DVR")
                                 .Child(CfgTest::GbRegisterElement("GB28181DVRRegister"))
                                 .Child(CfgTest::GbCatalogElement("GB28181DVRCatalog", 1))
                                 .Child(CfgTest::GbListElement("Channel", 16, 10, -1)),
                             "Channel_2"),
                     RecorderFields(), {"pw-register"}},
        PasswordCase{"quorra_ftp", 404, 0xFFFFFFFF, 10372,
                     Without(CfgTest::QuorraFTPElement(), "ftp_3"), CfgTest::QuorraFTPFields(),
                     {"pw-ftp-0", "pw-ftp-15"}}),
    [](const ::testing::TestParamInfo<PasswordCase>& info) { return info.param.pszName; });

}  // namespace
