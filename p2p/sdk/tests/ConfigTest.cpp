// The configuration types 0 to 12 through the exports, against the device's kept records.

#include <gtest/gtest.h>

#include <numeric>

#include "VexoTLVTypes.h"
#include "VexoTestKit.h"

namespace {

using VexoTest::CDeviceFixture;

struct ConfigCase {
  int iType;
  std::size_t size;
  uint16_t wSetType;
  uint16_t wGetType;
};

class ConfigTypes : public CDeviceFixture, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(ConfigTypes, SetSendsTheWholeRecordAndGetReadsItBack) {
  const ConfigCase& c = GetParam();
  StartDevice();
  Connect();
  std::vector<uint8_t> vecRecord(c.size);
  std::iota(vecRecord.begin(), vecRecord.end(), static_cast<uint8_t>(c.iType * 13 + 1));
  EXPECT_EQ(vexo_set_config(m_hDevice, c.iType, vecRecord.data(), 0), 1);
  const auto vecSets = Device().State().Received(c.wSetType);
  ASSERT_EQ(vecSets.size(), 1u);
  EXPECT_EQ(vecSets[0].vecValue, vecRecord) << "the record field by field, as laid out";
  EXPECT_EQ(vecSets[0].iLoginKind, 3);

  std::vector<uint8_t> vecOut(c.size, 0xEE);
  EXPECT_EQ(vexo_get_config(m_hDevice, c.iType, vecOut.data()), 1);
  EXPECT_EQ(Device().State().ReceivedCount(c.wGetType), 1u);
  if (c.iType == 0) {
    // Type 0 copies bytes 4 to 11 only.
    EXPECT_EQ(std::vector<uint8_t>(vecOut.begin(), vecOut.begin() + 4),
              std::vector<uint8_t>(4, 0xEE));
    EXPECT_EQ(std::vector<uint8_t>(vecOut.begin() + 4, vecOut.end()),
              std::vector<uint8_t>(vecRecord.begin() + 4, vecRecord.end()));
  } else {
    EXPECT_EQ(vecOut, vecRecord);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Types, ConfigTypes,
    ::testing::Values(ConfigCase{0, 12, 301, 401}, ConfigCase{1, 4640, 302, 403},
                      ConfigCase{2, 32, 303, 405}, ConfigCase{3, 32, 304, 407},
                      ConfigCase{4, 32, 305, 409}, ConfigCase{5, 180, 306, 411},
                      ConfigCase{6, 24, 307, 413}, ConfigCase{7, 28, 308, 415},
                      ConfigCase{8, 128, 309, 417}, ConfigCase{9, 1032, 310, 419},
                      // The system set goes out with the type of the system get reply.
                      ConfigCase{10, 44, 422, 421}, ConfigCase{11, 268, 313, 423}),
    [](const auto& info) { return "Type" + std::to_string(info.param.iType); });

class Config : public CDeviceFixture {};

TEST_F(Config, Type12IsPerChannel) {
  StartDevice();
  Connect();
  _TLV_V_VA_GET_CONFIG_RSP record{};
  record.channel = 2;
  record.isOpenAudio = 1;
  record.mainStreamBitRate = 4096;
  record.subStreamFrameRate = 15;
  EXPECT_EQ(vexo_set_config(m_hDevice, 12, &record, sizeof record), 1);
  const auto vecSets = Device().State().Received(VexoTLV::TLV_T_VA_INFO_SET_REQ);
  ASSERT_EQ(vecSets.size(), 1u);
  EXPECT_EQ(vecSets[0].vecValue.size(), 28u);
  _TLV_V_VA_GET_CONFIG_RSP out{};
  EXPECT_EQ(vexo_get_config(m_hDevice, 12, &out), -1) << "type 12 is read per channel only";
  EXPECT_EQ(vexo_get_channel_config(m_hDevice, 5, 2, &out), -1);
  EXPECT_EQ(Device().State().ReceivedCount(VexoTLV::TLV_T_VA_INFO_REQ), 0u) << "nothing sent";
  EXPECT_EQ(vexo_get_channel_config(m_hDevice, 12, 2, &out), 1);
  EXPECT_EQ(out.channel, 2);
  EXPECT_EQ(out.isOpenAudio, 1);
  EXPECT_EQ(out.mainStreamBitRate, 4096);
  EXPECT_EQ(out.subStreamFrameRate, 15);
  EXPECT_EQ(vexo_get_channel_config(m_hDevice, 12, 1, &out), 1);
  EXPECT_EQ(out.channel, 1);
  EXPECT_EQ(out.mainStreamBitRate, 0) << "another channel, another record";
}

TEST_F(Config, SetGivesTheLow16BitsOfTheResultAndBadTypesSendNothing) {
  StartDevice();
  Device().State().dwSetResult = 0x00010001;
  Connect();
  _TLV_V_System system{};
  EXPECT_EQ(vexo_set_config(m_hDevice, 10, &system, sizeof system), 1);
  Device().State().dwSetResult = VEXO_RET_CONFIG_ERROR;
  EXPECT_EQ(vexo_set_config(m_hDevice, 10, &system, sizeof system), VEXO_RET_CONFIG_ERROR);
  EXPECT_EQ(vexo_set_config(m_hDevice, 13, &system, sizeof system), -1);
  EXPECT_EQ(vexo_set_config(m_hDevice, -1, &system, sizeof system), -1);
  EXPECT_EQ(vexo_get_config(m_hDevice, 13, &system), -1);
  EXPECT_EQ(vexo_set_config(m_hDevice, 10, nullptr, 0), -1);
  EXPECT_EQ(Device().State().ReceivedCount(422), 2u);
}

TEST_F(Config, UnansweredGetFailsAfterTheTimeOut) {
  StartDevice();
  Device().Faults().SetReplyDelay(414, -1);
  Connect(ConnInfo(), 300);
  _TLV_V_VideoEncode record{};
  EXPECT_EQ(vexo_get_config(m_hDevice, 6, &record), -1);
}

TEST_F(Config, EmailSenderPasswordGoesOutButIsNeverLogged) {
  StartDevice();
  VexoTest::CLogCapture log;
  VexoTest::CRecordDumps dumps;
  Connect();
  _TLV_V_Email email{};
  std::strcpy(email.senderAddr, "cam@example.org");
  std::strcpy(email.senderPwd, "mail-secret");
  EXPECT_EQ(vexo_set_config(m_hDevice, 9, &email, sizeof email), 1);
  _TLV_V_Email out{};
  EXPECT_EQ(vexo_get_config(m_hDevice, 9, &out), 1);
  EXPECT_STREQ(out.senderPwd, "mail-secret");
  EXPECT_TRUE(log.Contains("senderAddr = cam@example.org")) << "the reply was dumped";
  for (const std::string& strLine : log.Lines()) {
    EXPECT_EQ(strLine.find("mail-secret"), std::string::npos) << strLine;
  }
}

}  // namespace
