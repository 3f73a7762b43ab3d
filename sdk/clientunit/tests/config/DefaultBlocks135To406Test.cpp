#include <gtest/gtest.h>

#include <string>

#include "../api/LogCapture.h"
#include "CDeviceConfigStore.h"
#include "CfgTestSupport.h"
#include "DefaultBlocks135To406.h"

namespace {

using CfgTest::Bytes;
using DeviceSim::CDeviceConfigStore;

std::string GetRequestBody(uint32_t dwMainCommand, uint32_t dwAssistCommand) {
  return CfgTest::kDeclaration + "<Command ID=\"14\">\n    <GetCfg Version=\"-1\" MainCmd=\"" +
         std::to_string(static_cast<int32_t>(dwMainCommand)) + "\" AssistCmd=\"" +
         std::to_string(static_cast<int32_t>(dwAssistCommand)) + "\" />\n</Command>\n";
}

std::unique_ptr<CmdPacket::CPacketGetCfgReply> Get(CDeviceConfigStore& store, uint32_t dwGet,
                                                   uint32_t dwAssist) {
  std::string strRequest = GetRequestBody(dwGet, dwAssist);
  std::string strReply;
  if (store.HandleRequest(strRequest.data(), strRequest.size(), strReply) != 0) return nullptr;
  return CfgTest::DecodeGetReply(strReply);
}

struct SeededBlock {
  uint32_t dwGetCommand;
  uint32_t dwAssistCommand;
  uint32_t dwRecordSize;
};
void PrintTo(const SeededBlock& param, std::ostream* pStream) {
  *pStream << param.dwGetCommand << "/" << param.dwAssistCommand;
}

class DefaultBlocks135To406Test : public ::testing::TestWithParam<SeededBlock> {};

// A reset device answers every one of these blocks completely, and takes back what it gave.
TEST_P(DefaultBlocks135To406Test, SeededBlockIsCompleteAndTakesItsOwnRecord) {
  const SeededBlock& block = GetParam();
  CDeviceConfigStore store(3);
  ASSERT_EQ(0, DeviceSim::SeedDefaultBlocks135To406(store));
  CLogCapture log;
  auto pFirst = Get(store, block.dwGetCommand, block.dwAssistCommand);
  ASSERT_NE(nullptr, pFirst);
  EXPECT_EQ(0u, pFirst->m_dwCmdReply);
  EXPECT_EQ(0, pFirst->m_iTranslationResult);
  EXPECT_EQ(block.dwRecordSize, pFirst->m_cfgInfo.m_dwConfigLen);
  EXPECT_EQ(0u, log.Count("Failed"));
  Bytes record = CfgTest::RecordOf(*pFirst, block.dwRecordSize);
  EXPECT_EQ(1u, CfgTest::WordAt(record.data(), 0));

  CfgTest::EncodedSet encoded = CfgTest::EncodeSet(block.dwGetCommand + 1, block.dwAssistCommand,
                                                   record, block.dwRecordSize);
  std::string strReply;
  ASSERT_EQ(0, store.HandleRequest(encoded.strBody.data(), encoded.strBody.size(), strReply));
  EXPECT_NE(std::string::npos, strReply.find("ReplyMsg=\"0\""));
  auto pSecond = Get(store, block.dwGetCommand, block.dwAssistCommand);
  ASSERT_NE(nullptr, pSecond);
  EXPECT_EQ(record, CfgTest::RecordOf(*pSecond, block.dwRecordSize));
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, DefaultBlocks135To406Test,
    ::testing::Values(SeededBlock{135, 0xFFFFFFFF, 360}, SeededBlock{135, 0x4, 264},
                      SeededBlock{137, 0xFFFFFFFF, 8}, SeededBlock{139, 0xFFFFFFFF, 5892},
                      SeededBlock{143, 0xFFFFFFFF, 660}, SeededBlock{143, 0x1, 264},
                      SeededBlock{143, 0x2, 392}, SeededBlock{145, 0xFFFFFFFF, 2608},
                      SeededBlock{203, 0xFFFFFFFF, 2596}, SeededBlock{207, 0xFFFFFFFF, 964},
                      SeededBlock{221, 0xFFFFFFFF, 49680}, SeededBlock{231, 0xFFFFFFFF, 160},
                      SeededBlock{231, 0x2, 132}, SeededBlock{308, 0xFFFFFFFF, 23556},
                      SeededBlock{402, 0xFFFFFFFF, 332}, SeededBlock{404, 0xFFFFFFFF, 10372},
                      SeededBlock{406, 0xFFFFFFFF, 8}),
    [](const ::testing::TestParamInfo<SeededBlock>& info) {
      return std::to_string(info.param.dwGetCommand) + "_" +
             (info.param.dwAssistCommand == 0xFFFFFFFF ? std::string("whole")
                                                       : std::to_string(info.param.dwAssistCommand));
    });

// The application features start empty: no bytes.
TEST(DefaultBlocks135To406Test, ApplicationFeaturesStartEmpty) {
  CDeviceConfigStore store(3);
  ASSERT_EQ(0, DeviceSim::SeedDefaultBlocks135To406(store));
  auto pReply = Get(store, 200, 0xFFFFFFFF);
  ASSERT_NE(nullptr, pReply);
  EXPECT_EQ(0u, pReply->m_dwCmdReply);
  EXPECT_EQ(0, pReply->m_iTranslationResult);
  EXPECT_EQ(0u, pReply->m_cfgInfo.m_dwConfigLen);
}

}  // namespace
