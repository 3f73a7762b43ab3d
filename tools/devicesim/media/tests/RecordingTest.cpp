/*
 * Checks recordings from generation to playback: segments whose bytes are made on demand, the same
 * bytes written to disk and opened again, a reader that yields frames by time, and a catalog that
 * finds segments by channel and range. The Recording fixture generates four segments through one
 * loop cache, and several tests take the second, a full 10 s from 09:00:10, as their reference.
 * Video frames are 40 ms apart with a key frame every 2 s, and the expected times, counts and
 * offsets follow from that. Seek targets and kinds of file damage are parameters of tests built on
 * the same fixture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "CFileRecordSegment.h"
#include "CGeneratedRecordSegment.h"
#include "CLoopCache.h"
#include "CRecordedStreamReader.h"
#include "CRecordingCatalog.h"
#include "CRecordingGenerator.h"
#include "MediaCodecValues.h"
#include "MediaStreamFormat.h"
#include "MediaTestSupport.h"
#include "RecordFileWriter.h"

namespace {

using namespace DeviceSimMedia;
using DeviceSimMediaTest::CH264TestDecoder;
using DeviceSimMediaTest::CScratchFolder;
using DeviceSimMediaTest::DecodedPicture;
using DeviceSimMediaTest::SmallSettings;

constexpr uint64_t kDayMs = 1767225600000;  // 2026-01-01 00:00:00 UTC
constexpr uint64_t kHourMs = kDayMs + 9 * 3600 * 1000;
// A range that starts off the 2 s key-frame grid and ends off the 10 s segment grid.
constexpr uint64_t kBeginMs = kDayMs + 9 * 3600 * 1000 + 500;
// 35,130 ms falls inside the video frame that runs from 35,120 to 35,160 ms, so the recording ends
// 30 ms later than asked.
constexpr uint64_t kEndMs = kDayMs + 9 * 3600 * 1000 + 35 * 1000 + 130;
constexpr uint64_t kSegmentMs = 10 * 1000;

// Trims the buffer to the count ReadAt returned, so a short read shows up as a size mismatch and
// not as trailing zeros.
std::vector<uint8_t> ReadWhole(const IRecordSegment& segment) {
  std::vector<uint8_t> vecBytes(segment.Info().qwSizeBytes);
  vecBytes.resize(segment.ReadAt(0, vecBytes.data(), vecBytes.size()));
  return vecBytes;
}

// Reads the raw stream buffer, which skips no whitespace. A file that cannot be opened gives an
// empty vector, so callers check the size.
std::vector<uint8_t> ReadFileBytes(const std::string& strPath) {
  std::ifstream file(strPath, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// Members are destroyed in reverse order, so the segments go before the cache they were generated
// with. Keep m_cache declared above m_vecSegments.
class Recording : public ::testing::Test {
 protected:
  void SetUp() override {
    m_settings = SmallSettings(4);
    m_vecSegments =
        CRecordingGenerator::Generate(m_settings, kBeginMs, kEndMs, kSegmentMs, 1, m_cache);
  }
  MediaSourceSettings m_settings;
  CLoopCache m_cache;
  std::vector<std::shared_ptr<const IRecordSegment>> m_vecSegments;
};

TEST_F(Recording, SegmentsCoverTheRangeOnTheKeyFrameGrid) {
  ASSERT_EQ(4u, m_vecSegments.size());
  // The begin at 500 ms is rounded up to the next key frame, at 2,000 ms, so the first segment
  // lasts 8 s; the later cuts fall on multiples of 10 s.
  EXPECT_EQ(kHourMs + 2000, m_vecSegments[0]->StartMs());
  EXPECT_EQ(kHourMs + 10000, m_vecSegments[1]->StartMs());
  for (std::size_t i = 1; i < m_vecSegments.size(); ++i) {
    EXPECT_EQ(m_vecSegments[i - 1]->EndMs(), m_vecSegments[i]->StartMs());
  }
  // The last one ends with the video frame that holds the range's end.
  EXPECT_EQ(kEndMs + 40 - kEndMs % 40, m_vecSegments.back()->EndMs());
  const RecordSegmentInfo info = m_vecSegments[1]->Info();
  // The name holds the channel in two digits, then the UTC date and time of the segment's start,
  // here 09:00:10.
  EXPECT_EQ("ch04_20260101_090010.mp4", info.strName);
  EXPECT_EQ(4u, info.dwChannel);
  // Nothing is encoded before a size or a byte is asked for.
  CLoopCache lazyCache;
  // A separate cache is needed because the Info() call above asks for a size and may already have
  // encoded a loop in the fixture's cache.
  auto vecLazy =
      CRecordingGenerator::Generate(m_settings, kBeginMs, kEndMs, kSegmentMs, 1, lazyCache);
  EXPECT_EQ(4u, vecLazy.size());
  EXPECT_EQ(0u, lazyCache.EncodeCount());
}

TEST_F(Recording, BytesReadInPiecesMatchTheWholeFile) {
  const IRecordSegment& segment = *m_vecSegments[1];
  const std::vector<uint8_t> vecWhole = ReadWhole(segment);
  ASSERT_EQ(segment.Info().qwSizeBytes, vecWhole.size());
  ASSERT_GT(vecWhole.size(), 1000u);
  EXPECT_EQ(0, std::memcmp(vecWhole.data(), MediaStreamFormat::kFileHeaderTemplate,
                           MediaStreamFormat::kFileHeaderSize));
  // Odd piece sizes cut headers and payloads at every kind of place.
  for (uint64_t qwPiece : {1ull, 7ull, 19ull, 23ull, 4099ull}) {
    std::vector<uint8_t> vecPieces;
    std::vector<uint8_t> vecPiece(qwPiece);
    for (uint64_t qwOffset = 0;; qwOffset += qwPiece) {
      // The last piece may be short, so only qwGot bytes are kept. The offset still advances by a
      // whole piece, which takes it to the end or past it, where ReadAt returns 0 and the loop
      // stops.
      const uint64_t qwGot = segment.ReadAt(qwOffset, vecPiece.data(), qwPiece);
      if (qwGot == 0) break;
      vecPieces.insert(vecPieces.end(), vecPiece.begin(), vecPiece.begin() + qwGot);
      if (qwPiece == 1 && qwOffset > 3000) break;  // byte by byte only through the first frames
    }
    // Piece size 1 stops after at most 3,002 bytes (offsets 0 to 3,001), so it can only be
    // compared as a prefix of the whole.
    if (qwPiece == 1) {
      EXPECT_TRUE(std::equal(vecPieces.begin(), vecPieces.end(), vecWhole.begin())) << "piece 1";
    } else {
      EXPECT_EQ(vecWhole, vecPieces) << "piece " << qwPiece;
    }
  }
  uint8_t byByte = 0;
  EXPECT_EQ(0u, segment.ReadAt(vecWhole.size(), &byByte, 1));
}

TEST_F(Recording, WrittenFileReadsBackFrameByFrame) {
  CScratchFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  const IRecordSegment& segment = *m_vecSegments[1];
  const std::string strPath = folder.Path() + "/" + segment.Info().strName;
  std::string strError;
  ASSERT_TRUE(WriteRecordFile(segment, strPath, &strError)) << strError;
  // access returns 0 for an existing file, so any other result means no partial file is left
  // beside the finished one.
  EXPECT_NE(0, access((strPath + ".part").c_str(), F_OK));
  const std::vector<uint8_t> vecFile = ReadFileBytes(strPath);
  ASSERT_EQ(segment.Info().qwSizeBytes, vecFile.size());

  MediaStreamFormat::StreamFileHeader fileHeader;
  ASSERT_TRUE(MediaStreamFormat::DecodeFileHeader(vecFile.data(), vecFile.size(), fileHeader));
  EXPECT_EQ(0, std::memcmp(vecFile.data(), MediaStreamFormat::kFileHeaderTemplate, 19));

  // Walk the file with the stream format decoder and compare with what a reader gives.
  CRecordedStreamReader reader({m_vecSegments[1]}, segment.StartMs(), segment.EndMs());
  std::vector<uint64_t> vecKeyOffsets;
  std::size_t nOffset = MediaStreamFormat::kFileHeaderSize;
  int nVideo = 0;
  int nAudio = 0;
  CH264TestDecoder decoder;
  std::vector<DecodedPicture> vecPictures;
  while (nOffset < vecFile.size()) {
    MediaStreamFormat::StreamFrameHeader header;
    ASSERT_TRUE(MediaStreamFormat::DecodeFrameHeader(vecFile.data() + nOffset,
                                                     vecFile.size() - nOffset, header))
        << "at " << nOffset;
    const std::size_t nFrameSize = MediaStreamFormat::kFrameHeaderSize + header.dwLength;
    // Must hold before the frame is copied out below, or the iterators would run past the end of
    // the vector.
    ASSERT_LE(nOffset + nFrameSize, vecFile.size());
    MediaFrame frame;
    // One Next for each header decoded keeps file and reader in step; a frame missing or extra on
    // either side fails here, in the byte comparison or at the final Next.
    ASSERT_TRUE(reader.Next(frame));
    EXPECT_EQ(
        std::vector<uint8_t>(vecFile.begin() + nOffset, vecFile.begin() + nOffset + nFrameSize),
        frame.Bytes());
    // The stamp is 32 bits of a 90 kHz clock, which wrap after about 13.3 hours (2^32 / 90,000 s),
    // so the millisecond time must be converted before the two can be compared.
    EXPECT_EQ(TimeStamp90kHz(frame.qwTimeMs), header.dwTimeStamp90kHz);
    if (header.byFrameType == MediaStreamFormat::kFrameKey) vecKeyOffsets.push_back(nOffset);
    if (MediaStreamFormat::IsVideoFrame(header.byFrameType)) {
      EXPECT_EQ(segment.StartMs() + 40u * nVideo, frame.qwTimeMs);
      EXPECT_EQ(kCodecH264, header.byCodec);
      EXPECT_TRUE(decoder.Decode(frame.pbyPayload, frame.dwPayloadSize, vecPictures))
          << "video frame " << nVideo;
      ++nVideo;
    } else {
      EXPECT_EQ(MediaStreamFormat::kFrameAudio, header.byFrameType);
      EXPECT_EQ(kCodecAudioG711ALaw, header.byCodec);
      ++nAudio;
    }
    nOffset += nFrameSize;
  }
  MediaFrame frame;
  EXPECT_FALSE(reader.Next(frame));
  EXPECT_EQ(250, nVideo);  // 10 s at 25 fps
  EXPECT_EQ(250, nAudio);
  // One picture for each access unit. The 250 frames are longer than two turns of the 100-frame
  // loop, so the seams where the loop starts over have decoded too.
  EXPECT_EQ(250u, vecPictures.size());
  std::vector<uint64_t> vecIndexOffsets;
  for (const KeyFrameEntry& entry : segment.KeyFrames()) vecIndexOffsets.push_back(entry.qwOffset);
  EXPECT_EQ(vecKeyOffsets, vecIndexOffsets);
  EXPECT_EQ(5u, vecIndexOffsets.size());

  // The same file given as input gives the same index.
  auto pFile = CFileRecordSegment::Open(strPath, 4, segment.StartMs(), 1, &strError);
  ASSERT_NE(nullptr, pFile) << strError;
  EXPECT_EQ(segment.Info().qwSizeBytes, pFile->Info().qwSizeBytes);
  // The file carries only wrapping stamps, so Open is given the start time, and the end and
  // key-frame times are counted from it.
  EXPECT_EQ(segment.EndMs(), pFile->EndMs());
  EXPECT_EQ(500u, pFile->FrameCount());
  ASSERT_EQ(segment.KeyFrames().size(), pFile->KeyFrames().size());
  for (std::size_t i = 0; i < pFile->KeyFrames().size(); ++i) {
    EXPECT_EQ(segment.KeyFrames()[i].qwOffset, pFile->KeyFrames()[i].qwOffset);
    EXPECT_EQ(segment.KeyFrames()[i].qwTimeMs, pFile->KeyFrames()[i].qwTimeMs);
  }
  EXPECT_EQ(vecFile, ReadWhole(*pFile));
}

// A time to seek to and the time of the key frame that the next read must return.
struct SeekCase {
  const char* pszName;
  uint64_t qwTimeMs;
  uint64_t qwExpectedKeyMs;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures, so it
// must stay in the same namespace as SeekCase.
void PrintTo(const SeekCase& testCase, std::ostream* pStream) { *pStream << testCase.pszName; }

class RecordingSeek : public Recording, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(RecordingSeek, LandsOnTheKeyFrameAtOrBeforeTheTime) {
  CRecordingCatalog catalog;
  for (const auto& pSegment : m_vecSegments) ASSERT_TRUE(catalog.Add(pSegment));
  // A second recording after a gap of about 20 s, cut in two at the ten-second boundary.
  const uint64_t qwLaterBegin = kEndMs + 20 * 1000;
  // The begin at 55,130 ms is rounded up to 56,000, which gives segments from 56,000 to 60,000 and
  // from 60,000 to 61,160 ms after the hour.
  ASSERT_EQ(2u, catalog.AddGenerated(m_settings, qwLaterBegin, qwLaterBegin + 6000, kSegmentMs, 2,
                                     m_cache));
  auto pReader = catalog.OpenStream(4, kBeginMs, qwLaterBegin + 6000);
  ASSERT_TRUE(pReader->Seek(GetParam().qwTimeMs));
  MediaFrame frame;
  ASSERT_TRUE(pReader->Next(frame));
  EXPECT_TRUE(frame.IsKeyFrame());
  EXPECT_EQ(GetParam().qwExpectedKeyMs, frame.qwTimeMs);
  // From there on the frames decode, also across a segment boundary.
  CH264TestDecoder decoder;
  std::vector<DecodedPicture> vecPictures;
  int nVideo = 0;
  uint64_t qwLastVideoMs = 0;
  // In a do-while loop, continue jumps to the condition, so skipping an audio frame still reads
  // the next one. The frame read after the seek is handled first, and the count is tested before
  // Next, so no frame is read beyond the 150th video frame.
  do {
    if (!frame.IsVideo()) continue;
    EXPECT_TRUE(decoder.Decode(frame.pbyPayload, frame.dwPayloadSize, vecPictures))
        << "video frame at " << frame.qwTimeMs;
    // Only neighbouring frames are checked, which leaves out the first frame and the one after a
    // gap. The value is the count of 40 ms steps since the epoch, cut to 32 bits: at 09:00:00 it
    // is 44,181,450,000 mod 2^32 = 1,231,777,040.
    if (nVideo > 0 && frame.qwTimeMs - qwLastVideoMs == 40) {
      EXPECT_EQ(frame.dwSourceValue, frame.qwTimeMs / 40 % (uint64_t{1} << 32));
    }
    qwLastVideoMs = frame.qwTimeMs;
    ++nVideo;
  } while (nVideo < 150 && pReader->Next(frame));
  EXPECT_EQ(static_cast<std::size_t>(nVideo), vecPictures.size());
}

// Two cases land after the time asked for, because no key frame of a recording precedes it there:
// 500 ms goes on to 2,000, and 40,130 ms, in the gap, goes on to 56,000. In the last case 64,130
// ms is beyond the range, which ends at 61,130, so the seek lands on the last key frame, at
// 60,000. The names become part of the test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Times, RecordingSeek,
    ::testing::Values(SeekCase{"BeforeTheFirstKeyFrame", kBeginMs, kHourMs + 2000},
                      SeekCase{"OnAKeyFrame", kHourMs + 4000, kHourMs + 4000},
                      SeekCase{"JustAfterAKeyFrame", kHourMs + 4040, kHourMs + 4000},
                      SeekCase{"JustBeforeAKeyFrame", kHourMs + 5999, kHourMs + 4000},
                      SeekCase{"OnASegmentStart", kHourMs + 10000, kHourMs + 10000},
                      SeekCase{"LastFrameOfASegment", kHourMs + 9960, kHourMs + 8000},
                      SeekCase{"EndOfTheFirstRecording", kEndMs, kHourMs + 34000},
                      SeekCase{"InTheGap", kEndMs + 5000, kHourMs + 56000},
                      SeekCase{"AfterTheEnd", kEndMs + 20 * 1000 + 9000, kHourMs + 60000}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(Recording, ReaderCrossesSegmentsAndStopsAtTheRangeEnd) {
  const uint64_t qwFrom = kHourMs + 8000;
  const uint64_t qwTo = kHourMs + 12020;
  CRecordedStreamReader reader(m_vecSegments, qwFrom, qwTo);
  MediaFrame frame;
  uint64_t qwNextVideoMs = qwFrom;
  while (reader.Next(frame)) {
    EXPECT_LT(frame.qwTimeMs, qwTo);
    if (frame.IsVideo()) {
      EXPECT_EQ(qwNextVideoMs, frame.qwTimeMs);
      qwNextVideoMs += 40;
    }
  }
  // The frames from 8,000 to 12,000 ms leave the counter at 12,040, which is 20 ms past the
  // range's end.
  EXPECT_EQ(qwTo + 20, qwNextVideoMs);  // the frame at 12,000 ms is the last one before 12,020 ms
  EXPECT_TRUE(reader.AtEnd());
  // A seek past the end is clamped to the range's last millisecond.
  ASSERT_TRUE(reader.Seek(qwTo + 5000));
  ASSERT_TRUE(reader.Next(frame));
  EXPECT_EQ(kHourMs + 12000, frame.qwTimeMs);
}

TEST_F(Recording, CatalogRefusesOverlapsAndFindsByRange) {
  CRecordingCatalog catalog;
  EXPECT_EQ(4u, catalog.AddGenerated(m_settings, kBeginMs, kEndMs, kSegmentMs, 1, m_cache));
  // From 3,500 to 8,500 ms lies wholly inside the first segment, so nothing is added.
  EXPECT_EQ(0u, catalog.AddGenerated(m_settings, kBeginMs + 3000, kBeginMs + 8000, kSegmentMs, 1,
                                     m_cache));
  EXPECT_FALSE(catalog.Add(nullptr));
  MediaSourceSettings other = m_settings;
  other.dwChannel = 5;
  // The same hours are free on another channel: overlaps count only within one channel.
  EXPECT_EQ(1u, catalog.AddGenerated(other, kBeginMs, kBeginMs + 4000, kSegmentMs, 1, m_cache));
  EXPECT_EQ((std::vector<uint32_t>{4, 5}), catalog.Channels());
  // The 2 ms window straddles the cut at 10,000 ms, so the segments on both sides match.
  const auto vecFound = catalog.Find(4, kHourMs + 9999, kHourMs + 10001);
  ASSERT_EQ(2u, vecFound.size());
  EXPECT_EQ(kHourMs + 2000, vecFound[0]->StartMs());
  EXPECT_EQ(kHourMs + 10000, vecFound[1]->StartMs());
  EXPECT_TRUE(catalog.Find(4, kDayMs, kDayMs + 1000).empty());
  EXPECT_TRUE(catalog.Find(9, kBeginMs, kEndMs).empty());
}

enum class eDamage { CutInsideAFrame, BadMagic, LengthPastTheEnd };

struct DamageCase {
  const char* pszName;
  eDamage eKind;
};
void PrintTo(const DamageCase& testCase, std::ostream* pStream) { *pStream << testCase.pszName; }

class RecordingDamagedFile : public Recording, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(RecordingDamagedFile, EndsAtTheLastCompleteFrame) {
  CScratchFolder folder;
  const IRecordSegment& segment = *m_vecSegments[1];
  std::vector<uint8_t> vecFile = ReadWhole(segment);
  const std::vector<KeyFrameEntry> vecKeys = segment.KeyFrames();
  ASSERT_GE(vecKeys.size(), 3u);
  // Damage the frame that starts at the third key frame.
  const uint64_t qwDamaged = vecKeys[2].qwOffset;
  switch (GetParam().eKind) {
    case eDamage::CutInsideAFrame:
      // Leaves the 18-byte header and 12 bytes of payload: the header still decodes, but its
      // length reaches past the end of the file.
      vecFile.resize(qwDamaged + 30);
      break;
    case eDamage::BadMagic:
      // The rest of the file stays intact, so this case also shows that reading does not pick up
      // again at a later frame.
      vecFile[qwDamaged + 3] = 0xC6;
      break;
    case eDamage::LengthPastTheEnd:
      // Overwrites the length, the last four of the header's 18 bytes. Adding the header size to
      // 0x7FFFFFF0 gives 2,147,483,650, more than a signed 32-bit integer can hold.
      MediaStreamFormat::PutLE32(vecFile.data() + qwDamaged + 14, 0x7FFFFFF0u);
      break;
  }
  const std::string strPath = folder.Path() + "/damaged.mp4";
  {
    // The stream is closed at the end of this block, which flushes the bytes to disk before Open
    // reads them.
    std::ofstream file(strPath, std::ios::binary);
    file.write(reinterpret_cast<const char*>(vecFile.data()),
               static_cast<std::streamsize>(vecFile.size()));
  }
  std::string strError;
  auto pFile = CFileRecordSegment::Open(strPath, 4, segment.StartMs(), 1, &strError);
  ASSERT_NE(nullptr, pFile) << strError;
  // The size reported is that of the usable part, not of the file on disk, so reads of the segment
  // stop before the damage.
  EXPECT_EQ(qwDamaged, pFile->Info().qwSizeBytes);
  EXPECT_EQ(2u, pFile->KeyFrames().size());
  EXPECT_EQ(vecKeys[2].qwTimeMs, pFile->EndMs());
  // The range reaches 60 s beyond the segment, so it is the end of the frames that stops the
  // reader and not the range.
  CRecordedStreamReader reader({pFile}, pFile->StartMs(), pFile->EndMs() + 60000);
  MediaFrame frame;
  uint64_t qwFrames = 0;
  while (reader.Next(frame)) ++qwFrames;
  EXPECT_EQ(pFile->FrameCount(), qwFrames);
  // 2 groups of 50 video frames, with one audio frame for each, make 200.
  EXPECT_EQ(200u, qwFrames);  // two groups of pictures, video and audio
}

INSTANTIATE_TEST_SUITE_P(Kinds, RecordingDamagedFile,
                         ::testing::Values(DamageCase{"CutInsideAFrame", eDamage::CutInsideAFrame},
                                           DamageCase{"BadMagic", eDamage::BadMagic},
                                           DamageCase{"LengthPastTheEnd",
                                                      eDamage::LengthPastTheEnd}),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST(RecordingFile, InputThatIsNotARecordFileIsRefused) {
  CScratchFolder folder;
  const std::string strText = folder.Path() + "/notes.txt";
  { std::ofstream(strText) << "not a record file, just some text of some length"; }
  const std::string strHeaderOnly = folder.Path() + "/empty.mp4";
  {
    std::ofstream file(strHeaderOnly, std::ios::binary);
    file.write(reinterpret_cast<const char*>(MediaStreamFormat::kFileHeaderTemplate), 19);
  }
  // A bare file header without a frame is refused like plain text, a missing path and a folder.
  for (const std::string& strPath :
       {strText, strHeaderOnly, folder.Path() + "/missing.mp4", folder.Path()}) {
    // A fresh string for each path keeps one refusal's message from passing for the next one's.
    std::string strError;
    EXPECT_EQ(nullptr, CFileRecordSegment::Open(strPath, 0, kDayMs, 1, &strError)) << strPath;
    EXPECT_FALSE(strError.empty()) << strPath;
  }
  CRecordingCatalog catalog;
  EXPECT_FALSE(catalog.AddFile(strText, 0, kDayMs));
}

TEST(RecordingFile, FileSegmentTimesFollowTheStampsAcrossAWrap) {
  // Frames of another writer: stamps 3600 apart that wrap 2^32, ten video frames.
  CScratchFolder folder;
  const std::string strPath = folder.Path() + "/wrap.mp4";
  std::vector<uint8_t> vecFile(MediaStreamFormat::kFileHeaderTemplate,
                               MediaStreamFormat::kFileHeaderTemplate + 19);
  // Frame 3 gets the stamp 0xFFFFFFFF and frame 4 wraps to 3,599, still 3,600 ticks (40 ms) later
  // in unsigned arithmetic.
  uint32_t dwStamp = 0xFFFFFFFFu - 3 * 3600;
  for (int i = 0; i < 10; ++i, dwStamp += 3600) {
    MediaStreamFormat::StreamFrameHeader header;
    header.byFrameType =
        i % 5 == 0 ? MediaStreamFormat::kFrameKey : MediaStreamFormat::kFramePredicted;
    header.dwTimeStamp90kHz = dwStamp;
    header.byCodec = 3;
    header.dwLength = 5;
    uint8_t abyHeader[18];
    MediaStreamFormat::EncodeFrameHeader(header, abyHeader);
    vecFile.insert(vecFile.end(), abyHeader, abyHeader + 18);
    // The last payload byte is the frame's number, by which a read frame is recognised below.
    vecFile.insert(vecFile.end(), {0, 0, 1, 0x65, static_cast<uint8_t>(i)});
  }
  {
    std::ofstream file(strPath, std::ios::binary);
    file.write(reinterpret_cast<const char*>(vecFile.data()),
               static_cast<std::streamsize>(vecFile.size()));
  }
  auto pFile = CFileRecordSegment::Open(strPath, 0, kDayMs);
  ASSERT_NE(nullptr, pFile);
  ASSERT_EQ(2u, pFile->KeyFrames().size());
  // Key frames are frames 0 and 5; the second lies past the wrap, at 5 * 40 = 200 ms.
  EXPECT_EQ(kDayMs + 200, pFile->KeyFrames()[1].qwTimeMs);
  // The last frame starts at 360 ms and is counted as 40 ms long.
  EXPECT_EQ(kDayMs + 400, pFile->EndMs());
  CRecordedStreamReader reader({pFile}, kDayMs, kDayMs + 1000);
  ASSERT_TRUE(reader.Seek(kDayMs + 250));
  MediaFrame frame;
  ASSERT_TRUE(reader.Next(frame));
  EXPECT_EQ(kDayMs + 200, frame.qwTimeMs);
  EXPECT_EQ(18u, frame.dwHeaderSize) << "codec 3 frames keep the 18-byte form";
  EXPECT_EQ(5u, frame.dwPayloadSize);
  // 250 ms falls between frames 6 and 7, and the seek goes back to key frame 5, whose number is in
  // the payload.
  EXPECT_EQ(5, frame.pbyPayload[4]);
  ASSERT_TRUE(reader.Next(frame));
  EXPECT_EQ(kDayMs + 240, frame.qwTimeMs);
}

}  // namespace
