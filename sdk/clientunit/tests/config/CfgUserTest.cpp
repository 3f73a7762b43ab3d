#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../api/LogCapture.h"
#include "CCfgInfoTranslation.h"
#include "CDeviceConfigStore.h"
#include "CfgGoldenCases.h"
#include "CfgTestSupport.h"
#include "CfgXmlElement.h"

namespace {

using CfgTest::Bytes;
using CfgTest::Field;
using CfgTest::I32;
using CfgTest::U32;
using CfgTest::XmlElement;
namespace Golden = CfgTest::DeviceGolden;

std::string Replaced(std::string strText, const std::string& strFrom, const std::string& strTo) {
  std::size_t at = strText.find(strFrom);
  if (at != std::string::npos) strText.replace(at, strFrom.size(), strTo);
  return strText;
}

// What a set-only part sends for a record.
struct SetOnlyCase {
  const char* pszName;
  uint32_t dwAssistCommand;
  uint32_t dwRecordSize;
  Bytes record;
  std::string strElement;
};
void PrintTo(const SetOnlyCase& param, std::ostream* pStream) { *pStream << param.pszName; }

std::vector<SetOnlyCase> SetOnlyCases() {
  std::vector<Field> user;
  std::string strCreate = Golden::User(2, 0, user).Named("CreateUser").Print();
  std::vector<Field> unused;
  std::string strRemove = Golden::User(2, 0, unused).Named("RemoveUser").Print();
  std::vector<Field> online;
  std::string strOnline = Golden::OnlineUser(0, online).Named("UserOnline").Print();
  return {
      {"create_user", 0x2, 812, CfgTest::RecordImage(812, user), strCreate},
      // The caller's enable (bytes 68 to 75 of its record) is not part of a removal.
      {"remove_user", 0x4, 812, CfgTest::RecordImage(812, user),
       Replaced(strRemove, "    <UserEnable Enable=\"1\" />", "    <UserEnable />")},
      // An announced user goes with connection 0 and without protocol, address and bit rate.
      {"announce_online_user", 0x10, 116, CfgTest::RecordImage(116, online),
       Replaced(Replaced(Replaced(Replaced(strOnline, "Connect=\"2\"", "Connect=\"0\""),
                                  "ProtocolID=\"4\"", "ProtocolID=\"-1\""),
                         "IPAddress=\"-1062731510\"", "IPAddress=\"-1\""),
                "Bitrate=\"2048\"", "Bitrate=\"-1\"")},
  };
}

class CfgUserSetOnlyTest : public ::testing::TestWithParam<SetOnlyCase> {};

TEST_P(CfgUserSetOnlyTest, SendsThePartsElement) {
  const SetOnlyCase& setOnly = GetParam();
  CfgTest::EncodedSet encoded =
      CfgTest::EncodeSet(122, setOnly.dwAssistCommand, setOnly.record, setOnly.dwRecordSize);
  EXPECT_EQ(0, encoded.iTranslationResult);
  EXPECT_EQ(
      CfgTest::SetBody(122, setOnly.dwAssistCommand, setOnly.dwRecordSize, setOnly.strElement),
      encoded.strBody);
  // The virtual device takes it into its user list: a new user in the first entry without a
  // name, a removed one leaves its entry without a name, an online user in a free entry.
  const std::string strName(reinterpret_cast<const char*>(setOnly.record.data() + 4));
  const std::string strOnlineName(reinterpret_cast<const char*>(setOnly.record.data() + 20));
  std::string strTree, strExpected;
  switch (setOnly.dwAssistCommand) {
    case 0x2:
      strTree = "<UserArray_0 UserName=\"admin\" /><UserArray_1 UserName=\"\" />";
      strExpected = "<UserArray_1 UserName=\"" + strName + "\">";
      break;
    case 0x4:
      strTree = "<UserArray_0 UserName=\"admin\" /><UserArray_1 UserName=\"" + strName +
                "\"><UserInfo Password=\"p\" /></UserArray_1>";
      strExpected = "<UserArray_1 UserName=\"\" />";
      break;
    default:
      strTree = "<UserArray_0 UserName=\"admin\" />";
      strExpected = "<UserOnlineArrary_0 UserName=\"" + strOnlineName + "\"";
      break;
  }
  DeviceSim::CDeviceConfigStore store(3);
  ASSERT_EQ(0, store.SetBlock(121, "<UserCfg><UserArray>" + strTree +
                                       "</UserArray><UserOnlineCfg><UserOnlineArrary>"
                                       "<UserOnlineArrary_0 UserName=\"\" UserID=\"0\" />"
                                       "</UserOnlineArrary></UserOnlineCfg></UserCfg>"));
  std::string strReply;
  ASSERT_EQ(0, store.HandleRequest(encoded.strBody.data(), encoded.strBody.size(), strReply));
  EXPECT_NE(std::string::npos, strReply.find("ReplyMsg=\"0\""));
  std::string strAfter;
  ASSERT_EQ(0, store.GetBlock(121, strAfter));
  EXPECT_NE(std::string::npos, strAfter.find(strExpected)) << strAfter;
  const char* pszPartElement = setOnly.dwAssistCommand == 0x2   ? "<CreateUser"
                               : setOnly.dwAssistCommand == 0x4 ? "<RemoveUser"
                                                                : "<UserOnline ";
  EXPECT_EQ(std::string::npos, strAfter.find(pszPartElement)) << "nothing kept beside the lists";
}

INSTANTIATE_TEST_SUITE_P(Cases, CfgUserSetOnlyTest, ::testing::ValuesIn(SetOnlyCases()),
                         [](const ::testing::TestParamInfo<SetOnlyCase>& info) {
                           return info.param.pszName;
                         });

struct RefusedCase {
  const char* pszName;
  uint32_t dwMainCommand;
  uint32_t dwAssistCommand;
  std::size_t failedLines;
};
void PrintTo(const RefusedCase& param, std::ostream* pStream) { *pStream << param.pszName; }

class CfgUserRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

// Values the block does not list in a direction are refused before anything is sent; an unknown
// set value is not taken for the white-list switch.
TEST_P(CfgUserRefusedTest, RefusesWithoutSendingAPart) {
  const RefusedCase& refused = GetParam();
  CLogCapture log;
  EXPECT_EQ(1, CmdPacket::CCfgInfoTranslation::CheckCommand(refused.dwMainCommand,
                                                            refused.dwAssistCommand));
  EXPECT_EQ(refused.failedLines, log.Count("Failed"));
  if (refused.dwMainCommand == 122) {
    Bytes record = CfgTest::RecordImage(14952, {U32(0, 1), U32(4, 1), I32(8, 1)});
    CfgTest::EncodedSet encoded = CfgTest::EncodeSet(122, refused.dwAssistCommand, record, 14952);
    EXPECT_EQ(1, encoded.iTranslationResult);
    EXPECT_EQ(CfgTest::SetBody(122, refused.dwAssistCommand, 14952, ""), encoded.strBody);
  } else {
    auto pReply = CfgTest::DecodeGetReply(
        CfgTest::GetReplyBody(121, refused.dwAssistCommand, 8, "<WhiteIPEnable Enable=\"1\" />"));
    ASSERT_NE(nullptr, pReply);
    EXPECT_EQ(1, pReply->m_iTranslationResult);
    EXPECT_TRUE(CfgTest::ZeroFrom(*pReply, 0));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CfgUserRefusedTest,
                         ::testing::Values(RefusedCase{"set_of_unlisted_value", 122, 0x80, 1},
                                           RefusedCase{"set_of_two_parts_at_once", 122, 0x21, 1},
                                           RefusedCase{"get_of_unlisted_value", 121, 0x80, 1},
                                           RefusedCase{"get_of_the_switch_and_list", 121, 0x60, 1}),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) {
                           return info.param.pszName;
                         });

// Reading a creation, a removal or an announcement, and writing the online list, are listed and
// do nothing: no line, no element sent, nothing read from the reply, success.
TEST(CfgUserTest, ListedPartsThatDoNothingSucceed) {
  struct {
    uint32_t dwMainCommand;
    uint32_t dwAssistCommand;
  } const kCases[] = {{121, 0x2}, {121, 0x4}, {121, 0x10}, {122, 0x8}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.dwMainCommand) + "/" + std::to_string(c.dwAssistCommand));
    CLogCapture log;
    EXPECT_EQ(0, CmdPacket::CCfgInfoTranslation::CheckCommand(c.dwMainCommand, c.dwAssistCommand));
    EXPECT_TRUE(CmdPacket::CCfgInfoTranslation::CarriesNothing(c.dwMainCommand, c.dwAssistCommand));
    if (c.dwMainCommand == 122) {
      Bytes record = CfgTest::RecordImage(14952, {U32(0, 1), U32(13004, 1)});
      CfgTest::EncodedSet encoded = CfgTest::EncodeSet(122, c.dwAssistCommand, record, 14952);
      EXPECT_EQ(0, encoded.iTranslationResult);
      EXPECT_EQ(CfgTest::SetBody(122, c.dwAssistCommand, 14952, ""), encoded.strBody);
    } else {
      auto pReply = CfgTest::DecodeGetReply(CfgTest::GetReplyBody(
          121, c.dwAssistCommand, 812, "<UserInfoRight UserName=\"u\" />"));
      ASSERT_NE(nullptr, pReply);
      EXPECT_EQ(0, pReply->m_iTranslationResult);
      EXPECT_TRUE(CfgTest::ZeroFrom(*pReply, 0));
    }
    EXPECT_EQ(0u, log.Count("Failed"));
  }
  // The parts that carry something are no such parts.
  EXPECT_FALSE(CmdPacket::CCfgInfoTranslation::CarriesNothing(121, 0x8));
  EXPECT_FALSE(CmdPacket::CCfgInfoTranslation::CarriesNothing(122, 0x2));
  EXPECT_FALSE(CmdPacket::CCfgInfoTranslation::CarriesNothing(121, 0xFFFFFFFF));
}

// The six numbers of a bound MAC address are read back as bytes, the low byte of each.
TEST(CfgUserTest, BoundAddressKeepsEachNumbersLowByte) {
  auto pReply = CfgTest::DecodeGetReply(CfgTest::GetReplyBody(
      121, 0x1, 812,
      "<UserInfoRight UserName=\"u\">\n    <UserInfo Password=\"p\" LimitMac=\"1 2 258 4\" "
      "LimitIP=\"\" Email=\"\" />\n</UserInfoRight>"));
  ASSERT_NE(nullptr, pReply);
  Bytes record = CfgTest::RecordOf(*pReply, 812);
  EXPECT_EQ(1u, CfgTest::WordAt(record.data(), 76));
  EXPECT_EQ(Bytes({1, 2, 2, 4, 0, 0}), Bytes(record.begin() + 144, record.begin() + 150));
}

}  // namespace
