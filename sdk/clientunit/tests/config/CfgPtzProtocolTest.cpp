#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <vector>

#include "../api/LogCapture.h"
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

constexpr uint32_t kListSize = 30728;
constexpr uint32_t kChannelListsSize = 491652;

// A list of PtzCount 3 with only its three entries: entries 3 to 511 are invalid, and the 509
// entries the reply lacks give one log line, not 509.
TEST(CfgPtzProtocolTest, ShortListLogsOneLineForItsMissingEntries) {
  XmlElement list("PTZProtocol");
  std::vector<Field> fields = {U32(0, 1), I32(4, 3)};
  for (int i = 0; i < 3; ++i) {
    list.Child(XmlElement("PTZProtocol_" + std::to_string(i))
                   .Attr("System", 7 + i)
                   .Attr("Useable", 1)
                   .Attr("PTZName", "P" + std::to_string(i)));
    uint32_t b = 8 + 60 * i;
    fields.insert(fields.end(), {U32(b, 1), I32(b + 4, 1), I32(b + 8, 7 + i),
                                 CfgTest::Text(b + 12, "P" + std::to_string(i))});
  }
  CLogCapture log;
  auto pReply = CfgTest::DecodeGetReply(CfgTest::GetReplyBody(
      113, 0xFFFFFFFF, kListSize, XmlElement("PTZProCfg").Attr("PtzCount", 3).Child(list).Print()));
  ASSERT_NE(nullptr, pReply);
  EXPECT_EQ(CfgTest::RecordImage(kListSize, fields), CfgTest::RecordOf(*pReply, kListSize));
  EXPECT_EQ(1u, log.Size());
  EXPECT_EQ(1u, log.Count("Failed: 509 array entries missing"));
}

// Per-channel lists without children: the block is valid and every channel invalid, without a
// line; a second get after a complete one shows nothing of the first.
TEST(CfgPtzProtocolTest, ChannelListsWithoutChildrenAreValidAndEmpty) {
  std::vector<Field> first = {U32(0, 1)};
  XmlElement channels("PTZProtocolCh");
  for (int k = 0; k < 16; ++k) {
    channels.Child(
        Golden::PtzList("PTZProtocolCh_" + std::to_string(k), 2, k, 4 + kListSize * k, first));
  }
  ASSERT_NE(nullptr,
            CfgTest::DecodeGetReply(CfgTest::GetReplyBody(
                113, 0x1, kChannelListsSize, XmlElement("PTZProChCfg").Child(channels).Print())));
  CLogCapture log;
  auto pReply = CfgTest::DecodeGetReply(
      CfgTest::GetReplyBody(113, 0x1, kChannelListsSize, "<PTZProChCfg />"));
  ASSERT_NE(nullptr, pReply);
  EXPECT_EQ(CfgTest::RecordImage(kChannelListsSize, {U32(0, 1)}),
            CfgTest::RecordOf(*pReply, kChannelListsSize));
  EXPECT_EQ(0u, log.Size());
}

// An entry without "Useable" is invalid and its later name is not read.
TEST(CfgPtzProtocolTest, EntryWithoutUseableHasNoName) {
  XmlElement list("PTZProtocol");
  list.Child(XmlElement("PTZProtocol_0").Attr("System", 5).Attr("PTZName", "named"));
  for (int i = 1; i < 512; ++i) list.Child(XmlElement("PTZProtocol_" + std::to_string(i)));
  auto pReply = CfgTest::DecodeGetReply(CfgTest::GetReplyBody(
      113, 0xFFFFFFFF, kListSize, XmlElement("PTZProCfg").Attr("PtzCount", 1).Child(list).Print()));
  ASSERT_NE(nullptr, pReply);
  EXPECT_EQ(CfgTest::RecordImage(kListSize, {U32(0, 1), I32(4, 1), I32(16, 5)}),
            CfgTest::RecordOf(*pReply, kListSize));
}

struct tagStackRun {
  std::string strBody;
  Bytes record;
  bool bDecoded = false;
};

void* DecodeOnThisThread(void* pArgument) {
  auto* pRun = static_cast<tagStackRun*>(pArgument);
  auto pReply = CfgTest::DecodeGetReply(pRun->strBody);
  if (pReply != nullptr) {
    pRun->record = CfgTest::RecordOf(*pReply, kChannelListsSize);
    pRun->bDecoded = true;
  }
  return nullptr;
}

// The 8,192 entries of the per-channel lists, every one complete, decode on a thread whose stack
// is far smaller than the record: nothing of that size lives on the stack.
TEST(CfgPtzProtocolTest, FullChannelListsDecodeOnASmallStack) {
  std::vector<Field> fields = {U32(0, 1)};
  XmlElement channels("PTZProtocolCh");
  for (int k = 0; k < 16; ++k) {
    channels.Child(Golden::PtzList("PTZProtocolCh_" + std::to_string(k), 512, 1000 * k,
                                   4 + kListSize * k, fields));
  }
  tagStackRun run;
  run.strBody = CfgTest::GetReplyBody(113, 0x1, kChannelListsSize,
                                      XmlElement("PTZProChCfg").Child(channels).Print());
  pthread_attr_t attributes;
  ASSERT_EQ(0, pthread_attr_init(&attributes));
  // A quarter of the record; the sanitizers' larger frames still fit.
  ASSERT_EQ(0, pthread_attr_setstacksize(&attributes, 128 * 1024));
  pthread_t thread;
  ASSERT_EQ(0, pthread_create(&thread, &attributes, &DecodeOnThisThread, &run));
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  ASSERT_TRUE(run.bDecoded);
  EXPECT_EQ(CfgTest::RecordImage(kChannelListsSize, fields), run.record);
}

}  // namespace
