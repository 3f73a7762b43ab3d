#include <gtest/gtest.h>

#include <string>

#include "../api/LogCapture.h"
#include "CDeviceConfigStore.h"
#include "CfgTestSupport.h"
#include "DefaultDeviceBlocks.h"

namespace {

using CfgTest::Bytes;
using DeviceSim::CDeviceConfigStore;

std::string GetRequestBody(uint32_t dwMainCommand, uint32_t dwAssistCommand) {
  return CfgTest::kDeclaration + "<Command ID=\"14\">\n    <GetCfg Version=\"-1\" MainCmd=\"" +
         std::to_string(static_cast<int32_t>(dwMainCommand)) + "\" AssistCmd=\"" +
         std::to_string(static_cast<int32_t>(dwAssistCommand)) + "\" />\n</Command>\n";
}

std::unique_ptr<CmdPacket::CPacketGetCfgReply> ClientGet(CDeviceConfigStore& store,
                                                         uint32_t dwGetCommand,
                                                         uint32_t dwAssistCommand) {
  std::string strRequest = GetRequestBody(dwGetCommand, dwAssistCommand);
  std::string strReply;
  if (store.HandleRequest(strRequest.data(), strRequest.size(), strReply) != 0) return nullptr;
  return CfgTest::DecodeGetReply(strReply);
}

class DeviceDefaultBlocksTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_pStore = new CDeviceConfigStore(3);
    DeviceSim::tagDeviceBlockDefaults defaults;
    defaults.strAdminPassword = "from-settings";
    s_iSeedResult = DeviceSim::SeedDefaultDeviceBlocks(*s_pStore, defaults);
  }
  static void TearDownTestSuite() {
    delete s_pStore;
    s_pStore = nullptr;
  }

  // The client's get of a block or part: its record, and nothing missing from the reply.
  Bytes Get(uint32_t dwGetCommand, uint32_t dwAssistCommand, uint32_t dwSize) {
    CLogCapture log;
    auto pReply = ClientGet(*s_pStore, dwGetCommand, dwAssistCommand);
    EXPECT_NE(nullptr, pReply);
    if (pReply == nullptr) return {};
    EXPECT_EQ(0u, pReply->m_dwCmdReply);
    EXPECT_EQ(0, pReply->m_iTranslationResult);
    EXPECT_EQ(dwSize, pReply->m_cfgInfo.m_dwConfigLen);
    EXPECT_EQ(0u, log.Count("Failed"));
    return CfgTest::RecordOf(*pReply, dwSize);
  }

  static CDeviceConfigStore* s_pStore;
  static int s_iSeedResult;
};

CDeviceConfigStore* DeviceDefaultBlocksTest::s_pStore = nullptr;
int DeviceDefaultBlocksTest::s_iSeedResult = -1;

// Every block and part the defaults hold answers completely: valid, with every entry present.
TEST_F(DeviceDefaultBlocksTest, EveryBlockAnswersCompletely) {
  ASSERT_EQ(0, s_iSeedResult);
  struct {
    uint32_t dwGetCommand;
    uint32_t dwAssistCommand;
    uint32_t dwSize;
  } const kRequests[] = {{105, 0xFFFFFFFF, 138572},
                         {107, 0xFFFFFFFF, 3024},
                         {109, 0xFFFFFFFF, 32524},
                         {109, 0x1, 68},
                         {109, 0x2, 68},
                         {113, 0xFFFFFFFF, 30728},
                         {113, 0x1, 491652},
                         {115, 0xFFFFFFFF, 8848},
                         {115, 1, 6532},
                         {115, 2, 324},
                         {115, 3, 1296},
                         {115, 4, 40},
                         {115, 5, 20},
                         {117, 0xFFFFFFFF, 91608},
                         {119, 0xFFFFFFFF, 12},
                         {121, 0xFFFFFFFF, 14952},
                         {121, 0x8, 1860},
                         {121, 0x20, 8},
                         {123, 0xFFFFFFFF, 148},
                         {125, 0xFFFFFFFF, 1740},
                         {127, 0xFFFFFFFF, 9552},
                         {129, 0xFFFFFFFF, 712},
                         {131, 0xFFFFFFFF, 44},
                         {133, 0xFFFFFFFF, 112}};
  for (const auto& request : kRequests) {
    SCOPED_TRACE(std::to_string(request.dwGetCommand) + "/" +
                 std::to_string(request.dwAssistCommand));
    Bytes record = Get(request.dwGetCommand, request.dwAssistCommand, request.dwSize);
    ASSERT_EQ(request.dwSize, record.size());
    EXPECT_EQ(1u, CfgTest::WordAt(record.data(), 0));
  }
}

// The values a client reads first: names, counts and the administrator.
TEST_F(DeviceDefaultBlocksTest, ReportsASixteenChannelRecorder) {
  ASSERT_EQ(0, s_iSeedResult);
  Bytes picture = Get(105, 0xFFFFFFFF, 138572);
  ASSERT_EQ(138572u, picture.size());
  EXPECT_STREQ("CH02", reinterpret_cast<const char*>(&picture[396 + 804 + 4]));
  // The last channel's wide name record, valid, with its units.
  EXPECT_EQ(1u, CfgTest::WordAt(picture.data(), 115276 + 15 * 824));
  EXPECT_EQ('C', picture[115276 + 15 * 824 + 4]);

  Bytes info = Get(123, 0xFFFFFFFF, 148);
  ASSERT_EQ(148u, info.size());
  EXPECT_EQ(16, info[140]);
  EXPECT_EQ(8, info[143]);

  Bytes channels = Get(113, 0x1, 491652);
  ASSERT_EQ(491652u, channels.size());
  uint32_t dwLastChannel = 4 + 15 * 30728;
  EXPECT_EQ(3u, CfgTest::WordAt(channels.data(), dwLastChannel + 4));
  EXPECT_STREQ("PELCO-P", reinterpret_cast<const char*>(&channels[dwLastChannel + 8 + 60 + 12]));

  Bytes users = Get(121, 0xFFFFFFFF, 14952);
  ASSERT_EQ(14952u, users.size());
  EXPECT_STREQ("admin", reinterpret_cast<const char*>(&users[12 + 4]));
  EXPECT_STREQ("from-settings", reinterpret_cast<const char*>(&users[12 + 80]));
  // Nobody is logged in.
  EXPECT_EQ(1u, CfgTest::WordAt(users.data(), 13004));
  EXPECT_EQ(0u, CfgTest::WordAt(users.data(), 13008 + 8));

  Bytes storage = Get(127, 0xFFFFFFFF, 9552);
  ASSERT_EQ(9552u, storage.size());
  EXPECT_STREQ("/dev/vda1", reinterpret_cast<const char*>(&storage[12 + 100 + 4]));
}

// Seeding again replaces what a client changed.
TEST(DeviceDefaultBlocksReseedTest, ReplacesChangedSettings) {
  CDeviceConfigStore store(3);
  ASSERT_EQ(0, DeviceSim::SeedDefaultDeviceBlocks(store));
  Bytes change =
      CfgTest::RecordImage(12, {CfgTest::U32(0, 1), CfgTest::I32(4, 77), CfgTest::I32(8, 9)});
  std::string strSet = CfgTest::EncodeSet(120, 0xFFFFFFFF, change, 12).strBody;
  std::string strReply;
  ASSERT_EQ(0, store.HandleRequest(strSet.data(), strSet.size(), strReply));
  std::string strTree;
  ASSERT_EQ(0, store.GetBlock(119, strTree));
  EXPECT_NE(std::string::npos, strTree.find("ScreenSaveTime=\"77\""));
  ASSERT_EQ(0, DeviceSim::SeedDefaultDeviceBlocks(store));
  ASSERT_EQ(0, store.GetBlock(119, strTree));
  EXPECT_EQ("<VedioCfg MenuAlphaValue=\"128\" ScreenSaveTime=\"0\" />\n", strTree);
}

}  // namespace
