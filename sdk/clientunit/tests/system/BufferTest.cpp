/*
 * Checks a buffer that owns one heap block: which pointers it accepts as its own, how it copies in
 * and out, and how its block is replaced, cloned, taken over and freed. The fixture gives each
 * test a block of 16 bytes with known contents, so a test can tell a kept block from a new one by
 * its address, size or first byte. Calls answer 0 on success and 1 on refusal, and several tests
 * also count the log lines of the refusals.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "CBuffer.h"
#include "../api/LogCapture.h"

namespace {

class BufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, m_buffer.Create(kSize));
    // The bytes run from 1 to 16, so none is zero and the first one is 1, which the refused
    // self-clone checks later.
    for (uint32_t i = 0; i < kSize; ++i) m_buffer.GetData()[i] = static_cast<unsigned char>(i + 1);
  }
  static constexpr uint32_t kSize = 16;
  CBuffer m_buffer;
};

struct CheckValidCase {
  const char* pszName;
  long offset;  // from the start of the block
  bool bNull;
  int iExpected;
};

// Test names and failure messages show the case by its name.
void PrintTo(const CheckValidCase& param, std::ostream* pStream) { *pStream << param.pszName; }

// Takes the filled block from BufferTest and adds the parameter.
class BufferCheckValidTest : public BufferTest,
                             public ::testing::WithParamInterface<CheckValidCase> {};

TEST_P(BufferCheckValidTest, AcceptsPointersFromStartToOnePastTheEnd) {
  const CheckValidCase& param = GetParam();
  // Calculated as an integer, because forming a pointer before the block or more than one past its
  // end is undefined in C++. The offset -1 wraps around in uintptr_t and gives the address just
  // before the start.
  uintptr_t address = reinterpret_cast<uintptr_t>(m_buffer.GetData()) + param.offset;
  const void* pPointer = param.bNull ? nullptr : reinterpret_cast<const void*>(address);
  CLogCapture log;
  EXPECT_EQ(param.iExpected, m_buffer.CheckValid(pPointer));
  EXPECT_EQ(param.iExpected == 0 ? 0u : 1u, log.Count(" Failed.\n"));
}

// The block has 16 bytes, so offset 16 is the end pointer and still accepted, while 17 is the
// first one refused.
const CheckValidCase kCheckValidCases[] = {
    {"Start", 0, false, 0},
    {"Middle", 7, false, 0},
    {"LastByte", 15, false, 0},
    {"OnePastTheEnd", 16, false, 0},
    {"TwoPastTheEnd", 17, false, 1},
    {"BeforeTheStart", -1, false, 1},
    {"Null", 0, true, 1},
};

INSTANTIATE_TEST_SUITE_P(Kit, BufferCheckValidTest, ::testing::ValuesIn(kCheckValidCases),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(BufferTest, EmptyBufferHoldsNothingAndValidatesNothing) {
  CBuffer empty;
  unsigned char byte = 0;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(nullptr, empty.GetData());
  EXPECT_EQ(0u, empty.GetSize());
  CLogCapture log;
  EXPECT_EQ(1, empty.CheckValid(&byte));
  EXPECT_EQ(1, empty.Copy(&byte, 1));
  EXPECT_EQ(1, empty.Paste(&byte, 1));
}

TEST_F(BufferTest, CopyAndPasteAcceptExactlyTheSize) {
  // One byte longer than the block, so that the refused calls with kSize + 1 still name memory
  // that exists.
  unsigned char abySource[kSize + 1];
  for (uint32_t i = 0; i <= kSize; ++i) abySource[i] = static_cast<unsigned char>(0xA0 + i);
  EXPECT_EQ(0, m_buffer.Copy(abySource, kSize));
  unsigned char abyTarget[kSize + 1] = {};
  EXPECT_EQ(0, m_buffer.Paste(abyTarget, kSize));
  EXPECT_EQ(0, std::memcmp(abySource, abyTarget, kSize));

  CLogCapture log;
  EXPECT_EQ(1, m_buffer.Copy(abySource, kSize + 1));
  EXPECT_EQ(1, m_buffer.Paste(abyTarget, kSize + 1));
  EXPECT_EQ(2u, log.Count(" Failed.\n"));
  EXPECT_EQ(0xA0, m_buffer.GetData()[0]);  // the refused copy wrote nothing
}

TEST_F(BufferTest, CloneCopiesIntoAFreshBlockOfTheTarget) {
  CBuffer target;
  // Starts with another size, so the clone has to replace the block: 3 bytes become 16.
  ASSERT_EQ(0, target.Create(3));
  EXPECT_EQ(0, m_buffer.Clone(&target));
  ASSERT_EQ(kSize, target.GetSize());
  EXPECT_NE(m_buffer.GetData(), target.GetData());
  EXPECT_EQ(0, std::memcmp(m_buffer.GetData(), target.GetData(), kSize));
}

TEST_F(BufferTest, CloneOntoItselfIsRefusedAndChangesNothing) {
  // Kept to show that the refused clone did not allocate a new block.
  unsigned char* pData = m_buffer.GetData();
  CLogCapture log;
  EXPECT_EQ(1, m_buffer.Clone(&m_buffer));
  EXPECT_EQ(1, m_buffer.Clone(nullptr));
  EXPECT_EQ(2u, log.Count(" Failed.\n"));
  EXPECT_EQ(pData, m_buffer.GetData());
  EXPECT_EQ(kSize, m_buffer.GetSize());
  EXPECT_EQ(1, m_buffer.GetData()[0]);
}

TEST_F(BufferTest, CloneFromAnEmptyBufferLeavesTheTargetEmpty) {
  CBuffer empty;
  CLogCapture log;
  EXPECT_EQ(1, empty.Clone(&m_buffer));
  // A failed clone does not keep the target's old contents: its 16 bytes are gone although the
  // answer is 1.
  EXPECT_TRUE(m_buffer.IsEmpty());
  EXPECT_EQ(0u, m_buffer.GetSize());
}

TEST_F(BufferTest, AttachTakesTheBlockAndDestroyFreesIt) {
  // Allocated with new[] and never deleted here, since Attach hands the ownership to the buffer.
  unsigned char* pBlock = new unsigned char[5]{9, 8, 7, 6, 5};
  EXPECT_EQ(0, m_buffer.Attach(pBlock, 5));  // the former block is freed (the leak check sees it)
  EXPECT_EQ(pBlock, m_buffer.GetData());
  EXPECT_EQ(5u, m_buffer.GetSize());
  // Attaching the block it holds keeps it valid.
  EXPECT_EQ(0, m_buffer.Attach(pBlock, 4));
  EXPECT_EQ(9, m_buffer.GetData()[0]);
  EXPECT_EQ(4u, m_buffer.GetSize());
  EXPECT_EQ(0, m_buffer.Destroy());
  // Destroying an empty buffer is no error.
  EXPECT_EQ(0, m_buffer.Destroy());
  EXPECT_TRUE(m_buffer.IsEmpty());
}

TEST_F(BufferTest, CreateAndRecreateReplaceTheBlock) {
  EXPECT_EQ(0, m_buffer.Create(32));
  EXPECT_EQ(32u, m_buffer.GetSize());
  EXPECT_EQ(0, m_buffer.Recreate(8));
  EXPECT_EQ(8u, m_buffer.GetSize());
  EXPECT_FALSE(m_buffer.IsEmpty());
}

}  // namespace
