// The configuration exports against the virtual device: the length rules of the three forms,
// the Network and Time blocks end to end, and the answers that must not reach the caller.

#include <cstring>
#include <memory>
#include <vector>

#include "../api/LogCapture.h"
#include "CCfgIdTable.h"
#include "CCfgInfoTranslation.h"
#include "ClientConfigTypes.h"
#include "SessionTestKit.h"

namespace {

using SessionTestKit::CSessionTest;

constexpr uint32_t kNetworkGet = 101;
constexpr uint32_t kTimeGet = 111;
constexpr uint8_t kGuard = 0xA5;

class CConfigTest : public CSessionTest {
 protected:
  void SetUp() override {
    CSessionTest::SetUp();
    ASSERT_EQ(0, Login(m_hUser));
    m_pBuffer = std::make_unique<CfgInfoBuffer>();
  }

  // A second- or third-form buffer: the head, room for dwRoom bytes, then guard bytes.
  std::vector<uint8_t> FormBuffer(uint32_t dwMainCommand, uint32_t dwAssist, uint32_t dwLength,
                                  uint32_t dwRoom) {
    std::vector<uint8_t> vecBuffer(sizeof(CfgInfoBufferV2) + dwRoom + 64, kGuard);
    auto* pHead = reinterpret_cast<CfgInfoBufferV2*>(vecBuffer.data());
    pHead->m_dwMainCommand = dwMainCommand;
    pHead->m_dwAssistCommand = dwAssist;
    pHead->m_dwConfigLen = dwLength;
    return vecBuffer;
  }

  int32_t m_hUser = -1;
  std::unique_ptr<CfgInfoBuffer> m_pBuffer;
};

TEST_F(CConfigTest, TheTimeBlockEndToEnd) {
  m_pBuffer->m_dwMainCommand = kTimeGet;
  m_pBuffer->m_dwAssistCommand = KESTO_CFG_WHOLE_BLOCK;
  m_pBuffer->m_dwConfigLen = sizeof(TimeStruct);
  ASSERT_EQ(0, m_pDevice->State().ConfigStore().SetBlock(
                   kTimeGet, "<SySTime Year=\"2024\" Month=\"2\" Day=\"29\" Hour=\"23\" "
                             "Minute=\"59\" Second=\"58\" />"));
  ASSERT_EQ(0, KestoClient_GetConfig(m_hUser, m_pBuffer.get()));
  TimeStruct stTime{};
  std::memcpy(&stTime, m_pBuffer->m_acConfig, sizeof stTime);
  EXPECT_EQ(2024, stTime.Year);
  EXPECT_EQ(2, stTime.Month);
  EXPECT_EQ(29, stTime.Day);
  EXPECT_EQ(58, stTime.Second);
  EXPECT_EQ(sizeof(TimeStruct), m_pBuffer->m_dwConfigLen);
  EXPECT_EQ(0u, m_pBuffer->m_adwReserved[0]);

  // A set changes the device's stored tree.
  const TimeStruct stNew{2031, 7, 4, 8, 9, 10};
  m_pBuffer->m_dwMainCommand = kTimeGet + 1;
  m_pBuffer->m_dwConfigLen = sizeof stNew;
  std::memcpy(m_pBuffer->m_acConfig, &stNew, sizeof stNew);
  ASSERT_EQ(0, KestoClient_SetConfig(m_hUser, m_pBuffer.get()));
  std::string strTree;
  ASSERT_EQ(0, m_pDevice->State().ConfigStore().GetBlock(kTimeGet, strTree));
  EXPECT_NE(std::string::npos, strTree.find("Year=\"2031\"")) << strTree;
  EXPECT_NE(std::string::npos, strTree.find("Second=\"10\"")) << strTree;
}

TEST_F(CConfigTest, TheNetworkBlockEndToEnd) {
  m_pBuffer->m_dwMainCommand = kNetworkGet;
  m_pBuffer->m_dwAssistCommand = KESTO_CFG_WHOLE_BLOCK;
  m_pBuffer->m_dwConfigLen = sizeof(NetCfgStruct);
  ASSERT_EQ(0, KestoClient_GetConfig(m_hUser, m_pBuffer.get()));
  auto pNetwork = std::make_unique<NetCfgStruct>();
  std::memcpy(pNetwork.get(), m_pBuffer->m_acConfig, sizeof(NetCfgStruct));
  EXPECT_EQ(1u, pNetwork->NetEth.Valid);
  EXPECT_STREQ("127.0.0.1", pNetwork->NetEth.IPAddress);
  EXPECT_STREQ("255.0.0.0", pNetwork->NetEth.SubnetMask);
  EXPECT_EQ(1u, pNetwork->ListenPortCfg.Valid);
  EXPECT_EQ(m_pDevice->GetPort(), pNetwork->ListenPortCfg.LocalCmdPort);
  EXPECT_EQ(80, pNetwork->HttpCfg.HttpPort);
  EXPECT_EQ(sizeof(NetCfgStruct), m_pBuffer->m_dwConfigLen);

  // One part, by its assist bit, in the third form.
  std::vector<uint8_t> vecSet = FormBuffer(kNetworkGet + 1, 0x4, sizeof(NetEthStruct),
                                           sizeof(NetEthStruct));
  NetEthStruct stEth{};
  stEth.Valid = 1;
  std::strcpy(stEth.IPAddress, "10.1.2.3");
  std::strcpy(stEth.SubnetMask, "255.255.0.0");
  std::strcpy(stEth.Gateway, "10.1.0.1");
  std::strcpy(stEth.MacAddress, "02:00:00:00:00:01");
  std::memcpy(vecSet.data() + sizeof(CfgInfoBufferV2), &stEth, sizeof stEth);
  ASSERT_EQ(0, KestoClient_SetConfigV3(m_hUser, reinterpret_cast<CfgInfoBufferV2*>(vecSet.data())));
  std::string strTree;
  ASSERT_EQ(0, m_pDevice->State().ConfigStore().GetBlock(kNetworkGet, strTree));
  EXPECT_NE(std::string::npos, strTree.find("IPAddress=\"10.1.2.3\"")) << strTree;

  std::vector<uint8_t> vecGet = FormBuffer(kNetworkGet, 0x4, sizeof(NetEthStruct),
                                           sizeof(NetEthStruct));
  ASSERT_EQ(0, KestoClient_GetConfigV2(m_hUser, reinterpret_cast<CfgInfoBufferV2*>(vecGet.data())));
  NetEthStruct stBack{};
  std::memcpy(&stBack, vecGet.data() + sizeof(CfgInfoBufferV2), sizeof stBack);
  EXPECT_STREQ("10.1.2.3", stBack.IPAddress);
  EXPECT_STREQ("10.1.0.1", stBack.Gateway);
}

TEST_F(CConfigTest, LengthRulesOfTheThreeForms) {
  CLogCapture cLog;
  // A write of the third form's limit passes the length check (the device then answers for the
  // block); the second form refuses it.
  std::vector<uint8_t> vecLarge = FormBuffer(kTimeGet + 1, KESTO_CFG_WHOLE_BLOCK, KESTO_MAX_CFG_LEN,
                                             KESTO_MAX_CFG_LEN);
  std::memset(vecLarge.data() + sizeof(CfgInfoBufferV2), 0, KESTO_MAX_CFG_LEN);
  auto* pLarge = reinterpret_cast<CfgInfoBufferV2*>(vecLarge.data());
  EXPECT_EQ(4, KestoClient_SetConfigV2(m_hUser, pLarge));
  EXPECT_EQ(1u, cLog.Count({"ConfigLen is bigger than MAX_CFG_LEN_V2\n"}));
  EXPECT_EQ(0, KestoClient_SetConfigV3(m_hUser, pLarge));
  pLarge->m_dwConfigLen = KESTO_MAX_CFG_LEN_V2;
  EXPECT_EQ(0, KestoClient_SetConfigV2(m_hUser, pLarge));
  pLarge->m_dwConfigLen = 0;
  EXPECT_EQ(4, KestoClient_SetConfigV3(m_hUser, pLarge));

  // A read of length 0 in the first form fills the whole fixed block: zero beyond the item.
  std::memset(m_pBuffer->m_acConfig, 0xEE, sizeof m_pBuffer->m_acConfig);
  m_pBuffer->m_dwMainCommand = kTimeGet;
  m_pBuffer->m_dwAssistCommand = KESTO_CFG_WHOLE_BLOCK;
  m_pBuffer->m_dwConfigLen = 0;
  cLog.Clear();
  ASSERT_EQ(0, KestoClient_GetConfig(m_hUser, m_pBuffer.get()));
  EXPECT_EQ(1u, cLog.Count({"ConfigLen's length is 0, you'd better give it a valid value, "
                            "continue without return\n"}));
  EXPECT_EQ(1u, cLog.Count({"KestoClient_GetConfig memcpy length is 524288\n"}));
  EXPECT_EQ(sizeof(TimeStruct), m_pBuffer->m_dwConfigLen);
  EXPECT_EQ(0, m_pBuffer->m_acConfig[sizeof(TimeStruct)]);
  EXPECT_EQ(0, m_pBuffer->m_acConfig[KESTO_MAX_CFG_LEN - 1]);

  // Over the form's limit: refused before anything is sent.
  m_pBuffer->m_dwConfigLen = KESTO_MAX_CFG_LEN + 1;
  EXPECT_EQ(4, KestoClient_GetConfig(m_hUser, m_pBuffer.get()));
  std::vector<uint8_t> vecV2 = FormBuffer(kTimeGet, KESTO_CFG_WHOLE_BLOCK, KESTO_MAX_CFG_LEN_V2 + 1, 0);
  EXPECT_EQ(4, KestoClient_GetConfigV2(m_hUser, reinterpret_cast<CfgInfoBufferV2*>(vecV2.data())));
}

// A read of length 0 in the second and third forms copies the item the device sent and nothing
// beyond it: the caller's buffer ends where its structure ends.
TEST_F(CConfigTest, ALengthOfZeroNeverWritesPastTheItem) {
  for (auto fnGet : {&KestoClient_GetConfigV2, &KestoClient_GetConfigV3}) {
    std::vector<uint8_t> vecBuffer =
        FormBuffer(kTimeGet, KESTO_CFG_WHOLE_BLOCK, 0, sizeof(TimeStruct));
    CLogCapture cLog;
    ASSERT_EQ(0, fnGet(m_hUser, reinterpret_cast<CfgInfoBufferV2*>(vecBuffer.data())));
    const auto* pHead = reinterpret_cast<const CfgInfoBufferV2*>(vecBuffer.data());
    EXPECT_EQ(sizeof(TimeStruct), pHead->m_dwConfigLen);
    EXPECT_EQ(1u, cLog.Count({"KestoClient_GetConfig memcpy length is 24\n"}));
    for (std::size_t i = sizeof(CfgInfoBufferV2) + sizeof(TimeStruct); i < vecBuffer.size(); ++i)
      ASSERT_EQ(kGuard, vecBuffer[i]) << i;
    TimeStruct stTime{};
    std::memcpy(&stTime, vecBuffer.data() + sizeof(CfgInfoBufferV2), sizeof stTime);
    EXPECT_GT(stTime.Year, 2000);
  }
}

TEST_F(CConfigTest, RequestsTheModelCannotCarryAreNotSent) {
  // Assist 0x3 names two parts of the network block at once.
  m_pBuffer->m_dwMainCommand = kNetworkGet;
  m_pBuffer->m_dwAssistCommand = 0x3;
  m_pBuffer->m_dwConfigLen = 16;
  m_pDevice->Faults().SetReplyFault(14, DeviceSim::eFaultDelay, 5000);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(4, KestoClient_GetConfig(m_hUser, m_pBuffer.get()));
  m_pBuffer->m_dwMainCommand = kNetworkGet + 1;
  EXPECT_EQ(4, KestoClient_SetConfig(m_hUser, m_pBuffer.get()));
  // Nothing waited for the slow device.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

// Every block a fresh virtual device holds comes back whole through the exports, and a set of
// what was read leaves the next read unchanged.
TEST_F(CConfigTest, EveryBlockRoundTripsThroughTheExports) {
  auto pSecond = std::make_unique<CfgInfoBuffer>();
  for (const CmdPacket::tagCfgIdEntry& entry : CmdPacket::CCfgIdTable::Entries()) {
    SCOPED_TRACE(entry.dwGetCommand);
    const uint32_t dwSize =
        CmdPacket::CCfgInfoTranslation::GetRecordSize(entry.dwGetCommand, KESTO_CFG_WHOLE_BLOCK);
    m_pBuffer->m_dwMainCommand = entry.dwGetCommand;
    m_pBuffer->m_dwAssistCommand = KESTO_CFG_WHOLE_BLOCK;
    m_pBuffer->m_dwConfigLen = dwSize;
    ASSERT_EQ(0, KestoClient_GetConfig(m_hUser, m_pBuffer.get()));
    // The application features are a byte string that starts empty (and an empty set is refused);
    // every other block fills its whole record.
    if (m_pBuffer->m_dwConfigLen == 0) continue;
    EXPECT_EQ(dwSize, m_pBuffer->m_dwConfigLen);

    m_pBuffer->m_dwMainCommand = entry.dwGetCommand + 1;
    ASSERT_EQ(0, KestoClient_SetConfig(m_hUser, m_pBuffer.get()));
    pSecond->m_dwMainCommand = entry.dwGetCommand;
    pSecond->m_dwAssistCommand = KESTO_CFG_WHOLE_BLOCK;
    pSecond->m_dwConfigLen = dwSize;
    ASSERT_EQ(0, KestoClient_GetConfig(m_hUser, pSecond.get()));
    ASSERT_EQ(m_pBuffer->m_dwConfigLen, pSecond->m_dwConfigLen);
    EXPECT_EQ(0, std::memcmp(m_pBuffer->m_acConfig, pSecond->m_acConfig,
                             m_pBuffer->m_dwConfigLen));
  }
}

TEST_F(CConfigTest, DeviceAnswersThatMustNotReachTheCaller) {
  m_pBuffer->m_dwMainCommand = kTimeGet;
  m_pBuffer->m_dwAssistCommand = KESTO_CFG_WHOLE_BLOCK;
  m_pBuffer->m_dwConfigLen = sizeof(TimeStruct);
  std::memset(m_pBuffer->m_acConfig, 0x77, 64);
  // An accepted answer whose envelope names a part the block does not list: the record cannot
  // be filled, so it is a failure and nothing is written back.
  m_pDevice->Faults().ReplaceReply(
      14, "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\" ?>\n"
          "<Command ID=\"15\"><GetCfgReply CmdReply=\"0\" Version=\"1\" ConfigLen=\"24\">"
          "<CfgInfo MainCommand=\"101\" AssistCommand=\"3\" />"
          "</GetCfgReply></Command>");
  EXPECT_EQ(1, KestoClient_GetConfig(m_hUser, m_pBuffer.get()));
  EXPECT_EQ(0x77, m_pBuffer->m_acConfig[0]);
  EXPECT_EQ(sizeof(TimeStruct), m_pBuffer->m_dwConfigLen);
  // A refusal reaches the caller as the device's code.
  m_pDevice->Faults().ReplaceReply(
      14, "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\" ?>\n"
          "<Command ID=\"15\"><GetCfgReply CmdReply=\"6\" Version=\"1\" /></Command>");
  EXPECT_EQ(6, KestoClient_GetConfig(m_hUser, m_pBuffer.get()));
  m_pDevice->Faults().ReplaceReply(14, "");
  // A late answer is no answer.
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, 200));
  m_pDevice->Faults().SetReplyFault(14, DeviceSim::eFaultDelay, 600);
  EXPECT_EQ(9, KestoClient_GetConfig(m_hUser, m_pBuffer.get()));
  m_pDevice->Faults().SetReplyFault(14, DeviceSim::eFaultDelay, 50);
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, 5000));
  EXPECT_EQ(0, KestoClient_GetConfig(m_hUser, m_pBuffer.get()));
  // A block the device does not hold is refused with its code.
  ASSERT_EQ(0, m_pDevice->State().ConfigStore().RemoveBlock(131));
  m_pBuffer->m_dwMainCommand = 131;
  m_pBuffer->m_dwConfigLen = 16;
  EXPECT_NE(0, KestoClient_GetConfig(m_hUser, m_pBuffer.get()));
}

TEST_F(CConfigTest, AStoppedClientAnswersNotRunning) {
  ASSERT_EQ(0, KestoClient_UserLogout(m_hUser));
  m_pBuffer->m_dwMainCommand = kTimeGet;
  m_pBuffer->m_dwAssistCommand = KESTO_CFG_WHOLE_BLOCK;
  m_pBuffer->m_dwConfigLen = sizeof(TimeStruct);
  EXPECT_EQ(18, KestoClient_GetConfig(m_hUser, m_pBuffer.get()));
  EXPECT_EQ(18, KestoClient_SetConfig(m_hUser, m_pBuffer.get()));
}

}  // namespace
