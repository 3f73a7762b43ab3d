#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../system/LogCapture.h"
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
  // The virtual device takes it.
  DeviceSim::CDeviceConfigStore store(3);
  ASSERT_EQ(0, store.SetBlock(121, "<UserCfg />"));
  std::string strReply;
  ASSERT_EQ(0, store.HandleRequest(encoded.strBody.data(), encoded.strBody.size(), strReply));
  EXPECT_NE(std::string::npos, strReply.find("ReplyMsg=\"0\""));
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
                                           RefusedCase{"set_of_the_online_list", 122, 0x8, 0},
                                           RefusedCase{"get_of_unlisted_value", 121, 0x80, 1},
                                           RefusedCase{"get_of_a_creation", 121, 0x2, 0},
                                           RefusedCase{"get_of_a_removal", 121, 0x4, 0},
                                           RefusedCase{"get_of_an_announcement", 121, 0x10, 0}),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) {
                           return info.param.pszName;
                         });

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
