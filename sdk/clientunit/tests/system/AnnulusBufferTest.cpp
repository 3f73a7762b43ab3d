#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CAnnulusBuffer.h"
#include "../api/LogCapture.h"

namespace {

using CommonKit::CAnnulusBuffer;

// One step of a script on a ring: push a block of the given length (filled with its step number)
// or pop the oldest block, and what must follow.
struct Step {
  enum eOperation { ePush, ePop };
  eOperation eOp;
  uint32_t dwLength;
  int iExpected;
  uint32_t dwFreeAfter;
  long lNewestOffset;  // where a block pushed by this step starts in the storage
};

struct ScriptCase {
  const char* pszName;
  uint32_t dwCapacity;
  std::vector<Step> steps;
};

// Test names and failure messages show the case by its name.
void PrintTo(const ScriptCase& param, std::ostream* pStream) { *pStream << param.pszName; }

class AnnulusScriptTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(AnnulusScriptTest, FollowsThePlacementRules) {
  const ScriptCase& param = GetParam();
  CAnnulusBuffer ring;
  ASSERT_EQ(0, ring.Initialize(param.dwCapacity));
  struct Queued {
    std::vector<unsigned char> data;
    long lOffset;
  };
  std::vector<Queued> queued;  // oldest first
  unsigned char* pStorage = nullptr;
  for (std::size_t i = 0; i < param.steps.size(); ++i) {
    const Step& step = param.steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    if (step.eOp == Step::ePush) {
      std::vector<unsigned char> data(step.dwLength, static_cast<unsigned char>(i + 1));
      ASSERT_EQ(step.iExpected, ring.Push(data.data(), step.dwLength));
      if (step.iExpected == 0) queued.push_back({data, step.lNewestOffset});
    } else {
      ASSERT_EQ(step.iExpected, ring.PopFront());
      if (step.iExpected == 0) queued.erase(queued.begin());
    }
    EXPECT_EQ(step.dwFreeAfter, ring.GetFree());
    ASSERT_EQ(queued.size(), ring.GetCount());
    // The first block of a script goes into an empty ring: its position is the storage's start.
    if (pStorage == nullptr && !queued.empty()) {
      uint32_t dwLength = 0;
      uint32_t dwExtra = 0;
      ASSERT_EQ(0, ring.Front(pStorage, dwLength, dwExtra));
    }
  }
  // Every queued block comes out whole, in order and where the rules put it.
  for (const Queued& expected : queued) {
    unsigned char* pPosition = nullptr;
    uint32_t dwLength = 0;
    uint32_t dwExtra = 7;
    ASSERT_EQ(0, ring.Front(pPosition, dwLength, dwExtra));
    EXPECT_EQ(pStorage + expected.lOffset, pPosition);
    EXPECT_EQ(expected.data.size(), dwLength);
    EXPECT_EQ(0u, dwExtra);
    EXPECT_EQ(0, std::memcmp(pPosition, expected.data.data(), expected.data.size()));
    ASSERT_EQ(0, ring.PopFront());
  }
  EXPECT_EQ(param.dwCapacity, ring.GetFree());
  EXPECT_EQ(0, ring.Uninitialize());
}

using S = Step;
const ScriptCase kScriptCases[] = {
    // 60 and 30, the 60 popped; 20 wraps to the start, 40 follows it, and 10 would start exactly
    // where the oldest block starts: refused with 10 bytes free.
    {"WrapThenRefuseAtTheOldestBlock", 100,
     {{S::ePush, 60, 0, 40, 0}, {S::ePush, 30, 0, 10, 60}, {S::ePop, 0, 0, 70, -1},
      {S::ePush, 20, 0, 50, 0}, {S::ePush, 40, 0, 10, 20}, {S::ePush, 10, 1, 10, -1}}},
    // A block exactly as long as the room before the end is written there.
    {"ExactFitAtTheEndDoesNotWrap", 100,
     {{S::ePush, 30, 0, 70, 0}, {S::ePush, 30, 0, 40, 30}, {S::ePop, 0, 0, 70, -1},
      {S::ePush, 40, 0, 30, 60}}},
    // One byte more than the room before the end wraps, in front of the oldest block.
    {"OneByteTooLongWraps", 100,
     {{S::ePush, 50, 0, 50, 0}, {S::ePush, 20, 0, 30, 50}, {S::ePop, 0, 0, 80, -1},
      {S::ePush, 31, 0, 49, 0}}},
    // Wrapping needs the room in front of the oldest block; the free count alone is not enough.
    {"WrapRefusedWhenTheRoomBeforeTheOldestIsShort", 100,
     {{S::ePush, 40, 0, 60, 0}, {S::ePush, 40, 0, 20, 40}, {S::ePop, 0, 0, 60, -1},
      {S::ePush, 45, 1, 60, -1}, {S::ePush, 40, 0, 20, 0}, {S::ePush, 1, 1, 20, -1}}},
    // The bytes skipped at the end stay counted as free.
    {"SkippedEndStaysFree", 100,
     {{S::ePush, 50, 0, 50, 0}, {S::ePush, 40, 0, 10, 50}, {S::ePop, 0, 0, 60, -1},
      {S::ePush, 20, 0, 40, 0}, {S::ePop, 0, 0, 80, -1}, {S::ePush, 50, 0, 30, 20}}},
    {"MoreThanFreeIsRefused", 100,
     {{S::ePush, 101, 1, 100, -1}, {S::ePush, 100, 0, 0, 0}, {S::ePush, 1, 1, 0, -1}}},
    {"PopOfAnEmptyRing", 10, {{S::ePop, 0, 1, 10, -1}, {S::ePush, 10, 0, 0, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Kit, AnnulusScriptTest, ::testing::ValuesIn(kScriptCases),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST(AnnulusBufferTest, RefusesNoDataAndNoLength) {
  CAnnulusBuffer ring;
  ASSERT_EQ(0, ring.Initialize(16));
  unsigned char byte = 1;
  EXPECT_EQ(1, ring.Push(nullptr, 1));
  EXPECT_EQ(1, ring.Push(&byte, 0));
  EXPECT_EQ(16u, ring.GetFree());
  EXPECT_EQ(0u, ring.GetCount());
  EXPECT_EQ(0, ring.Uninitialize());
}

TEST(AnnulusBufferTest, FrontAndPopOfAnEmptyRingAnswerOne) {
  CAnnulusBuffer ring;
  ASSERT_EQ(0, ring.Initialize(16));
  unsigned char* pPosition = nullptr;
  uint32_t dwLength = 0;
  uint32_t dwExtra = 0;
  EXPECT_EQ(1, ring.Front(pPosition, dwLength, dwExtra));
  EXPECT_EQ(1, ring.PopFront());
  EXPECT_EQ(0, ring.Uninitialize());
}

TEST(AnnulusBufferTest, ClearRestoresTheCapacity) {
  CAnnulusBuffer ring;
  ASSERT_EQ(0, ring.Initialize(64));
  unsigned char abyData[20] = {};
  ASSERT_EQ(0, ring.Push(abyData, 20));
  ASSERT_EQ(0, ring.Push(abyData, 20));
  EXPECT_EQ(0, ring.Clear());
  EXPECT_EQ(64u, ring.GetFree());
  EXPECT_EQ(0u, ring.GetCount());
  // Starts at the beginning again: 64 bytes fit in one block.
  EXPECT_EQ(0, ring.Push(abyData, 20));
  EXPECT_EQ(0, ring.Uninitialize());
}

TEST(AnnulusBufferTest, InitializeAgainLogsTheOldCapacityAndStartsEmpty) {
  CAnnulusBuffer ring;
  ASSERT_EQ(0, ring.Initialize(24576));
  unsigned char abyData[8] = {};
  ASSERT_EQ(0, ring.Push(abyData, 8));
  CLogCapture log;
  EXPECT_EQ(0, ring.Initialize(32));
  EXPECT_EQ(1u, log.Count(" 24576.\n"));
  EXPECT_EQ(32u, ring.GetCapacity());
  EXPECT_EQ(32u, ring.GetFree());
  EXPECT_EQ(0u, ring.GetCount());
  EXPECT_EQ(0, ring.Uninitialize());
}

TEST(AnnulusBufferTest, RingThatIsNotInitialisedRefusesEverything) {
  CAnnulusBuffer ring;
  unsigned char byte = 1;
  unsigned char* pPosition = nullptr;
  uint32_t dwLength = 0;
  uint32_t dwExtra = 0;
  EXPECT_EQ(1, ring.Push(&byte, 1));
  EXPECT_EQ(1, ring.Front(pPosition, dwLength, dwExtra));
  EXPECT_EQ(1, ring.PopFront());
  EXPECT_EQ(1, ring.Uninitialize());
  ASSERT_EQ(0, ring.Initialize(4));
  EXPECT_EQ(0, ring.Uninitialize());
  EXPECT_EQ(1, ring.Uninitialize());
  EXPECT_EQ(1, ring.Push(&byte, 1));
}

}  // namespace
