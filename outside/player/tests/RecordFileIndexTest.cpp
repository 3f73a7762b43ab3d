#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "CRecordFileIndex.h"
#include "CTestMedia.h"
#include "MediaStreamFormat.h"

namespace {

using MP4Play::CRecordFileIndex;

struct IndexedFile {
  CRecordFileIndex index;
  CRecordFileIndex::eBuildResult result;
};

IndexedFile Index(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = TestMedia::WriteTempFile(name, bytes);
  const int fd = ::open(path.c_str(), O_RDONLY);
  IndexedFile out;
  out.result = out.index.Build(fd, bytes.size());
  ::close(fd);
  ::unlink(path.c_str());
  return out;
}

std::vector<uint8_t> Payload(std::size_t size) { return std::vector<uint8_t>(size, 0x42); }

// 50 video frames, a key frame every 10, an audio frame behind each.
std::vector<uint8_t> RecordFile(std::vector<uint32_t> stamps) {
  std::vector<uint8_t> file(MediaStreamFormat::kFileHeaderTemplate,
                            MediaStreamFormat::kFileHeaderTemplate + 19);
  for (std::size_t i = 0; i < stamps.size(); ++i) {
    const auto video =
        TestMedia::BuildFrame(i % 10 == 0 ? 1 : 2, 4, stamps[i], Payload(500 + i), true);
    const auto audio = TestMedia::BuildFrame(8, 1, stamps[i], Payload(320), false);
    file.insert(file.end(), video.begin(), video.end());
    file.insert(file.end(), audio.begin(), audio.end());
  }
  return file;
}

std::vector<uint32_t> EvenStamps(int count, uint32_t first = 90000) {
  std::vector<uint32_t> stamps;
  for (int i = 0; i < count; ++i) stamps.push_back(first + 3600u * i);
  return stamps;
}

TEST(RecordFileIndex, FramesKeyFramesAndTimes) {
  const auto file = Index("index.mp4", RecordFile(EvenStamps(50)));
  ASSERT_EQ(CRecordFileIndex::eBuildResult::Ok, file.result);
  const CRecordFileIndex& index = file.index;
  EXPECT_EQ(100u, index.Frames().size());
  EXPECT_EQ(50u, index.VideoFrameCount());
  EXPECT_EQ(2000u, index.DurationMs());
  EXPECT_EQ(19u, index.Frames()[0].u64Offset);
  EXPECT_EQ(40u * 7, index.TimeOfVideo(7));

  uint32_t key = 0;
  ASSERT_TRUE(index.KeyAtOrBefore(25, key));
  EXPECT_EQ(20u, key);
  ASSERT_TRUE(index.KeyAtOrBefore(20, key));
  EXPECT_EQ(20u, key);
  ASSERT_TRUE(index.KeyAtOrAfter(21, key));
  EXPECT_EQ(30u, key);
  EXPECT_FALSE(index.KeyAtOrAfter(41, key));

  EXPECT_EQ(25u, index.VideoAtOrBeforeTime(1000));
  EXPECT_EQ(25u, index.VideoAtOrBeforeTime(1039));
  EXPECT_EQ(26u, index.VideoAtOrAfterTime(1001));
  EXPECT_EQ(50u, index.VideoAtOrAfterTime(5000));
}

// A device clock that jumps back, far forward, stands still or wraps must not make times run
// backwards or leap.
TEST(RecordFileIndex, TimeJumpsCountAsOneFramePeriod) {
  std::vector<uint32_t> stamps = EvenStamps(10, 0xFFFFFFFFu - 3 * 3600);  // wraps after frame 3
  stamps[5] = stamps[4] - 90000;                                          // one second back
  for (int i = 6; i < 10; ++i) stamps[i] = stamps[5] + 3600u * (i - 5);
  stamps[8] = stamps[7] + 90000u * 60;  // a minute forward
  stamps[9] = stamps[8];                // standing still
  const auto file = Index("jumps.mp4", RecordFile(stamps));
  ASSERT_EQ(CRecordFileIndex::eBuildResult::Ok, file.result);
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(40u * i, file.index.TimeOfVideo(i)) << i;
}

TEST(RecordFileIndex, DamagedFilesAreIndexedAroundTheDamage) {
  auto good = RecordFile(EvenStamps(5));
  // Frame 2 (the fifth unit) gets a huge length; garbage follows the last frame; and a frame
  // cut short ends the file.
  std::vector<std::size_t> offsets;
  for (std::size_t at = 19; at < good.size();) {
    offsets.push_back(at);
    at += 18 + MediaStreamFormat::GetLE32(good.data() + at + 14);
  }
  std::vector<uint8_t> damaged = good;
  MediaStreamFormat::PutLE32(damaged.data() + offsets[4] + 14, 0x7FFFFFFF);
  const std::vector<uint8_t> garbage(777, 0x01);
  damaged.insert(damaged.end(), garbage.begin(), garbage.end());
  const auto cut = TestMedia::BuildFrame(2, 4, 1, Payload(900), true);
  damaged.insert(damaged.end(), cut.begin(), cut.begin() + 400);

  const auto file = Index("damaged.mp4", damaged);
  ASSERT_EQ(CRecordFileIndex::eBuildResult::Ok, file.result);
  // Lost: frame 2 (its length); the cut frame at the end is not a frame. The last audio frame
  // counts although garbage follows it.
  EXPECT_EQ(9u, file.index.Frames().size());
  EXPECT_EQ(4u, file.index.VideoFrameCount());
}

TEST(RecordFileIndex, RefusesWhatIsNoRecordFile) {
  EXPECT_EQ(CRecordFileIndex::eBuildResult::NotRecordFile, Index("empty.mp4", {}).result);
  EXPECT_EQ(CRecordFileIndex::eBuildResult::NotRecordFile,
            Index("text.mp4", std::vector<uint8_t>(100, 'a')).result);
  // A file that begins straight with a frame (no file header) is still a record file.
  const auto frameFirst = TestMedia::BuildFrame(1, 4, 0, Payload(10), true);
  const auto file = Index("frames.mp4", frameFirst);
  EXPECT_EQ(CRecordFileIndex::eBuildResult::Ok, file.result);
  EXPECT_EQ(1u, file.index.VideoFrameCount());
}

}  // namespace
