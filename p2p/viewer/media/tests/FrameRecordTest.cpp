/*
 * Checks the fixed tables and the buffer rules of the two frame records. AVData and MediaSample
 * can each either own a buffer, obtained by allocate() and filled by copyData(), or point at the
 * caller's bytes through setData(), and the tests move a record from one state to the other. A
 * capacity of 0 together with a non-null data pointer is how they recognise attached bytes. The
 * last test joins the two types by passing a filled MediaSample through describeSample() and
 * comparing the AVData that comes out.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AVData.h"
#include "LumiraCodec.h"

using namespace LumiraView;

namespace {

// One expected answer for each of the three lookups, all keyed by codecId.
struct CodecRow {
  int32_t codecId;
  const char* pszName;
  uint8_t byStreamIdBase;
  uint8_t byStreamType;
};

// The rows include the edges of the lookup: 109 lies between two known ids yet is UNKNOWN, -1 is a
// negative id, and 255 is also the codecId of a fresh AVData. Ids 4 and 5 have names but zero for
// both stream values, so a codec with a name need not have a stream type.
const CodecRow kCodecRows[] = {
    {0, "MPEG4", 0xE0, 0x10},   {1, "H264B", 0xE0, 0x1B}, {2, "MJPEG", 0xE0, 0xE0},
    {3, "SVC", 0xE0, 0xE1},     {4, "H264M", 0, 0},       {5, "H264H", 0, 0},
    {101, "G7231", 0xC0, 0xF0}, {102, "G711A", 0xC0, 0xF1}, {103, "G711U", 0xC0, 0xF2},
    {104, "G722", 0xC0, 0xF3},  {105, "G726", 0xC0, 0xF4}, {106, "G729", 0xC0, 0xF5},
    {107, "AMR", 0xC0, 0xF6},   {108, "RAW_PCM", 0xC0, 0xF7}, {110, "ACC", 0xC0, 0xF8},
    {109, "UNKNOWN", 0, 0},     {255, "UNKNOWN", 0, 0},   {-1, "UNKNOWN", 0, 0},
};

}  // namespace

TEST(CodecTable, NamesStreamIdsAndTypes) {
  // The id is streamed into each message because a failed EXPECT does not stop the loop, and the
  // line alone would not tell which row failed.
  for (const CodecRow& row : kCodecRows) {
    char acName[8];
    // Filling with 'x' leaves no zero byte behind, so the comparison holds only if codecName()
    // writes the terminator itself. The longest names, UNKNOWN and RAW_PCM, take 7 characters plus
    // the terminator, exactly the 8 bytes here.
    std::memset(acName, 'x', sizeof acName);
    codecName(row.codecId, acName);
    EXPECT_STREQ(row.pszName, acName) << row.codecId;
    EXPECT_EQ(row.byStreamIdBase, streamIdBase(row.codecId)) << row.codecId;
    EXPECT_EQ(row.byStreamType, streamTypeOf(row.codecId)) << row.codecId;
  }
}

TEST(FrameRecord, FreshRecordHoldsTheConstructionValues) {
  AVData frame;
  EXPECT_EQ(255, frame.codecId);
  EXPECT_EQ(1u, frame.frameInfoFlag);
  EXPECT_EQ(1u, frame.auxA);
  EXPECT_EQ(nullptr, frame.data());
  EXPECT_EQ(0u, frame.length());
  EXPECT_EQ(0u, frame.capacity());
  EXPECT_STREQ("", frame.sourceId());
}

TEST(FrameRecord, AllocateAndCopyKeepTheirBounds) {
  AVData frame;
  ASSERT_TRUE(frame.allocate(16));
  // Kept to show that the refused second allocate() leaves the first buffer in place instead of
  // replacing it.
  const uint8_t* pBuffer = frame.data();
  EXPECT_FALSE(frame.allocate(32));  // already owns one
  EXPECT_EQ(pBuffer, frame.data());
  EXPECT_EQ(16u, frame.capacity());
  std::vector<uint8_t> vecBytes(20, 7);
  ASSERT_TRUE(frame.copyData(vecBytes.data(), 10));
  EXPECT_FALSE(frame.copyData(vecBytes.data(), 20));  // above the capacity
  // Still 10: the refused copy of 20 bytes into 16 changes neither the buffer's size nor the
  // recorded length.
  EXPECT_EQ(10u, frame.length());
  EXPECT_FALSE(frame.copyData(nullptr, 1));
  frame.release();
  EXPECT_EQ(0u, frame.capacity());
  // The same call failed above; release() is what makes a new allocation possible.
  EXPECT_TRUE(frame.allocate(32));
}

TEST(FrameRecord, CloneGrowsTheBufferToTheSourceAndKeepsBytesWithoutSource) {
  std::vector<uint8_t> vecBig(10'000);
  // The cast keeps the low byte, so i = 37 gives 259 - 256 = 3. As 7 is odd, the pattern repeats
  // only after 256 bytes, and a copy that is shifted or cut short shows up in the memcmp.
  for (std::size_t i = 0; i < vecBig.size(); ++i) vecBig[i] = static_cast<uint8_t>(i * 7);
  AVData source;
  source.setData(vecBig.data(), 10'000);
  source.codecId = kCodecH264B;
  source.timestamp = 123456;
  source.auxD = 9;
  ASSERT_TRUE(source.setSourceId("camera-1"));
  AVData target;
  // Smaller than the source on purpose: clone() must replace this buffer with one of 10,000 bytes,
  // where copyData() would refuse.
  ASSERT_TRUE(target.allocate(4'000));
  ASSERT_TRUE(target.clone(source));
  EXPECT_EQ(10'000u, target.capacity());
  EXPECT_EQ(10'000u, target.length());
  // A different address proves that clone() copied the bytes, in contrast to assign() and
  // setData(), which take over the pointer.
  EXPECT_NE(source.data(), target.data());
  EXPECT_EQ(0, std::memcmp(vecBig.data(), target.data(), 10'000));
  EXPECT_EQ(kCodecH264B, target.codecId);
  EXPECT_EQ(123456u, target.timestamp);
  EXPECT_EQ(9u, target.auxD);
  EXPECT_STREQ("camera-1", target.sourceId());

  // A source without bytes still passes on its descriptive fields, but the target keeps the 10,000
  // bytes it had. After such a clone the codecId and the bytes come from different frames.
  AVData empty;
  empty.codecId = kCodecMjpeg;
  ASSERT_TRUE(target.clone(empty));
  EXPECT_EQ(kCodecMjpeg, target.codecId);
  EXPECT_EQ(10'000u, target.length());
  EXPECT_EQ(0, std::memcmp(vecBig.data(), target.data(), 10'000));
}

TEST(FrameRecord, AttachingBytesToAnOwnedBufferFreesIt) {
  // Under the sanitizer build a lost buffer fails the run at exit.
  AVData frame;
  ASSERT_TRUE(frame.allocate(64));
  uint8_t abyOther[4] = {1, 2, 3, 4};
  ASSERT_TRUE(frame.setData(abyOther, 4));
  EXPECT_EQ(0u, frame.capacity());
  EXPECT_EQ(abyOther, frame.data());
  EXPECT_FALSE(frame.setData(nullptr, 4));

  AVData owner;
  ASSERT_TRUE(owner.allocate(64));
  // assign() shares the pointer, so owner and frame now both refer to abyOther, and the array has
  // to outlive them.
  owner.assign(frame);
  EXPECT_EQ(0u, owner.capacity());
  EXPECT_EQ(abyOther, owner.data());
}

TEST(FrameRecord, SourceIdTakesAtMost32Characters) {
  AVData frame;
  const std::string str32(32, 'a');
  const std::string str33(33, 'b');
  EXPECT_TRUE(frame.setSourceId(str32.c_str()));
  EXPECT_FALSE(frame.setSourceId(str33.c_str()));
  // The refused 33-character id leaves the earlier one whole; it is not cut to 32.
  EXPECT_EQ(str32, frame.sourceId());
  EXPECT_FALSE(frame.setSourceId(nullptr));
}

TEST(MediaSampleRecord, OwnershipAndBounds) {
  MediaSample sample;
  EXPECT_EQ(0, sample.codecId);
  EXPECT_EQ(1u, sample.frameInfoFlag);
  EXPECT_EQ(1u, sample.auxA);
  EXPECT_EQ(0u, sample.liveSession);
  EXPECT_FALSE(sample.owned());
  const uint8_t abyBytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // copyData() of this type answers 1 or 0 and needs an earlier allocate(); it does not create a
  // buffer by itself.
  EXPECT_EQ(0, sample.copyData(abyBytes, 4));  // no buffer
  EXPECT_FALSE(sample.allocate(0));
  ASSERT_TRUE(sample.allocate(6));
  EXPECT_FALSE(sample.allocate(6));  // one already
  EXPECT_EQ(0, sample.copyData(abyBytes, 7));
  EXPECT_EQ(0, sample.copyData(nullptr, 2));
  ASSERT_EQ(1, sample.copyData(abyBytes, 6));
  EXPECT_EQ(6u, sample.length());
  EXPECT_EQ(0, std::memcmp(abyBytes, sample.data(), 6));
  // Attaching frees the owned buffer (the sanitizer build fails on a leak) and owns nothing.
  ASSERT_TRUE(sample.setData(abyBytes, 8));
  EXPECT_FALSE(sample.owned());
  EXPECT_EQ(abyBytes, sample.data());
  EXPECT_FALSE(sample.allocate(4));  // attached bytes count as a buffer
  EXPECT_EQ(0, sample.copyData(abyBytes, 2));
  sample.release();  // attached bytes are not freed (the sanitizer build would fail)
  EXPECT_EQ(nullptr, sample.data());
  EXPECT_TRUE(sample.allocate(4));
  EXPECT_FALSE(sample.setSourceId(std::string(33, 'x').c_str()));
  EXPECT_TRUE(sample.setSourceId("CAM-0001"));
  EXPECT_STREQ("CAM-0001", sample.sourceId());
}

TEST(MediaSampleRecord, DescribedAsAnAVDataWithItsBytesInPlace) {
  MediaSample sample;
  const uint8_t abyBytes[5] = {0, 0, 1, 0x65, 0x88};
  ASSERT_TRUE(sample.setData(abyBytes, 5));
  ASSERT_TRUE(sample.setSourceId("DEV-7"));
  sample.payloadKind = 1;
  sample.mediaType = 1;
  sample.codecId = 1;
  sample.sourceChannel = 3;
  sample.sourceWord = 77;
  sample.frameKind = 1;
  // Larger than 32 bits can hold (4,294,967,295), so a timestamp narrowed on the way would not
  // compare equal.
  sample.timestamp = 123'456'789'012ull;
  sample.frameRate = 25;
  sample.formatRate = 90'000;
  sample.frameInfoFlag = 5;
  sample.width = 704;
  sample.height = 576;
  sample.auxA = 6;
  sample.liveSession = 1;
  AVData frame;
  ASSERT_TRUE(frame.allocate(16));  // an owned buffer is freed, not lost
  describeSample(sample, frame);
  EXPECT_EQ(abyBytes, frame.data());
  EXPECT_EQ(5u, frame.length());
  EXPECT_EQ(0u, frame.capacity());
  EXPECT_STREQ("DEV-7", frame.sourceId());
  // Both values are widened to 64 bits so that one loop can compare fields of different types. The
  // actual values are read while the table is built, which is why it has to come after
  // describeSample().
  const struct {
    const char* pszField;
    int64_t llExpected, llActual;
  } kFields[] = {
      {"payloadKind", 1, frame.payloadKind},   {"mediaType", 1, frame.mediaType},
      {"codecId", 1, frame.codecId},           {"sourceChannel", 3, frame.sourceChannel},
      {"sourceWord", 77, frame.sourceWord},    {"frameKind", 1, frame.frameKind},
      {"timestamp", 123'456'789'012, static_cast<int64_t>(frame.timestamp)},
      {"frameRate", 25, frame.frameRate},      {"formatRate", 90'000, frame.formatRate},
      {"frameInfoFlag", 5, frame.frameInfoFlag}, {"width", 704, frame.width},
      {"height", 576, frame.height},           {"auxA", 6, frame.auxA},
      {"auxB", 1, frame.auxB},
  };
  for (const auto& f : kFields) EXPECT_EQ(f.llExpected, f.llActual) << f.pszField;
}
