// The configuration exports against the virtual device: the length rules of the three forms,
// the Network and Time blocks end to end, and the answers that must not reach the caller.

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../api/LogCapture.h"
#include "CCfgIdTable.h"
#include "CCfgInfoTranslation.h"
#include "CPacketGetCfg.h"
#include "CPacketSetCfg.h"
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
  // A device that would hold a request sent for a minute.
  m_pDevice->Faults().SetReplyFault(CmdPacket::CPacketGetCfg::kCommandID, DeviceSim::eFaultDelay,
                                    60000);
  m_pDevice->Faults().SetReplyFault(CmdPacket::CPacketSetCfg::kCommandID, DeviceSim::eFaultDelay,
                                    60000);
  const uint32_t dwGetsBefore =
      m_pDevice->Faults().SeenCount(CmdPacket::CPacketGetCfg::kCommandID);
  const uint32_t dwSetsBefore =
      m_pDevice->Faults().SeenCount(CmdPacket::CPacketSetCfg::kCommandID);
  EXPECT_EQ(4, KestoClient_GetConfig(m_hUser, m_pBuffer.get()));
  m_pBuffer->m_dwMainCommand = kNetworkGet + 1;
  EXPECT_EQ(4, KestoClient_SetConfig(m_hUser, m_pBuffer.get()));
  // Neither reached the device, and nothing is held there.
  EXPECT_EQ(dwGetsBefore, m_pDevice->Faults().SeenCount(CmdPacket::CPacketGetCfg::kCommandID));
  EXPECT_EQ(dwSetsBefore, m_pDevice->Faults().SeenCount(CmdPacket::CPacketSetCfg::kCommandID));
  EXPECT_EQ(0u, m_pDevice->Faults().HeldCount());
  m_pDevice->Faults().ClearReplyFaults();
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

// One part of a block through the exports: where its record lies in the part's buffer and in the
// whole block's record, and one value a test writes into it.
struct tagPartCase {
  const char* pszName;
  uint32_t dwGetCommand;
  uint32_t dwAssistCommand;
  uint32_t dwPartBuffer;  // the caller's length for the part
  uint32_t dwPartOffset;  // where the part's record starts in that buffer
  uint32_t dwWholeSize;
  uint32_t dwWholeOffset;  // where the same record lies in the whole block's record
  uint32_t dwLength;       // bytes of the record
  uint32_t dwChangeAt;     // offset in the record of the value written
  const char* pszText;     // written as a text, or null: dwNumber as a 32-bit word
  uint32_t dwNumber;
  const char* pszPartElement;  // the part's element, never kept beside the block
};

void PrintTo(const tagPartCase& c, std::ostream* pOut) { *pOut << c.pszName; }

// The channel names (narrow, 16-bit, with positions), one user's information and rights, the
// white list and the GB28181 registration, device entry and video inputs.
const tagPartCase kPartCases[] = {
    {"ChannelNames", 105, 0x4, 138572, 396, 138572, 396, 16 * 804, 3 * 804 + 4, "cam-three", 0,
     "AliasArray"},
    {"ChannelNamesWide", 105, 0x80, 138572, 115276, 138572, 115276, 16 * 824, 2 * 824 + 4,
     nullptr, 0x00620061, "AliasArray"},
    {"ChannelNamesPlaced", 105, 0x100, 138572, 128588, 138572, 128588, 16 * 624, 624 + 8, nullptr,
     77, "ChNamesArray_2"},
    {"UserInfoRight", 121, 0x1, 812, 0, 14952, 12, 812, 150, "10.1.1.9", 0, "UserInfoRight"},
    {"WhiteList", 121, 0x40, 14944, 14864, 14952, 14864, 80, 2 * 8 + 4, nullptr, 0x0A0B0C0D,
     "WhiteIPArray"},
    {"Gb28181Register", 308, 1, 428, 0, 23556, 4, 428, 4, "34020000002000000099", 0, "<Register"},
    {"Gb28181Catalog", 308, 2, 564, 0, 23556, 432, 564, 40, "owner-x", 0, "<Catalog"},
    {"Gb28181VideoIn", 308, 3, 23556, 996, 23556, 996, 16 * 564, 5 * 564 + 296, "room 5", 0,
     "VideoInArray"},
};

class CConfigPartTest : public CConfigTest, public ::testing::WithParamInterface<tagPartCase> {
 protected:
  // The record of a get of the block (whole or the part), from offset for length bytes.
  std::vector<uint8_t> Get(uint32_t dwAssist, uint32_t dwBuffer, uint32_t dwOffset,
                           uint32_t dwLength) {
    const tagPartCase& c = GetParam();
    m_pBuffer->m_dwMainCommand = c.dwGetCommand;
    m_pBuffer->m_dwAssistCommand = dwAssist;
    m_pBuffer->m_dwConfigLen = dwBuffer;
    std::memset(m_pBuffer->m_acConfig, 0, sizeof m_pBuffer->m_acConfig);
    EXPECT_EQ(0, KestoClient_GetConfig(m_hUser, m_pBuffer.get()));
    return std::vector<uint8_t>(m_pBuffer->m_acConfig + dwOffset,
                                m_pBuffer->m_acConfig + dwOffset + dwLength);
  }
};

// A part reads what the whole block holds at its place, and a part written is held there: the
// device keeps parts as parts of the whole block, never beside it.
TEST_P(CConfigPartTest, PartIsReadAndWrittenAsPartOfTheWholeBlock) {
  const tagPartCase& c = GetParam();
  const std::vector<uint8_t> vecWhole =
      Get(KESTO_CFG_WHOLE_BLOCK, c.dwWholeSize, c.dwWholeOffset, c.dwLength);
  std::vector<uint8_t> vecPart = Get(c.dwAssistCommand, c.dwPartBuffer, c.dwPartOffset, c.dwLength);
  ASSERT_EQ(vecWhole, vecPart);
  EXPECT_EQ(1u, vecPart[0]) << "the part's first element is valid";

  // Written through the part, read through the part and the whole block.
  if (c.pszText != nullptr) {
    std::memset(vecPart.data() + c.dwChangeAt, 0, std::strlen(c.pszText) + 1);
    std::memcpy(vecPart.data() + c.dwChangeAt, c.pszText, std::strlen(c.pszText));
  } else {
    std::memcpy(vecPart.data() + c.dwChangeAt, &c.dwNumber, sizeof c.dwNumber);
  }
  m_pBuffer->m_dwMainCommand = c.dwGetCommand + 1;
  m_pBuffer->m_dwAssistCommand = c.dwAssistCommand;
  m_pBuffer->m_dwConfigLen = c.dwPartBuffer;
  std::memset(m_pBuffer->m_acConfig, 0, sizeof m_pBuffer->m_acConfig);
  // A set of a part at its place in a whole record carries the block's valid flag too.
  if (c.dwPartOffset != 0) m_pBuffer->m_acConfig[0] = 1;
  std::memcpy(m_pBuffer->m_acConfig + c.dwPartOffset, vecPart.data(), c.dwLength);
  ASSERT_EQ(0, KestoClient_SetConfig(m_hUser, m_pBuffer.get()));
  EXPECT_EQ(vecPart, Get(c.dwAssistCommand, c.dwPartBuffer, c.dwPartOffset, c.dwLength));
  EXPECT_EQ(vecPart, Get(KESTO_CFG_WHOLE_BLOCK, c.dwWholeSize, c.dwWholeOffset, c.dwLength));
  std::string strTree;
  ASSERT_EQ(0, m_pDevice->State().ConfigStore().GetBlock(c.dwGetCommand, strTree));
  EXPECT_EQ(std::string::npos, strTree.find(c.pszPartElement)) << "kept beside the block";
}

INSTANTIATE_TEST_SUITE_P(Parts, CConfigPartTest, ::testing::ValuesIn(kPartCases),
                         [](const auto& info) { return std::string(info.param.pszName); });

// The parts the tables list as doing nothing succeed through the exports: a get leaves the
// caller's record as it was, a set changes nothing on the device.
TEST_F(CConfigTest, ListedPartsThatDoNothingSucceed) {
  for (uint32_t dwAssist : {0x2u, 0x4u, 0x10u}) {
    SCOPED_TRACE(dwAssist);
    m_pBuffer->m_dwMainCommand = 121;
    m_pBuffer->m_dwAssistCommand = dwAssist;
    m_pBuffer->m_dwConfigLen = 812;
    std::memset(m_pBuffer->m_acConfig, kGuard, 812);
    ASSERT_EQ(0, KestoClient_GetConfig(m_hUser, m_pBuffer.get()));
    EXPECT_EQ(std::vector<uint8_t>(812, kGuard),
              std::vector<uint8_t>(m_pBuffer->m_acConfig, m_pBuffer->m_acConfig + 812));
    EXPECT_EQ(812u, m_pBuffer->m_dwConfigLen);
  }
  struct {
    uint32_t dwSetCommand;
    uint32_t dwAssist;
    uint32_t dwLength;
  } const kSets[] = {{122, 0x8, 1860}, {136, 0x2, 48}};
  for (const auto& set : kSets) {
    SCOPED_TRACE(set.dwSetCommand);
    std::string strBefore;
    ASSERT_EQ(0, m_pDevice->State().ConfigStore().GetBlock(set.dwSetCommand - 1, strBefore));
    m_pBuffer->m_dwMainCommand = set.dwSetCommand;
    m_pBuffer->m_dwAssistCommand = set.dwAssist;
    m_pBuffer->m_dwConfigLen = set.dwLength;
    std::memset(m_pBuffer->m_acConfig, 1, set.dwLength);
    EXPECT_EQ(0, KestoClient_SetConfig(m_hUser, m_pBuffer.get()));
    std::string strAfter;
    ASSERT_EQ(0, m_pDevice->State().ConfigStore().GetBlock(set.dwSetCommand - 1, strAfter));
    EXPECT_EQ(strBefore, strAfter);
  }
}

// Creating and removing a user act on the device's user list.
TEST_F(CConfigTest, UsersAreCreatedAndRemovedInTheUserList) {
  auto pUser = std::make_unique<UserStruct>();
  pUser->Valid = 1;
  std::strcpy(pUser->UserName, "operator");
  pUser->UserEnable = {1, 1};
  pUser->UserInfo.Valid = 1;
  std::strcpy(pUser->UserInfo.LimitIP, "10.0.0.7");
  auto fnSet = [&](uint32_t dwAssist) {
    m_pBuffer->m_dwMainCommand = 122;
    m_pBuffer->m_dwAssistCommand = dwAssist;
    m_pBuffer->m_dwConfigLen = sizeof(UserStruct);
    std::memcpy(m_pBuffer->m_acConfig, pUser.get(), sizeof(UserStruct));
    return KestoClient_SetConfig(m_hUser, m_pBuffer.get());
  };
  auto fnUsers = [&] {
    m_pBuffer->m_dwMainCommand = 121;
    m_pBuffer->m_dwAssistCommand = KESTO_CFG_WHOLE_BLOCK;
    m_pBuffer->m_dwConfigLen = sizeof(UserCfgStruct);
    EXPECT_EQ(0, KestoClient_GetConfig(m_hUser, m_pBuffer.get()));
    auto pAll = std::make_unique<UserCfgStruct>();
    std::memcpy(pAll.get(), m_pBuffer->m_acConfig, sizeof(UserCfgStruct));
    return pAll;
  };
  ASSERT_EQ(0, fnSet(0x2));
  auto pAll = fnUsers();
  int iFound = -1;
  for (int i = 0; i < 16; ++i)
    if (std::strcmp(pAll->User[i].UserName, "operator") == 0) iFound = i;
  ASSERT_GE(iFound, 1) << "a new entry beside the administrator";
  EXPECT_STREQ("10.0.0.7", pAll->User[iFound].UserInfo.LimitIP);
  EXPECT_STREQ("admin", pAll->User[0].UserName);
  // The name exists now: a second creation is refused; the information of the name is written.
  EXPECT_NE(0, fnSet(0x2));
  std::strcpy(pUser->UserInfo.LimitIP, "10.0.0.8");
  ASSERT_EQ(0, fnSet(0x1));
  EXPECT_STREQ("10.0.0.8", fnUsers()->User[iFound].UserInfo.LimitIP);
  ASSERT_EQ(0, fnSet(0x4));
  pAll = fnUsers();
  for (int i = 0; i < 16; ++i) EXPECT_STRNE("operator", pAll->User[i].UserName) << i;
  // A user of no entry cannot be removed or written.
  EXPECT_NE(0, fnSet(0x4));
  EXPECT_NE(0, fnSet(0x1));
}

// The application features: the device holds a Base64 text, the caller gets its bytes, and what
// the caller sets is held as such a text and read back byte for byte.
TEST_F(CConfigTest, ApplicationFeaturesTravelAsTheDevicesText) {
  // "feature-bytes\x01\x02" in Base64.
  ASSERT_EQ(0, m_pDevice->State().ConfigStore().SetBlock(
                   200, "<AppFeatureConfig><AppFeature AppFeature=\"ZmVhdHVyZS1ieXRlcwEC\" />"
                        "</AppFeatureConfig>"));
  m_pBuffer->m_dwMainCommand = 200;
  m_pBuffer->m_dwAssistCommand = KESTO_CFG_WHOLE_BLOCK;
  m_pBuffer->m_dwConfigLen = 0;
  ASSERT_EQ(0, KestoClient_GetConfig(m_hUser, m_pBuffer.get()));
  const std::string strExpected = std::string("feature-bytes\x01\x02", 15);
  ASSERT_EQ(strExpected.size(), m_pBuffer->m_dwConfigLen);
  EXPECT_EQ(strExpected, std::string(reinterpret_cast<const char*>(m_pBuffer->m_acConfig),
                                     m_pBuffer->m_dwConfigLen));

  // 300 bytes: several lines of text on the device.
  std::vector<uint8_t> vecBytes(300);
  for (std::size_t i = 0; i < vecBytes.size(); ++i) vecBytes[i] = static_cast<uint8_t>(i * 7 + 1);
  m_pBuffer->m_dwMainCommand = 201;
  m_pBuffer->m_dwConfigLen = static_cast<uint32_t>(vecBytes.size());
  std::memcpy(m_pBuffer->m_acConfig, vecBytes.data(), vecBytes.size());
  ASSERT_EQ(0, KestoClient_SetConfig(m_hUser, m_pBuffer.get()));
  std::string strTree;
  ASSERT_EQ(0, m_pDevice->State().ConfigStore().GetBlock(200, strTree));
  EXPECT_NE(std::string::npos, strTree.find("AppFeature=\"AQgPFh0k")) << strTree;
  std::memset(m_pBuffer->m_acConfig, 0, vecBytes.size());
  m_pBuffer->m_dwMainCommand = 200;
  m_pBuffer->m_dwConfigLen = 0;
  ASSERT_EQ(0, KestoClient_GetConfig(m_hUser, m_pBuffer.get()));
  ASSERT_EQ(vecBytes.size(), m_pBuffer->m_dwConfigLen);
  EXPECT_EQ(vecBytes, std::vector<uint8_t>(m_pBuffer->m_acConfig,
                                           m_pBuffer->m_acConfig + vecBytes.size()));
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
