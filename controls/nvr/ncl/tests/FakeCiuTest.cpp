#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "CFakeCiu.h"

namespace {

using NCL::CFakeCiu;

TEST(FakeCiu, QueuedResultsComeInOrderThenTheDefault) {
  CFakeCiu fake;
  fake.QueueResult("KestoCIU_PtzControl", 20);
  fake.QueueResult("KestoCIU_PtzControl", 19);
  EXPECT_EQ(20, fake.PtzControl(0, 1, 21, 1, 5, 0, 0));
  EXPECT_EQ(19, fake.PtzControl(0, 1, 21, 0, 5, 0, 0));
  EXPECT_EQ(0, fake.PtzControl(0, 1, 21, 1, 5, 0, 0));
  fake.SetDefaultResult("KestoCIU_PtzControl", 1);
  EXPECT_EQ(1, fake.PtzControl(0, 1, 21, 1, 5, 0, 0));
  std::vector<NCL::tagCiuCall> vecCalls = fake.CallsOf("KestoCIU_PtzControl");
  ASSERT_EQ(4u, vecCalls.size());
  EXPECT_EQ((std::vector<int64_t>{0, 1, 21, 0, 5, 0, 0}), vecCalls[1].vecArguments);
}

TEST(FakeCiu, HandlesBlocksAndSearchAnswers) {
  CFakeCiu fake;
  int32_t hUser = -1;
  UserLoginPara stLogin{};
  std::strcpy(stLogin.UName, "admin");
  ASSERT_EQ(0, fake.UserLogin(&hUser, &stLogin));
  EXPECT_EQ(0, hUser);
  fake.QueueResult("KestoCIU_UserLogin", 22);
  int32_t hRefused = -1;
  EXPECT_EQ(22, fake.UserLogin(&hRefused, &stLogin));
  EXPECT_EQ(-1, hRefused) << "the handle stays as preset on failure";
  ASSERT_EQ(340u, fake.CallsOf("KestoCIU_UserLogin")[0].vecRecord.size());

  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  pBuffer->m_dwMainCommand = 123;
  pBuffer->m_dwAssistCommand = 0xFFFFFFFF;
  EXPECT_EQ(20, fake.GetConfig(hUser, pBuffer.get())) << "a block nobody scripted";
  const uint32_t adwBlock[3] = {1, 2, 3};
  fake.SetConfigBlock(123, 0xFFFFFFFF, adwBlock);
  ASSERT_EQ(0, fake.GetConfig(hUser, pBuffer.get()));
  EXPECT_EQ(0, std::memcmp(pBuffer->m_acConfig, adwBlock, sizeof adwBlock));
  pBuffer->m_dwAssistCommand = 0x80;
  EXPECT_EQ(20, fake.GetConfig(hUser, pBuffer.get())) << "blocks are kept per assist value";

  FileQueryResult stFile{};
  std::strcpy(stFile.m_szFileName, "a.jpg");
  fake.QueueFileQueryAnswer(2);
  fake.QueueFileQueryAnswer(0, stFile);
  FileQueryResult stOut{};
  EXPECT_EQ(2, fake.FileQueryNext(100, &stOut));
  EXPECT_EQ(0, fake.FileQueryNext(100, &stOut));
  EXPECT_STREQ("a.jpg", stOut.m_szFileName);
  EXPECT_EQ(3, fake.FileQueryNext(100, &stOut));
  HistoryQueryResult stSection{};
  fake.QueueSectionQueryAnswer(stSection);
  EXPECT_EQ(0, fake.HistoryStreamMultiTypeQueryNext(100, &stSection));
  EXPECT_EQ(1, fake.HistoryStreamMultiTypeQueryNext(100, &stSection));

  int32_t hStream = -1;
  StreamConnectPara stConnect{};
  ASSERT_EQ(0, fake.RealStreamConnect(&hStream, 0, &stConnect));
  EXPECT_EQ(100, hStream) << "handles other than logins count from 100";
}

int32_t CountFrame(int32_t hStream, const MediaFrameInformation* pFrame, void* pUser);

struct tagSeen {
  std::atomic<int> iFrames{0};
  std::atomic<int> iEvents{0};
  std::atomic<uint32_t> dwLastLength{0};
  std::thread::id threadId;
};

int32_t CountFrame(int32_t, const MediaFrameInformation* pFrame, void* pUser) {
  auto* pSeen = static_cast<tagSeen*>(pUser);
  pSeen->threadId = std::this_thread::get_id();
  pSeen->dwLastLength = pFrame->m_dwLength;
  ++pSeen->iFrames;
  return 0;
}

int32_t CountEvent(int32_t, uint32_t, uint32_t, uint32_t, uint32_t, void* pUser) {
  ++static_cast<tagSeen*>(pUser)->iEvents;
  return 0;
}

TEST(FakeCiu, CallbacksRunOnTheFakesOwnThread) {
  CFakeCiu fake;
  tagSeen seen;
  ASSERT_EQ(0, fake.StreamMediaCB(100, &CountFrame, &seen));
  fake.DeliverMediaFrame(100, std::vector<uint8_t>(77, 1), 1);
  fake.DeliverMediaFrame(101, std::vector<uint8_t>(5, 1), 1);  // no callback for it
  ASSERT_EQ(0, fake.SubscribeEvent(0, 0x6, &CountEvent, &seen));
  fake.DeliverEvent(0, 0x4);
  fake.DeliverEvent(0, 0x1);  // bit 0 has no callback
  fake.DeliverEvent(0, 0x3);  // the lowest bit (0) decides: none
  ASSERT_TRUE(fake.WaitForDeliveries());
  EXPECT_EQ(1, seen.iFrames.load());
  EXPECT_EQ(77u, seen.dwLastLength.load());
  EXPECT_EQ(1, seen.iEvents.load());
  EXPECT_EQ(fake.CallbackThreadId(), seen.threadId);
  EXPECT_NE(std::this_thread::get_id(), seen.threadId);
  ASSERT_EQ(0, fake.RealStreamDisconnect(100));
  fake.DeliverMediaFrame(100, std::vector<uint8_t>(3, 1), 1);
  ASSERT_TRUE(fake.WaitForDeliveries());
  EXPECT_EQ(1, seen.iFrames.load()) << "a disconnected stream's callback is gone";
}

// The events a subscriber of the disk events was given: class and the three parameters.
int32_t KeepDiskEvent(int32_t, uint32_t dwEvent, uint32_t dwParam1, uint32_t dwParam2, uint32_t dwParam3, void* pUser) {
  static_cast<std::vector<std::vector<uint32_t>>*>(pUser)->push_back({dwEvent, dwParam1, dwParam2, dwParam3});
  return 0;
}

// Where a test asks for it, an accepted disk command is reported with the disk event as a device
// reports the operation's end; a refused one, data retention and a fake not asked report none.
TEST(FakeCiu, DiskCommandsAreReportedWithTheDiskEventWhereAsked) {
  const struct {
    const char* pszName;
    std::optional<uint32_t> oReport;
    uint32_t dwOperation;
    int32_t nRefusal;  // the command's queued result
    bool bReported;
  } kCases[] = {
      {"not asked", std::nullopt, 4, 0, false},
      {"format succeeds", 0u, 4, 0, true},
      {"delete fails", 7u, 3, 0, true},
      {"refused", 0u, 4, 9, false},
      {"retention", 0u, 5, 0, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszName);
    CFakeCiu fake;
    std::vector<std::vector<uint32_t>> vecSeen;
    ASSERT_EQ(0, fake.SubscribeEvent(3, 32, &KeepDiskEvent, &vecSeen));
    fake.SetDiskCommandReports(c.oReport);
    if (c.nRefusal != 0) fake.QueueResult("KestoCIU_DiskGroupManage", c.nRefusal);
    EXPECT_EQ(c.nRefusal, fake.DiskGroupManage(3, c.dwOperation, 2, 1, 77));
    ASSERT_TRUE(fake.WaitForDeliveries());
    if (c.bReported) {
      EXPECT_EQ(vecSeen, (std::vector<std::vector<uint32_t>>{{32, c.dwOperation, c.oReport.value_or(0), 77}}));
    } else {
      EXPECT_TRUE(vecSeen.empty());
    }
  }
}

}  // namespace
